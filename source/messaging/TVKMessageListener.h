#pragma once

#include <functional>

#include "messaging/TVKMessage.h"

class TVKProcessorInterface;

/** Appends text to names unless an equal string is already there. */
void addStringIfAbsent (juce::Array<juce::String>& names, const juce::String& text);

/** Base of every receiver of the message bus.

    A receiver subscribes (usually in its constructor) with subscribe(), and is
    unsubscribed from every name it subscribed to by this destructor. It either
    overrides handleMessage or assigns callback.

    Threads: construction, subscription, handling and destruction all run on the
    message thread. The bus holds weak references to its listeners, so a listener
    destroyed before a delivery reaches it is skipped. */
class TVKMessageListener
{
public:
    /** processorInterface must not be null: the bus is reached through it. */
    explicit TVKMessageListener (TVKProcessorInterface* processorInterface);
    virtual ~TVKMessageListener();

    /** Called on the message thread for each message of a subscribed name. The
        default passes the message to callback when it is set. */
    virtual void handleMessage (const TVKMessage* message);

    /** Subscribes to name on the processor's bus and remembers the name, so the
        destructor can leave again. */
    void subscribe (const juce::String& name);

    /** Every name subscribed to, each once, in first-subscription order. */
    const juce::Array<juce::String>& getSubscribedNames() const noexcept { return subscribedNames; }

    /** Handler used by the default handleMessage; empty at construction. */
    std::function<void (const TVKMessage*)> callback;

private:
    juce::Array<juce::String> subscribedNames;
    TVKProcessorInterface* processorInterface;

    // Created in the constructor so the bus may take references from any thread.
    juce::WeakReference<TVKMessageListener>::Master masterReference;
    friend class juce::WeakReference<TVKMessageListener>;

    JUCE_DECLARE_NON_COPYABLE (TVKMessageListener)
};
