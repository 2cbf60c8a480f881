#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TVKProcessorInterface;

/** Builds the editor window of one plug-in instance when the host asks for
    it; the host's wrapper owns and deletes what it returns. The editor
    reaches the engine only through processorInterface. Message thread. */
[[nodiscard]] juce::AudioProcessorEditor* createOrviaEditor (juce::AudioProcessor& processor,
                                                             TVKProcessorInterface& processorInterface);
