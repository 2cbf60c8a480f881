/*
 * Halves a signal's rate stage by stage until it is at most 48 kHz, then doubles it back to the
 * host rate. prepare picks the stage count, sums the latency and sizes the buffers, then has reset
 * clear and prime the chain. For each block decimate runs first and upsample follows with the
 * count it returned. Both carry state between blocks: the filters may hold an unpaired sample, and
 * pendingOutput keeps the interpolated surplus.
 */
#include "dsp/TVKHalfBandDecimator.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <juce_core/juce_core.h>

int TVKHalfBandDecimator::Stage::process (float* samples, int count) noexcept
{
    return filter.pushBlock (samples, count, samples);
}

void TVKHalfBandDecimator::InterpolationStage::process (const float* input, int count, float* output) noexcept
{
    filter.interpolateBlock (input, count, output);
}

int TVKHalfBandDecimator::stagesForRate (double sampleRate) noexcept
{
    // At 192 kHz this tests 192, 96 and 48 kHz and returns 2; at 44.1 kHz it returns 0 and the
    // chain stays empty.
    for (int k = 0; k < maxStages; ++k)
        if (sampleRate / static_cast<double> (1 << k) <= highestOutputRate)
            return k;

    return maxStages;
}

void TVKHalfBandDecimator::prepare (double sampleRate, int maximumBlockSize)
{
    inputRate = sampleRate;
    const auto k = stagesForRate (sampleRate);
    const auto factor = 1 << k;
    outputRate = sampleRate / static_cast<double> (factor);

    const auto interpolationCount = decimateOnly ? 0 : k;

    // The transition is relative to each stage's own rate, so one coefficient set serves every
    // stage and survives a rate change that keeps the stage counts.
    if (getNumStages() != k || static_cast<int> (interpolationStages.size()) != interpolationCount ||
        cachedTransition != designTransition)
    {
        cachedTransition = designTransition;
        coefficients = TVKHalfBandStage::designCoefficients (designTransition);

        decimationStages.resize (static_cast<size_t> (k));
        for (auto& stage : decimationStages)
            stage.filter.setCoefficients (coefficients);

        interpolationStages.resize (static_cast<size_t> (interpolationCount));
        for (auto& stage : interpolationStages)
            stage.filter.setCoefficients (coefficients);
    }

    // The delay depends on the rate, not only on the stage count (88.2 and
    // 96 kHz both take one stage), so it is summed on every prepare.
    const auto stageDelaySeconds = [this] (double stageRate)
    {
        // 4 kHz is 4000 / 96000, about 0.042, for a stage at 96 kHz. The delay comes back in
        // samples of that stage, hence the division by its rate before summing.
        const auto frequency = std::min (highestNormalisedLatencyFrequency, latencyFrequencyHz / stageRate);
        return TVKHalfBandStage::phaseDelay (coefficients, frequency) / stageRate;
    };

    latencySeconds = 0.0;
    for (int s = 0; s < k; ++s)
        latencySeconds += stageDelaySeconds (sampleRate / static_cast<double> (1 << s));

    // An interpolation stage's filter runs at the rate it produces.
    for (size_t s = 0; s < interpolationStages.size(); ++s)
        latencySeconds += stageDelaySeconds (outputRate * static_cast<double> (2 << s));

    // With two stages this is 3: three zeros leave one sample held in each stage, so the next host
    // sample completes a pair in both and gives an output at once.
    primeLength = initialPendingCount = factor - 1;

    if (decimateOnly)
    {
        workBufferA = {};
        workBufferB = {};
        pendingOutput = {};
    }
    else
    {
        // The extra factor covers rounding up: 511 host samples at factor 4 decimate to at most
        // 128, which interpolate to 512.
        workBufferA.assign (static_cast<size_t> (std::max (0, maximumBlockSize) + factor), 0.0f);
        workBufferB.assign (workBufferA.size(), 0.0f);
        pendingOutput.assign (k > 0 ? static_cast<size_t> (2 * factor) : 0, 0.0f);
    }

    isPrepared = true;
    reset();
}

void TVKHalfBandDecimator::reset() noexcept
{
    for (auto& stage : decimationStages)
        stage.filter.reset();

    for (auto& stage : interpolationStages)
        stage.filter.reset();

    // Zeroed before prime raises pendingCount, which then counts these zeros as queued output.
    std::fill (pendingOutput.begin(), pendingOutput.end(), 0.0f);
    pendingCount = 0;
    lastInputCount = 0;
    lastOutputCount = 0;

    if (! decimationStages.empty())
        prime();
}

void TVKHalfBandDecimator::prime() noexcept
{
    // A decimate-only chain has no queue storage, so its count must stay 0.
    pendingCount = decimateOnly ? 0 : initialPendingCount;
    lastInputCount = primeLength;
    lastOutputCount = 0;

    for (int i = 0; i < primeLength; ++i)
    {
        float zero = 0.0f;
        auto count = 1;

        for (auto& stage : decimationStages)
            count = stage.process (&zero, count);

        lastOutputCount += count;
    }
}

int TVKHalfBandDecimator::decimate (float* samples, int count) noexcept
{
    lastInputCount = count;

    // Primed with two stages, 5 samples become 3 and then 2, which is 5 / 4 rounded up.
    for (auto& stage : decimationStages)
        count = stage.process (samples, count);

    lastOutputCount = count;
    return count;
}

void TVKHalfBandDecimator::upsample (float* samples, int count, int outputCount) noexcept
{
    if (interpolationStages.empty())
        return;

    const auto k = static_cast<int> (interpolationStages.size());
    // A count beyond the prepared block would write past the work buffers.
    jassert (count <= static_cast<int> (workBufferA.size()) >> k);
    count = std::clamp (count, 0, static_cast<int> (workBufferA.size()) >> k);
    outputCount = std::max (0, outputCount);

    auto produced = 0;

    if (count > 0)
    {
        // samples is read in full here, before the copies below overwrite it.
        interpolationStages.front().process (samples, count, workBufferA.data());
        produced = 2 * count;

        for (int s = 1; s < k; ++s)
        {
            interpolationStages[static_cast<size_t> (s)].process (workBufferA.data(), produced, workBufferB.data());
            produced *= 2;
            // Input and output must not overlap, so the stages alternate buffers; the swap leaves
            // the newest result in workBufferA without copying samples.
            std::swap (workBufferA, workBufferB);
        }
    }

    // Older samples go out first. With factor 4 and 3 queued, a one-sample block takes 1 from the
    // queue, keeps 2 and appends all 4 new ones, leaving 6.
    const auto fromPending = std::min (pendingCount, outputCount);
    const auto fromWork = std::min (outputCount - fromPending, produced);
    std::copy_n (pendingOutput.data(), fromPending, samples);
    std::copy_n (workBufferA.data(), fromWork, samples + fromPending);

    // The decimated count of the same block always covers the request.
    jassert (fromPending + fromWork == outputCount);
    std::fill (samples + fromPending + fromWork, samples + outputCount, 0.0f);

    const auto kept = pendingCount - fromPending;
    // The ranges can overlap, which memmove allows.
    std::memmove (pendingOutput.data(), pendingOutput.data() + fromPending,
                  static_cast<size_t> (kept) * sizeof (float));

    const auto room = static_cast<int> (pendingOutput.size()) - kept;
    const auto appended = std::min (produced - fromWork, room);
    jassert (appended == produced - fromWork);
    std::copy_n (workBufferA.data() + fromWork, appended, pendingOutput.data() + kept);
    pendingCount = kept + appended;
}
