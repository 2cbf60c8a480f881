/*
 * Checks a wavetable oscillator from table layout to rendered sound. A test sets up the
 * oscillator, fills frames from harmonic spectra, renders in blocks and then measures frequency,
 * peak level or spectrum. Phase and smoothed controls persist in the oscillator between renders,
 * so measurements taken after a control change skip the first samples. Pitch runs from 0 to 1 on a
 * logarithmic scale between the low and high frequency, and phase is a 32-bit fraction of a cycle.
 */
#include "SynthesisTestSupport.h"

#include "dsp/toolbox/synthesis/WavetableOscillator.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// An oscillator freed at the end of the test.
struct Oscillator
{
    Oscillator (int tableLength, int frames, float low, float high, float rate = float (sampleRate))
    {
        wavetableOscillatorInit (&osc, tableLength, frames, low, high, rate);
    }
    ~Oscillator() { wavetableOscillatorFree (&osc); }

    // The stride is one more than the table length n, as the table size checked in Geometry, (n +
    // 1) per frame and level, also shows.
    int n() const { return osc.frameStride - 1; }

    // count samples in blocks of 64, the controls ramped in the first block.
    std::vector<float> render (int count, float pitch, float frame = 0)
    {
        // A block has at most 64 samples, so one zero modulation buffer of 64 serves all of them.
        // Oscillator state carries over from block to block and from one render call to the next.
        std::vector<float> out (static_cast<size_t> (count));
        const std::vector<std::int32_t> noModulation (64, 0);
        for (int at = 0; at < count; at += 64)
            wavetableOscillatorRender (&osc, out.data() + at, std::min (64, count - at), 1.0f / 64, pitch, 0, frame,
                                       noModulation.data());
        return out;
    }

    WavetableOscillator osc;
};

// Builds the spectrum for wavetableOscillatorSetFrame. Harmonic h owns indices 2h - 2 and 2h - 1,
// so h must lie in 1 .. n/2 - 1: harmonic 1 is written at index 1, and the highest at n - 3, the
// last element. There is no slot for the constant term or for harmonic n/2.
std::vector<float> harmonics (int n, const std::vector<std::pair<int, float>>& amplitudes)
{
    std::vector<float> spectrum (size_t (n - 2), 0.0f);
    for (const auto& [harmonic, amplitude] : amplitudes)
        spectrum[size_t (2 * harmonic - 1)] = amplitude; // the sine part of pair `harmonic`
    return spectrum;
}

} // namespace

TEST (WavetableOscillator, Geometry)
{
    struct Case
    {
        int tableLength, frames;
        float low, high;
        int n, frameCount, levels;
    };
    // Lengths go up to a power of two, with 3 giving 4 and 100 giving 128. The frame count is held
    // between 2 and 65536. Equal low and high frequencies need just one level.
    const Case cases[] = {
        { 3, 1, 1000, 1000, 4, 2, 1 },
        { 100, 1, 1000, 1000, 128, 2, 1 },
        { 3, 100000, 1000, 1000, 4, 65536, 1 },
        { 2048, 2, 20, 20000, 2048, 2, 14 },
    };
    for (const auto& c : cases)
    {
        Oscillator o (c.tableLength, c.frames, c.low, c.high);
        EXPECT_EQ (o.n(), c.n) << c.tableLength;
        EXPECT_EQ (o.osc.frameCount, c.frameCount) << c.frames;
        EXPECT_EQ (o.osc.levelCount, c.levels) << c.tableLength;
        EXPECT_EQ (o.osc.tableSize, (c.n + 1) * c.frameCount * c.levels);
    }
    // 48 kHz over 20 .. 20000 Hz with 2048 samples: top 18000 Hz, level 0
    // ending at split = 48000/2048 = 23.4375 Hz.
    Oscillator o (2048, 2, 20000, 20);
    // The limits are passed in falling order here, yet the expected values are those of 20 ..
    // 20000 Hz. The harmonic limit is 768: at 23.4375 Hz the 768th harmonic reaches 18000 Hz.
    EXPECT_NEAR (o.osc.harmonicLimit, 18000.0 / 23.4375, 1e-3);
    EXPECT_NEAR (o.osc.levelStart, std::log (23.4375 / 20) / std::log (1000.0), 1e-6);
    // The ratio is about 0.617; applied 14 times, it leads from 20000 Hz down to 23.4375 Hz.
    EXPECT_NEAR (o.osc.levelRatio, std::exp (std::log (23.4375 / 20000) / 14), 1e-6);
}

TEST (WavetableOscillator, OneHarmonicPlaysTheRequestedFrequency)
{
    Oscillator o (2048, 2, 20, 20000);
    const auto spectrum = harmonics (o.n(), { { 1, 1.0f } });
    wavetableOscillatorSetFrame (&o.osc, spectrum.data(), 0);
    wavetableOscillatorSetFrame (&o.osc, spectrum.data(), 1);
    for (const float pitch : { 0.2f, 0.5f, 0.8f })
    {
        const auto out = o.render (16384, pitch);
        // In cycles per sample. Pitch 0.5, for example, means 20 · √1000, about 632 Hz.
        const double expected = 20 * std::exp (pitch * std::log (1000.0)) / sampleRate;
        EXPECT_NEAR (crossingFrequency (out, 128) / expected, 1.0, 1e-4) << pitch;
        // Level 0 is normalised to an RMS of 0.5: a sine of amplitude 0.707.
        EXPECT_NEAR (peak (out, 128), std::sqrt (0.5), 2e-3) << pitch;
        const auto magnitude = relativeSpectrum (out, 128, 8192);
        // At 48 kHz this is bin 18000/48000 · 8192 = 3072; from there up the spectrum must be
        // practically empty.
        const size_t top = size_t (18000.0 / sampleRate * 8192);
        EXPECT_LT (*std::max_element (magnitude.begin() + long (top), magnitude.end()), 1e-4) << pitch;
    }
}

// A sawtooth frame at any pitch: below `top` the spectrum holds the
// harmonics and nothing folded back.
TEST (WavetableOscillator, BandLimitedAtEveryPitch)
{
    Oscillator o (2048, 2, 20, 20000);
    // Every harmonic the frame can hold, 1 to 1023, is present, so the oscillator has to drop the
    // high ones itself. At pitch 0.85 the fundamental is about 7096 Hz; a fifth harmonic left in,
    // near 35481 Hz, would fold back to about 12519 Hz and be caught below.
    std::vector<std::pair<int, float>> saw;
    for (int h = 1; h < o.n() / 2; ++h)
        saw.emplace_back (h, 1.0f / float (h));
    const auto spectrum = harmonics (o.n(), saw);
    wavetableOscillatorSetFrame (&o.osc, spectrum.data(), 0);
    wavetableOscillatorSetFrame (&o.osc, spectrum.data(), 1);
    constexpr int n = 8192;
    for (const float pitch : { 0.45f, 0.6f, 0.75f, 0.85f })
    {
        const auto out = o.render (n + 128, pitch);
        // The fundamental is measured from the output, so a small pitch error does not shift the
        // expected positions of the high harmonics.
        const double f0 = crossingFrequency (out, 128) * n; // in bins
        const auto magnitude = relativeSpectrum (out, 128, n);
        const size_t top = size_t (18000.0 / sampleRate * n);
        double worst = 0;
        for (size_t k = 8; k < top; ++k)
        {
            // Finds the multiple of f0 closest to bin k. Bins within 6 of it are taken as part of
            // that harmonic, since f0 need not fall on a whole bin; the others count as folded
            // energy.
            const double nearest = std::round (double (k) / f0) * f0;
            if (std::fabs (double (k) - nearest) > 6)
                worst = std::max (worst, magnitude[k]);
        }
        EXPECT_LT (worst, 1e-3) << pitch << " (f0 " << f0 / n * sampleRate << " Hz)";
    }
}

TEST (WavetableOscillator, FramesMorphAndResets)
{
    Oscillator o (256, 3, 100, 1000);
    const auto sine = harmonics (o.n(), { { 1, 1.0f } });
    wavetableOscillatorSetFrame (&o.osc, sine.data(), 2);
    wavetableOscillatorSetFrame (&o.osc, sine.data(), 7); // outside: ignored

    // Frame 1 reads the last two frames, just short of the last.
    const auto last = o.render (4096, 0.5f, 1.0f);
    EXPECT_NEAR (peak (last, 256), std::sqrt (0.5), 2e-3);
    // Only frame 2 was filled, so position 0 is silent once the ramp from position 1 has ended,
    // which is why the first 128 samples are left out.
    const auto silent = o.render (4096, 0.5f, 0.0f);
    EXPECT_LT (peak (silent, 128), 1e-6);

    // A zero spectrum has no level to normalise by. It must replace the sine with exact silence,
    // and as the other frames are empty too, the ramp needs no skipping.
    const auto zeros = std::vector<float> (size_t (o.n() - 2), 0.0f);
    wavetableOscillatorSetFrame (&o.osc, zeros.data(), 2);
    EXPECT_EQ (peak (o.render (1024, 0.5f, 1.0f)), 0.0f);

    // A reset request is taken by the next render, even one of no samples.
    wavetableOscillatorResetPhase (&o.osc, 0.25f);
    wavetableOscillatorRender (&o.osc, nullptr, 0, 1, 0.5f, 0, 0, nullptr);
    // A quarter of the 2^32 cycle is 2^30, and a render of no samples does not move the phase on.
    // It also touches neither buffer, hence the null pointers.
    EXPECT_EQ (o.osc.phase, 1u << 30);
}

TEST (WavetableOscillator, PhaseModulationShiftsThePhase)
{
    Oscillator o (1024, 2, 50, 5000);
    const auto sine = harmonics (o.n(), { { 1, 1.0f } });
    wavetableOscillatorSetFrame (&o.osc, sine.data(), 0);
    wavetableOscillatorSetFrame (&o.osc, sine.data(), 1);
    std::vector<float> plain (256), shifted (256);
    // Modulation is in the same units as the phase: 1 << 30 is a quarter of 2^32. Both buffers
    // hold one entry per rendered sample.
    const std::vector<std::int32_t> none (256, 0), quarter (256, 1 << 30);
    wavetableOscillatorRender (&o.osc, plain.data(), 256, 0, 0.3f, 0, 0, none.data());
    // Puts the second render at the same starting phase as the first, so that modulation is the
    // only difference between them.
    wavetableOscillatorResetPhase (&o.osc, 0);
    wavetableOscillatorRender (&o.osc, shifted.data(), 256, 0, 0.3f, 0, 0, quarter.data());
    // At increment 0 (smoothing 0 holds it): a constant quarter cycle on.
    EXPECT_NEAR (plain[10], 0.0f, 1e-6);
    // A quarter cycle from the zero crossing is the sine's peak, √0.5 at an RMS of 0.5. The
    // absolute value leaves the polarity open.
    EXPECT_NEAR (std::fabs (shifted[10]), std::sqrt (0.5f), 1e-3);
}
