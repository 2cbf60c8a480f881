/*
 * Designs the half-band coefficients, deals them out to the two allpass paths and clears the
 * running state.
 */
#include "dsp/TVKHalfBandStage.h"

#include "dsp/filters/TVKHalfBandDesigner.h"

std::array<double, TVKHalfBandStage::numCoefficients> TVKHalfBandStage::designCoefficients (double transition)
{
    std::array<double, numCoefficients> result {};
    halfBandComputeCoefsForCount (result.data(), numCoefficients, transition);
    return result;
}

double TVKHalfBandStage::phaseDelay (const std::array<double, numCoefficients>& coefficients,
                                     double normalisedFrequency)
{
    return halfBandComputePhaseDelay (coefficients.data(), numCoefficients, normalisedFrequency, false);
}

void TVKHalfBandStage::setCoefficients (const std::array<double, numCoefficients>& coefficients) noexcept
{
    // Coefficients alternate between the paths: 0, 2, 4 and on go to the even one, 1, 3, 5 and on
    // to the odd one. The memories are left as they are.
    for (int s = 0; s < sectionsPerPath; ++s)
    {
        evenPath.coefficient[static_cast<size_t> (s)] = static_cast<float> (coefficients[static_cast<size_t> (2 * s)]);
        oddPath.coefficient[static_cast<size_t> (s)] =
            static_cast<float> (coefficients[static_cast<size_t> (2 * s + 1)]);
    }
}

void TVKHalfBandStage::reset() noexcept
{
    evenPath.memory.fill (0.0f);
    oddPath.memory.fill (0.0f);
    // Dropping the held sample also restarts the pairing, so the next sample pushed is the first
    // of a pair.
    pending = 0.0f;
    hasPending = false;
}
