#include "dsp/TVKLPCAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKLPCVocoderVectors.h"

namespace
{
// The recursion needs a few samples beyond the order to mean anything.
constexpr size_t minimumSpareSamples = 5;

using namespace TVKLPCVectors;

// Sixteen lags at a time, up to five such blocks per pass over the frame.
constexpr size_t lagWidth = 16;
constexpr size_t lagVectorsPerPass = 5;
// Products are summed in single precision over this many samples, then in double.
constexpr size_t productRun = 32;
// The recursion's dot products sum in sixteen lanes.
constexpr size_t dotLanes = 16;

/** The lags of a last run that holds no more than this many are summed in one four-wide vector. */
constexpr size_t quadWidth = 4;

/** One lag vector's sums, lagWidth lanes. An alias, as clang takes a variable
    template in a parameter's array bound for an expression. */
template <typename V>
using LagSums = V[lagWidth / widthOf<V, float>];

/** sum[v] += x[i] rows[i + v lagWidth ..] for each i of [begin, end), and
    quad[u] += x[i] rows[i + numVectors lagWidth + u quadWidth ..]. */
template <typename V, size_t numVectors, size_t numQuads>
TVK_LPC_BODY void addLagProducts (LagSums<V>* sum, Floats4* quad, const float* x, const float* rows, size_t begin,
                                  size_t end) noexcept
{
    constexpr auto width = widthOf<V, float>;

    // Unrolled: at low orders the loop's own counting is as much as its products.
#pragma GCC unroll 4
    for (size_t i = begin; i < end; ++i)
    {
        const auto xi = x[i];

        for (size_t v = 0; v < numVectors; ++v)
        {
            for (size_t q = 0; q < lagWidth / width; ++q)
            {
                V row;
                std::memcpy (&row, rows + i + v * lagWidth + q * width, sizeof (row));
                sum[v][q] += xi * row;
            }
        }

        for (size_t u = 0; u < numQuads; ++u)
        {
            Floats4 row;
            std::memcpy (&row, rows + i + numVectors * lagWidth + u * quadWidth, sizeof (row));
            quad[u] += xi * row;
        }
    }
}

/** out[first + j] = sum x[i] x[i + first + j] over numVectors x lagWidth lags
    and numQuads x quadWidth more. Rows at or past tailStart are read from
    tail (x from tailStart, then zeros), so no read passes the frame's end.
    Each lag sums alike in whatever vector it lies. */
/** Two runs of products side by side, the first from start and the second a
    run later, each summed in its own lanes in sample order: the second
    run's lags v lagWidth read what the first run's lags v lagWidth + productRun
    read, so with one vector to a run of lags those rows are read once for both. */
template <typename V, size_t numVectors, size_t numQuads>
TVK_LPC_BODY void addLagProductsTwice (V* sumA, V* sumB, Floats4* quadA, Floats4* quadB, const float* x,
                                       const float* rows, size_t start) noexcept
{
    constexpr auto shift = productRun / lagWidth;
    static_assert (widthOf<V, float> == lagWidth && shift * lagWidth == productRun);

    for (size_t u = 0; u < productRun; ++u)
    {
        const auto i = start + u;
        const auto xa = x[i];
        const auto xb = x[i + productRun];

        for (size_t w = 0; w < numVectors + shift; ++w)
        {
            V row;
            std::memcpy (&row, rows + i + w * lagWidth, sizeof (row));
#if defined(__x86_64__) && ! defined(__clang__)
            // One read in a register for both products, not one folded into each
            // (clang checks the register class against the file's own target).
            asm("" : "+v"(row));
#endif
            if (w < numVectors)
                sumA[w] += xa * row;

            if (w >= shift)
                sumB[w - shift] += xb * row;
        }

        for (size_t q = 0; q < numQuads; ++q)
        {
            Floats4 row;
            std::memcpy (&row, rows + i + numVectors * lagWidth + q * quadWidth, sizeof (row));
            quadA[q] += xa * row;
            std::memcpy (&row, rows + i + productRun + numVectors * lagWidth + q * quadWidth, sizeof (row));
            quadB[q] += xb * row;
        }
    }
}

template <typename V, size_t numVectors, size_t numQuads = 0>
TVK_LPC_BODY void correlatePass (const float* x, size_t n, const float* tail, size_t tailStart, size_t first,
                                 double* out) noexcept
{
    constexpr auto width = widthOf<V, float>;
    constexpr auto numLags = numVectors * lagWidth + numQuads * quadWidth;
    double total[numLags] {};

    const auto addRun = [&total] (const V (*sum)[lagWidth / width], const Floats4* quad) noexcept
    {
        for (size_t v = 0; v < numVectors; ++v)
            for (size_t l = 0; l < lagWidth; ++l)
                total[v * lagWidth + l] += static_cast<double> (sum[v][l / width][l % width]);

        for (size_t l = 0; l < numQuads * quadWidth; ++l)
            total[numVectors * lagWidth + l] += static_cast<double> (quad[l / quadWidth][l % quadWidth]);
    };

    size_t start = 0;

    // Pairs of runs whose rows all lie before the tail, where the levels of one vector to a run of lags have them.
    if constexpr (width == lagWidth)
    {
        for (; start + 2 * productRun <= tailStart; start += 2 * productRun)
        {
            V sumA[numVectors][1] {};
            V sumB[numVectors][1] {};
            Floats4 quadA[numQuads + 1] {};
            Floats4 quadB[numQuads + 1] {};
            addLagProductsTwice<V, numVectors, numQuads> (&sumA[0][0], &sumB[0][0], quadA, quadB, x, x + first, start);
            addRun (sumA, quadA);
            addRun (sumB, quadB);
        }
    }

    for (; start < n; start += productRun)
    {
        const auto end = std::min (n, start + productRun);
        const auto split = std::clamp (tailStart, start, end);
        V sum[numVectors][lagWidth / width] {};
        Floats4 quad[numQuads + 1] {};
        addLagProducts<V, numVectors, numQuads> (sum, quad, x, x + first, start, split);

        // tail[j] is x[tailStart + j]; a run that ends before the tail has no
        // place in it (its offset would wrap).
        if (split < end)
            addLagProducts<V, numVectors, numQuads> (sum, quad, x + split, tail + (split - tailStart) + first, 0,
                                                     end - split);
        addRun (sum, quad);
    }

    std::copy (total, total + numLags, out + first);
}

/** out[k] = sum over i of x[i] x[i + k] for k < numLagVectors x lagWidth,
    or, with quadTail, for k below numLagVectors - 1 of them and quadWidth more. */
template <typename V>
TVK_LPC_BODY void correlateBody (const float* x, size_t n, const float* tail, size_t tailStart, size_t numLagVectors,
                                 bool quadTail, double* out) noexcept
{
    // As few passes as the registers allow, shared out evenly; each lag's sum is alike in any grouping.
    const auto numFull = quadTail && numLagVectors > 1 ? numLagVectors - 1 : numLagVectors;
    const auto withQuad = numFull < numLagVectors;
    const auto numPasses = (numFull + lagVectorsPerPass - 1) / lagVectorsPerPass;

    for (size_t pass = 0, v = 0; pass < numPasses; ++pass)
    {
        const auto first = v * lagWidth;
        const auto count = (numFull - v + (numPasses - pass) - 1) / (numPasses - pass);
        // The last pass takes the quad along.
        const auto quad = withQuad && pass + 1 == numPasses;

        switch (count)
        {
            case 1:
                quad ? correlatePass<V, 1, 1> (x, n, tail, tailStart, first, out)
                     : correlatePass<V, 1> (x, n, tail, tailStart, first, out);
                break;
            case 2:
                quad ? correlatePass<V, 2, 1> (x, n, tail, tailStart, first, out)
                     : correlatePass<V, 2> (x, n, tail, tailStart, first, out);
                break;
            case 3:
                quad ? correlatePass<V, 3, 1> (x, n, tail, tailStart, first, out)
                     : correlatePass<V, 3> (x, n, tail, tailStart, first, out);
                break;
            case 4:
                quad ? correlatePass<V, 4, 1> (x, n, tail, tailStart, first, out)
                     : correlatePass<V, 4> (x, n, tail, tailStart, first, out);
                break;
            default:
                quad ? correlatePass<V, 5, 1> (x, n, tail, tailStart, first, out)
                     : correlatePass<V, 5> (x, n, tail, tailStart, first, out);
                break;
        }

        v += count;
    }
}

/** The sum of dotLanes lanes, lane l being s[l / width][l % width]: they
    fold as halves, pairwise (lane l takes lane l + half), in registers. */
template <typename D>
TVK_LPC_BODY double foldLanes (D* s) noexcept
{
    constexpr auto width = widthOf<D, double>;

    for (size_t half = dotLanes / 2; half >= width; half /= 2)
        for (size_t q = 0; q < half / width; ++q)
            s[q] += s[q + half / width];

    const auto v = s[0];

    if constexpr (width == 8)
    {
        const auto four = __builtin_shufflevector (v, v, 0, 1, 2, 3) + __builtin_shufflevector (v, v, 4, 5, 6, 7);
        const auto two = __builtin_shufflevector (four, four, 0, 1) + __builtin_shufflevector (four, four, 2, 3);
        return two[0] + two[1];
    }
    else if constexpr (width == 4)
    {
        const auto two = __builtin_shufflevector (v, v, 0, 1) + __builtin_shufflevector (v, v, 2, 3);
        return two[0] + two[1];
    }
    else
    {
        return v[0] + v[1];
    }
}

/** sum a[j] b[j] over j < count in dotLanes lanes, folded pairwise. The
    sums run over whole runs of lanes: both operands are read up to count
    rounded up, where a holds zeros (and b finite values). */
template <typename D>
TVK_LPC_BODY double laneDotBody (const double* a, const double* b, size_t count) noexcept
{
    constexpr auto width = widthOf<D, double>;
    constexpr auto parts = dotLanes / width;
    D s[parts] {};

    for (size_t j = 0; j < count; j += dotLanes)
    {
        for (size_t q = 0; q < parts; ++q)
        {
            D x, y;
            std::memcpy (&x, a + j + q * width, sizeof (x));
            std::memcpy (&y, b + j + q * width, sizeof (y));
            s[q] += x * y;
        }
    }

    return foldLanes<D> (s);
}

/** Puts v's lanes in reverse order. */
template <typename D>
TVK_LPC_BODY void reverseLanes (D& v) noexcept
{
    if constexpr (widthOf<D, double> == 8)
        v = __builtin_shufflevector (v, v, 7, 6, 5, 4, 3, 2, 1, 0);
    else if constexpr (widthOf<D, double> == 4)
        v = __builtin_shufflevector (v, v, 3, 2, 1, 0);
    else
        v = __builtin_shufflevector (v, v, 1, 0);
}

/** One stage of the recursion and the next stage's dot product in one pass:
    out[j] = in[j] - k in[m - j] for 0 < j < m, out[m] = k, and the sum of
    out[j] b[j - 1] over j from 1 to m in the lanes and order of laneDotBody.
    in has dotLanes zeros in front and zeros from m on; out from m + 1 on
    is left holding zeros. */
template <typename D>
TVK_LPC_BODY double stepUpAndDotBody (double* out, const double* in, size_t m, double k, const double* b) noexcept
{
    constexpr auto width = widthOf<D, double>;
    constexpr auto parts = dotLanes / width;
    D s[parts] {};

    // One run of lanes: the last one (holding j = m) puts k at m and zeros past it.
    const auto run = [&] (size_t start, auto edge) noexcept
    {
        for (size_t q = 0; q < parts; ++q)
        {
            const auto j = start + q * width;
            D forwards, backwards, other;
            std::memcpy (&forwards, in + j, sizeof (forwards));
            // in[m - j - l] for lane l: a run that may reach into the zeros in front.
            std::memcpy (&backwards, in + static_cast<std::ptrdiff_t> (m - j) - static_cast<std::ptrdiff_t> (width - 1),
                         sizeof (backwards));
            std::memcpy (&other, b + j - 1, sizeof (other));
            reverseLanes (backwards);
            D stage = forwards - k * backwards;

            if constexpr (decltype (edge)::value)
            {
                // Each lane's place in the run (a constant) against m's: one
                // conversion a stage instead of one a lane.
                D index {};

                for (size_t l = 0; l < width; ++l)
                    index[l] = static_cast<double> (q * width + l);

                const auto last = static_cast<double> (m - start);
                const D top = index == last ? D {} + k : D {};
                stage = index < last ? stage : top;
            }

            std::memcpy (out + j, &stage, sizeof (stage));
            s[q] += stage * other;
        }
    };

    size_t start = 1;

    for (; start + dotLanes <= m; start += dotLanes)
        run (start, std::false_type {});

    run (start, std::true_type {});
    return foldLanes<D> (s);
}

/** The recursion from stage 2 to p in predictor form, stage 1 being in
    current; returns the buffer holding the last stage. Both buffers have
    dotLanes zeros in front and room for dotLanes past the order. */
template <typename D>
TVK_LPC_BODY double* levinsonStagesBody (const double* r, const double* reversed, double* current, double* previous,
                                         double* reflection, size_t p, double error) noexcept
{
    auto failed = false;
    // r[m - j] = reversed[p - m + j]: both run forwards; previous is zero from m on.
    auto dot = laneDotBody<D> (current + 1, reversed + (p - 1), 1);

    for (size_t m = 2; m <= p; ++m)
    {
        std::swap (current, previous);

        auto k = 0.0;

        if (! failed)
        {
            const auto sum = r[m] - dot;

            k = error > 0.0 ? sum / error : 0.0;

            if (! std::isfinite (k) || std::abs (k) > TVKLPCAnalyzer::reflectionLimit || error <= 0.0)
            {
                // An unstable stage ends the recursion: every later stage stays 0.
                k = 0.0;
                failed = true;
            }
        }

        dot = stepUpAndDotBody<D> (current, previous, m, k, reversed + (p - m));
        reflection[m] = k;
        error *= 1.0 - k * k;
    }

    return current;
}

/** bins[i] = re^2 + im^2 and bins[i + 1] = 0 for the count interleaved
    pairs, each as the scalar form sums them. */
template <typename D>
TVK_LPC_BODY void powerSpectrumBody (double* bins, size_t count) noexcept
{
    constexpr auto width = widthOf<D, double>;
    const auto end = 2 * count;
    size_t i = 0;

    for (; i + width <= end; i += width)
    {
        D v;
        std::memcpy (&v, bins + i, sizeof (v));
        const auto squares = v * v;
        // re^2 + im^2 in the real lanes (im^2 + re^2, the same, in the
        // imaginary ones, which are then cleared).
        const D zero {};
        D power;

        if constexpr (width == 8)
        {
            const D sums = squares + __builtin_shufflevector (squares, squares, 1, 0, 3, 2, 5, 4, 7, 6);
            power = __builtin_shufflevector (sums, zero, 0, 8, 2, 10, 4, 12, 6, 14);
        }
        else if constexpr (width == 4)
        {
            const D sums = squares + __builtin_shufflevector (squares, squares, 1, 0, 3, 2);
            power = __builtin_shufflevector (sums, zero, 0, 4, 2, 6);
        }
        else
        {
            const D sums = squares + __builtin_shufflevector (squares, squares, 1, 0);
            power = __builtin_shufflevector (sums, zero, 0, 2);
        }

        std::memcpy (bins + i, &power, sizeof (power));
    }

    for (; i < end; i += 2)
    {
        bins[i] = bins[i] * bins[i] + bins[i + 1] * bins[i + 1];
        bins[i + 1] = 0.0;
    }
}

/** out[j] = in[j] - k in[m - j] for 0 < j < m: one stage of the recursion. */
TVK_LPC_BODY void stepUpBody (double* out, const double* in, size_t m, double k) noexcept
{
    for (size_t j = 1; j < m; ++j)
        out[j] = in[j] - k * in[m - j];
}

/** out[j] = (in[j] + k in[m - j]) reciprocal for 0 < j < m: one stage back. */
TVK_LPC_BODY void stepDownBody (double* out, const double* in, size_t m, double k, double reciprocal) noexcept
{
    for (size_t j = 1; j < m; ++j)
        out[j] = (in[j] + k * in[m - j]) * reciprocal;
}

// The entry points of each level, and the choice between them.
#define TVK_LPC_ANALYSIS_KERNELS(attributes, suffix, FloatVector, DoubleVector)                                        \
    attributes void correlate##suffix (const float* x, size_t n, const float* tail, size_t tailStart,                  \
                                       size_t numLagVectors, bool quadTail, double* out) noexcept                      \
    {                                                                                                                  \
        correlateBody<FloatVector> (x, n, tail, tailStart, numLagVectors, quadTail, out);                              \
    }                                                                                                                  \
    attributes double* levinsonStages##suffix (const double* r, const double* reversed, double* current,               \
                                               double* previous, double* reflection, size_t p, double error) noexcept  \
    {                                                                                                                  \
        return levinsonStagesBody<DoubleVector> (r, reversed, current, previous, reflection, p, error);                \
    }                                                                                                                  \
    attributes void stepUp##suffix (double* out, const double* in, size_t m, double k) noexcept                        \
    {                                                                                                                  \
        stepUpBody (out, in, m, k);                                                                                    \
    }                                                                                                                  \
    attributes void powerSpectrum##suffix (double* bins, size_t count) noexcept                                        \
    {                                                                                                                  \
        powerSpectrumBody<DoubleVector> (bins, count);                                                                 \
    }                                                                                                                  \
    attributes void stepDown##suffix (double* out, const double* in, size_t m, double k, double reciprocal) noexcept   \
    {                                                                                                                  \
        stepDownBody (out, in, m, k, reciprocal);                                                                      \
    }

TVK_LPC_ANALYSIS_KERNELS (TVK_LPC_PLAIN, Plain, Floats4, Doubles2)
#if defined(__x86_64__)
TVK_LPC_ANALYSIS_KERNELS (TVK_LPC_AVX2, Avx2, Floats8, Doubles4)
TVK_LPC_ANALYSIS_KERNELS (TVK_LPC_AVX512, Avx512, Floats16, Doubles8)
#define TVK_LPC_CHOOSE(name, ...)                                                                                      \
    (level == Level::avx512 ? name##Avx512 (__VA_ARGS__)                                                               \
                            : (level == Level::avx2 ? name##Avx2 (__VA_ARGS__) : name##Plain (__VA_ARGS__)))
#else
#define TVK_LPC_CHOOSE(name, ...) name##Plain (__VA_ARGS__)
#endif

void correlate (const float* x, size_t n, const float* tail, size_t tailStart, size_t numLagVectors, bool quadTail,
                double* out) noexcept
{
    TVK_LPC_CHOOSE (correlate, x, n, tail, tailStart, numLagVectors, quadTail, out);
}

double* levinsonStages (const double* r, const double* reversed, double* current, double* previous, double* reflection,
                        size_t p, double error) noexcept
{
    return TVK_LPC_CHOOSE (levinsonStages, r, reversed, current, previous, reflection, p, error);
}

void stepUp (double* out, const double* in, size_t m, double k) noexcept
{
    TVK_LPC_CHOOSE (stepUp, out, in, m, k);
}

void stepDown (double* out, const double* in, size_t m, double k, double reciprocal) noexcept
{
    TVK_LPC_CHOOSE (stepDown, out, in, m, k, reciprocal);
}

void powerSpectrum (double* bins, size_t count) noexcept
{
    TVK_LPC_CHOOSE (powerSpectrum, bins, count);
}

void resizeTo (std::vector<double>& v, size_t size, double newValue)
{
    v.resize (size, newValue);
}
} // namespace

void TVKLPCAnalyzer::prepare (size_t maximumOrder, double newSampleRate)
{
    maxOrder = maximumOrder;
    sampleRate = newSampleRate;
    cachedBandwidthHz = -1.0f;
    cachedLagWindowHz = -1.0f;

    const auto size = maxOrder + 1;
    autocorrelation.assign (size, 0.0);
    const auto lagSpan = (size + lagWidth - 1) / lagWidth * lagWidth;
    lagSums.assign (lagSpan, 0.0);
    lagTail.assign (2 * lagSpan, 0.0f);
    polynomial.assign (size, 0.0);
    // The recursion reads whole runs of lanes before its coefficients and past the order.
    scratchA.assign (size + 2 * dotLanes, 0.0);
    scratchB.assign (size + 2 * dotLanes, 0.0);
    reversedAutocorrelation.assign (size + dotLanes, 0.0);
    reflection.assign (size, 0.0);
    coefficients.assign (size, 0.0f);
    responseCoefficients.assign (size, 0.0f);
    resizeTo (lagWindow, size, 1.0);
    resizeTo (bandwidthWeights, size, 1.0);
    // Sized whether or not smoothing is on, so the switch may be set at any time.
    smoothedReflection.assign (size, 0.0);
    deferredPolynomial.assign (size, 0.0);
    deferredReflection.assign (size, 0.0);
    reflectionsDeferred = false;
    publishedOrder.store (0);
}

void TVKLPCAnalyzer::reset() noexcept
{
    std::fill (polynomial.begin(), polynomial.end(), 0.0);
    std::fill (reflection.begin(), reflection.end(), 0.0);
    std::fill (coefficients.begin(), coefficients.end(), 0.0f);
    cachedLagWindowHz = -1.0f;
    cachedBandwidthHz = -1.0f;

    if (smoothReflections)
        std::fill (smoothedReflection.begin(), smoothedReflection.end(), 0.0);

    reflectionsDeferred = false;

    publishedOrder.store (0);
}

void TVKLPCAnalyzer::setFrameLength (int32_t newFrameLength)
{
    frameLength = newFrameLength;
    const auto n = static_cast<size_t> (std::max (frameLength, 0));

    if (maxOrder < transformOrder || n <= maxOrder)
    {
        transform.reset();
        return;
    }

    // Room for every lag up to the highest order keeps the correlation linear.
    const auto size = TVKDoubleFFT::sizeFor (static_cast<int> (n + maxOrder));

    if (transform == nullptr || transform->getSize() != size)
        transform = std::make_unique<TVKDoubleFFT> (size);
}

bool TVKLPCAnalyzer::transformCovers (size_t p) const noexcept
{
    const auto n = static_cast<size_t> (std::max (frameLength, 0));
    return p >= transformOrder && transform != nullptr && static_cast<size_t> (transform->getSize()) >= n + p;
}

size_t TVKLPCAnalyzer::usableOrder (size_t requested) const noexcept
{
    auto p = std::min (requested, maxOrder);
    const auto n = static_cast<size_t> (std::max (frameLength, 0));

    if (n < p + minimumSpareSamples)
        p = n > minimumSpareSamples ? n - minimumSpareSamples : 0;

    return p;
}

void TVKLPCAnalyzer::computeAutocorrelation (const float* x, size_t p) noexcept
{
    const auto n = static_cast<size_t> (frameLength);
    const auto reciprocal = n > 0 ? 1.0 / static_cast<double> (n) : 0.0;

    if (transformCovers (p))
    {
        // The inverse transform of the power spectrum, unscaled (size times the sums).
        const auto size = static_cast<size_t> (transform->getSize());
        auto* samples = transform->getRealBuffer();

        // Without a frame, it was written there already.
        if (x != nullptr)
            std::copy (x, x + n, samples);

        std::fill (samples + n, samples + size, 0.0);
        transform->performForwardOnBuffers();

        auto* bins = transform->getComplexBuffer();

        powerSpectrum (bins, size / 2 + 1);

        transform->performInverseOnBuffers();
        const auto scale = reciprocal / static_cast<double> (size);

        for (size_t k = 0; k <= p; ++k)
            autocorrelation[k] = samples[k] * scale;

        return;
    }

    // A frame written to the transform's input is analysed only by the transform.
    if (x == nullptr)
    {
        std::fill (autocorrelation.begin(), autocorrelation.end(), 0.0);
        return;
    }

    // The last span rows reach past the frame: they come from a copy with zeros behind it.
    const auto numLagVectors = (p + lagWidth) / lagWidth;
    const auto span = numLagVectors * lagWidth;

    if (lagTail.size() < 2 * span || lagSums.size() < span)
        return;

    const auto tailStart = n > span ? n - span : 0;
    std::copy (x + tailStart, x + n, lagTail.begin());
    std::fill (lagTail.begin() + static_cast<std::ptrdiff_t> (n - tailStart), lagTail.end(), 0.0f);
    // A last run of no more than a quad's lags (the highest order among them) takes a narrow vector.
    const auto lastRun = (p + 1) - (numLagVectors - 1) * lagWidth;
    correlate (x, n, lagTail.data(), tailStart, numLagVectors, lastRun <= quadWidth, lagSums.data());
    std::copy (lagSums.begin(), lagSums.begin() + static_cast<std::ptrdiff_t> (p + 1), autocorrelation.begin());

    for (size_t k = 0; k <= p; ++k)
        autocorrelation[k] *= reciprocal;
}

void TVKLPCAnalyzer::levinsonDurbin (size_t p) noexcept
{
    auto& r = autocorrelation;

    std::fill (polynomial.begin(), polynomial.end(), 0.0);
    std::fill (reflection.begin(), reflection.end(), 0.0);
    polynomial[0] = 1.0;

    if (p == 0 || r[0] < tinyPower)
        return;

    r[0] += std::max (regularisationFloor, regularisationRatio * r[0]);

    // Predictor form: x[n] is predicted by sum c[j] x[n - j]. The stages read
    // runs of lanes on both sides of their coefficients: zeros in front.
    std::fill (scratchA.begin(), scratchA.end(), 0.0);
    std::fill (scratchB.begin(), scratchB.end(), 0.0);
    auto* current = scratchA.data() + dotLanes;
    auto* previous = scratchB.data() + dotLanes;

    auto* reversed = reversedAutocorrelation.data();

    for (size_t t = 0; t <= p; ++t)
        reversed[t] = r[p - t];

    const auto k1 = r[1] / r[0];
    current[1] = k1;
    reflection[1] = k1;
    const auto error = (1.0 - k1 * k1) * r[0];
    current = levinsonStages (r.data(), reversed, current, previous, reflection.data(), p, error);

    for (size_t j = 1; j <= p; ++j)
        polynomial[j] = -current[j];
}

void TVKLPCAnalyzer::expandBandwidth (size_t p) noexcept
{
    for (size_t i = 0; i <= p; ++i)
        polynomial[i] *= bandwidthWeights[i];

    for (size_t i = p + 1; i <= maxOrder; ++i)
        reflection[i] = 0.0;

    // At full weight the smoothed reflections are the frame's own and the
    // polynomial stays as it is: they are needed only once a later frame
    // smooths, so the step-down waits for that.
    if (smoothReflections && smoothing == 1.0)
    {
        std::copy (polynomial.begin(), polynomial.begin() + static_cast<std::ptrdiff_t> (p + 1),
                   deferredPolynomial.begin());
        deferredOrder = p;
        reflectionsDeferred = true;
        deferredThisFrame = true;
        return;
    }

    stepDownInto (polynomial.data(), p, reflection.data());
}

void TVKLPCAnalyzer::stepDownInto (const double* poly, size_t p, double* out) noexcept
{
    // Step-down: the reflection coefficients of the polynomial.
    std::copy (poly, poly + p + 1, scratchA.begin());
    auto* current = scratchA.data();
    auto* lower = scratchB.data();

    for (size_t m = p; m >= 1; --m)
    {
        const auto k = -current[m];
        out[m] = k;

        if (m >= 2)
        {
            const auto denominator = 1.0 - k * k;
            const auto reciprocal = denominator > 0.0 ? 1.0 / denominator : 0.0;

            stepDown (lower, current, m, k, reciprocal);

            lower[0] = 1.0;
            std::swap (current, lower);
        }
    }

    out[0] = 0.0;
}

void TVKLPCAnalyzer::resolveDeferredReflections() noexcept
{
    if (! reflectionsDeferred)
        return;

    // Smoothed at the weight of 1 that frame had, as the smoothing would have then.
    reflectionsDeferred = false;
    const auto p = deferredOrder;
    stepDownInto (deferredPolynomial.data(), p, deferredReflection.data());

    for (size_t i = 0; i <= p; ++i)
        smoothedReflection[i] = (1.0 - 1.0) * smoothedReflection[i] + 1.0 * deferredReflection[i];
}

void TVKLPCAnalyzer::smoothReflectionCoefficients (size_t p) noexcept
{
    const auto s = smoothing;

    // A frame whose step-down waits leaves its smoothed reflections to it;
    // an earlier one that waited is settled first.
    if (! deferredThisFrame)
    {
        resolveDeferredReflections();

        for (size_t i = 0; i <= p; ++i)
            smoothedReflection[i] = (1.0 - s) * smoothedReflection[i] + s * reflection[i];
    }

    for (size_t i = p + 1; i <= maxOrder; ++i)
        smoothedReflection[i] = (1.0 - s) * smoothedReflection[i];

    if (p == 0)
    {
        std::fill (polynomial.begin(), polynomial.end(), 0.0);
        polynomial[0] = 1.0;
        return;
    }

    if (s >= 1.0)
        return;

    // Step-up: the polynomial of the smoothed reflection coefficients.
    auto* current = scratchA.data();
    auto* previous = scratchB.data();
    std::fill (scratchA.begin(), scratchA.end(), 0.0);
    current[1] = smoothedReflection[1];

    for (size_t m = 2; m <= p; ++m)
    {
        std::swap (current, previous);
        const auto k = smoothedReflection[m];

        stepUp (current, previous, m, k);
        current[m] = k;
    }

    polynomial[0] = 1.0;

    for (size_t j = 1; j <= p; ++j)
        polynomial[j] = -current[j];
}

double* TVKLPCAnalyzer::getFrameInputFor (size_t order) noexcept
{
    return transformCovers (usableOrder (order)) ? transform->getRealBuffer() : nullptr;
}

void TVKLPCAnalyzer::analyzeWritten (const Settings& settings, Result& result) noexcept
{
    jassert (getFrameInputFor (settings.order) != nullptr);
    analyze (nullptr, settings, result);
}

void TVKLPCAnalyzer::analyze (const float* frame, const Settings& settings, Result& result) noexcept
{
    const auto p = usableOrder (settings.order);
    smoothing = static_cast<double> (settings.smoothing);
    deferredThisFrame = false;
    publishedOrder.store (p);

    computeAutocorrelation (frame, p);
    auto& r = autocorrelation;

    result.rms = static_cast<float> (std::sqrt (std::max (r[0], 0.0)));
    result.silent = result.rms < settings.silenceThreshold;

    if (result.silent)
    {
        std::fill (polynomial.begin(), polynomial.end(), 0.0);
        std::fill (reflection.begin(), reflection.end(), 0.0);
        result.gain = 0.0f;
    }
    else
    {
        if (settings.lagWindowHz > 0.0f)
        {
            if (! TVKDspMath::approximatelyEqual (settings.lagWindowHz, cachedLagWindowHz))
            {
                const auto u = static_cast<double> (settings.lagWindowHz) * TVKDspMath::pi<double> / sampleRate;
                lagWindow[0] = 1.0;

                for (size_t k = 1; k <= maxOrder; ++k)
                {
                    const auto ku = static_cast<double> (k) * u;
                    lagWindow[k] = std::exp (-0.5 * ku * ku);
                }

                cachedLagWindowHz = settings.lagWindowHz;
            }

            for (size_t k = 1; k <= p; ++k)
                r[k] *= lagWindow[k];
        }

        levinsonDurbin (p);

        auto power = 0.0;

        for (size_t i = 0; i <= p; ++i)
            power += polynomial[i] * r[i];

        result.gain = static_cast<float> (std::sqrt (std::max (power, 0.0)));

        if (settings.bandwidthHz > 0.0f)
        {
            if (! TVKDspMath::approximatelyEqual (settings.bandwidthHz, cachedBandwidthHz))
            {
                const auto g =
                    std::exp (-TVKDspMath::pi<double> * static_cast<double> (settings.bandwidthHz) / sampleRate);
                bandwidthWeights[0] = 1.0;

                for (size_t k = 1; k <= maxOrder; ++k)
                    bandwidthWeights[k] = bandwidthWeights[k - 1] * g;

                cachedBandwidthHz = settings.bandwidthHz;
            }

            expandBandwidth (p);
        }
    }

    if (smoothReflections)
        smoothReflectionCoefficients (p);

    for (size_t i = 0; i <= p; ++i)
        coefficients[i] = static_cast<float> (polynomial[i]);

    result.coefficients = coefficients.data();
}

void TVKLPCAnalyzer::publishModel (float gain) noexcept
{
    auto& model = publishedModel.getWriteSlot();
    const auto p = std::min ({ publishedOrder.load(), maxOrder, TVKAllPoleModel::maxOrder,
                               coefficients.empty() ? size_t { 0 } : coefficients.size() - 1 });
    std::copy (coefficients.begin(), coefficients.begin() + static_cast<std::ptrdiff_t> (p + (p > 0 ? 1 : 0)),
               model.coefficients.begin());
    model.order = p;
    model.gain = gain;
    publishedModel.publish();
}

void TVKLPCAnalyzer::getResponseDb (const std::vector<std::complex<float>>& points, std::vector<float>& outDb,
                                    float gain, const juce::CriticalSection& lock)
{
    const auto count = std::min (points.size(), outDb.size());
    size_t p = 0;

    {
        const juce::ScopedLock scope (lock);
        p = std::min (publishedOrder.load(), maxOrder);

        if (p == 0 || responseCoefficients.size() < p + 1)
        {
            std::fill (outDb.begin(), outDb.begin() + static_cast<std::ptrdiff_t> (count), floorDb);
            return;
        }

        std::copy (coefficients.begin(), coefficients.begin() + static_cast<std::ptrdiff_t> (p + 1),
                   responseCoefficients.begin());
    }

    const auto gainDb = gain > 0.0f ? std::max (gainFloorDb, 20.0f * std::log10 (gain)) : gainFloorDb;

    for (size_t i = 0; i < count; ++i)
    {
        const auto z = points[i];
        // Horner's rule for sum a[k] z^k; the points are on the unit circle.
        std::complex<float> sum = responseCoefficients[p];

        for (size_t k = p; k-- > 0;)
            sum = sum * z + responseCoefficients[k];

        const auto magnitude = std::hypot (sum.real(), sum.imag()) * std::abs (z);
        auto modelDb = magnitude > 0.0f ? 20.0f * std::log10 (magnitude) : floorDb;

        if (! (modelDb >= floorDb))
            modelDb = floorDb;

        outDb[i] = gainDb - modelDb;
    }
}
