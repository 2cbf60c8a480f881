#pragma once

// Counts heap allocations made by one thread between start() and stop(). Under
// AddressSanitizer it uses the sanitizer's allocation hook; otherwise the test
// binary interposes malloc and friends and forwards them to the C library.
namespace orvia::test
{
class AllocationCounter
{
public:
    // Counting covers the calling thread only.
    void start();
    // Returns the number of allocations since start().
    long stop();
};
} // namespace orvia::test
