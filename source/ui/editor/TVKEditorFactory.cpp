/*
 * Keeps the concrete editor class out of the factory's header, so callers see only JUCE's base
 * type.
 */
#include "ui/editor/TVKEditorFactory.h"

#include "ui/editor/OrviaAudioProcessorEditor.h"

juce::AudioProcessorEditor* createOrviaEditor (juce::AudioProcessor& processor,
                                               TVKProcessorInterface& processorInterface)
{
    return new OrviaAudioProcessorEditor (processor, processorInterface);
}
