#include "SynthesisTestSupport.h"

#include "dsp/toolbox/synthesis/PhaseOscillators.h"
#include "dsp/toolbox/synthesis/SynthesisShared.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

struct Operator
{
    Operator (float low, float high) { fmOperatorInit (&op, low, high, float (sampleRate)); }
    ~Operator() { fmOperatorRelease(); }
    FmOperator op;
};

struct Blep
{
    Blep (float low, float high) { blepOscillatorInit (&osc, low, high, float (sampleRate)); }
    ~Blep() { blepOscillatorRelease(); }
    BlepOscillator osc;
};

// The pitch that plays `hz` on a range from low to high.
float pitchFor (double hz, double low, double high)
{
    return float (std::log (hz / low) / std::log (high / low));
}

} // namespace

TEST (FmOperator, CosineTableReadsAndLevel)
{
    Operator o (20, 20000);
    std::vector<float> out (1);
    // One sample at phase 0 without modulation reads T[0], at full level.
    fmOperatorRender (&o.op, out.data(), 1, 1, 0, 1, 0, nullptr, false);
    EXPECT_EQ (o.op.lastSample, 16383);
    fmOperatorResetPhase (&o.op, 0);
    fmOperatorRender (&o.op, out.data(), 1, 1, 0, 1, 0, nullptr, false);
    EXPECT_NEAR (out[0], 16383.0f * 4095.0f / 67108864.0f, 1e-6f);
    // Half a cycle on: index |-16384|.
    const std::int32_t half[] = { std::int32_t (1u << 31) };
    fmOperatorResetPhase (&o.op, 0);
    fmOperatorRender (&o.op, out.data(), 1, 1, 0, 1, 0, half, false);
    EXPECT_EQ (o.op.lastSample, -16382);

    // Adding: a second render onto the first doubles it.
    fmOperatorResetPhase (&o.op, 0);
    std::vector<float> twice (1, 0.0f);
    fmOperatorRender (&o.op, twice.data(), 1, 1, 0, 1, 0, nullptr, true);
    fmOperatorResetPhase (&o.op, 0);
    fmOperatorRender (&o.op, twice.data(), 1, 1, 0, 1, 0, nullptr, true);
    EXPECT_NEAR (twice[0], 2 * 0.99969f, 1e-4f);
}

TEST (FmOperator, FrequencyFeedbackAndPhaseOutput)
{
    Operator o (20, 20000);
    const float pitch = pitchFor (1000, 20, 20000);
    std::vector<float> out (8192);
    for (size_t at = 0; at < out.size(); at += 64)
        fmOperatorRender (&o.op, out.data() + at, 64, 1.0f / 64, pitch, 1, 0, nullptr, false);
    EXPECT_NEAR (crossingFrequency (out, 128) * sampleRate, 1000, 0.5);
    // 48 samples per cycle: the largest sample is within cos(π/48) of the crest.
    EXPECT_NEAR (peak (out, 128), 0.99969f, 3e-3f);

    // Feedback adds harmonics.
    const auto harmonicShare = [] (const std::vector<float>& x)
    {
        const auto magnitude = relativeSpectrum (x, x.size() - 4096, 4096);
        double rest = 0;
        for (size_t k = 120; k < magnitude.size(); ++k)
            rest += magnitude[k] * magnitude[k];
        return rest;
    };
    std::vector<float> bright (8192);
    for (size_t at = 0; at < bright.size(); at += 64)
        fmOperatorRender (&o.op, bright.data() + at, 64, 1.0f / 64, pitch, 1, 0.8f, nullptr, false);
    EXPECT_GT (harmonicShare (bright), 100 * harmonicShare (out));

    // The phase output at full level spans about ±8 cycles (modulo 2^32).
    Operator p (20, 20000);
    std::vector<std::int32_t> phase (1);
    fmOperatorRenderPhase (&p.op, phase.data(), 1, 1, 0, 1, 0, nullptr, false);
    fmOperatorResetPhase (&p.op, 0);
    fmOperatorRenderPhase (&p.op, phase.data(), 1, 1, 0, 1, 0, nullptr, false);
    EXPECT_EQ (std::uint32_t (phase[0]), std::uint32_t (16383u * (2147483520u >> 10)));
}

// 40 samples per cycle: each wrap is corrected on the two samples on either
// side (within two increments), pulling the nearest ones toward 0 from both
// sides; elsewhere the output is the plain ramp through the shelf, so the
// difference to it only decays.
TEST (BlepOscillator, SawtoothIsTheRampAwayFromItsWraps)
{
    Blep blep (100, 10000);
    const float pitch = pitchFor (sampleRate / 40, 100, 10000);
    // One sample with smoothing 1 sets the increment; smoothing 0 then holds it.
    std::vector<float> first (1);
    blepOscillatorRender (&blep.osc, first.data(), 1, 1, pitch, 0, nullptr);
    EXPECT_NEAR (double (std::uint32_t (blep.osc.increment)) / 4294967296.0, 1.0 / 40, 1e-5);

    constexpr int n = 4096;
    const std::uint32_t phase = blep.osc.phase, increment = std::uint32_t (blep.osc.increment);
    float shelf = blep.osc.shelfState;
    std::vector<float> out (n), ramp (n);
    blepOscillatorRender (&blep.osc, out.data(), n, 0, pitch, 0, nullptr);
    // -2, -1 on the two samples before a wrap, 1, 2 on the two after it.
    std::vector<int> zone (n + 2, 0);
    int wraps = 0;
    for (int i = 0; i < n; ++i)
    {
        const std::int32_t s = std::int32_t (phase + std::uint32_t (i) * increment);
        ramp[size_t (i)] = shelf = float (s) * 7.16402e-10f + shelf * -0.5384615f;
        const std::int32_t next = std::int32_t (phase + std::uint32_t (i + 1) * increment);
        if (next < s && i >= 1)
        {
            ++wraps;
            zone[size_t (i - 1)] = -2;
            zone[size_t (i)] = -1;
            zone[size_t (i + 1)] = 1;
            zone[size_t (i + 2)] = 2;
        }
    }

    double previous = 0;
    for (int i = 1; i < n; ++i)
    {
        const double difference = double (out[size_t (i)]) - double (ramp[size_t (i)]);
        const int at = zone[size_t (i)];
        if (at == -1 || at == 1)
        {
            EXPECT_GT (difference * at, 1e-2) << i;
        }
        else if (at == 0)
        {
            EXPECT_LE (std::fabs (difference), 0.54 * std::fabs (previous) + 1e-6) << i;
        }
        previous = difference;
    }
    EXPECT_NEAR (wraps, n / 40, 2);
}

TEST (BlepOscillator, PulseWidths)
{
    const float pitch = pitchFor (480, 100, 10000);
    // Width 0.5: a square wave around 0; the two ramps' sum steps between
    // ±2^31, which the output scale makes ±0.5.
    Blep square (100, 10000);
    blepOscillatorSetPulse (&square.osc, 1);
    std::vector<float> out (8192);
    for (size_t at = 0; at < out.size(); at += 64)
        blepOscillatorRender (&square.osc, out.data() + at, 64, 1.0f / 64, pitch, 0.5f, nullptr);
    double mean = 0;
    for (size_t i = 4096; i < out.size(); ++i)
        mean += out[i];
    EXPECT_NEAR (mean / 4096, 0.0, 0.01);
    EXPECT_NEAR (rms (out, 4096), 0.5, 0.02);

    // Width 0: the two edges meet and the ramps cancel.
    Blep silent (100, 10000);
    blepOscillatorSetPulse (&silent.osc, 2);
    EXPECT_EQ (silent.osc.pulse, 1);
    for (size_t at = 0; at < out.size(); at += 64)
        blepOscillatorRender (&silent.osc, out.data() + at, 64, 1.0f / 64, pitch, 0, nullptr);
    EXPECT_LT (peak (out, 4096), 1e-3f);
}

TEST (PhaseRamp, RampsAndSlowRange)
{
    struct Case
    {
        float high;
        bool slow;
    };
    for (const auto& c : { Case { 100, true }, Case { 182, true }, Case { 200, false } })
    {
        PhaseRamp ramp;
        phaseRampInit (&ramp, 0.1f, c.high, float (sampleRate));
        EXPECT_EQ (ramp.slow != 0, c.slow) << c.high;

        // At the top of the range: the ramp rises (slow increments beyond
        // 2^31 still run forward) at the range's top frequency.
        std::vector<float> out (96000);
        for (size_t at = 0; at < out.size(); at += 64)
            phaseRampRender (&ramp, out.data() + at, 64, 1.0f / 64, 1, nullptr);
        int rises = 0, falls = 0;
        for (size_t i = 1024; i < out.size(); ++i)
            (out[i] > out[i - 1] ? rises : falls)++;
        EXPECT_GT (rises, 20 * falls) << c.high;
        EXPECT_NEAR (double (falls) / (double (out.size() - 1024) / sampleRate), c.high, c.high * 0.01) << c.high;
        EXPECT_LE (peak (out), 1.0f);
    }
}

TEST (PhaseModConverter, ScalesAndFilters)
{
    PhaseModConverter conv;
    phaseModConverterInit (&conv, 0, 100);
    const float d = 1.5676548f;
    const float e = 2 * std::sin (d) / (std::cos (d) + std::sin (d));
    EXPECT_EQ (conv.pole, 1 - e);

    phaseModConverterInit (&conv, float (sampleRate), 1000);
    std::vector<std::int32_t> out (4096);
    phaseModConverterRender (&conv, nullptr, out.data(), 0, 1, 1);
    EXPECT_EQ (conv.depth, 0.0f);

    // A constant x settles at x·depth·2^34 phase units.
    const std::vector<float> in (4096, 0.1f);
    for (size_t at = 0; at < in.size(); at += 64)
        phaseModConverterRender (&conv, in.data() + at, out.data() + at, 64, 1.0f / 64, 1);
    EXPECT_NEAR (double (out.back()), 0.1 * 17179869184.0, 0.1 * 17179869184.0 * 1e-5);
}
