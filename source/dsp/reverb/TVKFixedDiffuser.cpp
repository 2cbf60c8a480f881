#include "dsp/reverb/TVKFixedDiffuser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "dsp/TVKDspMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The reverb network's stage runs whole in each entry point, built for its
// instruction set; without fused multiply-adds every level rounds alike.
#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
#define TVK_REVERB_AVX2 1
#endif
#define TVK_REVERB_BODY __attribute__ ((always_inline)) inline

namespace
{
using ReverbDiffuser = TVKFixedDiffuser<4, 8, 1>;

#if defined(TVK_REVERB_AVX2)
bool detectAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}

/** Read once while the program starts. */
const bool avx2Level = detectAvx2();
#endif

double wrappedStartPhase (double phase) noexcept
{
    return std::min (phase - std::floor (phase), 0.9999999999999998);
}

/** Unnormalised Walsh-Hadamard transform in place, by butterflies on halves. */
template <size_t N>
void hadamard (std::array<float, N>& x) noexcept
{
    for (size_t half = N / 2; half >= 1; half /= 2)
        for (size_t start = 0; start < N; start += 2 * half)
            for (size_t i = start; i < start + half; ++i)
            {
                const auto a = x[i];
                const auto b = x[i + half];
                x[i] = a + b;
                x[i + half] = a - b;
            }
}

/** Linear reads at one whole delay: frame i lies between current[i - 1] and
    current[i]. Kept apart so the compiler sees the output alias nothing. At a
    fraction of 0 the sum is current[i] itself (the lines hold finite values),
    so the loop needs no branch and vectorises. */
TVK_REVERB_BODY void readRuns (const float* __restrict current, const float* __restrict delays, float whole,
                               float* __restrict out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const auto f = delays[i] - whole;
        out[i] = f * current[i - 1] + (1.0f - f) * current[i];
    }
}

/** The least and greatest of n scales; a scale that is not a number counts
    as 0 for the least (it reads the shortest delay) and is passed over for the
    greatest. */
TVK_REVERB_BODY std::pair<float, float> scaleRange (const float* scales, int n) noexcept
{
    auto lowest = std::numeric_limits<float>::infinity();
    auto highest = -lowest;
    auto anyNaN = false;
    int i = 0;
#if defined(__SSE2__)
    // min and max pass over a NaN in their first operand.
    auto low = _mm_set1_ps (lowest), high = _mm_set1_ps (highest), unordered = _mm_setzero_ps();

    for (; i + 4 <= n; i += 4)
    {
        const auto four = _mm_loadu_ps (scales + i);
        low = _mm_min_ps (four, low);
        high = _mm_max_ps (four, high);
        unordered = _mm_or_ps (unordered, _mm_cmpunord_ps (four, four));
    }

    std::array<float, 4> lows {}, highs {};
    _mm_storeu_ps (lows.data(), low);
    _mm_storeu_ps (highs.data(), high);
    lowest = std::min ({ lows[0], lows[1], lows[2], lows[3] });
    highest = std::max ({ highs[0], highs[1], highs[2], highs[3] });
    anyNaN = _mm_movemask_ps (unordered) != 0;
#endif

    for (; i < n; ++i)
    {
        lowest = std::min (lowest, scales[i]);
        highest = std::max (highest, scales[i]);
        anyNaN = anyNaN || std::isnan (scales[i]);
    }

    return { anyNaN ? 0.0f : lowest, highest };
}

/** End of the run of equal wholes from start: eight compares at a time (the
    long runs of a slow glide), then four. */
TVK_REVERB_BODY int runEnd (const int* wholes, int start, int n) noexcept
{
    const auto whole = wholes[start];
    auto end = start + 1;
#if defined(__SSE2__)
    const auto target = _mm_set1_epi32 (whole);

    while (end + 8 <= n)
    {
        const auto low = _mm_cmpeq_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (wholes + end)), target);
        const auto high =
            _mm_cmpeq_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (wholes + end + 4)), target);

        if (_mm_movemask_epi8 (_mm_and_si128 (low, high)) != 0xffff)
            break;

        end += 8;
    }

    while (end + 4 <= n)
    {
        const auto four = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (wholes + end));

        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (four, target)) != 0xffff)
            break;

        end += 4;
    }
#endif

    while (end < n && wholes[end] == whole)
        ++end;

    return end;
}

/** readRuns at one whole delay for frames whose newest read lies at ring
    position from (any value above -length), split where the pair of
    neighbours wraps. */
TVK_REVERB_BODY void readRing (const float* data, int length, int from, const float* delays, int whole, float* out,
                               int n) noexcept
{
    auto position = from < 0 ? from + length : (from >= length ? from - length : from);
    const auto wholeDelay = static_cast<float> (whole);

    for (int done = 0; done < n;)
    {
        if (position == 0)
        {
            const auto f = delays[done] - wholeDelay;
            out[done] = f * data[length - 1] + (1.0f - f) * data[0];
            ++done;
            position = 1;
            continue;
        }

        const auto run = std::min (n - done, length - position);
        readRuns (data + position, delays + done, wholeDelay, out + done, run);
        done += run;
        position += run;

        if (position >= length)
            position = 0;
    }
}

template <size_t N>
void carveLines (std::vector<float>& store, std::array<TVKDiffuserLine, N>& lines, const std::array<int, N>& lengths)
{
    size_t total = 0;
    for (auto length : lengths)
        total += static_cast<size_t> (length);

    store.assign (total, 0.0f);
    size_t offset = 0;

    for (size_t k = 0; k < N; ++k)
    {
        lines[k].data = store.data() + offset;
        lines[k].length = lengths[k];
        lines[k].writeIndex = 0;
        offset += static_cast<size_t> (lengths[k]);
    }
}
} // namespace

//==============================================================================
void TVKFixedDiffuser<2, 4, 1>::Stage::allocate (const std::array<int, numLines>& lengths)
{
    carveLines (store, lines, lengths);
}

void TVKFixedDiffuser<2, 4, 1>::Stage::clear() noexcept
{
    std::fill (store.begin(), store.end(), 0.0f);

    for (auto& line : lines)
        line.writeIndex = 0;
}

void TVKFixedDiffuser<2, 4, 1>::Stage::process (std::array<float, numLines>& f, float scale) noexcept
{
    std::array<float, numLines> y {};

    for (size_t k = 0; k < numLines; ++k)
    {
        currentDelays[k] = scale * baseDelays[k];
        lines[k].write (f[k]);
    }

    for (size_t k = 0; k < numLines; ++k)
        y[k] = lines[k].read (currentDelays[k]);

    f = { y[1], -y[3], y[2], -y[0] };
    hadamard (f);

    for (auto& v : f)
        v = TVKDspMath::flush (v * gain);
}

void TVKFixedDiffuser<2, 4, 1>::computeModulation (float depth) noexcept
{
    const auto m0 = static_cast<float> (std::sin (TVKDspMath::twoPi<double> * lfoPhase));
    const auto m1 = static_cast<float> (std::sin (TVKDspMath::twoPi<double> * (lfoPhase + 0.25)));
    lfoValues = { m0 * depth, m1 * depth, -m0 * depth, -m1 * depth };
}

void TVKFixedDiffuser<2, 4, 1>::computeProportions() noexcept
{
    proportions[0] = std::clamp (std::pow (2.0f, lfoValues[0]) / divisor, 0.0f, 1.0f);
    proportions[1] = std::clamp (std::pow (2.0f, lfoValues[1] + 1.0f) / divisor, 0.0f, 1.0f);
}

void TVKFixedDiffuser<2, 4, 1>::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<1>::prepare (newSampleRate, maximumBlockSize);
    smoothers[0].setCurrentAndTargetValue (preparedSizeSeconds * newSampleRate);

    lfoPhase = wrappedStartPhase (lfoStartPhase);
    lfoFrequency = 0.0;
    const auto rampLength = std::max (1, static_cast<int> (rampSeconds * newSampleRate));
    stageScales.setRampLength (rampLength);
    stageWeights.setRampLength (rampLength);
    inputGains.setRampLength (rampLength);

    // Lines sized for the largest scale the tilt can give (skew 1.1).
    computeModulation (0.0f);
    computeProportions();
    const auto sizingSkew = 1.1f;
    const std::array<float, 2> sizingScales { std::pow (proportions[0], 1.0f / sizingSkew),
                                              std::pow (proportions[1], 1.0f / sizingSkew) };

    for (int n = 0; n < 2; ++n)
    {
        auto& stage = n == 0 ? stage1 : stage2;
        std::array<int, numLines> lengths {};

        for (size_t k = 0; k < numLines; ++k)
        {
            const auto samples =
                4.0 * maximumSize * newSampleRate * sizingScales[static_cast<size_t> (n)] * stage.baseDelays[k];
            lengths[k] = juce::nextPowerOfTwo (std::max (2, static_cast<int> (std::ceil (samples))));
        }

        stage.allocate (lengths);
    }

    skew = 1.0f;
    stageScales.jumpAll (0.0f);
    stageScales.setTarget (0, proportions[0], true);
    stageScales.setTarget (1, proportions[1], true);
    stageWeights.jumpAll (1.0f);
    inputGains.jumpAll (1.0f);
}

void TVKFixedDiffuser<2, 4, 1>::reset() noexcept
{
    settleSmoothers();
    stage1.clear();
    stage2.clear();
    frame.fill (0.0f);
    accumulator.fill (0.0f);
    lfoPhase = wrappedStartPhase (lfoStartPhase);
    stageScales.settle();
    stageWeights.settle();
    inputGains.settle();
    settleNextSetter = true;
}

void TVKFixedDiffuser<2, 4, 1>::setParameters (float sizeSeconds, float tilt, float depth, float lfoRate,
                                               int numSamples, bool immediate) noexcept
{
    if (! std::isfinite (sizeSeconds) || ! std::isfinite (tilt) || ! std::isfinite (depth) || ! std::isfinite (lfoRate))
        return; // keep the last settings

    const auto jump = immediate || ! smoothParameters || settleNextSetter;
    settleNextSetter = false;
    const auto size = std::clamp (sizeSeconds, 0.0f, maximumSize) * sampleRate;

    if (jump)
        smoothers[0].setCurrentAndTargetValue (size);
    else
        smoothers[0].setTargetValue (size);

    lfoFrequency = 0.25 * static_cast<double> (lfoRate);
    computeModulation (depth);
    lfoPhase += static_cast<double> (numSamples) * lfoFrequency / static_cast<double> (sampleRate);
    lfoPhase -= std::floor (lfoPhase);

    skew = std::pow (1.1f, tilt);
    computeProportions();
    const auto inverseSkew = 1.0f / skew;
    stageScales.setTarget (0, std::pow (proportions[0], inverseSkew), jump);
    stageScales.setTarget (1, std::pow (proportions[1], inverseSkew), jump);

    stageWeights.setTarget (0, TVKDspMath::decibelsToGain (-3.0f * tilt), jump);
    stageWeights.setTarget (1, TVKDspMath::decibelsToGain (3.0f * tilt), jump);
    inputGains.setTarget (0, TVKDspMath::decibelsToGain (-6.0f * tilt), jump);
    inputGains.setTarget (1, TVKDspMath::decibelsToGain (-2.0f * tilt), jump);
    inputGains.setTarget (2, TVKDspMath::decibelsToGain (2.0f * tilt), jump);
    inputGains.setTarget (3, TVKDspMath::decibelsToGain (6.0f * tilt), jump);
}

void TVKFixedDiffuser<2, 4, 1>::processSample (float* left, float* right) noexcept
{
    const auto s = smoothers[0].getNextValue();
    stageScales.advance();
    stageWeights.advance();
    inputGains.advance();

    const auto l = *left;
    const auto r = *right;
    const auto& g = inputGains.current;
    frame = { g[0] * l, g[1] * r, g[2] * l, g[3] * r };

    stage1.process (frame, stageScales.current[0] * s);
    for (size_t k = 0; k < numLines; ++k)
        accumulator[k] = stageWeights.current[0] * frame[k];

    stage2.process (frame, stageScales.current[1] * s);
    for (size_t k = 0; k < numLines; ++k)
        accumulator[k] += stageWeights.current[1] * frame[k];

    *left = 0.5f * (accumulator[0] + accumulator[2]);
    *right = 0.5f * (accumulator[1] + accumulator[3]);
}

//==============================================================================
void TVKFixedDiffuser<4, 8, 1>::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<1>::prepare (newSampleRate, maximumBlockSize);
    smoothers[0].setCurrentAndTargetValue (preparedSizeSeconds * newSampleRate);
    rampLength = std::max (1, static_cast<int> (rampSeconds * newSampleRate));
    stageScales.setRampLength (rampLength);
    stageGains.setRampLength (rampLength);
    channelGains.setRampLength (rampLength);

    for (auto& stage : stages)
    {
        std::array<int, numLines> lengths {};

        for (size_t k = 0; k < numLines; ++k)
            lengths[k] =
                std::max (2, static_cast<int> (std::ceil (maximumSizeSeconds * newSampleRate * lineFractions[k])) + 2);

        carveLines (stage.store, stage.lines, lengths);
        stage.delays.fill (1.0f);
    }

    // Initial stage values: the stages relate 1 : 2 : 4 : 8, all gains unity.
    for (int k = 0; k < numStages; ++k)
        stageScales.setTarget (k, static_cast<float> (1 << k) / 15.0f, true);

    stageGains.jumpAll (1.0f);
    channelGains.jumpAll (1.0f);
    modulationValues.fill (0.0f);
    frame.fill (0.0f);
    accumulator.fill (0.0f);
}

void TVKFixedDiffuser<4, 8, 1>::reset() noexcept
{
    settleSmoothers();

    for (auto& stage : stages)
    {
        std::fill (stage.store.begin(), stage.store.end(), 0.0f);

        for (auto& line : stage.lines)
            line.writeIndex = 0;

        stage.delays.fill (1.0f);
    }

    stageScales.settle();
    stageGains.settle();
    channelGains.settle();
    modulationValues.fill (0.0f);
    modulationPhase = 0.0;
    frame.fill (0.0f);
    accumulator.fill (0.0f);
}

void TVKFixedDiffuser<4, 8, 1>::processStage (int stageIndex, std::array<float, numLines>& f, float delayScale) noexcept
{
    auto& stage = stages[static_cast<size_t> (std::clamp (stageIndex, 0, numStages - 1))];

    if (stage.store.empty())
        return;

    std::array<float, numLines> y {};

    for (size_t k = 0; k < numLines; ++k)
        stage.lines[k].write (f[k]);

    for (size_t k = 0; k < numLines; ++k)
    {
        stage.delays[k] = std::max (1.0f, delayScale * lineFractions[k]);
        y[k] = stage.lines[k].read (stage.delays[k]);
    }

    // A fixed shuffle with sign flips, so a stage is not its own inverse.
    f = { y[3], -y[6], y[1], -y[4], y[7], -y[0], y[5], -y[2] };
    hadamard (f);

    for (auto& v : f)
        v = TVKDspMath::flush (v * stageGain);
}

namespace
{
/** The shuffle with sign flips (so a stage is not its own inverse), the
    butterflies and the gain of processStage over n frames; with Accumulate
    each output also goes into sums weighted by sumGains. */
template <bool Accumulate>
TVK_REVERB_BODY void mixStage (const ReverbDiffuser::Chunk& y, ReverbDiffuser::Chunk& channels,
                               ReverbDiffuser::Chunk* sums, const float* sumGains, int n) noexcept
{
    constexpr auto stageGain = ReverbDiffuser::stageGain;

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        const auto a0 = y[3][i], a1 = -y[6][i], a2 = y[1][i], a3 = -y[4][i];
        const auto a4 = y[7][i], a5 = -y[0][i], a6 = y[5][i], a7 = -y[2][i];

        const auto b0 = a0 + a4, b4 = a0 - a4, b1 = a1 + a5, b5 = a1 - a5;
        const auto b2 = a2 + a6, b6 = a2 - a6, b3 = a3 + a7, b7 = a3 - a7;

        const auto c0 = b0 + b2, c2 = b0 - b2, c1 = b1 + b3, c3 = b1 - b3;
        const auto c4 = b4 + b6, c6 = b4 - b6, c5 = b5 + b7, c7 = b5 - b7;

        const std::array<float, ReverbDiffuser::numLines> d { c0 + c1, c0 - c1, c2 + c3, c2 - c3,
                                                              c4 + c5, c4 - c5, c6 + c7, c6 - c7 };

        for (size_t j = 0; j < ReverbDiffuser::numLines; ++j)
        {
            const auto v = TVKDspMath::flush (d[j] * stageGain);
            channels[j][i] = v;

            if constexpr (Accumulate)
                (*sums)[j][i] += v * sumGains[i];
        }
    }
}

/** Asks for the slots a chunk of n frames writes and reads at about a delay
    on a line, while the line before is processed: the stages' many lines lie
    too far apart for the hardware to foresee them. */
TVK_REVERB_BODY void prefetchChunk (const TVKDiffuserLine& line, float delay, int n) noexcept
{
    constexpr int slotsPerLine = 16; // floats in a 64-byte cache line
    const auto length = line.length;
    const auto back = static_cast<int> (std::clamp (std::max (1.0f, delay), 1.0f, static_cast<float> (length - 1)));

    const auto count = n / slotsPerLine + 1;

    for (const auto from : { line.writeIndex, line.writeIndex - back })
    {
        // The cache lines up to the ring's end, then those from its start on:
        // two plain runs with no wrap to test at each one.
        const auto slot = from < 0 ? from + length : from;
        const auto beforeEnd = std::min (count, (length - slot + slotsPerLine - 1) / slotsPerLine);
        const auto afterStart = std::min (count - beforeEnd, (length + slotsPerLine - 1) / slotsPerLine);
        const auto* ahead = line.data + slot;

        for (int i = 0; i < beforeEnd; ++i)
            __builtin_prefetch (ahead + i * slotsPerLine);

        if (afterStart > 0)
        {
            const auto* wrapped = line.data + (slot + beforeEnd * slotsPerLine - length);

            for (int i = 0; i < afterStart; ++i)
                __builtin_prefetch (wrapped + i * slotsPerLine);
        }
    }
}

/** processStageChunk's work on a stage, for n frames (1 to maxChunk). */
TVK_REVERB_BODY void stageChunk (ReverbDiffuser::Stage& stage, ReverbDiffuser::Chunk& channels,
                                 const float* delayScales, int n, ReverbDiffuser::Chunk* sums,
                                 const float* sumGains) noexcept
{
    constexpr auto numLines = ReverbDiffuser::numLines;
    constexpr auto maxChunk = ReverbDiffuser::maxChunk;
    const auto& lineFractions = ReverbDiffuser::lineFractions;
    using Chunk = ReverbDiffuser::Chunk;

    Chunk y;
    auto [shortestScale, deepestScale] = scaleRange (delayScales, n);

    // Line by line: each line's reads and writes run through memory in order.
    for (size_t k = 0; k < numLines; ++k)
    {
        if (k + 1 < numLines)
            prefetchChunk (stage.lines[k + 1], delayScales[0] * lineFractions[k + 1], n);

        auto& line = stage.lines[k];
        auto* data = line.data;
        const auto length = line.length;
        const auto writeIndex = line.writeIndex;
        const auto fraction = lineFractions[k];
        const auto& in = channels[k];
        auto& out = y[k];
        const auto longest = static_cast<float> (length - 1);
        std::array<float, maxChunk> delays;
        std::array<int, maxChunk> wholes;

        for (size_t i = 0; i < static_cast<size_t> (n); ++i)
        {
            delays[i] = std::clamp (std::max (1.0f, delayScales[i] * fraction), 1.0f, longest);
            wholes[i] = static_cast<int> (delays[i]);
        }

        stage.delays[k] = std::max (1.0f, delayScales[n - 1] * fraction);
        line.writeIndex = writeIndex + n < length ? writeIndex + n : (writeIndex + n) % length;

        // A line's delays rise with the scales (rounding keeps the order), so
        // the chunk's extreme scales give its extreme whole delays.
        const auto wholeAt = [fraction, longest] (float scale)
        { return static_cast<int> (std::clamp (std::max (1.0f, scale * fraction), 1.0f, longest)); };
        const auto deepestWhole = wholeAt (deepestScale);
        const auto shortestWhole = wholeAt (shortestScale);

        if (deepestWhole + n <= length)
        {
            // No read meets a slot a later frame of the chunk writes: the
            // writes go in at once (split at the ring's end), and each read
            // (never past the frame written with it) takes runs of one whole
            // delay, which the delays' slow motion keeps long.
            const auto first = std::min (n, length - writeIndex);
            std::copy_n (in.data(), first, data + writeIndex);
            std::copy_n (in.data() + first, n - first, data);

            for (int start = 0; start < n;)
            {
                const auto end = shortestWhole == deepestWhole ? n : runEnd (wholes.data(), start, n);
                const auto whole = wholes[static_cast<size_t> (start)];
                readRing (data, length, writeIndex + 1 + start - whole, delays.data() + start, whole,
                          out.data() + start, end - start);
                start = end;
            }

            continue;
        }

        auto w = writeIndex;

        for (size_t i = 0; i < static_cast<size_t> (n); ++i)
        {
            data[static_cast<size_t> (w)] = in[i];

            if (++w >= length)
                w = 0;

            const auto whole = wholes[i];
            readRing (data, length, w - whole, delays.data() + i, whole, out.data() + i, 1);
        }
    }

    // The shuffle, the butterflies and the gain of processStage in one pass,
    // each frame's eight values in registers.
    if (sums != nullptr && sumGains != nullptr)
        mixStage<true> (y, channels, sums, sumGains, n);
    else
        mixStage<false> (y, channels, sums, sumGains, n);
}

void stageChunkPlain (ReverbDiffuser::Stage& stage, ReverbDiffuser::Chunk& channels, const float* delayScales, int n,
                      ReverbDiffuser::Chunk* sums, const float* sumGains) noexcept
{
    stageChunk (stage, channels, delayScales, n, sums, sumGains);
}

#if defined(TVK_REVERB_AVX2)
__attribute__ ((target ("avx2"))) void stageChunkAvx2 (ReverbDiffuser::Stage& stage, ReverbDiffuser::Chunk& channels,
                                                       const float* delayScales, int n, ReverbDiffuser::Chunk* sums,
                                                       const float* sumGains) noexcept
{
    stageChunk (stage, channels, delayScales, n, sums, sumGains);
}
#endif
} // namespace

void TVKFixedDiffuser<4, 8, 1>::processStageChunk (int stageIndex, Chunk& channels, const float* delayScales,
                                                   int numSamples, Chunk* sums, const float* sumGains) noexcept
{
    auto& stage = stages[static_cast<size_t> (std::clamp (stageIndex, 0, numStages - 1))];
    const auto n = std::clamp (numSamples, 0, maxChunk);

    if (stage.store.empty() || n == 0)
        return;

#if defined(TVK_REVERB_AVX2)
    if (avx2Level)
    {
        stageChunkAvx2 (stage, channels, delayScales, n, sums, sumGains);
        return;
    }
#endif

    stageChunkPlain (stage, channels, delayScales, n, sums, sumGains);
}
