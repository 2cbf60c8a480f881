#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <juce_events/juce_events.h>

#include "base/TVKLogFile.h"

/** The notification list of a shared state object.

    A notification may start on any thread; listeners are always called on the
    message thread, in the order they were added. A queued notification holds
    only a weak reference to the list, so one that runs after the list was
    destroyed calls nobody and writes one error line.

    Threads: add, remove and destruction happen on the message thread; the
    listener array has no lock, only its lazy creation is safe against a race.
    callExcludingOnMessageThread may be called from any thread.

    A walk fixes its end at the number of listeners present when it starts and
    survives removals: a listener removed before its turn is not called, the
    others are called exactly once, and a listener added during a walk waits for
    the next notification. A listener that destroys the list's owner ends the
    walk at the next position. */
template <typename ListenerType>
class TVKSafeListenerList final
{
public:
    /** Takes one listener and calls one of its operations, with values captured
        when the notification started. */
    using Callback = std::function<void (ListenerType&)>;

    TVKSafeListenerList()
    {
        // Made here so notifying threads only ever read it.
        masterReference.getSharedPointer (this);
    }

    ~TVKSafeListenerList()
    {
        // Queued notifications find the list gone from here on; a walk in
        // progress keeps the shared array alive until it ends.
        masterReference.clear();
    }

    /** Appends the listener unless it is null or already present. */
    void add (ListenerType* listener)
    {
        if (listener == nullptr)
            return;

        ensureArrayExists();
        auto& listeners = shared->listeners;

        if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back (listener);
    }

    /** Removes the listener and corrects every walk in progress. Does nothing
        when it is absent or no listener was ever added. */
    void remove (ListenerType* listener)
    {
        if (creationState.load (std::memory_order_acquire) != ready)
            return;

        auto& listeners = shared->listeners;
        const auto found = std::find (listeners.begin(), listeners.end(), listener);

        if (found == listeners.end())
            return;

        const auto removedPosition = static_cast<int> (std::distance (listeners.begin(), found));
        listeners.erase (found);

        for (auto* walk : shared->walks)
        {
            if (removedPosition < walk->end)
                --walk->end;

            if (removedPosition <= walk->position)
                --walk->position;
        }
    }

    [[nodiscard]] bool contains (ListenerType* listener) const
    {
        if (creationState.load (std::memory_order_acquire) != ready)
            return false;

        const auto& listeners = shared->listeners;
        return std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    [[nodiscard]] int size() const
    {
        if (creationState.load (std::memory_order_acquire) != ready)
            return 0;

        return static_cast<int> (shared->listeners.size());
    }

    /** Calls callback for every listener except listenerToSkip (may be null), on
        the message thread. With callNowOnMessageThread set and the caller on the
        message thread the walk runs at once, inside this call; otherwise it is
        queued. A queued call the framework does not accept (no message manager,
        or its loop shutting down) is dropped. */
    void callExcludingOnMessageThread (ListenerType* listenerToSkip, Callback callback, bool callNowOnMessageThread)
    {
        ListReference self (this);
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

        if (callNowOnMessageThread && messageManager != nullptr && messageManager->isThisTheMessageThread())
        {
            runCall (self, listenerToSkip, callback);
            return;
        }

        // The skipped listener is only compared by address.
        juce::MessageManager::callAsync ([self, listenerToSkip, queuedCallback = std::move (callback)]
                                         { runCall (self, listenerToSkip, queuedCallback); });
    }

    static constexpr const char* callAfterDeletionMessage =
        "TVKSafeListenerList reports an attempted list call after deletion.";

private:
    using ListReference = juce::WeakReference<TVKSafeListenerList>;

    struct Walk
    {
        int position = 0;
        int end = 0;
    };

    // Shared with the walks in progress, so a listener that destroys the list
    // does not pull the array from under the walk.
    struct SharedArray
    {
        std::vector<ListenerType*> listeners;
        std::vector<Walk*> walks;
    };

    static constexpr int notCreated = 0;
    static constexpr int beingCreated = 1;
    static constexpr int ready = 2;
    static constexpr int errorLogLevel = 4;

    void ensureArrayExists()
    {
        if (creationState.load (std::memory_order_acquire) == ready)
            return;

        auto expected = notCreated;

        if (creationState.compare_exchange_strong (expected, beingCreated, std::memory_order_acq_rel))
        {
            shared = std::make_shared<SharedArray>();
            creationState.store (ready, std::memory_order_release);
            return;
        }

        while (creationState.load (std::memory_order_acquire) != ready)
            std::this_thread::yield();
    }

    // On the message thread.
    static void runCall (const ListReference& self, const ListenerType* listenerToSkip, const Callback& callback)
    {
        auto* list = self.get();

        if (list == nullptr)
        {
            writeLogLine (callAfterDeletionMessage, errorLogLevel);
            return;
        }

        if (list->creationState.load (std::memory_order_acquire) != ready)
            return;

        const auto array = list->shared;
        Walk walk;
        walk.end = static_cast<int> (array->listeners.size());
        const WalkRegistration registration (*array, walk);

        for (; walk.position < walk.end; ++walk.position)
        {
            if (self.get() == nullptr)
                break;

            auto* listener = array->listeners[static_cast<size_t> (walk.position)];

            if (listener != listenerToSkip)
                callback (*listener);
        }
    }

    // Keeps the walk registered for exactly the length of the walk.
    struct WalkRegistration
    {
        WalkRegistration (SharedArray& arrayToUse, Walk& walkToRegister) : array (arrayToUse), walk (walkToRegister)
        {
            array.walks.push_back (&walk);
        }

        ~WalkRegistration()
        {
            auto& walks = array.walks;
            walks.erase (std::find (walks.begin(), walks.end(), &walk));
        }

        SharedArray& array;
        Walk& walk;
    };

    std::shared_ptr<SharedArray> shared;
    std::atomic<int> creationState { notCreated };

    typename juce::WeakReference<TVKSafeListenerList>::Master masterReference;
    friend class juce::WeakReference<TVKSafeListenerList>;

    JUCE_DECLARE_NON_COPYABLE (TVKSafeListenerList)
};
