#include "ui/editor/TVKEditorFactory.h"

juce::AudioProcessorEditor* createOrviaEditor (juce::AudioProcessor& processor, TVKProcessorInterface&)
{
    return new juce::GenericAudioProcessorEditor (processor);
}
