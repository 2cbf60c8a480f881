#pragma once

#include <array>

#include "dsp/TVKChannelBuffer.h"

/** Four-point Catmull-Rom reader of a stream at a fractional step, for up to
    two channels. Positions are in input samples relative to the first sample
    of the next call; the last four inputs of each channel are kept as history
    (x[-4] .. x[-1]), so consecutive calls join without a seam.

    The owner sets numOutputSamples, numChannels and step before each call and
    keeps floor(position) - 1 >= -4 and floor(position) + 2 below the input
    count for every output value. Reads outside that window are clamped to the
    nearest available sample, and writes to the output buffer's length, rather
    than running off the buffers.

    Plain record; audio thread only, no allocation. */
struct TVKCatmullRomResampler
{
    static constexpr int maxChannels = 2;
    static constexpr int historyLength = 4;

    /** Resamples numInputSamples of each channel of input into output. */
    void process (const TVKChannelBuffer& input, int numInputSamples, TVKChannelBuffer& output) noexcept;

    /** Back to the start of a stream: positions 0, silent history. */
    void reset() noexcept;

    int numOutputSamples = 0;
    int numChannels = 1;
    double step = 1.0;
    std::array<double, maxChannels> position {};
    std::array<std::array<float, historyLength>, maxChannels> history {};
    std::array<float, historyLength> scratch {};
};
