#include "processor/OrviaAudioProcessor.h"

#include "services/TVKRequestManager.h"

OrviaAudioProcessor::OrviaAudioProcessor (TVKGraphAssembly assembly) : TVKProcessorBase (assembly)
{
    // Background work starts only once the object is whole: its jobs call this
    // object's virtual functions from the pool's threads.
    getRequestManager()->startDeferredRequests();
    checkForUpdates();
}

OrviaAudioProcessor::~OrviaAudioProcessor()
{
    stopBackgroundWork();
}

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
