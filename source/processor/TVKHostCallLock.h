#pragma once

#include <juce_events/juce_events.h>

/** Keeps the plug-in's message-thread work out of a host call, without ever
    waiting for the message thread to take a message.

    On Linux a host calls from threads of its own while JUCE's wrapper runs
    the plug-in's messages and timers on another (its own thread, or the
    host's UI thread once an editor gives it the host's run loop).
    Construction, state restore and save and prepare touch what belongs to the
    message thread (node state trees, the graph, the bus), and so do the timers
    and messages that construction and a restore set going: two threads in one
    value tree's listener calls leave its listener list broken for good.

    Every callback of the run loop runs holding the message dispatch lock (the
    project's patch of juce_events); a host call holds the same lock. So the
    call waits at most for a callback that is already running, and never for
    the message thread to come round: that thread may be the host's UI thread,
    blocked on a lock the host holds across this very call, or waiting for the
    worker that makes it. Nothing done under the lock waits for the message
    thread, and the audio thread never takes it.

    A thread that holds the message manager's lock has the message thread
    parked inside a callback, holding the dispatch lock: it is kept out
    already, and taking the dispatch lock there would wait for ever. */
class TVKHostCallLock
{
public:
    TVKHostCallLock();
    ~TVKHostCallLock();

    /** Whether the calling thread keeps the message thread's work out: it
        holds the dispatch lock (a host call, or a callback of the message
        thread) or the message manager's lock. */
    [[nodiscard]] static bool isHeldByCurrentThread();

private:
    bool entered = false;

    JUCE_DECLARE_NON_COPYABLE (TVKHostCallLock)
};
