#include "SynthesisTestSupport.h"

#include "dsp/toolbox/analysis/PartialTracking.h"
#include "dsp/toolbox/analysis/SpectralPeaks.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// A Blackman-Harris window set for frames of n samples, with its outputs.
struct Analysis
{
    explicit Analysis (int length)
        : n (length), window (size_t (n) + 1), freqWindow (window.size()), timeWindow (window.size())
    {
        windowBlackmanHarris4 (window.data(), n + 1);
        peakPrepareWindows (window.data(), freqWindow.data(), timeWindow.data(), ampCoeffs, n);
    }

    void analyse (std::vector<float> frame)
    {
        freq.assign (size_t (n), 0.0f);
        time.assign (size_t (n), 0.0f);
        amp.assign (size_t (n / 2), -1.0f);
        std::vector<float> work (static_cast<size_t> (n));
        peakAnalyzeFrame (frame.data(), freq.data(), amp.data(), time.data(), n, window.data(), freqWindow.data(),
                          timeWindow.data(), work.data(), ampCoeffs);
    }

    int n;
    std::vector<float> window, freqWindow, timeWindow, freq, time, amp;
    float ampCoeffs[4];
};

std::vector<float> tones (int n, const std::vector<std::array<double, 3>>& partials) // bins, amplitude, phase
{
    std::vector<float> x (size_t (n), 0.0f);
    for (const auto& [bin, amplitude, phase] : partials)
        for (int i = 0; i < n; ++i)
            x[size_t (i)] += float (amplitude * std::cos (2 * pi * bin / n * i + phase));
    return x;
}

} // namespace

TEST (SpectralPeaks, PeaksOnAndBetweenBins)
{
    Analysis a (1024);
    a.analyse (tones (1024, { { 100, 0.8, 0 } }));
    EXPECT_NEAR (a.amp[100], 0.8f, 1e-5f);
    EXPECT_EQ (a.amp[99], 0.0f);
    EXPECT_EQ (a.amp[101], 0.0f);
    EXPECT_NEAR (a.freq[100] * 1024, 100.0, 1e-3);

    // One on a bin, one between bins, with phases; the second is reported at
    // its nearer bin with its amplitude restored.
    a.analyse (tones (1024, { { 100, 0.8, 0.3 }, { 250.37, 0.3, 1.1 } }));
    EXPECT_NEAR (a.amp[100] / 0.8, 1.0, 0.01);
    EXPECT_NEAR (a.amp[250] / 0.3, 1.0, 0.01);
    EXPECT_NEAR (a.freq[100] * 1024, 100.0, 0.01);
    EXPECT_NEAR (a.freq[250] * 1024, 250.37, 0.01);
    // A steady tone sits at the frame centre.
    EXPECT_NEAR (a.time[250], 0.0f, 1e-3f);
    int peaks = 0;
    for (size_t k = 0; k < a.amp.size(); ++k)
        peaks += a.amp[k] > 1e-3f ? 1 : 0;
    EXPECT_EQ (peaks, 2);

    // The bins' upper halves are the centres k/n afterwards.
    for (int k = 0; k < 512; k += 37)
        EXPECT_NEAR (a.freq[size_t (512 + k)], k / 1024.0, 1e-7) << k;
}

TEST (SpectralPeaks, ReassignedTimeOfAClick)
{
    // A short burst 1/8 of a frame after the centre.
    Analysis a (1024);
    std::vector<float> frame (1024, 0.0f);
    for (int i = 0; i < 8; ++i)
        frame[size_t (512 + 128 + i)] = float (std::cos (2 * pi * 0.1 * i));
    a.analyse (frame);
    for (const int k : { 50, 100, 150 })
        EXPECT_NEAR (a.time[size_t (k)], (128 + 3.5) / 1024.0, 2e-3) << k;
}

TEST (SpectralPeaks, SilenceAndTinyFrames)
{
    Analysis a (256);
    a.analyse (std::vector<float> (256, 0.0f));
    for (size_t k = 0; k < a.amp.size(); ++k)
    {
        ASSERT_EQ (a.amp[k], 0.0f) << k;
        ASSERT_TRUE (std::isfinite (a.freq[k]) && std::isfinite (a.time[k])) << k;
        ASSERT_NEAR (a.freq[k], k / 256.0, 1e-7) << k;
    }

    // Four samples: only the first and last bins are written.
    Analysis tiny (4);
    tiny.analyse ({ 1, 2, 3, 4 });
    EXPECT_NE (tiny.amp[0], -1.0f);
    EXPECT_EQ (tiny.amp[1], 0.0f);
}

TEST (PartialTracking, GlideLinksIntoOneTrack)
{
    // A slow glide from bin 60 to 66 over ten frames, with a steady partial
    // at bin 140 and a peak that appears at frame 5.
    constexpr int n = 512, half = n / 2;
    std::vector<float> tracks (2 * half + 1, 0.0f);
    int trackCount = 0;
    std::vector<int> bins (half), links (half);
    for (int frame = 0; frame < 10; ++frame)
    {
        std::vector<float> binFreq (half), binAmp (half, 0.0f);
        for (int k = 0; k < half; ++k)
            binFreq[size_t (k)] = float (k) / n;
        const double glide = 60 + 0.6 * frame;
        const int at = int (std::lround (glide));
        binFreq[size_t (at)] = float (glide / n);
        binAmp[size_t (at)] = 1;
        binAmp[140] = 0.5f;
        if (frame >= 5)
            binAmp[200] = 0.2f;
        peakMatchTracks (bins.data(), links.data(), trackCount, binFreq.data(), binAmp.data(), tracks.data(), n);

        ASSERT_EQ (trackCount, frame >= 5 ? 3 : 2) << frame;
        EXPECT_EQ (bins[0], at) << frame;
        EXPECT_EQ (bins[1], 140) << frame;
        EXPECT_EQ (links[0], frame == 0 ? -1 : 0) << frame;
        EXPECT_EQ (links[1], frame == 0 ? -1 : 1) << frame;
        if (frame >= 5)
        {
            EXPECT_EQ (links[2], frame == 5 ? -1 : 2) << frame;
        }
        EXPECT_FLOAT_EQ (tracks[0], float (glide / n)) << frame;
    }

    // A peak beyond ±5 % of a track ends it and starts another.
    std::vector<float> binFreq (half), binAmp (half, 0.0f);
    for (int k = 0; k < half; ++k)
        binFreq[size_t (k)] = float (k) / n;
    binAmp[80] = 1;
    binAmp[140] = 0.5f;
    peakMatchTracks (bins.data(), links.data(), trackCount, binFreq.data(), binAmp.data(), tracks.data(), n);
    ASSERT_EQ (trackCount, 2);
    EXPECT_EQ (bins[0], 80);
    EXPECT_EQ (links[0], -1);
    EXPECT_EQ (links[1], 0);
}

TEST (PartialTracking, CompetingTracks)
{
    constexpr int n = 256, half = n / 2;
    std::vector<float> binFreq (half), binAmp (half, 0.0f), tracks (2 * half + 1, 0.0f);
    for (int k = 0; k < half; ++k)
        binFreq[size_t (k)] = float (k) / n;
    std::vector<int> bins (half), links (half);

    // Peaks at 50 and 52; tracks at 50.2 and 51.9: each keeps its own.
    binAmp[50] = binAmp[52] = 1;
    tracks[0] = 50.2f / n;
    tracks[1] = 51.9f / n;
    int count = 2;
    peakMatchTracks (bins.data(), links.data(), count, binFreq.data(), binAmp.data(), tracks.data(), n);
    ASSERT_EQ (count, 2);
    EXPECT_EQ (std::vector<int> (bins.begin(), bins.begin() + 2), (std::vector<int> { 50, 52 }));
    EXPECT_EQ (std::vector<int> (links.begin(), links.begin() + 2), (std::vector<int> { 0, 1 }));

    // Bin 52 reassigned to 51.6, between tracks at 51 and 52: nearest to the
    // first but closer to the second, so the first falls back to the bin
    // that held its minimum before (50) and the second takes 52.
    std::fill (binAmp.begin(), binAmp.end(), 0.0f);
    binAmp[50] = binAmp[52] = 1;
    binFreq[52] = 51.6f / n;
    tracks[0] = 51.0f / n;
    tracks[1] = 52.0f / n;
    count = 2;
    peakMatchTracks (bins.data(), links.data(), count, binFreq.data(), binAmp.data(), tracks.data(), n);
    ASSERT_EQ (count, 2);
    EXPECT_EQ (std::vector<int> (bins.begin(), bins.begin() + 2), (std::vector<int> { 50, 52 }));
    EXPECT_EQ (std::vector<int> (links.begin(), links.begin() + 2), (std::vector<int> { 0, 1 }));

    // More tracks than bins are cut to the bin count.
    std::vector<float> many (2 * 4 + 1, 0.1f);
    std::vector<float> freq4 { 0, 0.125f, 0.25f, 0.375f }, amp4 { 0, 1, 0, 0 };
    std::vector<int> bins4 (4), links4 (4);
    count = 99;
    peakMatchTracks (bins4.data(), links4.data(), count, freq4.data(), amp4.data(), many.data(), 8);
    EXPECT_EQ (count, 1);
}

TEST (SinusoidSynthesis, TrackReproducesTheGlide)
{
    // Three hops of a glide from 0.02 to 0.026 cycles per sample, synthesised
    // from the frequencies and phases at the hop edges, against the glide.
    constexpr int hop = 256;
    constexpr double rate = 0.006 / (3 * hop);
    const auto phaseAt = [] (double i) { return 2 * double (pi) * (0.02 * i + 0.5 * rate * i * i) + 0.4; };
    const auto freqAt = [] (double i) { return 0.02 + rate * i; };
    std::vector<float> cubic (3 * hop, 0.0f), linear (3 * hop, 0.0f);
    float linearPhase = 0.4f;
    for (int h = 0; h < 3; ++h)
    {
        const double i0 = h * hop, i1 = i0 + hop;
        sinusoidSynthCubic (cubic.data() + h * hop, hop, float (freqAt (i0)), float (freqAt (i1)), 0.5f, 0.5f,
                            float (std::remainder (phaseAt (i0), 2 * double (pi))),
                            float (std::remainder (phaseAt (i1), 2 * double (pi))));
        linearPhase = sinusoidSynthLinear (linear.data() + h * hop, hop, float (freqAt (i0)), float (freqAt (i1)), 0.5f,
                                           0.5f, linearPhase);
    }
    for (int i = 0; i < 3 * hop; ++i)
    {
        const double expected = 0.5 * std::cos (phaseAt (i));
        ASSERT_NEAR (cubic[size_t (i)], expected, 2e-4) << i;
        ASSERT_NEAR (linear[size_t (i)], expected, 2e-3) << i;
    }
    EXPECT_NEAR (std::remainder (double (linearPhase) - phaseAt (3 * hop), 2 * double (pi)), 0.0, 2e-3);

    // Steady: the cubic routine is the linear one when the end phase fits.
    std::vector<float> a (100, 0.0f), b (100, 0.0f);
    const float end = sinusoidSynthLinear (a.data(), 100, 0.05f, 0.05f, 1, 1, 0.2f);
    sinusoidSynthCubic (b.data(), 100, 0.05f, 0.05f, 1, 1, 0.2f, end);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i], b[i], 2e-5) << i;

    // No samples: nothing added, the wrapped end phase still returned.
    float untouched = 3;
    EXPECT_NEAR (sinusoidSynthLinear (&untouched, 0, 0.1f, 0.2f, 1, 1, 1.0f), 1.0f, 1e-6f);
    EXPECT_EQ (untouched, 3.0f);
    EXPECT_NEAR (sinusoidSynthLinear (&untouched, -3, 0.1f, 0.3f, 1, 1, 1.0f),
                 std::remainder (1.0 + pi * 0.4 * -3, 2 * double (pi)), 1e-5);
}
