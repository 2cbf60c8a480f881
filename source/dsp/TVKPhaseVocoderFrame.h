#pragma once

#include <cstdint>

#include "dsp/TVKChannelBuffer.h"

/** One queued frame of an overlap-add output: the frame's samples per
    channel, where reading has got to, and whether it holds a frame.

    Not thread-safe: owned by one node on the audio thread; setSize allocates
    and belongs in prepare. */
class TVKPhaseVocoderFrame
{
public:
    /** Sizes the frame, silent and not ready. */
    void setSize (int newNumChannels, int frameLength);

    /** Fills the frame from the channels' first frame-length samples, each
        multiplied by the window when one is given; position 0, ready. */
    void load (const float* const* channels, const float* window) noexcept;

    [[nodiscard]] int getFrameLength() const noexcept { return buffer.samplesPerChannel; }

    int32_t numChannels = 0;
    int32_t position = 0;
    bool ready = false;
    TVKChannelBuffer buffer;
};
