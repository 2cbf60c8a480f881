/*
 * Runs a fixed delay and FIR filters over blocks, carrying the samples that later blocks need in
 * the caller's arrays. The delay uses its buffer as a ring and copies old samples out before
 * storing new ones. Both FIR entry points share one template that differs only in the type of taps
 * and sums, and it replaces the history after the last output is done.
 */
#include "BlockFilters.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace toolbox
{
namespace
{

void copyFloats (float* to, const float* from, int count) noexcept
{
    // A negative count would turn into a huge size_t.
    if (count > 0)
        std::memcpy (to, from, sizeof (float) * static_cast<std::size_t> (count));
}

template <typename Tap, typename Sum>
void fir (float* x, int n, const Tap* h, int order, float* history)
{
    if (n < 0 || order < 0)
        return;
    if (order == 0)
    {
        for (int i = 0; i < n; ++i)
            x[i] = float (Sum (h[0]) * Sum (x[i]));
        return;
    }

    // The new history: the block's last inputs, newest first, then what is
    // still needed of the old one.
    std::vector<float> next (static_cast<std::size_t> (order));
    // Gathered before filtering, because the outputs overwrite x. The allocation also precedes any
    // write, so if it throws, x and history are unchanged.
    const int fromBlock = std::min (order, n);
    for (int m = 0; m < fromBlock; ++m)
        next[std::size_t (m)] = x[n - 1 - m];
    for (int m = fromBlock; m < order; ++m)
        next[std::size_t (m)] = history[m - fromBlock];

    // From the end of the block, so every input still needed is intact.
    for (int i = n - 1; i >= order; --i)
    {
        Sum sum = Sum (h[0]) * Sum (x[i]);
        for (int k = 1; k <= order; ++k)
            sum += Sum (h[k]) * Sum (x[i - k]);
        x[i] = float (sum);
    }
    for (int i = fromBlock - 1; i >= 0; --i)
    {
        Sum sum = Sum (h[0]) * Sum (x[i]);
        for (int k = 1; k <= i; ++k)
            sum += Sum (h[k]) * Sum (x[i - k]);
        // Taps reaching before the block continue in the old history. With order 2 and i = 0 the
        // sum is h[0]·x[0] + h[1]·history[0] + h[2]·history[1].
        for (int m = 0; m <= order - i - 1; ++m)
            sum += Sum (h[i + 1 + m]) * Sum (history[m]);
        x[i] = float (sum);
    }
    copyFloats (history, next.data(), order);
}

} // namespace

void delayLineProcess (float* out, const float* in, int n, float* buffer, int& position, int length) noexcept
{
    if (n <= 0)
        return;
    if (n > length)
    {
        if (length <= 0)
        {
            copyFloats (out, in, n);
            return;
        }
        // Only valid after the length check, since std::clamp requires its lower bound not to
        // exceed the upper.
        const int c = std::clamp (position, 0, length - 1);
        copyFloats (out, buffer + c, length - c);
        copyFloats (out + length - c, buffer, c);
        copyFloats (out + length, in, n - length);
        // Only the last `length` inputs stay. With length 3, c = 1 and n = 5, out is b1, b2, b0,
        // in0, in1, and slots 1, 2, 0 receive in2, in3, in4.
        copyFloats (buffer + c, in + n - length, length - c);
        copyFloats (buffer, in + n - c, c);
        return; // c still marks the oldest sample
    }
    const int c = std::clamp (position, 0, length - 1);
    const int end = c + n;
    // Includes end == length, where position returns to 0. As n <= length, the wrapped part ends
    // at or before c and no slot is used twice.
    if (end >= length)
    {
        copyFloats (out, buffer + c, length - c);
        copyFloats (buffer + c, in, length - c);
        copyFloats (out + length - c, buffer, end - length);
        copyFloats (buffer, in + length - c, end - length);
        position = end - length;
        return;
    }
    copyFloats (out, buffer + c, n);
    copyFloats (buffer + c, in, n);
    position = end;
}

void filterFir (float* x, int n, const float* h, int order, float* history)
{
    fir<float, float> (x, n, h, order, history);
}

void filterFirD (float* x, int n, const double* h, int order, float* history)
{
    fir<double, double> (x, n, h, order, history);
}

} // namespace toolbox
