#include "ChebyshevSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace toolbox
{
namespace
{

constexpr double pi = 3.14159265358979323846;

// T_(j+1) = 2x·T_j - T_(j-1): advances (older, newer) by one degree; both
// hold `size` coefficients, constant term first.
void advance (std::vector<double>& older, std::vector<double>& newer, int degree) noexcept
{
    // older becomes 2x·newer - older, then the two swap roles.
    for (int k = degree + 1; k >= 1; --k)
        older[size_t (k)] = 2.0 * newer[size_t (k - 1)] - older[size_t (k)];
    older[0] = -older[0];
    std::swap (older, newer);
}

} // namespace

void chebyshevPolynomial (double* t, int n)
{
    if (n < 0)
        return;
    std::vector<double> older (size_t (n) + 1, 0.0), newer (size_t (n) + 1, 0.0);
    newer[0] = 1.0;
    if (n >= 1)
    {
        older[0] = 1.0;
        newer[0] = 0.0;
        newer[1] = 1.0;
        for (int j = 1; j < n; ++j)
            advance (older, newer, j);
    }
    std::copy (newer.begin(), newer.end(), t);
}

void chebyshevToPower (double* c, int n)
{
    if (n < 0)
        return;
    const size_t size = size_t (n) + 1;
    std::vector<double> sum (size, 0.0), older (size, 0.0), newer (size, 0.0);
    newer[0] = 1.0; // T_0
    for (int i = 0; i <= n; ++i)
    {
        if (i == 1)
        {
            older.assign (size, 0.0);
            older[0] = 1.0;
            newer.assign (size, 0.0);
            newer[1] = 1.0;
        }
        else if (i >= 2)
            advance (older, newer, i - 1);
        for (int k = 0; k <= i; ++k)
            sum[size_t (k)] += c[i] * newer[size_t (k)];
    }
    std::copy (sum.begin(), sum.end(), c);
}

// x^i = 2^(1 - i)·Σ_k C(i, k)·T_(i - 2k), the T_0 term counted twice: a[0] is
// doubled first and halved last.
double chebyshevFromPower (double* a, int n) noexcept
{
    if (n < 0)
        return 0.0;
    a[0] *= 2.0;
    double factor = 1.0;
    for (int i = 1; i <= n; ++i)
    {
        const double v = a[i] * factor;
        factor *= 0.5;
        a[i] = 0.0;
        double binomial = 1.0;
        for (int k = 0; k <= i / 2; ++k)
        {
            a[i - 2 * k] += v * binomial;
            binomial = binomial * double (i - k) / double (k + 1);
        }
    }
    a[0] *= 0.5;
    return a[0];
}

float chebyshevApproximate (double* c, int n, const float* y, int m)
{
    if (m < 1)
    {
        std::fill (c, c + std::max (n + 1, 0), 0.0);
        return std::numeric_limits<float>::quiet_NaN();
    }
    std::vector<double> nodes (static_cast<size_t> (m));
    for (int k = 0; k < m; ++k)
    {
        if (m == 1)
        {
            nodes[0] = double (y[0]);
            break;
        }
        const double x = std::cos ((double (k) + 0.5) * pi / double (m));
        const double position = (0.5 * x + 0.5) * double (m - 1);
        // The nodes lie strictly inside, so i + 1 <= m - 1; the bound holds
        // even where rounding reaches the last sample.
        const int i = std::min (int (std::floor (position)), m - 2);
        const double f = position - double (i);
        nodes[size_t (k)] = double (y[i + 1]) * f + double (y[i]) * (1.0 - f);
    }
    for (int j = 0; j <= n; ++j)
    {
        double sum = 0.0;
        for (int k = 0; k < m; ++k)
            sum += nodes[size_t (k)] * std::cos ((double (k) + 0.5) * double (j) * pi / double (m));
        c[j] = 2.0 / double (m) * sum;
    }
    if (n >= 0)
        c[0] *= 0.5;
    // One sample stands at no position on [-1, 1]: no error to measure.
    if (m == 1)
        return std::numeric_limits<float>::quiet_NaN();

    double worst = 0.0, largest = 0.0;
    for (int i = 0; i < m; ++i)
    {
        const double h = 4.0 * double (i) / double (m - 1) - 2.0;
        double b1 = 0.0, b2 = 0.0;
        for (int k = n; k >= 1; --k)
        {
            const double b0 = h * b1 - b2 + c[k];
            b2 = b1;
            b1 = b0;
        }
        const double value = h / 2.0 * b1 - b2 + (n >= 0 ? c[0] : 0.0);
        // A NaN error stays: a fit that cannot be measured has no error bound.
        const double error = std::fabs (value - double (y[i]));
        if (! std::isnan (worst) && ! (error <= worst))
            worst = error;
        largest = std::max (largest, std::fabs (double (y[i])));
    }
    return largest > 0.0 ? float (worst / largest) : std::numeric_limits<float>::quiet_NaN();
}

} // namespace toolbox
