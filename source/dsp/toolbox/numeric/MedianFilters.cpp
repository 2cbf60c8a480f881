#include "BlockFilters.h"

#include <algorithm>

namespace toolbox
{
namespace
{

// a the oldest, c the newest sample of the window.
inline float median3 (float a, float b, float c) noexcept
{
    if ((a - b) * (c - a) >= 0.0f)
        return a;
    if ((c - a) * (b - c) < 0.0f)
        return b;
    return c;
}

// The third smallest of five by min and max alone: of four values, the
// larger of the two pair minima and the smaller of the two pair maxima are
// the middle two, and the median of five is the median of those with the
// fifth.
inline float median5 (float a, float b, float c, float d, float e) noexcept
{
    const float low = std::max (std::min (a, b), std::min (c, d));
    const float high = std::min (std::max (a, b), std::max (c, d));
    return std::max (std::min (e, low), std::min (std::max (e, low), high));
}

} // namespace

void filterMedian3 (float* x, int n, float* history) noexcept
{
    if (n <= 0)
        return;
    const float nextOldest = n >= 2 ? x[n - 2] : history[1];
    const float nextNewest = x[n - 1];
    const float first = x[0];
    // From the end, so every window's inputs are still intact.
    for (int i = n - 1; i >= 2; --i)
        x[i] = median3 (x[i - 2], x[i - 1], x[i]);
    if (n >= 2)
        x[1] = median3 (history[1], first, x[1]);
    x[0] = median3 (history[0], history[1], first);
    history[0] = nextOldest;
    history[1] = nextNewest;
}

void filterMedian5 (float* x, int n, float* history) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float raw = x[i];
        x[i] = median5 (history[0], history[1], history[2], history[3], raw);
        history[0] = history[1];
        history[1] = history[2];
        history[2] = history[3];
        history[3] = raw;
    }
}

} // namespace toolbox
