#include "dsp/TVKLPCVocoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "dsp/TVKDspMath.h"

namespace
{
constexpr int numStreamChannels = 2;
constexpr int carrierFrameBuffer = 0;
constexpr int residualBuffer = 1;
constexpr int voiceFrameBuffer = 2;
constexpr int synthesisBuffer = 3;
// Hann windows at hops of a third (or less) of their length overlap-add to
// 3 x overlap / 8 when squared; a sine window at half overlap adds to 1.
constexpr float hannOverlapGain = 8.0f / 3.0f;
// Independent partial sums of the all-pole filter's dot product: enough
// lanes that each one's chain of adds stays short.
using Lane = float __attribute__ ((vector_size (16)));
constexpr size_t laneWidth = 4;
constexpr size_t synthesisLanes = 32;
constexpr size_t lanesPerSum = synthesisLanes / laneWidth;

size_t roundUpToLanes (size_t p) noexcept
{
    return (p + synthesisLanes - 1) / synthesisLanes * synthesisLanes;
}

Lane loadLane (const float* source) noexcept
{
    Lane v;
    std::memcpy (&v, source, sizeof (v));
    return v;
}

/** The four sums of a folded lane vector, pairwise. */
float foldQuarter (Lane v) noexcept
{
    return (v[0] + v[2]) + (v[1] + v[3]);
}

// Sixteen-wide loops with run-time dispatch; every clone adds in the same
// order without fused multiply-adds, so all processors give equal results.
#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
#define TVK_VOCODER_CLONES __attribute__ ((target_clones ("avx512f", "avx2", "default"), optimize ("fp-contract=off")))
#else
#define TVK_VOCODER_CLONES __attribute__ ((optimize ("fp-contract=off")))
#endif

using Block = float __attribute__ ((vector_size (64)));
constexpr size_t blockWidth = 16;

/** e[i] = sum over k <= min (i, p) of a[k] x[i - k], added in k order from 0. */
TVK_VOCODER_CLONES void whiten (const float* a, size_t p, const float* x, float* e, size_t n) noexcept
{
    const auto head = std::min (p, n);
    size_t i = 0;

    for (; i < head; ++i)
    {
        auto sum = 0.0f;

        for (size_t k = 0; k <= i; ++k)
            sum += a[k] * x[i - k];

        e[i] = sum;
    }

    for (; i + blockWidth <= n; i += blockWidth)
    {
        Block sum {};

        for (size_t k = 0; k <= p; ++k)
        {
            Block v;
            std::memcpy (&v, x + i - k, sizeof (v));
            sum += a[k] * v;
        }

        std::memcpy (e + i, &sum, sizeof (sum));
    }

    for (; i < n; ++i)
    {
        auto sum = 0.0f;

        for (size_t k = 0; k <= p; ++k)
            sum += a[k] * x[i - k];

        e[i] = sum;
    }
}

/** y[i] = ratio e[i] - sum a[k] y[i - k]. reversed holds a[length - m] at m
    (zero beyond the order) and y has length zeros in front of it. The sums
    run in synthesisLanes lanes (lane l takes every m = l modulo the lanes),
    folded pairwise. Samples go in pairs, to halve the chain from one output
    to the next: the second's sum is taken with the first still 0, and the
    first's term (a[1] y[i]) is taken off after. Every path adds in exactly
    this order. */
void allPole (const float* reversed, size_t length, const float* e, float ratio, float* y, size_t n) noexcept
{
    const auto fold = [] (Lane* v) noexcept
    {
        for (size_t width = lanesPerSum / 2; width > 0; width /= 2)
            for (size_t j = 0; j < width; ++j)
                v[j] += v[j + width];

        return foldQuarter (v[0]);
    };

    const auto first = length > 0 ? reversed[length - 1] : 0.0f;
    size_t i = 0;

    for (; length > 0 && i + 2 <= n; i += 2)
    {
        y[i] = 0.0f;
        Lane v[lanesPerSum] {}, w[lanesPerSum] {};
        const auto* past = y + i - length;

        for (size_t m = 0; m < length; m += synthesisLanes)
        {
            for (size_t j = 0; j < lanesPerSum; ++j)
            {
                const auto c = loadLane (reversed + m + j * laneWidth);
                v[j] += c * loadLane (past + m + j * laneWidth);
                w[j] += c * loadLane (past + 1 + m + j * laneWidth);
            }
        }

        const auto current = TVKDspMath::flush (ratio * e[i] - fold (v));
        y[i] = current;
        y[i + 1] = TVKDspMath::flush ((ratio * e[i + 1] - fold (w)) - first * current);
    }

    for (; i < n; ++i)
    {
        Lane v[lanesPerSum] {};
        const auto* past = y + i - length;

        for (size_t m = 0; m < length; m += synthesisLanes)
            for (size_t j = 0; j < lanesPerSum; ++j)
                v[j] += loadLane (reversed + m + j * laneWidth) * loadLane (past + m + j * laneWidth);

        y[i] = TVKDspMath::flush (ratio * e[i] - fold (v));
    }
}

#if defined(__x86_64__)
/** allPole in eight-wide vectors: the same lanes added in the same order, so
    the results are equal. */
__attribute__ ((target ("avx2"))) void allPoleWide (const float* reversed, size_t length, const float* e, float ratio,
                                                    float* y, size_t n) noexcept
{
    using Wide = float __attribute__ ((vector_size (32)));
    constexpr size_t wideWidth = 8;

    const auto first = length > 0 ? reversed[length - 1] : 0.0f;
    size_t i = 0;

    for (; length > 0 && i + 2 <= n; i += 2)
    {
        y[i] = 0.0f;
        Wide a0 {}, a1 {}, a2 {}, a3 {}, b0 {}, b1 {}, b2 {}, b3 {};
        const auto* past = y + i - length;

        for (size_t m = 0; m < length; m += synthesisLanes)
        {
            Wide c0, c1, c2, c3, v0, v1, v2, v3, w0, w1, w2, w3;
            std::memcpy (&c0, reversed + m, sizeof (c0));
            std::memcpy (&c1, reversed + m + wideWidth, sizeof (c1));
            std::memcpy (&c2, reversed + m + 2 * wideWidth, sizeof (c2));
            std::memcpy (&c3, reversed + m + 3 * wideWidth, sizeof (c3));
            std::memcpy (&v0, past + m, sizeof (v0));
            std::memcpy (&v1, past + m + wideWidth, sizeof (v1));
            std::memcpy (&v2, past + m + 2 * wideWidth, sizeof (v2));
            std::memcpy (&v3, past + m + 3 * wideWidth, sizeof (v3));
            std::memcpy (&w0, past + 1 + m, sizeof (w0));
            std::memcpy (&w1, past + 1 + m + wideWidth, sizeof (w1));
            std::memcpy (&w2, past + 1 + m + 2 * wideWidth, sizeof (w2));
            std::memcpy (&w3, past + 1 + m + 3 * wideWidth, sizeof (w3));
            a0 += c0 * v0;
            a1 += c1 * v1;
            a2 += c2 * v2;
            a3 += c3 * v3;
            b0 += c0 * w0;
            b1 += c1 * w1;
            b2 += c2 * w2;
            b3 += c3 * w3;
        }

        const auto ta = (a0 + a2) + (a1 + a3);
        const auto tb = (b0 + b2) + (b1 + b3);
        const Lane qa { ta[0] + ta[4], ta[1] + ta[5], ta[2] + ta[6], ta[3] + ta[7] };
        const Lane qb { tb[0] + tb[4], tb[1] + tb[5], tb[2] + tb[6], tb[3] + tb[7] };
        const auto current = TVKDspMath::flush (ratio * e[i] - foldQuarter (qa));
        y[i] = current;
        y[i + 1] = TVKDspMath::flush ((ratio * e[i + 1] - foldQuarter (qb)) - first * current);
    }

    for (; i < n; ++i)
    {
        Wide a0 {}, a1 {}, a2 {}, a3 {};
        const auto* past = y + i - length;

        for (size_t m = 0; m < length; m += synthesisLanes)
        {
            Wide c0, c1, c2, c3, v0, v1, v2, v3;
            std::memcpy (&c0, reversed + m, sizeof (c0));
            std::memcpy (&c1, reversed + m + wideWidth, sizeof (c1));
            std::memcpy (&c2, reversed + m + 2 * wideWidth, sizeof (c2));
            std::memcpy (&c3, reversed + m + 3 * wideWidth, sizeof (c3));
            std::memcpy (&v0, past + m, sizeof (v0));
            std::memcpy (&v1, past + m + wideWidth, sizeof (v1));
            std::memcpy (&v2, past + m + 2 * wideWidth, sizeof (v2));
            std::memcpy (&v3, past + m + 3 * wideWidth, sizeof (v3));
            a0 += c0 * v0;
            a1 += c1 * v1;
            a2 += c2 * v2;
            a3 += c3 * v3;
        }

        const auto ta = (a0 + a2) + (a1 + a3);
        const Lane qa { ta[0] + ta[4], ta[1] + ta[5], ta[2] + ta[6], ta[3] + ta[7] };
        y[i] = TVKDspMath::flush (ratio * e[i] - foldQuarter (qa));
    }
}

/** allPole for two channels sharing the model, in sixteen-wide vectors:
    both channels' pairs interleave, and the lanes add in the same order. */
// These vectors come with fused multiply-adds, which would round differently.
__attribute__ ((target ("avx512f"), optimize ("fp-contract=off"))) void
allPoleWidest (const float* reversed, size_t length, const float* e0, const float* e1, float ratio0, float ratio1,
               float* y0, float* y1, size_t n) noexcept
{
    using Widest = float __attribute__ ((vector_size (64)));
    constexpr size_t widestWidth = 16;

    if (length == 0 || n < 2)
    {
        allPoleWide (reversed, length, e0, ratio0, y0, n);
        allPoleWide (reversed, length, e1, ratio1, y1, n);
        return;
    }

    const auto first = reversed[length - 1];
    const auto foldWidest = [] (Widest u) noexcept
    {
        const Lane q { ((u[0] + u[8]) + (u[4] + u[12])), ((u[1] + u[9]) + (u[5] + u[13])),
                       ((u[2] + u[10]) + (u[6] + u[14])), ((u[3] + u[11]) + (u[7] + u[15])) };
        return foldQuarter (q);
    };
    size_t i = 0;

    for (; i + 2 <= n; i += 2)
    {
        y0[i] = 0.0f;
        y1[i] = 0.0f;
        Widest a0 {}, a1 {}, b0 {}, b1 {}, c0 {}, c1 {}, d0 {}, d1 {};
        const auto* past0 = y0 + i - length;
        const auto* past1 = y1 + i - length;

        for (size_t m = 0; m < length; m += synthesisLanes)
        {
            Widest k0, k1, v0, v1, w0, w1, x0, x1, z0, z1;
            std::memcpy (&k0, reversed + m, sizeof (k0));
            std::memcpy (&k1, reversed + m + widestWidth, sizeof (k1));
            std::memcpy (&v0, past0 + m, sizeof (v0));
            std::memcpy (&v1, past0 + m + widestWidth, sizeof (v1));
            std::memcpy (&w0, past0 + 1 + m, sizeof (w0));
            std::memcpy (&w1, past0 + 1 + m + widestWidth, sizeof (w1));
            std::memcpy (&x0, past1 + m, sizeof (x0));
            std::memcpy (&x1, past1 + m + widestWidth, sizeof (x1));
            std::memcpy (&z0, past1 + 1 + m, sizeof (z0));
            std::memcpy (&z1, past1 + 1 + m + widestWidth, sizeof (z1));
            a0 += k0 * v0;
            a1 += k1 * v1;
            b0 += k0 * w0;
            b1 += k1 * w1;
            c0 += k0 * x0;
            c1 += k1 * x1;
            d0 += k0 * z0;
            d1 += k1 * z1;
        }

        const auto current0 = TVKDspMath::flush (ratio0 * e0[i] - foldWidest (a0 + a1));
        const auto current1 = TVKDspMath::flush (ratio1 * e1[i] - foldWidest (c0 + c1));
        y0[i] = current0;
        y1[i] = current1;
        y0[i + 1] = TVKDspMath::flush ((ratio0 * e0[i + 1] - foldWidest (b0 + b1)) - first * current0);
        y1[i + 1] = TVKDspMath::flush ((ratio1 * e1[i + 1] - foldWidest (d0 + d1)) - first * current1);
    }

    if (i < n)
    {
        allPoleWide (reversed, length, e0 + i, ratio0, y0 + i, n - i);
        allPoleWide (reversed, length, e1 + i, ratio1, y1 + i, n - i);
    }
}

bool detectWideLanes() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}

bool detectWidestLanes() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f") != 0;
}

const bool wideLanesAvailable = detectWideLanes();
const bool widestLanesAvailable = detectWidestLanes();
#endif

void filterFrame (const float* reversed, size_t length, const float* e0, const float* e1, float ratio0, float ratio1,
                  float* y0, float* y1, size_t n) noexcept
{
    auto* filter = &allPole;
#if defined(__x86_64__)
    if (widestLanesAvailable && y1 != nullptr)
    {
        allPoleWidest (reversed, length, e0, e1, ratio0, ratio1, y0, y1, n);
        return;
    }

    if (wideLanesAvailable)
        filter = &allPoleWide;
#endif
    filter (reversed, length, e0, ratio0, y0, n);

    if (y1 != nullptr)
        filter (reversed, length, e1, ratio1, y1, n);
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
        fifo->numChannels = numStreamChannels;
        fifo->numReady.store (0);
        fifo->writeIndex = fifo->readIndex = fifo->numPending = 0;
        fifo->buffer.setSize (numStreamChannels, frameLength);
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

    for (auto& buffer : workBuffers)
    {
        buffer.setSize (numStreamChannels, frameLength);
        buffer.clear();
    }

    const auto padding = roundUpToLanes (voiceMaxOrder);
    reversedVoiceCoefficients.assign (padding, 0.0f);

    for (auto& channel : paddedSynthesis)
        channel.assign (padding + static_cast<size_t> (frameLength), 0.0f);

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
    {
        frame.numChannels = numStreamChannels;
        frame.buffer.setSize (numStreamChannels, frameLength);
    }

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

    for (auto& frame : frames)
    {
        frame.ready = false;
        frame.position = 0;
        frame.buffer.clear();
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

void TVKLPCVocoder::push (SampleFifo& fifo, float left, float right) noexcept
{
    if (fifo.capacity <= 0)
        return;

    fifo.buffer.setSample (0, fifo.writeIndex, left);
    fifo.buffer.setSample (1, fifo.writeIndex, right);

    if (++fifo.writeIndex >= fifo.capacity)
        fifo.writeIndex = 0;

    if (fifo.writeIndex == fifo.readIndex)
        fifo.readIndex = fifo.readIndex + 1 >= fifo.capacity ? 0 : fifo.readIndex + 1;

    fifo.numPending = std::min (fifo.numPending + 1, fifo.capacity);
    fifo.numReady.store (std::min (fifo.numReady.load (std::memory_order_relaxed) + 1, fifo.capacity),
                         std::memory_order_relaxed);
}

void TVKLPCVocoder::readNewest (SampleFifo& fifo, juce::AudioBuffer<float>& destination, int32_t hop) noexcept
{
    const auto capacity = fifo.capacity;
    const auto start = fifo.writeIndex;

    for (int channel = 0; channel < numStreamChannels; ++channel)
    {
        const auto* ring = fifo.buffer.getReadPointer (channel);
        auto* out = destination.getWritePointer (channel);
        std::copy (ring + start, ring + capacity, out);
        std::copy (ring, ring + start, out + (capacity - start));
    }

    fifo.numPending = std::clamp (fifo.numPending - hop, 0, capacity);
    fifo.numReady.store (std::clamp (fifo.numReady.load (std::memory_order_relaxed) - hop, 0, capacity),
                         std::memory_order_relaxed);
    fifo.readIndex = (fifo.readIndex + hop) % capacity;
}

void TVKLPCVocoder::processSample (float voiceLeft, float voiceRight, float carrierLeft, float carrierRight,
                                   float& outLeft, float& outRight) noexcept
{
    push (carrierFifo, carrierLeft, carrierRight);
    push (voiceFifo, voiceLeft, voiceRight);

    // The orders are rounded again only when their smoothed values move.
    const auto voiceOrderSeconds = smoothers[voiceOrderSmoother].getNextValue();
    const auto carrierOrderSeconds = smoothers[carrierOrderSmoother].getNextValue();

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
    voiceLagWindowHz = smoothers[lagWindowSmoother].getNextValue();
    voiceBandwidthHz = smoothers[bandwidthSmoother].getNextValue();
    voiceSmoothing = smoothers[smoothingSmoother].getNextValue();

    if (frameLength > 0 && carrierFifo.numReady.load (std::memory_order_relaxed) >= frameLength)
        processFrame();

    auto left = 0.0f;
    auto right = 0.0f;

    for (auto& frame : frames)
    {
        if (! frame.ready)
            continue;

        left += frame.buffer.getSample (0, frame.position);
        right += frame.buffer.getSample (1, frame.position);

        if (++frame.position >= frameLength)
        {
            frame.ready = false;
            frame.position = 0;
        }
    }

    outLeft = left * windowNormalisation;
    outRight = right * windowNormalisation;
}

void TVKLPCVocoder::processFrame() noexcept
{
    auto& carrierFrame = workBuffers[carrierFrameBuffer];
    auto& residual = workBuffers[residualBuffer];
    auto& voiceFrame = workBuffers[voiceFrameBuffer];
    auto& synthesis = workBuffers[synthesisBuffer];
    const auto n = static_cast<size_t> (frameLength);

    readNewest (carrierFifo, carrierFrame, hopLength);
    readNewest (voiceFifo, voiceFrame, hopLength);

    // Stereo mode 1: the voice is analysed mono, the carrier per channel.
    auto* voice = voiceFrame.getWritePointer (0);
    const auto* voiceRight = voiceFrame.getReadPointer (1);

    for (size_t i = 0; i < n; ++i)
        voice[i] = (voice[i] + voiceRight[i]) * 0.5f * window[i];

    for (int channel = 0; channel < numStreamChannels; ++channel)
        juce::FloatVectorOperations::multiply (carrierFrame.getWritePointer (channel), window.data(), frameLength);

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

    // The filter runs as contiguous dot products: the coefficients reversed,
    // the order rounded up to whole lanes with zeros.
    const auto padding = roundUpToLanes (voiceMaxOrder);
    const auto length = roundUpToLanes (voiceP);
    auto* reversed = reversedVoiceCoefficients.data() + (padding - length);
    std::fill (reversed, reversed + length, 0.0f);

    for (size_t k = 1; k <= voiceP; ++k)
        reversed[length - k] = av[k];

    bool active[2] {};

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto c = static_cast<int> (channel);
        const auto& carrierResult = carrierResults[channel];
        const auto p = carrierAnalyzers[channel].getPublishedOrder();
        const auto* x = carrierFrame.getReadPointer (c);
        auto* e = residual.getWritePointer (c);

        if (carrierResult.silent)
        {
            std::fill (e, e + n, 0.0f);
        }
        else
        {
            whiten (carrierResult.coefficients, p, x, e, n);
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

    // The frame is written straight into the first free overlap-add slot.
    OverlapAddFrame* target = nullptr;

    for (auto& frame : frames)
    {
        if (! frame.ready)
        {
            target = &frame;
            break;
        }
    }

    auto& destination = target != nullptr ? target->buffer : synthesis;

    // The two channels share the voice model: filtered together when both sound.
    float* filtered[2] {};
    size_t numActive = 0;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        if (active[channel])
            filtered[numActive++] = paddedSynthesis[channel].data() + padding;
        else
            destination.clear (static_cast<int> (channel), 0, frameLength);
    }

    if (numActive == 2)
        filterFrame (reversed, length, residual.getReadPointer (0), residual.getReadPointer (1), channelGains[0].ratio,
                     channelGains[1].ratio, filtered[0], filtered[1], n);
    else if (numActive == 1)
    {
        const auto channel = active[0] ? 0 : 1;
        filterFrame (reversed, length, residual.getReadPointer (channel), nullptr, channelGains[channel].ratio, 0.0f,
                     filtered[0], nullptr, n);
    }

    for (size_t channel = 0; channel < 2; ++channel)
    {
        if (! active[channel])
            continue;

        auto* y = destination.getWritePointer (static_cast<int> (channel));
        juce::FloatVectorOperations::multiply (y, paddedSynthesis[channel].data() + padding, window.data(),
                                               frameLength);

        if (orderGain != 1.0f)
            juce::FloatVectorOperations::multiply (y, orderGain, frameLength);
    }

    if (target != nullptr)
    {
        target->position = 0;
        target->ready = true;
    }
}
