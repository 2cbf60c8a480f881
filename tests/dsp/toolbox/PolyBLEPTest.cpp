/*
 * Checks the PolyBLEP oscillator at two levels: single values at chosen phases, widths and rates,
 * and the alias energy of a long rendered signal. The value tests set the increment directly and
 * read sample() without moving the phase. The spectral test goes through generator(), renders with
 * sampleAndAdvance() and hands the result to aliasLevel(), which also rates a naive waveform of
 * the same pitch.
 */
#include "SynthesisTestSupport.h"

#include "dsp/toolbox/synthesis/PolyBLEP.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

PolyBLEP generator (double frequency, std::int32_t shape, double width = 0.5)
{
    PolyBLEP g;
    g.setSampleRate (sampleRate);
    g.setFrequency (frequency);
    g.setShape (shape);
    g.setWidth (width);
    return g;
}

// The energy below 12 kHz away from the harmonics of f0, relative to the
// largest bin.
double aliasLevel (const std::vector<float>& x, double f0)
{
    // The last n samples are analysed, so x must hold at least 16384; a shorter one would wrap the
    // unsigned start index.
    constexpr int n = 16384;
    const auto magnitude = relativeSpectrum (x, x.size() - n, n);
    // The spacing of the harmonics in bins, usually fractional, so the nearest one is found by
    // rounding k / harmonic rather than by an integer step.
    const double harmonic = f0 / sampleRate * n;
    double sum = 0;
    for (size_t k = 4; k < size_t (12000.0 / sampleRate * n); ++k)
    {
        // Below half the spacing this rounds to 0, so bins near DC are left out just like those
        // around a harmonic.
        const double nearest = std::round (double (k) / harmonic) * harmonic;
        if (std::fabs (double (k) - nearest) > 8)
            sum += magnitude[k] * magnitude[k];
    }
    return sum;
}

} // namespace

TEST (PolyBLEP, QuarterSampleRateIsASine)
{
    // The comparison is exact for each of these shape numbers, so at this rate the shape and the
    // width of 0.3 have no influence.
    for (std::int32_t shape = 0; shape < 14; ++shape)
    {
        auto g = generator (sampleRate / 4, shape, 0.3);
        for (int i = 0; i < 16; ++i)
        {
            // Read before sampleAndAdvance(), which moves the phase on to the next sample.
            const double expected = g.sine();
            EXPECT_EQ (g.sampleAndAdvance(), expected) << shape << " " << i;
        }
    }
}

TEST (PolyBLEP, ValuesAtChosenPhases)
{
    struct Case
    {
        std::int32_t shape;
        double increment, width, phase, value;
    };
    // Phases away from a jump give the plain waveform, such as 2 - 2 · 0.25 = 1.5 for the
    // rectangle. On a jump the residual shows: the square at phase 0 is 1 - 1 = 0.
    const Case cases[] = {
        { polyBlepSawtooth, 0.01, 0.5, 0.5, 0.0 }, // the jump: blep(0) = -1
        { polyBlepSquare, 0.01, 0.5, 0.0, 0.0 },
        { polyBlepSquare, 0.01, 0.5, 0.25, 1.0 },
        { polyBlepRamp, 0.01, 0.5, 0.25, 0.5 },
        { polyBlepTriangle, 0.01, 0.5, 0.125, 0.5 },
        { polyBlepRectangle, 0.01, 0.25, 0.125, 1.5 },
        { polyBlepTrianglePulse, 0.01, 0.0, 0.3, 0.0 }, // width 0: -0 and no blamp terms
        { polyBlepSine, 0.01, 0.5, 0.25, 1.0 },
        { polyBlepCosine, 0.01, 0.5, 0.5, -1.0 },
        { 99, 0.01, 0.5, 0.3, 0.0 }, // unknown shape
    };
    for (const auto& c : cases)
    {
        PolyBLEP g;
        g.setIncrement (c.increment);
        g.setShape (c.shape);
        g.setWidth (c.width);
        g.setPhase (c.phase);
        EXPECT_NEAR (g.sample(), c.value, 1e-12) << c.shape << " at " << c.phase;
    }

    // Width 0 on the skewed triangle behaves as 1e-4.
    for (const double phase : { 0.1, 0.4, 0.77 })
    {
        PolyBLEP zero, small;
        for (auto* g : { &zero, &small })
        {
            g->setIncrement (0.01);
            g->setShape (polyBlepSkewedTriangle);
            g->setPhase (phase);
        }
        zero.setWidth (0);
        small.setWidth (1e-4);
        EXPECT_EQ (zero.sample(), small.sample()) << phase;
    }
}

TEST (PolyBLEP, PhaseAndRateSetters)
{
    struct Case
    {
        double x, phase;
    };
    // With increment 0 the sawtooth is 2·frac(t + 0.5) - 1: it shows t.
    PolyBLEP g;
    g.setIncrement (0);
    g.setShape (polyBlepSawtooth);
    for (const auto& c :
         { Case { 1.5, 0.5 }, Case { -0.25, 0.75 }, Case { 3.0, 0.0 }, Case { 0.25, 0.25 }, Case { -1.6, 0.4 } })
    {
        // Phases wrap into 0 .. 1 from both sides: -1.6 becomes 0.4, and the sawtooth then reads 2
        // · 0.9 - 1 = 0.8.
        g.setPhase (c.x);
        EXPECT_NEAR (g.sample(), 2 * std::fmod (c.phase + 0.5, 1.0) - 1, 1e-12) << c.x;
    }
    g.setSampleRate (48000);
    g.setFrequency (440);
    // Changing the sample rate keeps the frequency in Hz and returns the new increment.
    EXPECT_NEAR (g.setSampleRate (96000), 440.0 / 96000, 1e-15);
    EXPECT_NEAR (g.frequency(), 440, 1e-9);

    // A negative increment may leave the phase negative (frac truncates).
    PolyBLEP back;
    back.setIncrement (-0.3);
    back.setPhase (0.1);
    // 0.1 - 0.3 leaves -0.2, where the ramp reads 1.4; a phase wrapped to 0.8 would give -0.6.
    back.advance();
    back.setShape (polyBlepRamp);
    EXPECT_NEAR (back.sample(), 1 - 2 * -0.2 + 0.0, 1e-12);
}

// The residuals cut the aliasing of the naive waveforms.
TEST (PolyBLEP, LessAliasingThanTheNaiveWaves)
{
    constexpr double f0 = 2345.6;
    for (const auto shape : { polyBlepSawtooth, polyBlepSquare, polyBlepTriangle, polyBlepRectangle })
    {
        auto g = generator (f0, shape, 0.3);
        std::vector<float> smooth (32768), naive (32768);
        // A second phase kept in step with the generator's, so both signals have the same pitch
        // and length.
        double t = 0;
        for (size_t i = 0; i < smooth.size(); ++i)
        {
            smooth[i] = float (g.sampleAndAdvance());
            const double u = std::fmod (t + 0.5, 1.0);
            switch (shape)
            {
                case polyBlepSawtooth:
                    naive[i] = float (2 * u - 1);
                    break;
                case polyBlepSquare:
                    naive[i] = t < 0.5 ? 1.0f : -1.0f;
                    break;
                case polyBlepTriangle:
                    naive[i] = float (4 * t >= 3 ? 4 * t - 4 : 4 * t > 1 ? 2 - 4 * t : 4 * t);
                    break;
                default:
                    // The rectangle, with the 0.3 passed to generator(): 1.4 for 0.3 of the period
                    // and -0.6 for the rest, which averages to 0.
                    naive[i] = float (t < 0.3 ? 2 - 2 * 0.3 : -2 * 0.3);
                    break;
            }
            t = std::fmod (t + f0 / sampleRate, 1.0);
        }
        // The levels are energies, so the factor 10 asks for at least 10 dB less aliasing.
        EXPECT_LT (aliasLevel (smooth, f0) * 10, aliasLevel (naive, f0)) << shape;
    }
}
