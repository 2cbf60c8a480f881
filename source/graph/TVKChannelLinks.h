#pragma once

#include <atomic>
#include <utility>
#include <vector>

/** The links of one input or output channel of a node: which (node number,
    channel) peers it is connected to, in the order the links were made. Kept by
    the graph manager so nodes know which of their inputs are modulated.

    Threads: `peers` is changed and read on the message thread only. The audio
    thread reads `connected` and the first peer through the atomics, which the
    graph manager refreshes after every change, so a reader never walks a vector
    that is being reallocated. */
struct ChannelLinks
{
    using Peer = std::pair<int, int>;

    std::atomic<bool> connected { false };
    std::vector<Peer> peers;

    // Copies of peers.front(), valid while connected.
    std::atomic<int> firstPeerNode { -1 };
    std::atomic<int> firstPeerChannel { -1 };

    [[nodiscard]] bool isConnected() const noexcept { return connected.load (std::memory_order_relaxed); }
    [[nodiscard]] int getFirstPeerNode() const noexcept { return firstPeerNode.load (std::memory_order_relaxed); }

    /** Message thread: refreshes the atomics from `peers`. */
    void publish() noexcept
    {
        const bool any = ! peers.empty();
        firstPeerNode.store (any ? peers.front().first : -1, std::memory_order_relaxed);
        firstPeerChannel.store (any ? peers.front().second : -1, std::memory_order_relaxed);
        connected.store (any, std::memory_order_relaxed);
    }
};
