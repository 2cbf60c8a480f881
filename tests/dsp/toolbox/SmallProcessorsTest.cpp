#include "SynthesisTestSupport.h"

#include "dsp/toolbox/synthesis/SmallProcessors.h"

using namespace toolbox;
using namespace toolbox::test;

TEST (NoiseSource, WhiteAndPink)
{
    NoiseSource source;
    noiseSourceInit (&source);
    constexpr int n = 1 << 16;
    std::vector<float> white (n), pink (n);
    noiseSourceRender (&source, white.data(), n);
    EXPECT_LT (peak (white), 1.0001f);
    EXPECT_NEAR (rms (white), 1 / std::sqrt (3.0), 0.01);
    noiseSourceSetPink (&source, 2);
    EXPECT_EQ (source.pink, 1);
    noiseSourceRender (&source, pink.data(), n);

    const auto bandEnergy = [] (const std::vector<float>& x, double lo, double hi)
    {
        double sum = 0;
        for (int block = 0; block < 8; ++block)
        {
            const auto magnitude = relativeSpectrum (x, size_t (block) * 8192, 8192);
            for (size_t k = size_t (lo * 8192); k < size_t (hi * 8192); ++k)
                sum += magnitude[k] * magnitude[k];
        }
        return sum;
    };
    // Pink holds the same energy in every octave, white ten times more in an
    // octave ten times higher.
    const double ratio = bandEnergy (pink, 0.01, 0.02) / bandEnergy (pink, 0.1, 0.2);
    EXPECT_NEAR (10 * std::log10 (ratio), 0.0, 1.5);
    const double flat = bandEnergy (white, 0.01, 0.02) / bandEnergy (white, 0.1, 0.2);
    EXPECT_NEAR (10 * std::log10 (flat), -10.0, 1.0);
    noiseSourceSetPink (&source, 0);
    EXPECT_EQ (source.pink, 0);
}

TEST (RingModulator, ProductWithoutDc)
{
    RingModulator ring;
    ringModulatorInit (&ring, 44100);
    EXPECT_FLOAT_EQ (ring.dcCoeff, 31.4f / 44100);
    ringModulatorInit (&ring, 10);
    EXPECT_EQ (ring.dcCoeff, 0.5f);

    ringModulatorInit (&ring, 48000);
    constexpr int n = 48000;
    std::vector<float> a (n), b (n, 1.0f), out (n);
    for (int i = 0; i < n; ++i)
        a[size_t (i)] = float (std::sin (2 * pi * 200.0 / sampleRate * i));
    ringModulatorRender (&ring, a.data(), b.data(), out.data(), n);
    // Against a constant the product passes the signal (unit gain at low
    // frequencies); a constant against a constant decays away.
    EXPECT_NEAR (peak (out, n / 2), 1.0f, 0.01f);
    std::vector<float> dc (n, 0.5f);
    ringModulatorRender (&ring, dc.data(), b.data(), out.data(), n);
    // Down to what the float DC tracker can resolve of 0.5.
    EXPECT_LT (std::fabs (out.back()), 1e-4f);
}

TEST (CurvedAmplifier, CurvesKeepTheGain)
{
    CurvedAmplifier amp;
    curvedAmplifierInit (&amp);
    curvedAmplifierSetCurve (&amp, 7);
    EXPECT_EQ (amp.requestedCurve, 2);
    curvedAmplifierSetCurve (&amp, -1);
    EXPECT_EQ (amp.requestedCurve, 0);

    std::vector<float> io (64, 1.0f);
    curvedAmplifierRender (&amp, io.data(), 64, 1.0f / 64, 0.25f);
    EXPECT_NEAR (io.back(), 0.25f, 1e-6f);
    curvedAmplifierSetCurve (&amp, 2);
    std::fill (io.begin(), io.end(), 1.0f);
    curvedAmplifierRender (&amp, io.data(), 64, 0, 0.25f);
    EXPECT_NEAR (amp.gainState, 0.7071068f, 1e-6f);
    EXPECT_NEAR (io[0], 0.25f, 1e-6f);
    // Curve by curve the state converts without a step in the gain.
    for (const int curve : { 1, 0, 2, 1, 2, 0 })
    {
        curvedAmplifierSetCurve (&amp, curve);
        std::fill (io.begin(), io.end(), 1.0f);
        curvedAmplifierRender (&amp, io.data(), 64, 0, 0.25f);
        EXPECT_NEAR (io[0], 0.25f, 1e-6f) << curve;
    }

    // Gain 0 on curve 2 settles at 0.01^4: the smallest gain on every curve.
    curvedAmplifierSetCurve (&amp, 2);
    std::fill (io.begin(), io.end(), 1.0f);
    curvedAmplifierRender (&amp, io.data(), 64, 1.0f / 64, 0);
    EXPECT_NEAR (io.back() / 1e-8f, 1.0f, 1e-3f);
}

TEST (OnePoleFilter, DcAndCutoff)
{
    for (const bool highpass : { false, true })
    {
        OnePoleFilter filter;
        (highpass ? onePoleHighpassInit : onePoleLowpassInit) (&filter, float (sampleRate), 20);
        const auto render = highpass ? onePoleHighpassRender : onePoleLowpassRender;
        const auto inBlocks = [&filter, render] (std::vector<float>& x, float cutoff)
        {
            for (size_t at = 0; at < x.size(); at += 64)
                render (&filter, x.data() + at, 64, 1.0f / 64, cutoff);
        };
        std::vector<float> dc (48000, 1.0f);
        inBlocks (dc, 0.2f);
        // Down to what the float state resolves near 1.
        EXPECT_NEAR (dc.back(), highpass ? 0.0f : 1.0f, 1e-5f) << highpass;
        // Silence gives the guard noise, not zeros.
        (highpass ? onePoleHighpassInit : onePoleLowpassInit) (&filter, float (sampleRate), 20);
        std::vector<float> silence (4096, 0.0f);
        inBlocks (silence, 0.2f);
        EXPECT_NE (silence.back(), 0.0f) << highpass;
        EXPECT_LT (peak (silence, 2048), 1e-13f) << highpass;

        // The -3 dB point: where tan(π·f) is the zero-delay-feedback gain g
        // whose g/(1 + g) the squared ramp target approximates, close to e²
        // of half the sample rate, e = fastExp32(cutoff·range)·minRoot.
        double previous = 0;
        for (const float cutoff : { 0.3f, 0.5f, 0.7f })
        {
            const float e = fastExp32 (cutoff * filter.logRange) * filter.minRoot;
            const double e2 = double (e) * e, e8 = e2 * e2 * e2 * e2;
            const double root = ((0.10023925 * e8 - 0.35355338) * e + 1.2533141) * e;
            const double corner = std::atan (root * root / (1 - root * root)) / pi;
            EXPECT_NEAR (corner / (0.5 * e2), 1.0, 0.08) << cutoff;
            const double gain = gainAt (corner, [&] (std::vector<float>& x) { inBlocks (x, cutoff); });
            EXPECT_NEAR (20 * std::log10 (gain), -3.01, 0.05) << cutoff << " " << highpass;
            EXPECT_GT (corner, previous);
            previous = corner;
        }
    }

    // Init: lowest cutoffs above 0.495·sampleRate take w = 0.99.
    OnePoleFilter top;
    onePoleLowpassInit (&top, 1000, 600);
    EXPECT_FLOAT_EQ (top.minRoot, std::sqrt (0.99f));
    // Cutoff 0 after settling: gainRoot about 1.2533·minRoot (less the cubic
    // term's 0.35·e²).
    OnePoleFilter low;
    onePoleLowpassInit (&low, float (sampleRate), 20);
    std::vector<float> silence (64, 0.0f);
    onePoleLowpassRender (&low, silence.data(), 64, 1.0f / 64, 0);
    EXPECT_NEAR (low.gainRoot / low.minRoot, 1.2533, 0.015);
}
