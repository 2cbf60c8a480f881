#pragma once

// Stateful block processing in place, with the state in caller-owned arrays
// so that a stream cut into blocks of any size gives the same output as one
// long block: a fixed delay line, FIR filters, recursive filters and running
// medians.
namespace toolbox
{

// Delays `in` by `length` samples through `buffer`; `position` marks the
// oldest sample (the next one out). out and in must not overlap. A length
// of 0 or less copies in to out.
void delayLineProcess (float* out, const float* in, int n, float* buffer, int& position, int length) noexcept;

// y[i] = Σ h[k]·x[i - k], k = 0 .. order; history holds the last `order`
// inputs, newest first. Each call allocates a scratch copy of the new history.
void filterFir (float* x, int n, const float* h, int order, float* history);
// The same with double taps, products and sums in double.
void filterFirD (float* x, int n, const double* h, int order, float* history);

// 1/A(z) in double with a[0] taken as 1; state holds the last `order`
// outputs, newest first. Outputs below 1e-15 in magnitude flush to 0.
void filterAllPole (float* x, int n, const double* a, int order, double* state) noexcept;
// (b0 + b1 z^-1)/(1 + a1 z^-1) in direct form II; state is the delay element.
void filterFirstOrder (float* x, int n, const float* a, const float* b, float* state) noexcept;
// The same with coefficients gliding from the From to the To set across the
// block (the To set reached at the last sample).
void filterFirstOrderRamp (float* x, int n, const float* aFrom, const float* aTo, const float* bFrom, const float* bTo,
                           float* state) noexcept;
// (b0 + b1 z^-1 + b2 z^-2)/(1 + a1 z^-1 + a2 z^-2), transposed direct form II
// in double; state holds s0, s1.
void filterBiquad (float* x, int n, const double* a, const double* b, double* state) noexcept;
// The last three add tiny offsets (about 1e-15) that keep their recursions
// out of subnormal numbers; each draws them from a process-wide atomic
// generator advanced once per call.

// Medians of the window ending at each sample (no look-ahead, so a step is
// delayed by one or two samples). history holds the last raw inputs, oldest
// first: 2 floats for filterMedian3, 4 for filterMedian5.
void filterMedian3 (float* x, int n, float* history) noexcept;
void filterMedian5 (float* x, int n, float* history) noexcept;

} // namespace toolbox
