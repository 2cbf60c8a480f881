#include "dsp/TVKLPCVocoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKLPCVocoderVectors.h"

namespace
{
constexpr int numStreamChannels = 2;
constexpr int carrierFrameBuffer = 0;
constexpr int voiceFrameBuffer = 1;
// Hann windows at hops of a third (or less) of their length overlap-add to
// 3 x overlap / 8 when squared; a sine window at half overlap adds to 1.
constexpr float hannOverlapGain = 8.0f / 3.0f;
// The past of the synthesis filter runs in front of each frame, in whole
// runs of the past-term sums.
constexpr size_t synthesisPadding = 32;

size_t roundUpTo (size_t value, size_t multiple) noexcept
{
    return (value + multiple - 1) / multiple * multiple;
}

using namespace TVKLPCVectors;

constexpr size_t blockWidth = TVKLPCVocoder::synthesisBlockLength;
// Independent sums of the synthesis filter's past terms, and of its in-block terms.
constexpr size_t pastSums = 4;
constexpr size_t blockSums = 4;

/** e[i] = sum over k <= min (i, p) of a[k] x[i - k], added in k order from 0.
    e may be x: the runs go from the frame's end back to its start, and each
    reads only samples at or before its own before it writes them. */
template <typename V>
TVK_LPC_BODY void whitenBody (const float* a, size_t p, const float* x, float* e, size_t n) noexcept
{
    constexpr auto width = widthOf<V, float>;
    constexpr auto parts = blockWidth / width;
    const auto head = std::min (p, n);
    // Pairs of blocks from the head on, then single blocks, then single samples.
    const auto pairsEnd = head + (n - head) / (2 * blockWidth) * (2 * blockWidth);
    const auto blocksEnd = pairsEnd + (n - pairsEnd) / blockWidth * blockWidth;

    const auto sample = [&] (size_t i, size_t reach) noexcept
    {
        auto sum = 0.0f;

        for (size_t k = 0; k <= reach; ++k)
            sum += a[k] * x[i - k];

        e[i] = sum;
    };

    for (auto i = n; i > blocksEnd;)
    {
        --i;
        sample (i, p);
    }

    for (auto i = blocksEnd; i > pairsEnd;)
    {
        i -= blockWidth;
        V sum[parts] {};

        for (size_t k = 0; k <= p; ++k)
        {
            for (size_t q = 0; q < parts; ++q)
            {
                V v;
                std::memcpy (&v, x + i + q * width - k, sizeof (v));
                sum[q] += a[k] * v;
            }
        }

        std::memcpy (e + i, sum, sizeof (sum));
    }

    // Two blocks at a time share the coefficients' loads and keep two sums in flight.
    for (auto i = pairsEnd; i > head;)
    {
        i -= 2 * blockWidth;
        V sum[2 * parts] {};

        // Unrolled: at the carrier's low orders the loop's counting weighs as much as a tap.
#pragma GCC unroll 3
        for (size_t k = 0; k <= p; ++k)
        {
            for (size_t q = 0; q < 2 * parts; ++q)
            {
                V v;
                std::memcpy (&v, x + i + q * width - k, sizeof (v));
                sum[q] += a[k] * v;
            }
        }

        std::memcpy (e + i, sum, sizeof (sum));
    }

    for (auto i = head; i > 0;)
    {
        --i;
        sample (i, i);
    }
}

// Odd blocks sum their lags from this one up first, then the nearer ones.
constexpr size_t farLag = 2 * blockWidth + 1;

template <typename V>
using PastSums = V[pastSums][blockWidth / widthOf<V, float>];

/** Adds the past terms of lags k + j + 1 over k from begin to end, then
    from thenBegin to thenEnd (whole runs of pastSums), to each channel's
    sums: past[c][j] sums a[l] y[s + t - l] over the lags l = j + 1 modulo
    pastSums, in that order. */
template <typename V, size_t numChannels>
TVK_LPC_BODY void addPast (PastSums<V>* past, const float* a, size_t begin, size_t end, const float* const* y, size_t s,
                           size_t thenBegin = 0, size_t thenEnd = 0) noexcept
{
    constexpr auto width = widthOf<V, float>;
    constexpr auto parts = blockWidth / width;

    // The sums run in a copy the compiler may keep in registers.
    V sums[numChannels][pastSums][parts];
    std::memcpy (sums, past, sizeof (sums));

    // From k on, the taps a[k + j] meet the reads newest[k] - j: one pointer
    // each, stepped down the lags, keeps the addressing to a fixed offset.
    const auto add = [&] (size_t from, size_t to) noexcept
    {
        const auto* taps = a + from;
        const float* reads[numChannels];

        for (size_t channel = 0; channel < numChannels; ++channel)
            reads[channel] = y[channel] + s - from - 1;

        const auto step = [&] (size_t offset) noexcept
        {
#pragma GCC unroll 4
            for (size_t j = 0; j < pastSums; ++j)
            {
                const auto c = taps[offset + j];

                for (size_t channel = 0; channel < numChannels; ++channel)
                {
                    for (size_t q = 0; q < parts; ++q)
                    {
                        V v;
                        std::memcpy (&v, reads[channel] + q * width - offset - j, sizeof (v));
                        sums[channel][j][q] += c * v;
                    }
                }
            }
        };

        // Two runs of sums to a turn share the loop's own counting (more
        // would hold more taps than the registers keep beside the sums).
        constexpr size_t turn = 2 * pastSums;

        for (auto turns = (to - from) / turn; turns > 0; --turns)
        {
            for (size_t offset = 0; offset < turn; offset += pastSums)
                step (offset);

            taps += turn;

            for (auto& read : reads)
                read -= turn;
        }

        for (auto runs = (to - from) % turn / pastSums; runs > 0; --runs)
        {
            step (0);
            taps += pastSums;

            for (auto& read : reads)
                read -= pastSums;
        }
    };

    add (begin, end);
    add (thenBegin, thenEnd);

    std::memcpy (past, sums, sizeof (sums));
}

/** addPast for a block at s and, from the same reads, the next block's lags
    blockWidth further back, which reach no further than before s. */
template <typename V, size_t numChannels>
TVK_LPC_BODY void addPastPair (PastSums<V>* past, PastSums<V>* next, const float* a, size_t begin, size_t end,
                               const float* const* y, size_t s) noexcept
{
    constexpr auto width = widthOf<V, float>;
    constexpr auto parts = blockWidth / width;

    for (size_t k = begin; k < end; k += pastSums)
    {
#pragma GCC unroll 4
        for (size_t j = 0; j < pastSums; ++j)
        {
            const auto c = a[k + j];
            const auto d = a[k + j + blockWidth];

            for (size_t channel = 0; channel < numChannels; ++channel)
            {
                for (size_t q = 0; q < parts; ++q)
                {
                    V v;
                    std::memcpy (&v, y[channel] + s + q * width - (k + j + 1), sizeof (v));
#if defined(__x86_64__) && ! defined(__clang__)
                    // One read in a register for both products, not one folded into each
                    // (clang checks the register class against the file's own target).
                    asm("" : "+v"(v));
#endif
                    past[channel][j][q] += c * v;
                    next[channel][j][q] += d * v;
                }
            }
        }
    }
}

/** The block at s from its past sums: y = ratio e - past through the
    in-block recursion (columns[j] holds h[t - j] in lane t). */
template <typename V>
TVK_LPC_BODY void solveBlock (PastSums<V>& sums, const float* columns, const float* e, float ratio, float* y,
                              size_t s) noexcept
{
    // Lane masks and bit patterns: what comparing two such vectors gives.
    using Bits = decltype (V {} < V {});
    constexpr auto width = widthOf<V, float>;
    constexpr auto parts = blockWidth / width;

    for (size_t half = pastSums / 2; half > 0; half /= 2)
        for (size_t j = 0; j < half; ++j)
            for (size_t q = 0; q < parts; ++q)
                sums[j][q] += sums[j + half][q];

    V g[parts];

    for (size_t q = 0; q < parts; ++q)
    {
        V excitation;
        std::memcpy (&excitation, e + s + q * width, sizeof (excitation));
        g[q] = ratio * excitation - sums[0][q];
    }

    // Each lane broadcast from memory is one instruction, from a register two.
    alignas (64) float gains[blockWidth];
    std::memcpy (gains, g, sizeof (gains));
#if defined(__x86_64__)
    if constexpr (width >= 8)
        asm("" : "+m"(gains));
#endif

    // The sums start at their first products: a zero in front would change
    // only the sign of a zero sum, which the flush below clears anyway.
    V out[blockSums][parts];

#pragma GCC unroll 16
    for (size_t j = 0; j < blockWidth; ++j)
    {
        const auto gj = gains[j];

        for (size_t q = 0; q < parts; ++q)
        {
            V column;
            std::memcpy (&column, columns + j * blockWidth + q * width, sizeof (column));

            if (j < blockSums)
                out[j][q] = gj * column;
            else
                out[j % blockSums][q] += gj * column;
        }
    }

    for (size_t q = 0; q < parts; ++q)
    {
        const V sum = (out[0][q] + out[1][q]) + (out[2][q] + out[3][q]);
        // Near-denormal outputs are flushed to zero, as everywhere in the filter states.
        Bits bits;
        std::memcpy (&bits, &sum, sizeof (bits));
        const Bits absolute = bits & std::numeric_limits<int32_t>::max();
        V magnitude;
        std::memcpy (&magnitude, &absolute, sizeof (magnitude));
        const Bits kept = bits & ~(magnitude < TVKDspMath::floatFlushFloor);
        std::memcpy (y + s + q * width, &kept, sizeof (kept));
    }
}

/** The all-pole filter y[i] = ratio e[i] - sum a[k] y[i - k] in blocks of
    sixteen outputs: the terms reaching before the block (the block's own
    outputs still read as zeros) are summed as vectors over the block, and
    the in-block recursion is the lower-triangular product with the filter's
    first sixteen impulse-response samples (columns[j] holds h[t - j] in lane
    t). a holds a[1 ..] padded with zeros to taps, y has taps
    zeros in front (each block is cleared as it starts). Even blocks add
    their lags in increasing order, odd ones those from farLag on first:
    with one vector to a block, a pair of blocks shares the reads of the far
    lags, and both channels share the coefficients' loads. Each channel adds
    in exactly the same order whether it runs alone or beside the other, on
    every level. */
template <typename V, size_t numChannels>
TVK_LPC_BODY void synthesiseBlocks (const float* a, size_t taps, const float* columns, const float* const* e,
                                    const float* ratios, float* const* y, size_t numBlocks) noexcept
{
    constexpr auto width = widthOf<V, float>;
    constexpr auto parts = blockWidth / width;
    constexpr auto paired = parts == 1;
    constexpr auto together = paired ? numChannels : 1;
    constexpr auto farStart = farLag - 1;

    const auto clear = [&] (size_t s) noexcept
    {
        for (size_t channel = 0; channel < numChannels; ++channel)
        {
            for (size_t q = 0; q < parts; ++q)
            {
                const V zero {};
                std::memcpy (y[channel] + s + q * width, &zero, sizeof (zero));
            }
        }
    };

    // Lags past s + blockWidth reach only the zeros in front of the frame:
    // their products are zeros that would end each sum, so they are left out.
    const auto reachOf = [taps] (size_t s) noexcept { return std::min (taps, s + blockWidth); };

    for (size_t b = 0; b < numBlocks;)
    {
        const auto s = b * blockWidth;
        const auto reach = reachOf (s);
        clear (s);

        if constexpr (paired)
        {
            if (b + 1 < numBlocks)
            {
                const auto next = s + blockWidth;
                const auto nextReach = reachOf (next);
                PastSums<V> past[together] {};
                PastSums<V> following[together] {};
                // The next block's far lags k + blockWidth + 1 read what this block's lags k + 1 read.
                constexpr auto shareFrom = farStart - blockWidth;
                const auto shared =
                    std::clamp (nextReach - std::min (nextReach, blockWidth), shareFrom, std::max (reach, shareFrom));
                addPast<V, together> (past, a, 0, std::min (reach, shareFrom), y, s);
                addPastPair<V, together> (past, following, a, shareFrom, shared, y, s);
                // Below shareFrom taps the first run held every lag: this one is empty, not reversed.
                addPast<V, together> (past, a, shared, std::max (shared, reach), y, s);

                for (size_t c = 0; c < together; ++c)
                    solveBlock<V> (past[c], columns, e[c], ratios[c], y[c], s);

                clear (next);
                addPast<V, together> (following, a, 0, std::min (nextReach, farStart), y, next);

                for (size_t c = 0; c < together; ++c)
                    solveBlock<V> (following[c], columns, e[c], ratios[c], y[c], next);

                b += 2;
                continue;
            }
        }

        for (size_t first = 0; first < numChannels; first += together)
        {
            PastSums<V> past[together] {};

            // An odd block's far lags, then its near ones, in one run of sums.
            const auto split = b % 2 == 1 ? std::min (reach, farStart) : 0;
            addPast<V, together> (past, a, split, reach, y + first, s, 0, split);

            for (size_t c = 0; c < together; ++c)
                solveBlock<V> (past[c], columns, e[first + c], ratios[first + c], y[first + c], s);
        }

        ++b;
    }
}

// The entry points of each level, and the choice between them.
#define TVK_LPC_VOCODER_KERNELS(attributes, suffix, FloatVector)                                                       \
    attributes void whiten##suffix (const float* a, size_t p, const float* x, float* e, size_t n) noexcept             \
    {                                                                                                                  \
        whitenBody<FloatVector> (a, p, x, e, n);                                                                       \
    }                                                                                                                  \
    attributes void synthesiseOne##suffix (const float* a, size_t taps, const float* columns, const float* e,          \
                                           float ratio, float* y, size_t numBlocks) noexcept                           \
    {                                                                                                                  \
        synthesiseBlocks<FloatVector, 1> (a, taps, columns, &e, &ratio, &y, numBlocks);                                \
    }                                                                                                                  \
    attributes void synthesiseTwo##suffix (const float* a, size_t taps, const float* columns, const float* const* e,   \
                                           const float* ratios, float* const* y, size_t numBlocks) noexcept            \
    {                                                                                                                  \
        synthesiseBlocks<FloatVector, 2> (a, taps, columns, e, ratios, y, numBlocks);                                  \
    }

// Runs of windowing, mixing and scaling: plain loops, widened to each level's vectors.
#define TVK_LPC_RUN_KERNELS(attributes, suffix)                                                                        \
    attributes void windowRun##suffix (float* out, const float* x, const float* w, size_t n) noexcept                  \
    {                                                                                                                  \
        for (size_t i = 0; i < n; ++i)                                                                                 \
            out[i] = x[i] * w[i];                                                                                      \
    }                                                                                                                  \
    attributes void mixRun##suffix (float* out, const float* l, const float* r, size_t n) noexcept                     \
    {                                                                                                                  \
        for (size_t i = 0; i < n; ++i)                                                                                 \
            out[i] = (l[i] + r[i]) * 0.5f;                                                                             \
    }                                                                                                                  \
    attributes void windowScaleRun##suffix (float* out, const float* x, const float* w, float g, size_t n) noexcept    \
    {                                                                                                                  \
        for (size_t i = 0; i < n; ++i)                                                                                 \
            out[i] = (x[i] * w[i]) * g;                                                                                \
    }                                                                                                                  \
    attributes void windowToDoublesRun##suffix (double* out, const float* x, const float* w, size_t n) noexcept        \
    {                                                                                                                  \
        for (size_t i = 0; i < n; ++i)                                                                                 \
            out[i] = static_cast<double> (x[i] * w[i]);                                                                \
    }                                                                                                                  \
    attributes void addRun##suffix (float* out, const float* x, size_t n) noexcept                                     \
    {                                                                                                                  \
        for (size_t i = 0; i < n; ++i)                                                                                 \
            out[i] += x[i];                                                                                            \
    }                                                                                                                  \
    attributes void scaleRun##suffix (float* out, float g, size_t n) noexcept                                          \
    {                                                                                                                  \
        for (size_t i = 0; i < n; ++i)                                                                                 \
            out[i] *= g;                                                                                               \
    }

TVK_LPC_VOCODER_KERNELS (TVK_LPC_PLAIN, Plain, Floats4)
TVK_LPC_RUN_KERNELS (TVK_LPC_PLAIN, Plain)
#if defined(__x86_64__)
TVK_LPC_VOCODER_KERNELS (TVK_LPC_AVX2, Avx2, Floats8)
TVK_LPC_VOCODER_KERNELS (TVK_LPC_AVX512, Avx512, Floats16)
TVK_LPC_RUN_KERNELS (TVK_LPC_AVX2, Avx2)
TVK_LPC_RUN_KERNELS (TVK_LPC_AVX512, Avx512)
#define TVK_LPC_CHOOSE(name, ...)                                                                                      \
    (level == Level::avx512 ? name##Avx512 (__VA_ARGS__)                                                               \
                            : (level == Level::avx2 ? name##Avx2 (__VA_ARGS__) : name##Plain (__VA_ARGS__)))
#else
#define TVK_LPC_CHOOSE(name, ...) name##Plain (__VA_ARGS__)
#endif

void windowRun (float* out, const float* x, const float* w, size_t n) noexcept
{
    TVK_LPC_CHOOSE (windowRun, out, x, w, n);
}

void mixRun (float* out, const float* l, const float* r, size_t n) noexcept
{
    TVK_LPC_CHOOSE (mixRun, out, l, r, n);
}

void windowScaleRun (float* out, const float* x, const float* w, float g, size_t n) noexcept
{
    TVK_LPC_CHOOSE (windowScaleRun, out, x, w, g, n);
}

void windowToDoublesRun (double* out, const float* x, const float* w, size_t n) noexcept
{
    TVK_LPC_CHOOSE (windowToDoublesRun, out, x, w, n);
}

void addRun (float* out, const float* x, size_t n) noexcept
{
    TVK_LPC_CHOOSE (addRun, out, x, n);
}

void scaleRun (float* out, float g, size_t n) noexcept
{
    TVK_LPC_CHOOSE (scaleRun, out, g, n);
}

void whiten (const float* a, size_t p, const float* x, float* e, size_t n) noexcept
{
    TVK_LPC_CHOOSE (whiten, a, p, x, e, n);
}

void synthesiseOne (const float* a, size_t taps, const float* columns, const float* e, float ratio, float* y,
                    size_t numBlocks) noexcept
{
    TVK_LPC_CHOOSE (synthesiseOne, a, taps, columns, e, ratio, y, numBlocks);
}

void synthesiseTwo (const float* a, size_t taps, const float* columns, const float* const* e, const float* ratios,
                    float* const* y, size_t numBlocks) noexcept
{
    TVK_LPC_CHOOSE (synthesiseTwo, a, taps, columns, e, ratios, y, numBlocks);
}
} // namespace

TVKLPCVocoder::TVKLPCVocoder()
{
    for (auto& analyzer : voiceAnalyzers)
        analyzer.smoothReflections = true;
}

size_t TVKLPCVocoder::orderFor (float orderSeconds, float rate, size_t maximum) noexcept
{
    const auto order = std::nearbyint (orderSeconds * rate);

    if (! (order > 0.0f))
        return 0;

    return std::min (static_cast<size_t> (std::min (order, static_cast<float> (maximum))), maximum);
}

void TVKLPCVocoder::setConfiguration (float minVoiceOrderSeconds, float maxVoiceOrderSeconds,
                                      float minCarrierOrderSeconds, float maxCarrierOrderSeconds, float newFrameSeconds,
                                      int32_t newOverlap)
{
    newOverlap = std::max<int32_t> (newOverlap, 1);
    const auto changed = minVoiceOrderSeconds != voiceMinOrderSeconds || maxVoiceOrderSeconds != voiceMaxOrderSeconds ||
                         minCarrierOrderSeconds != carrierMinOrderSeconds ||
                         maxCarrierOrderSeconds != carrierMaxOrderSeconds || newFrameSeconds != frameSeconds ||
                         newOverlap != overlap;

    voiceMinOrderSeconds = minVoiceOrderSeconds;
    voiceMaxOrderSeconds = maxVoiceOrderSeconds;
    carrierMinOrderSeconds = minCarrierOrderSeconds;
    carrierMaxOrderSeconds = maxCarrierOrderSeconds;
    frameSeconds = newFrameSeconds;
    overlap = newOverlap;

    if (changed && configurationPrepared)
        prepare (sampleRate, maxBlockSize);
}

void TVKLPCVocoder::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<5>::prepare (newSampleRate, maximumBlockSize);

    carrierMaxOrder = static_cast<size_t> (std::max (0.0f, std::nearbyint (newSampleRate * carrierMaxOrderSeconds)));
    voiceMaxOrder = static_cast<size_t> (std::max (0.0f, std::nearbyint (newSampleRate * voiceMaxOrderSeconds)));

    overlap = std::max<int32_t> (overlap, 1);
    hopLength = std::max<int32_t> (
        1, static_cast<int32_t> (std::nearbyint (newSampleRate * frameSeconds / static_cast<float> (overlap))));
    frameLength = overlap * hopLength;

    for (auto* fifo : { &carrierFifo, &voiceFifo })
    {
        fifo->capacity = frameLength;
        // The voice is analysed mono: its ring holds the mix, half the memory a frame reads.
        fifo->numChannels = fifo == &voiceFifo ? 1 : numStreamChannels;
        fifo->numReady.store (0);
        fifo->writeIndex = fifo->readIndex = fifo->numPending = 0;
        fifo->buffer.setSize (fifo->numChannels, frameLength);
        fifo->buffer.clear();
    }

    const auto rate = static_cast<double> (newSampleRate);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        carrierAnalyzers[channel].prepare (carrierMaxOrder, rate);
        carrierAnalyzers[channel].setFrameLength (frameLength);
        voiceAnalyzers[channel].prepare (voiceMaxOrder, rate);
        voiceAnalyzers[channel].setFrameLength (frameLength);
    }

    // The synthesis runs in whole blocks: the carrier frame, whitened into the
    // residual, is zero past the frame.
    const auto blocksLength = roundUpTo (static_cast<size_t> (frameLength), blockWidth);
    workBuffers[carrierFrameBuffer].setSize (numStreamChannels, static_cast<int> (blocksLength));
    workBuffers[voiceFrameBuffer].setSize (1, frameLength);

    for (auto& buffer : workBuffers)
        buffer.clear();

    const auto padding = roundUpTo (voiceMaxOrder, synthesisPadding);
    synthesisCoefficients.assign (roundUpTo (voiceMaxOrder, pastSums), 0.0f);

    window.resize (static_cast<size_t> (frameLength));
    const auto length = static_cast<double> (frameLength);

    if (overlap == 2)
    {
        for (size_t i = 0; i < window.size(); ++i)
            window[i] = static_cast<float> (std::sin (static_cast<double> (i) * TVKDspMath::pi<double> / length));

        windowNormalisation = 1.0f;
    }
    else
    {
        for (size_t i = 0; i < window.size(); ++i)
            window[i] = static_cast<float> (
                (1.0 - std::cos (TVKDspMath::twoPi<double> * static_cast<double> (i) / length)) * 0.5);

        windowNormalisation = hannOverlapGain / static_cast<float> (overlap);
    }

    frames.resize (static_cast<size_t> (overlap));

    for (auto& frame : frames)
        sizeFrame (frame, padding, blocksLength);

    sizeFrame (spareFrame, padding, blocksLength);

    configurationPrepared = true;
    reset();
}

void TVKLPCVocoder::reset() noexcept
{
    settleSmoothers();
    lastVoiceOrderSeconds = std::numeric_limits<float>::quiet_NaN();
    lastCarrierOrderSeconds = std::numeric_limits<float>::quiet_NaN();
    const auto fill = frameLength - hopLength;

    for (auto* fifo : { &carrierFifo, &voiceFifo })
    {
        fifo->buffer.clear();
        fifo->readIndex = 0;
        const auto start = std::clamp (fill, 0, fifo->capacity);
        fifo->writeIndex = fifo->capacity > 0 ? start % fifo->capacity : 0;
        fifo->numPending = start;
        fifo->numReady.store (start);
    }

    for (auto& channel : spareFrame.padded)
        std::fill (channel.begin(), channel.end(), 0.0f);

    for (auto& frame : frames)
    {
        frame.ready = false;
        frame.position = 0;

        for (auto& channel : frame.padded)
            std::fill (channel.begin(), channel.end(), 0.0f);
    }

    for (auto& analyzer : carrierAnalyzers)
        analyzer.reset();

    for (auto& analyzer : voiceAnalyzers)
        analyzer.reset();

    channelGains = {};
}

void TVKLPCVocoder::setSettings (const Settings& newSettings, bool immediate) noexcept
{
    // The stored settings keep their last values against values that are not finite.
    const auto keepFinite = [] (float value, float last) { return std::isfinite (value) ? value : last; };
    settings.voiceOrderSeconds = keepFinite (newSettings.voiceOrderSeconds, settings.voiceOrderSeconds);
    settings.carrierOrderSeconds = keepFinite (newSettings.carrierOrderSeconds, settings.carrierOrderSeconds);
    settings.lagWindowHz = keepFinite (newSettings.lagWindowHz, settings.lagWindowHz);
    settings.bandwidthHz = keepFinite (newSettings.bandwidthHz, settings.bandwidthHz);
    settings.smoothing = keepFinite (newSettings.smoothing, settings.smoothing);
    settings.stereoMode = std::clamp<int32_t> (newSettings.stereoMode, 0, maxStereoMode);
    settings.carrierSilenceDb = keepFinite (newSettings.carrierSilenceDb, settings.carrierSilenceDb);
    settings.voiceSilenceDb = keepFinite (newSettings.voiceSilenceDb, settings.voiceSilenceDb);
    settings.orderGainLowDb = keepFinite (newSettings.orderGainLowDb, settings.orderGainLowDb);
    settings.orderGainHighDb = keepFinite (newSettings.orderGainHighDb, settings.orderGainHighDb);
    setSmoothed (voiceOrderSmoother, newSettings.voiceOrderSeconds, immediate);
    setSmoothed (carrierOrderSmoother, newSettings.carrierOrderSeconds, immediate);
    setSmoothed (lagWindowSmoother, newSettings.lagWindowHz, immediate);
    setSmoothed (bandwidthSmoother, newSettings.bandwidthHz, immediate);
    // A weight outside 0..1 would let the smoothed reflections leave the unit circle.
    if (std::isfinite (newSettings.smoothing))
        setSmoothed (smoothingSmoother, std::clamp (newSettings.smoothing, 0.0f, 1.0f), immediate);
    carrierSilenceThreshold = TVKDspMath::decibelsToGain (settings.carrierSilenceDb);
    voiceSilenceThreshold = TVKDspMath::decibelsToGain (settings.voiceSilenceDb);
}

void TVKLPCVocoder::push (SampleFifo& fifo, const float* left, const float* right, int32_t count) noexcept
{
    const auto capacity = fifo.capacity;

    if (capacity <= 0 || count <= 0)
        return;

    // A run never holds more than the ring: the frame is taken when it is full.
    jassert (count <= capacity);
    count = std::min (count, capacity);
    const auto start = fifo.writeIndex;
    const auto first = std::min (count, capacity - start);

    if (fifo.numChannels == 1)
    {
        auto* ring = fifo.buffer.getWritePointer (0);
        mixRun (ring + start, left, right, static_cast<size_t> (first));
        mixRun (ring, left + first, right + first, static_cast<size_t> (count - first));
    }
    else
    {
        for (const auto& [channel, source] : { std::pair { 0, left }, std::pair { 1, right } })
        {
            auto* ring = fifo.buffer.getWritePointer (channel);
            std::copy (source, source + first, ring + start);
            std::copy (source + first, source + count, ring);
        }
    }

    // The oldest unread sample moves on once the writes reach it, and then with every write.
    auto ahead = fifo.readIndex - start;

    if (ahead <= 0)
        ahead += capacity;

    if (count >= ahead)
        fifo.readIndex = (start + count + 1) % capacity;

    fifo.writeIndex = (start + count) % capacity;
    fifo.numPending = std::min (fifo.numPending + count, capacity);
    fifo.numReady.store (std::min (fifo.numReady.load (std::memory_order_relaxed) + count, capacity),
                         std::memory_order_relaxed);
}

void TVKLPCVocoder::consumeHop (SampleFifo& fifo, int32_t hop) noexcept
{
    const auto capacity = fifo.capacity;
    fifo.numPending = std::clamp (fifo.numPending - hop, 0, capacity);
    fifo.numReady.store (std::clamp (fifo.numReady.load (std::memory_order_relaxed) - hop, 0, capacity),
                         std::memory_order_relaxed);
    fifo.readIndex = (fifo.readIndex + hop) % capacity;
}

void TVKLPCVocoder::processSample (float voiceLeft, float voiceRight, float carrierLeft, float carrierRight,
                                   float& outLeft, float& outRight) noexcept
{
    processBlock (&voiceLeft, &voiceRight, &carrierLeft, &carrierRight, &outLeft, &outRight, 1);
}

void TVKLPCVocoder::processBlock (const float* voiceLeft, const float* voiceRight, const float* carrierLeft,
                                  const float* carrierRight, float* outLeft, float* outRight,
                                  int32_t numSamples) noexcept
{
    // Runs end on the samples that complete a frame; each run's inputs are
    // queued before its outputs are written, so they may share the buffers.
    for (int32_t done = 0; done < numSamples;)
    {
        const auto untilFrame = frameLength - carrierFifo.numReady.load (std::memory_order_relaxed);
        const auto run = std::min (numSamples - done, std::max<int32_t> (1, untilFrame));
        push (carrierFifo, carrierLeft + done, carrierRight + done, run);
        push (voiceFifo, voiceLeft + done, voiceRight + done, run);
        advanceSmoothers (run);

        if (frameLength > 0 && carrierFifo.numReady.load (std::memory_order_relaxed) >= frameLength)
        {
            // The frame starts sounding on its own last sample.
            overlapAdd (outLeft + done, outRight + done, run - 1);
            processFrame();
            overlapAdd (outLeft + done + run - 1, outRight + done + run - 1, 1);
        }
        else
        {
            overlapAdd (outLeft + done, outRight + done, run);
        }

        done += run;
    }
}

void TVKLPCVocoder::advanceSmoothers (int32_t count) noexcept
{
    // A ramp moves step by step (the steps round as they would sample by
    // sample); once settled, every further step gives the target.
    const auto advance = [count] (TVKParameterSmoother& smoother) noexcept
    {
        auto value = smoother.getNextValue();

        for (int32_t i = 1; i < count && smoother.isSmoothing(); ++i)
            value = smoother.getNextValue();

        return value;
    };

    // The orders are rounded again only when their smoothed values move.
    const auto voiceOrderSeconds = advance (smoothers[voiceOrderSmoother]);
    const auto carrierOrderSeconds = advance (smoothers[carrierOrderSmoother]);

    if (! (voiceOrderSeconds == lastVoiceOrderSeconds))
    {
        voiceOrder = orderFor (voiceOrderSeconds, sampleRate, voiceMaxOrder);
        lastVoiceOrderSeconds = voiceOrderSeconds;
    }

    if (! (carrierOrderSeconds == lastCarrierOrderSeconds))
    {
        carrierOrder = orderFor (carrierOrderSeconds, sampleRate, carrierMaxOrder);
        lastCarrierOrderSeconds = carrierOrderSeconds;
    }

    voiceLagWindowHz = advance (smoothers[lagWindowSmoother]);
    voiceBandwidthHz = advance (smoothers[bandwidthSmoother]);
    voiceSmoothing = advance (smoothers[smoothingSmoother]);
}

void TVKLPCVocoder::overlapAdd (float* left, float* right, int32_t count) noexcept
{
    if (count <= 0)
        return;

    // Each sample sums the sounding frames in slot order, from zero.
    std::fill (left, left + count, 0.0f);
    std::fill (right, right + count, 0.0f);

    for (auto& frame : frames)
    {
        if (! frame.ready)
            continue;

        const auto length = std::min (count, frameLength - frame.position);
        const auto run = static_cast<size_t> (std::max (length, 0));
        addRun (left, frame.samples[0] + frame.position, run);
        addRun (right, frame.samples[1] + frame.position, run);
        frame.position += length;

        if (frame.position >= frameLength)
        {
            frame.ready = false;
            frame.position = 0;
        }
    }

    scaleRun (left, windowNormalisation, static_cast<size_t> (count));
    scaleRun (right, windowNormalisation, static_cast<size_t> (count));
}

void TVKLPCVocoder::sizeFrame (OverlapAddFrame& frame, size_t padding, size_t blocksLength)
{
    // The blocks start on whole vectors: their stores and the aligned past reads never split.
    constexpr auto alignment = blockWidth * sizeof (float);
    frame.numChannels = numStreamChannels;

    for (size_t channel = 0; channel < frame.padded.size(); ++channel)
    {
        auto& storage = frame.padded[channel];
        storage.assign (padding + blocksLength + 2 * blockWidth, 0.0f);
        auto* start = storage.data() + padding;
        const auto misalignment = reinterpret_cast<uintptr_t> (start) % alignment;
        frame.samples[channel] = misalignment == 0 ? start : start + (alignment - misalignment) / sizeof (float);
    }
}

void TVKLPCVocoder::processFrame() noexcept
{
    auto& carrierFrame = workBuffers[carrierFrameBuffer];
    auto& voiceFrame = workBuffers[voiceFrameBuffer];
    const auto n = static_cast<size_t> (frameLength);

    // The newest frame of each ring, oldest sample first, windowed on the way
    // out: the run from the write position to the ring's end, then the rest.
    // Stereo mode 1: the voice is analysed mono, the carrier per channel.
    const auto* w = window.data();
    auto* voice = voiceFrame.getWritePointer (0);
    auto* carrierLeft = carrierFrame.getWritePointer (0);
    auto* carrierRight = carrierFrame.getWritePointer (1);
    const auto* voiceRing = voiceFifo.buffer.getReadPointer (0);
    const auto* carrierRing = carrierFifo.buffer.getReadPointer (0);
    const auto* carrierRingRight = carrierFifo.buffer.getReadPointer (1);
    const auto voiceStart = static_cast<size_t> (voiceFifo.writeIndex);
    const auto carrierStart = static_cast<size_t> (carrierFifo.writeIndex);

    // Each ring holds the frame from its write position on, then from its start.
    // The voice's frame goes straight into its analysis transform's input where the order takes one.
    auto* voiceInput = voiceAnalyzers[0].getFrameInputFor (voiceOrder);

    for (const auto& [from, count, ring] : { std::tuple { size_t { 0 }, n - voiceStart, voiceStart },
                                             std::tuple { n - voiceStart, voiceStart, size_t { 0 } } })
    {
        if (voiceInput != nullptr)
            windowToDoublesRun (voiceInput + from, voiceRing + ring, w + from, count);
        else
            windowRun (voice + from, voiceRing + ring, w + from, count);
    }

    for (const auto& [from, count, ring] : { std::tuple { size_t { 0 }, n - carrierStart, carrierStart },
                                             std::tuple { n - carrierStart, carrierStart, size_t { 0 } } })
    {
        windowRun (carrierLeft + from, carrierRing + ring, w + from, count);
        windowRun (carrierRight + from, carrierRingRight + ring, w + from, count);
    }

    consumeHop (carrierFifo, hopLength);
    consumeHop (voiceFifo, hopLength);

    TVKLPCAnalyzer::Result carrierResults[2];

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const TVKLPCAnalyzer::Settings carrierSettings { carrierOrder, 0.0f, 0.0f, carrierSilenceThreshold, 1.0f };
        carrierAnalyzers[channel].analyze (carrierFrame.getReadPointer (static_cast<int> (channel)), carrierSettings,
                                           carrierResults[channel]);
    }

    TVKLPCAnalyzer::Result voiceResult;
    const TVKLPCAnalyzer::Settings voiceSettings { voiceOrder, voiceLagWindowHz, voiceBandwidthHz,
                                                   voiceSilenceThreshold, voiceSmoothing };
    if (voiceInput != nullptr)
        voiceAnalyzers[0].analyzeWritten (voiceSettings, voiceResult);
    else
        voiceAnalyzers[0].analyze (voice, voiceSettings, voiceResult);
    const auto voiceP = voiceAnalyzers[0].getPublishedOrder();
    const auto* av = voiceResult.coefficients;

    auto orderGain = 1.0f;

    if (settings.orderGainLowDb != 0.0f || settings.orderGainHighDb != 0.0f)
    {
        const auto lo = voiceMinOrderSeconds * sampleRate;
        const auto hi = voiceMaxOrderSeconds * sampleRate;
        const auto span = hi - lo;
        const auto slope =
            std::abs (span) > 0.0f ? (settings.orderGainHighDb - settings.orderGainLowDb) * (1.0f / span) : 0.0f;
        const auto db = settings.orderGainLowDb + (static_cast<float> (voiceOrder) - lo) * slope;
        orderGain = TVKDspMath::decibelsToGain (db);
    }

    const auto sigma = voiceSmoothing;

    // The synthesis filter's taps a[1 ..], rounded up to whole runs of sums
    // with zeros, and the columns of its first block of impulse response.
    const auto taps = roundUpTo (voiceP, pastSums);
    auto* a = synthesisCoefficients.data();
    std::fill (a, a + taps, 0.0f);
    std::copy (av + 1, av + 1 + voiceP, a);
    std::array<float, blockWidth> impulse {};
    impulse[0] = 1.0f;

    for (size_t t = 1; t < blockWidth; ++t)
    {
        auto sum = 0.0f;

        for (size_t k = 1; k <= std::min (t, voiceP); ++k)
            sum += av[k] * impulse[t - k];

        impulse[t] = -sum;
    }

    for (size_t j = 0; j < blockWidth; ++j)
        for (size_t t = 0; t < blockWidth; ++t)
            synthesisColumns[j * blockWidth + t] = t >= j ? impulse[t - j] : 0.0f;

    const auto numBlocks = roundUpTo (n, blockWidth) / blockWidth;

    bool active[2] {};

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto c = static_cast<int> (channel);
        const auto& carrierResult = carrierResults[channel];
        const auto p = carrierAnalyzers[channel].getPublishedOrder();
        // The carrier is whitened in place: its frame is no longer needed.
        auto* e = carrierFrame.getWritePointer (c);

        if (carrierResult.silent)
        {
            std::fill (e, e + n, 0.0f);
        }
        else
        {
            whiten (carrierResult.coefficients, p, e, e, n);
        }

        auto& state = channelGains[channel];
        state.voiceLevel = sigma * voiceResult.gain + (1.0f - sigma) * state.voiceLevel;
        auto ratio = state.voiceLevel / (carrierResult.gain + gainRatioGuard);

        if (ratio > outputRatioKnee)
            ratio =
                outputRatioKnee + outputRatioKnee * (1.0f - std::exp (-(ratio - outputRatioKnee) / outputRatioKnee));

        state.ratio = ratio;
        active[channel] = ! carrierResult.silent && state.voiceLevel >= voiceSilenceThreshold;
    }

    voiceAnalyzers[0].publishModel (channelGains[0].voiceLevel);

    // The frame is synthesised straight into the first free overlap-add slot.
    OverlapAddFrame* target = nullptr;

    for (auto& frame : frames)
    {
        if (! frame.ready)
        {
            target = &frame;
            break;
        }
    }

    auto& destination = target != nullptr ? *target : spareFrame;

    // The two channels share the voice model: filtered together when both sound.
    float* filtered[2] {};
    size_t numActive = 0;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        if (active[channel])
            filtered[numActive++] = destination.samples[channel];
        else
            std::fill (destination.samples[channel], destination.samples[channel] + n, 0.0f);
    }

    if (numActive == 2)
    {
        const float* excitation[2] { carrierFrame.getReadPointer (0), carrierFrame.getReadPointer (1) };
        const float ratios[2] { channelGains[0].ratio, channelGains[1].ratio };
        synthesiseTwo (a, taps, synthesisColumns.data(), excitation, ratios, filtered, numBlocks);
    }
    else if (numActive == 1)
    {
        const auto channel = active[0] ? 0 : 1;
        synthesiseOne (a, taps, synthesisColumns.data(), carrierFrame.getReadPointer (channel),
                       channelGains[static_cast<size_t> (channel)].ratio, filtered[0], numBlocks);
    }

    // Windowed in place; what the blocks made past the frame is never read.
    for (size_t channel = 0; channel < 2; ++channel)
    {
        if (! active[channel])
            continue;

        auto* y = destination.samples[channel];

        if (orderGain != 1.0f)
            windowScaleRun (y, y, w, orderGain, n);
        else
            windowRun (y, y, w, n);
    }

    if (target != nullptr)
    {
        target->position = 0;
        target->ready = true;
    }
}
