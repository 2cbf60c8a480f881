#include "messaging/TVKMessageManager.h"

#include "constants/TVKMessageNames.h"

TVKMessageManager::TVKMessageManager (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface)
{
    masterReference.getSharedPointer (this);
}

TVKMessageManager::~TVKMessageManager()
{
    // Queued deliveries find the bus gone from here on.
    masterReference.clear();

    const juce::ScopedLock sl (lock);
    listenersByName.clear();
}

void TVKMessageManager::postMessage (juce::String name, juce::var arg1, juce::var arg2, juce::var arg3, juce::var arg4)
{
    TVKMessageManagerInterface* bus = this;
    bus->postMessageIgnoringListener (nullptr, std::move (name), std::move (arg1), std::move (arg2), std::move (arg3),
                                      std::move (arg4));
}

void TVKMessageManager::postMessageIgnoringListener (TVKMessageListener* listenerToIgnore, juce::String name,
                                                     juce::var arg1, juce::var arg2, juce::var arg3, juce::var arg4)
{
    jassert (isListedMessageName (name)); // every name the bus carries is in TVKMessageNames

    TVKMessage message { std::move (name), std::move (arg1), std::move (arg2), std::move (arg3), std::move (arg4) };

    // Never create the message manager here: made on a posting thread, it would
    // turn that thread into the message thread.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
    {
        jassertfalse; // the message manager must exist before anything posts
        return;
    }

    if (messageManager->isThisTheMessageThread())
    {
        deliver (message, listenerToIgnore);
        return;
    }

    // The ignored listener is only compared by address, never dereferenced.
    const TVKMessageListener* ignored = listenerToIgnore;
    juce::MessageManager::callAsync (
        [bus = juce::WeakReference<TVKMessageManager> (this), queuedMessage = std::move (message), ignored]
        {
            if (auto* liveBus = bus.get())
                liveBus->deliver (queuedMessage, ignored);
        });
}

void TVKMessageManager::deliver (const TVKMessage& message, const TVKMessageListener* listenerToIgnore)
{
    const juce::ScopedLock sl (lock);

    // A copy, so handlers that subscribe or unsubscribe do not change this
    // delivery; the const lookup never creates an entry.
    const auto& constMap = listenersByName;
    const auto subscribers = constMap[message.name];

    for (const auto& reference : subscribers)
    {
        auto* listener = reference.get();

        if (listener != nullptr && listener != listenerToIgnore)
            listener->handleMessage (&message);
    }
}

void TVKMessageManager::addListener (juce::String name, TVKMessageListener* listener)
{
    jassert (isListedMessageName (name)); // every name the bus carries is in TVKMessageNames

    if (listener == nullptr)
        return;

    const juce::ScopedLock sl (lock);
    auto& subscribers = listenersByName.getReference (name);

    for (const auto& reference : subscribers)
        if (reference.get() == listener)
            return;

    subscribers.add (ListenerReference (listener));
}

void TVKMessageManager::removeListener (juce::String name, TVKMessageListener* listener)
{
    if (listener == nullptr)
        return;

    const juce::ScopedLock sl (lock);
    auto& subscribers = listenersByName.getReference (name);

    for (int i = subscribers.size(); --i >= 0;)
        if (subscribers.getReference (i).get() == listener)
            subscribers.remove (i);
}

bool TVKMessageManager::hasEntryFor (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    return listenersByName.contains (name);
}

int TVKMessageManager::countListeners (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);

    if (! listenersByName.contains (name))
        return 0;

    auto count = 0;

    for (const auto& listener : listenersByName[name])
        if (listener != nullptr)
            ++count;

    return count;
}
