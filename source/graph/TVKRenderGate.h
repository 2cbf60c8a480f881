#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

/** Keeps one node's rendering apart from the changes made to the node
    elsewhere (prepare, release, suspension, state loads) without the renderer
    ever waiting: it only tries to enter, and skips the node for that block
    when a change holds the gate. A holder waits, yielding, for a render in
    progress to end, then keeps renders out until it lets go. Holds nest and
    may come from several threads at once; holders are serialised among
    themselves by a lock the renderer never touches.

    Threads:
    - the rendering thread (the audio thread, or whichever thread renders
      offline): tryEnterRender, exitRender, isRenderingOnThisThread.
    - any thread: ScopedHold. From within the node's own render, on the
      rendering thread, a hold is free: the renderer already has the node. */
class TVKRenderGate
{
public:
    TVKRenderGate() = default;

    /** Rendering thread. True when no change holds the gate; then exitRender
        must follow. No lock, no wait. */
    bool tryEnterRender() noexcept { return tryEnterRender (juce::Thread::getCurrentThreadId()); }

    /** The same, for a renderer that asked its thread's id once for many gates. */
    bool tryEnterRender (juce::Thread::ThreadID renderingThread) noexcept
    {
        // Sequentially consistent: either this sees the holder's count or the
        // holder sees this flag, so the two never both go ahead.
        rendering.store (true);

        if (holds.load() != 0)
        {
            rendering.store (false, std::memory_order_release);
            return false;
        }

        renderer.store (renderingThread, std::memory_order_relaxed);
        return true;
    }

    void exitRender() noexcept
    {
        renderer.store (nullptr, std::memory_order_relaxed);
        rendering.store (false, std::memory_order_release);
    }

    /** True while a change holds the gate. Rendering thread. */
    bool isHeld() const noexcept { return holds.load() != 0; }

    /** True between tryEnterRender and exitRender on the thread that entered. */
    bool isRenderingOnThisThread() const noexcept
    {
        return renderer.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId();
    }

    /** How many times something changed that may change whether a node has
        work to do: a hold began or ended, a node was prepared, released,
        suspended or bypassed. One count for every graph in the process, so
        that a node need not know its graph: a render sequence that finds it
        moved looks at its nodes again. Any thread. */
    [[nodiscard]] static std::uint32_t getIdleChangeCount() noexcept
    {
        return idleChanges().load (std::memory_order_acquire);
    }

    /** Raises the count; after the change it announces. Any thread, no lock. */
    static void announceIdleChange() noexcept { idleChanges().fetch_add (1, std::memory_order_acq_rel); }

    /** Keeps renders out for its lifetime (a change to the node). */
    class ScopedHold
    {
    public:
        explicit ScopedHold (TVKRenderGate& gateToHold)
            : gate (gateToHold.isRenderingOnThisThread() ? nullptr : &gateToHold)
        {
            if (gate == nullptr)
                return;

            gate->holds.fetch_add (1);
            announceIdleChange();

            while (gate->rendering.load())
                juce::Thread::yield();

            gate->holderLock.enter();
        }

        ~ScopedHold()
        {
            if (gate == nullptr)
                return;

            gate->holderLock.exit();
            gate->holds.fetch_sub (1, std::memory_order_release);
            announceIdleChange();
        }

    private:
        TVKRenderGate* const gate;

        JUCE_DECLARE_NON_COPYABLE (ScopedHold)
    };

private:
    static std::atomic<std::uint32_t>& idleChanges() noexcept
    {
        static std::atomic<std::uint32_t> count { 0 };
        return count;
    }

    std::atomic<int> holds { 0 };
    std::atomic<bool> rendering { false };
    std::atomic<juce::Thread::ThreadID> renderer { nullptr };
    juce::CriticalSection holderLock;

    JUCE_DECLARE_NON_COPYABLE (TVKRenderGate)
};

/** A processor that owns the gate of the graph node it sits in: the graph
    renders it inside that gate alone, without its callback lock, and every
    change that must not meet its rendering holds the same gate. Its
    suspension too is changed only under a hold. */
class TVKRenderGated
{
public:
    virtual ~TVKRenderGated() = default;

    TVKRenderGate& getRenderGate() noexcept { return renderGate; }

    /** True when processBlockBypassed would do nothing at all now, the buffer
        left as it is and the processor not suspended: the renderer then skips
        the call and knows the node's channels unchanged. Rendering thread. */
    virtual bool isIdleWhenBypassed() const noexcept { return false; }

    /** True for a processor whose processBlock never changes its channels. The
        renderer asks once, when it takes the node into a sequence. */
    virtual bool passesChannelsThrough() const noexcept { return false; }

    /** For a processor that passes its channels through: true when processBlock
        would do nothing at all now, the processor prepared and not suspended;
        the renderer then skips the call and knows the node's channels
        unchanged. Rendering thread. */
    virtual bool isIdleWhenPassingThrough() const noexcept { return false; }

    /** True for a processor whose two answers above move only together with
        TVKRenderGate::getIdleChangeCount (it announces every change of what
        they read, and its node has no bypass parameter): the renderer then
        asks them only when the count moved, and leaves an idle node out of
        its blocks until then. Otherwise it asks every block. Asked once. */
    virtual bool announcesIdleChanges() const noexcept { return false; }

private:
    TVKRenderGate renderGate;
};
