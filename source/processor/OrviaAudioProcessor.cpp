#include "processor/OrviaAudioProcessor.h"

#include "services/TVKRequestManager.h"

OrviaAudioProcessor::OrviaAudioProcessor (TVKGraphAssembly assembly) : TVKProcessorBase (assembly)
{
    // Requests queued while the bases were built start only now: their jobs
    // call this object's virtual functions from the pool's threads.
    getRequestManager()->startDeferredRequests();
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
