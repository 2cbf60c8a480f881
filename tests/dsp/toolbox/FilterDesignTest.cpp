/*
 * Checks the filter design routines by comparing coefficients with reference values and by
 * measuring the designed sections through the frequency response routines. Digital frequencies are
 * fractions of the sample rate, so 0.5 is Nyquist, while the analog routines take hertz. The later
 * tests cover the steps of a longer chain: a normalized prototype is scaled to its cut-off, turned
 * into an analog section and mapped to digital coefficients by the bilinear transform. The last
 * test runs such a chain and expects the same Butterworth section that the direct biquad design
 * gives.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/math/FilterDesign.h"
#include "dsp/toolbox/numeric/FrequencyResponse.h"
#include "reference/ToolboxReference.h"

#include <cfloat>
#include <memory>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

namespace ref = toolbox::reference;

// a is the denominator and b the numerator, in rising powers of the delay. The expected sections
// have a[0] equal to 1, so coefficients can be compared directly.
struct Biquad
{
    double a[3];
    double b[3];
};

// A negative q is a bandwidth in octaves instead of a Q. The gain matters for peaks and shelves,
// and its default of 0 dB is what the flatness check below relies on.
Biquad design (float f, float q, FilterType type, float gainDb = 0)
{
    Biquad section;
    filterDesignBiquad (section.a, section.b, f, q, type, gainDb);
    return section;
}

float magnitudeDb (const Biquad& section, float f)
{
    float magnitude, phase;
    // The response routine takes filter orders, not coefficient counts, so 2 goes with arrays of
    // three. The address of f serves as a list of one frequency.
    freqResponseDigital (&magnitude, &phase, &f, 1, section.a, 2, section.b, 2);
    return 20 * std::log10 (magnitude);
}

// The array references accept both braced lists and the members of another Biquad, but no array
// longer than three. The tolerance is absolute, and 0 demands exact equality.
void expectSection (const Biquad& section, const double (&a)[3], const double (&b)[3], double tolerance,
                    const std::string& name)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (section.a[i], a[i], tolerance) << name << " a" << i;
        EXPECT_NEAR (section.b[i], b[i], tolerance) << name << " b" << i;
    }
}

} // namespace

TEST (FilterDesign, BiquadSections)
{
    // The cookbook low-pass at Q = 1/√2 is scipy's Butterworth (up to the
    // float bandwidth of the Q conversion).
    expectSection (design (0.1f, 0.70710677f, FilterType::lowpass), ref::butterA, ref::butterB, 1e-7, "butter(2, 0.2)");
    // At a quarter of the sample rate cos(ω0) is 0, which removes a[1]. Both coefficient sums are
    // about 1.17157, so the gain at DC is 1.
    expectSection (design (0.25f, 0.70710677f, FilterType::lowpass), { 1, 0, 0.1715729 },
                   { 0.2928932, 0.5857864, 0.2928932 }, 1e-7, "quarter rate");
    // Band-pass with the bandwidth pre-correction.
    expectSection (design (0.05f, 2, FilterType::bandpass), { 1, -1.76365, 0.8544113 }, { 0.07279433, 0, -0.07279433 },
                   1e-6, "band-pass");
    // One octave: the same as Q = √2 without the correction.
    const Biquad octave = design (0.1f, -1, FilterType::lowpass),
                 qRoot2 = design (0.1f, 1.4142135f, FilterType::lowpass);
    // A bandwidth of N octaves converts to Q = √(2^N) / (2^N - 1), which for one octave is √2 / 1.
    expectSection (octave, qRoot2.a, qRoot2.b, 1e-7, "one octave");
    // A type value that names no filter must give a section that passes the signal unchanged.
    expectSection (design (0.1f, 1, FilterType (9)), { 1, 0, 0 }, { 1, 0, 0 }, 0, "unknown type");

    // The peak reaches its gain exactly at f0, whatever the correction does.
    EXPECT_NEAR (magnitudeDb (design (0.1f, 1, FilterType::peak, 6), 0.1f), 6.0f, 1e-3f);
    // The depth of a notch is rounding noise, so anything from -350 to -50 dB passes. A magnitude
    // of exactly zero would give minus infinity and fail.
    EXPECT_NEAR (magnitudeDb (design (0.1f, 1, FilterType::notch), 0.1f), -200.0f, 150.0f);
    // Shelves are measured where their gain is fully reached: a low shelf at DC, a high shelf at
    // Nyquist.
    EXPECT_NEAR (magnitudeDb (design (0.1f, 0.7f, FilterType::lowShelf, -9), 0.0f), -9.0f, 1e-4f);
    EXPECT_NEAR (magnitudeDb (design (0.1f, 0.7f, FilterType::highShelf, 5), 0.5f), 5.0f, 1e-4f);
    // Measured away from the design frequency, since an all-pass has to be flat everywhere and not
    // just at its centre.
    EXPECT_NEAR (magnitudeDb (design (0.13f, 3, FilterType::allpass), 0.31f), 0.0f, 1e-4f);
    EXPECT_NEAR (magnitudeDb (design (0.1f, 0.7f, FilterType::highpass), 0.5f), 0.0f, 1e-4f);

    // 0 dB peaks and shelves are unity sections.
    for (FilterType type : { FilterType::peak, FilterType::lowShelf, FilterType::highShelf })
    {
        const Biquad flat = design (0.2f, 0.9f, type);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR (flat.b[i], flat.a[i], 1e-15) << int (type);
    }
}

TEST (FilterDesign, FirstOrderSections)
{
    float a[2], b[2];
    filterDesignFirstOrder (a, b, 0.25f, FilterType::lowpass, 0);
    // At a quarter of the sample rate the prewarped cut-off tan(π/4) is 1, so the pole term (1 -
    // 1) / (1 + 1) vanishes and both numerator coefficients are 1/2.
    EXPECT_NEAR (a[1], 0.0f, 1e-7f);
    EXPECT_NEAR (b[0], 0.5f, 1e-7f);
    EXPECT_NEAR (b[1], 0.5f, 1e-7f);
    for (FilterType type : { FilterType::bandpass, FilterType::notch })
    {
        // A single pole cannot form a band or a notch, so these types have to yield a pass-through
        // section.
        filterDesignFirstOrder (a, b, 0.25f, type, 0);
        EXPECT_EQ (a[0], 1.0f);
        EXPECT_EQ (a[1], 0.0f);
        EXPECT_EQ (b[0], 1.0f);
        EXPECT_EQ (b[1], 0.0f);
    }

    // Cut-off at f (-3 dB), shelf gains at DC and Nyquist, flat all-pass.
    const auto dbAt = [] (FilterType type, float design, float gainDb, float at)
    {
        // The design routine writes floats but the response routine reads doubles, hence the
        // widened copies. The parameter named design is the corner frequency and hides the
        // function of that name; at is where the response is measured.
        float sectionA[2], sectionB[2];
        filterDesignFirstOrder (sectionA, sectionB, design, type, gainDb);
        const double wideA[] = { sectionA[0], sectionA[1] }, wideB[] = { sectionB[0], sectionB[1] };
        float magnitude, phase;
        freqResponseDigital (&magnitude, &phase, &at, 1, wideA, 1, wideB, 1);
        return 20 * std::log10 (magnitude);
    };
    // Half power is 20·log10(1/√2) = -3.0103 dB.
    EXPECT_NEAR (dbAt (FilterType::lowpass, 0.1f, 0, 0.1f), -3.0103f, 1e-3f);
    EXPECT_NEAR (dbAt (FilterType::highpass, 0.1f, 0, 0.1f), -3.0103f, 1e-3f);
    EXPECT_NEAR (dbAt (FilterType::lowShelf, 0.1f, 12, 0), 12.0f, 1e-4f);
    EXPECT_NEAR (dbAt (FilterType::highShelf, 0.1f, -8, 0.5f), -8.0f, 1e-3f);
    EXPECT_NEAR (dbAt (FilterType::allpass, 0.1f, 0, 0.3f), 0.0f, 1e-4f);

    // Analog: a 20 dB low shelf at 1 Hz is 10 at s = 0.
    filterDesignAnalogFirstOrder (a, b, 1, FilterType::lowShelf, 20);
    // Analog coefficients are in rising powers of s, so index 0 is the constant term. The gain of
    // 10 is split evenly around the corner: a[0] is ω/√10 and b[0] is ω·√10, with ω = 2π at 1 Hz.
    EXPECT_NEAR (a[0], 6.2831855f / std::sqrt (10.0f), 1e-5f);
    EXPECT_EQ (a[1], 1.0f);
    EXPECT_NEAR (b[0] / a[0], 10.0f, 1e-5f);
    EXPECT_EQ (b[1], 1.0f);
}

TEST (FilterDesign, AnalogSecondOrderSections)
{
    float a[3], b[3], octaveA[3], octaveB[3];
    filterDesignAnalogSecondOrder (a, b, 50, 1.4142135f, FilterType::bandpass, 0);
    filterDesignAnalogSecondOrder (octaveA, octaveB, 50, -1, FilterType::bandpass, 0);
    for (int i = 0; i < 3; ++i)
    {
        // The tolerance grows with the coefficient, because powers of ω0 can be large and float
        // precision is relative. For values up to 1 it stays absolute.
        EXPECT_NEAR (octaveA[i], a[i], 1e-6f * std::max (1.0f, a[i]));
        EXPECT_NEAR (octaveB[i], b[i], 1e-6f * std::max (1.0f, b[i]));
    }

    // Gains at s = 0, at ω0 and far above, by the response routine.
    const auto magnitudeAt = [] (FilterType type, float gainDb, float hz)
    {
        // Each case uses a corner of 100 Hz and a Q of 0.8; the type, the gain and the measured
        // frequency vary.
        float sectionA[3], sectionB[3], magnitude, phase;
        filterDesignAnalogSecondOrder (sectionA, sectionB, 100, 0.8f, type, gainDb);
        freqResponseAnalog (&magnitude, &phase, &hz, 1, sectionA, 2, sectionB, 2);
        return magnitude;
    };
    EXPECT_NEAR (magnitudeAt (FilterType::lowpass, 0, 0), 1.0f, 1e-6f);
    EXPECT_NEAR (magnitudeAt (FilterType::lowpass, 0, 100), 0.8f, 1e-5f); // Q at ω0
    // 1 MHz stands in for infinity: at 10000 times the corner, the remaining deviation is far
    // below the tolerance.
    EXPECT_NEAR (magnitudeAt (FilterType::highpass, 0, 1e6f), 1.0f, 1e-5f);
    EXPECT_NEAR (magnitudeAt (FilterType::bandpass, 0, 100), 1.0f, 1e-5f);
    EXPECT_NEAR (magnitudeAt (FilterType::notch, 0, 100), 0.0f, 1e-4f);
    EXPECT_NEAR (magnitudeAt (FilterType::peak, 6, 100), std::pow (10.0f, 6.0f / 20), 1e-4f);
    EXPECT_NEAR (magnitudeAt (FilterType::lowShelf, 10, 0), std::pow (10.0f, 10.0f / 20), 1e-4f);
    EXPECT_NEAR (magnitudeAt (FilterType::highShelf, -10, 1e6f), std::pow (10.0f, -10.0f / 20), 1e-4f);
    EXPECT_NEAR (magnitudeAt (FilterType::allpass, 0, 37), 1.0f, 1e-5f);
    EXPECT_NEAR (magnitudeAt (FilterType (12), 0, 37), 1.0f, 1e-6f); // every coefficient 1
}

TEST (FilterDesign, Prototypes)
{
    // A prototype of order N fills (N + 1) / 2 slots, so eight are enough for order 12, the
    // highest used here. A Q of 0 marks a first-order section, which odd orders place last.
    float freqs[8], qs[8];
    filterDesignButterworth (freqs, qs, 1);
    EXPECT_EQ (freqs[0], 1.0f);
    EXPECT_EQ (qs[0], 0.0f);
    filterDesignButterworth (freqs, qs, 3);
    EXPECT_NEAR (qs[0], 1.0f, 1e-6f);
    EXPECT_EQ (qs[1], 0.0f);
    filterDesignButterworth (freqs, qs, 2);
    EXPECT_FLOAT_EQ (qs[0], 0.70710677f);
    filterDesignButterworth (freqs, qs, 6);
    expectNearFloats (std::vector<float> (qs, qs + 3), ref::butterworth6Q, 1e-6, "Butterworth 6");

    // Chebyshev sections against scipy's poles, sorted by Q.
    const auto sortedByQ = [] (const float* f, const float* q, int count)
    {
        // Sorting makes the comparison independent of the order in which sections are produced. Q
        // comes first in the pair because it is the sort key, but the flat list puts frequency
        // before Q to match the reference layout.
        std::vector<std::pair<float, float>> sections;
        for (int k = 0; k < count; ++k)
            sections.emplace_back (q[k], f[k]);
        std::sort (sections.begin(), sections.end());
        std::vector<float> flat;
        for (const auto& [sectionQ, sectionFrequency] : sections)
        {
            flat.push_back (sectionFrequency);
            flat.push_back (sectionQ);
        }
        return flat;
    };
    filterDesignChebyshev (freqs, qs, 1, 4);
    expectNearFloats (sortedByQ (freqs, qs, 2), ref::chebyshev4Sections, 1e-6, "Chebyshev 4, 1 dB");
    // A ripple of -0.5 must give the 0.5 dB sections. Order 5 has two second-order sections,
    // compared as a sorted pair, and a first-order one in slot 2 that is checked separately.
    filterDesignChebyshev (freqs, qs, -0.5f, 5);
    expectNearFloats (sortedByQ (freqs, qs, 2), ref::chebyshev5Sections, 1e-6, "Chebyshev 5, 0.5 dB");
    EXPECT_NEAR (freqs[2], ref::chebyshev5Real[0], 1e-6);
    EXPECT_EQ (qs[2], 0.0f);
    filterDesignChebyshev (freqs, qs, 1, 2);
    // The 1 dB prototype of order 2 has the denominator s² + 1.0977·s + 1.1025, which gives a
    // frequency of √1.1025 = 1.05 and a Q of 1.05 / 1.0977 = 0.9565.
    EXPECT_NEAR (freqs[0], 1.0500049f, 1e-6f);
    EXPECT_NEAR (qs[0], 0.95652f, 1e-5f);

    filterDesignBessel (freqs, qs, 3);
    // Bessel values are compared exactly, so even a change in the last bit of a result fails.
    expectSameFloats (std::vector<float> (freqs, freqs + 2), { 1.4524f, 1.3270f }, "Bessel 3 frequencies");
    expectSameFloats (std::vector<float> (qs, qs + 2), { 0.6910f, 0 }, "Bessel 3 Q");
    filterDesignBessel (freqs, qs, 12);
    expectSameFloats (std::vector<float> (freqs, freqs + 6), { 1.9490f, 1.9870f, 2.0680f, 2.2110f, 2.4850f, FLT_MAX },
                      "Bessel 12");
    // At order 12 the sixth slot gets the largest finite float as its frequency and a Q of 0,
    // while the five before it are ordinary sections.
    EXPECT_EQ (qs[4], 1.4150f);
    EXPECT_EQ (qs[5], 0.0f);
}

// Orders of 0 or less have no sections, so nothing may be written; an
// array of one element shows any write past it in the sanitizer build.
TEST (FilterDesign, PrototypesOfNoOrderWriteNothing)
{
    for (int order : { 0, -1, -7 })
    {
        auto freqs = std::make_unique<float[]> (1);
        auto qs = std::make_unique<float[]> (1);
        // All three routines run on the same pair of elements, so a changed -5 reveals a write but
        // not which routine made it.
        freqs[0] = qs[0] = -5;
        filterDesignBessel (freqs.get(), qs.get(), order);
        filterDesignButterworth (freqs.get(), qs.get(), order);
        filterDesignChebyshev (freqs.get(), qs.get(), 1, order);
        EXPECT_EQ (freqs[0], -5.0f) << order;
        EXPECT_EQ (qs[0], -5.0f) << order;
    }
}

TEST (FilterDesign, ScalingBandpassAndBilinear)
{
    float freqs[4] = { 1, 2, 0.5f, 7 };
    // The count of 3 limits the scaling, so the fourth value stays 7. A sample rate of 0 turns
    // prewarping off, and the returned cut-off is the plain 300.
    EXPECT_EQ (filterDesignScaleLowpass (freqs, 300, 3, 0), 300.0f);
    EXPECT_EQ (freqs[1], 600.0f);
    EXPECT_EQ (freqs[3], 7.0f);
    // This works on the 300 left in freqs[0] by the call above. Prewarping gives 48000/π·tan(π/4),
    // about 15279 Hz, and the high-pass mapping divides by the prototype frequency instead of
    // multiplying: 15279 / 300 is about 50.9.
    EXPECT_NEAR (filterDesignScaleHighpass (freqs, 12000, 1, 48000), 48000 / 3.1415927f, 0.02f);
    EXPECT_NEAR (freqs[0], 48000 / 3.1415927f / 300, 1e-4f);

    // One Butterworth section and one first-order section around 1 kHz.
    float f[4] = { 1, 1 }, q[4] = { 0.70710677f, 0 }, gains[4];
    // Each prototype section becomes two, written back over f and q, so the arrays need twice the
    // count of 2. Slots 0 and 1 come from the Butterworth section, 2 and 3 from the first-order
    // one, whose Q becomes 1000 / 100 = 10.
    filterDesignBandpass (f, q, gains, 1000, 100, 2, 0);
    EXPECT_NEAR (f[0], 965.25f, 0.02f);
    EXPECT_NEAR (f[1], 1036.0f, 0.05f);
    EXPECT_NEAR (f[0] * f[1], 1e6f, 1.0f);
    EXPECT_NEAR (q[0], 14.151f, 1e-3f);
    EXPECT_EQ (q[1], q[0]);
    // The gain makes up what one detuned section loses at 1 kHz: 14.151 · (1.0360 - 0.96525) is
    // about 1.001, so its magnitude there is 1 / √(1 + 1.001²), or about 1 / 1.415.
    EXPECT_NEAR (gains[0], 1.4151f, 1e-4f);
    EXPECT_EQ (f[2], 1000.0f);
    EXPECT_EQ (f[3], 1000.0f);
    EXPECT_EQ (q[2], 10.0f);
    EXPECT_EQ (q[3], 0.0f);
    EXPECT_EQ (gains[2], 1.0f);

    // (ω, 1)/(ω, 0) at 1 kHz, 48 kHz.
    const float omega = 6.2831855f * 1000;
    const float aIn[] = { omega, 1 }, bIn[] = { omega, 0 };
    double a[3], b[3];
    // With s replaced by 96000·(1 - z⁻¹)/(1 + z⁻¹), b[0] is 6283.19 / (6283.19 + 96000) = 0.06143
    // and a[1] is (6283.19 - 96000) / 102283.19 = -0.87714.
    filterDesignBilinear (a, b, aIn, bIn, 1, 48000);
    EXPECT_EQ (a[0], 1.0);
    EXPECT_NEAR (a[1], -0.8771414, 1e-7);
    EXPECT_NEAR (b[0], 0.0614293, 1e-7);
    EXPECT_NEAR (b[1], 0.0614293, 1e-7);
    const float constantA[] = { 4 }, constantB[] = { 3 };
    // Order 0 has one coefficient on each side, and normalizing a[0] to 1 leaves 3 / 4.
    filterDesignBilinear (a, b, constantA, constantB, 0, 48000);
    EXPECT_EQ (a[0], 1.0);
    EXPECT_EQ (b[0], 0.75);

    // The whole chain: a prewarped analog Butterworth through the bilinear
    // transform is scipy's butter(2, 0.2).
    float cutoff[] = { 1 };
    // The bilinear transform compresses the frequency axis, so the analog cut-off is raised to
    // 48000/π·tan(0.1π), about 4964 Hz. Without this, 4800 Hz would end up near 4651 Hz and the
    // coefficients would miss the reference.
    const float warped = filterDesignScaleLowpass (cutoff, 4800, 1, 48000);
    float analogA[3], analogB[3];
    filterDesignAnalogSecondOrder (analogA, analogB, warped, 0.70710677f, FilterType::lowpass, 0);
    filterDesignBilinear (a, b, analogA, analogB, 2, 48000 / 6.2831855f * 6.2831855f);
    Biquad chained;
    std::copy (a, a + 3, chained.a);
    std::copy (b, b + 3, chained.b);
    expectSection (chained, ref::butterA, ref::butterB, 2e-6, "analog chain");
}
