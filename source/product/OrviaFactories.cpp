// The plug-in's two factories, above the engine and the editor: the only
// place that sees both the processor and the editor (the layer table's
// product row). The engine declares them; the build decides what they make.

#include "processor/OrviaAudioProcessor.h"

#if ORVIA_EDITOR
#include "ui/editor/TVKEditorFactory.h"
#endif

juce::AudioProcessorEditor* OrviaAudioProcessor::createEditor()
{
#if ORVIA_EDITOR
    return createOrviaEditor (*this, *this);
#else
    // Built without the editor (ORVIA_EDITOR off): the framework's generic view.
    return new juce::GenericAudioProcessorEditor (*this);
#endif
}

// The factory every format wrapper calls, once per plug-in instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrviaAudioProcessor();
}
