#pragma once

#include "messaging/TVKMessage.h"

class TVKMessageListener;

/** The message bus as the rest of the system sees it (see TVKMessageManager).
    Every operation may be called from any thread; handlers run on the message
    thread only. The order of the operations is part of the interface. */
class TVKMessageManagerInterface
{
public:
    virtual ~TVKMessageManagerInterface() = default;

    /** Sends the message to every subscriber of the name. Missing arguments are
        void variants. */
    virtual void postMessage (juce::String name, juce::var arg1 = {}, juce::var arg2 = {}, juce::var arg3 = {},
                              juce::var arg4 = {}) = 0;

    /** Sends the message to every subscriber of the name except listenerToIgnore,
        which is compared by address only (it may be null). */
    virtual void postMessageIgnoringListener (TVKMessageListener* listenerToIgnore, juce::String name,
                                              juce::var arg1 = {}, juce::var arg2 = {}, juce::var arg3 = {},
                                              juce::var arg4 = {}) = 0;

    /** Subscribes the listener to the name; subscribing the same pair again has
        no effect. */
    virtual void addListener (juce::String name, TVKMessageListener* listener) = 0;

    /** Removes every subscription of the listener to the name. */
    virtual void removeListener (juce::String name, TVKMessageListener* listener) = 0;
};
