#pragma once

#include "AllocationCounter.h"
#include "WaitCounter.h"
#include "orvia_test/BlockThread.h"

namespace orvia::test
{
/** What a block thread's counted blocks took: heap allocations and, when
    asked, the locks and waits. Counted on the block thread; read once it
    has stopped (-1 when no block was counted). */
class BlockCounts final : public BlockThread::Watch
{
public:
    explicit BlockCounts (bool countWaitsToo = false) : countWaits (countWaitsToo) {}

    void begin() override
    {
        allocationCounter.start();

        if (countWaits)
            waitCounter.start();
    }

    void end() override
    {
        if (countWaits)
            waited = waitCounter.stop();

        allocations = allocationCounter.stop();
    }

    long allocations = -1;
    WaitCounter::Counts waited { -1, -1 };

private:
    const bool countWaits;
    AllocationCounter allocationCounter;
    WaitCounter waitCounter;
};
} // namespace orvia::test
