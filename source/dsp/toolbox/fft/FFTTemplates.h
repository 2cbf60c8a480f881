/*
 * Computes DFTs, cosine and sine transforms in place on the caller's array. fftComplex picks
 * coreForward or coreBackward; the real transform wraps that core with realSplit, and the
 * half-sample cosine and sine transforms add a rotation and a pass of sums and differences.
 * fftCosineI and fftSineI fold their input repeatedly and call fftCosine or fftSine on halving
 * lengths. Stages and the larger kernels leave bit-reversed results, so in the core a permutation
 * has to come last. Lengths are not checked beyond the n < 2 exits of the real-valued entry
 * points.
 */
#pragma once

// Precision-generic bodies of the FFT package; FFT.cpp instantiates them for
// float and double under the public names. In the float instantiation every
// angle step is divided in double and rounded once, everything else stays in
// float, so the two twins run the same steps in their own precision.
//
// The complex core is split radix: radix-4 stages of two kinds (plain DFT and
// the half-bin shifted DFT), walked depth first over leaves of 256 or 512
// elements, then one table-free bit reversal. Twiddles come from leapfrog
// recurrences that restart from library values every 64 positions, which
// bounds their drift for long transforms.

#include <cmath>
#include <utility>

namespace toolbox::fft_detail
{

constexpr double pi = 3.14159265358979323846;
constexpr double halfPi = 1.57079632679489661923;

template <typename T>
struct Constants
{
    static constexpr T cos4 = T (0.70710678118654752440);   // cos(π/4)
    static constexpr T cos8 = T (0.92387953251128675613);   // cos(π/8)
    static constexpr T sin8 = T (0.38268343236508977173);   // sin(π/8)
    static constexpr T cos16 = T (0.98078528040323044913);  // cos(π/16)
    static constexpr T sin16 = T (0.19509032201612826785);  // sin(π/16)
    static constexpr T cos316 = T (0.83146961230254523708); // cos(3π/16)
    static constexpr T sin316 = T (0.55557023301960222474); // sin(3π/16)
};

// load and store map index j to elements 2j and 2j + 1, so butterfly positions count complex
// values while pointer offsets such as a + 16 count elements.
template <typename T>
struct Cx
{
    T re;
    T im;
};

template <typename T>
inline Cx<T> load (const T* a, int j) noexcept
{
    return { a[2 * j], a[2 * j + 1] };
}

template <typename T>
inline void store (T* a, int j, Cx<T> z) noexcept
{
    a[2 * j] = z.re;
    a[2 * j + 1] = z.im;
}

template <typename T>
inline Cx<T> operator+ (Cx<T> x, Cx<T> y) noexcept
{
    return { x.re + y.re, x.im + y.im };
}

template <typename T>
inline Cx<T> operator- (Cx<T> x, Cx<T> y) noexcept
{
    return { x.re - y.re, x.im - y.im };
}

template <typename T>
inline Cx<T> operator* (Cx<T> x, Cx<T> y) noexcept
{
    return { x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re };
}

template <typename T>
inline Cx<T> timesI (Cx<T> x) noexcept
{
    return { -x.im, x.re };
}

template <typename T>
inline Cx<T> conj (Cx<T> x) noexcept
{
    return { x.re, -x.im };
}

// ε·x and ε³·x with ε = exp(iπ/4), as sums and differences times cos(π/4).
template <typename T>
inline Cx<T> timesEps (Cx<T> x) noexcept
{
    return { (x.re - x.im) * Constants<T>::cos4, (x.re + x.im) * Constants<T>::cos4 };
}

template <typename T>
inline Cx<T> timesEps3 (Cx<T> x) noexcept
{
    return { (-x.re - x.im) * Constants<T>::cos4, (x.re - x.im) * Constants<T>::cos4 };
}

//==============================================================================
// Butterflies of the two stage kinds at position p of a block of 4q values.

template <typename T, bool conjugateInput = false>
inline void plainButterfly (T* y, int p, int q, const Cx<T>* w1, const Cx<T>* w3) noexcept
{
    Cx<T> a = load (y, p), b = load (y, p + q), c = load (y, p + 2 * q), d = load (y, p + 3 * q);
    if constexpr (conjugateInput)
    {
        a = conj (a);
        b = conj (b);
        c = conj (c);
        d = conj (d);
    }
    const Cx<T> sumAC = a + c, diffAC = a - c, sumBD = b + d, diffBD = timesI (b - d);
    // The results go to the quarters in the order of bins 4k, 4k + 2, 4k + 1 and 4k + 3, which is
    // why the final order is bit-reversed. The 4k + 2 quarter gets no twiddle; its missing factor
    // is what makes that quarter a shifted DFT.
    store (y, p, sumAC + sumBD);
    store (y, p + q, sumAC - sumBD);
    const Cx<T> third = diffAC + diffBD, fourth = diffAC - diffBD;
    store (y, p + 2 * q, w1 != nullptr ? third * *w1 : third);
    store (y, p + 3 * q, w3 != nullptr ? fourth * *w3 : fourth);
}

template <typename T>
inline void shiftedButterfly (T* y, int p, int q, const Cx<T>* w1, const Cx<T>* w3) noexcept
{
    const Cx<T> a = load (y, p), b = load (y, p + q), c = load (y, p + 2 * q), d = load (y, p + 3 * q);
    // The half-bin shift gives input quarter j an extra factor ε^j; since ε² = i, c and d pair up
    // with a and b through timesI.
    const Cx<T> x0 = a + timesI (c), x1 = a - timesI (c);
    const Cx<T> e2 = timesEps (b + timesI (d)), e3 = timesEps3 (b - timesI (d));
    const Cx<T> y0 = x0 + e2, y1 = x0 - e2, y2 = x1 + e3, y3 = x1 - e3;
    // The first two quarters share w1 and the last two w3. The second and fourth keep a half-bin
    // remainder, so they are shifted blocks again.
    store (y, p, w1 != nullptr ? y0 * *w1 : y0);
    store (y, p + q, w1 != nullptr ? y1 * *w1 : y1);
    store (y, p + 2 * q, w3 != nullptr ? y2 * *w3 : y2);
    store (y, p + 3 * q, w3 != nullptr ? y3 * *w3 : y3);
}

//==============================================================================
// Kernels. Blocks of 1 value are their own transform of either kind.

template <typename T>
inline void kernel2 (T* a) noexcept
{
    const Cx<T> z0 = load (a, 0), z1 = load (a, 1);
    store (a, 0, z0 + z1);
    store (a, 1, z0 - z1);
}

template <typename T>
inline void block2Shifted (T* a) noexcept
{
    const Cx<T> z0 = load (a, 0), z1 = timesI (load (a, 1));
    store (a, 0, z0 + z1);
    store (a, 1, z0 - z1);
}

// Unlike the larger kernels this one stores in natural order, so no permutation follows it. The
// direction only changes the sign of the i·(z1 - z3) term, which swaps bins 1 and 3.
template <typename T, bool forward>
inline void kernel4 (T* a) noexcept
{
    const Cx<T> z0 = load (a, 0), z1 = load (a, 1), z2 = load (a, 2), z3 = load (a, 3);
    const Cx<T> x0 = z0 + z2, x1 = z0 - z2, x2 = z1 + z3, x3 = timesI (z1 - z3);
    store (a, 0, x0 + x2);
    store (a, 2, x0 - x2);
    store (a, 1, forward ? x1 + x3 : x1 - x3);
    store (a, 3, forward ? x1 - x3 : x1 + x3);
}

// Four values in bit-reversed order (Y0, Y2, Y1, Y3).
template <typename T>
inline void block4Plain (T* a) noexcept
{
    plainButterfly<T> (a, 0, 1, nullptr, nullptr);
}

template <typename T>
inline void block4Shifted (T* a) noexcept
{
    shiftedButterfly<T> (a, 0, 1, nullptr, nullptr);
}

template <typename T>
inline void kernel8 (T* a) noexcept
{
    using K = Constants<T>;
    const Cx<T> v1 { K::cos4, K::cos4 }, v3 { -K::cos4, K::cos4 };
    plainButterfly<T> (a, 0, 2, nullptr, nullptr);
    plainButterfly<T> (a, 1, 2, &v1, &v3);
    // The four blocks of two values are plain, shifted, plain and plain, the pattern a plain stage
    // leaves.
    kernel2 (a);
    block2Shifted (a + 4);
    kernel2 (a + 8);
    kernel2 (a + 12);
}

template <typename T>
inline void kernel8Shifted (T* a) noexcept
{
    using K = Constants<T>;
    const Cx<T> w1 { K::cos8, K::sin8 }, w3 { K::sin8, K::cos8 };
    shiftedButterfly<T> (a, 0, 2, nullptr, nullptr);
    shiftedButterfly<T> (a, 1, 2, &w1, &w3);
    kernel2 (a);
    block2Shifted (a + 4);
    kernel2 (a + 8);
    block2Shifted (a + 12);
}

template <typename T>
inline void kernel16 (T* a) noexcept
{
    using K = Constants<T>;
    const Cx<T> v1 { K::cos8, K::sin8 }, v3 { K::sin8, K::cos8 };
    const Cx<T> v2 { K::cos4, K::cos4 }, v6 { -K::cos4, K::cos4 };
    // Position 3 needs the ninth power, exp(9πi/8), which is -exp(πi/8).
    const Cx<T> v9 { -K::cos8, -K::sin8 };
    plainButterfly<T> (a, 0, 4, nullptr, nullptr);
    plainButterfly<T> (a, 1, 4, &v1, &v3);
    plainButterfly<T> (a, 2, 4, &v2, &v6);
    plainButterfly<T> (a, 3, 4, &v3, &v9);
    block4Plain (a);
    block4Shifted (a + 8);
    block4Plain (a + 16);
    block4Plain (a + 24);
}

template <typename T>
inline void kernel16Shifted (T* a) noexcept
{
    using K = Constants<T>;
    const Cx<T> w1 { K::cos16, K::sin16 }, w3 { K::cos316, K::sin316 };
    const Cx<T> w2 { K::cos8, K::sin8 }, w6 { K::sin8, K::cos8 };
    const Cx<T> w9 { -K::sin16, K::cos16 };
    shiftedButterfly<T> (a, 0, 4, nullptr, nullptr);
    shiftedButterfly<T> (a, 1, 4, &w1, &w3);
    shiftedButterfly<T> (a, 2, 4, &w2, &w6);
    shiftedButterfly<T> (a, 3, 4, &w3, &w9);
    block4Plain (a);
    block4Shifted (a + 8);
    block4Plain (a + 16);
    block4Shifted (a + 24);
}

//==============================================================================
// Permutations.

template <typename T>
inline void swapValues (T* a, int i, int j) noexcept
{
    std::swap (a[2 * i], a[2 * j]);
    std::swap (a[2 * i + 1], a[2 * j + 1]);
}

// Walks p = 0 .. count - 1 with r = rev(p) kept by a reversed-bit counter.
template <typename Visit>
inline void forEachBitReversedPair (int count, Visit&& visit) noexcept
{
    int r = 0;
    for (int p = 0; p < count; ++p)
    {
        visit (p, r);
        // Adds one to r from the top bit down, carrying towards the low end: for count = 8, r = 4
        // has its top bit set, so that is cleared and 2 is set. After the last position r wraps to
        // 0.
        int bit = count >> 1;
        while (bit > 0 && (r & bit) != 0)
        {
            r ^= bit;
            bit >>= 1;
        }
        r |= bit;
    }
}

template <typename T>
inline void bitReverse (int n, T* a) noexcept
{
    forEachBitReversedPair (n / 2,
                            [a] (int p, int r)
                            {
                                // Each pair turns up twice, as (p, r) and (r, p); acting on one of
                                // them keeps the second visit from undoing the swap.
                                if (p < r)
                                    swapValues (a, p, r);
                            });
}

template <typename T>
inline void bitReverseConj (int n, T* a) noexcept
{
    forEachBitReversedPair (n / 2,
                            [a] (int p, int r)
                            {
                                if (p < r)
                                {
                                    swapValues (a, p, r);
                                    a[2 * p + 1] = -a[2 * p + 1];
                                    a[2 * r + 1] = -a[2 * r + 1];
                                }
                                else if (p == r)
                                {
                                    a[2 * p + 1] = -a[2 * p + 1];
                                }
                            });
}

template <typename T>
inline void bitReverseReal (int n, T* a) noexcept
{
    forEachBitReversedPair (n,
                            [a] (int p, int r)
                            {
                                if (p < r)
                                    std::swap (a[p], a[r]);
                            });
}

template <typename T>
inline void bitReverse8 (T* a) noexcept
{
    swapValues (a, 1, 4);
    swapValues (a, 3, 6);
}

template <typename T>
inline void bitReverse16 (T* a) noexcept
{
    static constexpr int pairs[][2] = { { 1, 8 }, { 2, 4 }, { 3, 12 }, { 5, 10 }, { 7, 14 }, { 11, 13 } };
    for (const auto& pair : pairs)
        swapValues (a, pair[0], pair[1]);
}

// Element k receives old element order[k].
template <typename T, int count>
inline void gather (T* a, const int (&order)[count]) noexcept
{
    // The order may contain cycles longer than two, which pairwise swaps could not follow, so the
    // block is copied first.
    T copy[2 * count];
    for (int i = 0; i < 2 * count; ++i)
        copy[i] = a[i];
    for (int k = 0; k < count; ++k)
    {
        a[2 * k] = copy[2 * order[k]];
        a[2 * k + 1] = copy[2 * order[k] + 1];
    }
}

template <typename T>
inline void bitReverseNeg8 (T* a) noexcept
{
    // order[k] is the reversed index of -k modulo 8: k = 2 gives 6, binary 110, reversed 011 = 3.
    static constexpr int order[8] = { 0, 7, 3, 5, 1, 6, 2, 4 };
    gather (a, order);
}

template <typename T>
inline void bitReverseNeg16 (T* a) noexcept
{
    static constexpr int order[16] = { 0, 15, 7, 11, 3, 13, 5, 9, 1, 14, 6, 10, 2, 12, 4, 8 };
    gather (a, order);
}

//==============================================================================
// Stages.

constexpr int twiddleRestart = 64; // positions between recomputed twiddles

// exp(3iθ) from exp(iθ) by the triple-angle identities.
template <typename T>
inline Cx<T> tripleAngle (Cx<T> e) noexcept
{
    // Valid only for |e| = 1, as it rests on cos 3θ = cos θ - 2·sin 2θ·sin θ and sin 3θ = 2·sin
    // 2θ·cos θ - sin θ.
    const T sin2 = T (2) * e.im * e.re;
    return { e.re - T (2) * sin2 * e.im, T (2) * sin2 * e.re - e.im };
}

// Leapfrog e(p + 1) = e(p - 1) + 2i·sin φ·e(p), holding (e(p), e(p + 1)).
template <typename T>
struct Leapfrog
{
    Cx<T> current;
    Cx<T> next;
    T step; // 2 sin φ

    void advance() noexcept
    {
        const Cx<T> after { current.re - step * next.im, current.im + step * next.re };
        current = next;
        next = after;
    }
};

template <typename T, bool conjugateInput>
inline void stagePlain (int m, T* a) noexcept
{
    // q counts the complex values in a quarter. It has to be at least 2, otherwise position 0 and
    // the middle position q/2 coincide and the butterfly would run twice.
    const int q = m / 8;
    const T phi = T (2) * T (halfPi / double (m / 4));
    const Cx<T> e1 { std::cos (phi), std::sin (phi) };
    const Cx<T> e3 = tripleAngle (e1);
    const Cx<T> one { T (1), T (0) };
    Leapfrog<T> v1 { one, e1, T (2) * e1.im };
    Leapfrog<T> v3 { one, e3, T (2) * e3.im };

    plainButterfly<T, conjugateInput> (a, 0, q, nullptr, nullptr);
    // Walks both ends of the quarter towards its middle, so one twiddle pair serves positions p
    // and q - p.
    for (int p = 1; p < q / 2; ++p)
    {
        if (p % twiddleRestart == 0)
        {
            // The recurrence needs two neighbours, so both current and next are refreshed. The
            // first restart comes at p = 64, reached when q is at least 256.
            const T angle = T (p) * phi;
            v1.current = { std::cos (angle), std::sin (angle) };
            v1.next = v1.current * e1;
            v3.current = tripleAngle (v1.current);
            v3.next = tripleAngle (v1.next);
        }
        else
        {
            v1.advance();
            v3.advance();
        }
        // V^(q-p) = i·conj(V^p), V^(3(q-p)) = -i·conj(V^3p).
        const Cx<T> m1 { v1.current.im, v1.current.re }, m3 { -v3.current.im, -v3.current.re };
        plainButterfly<T, conjugateInput> (a, p, q, &v1.current, &v3.current);
        plainButterfly<T, conjugateInput> (a, q - p, q, &m1, &m3);
    }
    const Cx<T> h1 { Constants<T>::cos4, Constants<T>::cos4 }, h3 { -Constants<T>::cos4, Constants<T>::cos4 };
    plainButterfly<T, conjugateInput> (a, q / 2, q, &h1, &h3);
}

template <typename T>
inline void stageShifted (int m, T* a) noexcept
{
    const int q = m / 8;
    // φ is π over the m/2 complex values, half the plain stage's step, so q·φ is π/4 and not π/2.
    const T phi = T (2) * T (halfPi / double (m / 2));
    const Cx<T> e1 { std::cos (phi), std::sin (phi) };
    const Cx<T> e3 = tripleAngle (e1);
    const Cx<T> one { T (1), T (0) };
    Leapfrog<T> w1 { one, e1, T (2) * e1.im };
    Leapfrog<T> w3 { one, e3, T (2) * e3.im };
    // ε·W^p and ε³·W^3p give the mirror positions' factors.
    Leapfrog<T> f1 { timesEps (one), timesEps (e1), w1.step };
    // A constant factor does not change the recurrence, so f1 and f3 can advance with the steps of
    // w1 and w3.
    Leapfrog<T> f3 { timesEps3 (one), timesEps3 (e3), w3.step };

    shiftedButterfly<T> (a, 0, q, nullptr, nullptr);
    for (int p = 1; p < q / 2; ++p)
    {
        if (p % twiddleRestart == 0)
        {
            const T angle = T (p) * phi;
            w1.current = { std::cos (angle), std::sin (angle) };
            w1.next = w1.current * e1;
            w3.current = tripleAngle (w1.current);
            w3.next = tripleAngle (w1.next);
            f1.current = timesEps (w1.current);
            f1.next = timesEps (w1.next);
            f3.current = timesEps3 (w3.current);
            f3.next = timesEps3 (w3.next);
        }
        else
        {
            w1.advance();
            w3.advance();
            f1.advance();
            f3.advance();
        }
        // W^(q-p) = ε·conj(W^p), W^(3(q-p)) = ε³·conj(W^3p).
        const Cx<T> m1 { f1.current.im, f1.current.re }, m3 { -f3.current.im, -f3.current.re };
        shiftedButterfly<T> (a, p, q, &w1.current, &w3.current);
        shiftedButterfly<T> (a, q - p, q, &m1, &m3);
    }
    const Cx<T> h1 { Constants<T>::cos8, Constants<T>::sin8 }, h3 { Constants<T>::sin8, Constants<T>::cos8 };
    shiftedButterfly<T> (a, q / 2, q, &h1, &h3);
}

template <typename T>
inline void stageOfKind (int kind, int m, T* a) noexcept
{
    if (kind == 1)
        stagePlain<T, false> (m, a);
    else
        stageShifted (m, a);
}

//==============================================================================
// Depth-first walk.

template <typename T>
inline void leafSmall (int m, T* a) noexcept
{
    if (m == 128)
    {
        kernel16 (a);
        kernel16Shifted (a + 32);
        kernel16 (a + 64);
        kernel16 (a + 96);
    }
    else
    {
        kernel8 (a);
        kernel8Shifted (a + 16);
        kernel8 (a + 32);
        kernel8 (a + 48);
    }
}

// A leaf of 512 (or 256) elements whose own stage is done: its quarters are
// plain, shifted, plain and of the leaf's kind.
template <typename T>
inline void leaf (int m, int kind, T* a) noexcept
{
    // Both leaf sizes take one more stage per quarter and then a kernel: 512 elements give
    // quarters of 64 values and 16-value kernels, 256 give 32 and 8.
    const bool large = m == 512;
    const int quarter = m / 4;
    const int eighth = quarter / 4;
    auto plainKernel = [large] (T* b)
    {
        if (large)
            kernel16 (b);
        else
            kernel8 (b);
    };
    auto shiftedKernel = [large] (T* b)
    {
        if (large)
            kernel16Shifted (b);
        else
            kernel8Shifted (b);
    };

    stagePlain<T, false> (quarter, a);
    plainKernel (a);
    shiftedKernel (a + eighth);
    plainKernel (a + 2 * eighth);
    plainKernel (a + 3 * eighth);

    T* b = a + quarter;
    stageShifted (quarter, b);
    plainKernel (b);
    shiftedKernel (b + eighth);
    plainKernel (b + 2 * eighth);
    shiftedKernel (b + 3 * eighth);

    b = a + 2 * quarter;
    stagePlain<T, false> (quarter, b);
    plainKernel (b);
    shiftedKernel (b + eighth);
    plainKernel (b + 2 * eighth);
    plainKernel (b + 3 * eighth);

    b = a + 3 * quarter;
    // Within this quarter only the stage and the last kernel depend on the kind; the three kernels
    // below are common to both.
    if (kind == 1)
    {
        stagePlain<T, false> (quarter, b);
        plainKernel (b + 3 * eighth);
    }
    else
    {
        stageShifted (quarter, b);
        shiftedKernel (b + 3 * eighth);
    }
    plainKernel (b);
    shiftedKernel (b + eighth);
    plainKernel (b + 2 * eighth);
}

template <typename T>
inline int treeStages (int m, int j, int k, T* a) noexcept
{
    // k counts leaves from the end, with leaf 0 done by recurse itself. Unless k is a multiple of
    // 4, the leaf is a first, second or third quarter whose parent stage has already run, so one
    // stage is left.
    if (k % 4 != 0)
    {
        const int kind = (k % 2 != 0) ? 1 : 0;
        stageOfKind (kind, m, a + j - m);
        return kind;
    }
    int span = m;
    int index = k;
    // Each factor of 4 in k means the leaf also ends a block four times as long whose own stage is
    // still to run. With m = 256, k = 4 gives a span of 1024 and index 1, hence plain stages of
    // 1024 and then 256.
    while (index % 4 == 0)
    {
        index /= 4;
        span *= 4;
    }
    const int kind = (index % 2 != 0) ? 1 : 0;
    // Larger spans come first, since each stage prepares the input of the next. They all end at j
    // and share one kind, because the last quarter of a block inherits the block's kind.
    for (int s = span; s >= m && s > 128; s /= 4)
        stageOfKind (kind, s, a + j - s);
    return kind;
}

template <typename T>
inline void recurse (int n, T* a) noexcept
{
    // The stage of length n has run already. Its last quarter is plain, and so is the last quarter
    // of that, down to a leaf of 256 or 512 elements: n = 4096 passes through 1024 to 256.
    int m = n;
    while (m > 512)
    {
        m /= 4;
        stagePlain<T, false> (m, a + n - m);
    }
    leaf (m, 1, a + n - m);
    // The remaining leaves are walked from the end of the array to its start; the order matters
    // because treeStages runs a larger block's stage only on reaching that block's last leaf.
    for (int k = 1, j = n - m; j > 0; ++k, j -= m)
    {
        const int kind = treeStages (m, j, k, a);
        leaf (m, kind, a + j - m);
    }
}

template <typename T>
inline void finishAfterFirstStage (int n, T* a) noexcept
{
    if (n <= 128)
        leafSmall (n, a);
    else if (n <= 512)
        leaf (n, 1, a);
    else
        recurse (n, a);
}

template <typename T>
inline void coreForward (int n, T* a) noexcept
{
    // n = 2 falls through both tests, as a single value is its own transform.
    if (n < 9)
    {
        if (n == 4)
            kernel2 (a);
        else if (n == 8)
            kernel4<T, true> (a);
        return;
    }
    if (n <= 32)
    {
        if (n == 32)
        {
            kernel16 (a);
            bitReverse16 (a);
        }
        else
        {
            kernel8 (a);
            bitReverse8 (a);
        }
        return;
    }
    stagePlain<T, false> (n, a);
    finishAfterFirstStage (n, a);
    bitReverse (n, a);
}

// conj(F+(conj z)) for n > 32; the small sizes negate the output index instead.
template <typename T>
inline void coreBackward (int n, T* a) noexcept
{
    if (n < 9)
    {
        if (n == 4)
            kernel2 (a);
        else if (n == 8)
            kernel4<T, false> (a);
        return;
    }
    if (n <= 32)
    {
        if (n == 32)
        {
            // The forward kernel yields bin -k where the backward transform wants bin k, so the
            // permutation also reverses the index; no value needs a sign change.
            kernel16 (a);
            bitReverseNeg16 (a);
        }
        else
        {
            kernel8 (a);
            bitReverseNeg8 (a);
        }
        return;
    }
    stagePlain<T, true> (n, a);
    finishAfterFirstStage (n, a);
    bitReverseConj (n, a);
}

//==============================================================================
// Real, cosine and sine steps.

constexpr int splitRestart = 128; // values of k between recomputed factors
constexpr int rotationRestart = 128;

template <typename T, bool backward>
inline void realSplit (int n, T* a) noexcept
{
    const int half = n / 4; // N/2 for N = n/2 complex values
    const T angle = T (pi / double (n));
    const T sinA = std::sin (angle), cosA = std::cos (angle);
    const T sigma = T (4) * sinA * cosA;
    const T cosStep = T (1) - T (2) * sinA * sinA; // cos(π/N)
    const T sinStep = T (2) * sinA * cosA;         // sin(π/N)
    const T oneHalf = T (0.5);

    // w(k) = (½ - ½ sin(πk/N)) + i·½ cos(πk/N), held as (w(k + 1), w(k)).
    Cx<T> wAbove { T (0), T (0) };
    // w(n/4) is 0 and w(n/4 - 1) is sin²(π/n) + i·sin(π/n)·cos(π/n). The product form avoids
    // subtracting two nearly equal numbers, which ½ - ½·cos(π/N) would do.
    Cx<T> w { sinA * sinA, sinA * cosA };
    // Bin n/4 is its own mirror and needs no change, and bin 0 is left to the caller, so n = 8
    // corrects just the pair k = 1 at a[2] and a[6].
    for (int k = half - 1; k >= 1; --k)
    {
        const int boundary = k + 1;
        // Library values replace both held factors every 128 bins; the first such restart comes at
        // k = n/4 - 129.
        if (boundary < half && (half - boundary) % splitRestart == 0 && 2 * boundary > 4)
        {
            const T theta = angle * T (2 * boundary);
            const T halfSin = oneHalf * std::sin (theta), halfCos = oneHalf * std::cos (theta);
            wAbove = { oneHalf - halfSin, halfCos };
            w = { oneHalf - (halfSin * cosStep - halfCos * sinStep), halfCos * cosStep + halfSin * sinStep };
        }

        const int j = 2 * k;
        // x is Z(k) minus the conjugate of Z(n/2 - k); y below is x times w, or times conj(w) when
        // going back.
        const T xr = a[j] - a[n - j];
        const T xi = a[j + 1] + a[n - j + 1];
        T yr, yi;
        if constexpr (backward)
        {
            yr = w.re * xr + w.im * xi;
            yi = w.re * xi - w.im * xr;
        }
        else
        {
            yr = w.re * xr - w.im * xi;
            yi = w.re * xi + w.im * xr;
        }
        // Bin k loses y and the mirror bin gains conj(y), so one product corrects both.
        a[j] -= yr;
        a[j + 1] -= yi;
        a[n - j] += yr;
        a[n - j + 1] -= yi;

        const Cx<T> below { wAbove.re + sigma * w.im, wAbove.im + sigma * (oneHalf - w.re) };
        wAbove = w;
        w = below;
    }
}

// c(t) = ½(cos tγ - sin tγ), s(t) = ½(cos tγ + sin tγ), γ = π/(2n).
template <typename T, bool sine>
inline void rotation (int n, T* a) noexcept
{
    const T gamma = T (halfPi / double (n));
    const T cosG = std::cos (gamma), sinG = std::sin (gamma);
    const T sigma = T (2) * sinG;
    const T oneHalf = T (0.5);
    T cPrev = oneHalf, sPrev = oneHalf;
    T c = oneHalf * (cosG - sinG), s = oneHalf * (cosG + sinG);
    const int middle = n / 2;
    for (int t = 1; t < middle; ++t)
    {
        const int t0 = t - 1;
        // A restart renews the pairs for t - 1 and t. The first one needs t = 129, so arrays of up
        // to 256 elements run on the recurrence alone.
        if (t0 > 0 && t0 % rotationRestart == 0 && t0 < middle - 2)
        {
            const T theta = T (t0) * gamma;
            const T cosT = std::cos (theta), sinT = std::sin (theta);
            cPrev = oneHalf * (cosT - sinT);
            sPrev = oneHalf * (cosT + sinT);
            c = cPrev * cosG - sPrev * sinG;
            s = cPrev * sinG + sPrev * cosG;
        }

        const T low = a[t], high = a[n - t];
        // In both variants the two-by-two matrix is symmetric and c² + s² = ½, so applying the
        // step twice gives half the input; that is why one function serves both directions.
        if constexpr (sine)
        {
            a[t] = s * high - c * low;
            a[n - t] = c * high + s * low;
        }
        else
        {
            a[t] = c * low + s * high;
            a[n - t] = s * low - c * high;
        }

        // Leapfrog again: the derivative of c is -s and that of s is c, with 2·sin γ as the step.
        const T cNext = cPrev - sigma * s;
        const T sNext = sPrev + sigma * c;
        cPrev = c;
        sPrev = s;
        c = cNext;
        s = sNext;
    }
    // At t = n/2 the angle is π/4, where c = 0 and s = cos(π/4); the element is paired with
    // itself, so only a scale remains.
    a[middle] = a[middle] * Constants<T>::cos4;
}

// C1 = cos(π/4)·sin(π/8) and C2 = cos(π/4)·cos(π/8), products of the
// working-precision factors (C2 in float is 0x3F273D74).
template <typename T>
inline T twiddle4C1() noexcept
{
    return Constants<T>::cos4 * Constants<T>::sin8;
}

template <typename T>
inline T twiddle4C2() noexcept
{
    return Constants<T>::cos4 * Constants<T>::cos8;
}

template <typename T, bool sine>
inline void rotation4 (int n, T* a) noexcept
{
    const int m = n / 2;
    if (m == 2)
    {
        const T c1 = twiddle4C1<T>(), c2 = twiddle4C2<T>();
        const T x1 = a[1], x3 = a[3];
        if constexpr (sine)
        {
            a[1] = x3 * c2 - c1 * x1;
            a[3] = x3 * c1 + x1 * c2;
        }
        else
        {
            a[1] = x1 * c1 + x3 * c2;
            a[3] = x1 * c2 - c1 * x3;
        }
    }
    a[m] = a[m] * Constants<T>::cos4;
}

//==============================================================================
// Entry points.

template <typename T>
inline void fftComplex (int n, int sign, T* a) noexcept
{
    if (sign >= 0)
        coreForward (n, a);
    else
        coreBackward (n, a);
}

template <typename T>
inline void fftReal (int n, int sign, T* a) noexcept
{
    if (n < 2)
        return;
    if (sign >= 0)
    {
        // For n = 4 the only bin besides 0 is the self-mirrored one, so no split is needed; for n
        // = 2 the sum and difference below are the whole transform.
        if (n > 4)
        {
            coreForward (n, a);
            realSplit<T, false> (n, a);
        }
        else if (n == 4)
        {
            kernel2 (a);
        }
        const T t = a[0] - a[1];
        a[0] = a[0] + a[1];
        a[1] = t;
    }
    else
    {
        // a[1] has to be set first, since a[0] is then found from it: 10 and 4 give a[1] = 3 and
        // a[0] = 7, which the forward step turns back into 10 and 4.
        a[1] = T (0.5) * (a[0] - a[1]);
        a[0] = a[0] - a[1];
        if (n > 4)
        {
            realSplit<T, true> (n, a);
            coreBackward (n, a);
        }
        else if (n == 4)
        {
            kernel2 (a);
        }
    }
}

template <typename T, bool sine>
inline void halfSampleForward (int n, T* a) noexcept
{
    if (n > 4)
    {
        // The sum and difference of a[0] and a[1] are left to the caller, which takes them in its
        // own pass.
        rotation<T, sine> (n, a);
        coreForward (n, a);
        realSplit<T, false> (n, a);
    }
    else if (n == 4)
    {
        rotation4<T, sine> (4, a);
        kernel2 (a);
    }
    else
    {
        rotation4<T, sine> (2, a);
    }
}

template <typename T, bool sine>
inline void halfSampleBackward (int n, T* a) noexcept
{
    if (n > 4)
    {
        // The steps of halfSampleForward in reverse order; each one undoes its counterpart up to a
        // scale.
        realSplit<T, true> (n, a);
        coreBackward (n, a);
        rotation<T, sine> (n, a);
    }
    else if (n == 4)
    {
        kernel2 (a);
        rotation4<T, sine> (4, a);
    }
    else
    {
        rotation4<T, sine> (2, a);
    }
}

template <typename T>
inline void fftCosine (int n, int sign, T* a) noexcept
{
    if (n < 2)
        return;
    if (sign < 0)
    {
        const T x = a[n - 1];
        // Runs downwards so that a[j - 1] is read before the next pass writes there. For n = 4 the
        // input 1, 2, 3, 4 becomes 5, -3, 5, 1, and the final result is 10, -3.154, 0, -0.224.
        for (int j = n - 2; j >= 2; j -= 2)
        {
            a[j + 1] = a[j] - a[j - 1];
            a[j] = a[j] + a[j - 1];
        }
        a[1] = a[0] - x;
        a[0] = a[0] + x;
        halfSampleBackward<T, false> (n, a);
    }
    else
    {
        halfSampleForward<T, false> (n, a);
        const T x = a[0] - a[1];
        a[0] = a[0] + a[1];
        for (int j = 2; j <= n - 2; j += 2)
        {
            a[j - 1] = a[j] - a[j + 1];
            a[j] = a[j] + a[j + 1];
        }
        a[n - 1] = x;
    }
}

template <typename T>
inline void fftSine (int n, int sign, T* a) noexcept
{
    if (n < 2)
        return;
    if (sign < 0)
    {
        // Saved because the loop overwrites it first. For n = 4 the input 1, 2, 3, 4 becomes -3,
        // 5, 1, -5 before the transform and ends as -2, 6.533, -2.828, 2.706.
        const T x = a[n - 1];
        for (int j = n - 2; j >= 2; j -= 2)
        {
            a[j + 1] = -a[j] - a[j - 1];
            a[j] = a[j] - a[j - 1];
        }
        a[1] = a[0] + x;
        a[0] = a[0] - x;
        halfSampleBackward<T, true> (n, a);
    }
    else
    {
        halfSampleForward<T, true> (n, a);
        const T x = a[0] - a[1];
        a[0] = a[0] + a[1];
        for (int j = 2; j <= n - 2; j += 2)
        {
            a[j - 1] = -a[j] - a[j + 1];
            a[j] = a[j] - a[j + 1];
        }
        a[n - 1] = -x;
    }
}

template <typename T>
inline void fftCosineI (int n, T* a) noexcept
{
    if (n < 2)
        return;
    int m = n / 2;
    for (int j = 0; j < m; ++j)
    {
        const int k = n - j;
        const T low = a[j], high = a[k];
        // Differences go to the lower half and feed the odd outputs; sums go to the upper half,
        // stored backwards, and feed the even ones.
        a[j] = low - high;
        a[k] = low + high;
    }
    // Kept in s because from the second round on the matching slot a[2m] holds finished results.
    T s = a[n];
    while (m >= 2)
    {
        fftCosine (m, 1, a);
        // Reversed here so that the single reversal at the end sends a[m + i] to its output place;
        // for m = 2 reversal changes nothing.
        if (m > 2)
            bitReverseReal (m, a);
        const int h = m / 2;
        const T t = a[m];
        // Finished values move to a[m] and up, while the sums are folded once more into the lower
        // half for the next, half as long round.
        a[m] = a[0];
        a[0] = s - t;
        s = s + t;
        for (int j = 1; j < h; ++j)
        {
            const int k = m - j;
            const T x = a[m + k], y = a[m + j];
            a[m + j] = a[j];
            a[m + k] = a[k];
            a[j] = x - y;
            a[k] = x + y;
        }
        std::swap (a[h], a[m + h]);
        m = h;
    }
    // What is left is a three-point transform. For n = 2 the input 1, 2, 3 has been folded to a[0]
    // = -2 and s = 4, with t = 2, and ends as 6, -2, 2.
    const T t = a[1];
    a[1] = a[0];
    a[0] = s + t;
    a[n] = s - t;
    if (n > 2)
        bitReverseReal (n, a);
}

template <typename T>
inline void fftSineI (int n, T* a) noexcept
{
    if (n < 2)
        return;
    int m = n / 2;
    for (int j = 1; j < m; ++j)
    {
        const int k = n - j;
        const T low = a[j], high = a[k];
        // The sine terms have the opposite symmetry, so here the sums feed the odd outputs.
        a[j] = low + high;
        a[k] = low - high;
    }
    // fftSine reads its last input from a[0], and the middle element, which has no partner, is
    // that input.
    a[0] = a[m];
    while (m >= 2)
    {
        fftSine (m, 1, a);
        if (m > 2)
            bitReverseReal (m, a);
        const int h = m / 2;
        for (int j = 1; j < h; ++j)
        {
            const int k = m - j;
            const T x = a[m + k], y = a[m + j];
            a[m + j] = a[j];
            a[m + k] = a[k];
            a[j] = x + y;
            a[k] = x - y;
        }
        // a[0] moves to a[m] before the middle element of the next round takes its place as the
        // last DST-III input.
        a[m] = a[0];
        a[0] = a[m + h];
        a[m + h] = a[h];
        m = h;
    }
    // The last round leaves one value, the output at n/2, which the reversal moves there from
    // index 1.
    a[1] = a[0];
    a[0] = T (0);
    if (n > 2)
        bitReverseReal (n, a);
}

} // namespace toolbox::fft_detail
