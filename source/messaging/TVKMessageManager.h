#pragma once

#include <juce_events/juce_events.h>

#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKMessageListener.h"
#include "messaging/TVKMessageManagerInterface.h"

/** The message bus of one plug-in instance: named messages with four arguments,
    delivered to the subscribers of the name in subscription order.

    Threads: every operation may be called from any thread. A post on the message
    thread delivers synchronously, inside the poster's call, under the recursive
    lock, which stays held for the whole delivery, so handlers may post,
    subscribe and destroy listeners; another thread that subscribes meanwhile
    waits. A post from any other thread is queued to the message thread and
    never takes the lock on the posting thread. The message manager must exist
    before any thread posts. The bus is not for the audio thread. */
class TVKMessageManager final : public TVKProcessorAccess, public TVKMessageManagerInterface
{
public:
    explicit TVKMessageManager (TVKProcessorInterface* processorInterface);
    ~TVKMessageManager() override;

    void postMessage (juce::String name, juce::var arg1 = {}, juce::var arg2 = {}, juce::var arg3 = {},
                      juce::var arg4 = {}) override;

    void postMessageIgnoringListener (TVKMessageListener* listenerToIgnore, juce::String name, juce::var arg1 = {},
                                      juce::var arg2 = {}, juce::var arg3 = {}, juce::var arg4 = {}) override;

    void addListener (juce::String name, TVKMessageListener* listener) override;
    void removeListener (juce::String name, TVKMessageListener* listener) override;

    /** Whether the bus holds an entry for the name (entries are never removed). */
    [[nodiscard]] bool hasEntryFor (const juce::String& name) const;

    /** How many live listeners are subscribed to the name. */
    [[nodiscard]] int countListeners (const juce::String& name) const;

private:
    using ListenerReference = juce::WeakReference<TVKMessageListener>;

    // Runs on the message thread.
    void deliver (const TVKMessage& message, const TVKMessageListener* listenerToIgnore);

    static constexpr int numHashSlots = 101;

    juce::CriticalSection lock;
    juce::HashMap<juce::String, juce::Array<ListenerReference>> listenersByName { numHashSlots };

    // Created in the constructor, so posting threads only ever read it.
    juce::WeakReference<TVKMessageManager>::Master masterReference;
    friend class juce::WeakReference<TVKMessageManager>;

    JUCE_DECLARE_NON_COPYABLE (TVKMessageManager)
};
