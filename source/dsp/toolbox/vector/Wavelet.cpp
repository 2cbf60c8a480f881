/*
 * Splits a signal into scaled pair sums and differences level by level, and merges them back in
 * the opposite order. Both directions use a scratch copy, because x is overwritten while inputs
 * are still needed.
 */
#include "Wavelet.h"

#include <cstddef>
#include <vector>

namespace toolbox
{
namespace
{

constexpr float scale = 0.70710677f;

} // namespace

void waveletHaarForward (float* x, int n)
{
    if (n < 2)
        return;
    std::vector<float> t (x, x + n);
    int level = n;
    for (; level >= 8; level /= 2)
        for (int j = 0; j < level / 2; ++j)
        {
            const float even = t[std::size_t (2 * j)], odd = t[std::size_t (2 * j + 1)];
            x[level / 2 + j] = (even - odd) * scale;
            // The sums go to the front of t as input for the next level. Slot j is never ahead of
            // the pair 2j, 2j + 1 just read, so no unread value is lost.
            t[std::size_t (j)] = (even + odd) * scale;
        }
    if (level == 4)
    {
        const float a0 = (t[0] + t[1]) * scale;
        x[2] = (t[0] - t[1]) * scale;
        x[3] = (t[2] - t[3]) * scale;
        const float a1 = (t[2] + t[3]) * scale;
        // The input 1, 2, 3, 4 ends as 5, -2, -0.707, -0.707.
        x[0] = (a0 + a1) * scale;
        x[1] = (a0 - a1) * scale;
    }
    else
    {
        const float t0 = t[0], t1 = t[1];
        x[0] = (t0 + t1) * scale;
        x[1] = (t0 - t1) * scale;
    }
}

void waveletHaarInverse (float* x, int n)
{
    if (n < 2)
        return;
    const std::vector<float> t (x, x + n);
    // Runs j downwards because the pair written at 2j would otherwise overwrite approximations not
    // yet read.
    for (int level = 1; level <= n / 2; level *= 2)
        for (int j = level - 1; j >= 0; --j)
        {
            const float a = x[j], d = t[std::size_t (level + j)];
            x[2 * j] = (a + d) * scale;
            x[2 * j + 1] = (a - d) * scale;
        }
}

} // namespace toolbox
