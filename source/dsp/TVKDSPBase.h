#pragma once

#include <array>

#include "dsp/TVKParameterSmoother.h"

/** Base of every DSP block: its parameter smoothers and the prepared rate and
    block size. Allocation belongs in prepare; process stays allocation-free. */
template <int NumSmoothers>
class TVKDSPBase
{
public:
    static constexpr float defaultSampleRate = 44100.0f;

    virtual ~TVKDSPBase() = default;

    virtual void prepare (float newSampleRate, float maximumBlockSize)
    {
        sampleRate = newSampleRate;
        halfSampleRate = newSampleRate * 0.5f;
        blockSize = static_cast<int> (maximumBlockSize);

        const auto rampLength = TVKParameterSmoother::rampLengthFor (newSampleRate);

        for (auto& smoother : smoothers)
        {
            smoother.setRampLength (rampLength);
            smoother.reset (1.0f);
        }

        prepared = true;
    }

    bool isPrepared() const noexcept { return prepared; }
    float getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

protected:
    // A block declared without smoothers still reserves one.
    std::array<TVKParameterSmoother, (NumSmoothers > 0 ? NumSmoothers : 1)> smoothers {};
    bool prepared = false;
    int blockSize = 0;
    float sampleRate = defaultSampleRate;
    float halfSampleRate = defaultSampleRate * 0.5f;
    bool smoothParameters = true;
};
