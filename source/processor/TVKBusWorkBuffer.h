#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class TVKProcessorInterface;

/** The four-channel buffer the graph reads: channels 0-1 the main input,
    2-3 the sidechain. Sized by prepare, filled by block processing. */
class TVKBusWorkBuffer
{
public:
    static constexpr int numWorkChannels = 4;

    explicit TVKBusWorkBuffer (TVKProcessorInterface* processorInterface) : processor (processorInterface) {}

    TVKProcessorInterface* processor;
    const juce::String inputBusName { "Input" };
    const juce::String sidechainBusName { "Sidechain" };
    const juce::String outputBusName { "Output" };
    juce::AudioBuffer<float> workBuffer;
};
