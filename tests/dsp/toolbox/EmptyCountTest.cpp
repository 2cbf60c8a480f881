/*
 * Exercises toolbox routines with counts of 0 or less and with other inputs that leave them
 * nothing to compute. The first test runs in-place and two-buffer routines on known contents and
 * compares the buffers before and after. The second passes null arrays and checks the value that
 * comes back, and the third gives each routine its own arrays and checks what it leaves in them.
 * All three are driven by tables of named callables, so covering another routine means adding a
 * row, plus an entry in the parallel list of expected values for the second test.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/Toolbox.h"

#include <functional>

using namespace toolbox;
using namespace toolbox::test;

// A count of 0 or less is an empty array: no routine writes anything.
TEST (EmptyCounts, ChangeNothing)
{
    using Routine = std::function<void (float*, float*, int)>;
    // These three views let routines on complex, integer and double data share the float buffers,
    // so that one signature serves the whole table. What the reinterpreted numbers mean does not
    // matter here, only whether they change. An offset such as wide (b + 8) starts 32 bytes into
    // the buffer, a multiple of the size of a double.
    const auto complex = [] (float* p) { return reinterpret_cast<ComplexFloat*> (p); };
    const auto words = [] (float* p) { return reinterpret_cast<std::int32_t*> (p); };
    const auto wide = [] (float* p) { return reinterpret_cast<double*> (p); };
    // Three coefficients match the order 2 passed with them, so the sample count is the only
    // unusual argument in those calls.
    const float coefficients[] = { 1, 2, 3 };
    const double wideCoefficients[] = { 1, 2, 3 };
    // Neither 0 nor 1, so filling, adding or multiplying with it would leave a visible trace in
    // the buffer.
    const ComplexFloat value { 1, 2 };

    // Each row adapts one routine to the form (a, b, n), with the name kept for the failure
    // message. Scalar arguments are mostly picked to have an effect if a sample were processed,
    // such as filling with 0 or clipping to the range 0 to 0. n is not a sample count everywhere:
    // it is the kernel length for convolveFull, the number of lags for correlate, and the last
    // argument of the filterDesignButterworth group. Rows whose routine reports something also
    // check that: 1 from the two normalizers, 0 from the peak, valley and split searches, and an
    // unmoved position from the delay line.
    const std::pair<const char*, Routine> routines[] = {
        { "vectorScale", [] (float* a, float*, int n) { vectorScale (a, 2, n); } },
        { "vectorNegateOdd", [] (float* a, float*, int n) { vectorNegateOdd (a, n); } },
        { "vectorFillNoise", [] (float* a, float*, int n) { vectorFillNoise (a, n); } },
        { "vectorAbs", [] (float* a, float*, int n) { vectorAbs (a, n); } },
        { "vectorFill", [] (float* a, float*, int n) { vectorFill (a, 0, n); } },
        { "vectorAddScalar", [] (float* a, float*, int n) { vectorAddScalar (a, 1, n); } },
        { "vectorSign", [] (float* a, float*, int n) { vectorSign (a, n); } },
        { "vectorReciprocal", [] (float* a, float*, int n) { vectorReciprocal (a, n); } },
        { "vectorSqrt", [] (float* a, float*, int n) { vectorSqrt (a, n); } },
        { "vectorSin", [] (float* a, float*, int n) { vectorSin (a, n); } },
        { "vectorCos", [] (float* a, float*, int n) { vectorCos (a, n); } },
        { "vectorExp", [] (float* a, float*, int n) { vectorExp (a, n); } },
        { "vectorLogFast", [] (float* a, float*, int n) { vectorLogFast (a, n); } },
        { "vectorReverse", [] (float* a, float*, int n) { vectorReverse (a, n); } },
        { "vectorMultiply", [] (float* a, float* b, int n) { vectorMultiply (a, b, n); } },
        { "vectorElementMax", [] (float* a, float* b, int n) { vectorElementMax (a, b, n); } },
        { "vectorElementMin", [] (float* a, float* b, int n) { vectorElementMin (a, b, n); } },
        { "vectorSwap", [] (float* a, float* b, int n) { vectorSwap (a, b, n); } },
        { "vectorCopy", [] (float* a, float* b, int n) { vectorCopy (a, b, n); } },
        { "vectorClip", [] (float* a, float*, int n) { vectorClip (a, n, 0, 0); } },
        { "vectorReplaceSmall", [] (float* a, float*, int n) { vectorReplaceSmall (a, 100, 0, n); } },
        { "vectorNormalize", [] (float* a, float*, int n) { EXPECT_EQ (vectorNormalize (a, n), 1.0f); } },
        { "vectorCumulativeSum", [] (float* a, float*, int n) { vectorCumulativeSum (a, n); } },
        { "vectorDerivative", [] (float* a, float*, int n) { vectorDerivative (a, n); } },
        { "vectorIntegrate", [] (float* a, float*, int n) { vectorIntegrate (a, n, true, 1, 1); } },
        { "vectorAdd", [] (float* a, float* b, int n) { vectorAdd (a, b, n); } },
        { "vectorSubtract", [] (float* a, float* b, int n) { vectorSubtract (a, b, n); } },
        { "vectorSubtractScalar", [] (float* a, float*, int n) { vectorSubtractScalar (a, 1, n); } },
        { "vectorAddScaled", [] (float* a, float* b, int n) { vectorAddScaled (a, b, 2, n); } },
        { "vectorLerp", [] (float* a, float* b, int n) { vectorLerp (a, b, b, n); } },
        { "vectorCrossfadeLinear", [] (float* a, float* b, int n) { vectorCrossfadeLinear (a, b, n); } },
        { "vectorCrossfadeEqualPower", [] (float* a, float* b, int n) { vectorCrossfadeEqualPower (a, b, n); } },
        { "vectorMapRange", [] (float* a, float*, int n) { vectorMapRange (a, n, 0, 1, 2, 3); } },
        { "convolveFull", [] (float* a, float* b, int n) { convolveFull (a, b, 4, n); } },
        { "correlate", [] (float* a, float* b, int n) { correlate (a, b, 4, 2, n); } },
        { "autocorrelate", [] (float* a, float* b, int n) { autocorrelate (a, b, n, 4); } },
        { "autocorrelateFixedWindow", [] (float* a, float* b, int n) { autocorrelateFixedWindow (a, b, n, n); } },
        { "complexFill", [complex, value] (float* a, float*, int n) { complexFill (complex (a), value, n); } },
        { "complexCopy", [complex] (float* a, float* b, int n) { complexCopy (complex (a), complex (b), n); } },
        { "complexSwap", [complex] (float* a, float* b, int n) { complexSwap (complex (a), complex (b), n); } },
        { "complexAdd", [complex] (float* a, float* b, int n) { complexAdd (complex (a), complex (b), n); } },
        { "complexSubtract", [complex] (float* a, float* b, int n) { complexSubtract (complex (a), complex (b), n); } },
        { "complexAddScalar",
          [complex, value] (float* a, float*, int n) { complexAddScalar (complex (a), value, n); } },
        { "complexSubtractScalar",
          [complex, value] (float* a, float*, int n) { complexSubtractScalar (complex (a), value, n); } },
        { "complexMultiply", [complex] (float* a, float* b, int n) { complexMultiply (complex (a), complex (b), n); } },
        { "complexMultiplyScalar",
          [complex, value] (float* a, float*, int n) { complexMultiplyScalar (complex (a), value, n); } },
        { "complexAddScaled",
          [complex, value] (float* a, float* b, int n) { complexAddScaled (complex (a), complex (b), value, n); } },
        { "complexReciprocal", [complex] (float* a, float*, int n) { complexReciprocal (complex (a), n); } },
        { "complexReplaceSmall",
          [complex] (float* a, float*, int n) { complexReplaceSmall (complex (a), 100, 0, n); } },
        { "complexMagnitude", [complex] (float* a, float* b, int n) { complexMagnitude (a, complex (b), n); } },
        { "complexMagnitudeSquared",
          [complex] (float* a, float* b, int n) { complexMagnitudeSquared (a, complex (b), n); } },
        { "complexPhase", [complex] (float* a, float* b, int n) { complexPhase (a, complex (b), n); } },
        { "complexFromPolar", [complex] (float* a, float* b, int n) { complexFromPolar (complex (a), b, b + 4, n); } },
        { "complexSetMagnitude", [complex] (float* a, float* b, int n) { complexSetMagnitude (complex (a), b, n); } },
        { "complexNormalize",
          [complex] (float* a, float*, int n) { EXPECT_EQ (complexNormalize (complex (a), n), 1.0f); } },
        { "vectorGatherStrided", [] (float* a, float* b, int n) { vectorGatherStrided (a, b, n, 1, 0); } },
        { "vectorScatterStrided", [] (float* a, float* b, int n) { vectorScatterStrided (a, b, n, 1, 0); } },
        { "complexRealPart", [complex] (float* a, float* b, int n) { complexRealPart (a, complex (b), n); } },
        { "complexImagPart", [complex] (float* a, float* b, int n) { complexImagPart (a, complex (b), n); } },
        { "complexFromParts", [complex] (float* a, float* b, int n) { complexFromParts (complex (a), b, b, n); } },
        { "vectorFloatToDouble", [wide] (float* a, float* b, int n) { vectorFloatToDouble (wide (a), b, n); } },
        { "vectorDoubleToFloat", [wide] (float* a, float* b, int n) { vectorDoubleToFloat (a, wide (b), n); } },
        { "vectorIntToFloat", [words] (float* a, float* b, int n) { vectorIntToFloat (a, words (b), n); } },
        { "vectorFloatToInt", [words] (float* a, float* b, int n) { vectorFloatToInt (words (a), b, n); } },
        { "polyEval", [&coefficients] (float* a, float*, int n) { polyEval (a, n, coefficients, 2); } },
        { "polyEvalD", [&wideCoefficients] (float* a, float*, int n) { polyEvalD (a, n, wideCoefficients, 2); } },
        { "polyEvalComplex",
          [complex, &coefficients] (float* a, float*, int n) { polyEvalComplex (complex (a), n, coefficients, 2); } },
        { "polyEvalComplexD", [complex, &wideCoefficients] (float* a, float*, int n)
          { polyEvalComplexD (complex (a), n, wideCoefficients, 2); } },
        { "chebyshevEval", [&coefficients] (float* a, float*, int n) { chebyshevEval (a, n, coefficients, 2); } },
        { "chebyshevEvalD",
          [&wideCoefficients] (float* a, float*, int n) { chebyshevEvalD (a, n, wideCoefficients, 2); } },
        { "waveletHaarForward", [] (float* a, float*, int n) { waveletHaarForward (a, n); } },
        { "waveletHaarInverse", [] (float* a, float*, int n) { waveletHaarInverse (a, n); } },
        { "fftComplexForward", [] (float* a, float*, int n) { fftComplexForward (a, n); } },
        { "fftComplexInverse", [] (float* a, float*, int n) { fftComplexInverse (a, n); } },
        { "fftRealForward", [] (float* a, float*, int n) { fftRealForward (a, n); } },
        { "fftRealInverse", [] (float* a, float*, int n) { fftRealInverse (a, n); } },
        { "fftCosineForward", [] (float* a, float*, int n) { fftCosineForward (a, n); } },
        { "fftCosineInverse", [] (float* a, float*, int n) { fftCosineInverse (a, n); } },
        { "fftSineForward", [] (float* a, float*, int n) { fftSineForward (a, n); } },
        { "fftSineInverse", [] (float* a, float*, int n) { fftSineInverse (a, n); } },
        { "fftCosineIForward", [] (float* a, float*, int n) { fftCosineIForward (a, n); } },
        { "fftCosineIInverse", [] (float* a, float*, int n) { fftCosineIInverse (a, n); } },
        { "signalRampLinear", [] (float* a, float*, int n) { signalRampLinear (a, n, 0, 1); } },
        { "signalRampExponential", [] (float* a, float*, int n) { signalRampExponential (a, n, 0, 1, 0.3f); } },
        { "signalRampGeometric", [] (float* a, float*, int n) { signalRampGeometric (a, n, 1, 2); } },
        { "signalSine", [] (float* a, float*, int n) { (void) signalSine (a, n, 1, 0, true); } },
        { "signalComplexTone", [complex] (float* a, float*, int n) { (void) signalComplexTone (complex (a), n, 1, 0, false); } },
        { "signalChirpLinear", [] (float* a, float*, int n) { (void) signalChirpLinear (a, n, 1, 2, 0); } },
        { "signalChirpExponential", [] (float* a, float*, int n) { (void) signalChirpExponential (a, n, 1, 2, 0); } },
        { "signalTriangle", [] (float* a, float*, int n) { (void) signalTriangle (a, n, 1, 0.5f, 0, false); } },
        { "windowCosineSum2", [] (float* a, float*, int n) { windowCosineSum2 (a, n, 0.5, 0.5); } },
        { "windowCosineSum4", [] (float* a, float*, int n) { windowCosineSum4 (a, n, 0.4, 0.3, 0.2, 0.1); } },
        { "windowHann", [] (float* a, float*, int n) { windowHann (a, n); } },
        { "windowHamming", [] (float* a, float*, int n) { windowHamming (a, n); } },
        { "windowBlackman", [] (float* a, float*, int n) { windowBlackman (a, n); } },
        { "windowBlackmanHarris3", [] (float* a, float*, int n) { windowBlackmanHarris3 (a, n); } },
        { "windowBlackmanHarris4", [] (float* a, float*, int n) { windowBlackmanHarris4 (a, n); } },
        { "windowFlatTop", [] (float* a, float*, int n) { windowFlatTop (a, n); } },
        { "windowBartlett", [] (float* a, float*, int n) { windowBartlett (a, n); } },
        { "windowSinc", [] (float* a, float*, int n) { windowSinc (a, n, 1); } },
        { "windowGaussian", [] (float* a, float*, int n) { windowGaussian (a, n, 0.4); } },
        { "windowKaiser", [] (float* a, float*, int n) { windowKaiser (a, n, 5); } },
        { "noiseGaussian", [] (float* a, float*, int n) { noiseGaussian (a, n, 4); } },
        { "noiseExponential", [] (float* a, float*, int n) { noiseExponential (a, n); } },
        { "noiseCauchy", [] (float* a, float*, int n) { noiseCauchy (a, n); } },
        { "phaseUnwrap", [] (float* a, float*, int n) { phaseUnwrap (a, n); } },
        { "extremaFindPeaks", [words] (float* a, float* b, int n) { EXPECT_EQ (extremaFindPeaks (b, words (a), n), 0); } },
        { "extremaFindValleys", [words] (float* a, float* b, int n) { EXPECT_EQ (extremaFindValleys (b, words (a), n), 0); } },
        { "vectorSplitByKey", [words] (float* a, float* b, int n) { EXPECT_EQ (vectorSplitByKey (b, b, a, a + 4, words (a + 8), words (a + 12), n), 0); } },
        { "tableReadLinear", [] (float* a, float* b, int n) { (void) tableReadLinear (a, n, b, 3, 1.5f, 0.5f); } },
        { "delayLineProcess", [] (float* a, float* b, int n) { int at = 1; delayLineProcess (a, b, n, b + 8, at, 4); EXPECT_EQ (at, 1); } },
        { "filterFir", [] (float* a, float* b, int n) { filterFir (a, n, b, 3, b + 8); } },
        { "filterFirD", [&wideCoefficients] (float* a, float* b, int n) { filterFirD (a, n, wideCoefficients, 2, b); } },
        { "filterAllPole", [wide] (float* a, float* b, int n) { filterAllPole (a, n, wide (b), 2, wide (b + 8)); } },
        { "filterFirstOrder", [] (float* a, float* b, int n) { filterFirstOrder (a, n, b, b + 2, b + 4); } },
        { "filterFirstOrderRamp", [] (float* a, float* b, int n) { filterFirstOrderRamp (a, n, b, b + 2, b + 4, b + 6, b + 8); } },
        { "filterBiquad", [wide] (float* a, float* b, int n) { filterBiquad (a, n, wide (b), wide (b), wide (b + 8)); } },
        { "filterMedian3", [] (float* a, float* b, int n) { filterMedian3 (a, n, b); } },
        { "filterMedian5", [] (float* a, float* b, int n) { filterMedian5 (a, n, b); } },
        { "freqResponseDigital", [wide] (float* a, float* b, int n) { freqResponseDigital (a, a + 4, b, n, wide (b + 8), 1, wide (b + 8), 1); } },
        { "freqResponseAnalog", [] (float* a, float* b, int n) { freqResponseAnalog (a, a + 4, b, n, b + 8, 1, b + 8, 1); } },
        { "groupDelayDigital", [wide] (float* a, float* b, int n) { groupDelayDigital (a, b, n, wide (b + 8), 1, wide (b + 8), 1); } },
        { "groupDelayAnalog", [] (float* a, float* b, int n) { groupDelayAnalog (a, b, n, b + 8, 1, b + 8, 1); } },
        { "filterDesignButterworth", [] (float* a, float* b, int n) { filterDesignButterworth (a, b, n); } },
        { "filterDesignBessel", [] (float* a, float* b, int n) { filterDesignBessel (a, b, n); } },
        { "filterDesignChebyshev", [] (float* a, float* b, int n) { filterDesignChebyshev (a, b, 1, n); } },
        { "filterDesignScaleLowpass", [] (float* a, float*, int n) { (void) filterDesignScaleLowpass (a, 100, n, 48000); } },
        { "filterDesignScaleHighpass", [] (float* a, float*, int n) { (void) filterDesignScaleHighpass (a, 100, n, 0); } },
        { "filterDesignBandpass", [] (float* a, float* b, int n) { filterDesignBandpass (a, a + 8, b, 1000, 100, n, 0); } },
    };

    // Zero is the plain empty case, and the negative counts catch code that tests for equality
    // with 0 or converts to an unsigned size, where -1 becomes a huge number. -7 adds something
    // for routines that halve the count: integer division turns -1 into 0, but -7 into -3.
    for (const auto& [name, routine] : routines)
        for (int n : { 0, -1, -7 })
        {
            // New buffers for every count, so a change made by one call cannot hide in, or spoil,
            // the next comparison. Sixteen elements leave room for the largest offsets used in the
            // table, a + 12 and b + 8.
            std::vector<float> a (16), b (16);
            for (size_t i = 0; i < a.size(); ++i)
            {
                // a runs from 0.25 to 15.25 and b from -3.5 to -18.5. The values are distinct and
                // non-zero, and the two buffers have opposite signs, so a copy, swap, reversal or
                // clear shows up. All of them are exact in binary.
                a[i] = 0.25f + float (i);
                b[i] = -3.5f - float (i);
            }
            // Both buffers are saved, because many rows hand out parts of b as filter state or
            // work space, and those must stay as they were too.
            const auto aBefore = a, bBefore = b;
            routine (a.data(), b.data(), n);
            // Exact comparison is right here: nothing should be computed, so there is no rounding
            // to allow for. It also relies on the buffers holding no NaN, which would not compare
            // equal to itself.
            EXPECT_EQ (a, aBefore) << name << " n = " << n;
            EXPECT_EQ (b, bBefore) << name << " n = " << n;
        }
}

// The results an empty array gives where a routine returns one, without
// reading it (the arrays here are null).
TEST (EmptyCounts, FixedResults)
{
    // With null pointers a routine that touches an element before looking at the count crashes
    // instead of returning a plausible number.
    const float* none = nullptr;
    float* writable = nullptr;
    // The test returns a pair, while the table holds one float per row. The flag picks the member,
    // so p and chi-square each get a row of their own.
    const auto chiSquare = [none, writable] (bool first)
    {
        const auto result = statChiSquareTest (none, writable, 0, 0, false);
        return first ? result.first : result.second;
    };
    // The order of the rows is tied to the list of expected values below; insert or remove entries
    // in both at the same position. Results that are not float, such as those of statHistogram and
    // polyRoots, are cast so that one callable type fits all rows.
    const std::pair<const char*, std::function<float()>> results[] = {
        { "statMean", [none] { return statMean (none, 0); } },
        { "statWeightedMean", [none] { return statWeightedMean (none, none, 0); } },
        { "statVariance", [none] { return statVariance (none, 0); } },
        { "statWeightedVariance", [none] { return statWeightedVariance (none, none, 0); } },
        { "statMeanAbsDeviation", [none] { return statMeanAbsDeviation (none, 0, 1); } },
        { "statMedian", [none] { return statMedian (none, 0); } },
        { "statMedianAbsDeviation", [none] { return statMedianAbsDeviation (none, 0); } },
        { "statPercentile", [none] { return statPercentile (none, 0.5f, 0); } },
        { "statGeometricMean", [none] { return statGeometricMean (none, 0); } },
        { "statHarmonicMean", [none] { return statHarmonicMean (none, 0); } },
        { "statCovariance", [none] { return statCovariance (none, none, 0); } },
        { "statPearsonCorrelation", [none] { return statPearsonCorrelation (none, none, 0); } },
        { "statSpearmanCorrelation", [none] { return statSpearmanCorrelation (none, none, 0); } },
        { "statKendallTau", [none] { return statKendallTau (none, none, 0); } },
        { "statHistogram", [none] { return float (statHistogram (none, nullptr, 0, 4, 0, 1)); } },
        { "statRobustOutlierScores",
          [none, writable] { return float (statRobustOutlierScores (writable, none, 0, 1)); } },
        { "statGrubbsTest", [none] { return statGrubbsTest (none, 0, nullptr, nullptr); } },
        { "statChiSquareTest p", [chiSquare] { return chiSquare (true); } },
        { "statChiSquareTest chi-square", [chiSquare] { return chiSquare (false); } },
        { "matrixTrace", [none] { return matrixTrace (none, 0); } },
        { "matrixDeterminant", [none] { return matrixDeterminant (none, 0); } },
        { "matrixSolve", [none, writable] { return matrixSolve (writable, none, 0, 3); } },
        { "polyRoots", [none] { return float (polyRoots (none, nullptr, 0)); } },
        { "chebyshevApproximate", [none] { return chebyshevApproximate (nullptr, -1, none, 0); } },
    };
    // Averages, medians and the percentile of nothing are NaN, and so is the covariance, although
    // both variances give 0. The three correlation coefficients are 0. An empty chi-square test
    // gives p = 1 with a statistic of 0. For a 0 by 0 matrix the trace is the empty sum 0 and the
    // determinant the empty product 1; matrixSolve returns 1 as well.
    const float expected[] = { quietNaN, quietNaN, 0,        0, quietNaN, quietNaN, quietNaN, quietNaN,
                               quietNaN, quietNaN, quietNaN, 0, 0,        0,        0,        0,
                               0,        1,        0,        0, 1,        1,        0,        quietNaN };
    // Must be an ASSERT: it ends the test when the two lists differ in length, before the loop can
    // index past the shorter one.
    ASSERT_EQ (std::size (results), std::size (expected));
    // Several expected values are NaN, which is unequal to everything under ==, so the loop
    // compares through sameFloat.
    for (size_t i = 0; i < std::size (results); ++i)
        EXPECT_TRUE (sameFloat (results[i].second(), expected[i])) << results[i].first;
}

// Inputs the routines reject without reading: arrays of exactly the sizes
// the call names (none for the missing parts), so a read beyond them shows
// in the sanitizer build.
TEST (RejectedInputs, ReadNothingOutOfRange)
{
    // Shared by several cases, which work on copies and then compare with this original to show
    // that nothing was altered.
    const std::vector<float> samples { 0.5f, -1, 2, 0.25f };
    struct Case
    {
        const char* name;
        std::function<void()> check;
    };
    // Each check builds its arrays inside the lambda, so the cases do not depend on each other or
    // on their order. Those that capture by reference use samples, which outlives the table.
    const Case cases[] = {
        { "lattice synthesis of order 0 passes the input",
          [&]
          {
              // Order 0 means no coefficients and no state, so null is passed for them. Both the
              // fixed and the ramped filter have to act as the identity on the four samples, and
              // since they run one after the other on x, a change by either one fails the
              // comparison.
              auto x = samples;
              lpcLatticeSynthesis (x.data(), nullptr, nullptr, 4, 0);
              lpcLatticeSynthesisRamp (x.data(), nullptr, nullptr, nullptr, 4, 0);
              EXPECT_EQ (x, samples);
          } },
        { "LSF filters of odd order leave samples and state",
          [&]
          {
              auto x = samples;
              // Exactly as many entries as the order, 3, so reading a further one to complete a
              // pair would leave the array.
              const std::vector<float> lsf { 0.1f, 0.2f, 0.3f };
              // Filled with 0.25 instead of 0, so that clearing the state would be noticed as well
              // as updating it.
              std::vector<double> state (7, 0.25);
              lsfSynthesisFilter (x.data(), lsf.data(), state.data(), 4, 3);
              lsfSynthesisFilterRamp (x.data(), lsf.data(), lsf.data(), state.data(), 4, 3);
              // The ramp once more with a single sample: the odd order has to win for the shortest
              // block too. The comparisons below cover all three calls at once.
              lsfSynthesisFilterRamp (x.data(), lsf.data(), lsf.data(), state.data(), 1, 3);
              EXPECT_EQ (x, samples);
              EXPECT_EQ (state, std::vector<double> (7, 0.25));
          } },
        { "flatness of fewer than 2 bins",
          []
          {
              // One bin in an array of exactly one element. The second call goes further and
              // passes null with 0 bins, so the result 1 must be settled from the count alone.
              const std::vector<float> one { 3 };
              EXPECT_EQ (spectralFlatness (one.data(), 1, 0.1f, 0.4f), 1.0f);
              EXPECT_EQ (spectralFlatness (nullptr, 0, 0.1f, 0.4f), 1.0f);
          } },
        { "matching pursuit without atoms",
          [&]
          {
              auto residual = samples;
              // The 9s are neither valid answers nor defaults, so the zeros and the -1 entries
              // expected afterwards must have been written by the call, for all three requested
              // picks.
              std::vector<float> coef (3, 9);
              std::vector<int> index (3, 9);
              atomMatchingPursuit (coef.data(), index.data(), 3, nullptr, 0, residual.data(), 4);
              EXPECT_EQ (coef, std::vector<float> (3, 0.0f));
              // -1 marks a pick for which no atom was found; 0 would name the first atom. With
              // nothing picked, nothing is subtracted, and the residual keeps the samples.
              EXPECT_EQ (index, std::vector<int> (3, -1));
              EXPECT_EQ (residual, samples);
          } },
        { "mel coefficients without bands",
          []
          {
              const std::vector<float> spectrum (65, 1.0f);
              // Zero and a negative number of bands have to give the same result.
              for (const int bands : { 0, -3 })
              {
                  // The five outputs start at 9 and must come back as 0: having no bands does not
                  // excuse the routine from filling the coefficients the caller asked for.
                  std::vector<float> coeffs (5, 9);
                  cepstrumMel (spectrum.data(), coeffs.data(), 64, bands, 5, 16000, 7000, 100);
                  EXPECT_EQ (coeffs, std::vector<float> (5, 0.0f)) << bands;
              }
          } },
        { "the last track compares against -1, not the entry after it",
          []
          {
              // One track at bin 10's frequency, half = 16; tracks[1] holds a
              // stale frequency right at the peak, which would steal it.
              constexpr int n = 32, half = n / 2;
              // Amplitudes start at 0, so the single bin raised below is the only peak. tracks has
              // 2 * half + 1 = 33 entries, more than the one in use, which makes the entry after
              // the last track readable and the mistake visible as a wrong match, not as a bad
              // access.
              std::vector<float> binFreq (half), binAmp (half, 0.0f), tracks (2 * half + 1, 0.0f);
              for (int k = 0; k < half; ++k)
                  binFreq[size_t (k)] = float (k) / n;
              // Bins start at their centre frequency k / 32; this one is moved to 10.3 / 32 =
              // 0.3219, slightly above its centre at 0.3125.
              binFreq[10] = 10.3f / n;
              binAmp[10] = 1;
              // The live track is 0.3 / 32, about 0.0094, away from the peak, while the stale
              // entry is at distance 0. If the search looked at tracks[1], the peak would seem to
              // belong to a following track and track 0 would lose it.
              tracks[0] = 10.0f / n;
              tracks[1] = 10.3f / n;
              std::vector<int> bins (half), links (half);
              // Only tracks[0] is live; whatever lies from index 1 on does not count as a track.
              int count = 1;
              peakMatchTracks (bins.data(), links.data(), count, binFreq.data(), binAmp.data(), tracks.data(), n);
              // The peak continues the existing track, so the count stays at 1: a lost track or a
              // second one started for the same peak would fail here or in the next two checks.
              // Bin 10 is the matched peak, and link 0 ties it to the track at index 0.
              EXPECT_EQ (count, 1);
              EXPECT_EQ (bins[0], 10);
              EXPECT_EQ (links[0], 0);
          } },
    };
    for (const auto& c : cases)
    {
        // The expectations inside the lambdas mostly do not name their case. The trace adds the
        // name to any failure reported until the end of this iteration, so it has to come before
        // the check runs.
        SCOPED_TRACE (c.name);
        c.check();
    }
}
