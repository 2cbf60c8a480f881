#pragma once

#include <optional>

#include <juce_events/juce_events.h>

/** Holds the message manager's lock for a host call that arrives on another
    thread than the plug-in's message thread, and does nothing on that thread.

    On Linux a host calls from its own main thread while JUCE's wrapper runs
    the plug-in's messages and timers on a thread of its own (until an editor
    gives it the host's run loop). Construction, state restore and save and
    prepare touch what belongs to the message thread (node state trees, the
    graph, the bus), and so do the timers and messages that construction and a
    restore set going: two threads in one value tree's listener calls leave its
    listener list broken for good. Under this lock the plug-in's message thread
    waits between two messages until the call is done.

    Never on the audio thread. Without a message manager there is no message
    thread to keep out, so nothing is held. */
class TVKHostCallLock
{
public:
    TVKHostCallLock();

private:
    std::optional<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (TVKHostCallLock)
};
