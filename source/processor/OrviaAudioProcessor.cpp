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
