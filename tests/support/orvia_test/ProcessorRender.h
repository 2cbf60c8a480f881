#pragma once

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvia::test
{
// The voice through the processor from a fresh start, a block at a time, into
// its first two inputs; channel 0 of the output.
inline std::vector<float> renderThrough (juce::AudioProcessor& processor, const std::vector<float>& voice,
                                         int blockSize)
{
    processor.reset();
    const auto channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    std::vector<float> out;
    out.reserve (voice.size());

    for (size_t start = 0; start < voice.size(); start += (size_t) blockSize)
    {
        const auto n = juce::jmin ((size_t) blockSize, voice.size() - start);
        buffer.clear();

        for (int channel = 0; channel < juce::jmin (2, channels); ++channel)
            buffer.copyFrom (channel, 0, voice.data() + start, (int) n);

        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }

    return out;
}
} // namespace orvia::test
