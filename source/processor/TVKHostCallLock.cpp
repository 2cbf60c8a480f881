#include "processor/TVKHostCallLock.h"

TVKHostCallLock::TVKHostCallLock()
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // The message thread, or a thread that holds the lock already, has nothing to wait for.
    if (messageManager != nullptr && ! messageManager->currentThreadHasLockedMessageManager())
        lock.emplace();
}
