/*
 * Replaces an array by its running sum, derivative or integral in one forward pass. Because
 * results overwrite inputs, the derivative and the integral carry the few original neighbours they
 * still need in local variables that shift along with the index. The sums are accumulated in
 * double and rounded on each store.
 */
#include "VectorCalculus.h"

namespace toolbox
{

void vectorCumulativeSum (float* x, int n) noexcept
{
    double total = 0.0;
    for (int i = 0; i < n; ++i)
    {
        total += double (x[i]);
        x[i] = float (total);
    }
}

void vectorDerivative (float* x, int n) noexcept
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        x[0] = 0.0f;
        return;
    }
    if (n == 2)
    {
        const float d = x[1] - x[0];
        x[0] = d;
        x[1] = d;
        return;
    }

    const float e = float (n - 1) * 0.5f;
    // With a sample spacing of 1/(n - 1), e equals 1/(2 * spacing) and g equals 1/(12 * spacing),
    // the weights of the three-point and five-point differences.
    const float g = e / 6.0f;
    // A sliding window of the inputs x[i - 2] .. x[i + 2] keeps the originals
    // that later outputs still need.
    const float first = (-3.0f * x[0] + 4.0f * x[1] - x[2]) * e;
    // Both end values must be taken before the first store, which overwrites x[1]. The samples 0,
    // 1, 4 (4t² at t = 0, 0.5, 1) give e = 1 and the derivatives 0, 4, 8.
    const float last = (3.0f * x[n - 1] - 4.0f * x[n - 2] + x[n - 3]) * e;
    float beforePrevious = x[0], previous = x[1];
    float current = x[2];
    x[1] = (x[2] - x[0]) * e;
    for (int i = 2; i <= n - 3; ++i)
    {
        const float next = x[i + 1], afterNext = x[i + 2];
        x[i] = 8.0f * g * (next - previous) - g * (afterNext - beforePrevious);
        beforePrevious = previous;
        previous = current;
        current = next;
    }
    // Here previous is the input x[n - 3], whose slot may already hold a derivative. With n = 3
    // the single inner sample was finished before the loop.
    if (n >= 4)
        x[n - 2] = (x[n - 1] - previous) * e;
    x[0] = first;
    x[n - 1] = last;
}

void vectorIntegrate (float* x, int n, bool fourPoint, float before, float after) noexcept
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        x[0] = 0.0f;
        return;
    }

    double total = 0.0;
    if (! fourPoint)
    {
        const float f = 0.5f / float (n - 1);
        float previous = x[0];
        x[0] = 0.0f;
        for (int i = 1; i < n; ++i)
        {
            const float current = x[i];
            total += double ((previous + current) * f);
            x[i] = float (total);
            previous = current;
        }
        return;
    }

    // Each interval adds spacing/24 * (13 * (x[i - 1] + x[i]) - x[i - 2] - x[i + 1]). For constant
    // input 1 that is (26 - 2)/24, exactly one spacing.
    const float g = 1.0f / (float (n - 1) * 24.0f);
    const float h = 13.0f * g;
    // Inputs x[i - 2], x[i - 1], x[i], x[i + 1] with the outside samples
    // standing in beyond the ends.
    float twoBack = before, oneBack = x[0], current = x[1];
    x[0] = 0.0f;
    for (int i = 1; i < n; ++i)
    {
        const float next = i + 1 < n ? x[i + 1] : after;
        total += double ((oneBack + current) * h - (twoBack + next) * g);
        x[i] = float (total);
        twoBack = oneBack;
        oneBack = current;
        current = next;
    }
}

} // namespace toolbox
