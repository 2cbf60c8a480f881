#pragma once

#include <array>
#include <cmath>

#include "dsp/TVKParameterSmoother.h"

/** Base of every DSP block a graph node owns: N parameter smoothers, the
    prepared state, the rate, the Nyquist frequency and the maximum block size.

    Lifecycle: prepare allocates and sizes (where the graph prepares nodes, under
    the node lock); setters, processing and reset run on the audio thread and
    never allocate. Overrides of prepare run the base's steps first. Derived
    setters jump their smoothers when `immediate` is set or smoothParameters is
    false. A block never processes more samples at once than prepare announced. */
template <int N>
class TVKDSPBase
{
public:
    static constexpr float defaultSampleRate = 44100.0f;

    virtual ~TVKDSPBase() = default;

    virtual void prepare (float newSampleRate, float newMaxBlockSize)
    {
        sampleRate = newSampleRate;
        nyquist = 0.5f * newSampleRate;
        maxBlockSize = newMaxBlockSize;

        if constexpr (N > 0)
        {
            const auto rampLength = TVKParameterSmoother::rampLengthFor (newSampleRate);

            for (auto& smoother : smoothers)
            {
                smoother.setRampLength (rampLength);
                smoother.setCurrentAndTargetValue (1.0f);
            }
        }

        isPrepared = true;
    }

    /** Clears the running state (memories, levels, phases, queued audio) and
        ends every ramp at its target, keeping the settings: afterwards the
        block answers an input exactly as a freshly prepared block given the
        same settings would. This base only settles the smoothers; every block
        with more state overrides it. */
    virtual void reset() noexcept { settleSmoothers(); }

    /** Ends every ramp at its target, for resets. */
    void settleSmoothers() noexcept
    {
        for (auto& smoother : smoothers)
            smoother.setCurrentAndTargetValue (smoother.getTargetValue());
    }

    /** Block processing states its length here: a block longer than the
        prepared maximum is the caller's fault, not something to cut quietly. */
    void expectPreparedBlockSize (int numSamples) const noexcept
    {
        jassert (! isPrepared || static_cast<float> (numSamples) <= maxBlockSize);
        juce::ignoreUnused (numSamples);
    }

    /** Jumps or ramps one smoother by the setter convention; a value that is
        not finite keeps the last target (it would poison the ramp). */
    void setSmoothed (int index, float value, bool immediate) noexcept
    {
        if (! std::isfinite (value))
            return;

        auto& smoother = smoothers[static_cast<size_t> (index)];

        if (immediate || ! smoothParameters)
            smoother.setCurrentAndTargetValue (value);
        else
            smoother.setTargetValue (value);
    }

    // With N = 0 the room of one record is kept and never used.
    std::array<TVKParameterSmoother, (N > 0 ? N : 1)> smoothers {};
    bool isPrepared = false;
    float maxBlockSize = 0.0f;
    float sampleRate = defaultSampleRate;
    float nyquist = 0.5f * defaultSampleRate;
    bool smoothParameters = true;
};
