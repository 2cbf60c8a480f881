/*
 * Sizes a frame, then refills it in place: load takes its channel count and length from the last
 * setSize and overwrites samples still unread.
 */
#include "dsp/TVKPhaseVocoderFrame.h"

#include <algorithm>

#include <juce_audio_basics/juce_audio_basics.h>

void TVKPhaseVocoderFrame::setSize (int newNumChannels, int frameLength)
{
    // A negative count becomes 0, and load then touches no channel.
    numChannels = std::max (0, newNumChannels);
    buffer.setSize (numChannels, std::max (0, frameLength));
    buffer.clear();
    position = 0;
    ready = false;
}

void TVKPhaseVocoderFrame::load (const float* const* channels, const float* window) noexcept
{
    position = 0;
    ready = true;
    const auto length = buffer.samplesPerChannel;

    // Every channel pointer, and the window if given, must offer length readable samples.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* out = buffer.getWritePointer (channel);

        if (window != nullptr)
            juce::FloatVectorOperations::multiply (out, channels[channel], window, length);
        else
            juce::FloatVectorOperations::copy (out, channels[channel], length);
    }

    buffer.isClear = false;
}
