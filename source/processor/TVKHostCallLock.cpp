/*
 * Takes the message dispatch lock for the lifetime of the object, unless the thread already keeps
 * the message thread out through the message manager's lock.
 */
#include "processor/TVKHostCallLock.h"

namespace juce
{
// The project's patch of juce_events (plugin/juce_events.patch).
void enterMessageDispatchLock();
void exitMessageDispatchLock();
bool isMessageDispatchLockHeldByCurrentThread();
} // namespace juce

namespace
{
// The message thread itself also counts as having locked the message manager, so it is excluded
// here and takes the dispatch lock.
bool holdsMessageManagerLockOffTheMessageThread()
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && ! messageManager->isThisTheMessageThread() &&
           messageManager->currentThreadHasLockedMessageManager();
}
} // namespace

TVKHostCallLock::TVKHostCallLock()
{
    if (holdsMessageManagerLockOffTheMessageThread())
        return;

    juce::enterMessageDispatchLock();
    entered = true;
}

TVKHostCallLock::~TVKHostCallLock()
{
    // Releases only what this object took.
    if (entered)
        juce::exitMessageDispatchLock();
}

bool TVKHostCallLock::isHeldByCurrentThread()
{
    if (juce::isMessageDispatchLockHeldByCurrentThread())
        return true;

    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->currentThreadHasLockedMessageManager();
}
