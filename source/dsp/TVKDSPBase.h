#pragma once

#include <array>

#include "dsp/TVKParameterSmoother.h"

/** Base of every DSP block a graph node owns: N parameter smoothers, the
    prepared state, the rate, the Nyquist frequency and the maximum block size.

    Lifecycle: prepare allocates and sizes (where the graph prepares nodes, under
    the node lock); setters and processing run on the audio thread and never
    allocate. Overrides of prepare run the base's steps first. Derived setters
    jump their smoothers when `immediate` is set or smoothParameters is false. */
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

    /** Jumps or ramps one smoother by the setter convention. */
    void setSmoothed (int index, float value, bool immediate) noexcept
    {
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
