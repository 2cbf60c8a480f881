#include "processor/OrviaAudioProcessor.h"

#include "processor/TVKHostCallLock.h"
#include "services/TVKRequestManager.h"

// The lock, a temporary of the delegation, is held until the whole object is
// built: the timers and messages that construction sets going wait for it.
OrviaAudioProcessor::OrviaAudioProcessor (TVKGraphAssembly assembly)
    : OrviaAudioProcessor (assembly, TVKHostCallLock {})
{
}

OrviaAudioProcessor::OrviaAudioProcessor (TVKGraphAssembly assembly, const TVKHostCallLock&)
    : TVKProcessorBase (assembly)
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
