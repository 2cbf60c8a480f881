#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "GraphTestProcessors.h"
#include "graph/TVKRenderGate.h"

using namespace orvia::test;

TEST (RenderGate, HoldsKeepRendersOutNestAndCostNothingInsideTheRender)
{
    TVKRenderGate gate;

    {
        const TVKRenderGate::ScopedHold outer (gate);
        {
            const TVKRenderGate::ScopedHold inner (gate);
            EXPECT_FALSE (gate.tryEnterRender());
        }
        EXPECT_FALSE (gate.tryEnterRender()) << "the outer hold still keeps renders out";
    }

    ASSERT_TRUE (gate.tryEnterRender());
    EXPECT_TRUE (gate.isRenderingOnThisThread());

    bool otherThreadSeesItself = true;
    std::thread ([&] { otherThreadSeesItself = gate.isRenderingOnThisThread(); }).join();
    EXPECT_FALSE (otherThreadSeesItself);

    {
        // A change made from within the render (a node preparing itself) must not wait for it.
        const TVKRenderGate::ScopedHold fromRender (gate);
    }

    gate.exitRender();
    EXPECT_FALSE (gate.isRenderingOnThisThread());
    EXPECT_TRUE (gate.tryEnterRender());
    gate.exitRender();
}

TEST (RenderGate, AHoldWaitsForTheRenderInProgressAndRendersNeverMeetAHold)
{
    TVKRenderGate gate;

    // A hold taken while a render is in progress only returns once it ends.
    ASSERT_TRUE (gate.tryEnterRender());
    std::atomic<bool> held { false };
    std::thread holder (
        [&]
        {
            const TVKRenderGate::ScopedHold hold (gate);
            held = true;
        });

    for (int i = 0; i < 200 && ! held; ++i)
        std::this_thread::yield();

    EXPECT_FALSE (held.load());
    gate.exitRender();
    holder.join();
    EXPECT_TRUE (held.load());

    // Unsynchronised data touched on both sides: no update may be lost (and a
    // thread sanitizer build sees no race).
    int shared = 0;
    int renders = 0;
    constexpr int holds = 2000;
    std::atomic<bool> running { true };

    std::thread renderer (
        [&]
        {
            while (running)
            {
                if (gate.tryEnterRender())
                {
                    ++shared;
                    ++renders;
                    gate.exitRender();
                }
            }
        });

    for (int i = 0; i < holds; ++i)
    {
        const TVKRenderGate::ScopedHold hold (gate);
        ++shared;
    }

    running = false;
    renderer.join();
    EXPECT_EQ (shared, renders + holds);
}
