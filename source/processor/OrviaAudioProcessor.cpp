#include "processor/OrviaAudioProcessor.h"

juce::AudioProcessorEditor* OrviaAudioProcessor::createEditor()
{
    // The product's own editor replaces this generic view once it exists.
    return new juce::GenericAudioProcessorEditor (*this);
}

// The factory every format wrapper calls, once per plug-in instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrviaAudioProcessor();
}
