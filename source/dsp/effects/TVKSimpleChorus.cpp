#include "dsp/effects/TVKSimpleChorus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKWideClones.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
constexpr int rotationSize = 4;

bool samePhaseBits (double a, double b) noexcept
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}
} // namespace

TVKSimpleChorus::TVKSimpleChorus() noexcept
{
    lfoLeft.phaseOffset = leftLfoOffset;
    lfoRight.phaseOffset = rightLfoOffset;

    rotation[0] = 1.0f;
    rotation[1] = 0.0f;

    for (int i = 1; i < rotationSize / 2; ++i)
    {
        const auto angle = i * TVKDspMath::pi<double> / rotationSize;
        rotation[static_cast<size_t> (2 * i)] = static_cast<float> (std::cos (angle));
        rotation[static_cast<size_t> (2 * i + 1)] = static_cast<float> (std::sin (angle));
    }
}

void TVKSimpleChorus::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<1>::prepare (newSampleRate, maximumBlockSize);
    smoothers[0].setCurrentAndTargetValue (0.0f);

    lineLength = static_cast<int> (lineSeconds * newSampleRate) + 1;
    // Shorter than the shortest delay, with a sample to spare for the
    // interpolation's second point and one for rounding.
    safeChunkLength = std::clamp (static_cast<int> (shortestDelaySeconds * newSampleRate) - 2, 1, chunkLength);
    const auto glideLength = static_cast<int> (std::floor (static_cast<double> (newSampleRate) * glideSeconds));

    for (auto& voice : voices)
    {
        // One value more: the last repeats the first, so a read's second point never wraps.
        voice.lineLeft.assign (static_cast<size_t> (lineLength + 1), 0.0f);
        voice.lineRight.assign (static_cast<size_t> (lineLength + 1), 0.0f);
        voice.holdsAudio = false;

        for (auto* glide : { &voice.delayLeft, &voice.delayRight })
        {
            glide->setRampLength (glideLength);
            glide->setCurrentAndTargetValue (shortestDelaySeconds);
        }
    }

    writePosition = 0;
    // The LFO phases run on across a prepare.
    lfoLeft.prepare (newSampleRate, maximumBlockSize);
    lfoRight.prepare (newSampleRate, maximumBlockSize);
    silenceVoices();
}

void TVKSimpleChorus::silenceVoices() noexcept
{
    for (auto& voice : voices)
    {
        if (voice.holdsAudio)
        {
            std::fill (voice.lineLeft.begin(), voice.lineLeft.end(), 0.0f);
            std::fill (voice.lineRight.begin(), voice.lineRight.end(), 0.0f);
            voice.holdsAudio = false;
        }

        voice.lastLeft = voice.lastRight = 0.0f;
    }

    voiceOutLeft.fill (0.0f);
    voiceOutRight.fill (0.0f);
    // Silent lines are equal lines.
    zeroFeedbackRun = lineLength;
    sharedLines = true;
    silentWrites = lineLength;
}

void TVKSimpleChorus::unshareLines() noexcept
{
    const auto& first = voices[0];

    for (size_t k = 1; k < static_cast<size_t> (voiceCount); ++k)
    {
        std::copy (first.lineLeft.begin(), first.lineLeft.end(), voices[k].lineLeft.begin());
        std::copy (first.lineRight.begin(), first.lineRight.end(), voices[k].lineRight.begin());
    }

    sharedLines = false;
}

void TVKSimpleChorus::reset() noexcept
{
    silenceVoices();
    writePosition = 0;
    lfoLeft.reset();
    lfoRight.reset();
    settleSmoothers();

    for (auto& voice : voices)
        for (auto* glide : { &voice.delayLeft, &voice.delayRight })
            glide->setCurrentAndTargetValue (glide->target);
}

void TVKSimpleChorus::setParameters (float depth, float newRate, float newWidth, float feedback,
                                     std::uint64_t newVoices, bool rotationCombine, int numSamples,
                                     bool immediate) noexcept
{
    expectPreparedBlockSize (numSamples);
    const auto n = newVoices == 0 ? std::uint64_t { 1 } : std::min<std::uint64_t> (newVoices, maximumVoices);

    if (n != voiceCount)
    {
        voiceCount = n;
        compensation = n >= 2 ? 1.0f / std::sqrt ((static_cast<float> (n) + 1.0f) * 0.5f) : 1.0f;
        silenceVoices();
    }

    // Out-of-range depth or width would move the delays outside the line's 5 to 70 ms.
    if (std::isfinite (newWidth))
        width = std::clamp (newWidth, 0.0f, 1.0f);

    if (std::isfinite (newRate))
        rate = newRate;

    if (std::isfinite (depth))
        depthSetting = std::clamp (depth, 0.0f, 1.0f);

    if (std::isfinite (feedback))
        setSmoothed (0, std::clamp (feedback, -maximumFeedback, maximumFeedback), immediate);

    combineMode = rotationCombine;

    // Per LFO: voices 0 and 1 a quarter cycle apart, 2 and 3 their mirror images.
    std::array<std::array<float, 2>, maximumVoices> modulation {};
    // The two LFOs differ only in their read offsets: a right phase equal bit for bit to the
    // left one moves as the left one does, so it takes the left one's move.
    const auto samePhase =
        samePhaseBits (lfoLeft.phase, lfoRight.phase) && TVKDspMath::sameBits (lfoLeft.sampleRate, lfoRight.sampleRate);

    for (size_t side = 0; side < 2; ++side)
    {
        auto& lfo = side == 0 ? lfoLeft : lfoRight;
        lfo.frequency = rate;
        const auto q0 = 0.5f * lfo.getValue() + 0.5f;
        const auto q1 = 0.5f * lfo.getCosineValue() + 0.5f;
        modulation[0][side] = q0;
        modulation[1][side] = q1;
        modulation[2][side] = 1.0f - q0;
        modulation[3][side] = 1.0f - q1;

        if (side == 1 && samePhase)
            lfo.phase = lfoLeft.phase;
        else
            lfo.advance (numSamples);
    }

    // Written as the sum it is, so that depth 0 rounds to exactly 0 s of sweep.
    const auto depthSeconds = (depthSetting * depthRangeSeconds + shortestDelaySeconds) + (-shortestDelaySeconds);

    for (size_t k = 0; k < voices.size(); ++k)
    {
        const auto mL = modulation[k][0];
        const auto mR = modulation[k][1];
        const auto centre = (mL + mR) * 0.5f * (1.0f - width);
        const auto targetLeft = (centre + mL * width) * depthSeconds + shortestDelaySeconds;
        const auto targetRight = (centre + mR * width) * depthSeconds + shortestDelaySeconds;
        auto& voice = voices[k];

        if (immediate)
        {
            voice.delayLeft.setCurrentAndTargetValue (targetLeft);
            voice.delayRight.setCurrentAndTargetValue (targetRight);
        }
        else
        {
            voice.delayLeft.setTargetValue (targetLeft);
            voice.delayRight.setTargetValue (targetRight);
        }
    }
}

namespace
{
/** One write at w, repeated in the value past the end when w is the first. */
inline void writeLine (std::vector<float>& line, size_t w, float value) noexcept
{
    line[w] = value;

    if (w == 0)
        line.back() = value;
}

/** One sample's write position and line length, as read positions use them. */
struct LinePlace
{
    int length;
    float writeAsFloat, lengthAsFloat, rate;
};

/** The linear read `seconds` behind the write position, in a line of `length` values. */
inline float readLine (const float* line, const LinePlace& at, float seconds) noexcept
{
    const auto length = at.length;
    const auto position = at.writeAsFloat - seconds * at.rate + at.lengthAsFloat;
    const auto i = static_cast<int> (position);
    const auto fraction = position - static_cast<float> (i);
    // The read position lies within two line lengths: a subtraction wraps it.
    auto a = i >= length ? i - length : i;
    if (a >= length)
        a %= length;
    // The value past the end repeats the first.
    return TVKDspMath::flush ((1.0f - fraction) * line[a] + fraction * line[a + 1]);
}
} // namespace

void TVKSimpleChorus::processShared (float left, float right) noexcept
{
    // Without feedback the first voice's write stands for every voice's.
    auto& first = voices[0];
    const auto w = static_cast<size_t> (writePosition);
    writeLine (first.lineLeft, w, left + TVKDspMath::flush (first.lastLeft * 0.0f));
    writeLine (first.lineRight, w, right + TVKDspMath::flush (first.lastRight * 0.0f));
    const auto* lineL = first.lineLeft.data();
    const auto* lineR = first.lineRight.data();
    const LinePlace place { lineLength, static_cast<float> (writePosition), static_cast<float> (lineLength),
                            sampleRate };

    for (size_t k = 0; k < static_cast<size_t> (voiceCount); ++k)
    {
        auto& voice = voices[k];
        voice.holdsAudio = true;
        const auto delayLeft = voice.delayLeft.getNextValue();
        const auto delayRight = voice.delayRight.getNextValue();
        voiceDelayLeft[k].store (delayLeft, std::memory_order_relaxed);
        voiceDelayRight[k].store (delayRight, std::memory_order_relaxed);
        voice.lastLeft = voiceOutLeft[k] = readLine (lineL, place, delayLeft);
        voice.lastRight = voiceOutRight[k] = readLine (lineR, place, delayRight);
    }
}

void TVKSimpleChorus::processSample (float& left, float& right) noexcept
{
    silentWrites = 0;
    const auto feedback = smoothers[0].getNextValue();
    const auto active = static_cast<size_t> (voiceCount);
    const auto w = static_cast<size_t> (writePosition);
    const auto anyFeedback = feedback != 0.0f;

    if (anyFeedback && sharedLines)
        unshareLines();

    countFeedback (anyFeedback, 1);

    if (sharedLines)
    {
        processShared (left, right);
    }
    else
    {
        // Held in locals: the line writes below could otherwise be the members' stores.
        const LinePlace place { lineLength, static_cast<float> (writePosition), static_cast<float> (lineLength),
                                sampleRate };

        for (size_t k = 0; k < active; ++k)
        {
            auto& voice = voices[k];
            voice.holdsAudio = true;
            writeLine (voice.lineLeft, w, left + TVKDspMath::flush (voice.lastLeft * feedback));
            writeLine (voice.lineRight, w, right + TVKDspMath::flush (voice.lastRight * feedback));

            const auto delayLeft = voice.delayLeft.getNextValue();
            const auto delayRight = voice.delayRight.getNextValue();
            voiceDelayLeft[k].store (delayLeft, std::memory_order_relaxed);
            voiceDelayRight[k].store (delayRight, std::memory_order_relaxed);

            voice.lastLeft = voiceOutLeft[k] = readLine (voice.lineLeft.data(), place, delayLeft);
            voice.lastRight = voiceOutRight[k] = readLine (voice.lineRight.data(), place, delayRight);
        }
    }

    const auto combine = [this] (const std::array<float, maximumVoices>& v)
    {
        if (combineMode)
            return v[0] + (v[3] * rotation[2] - rotation[3] * v[2]);

        return v[0] + v[1] + v[2] + v[3];
    };

    left = TVKDspMath::flush (combine (voiceOutLeft) * compensation);
    right = TVKDspMath::flush (combine (voiceOutRight) * compensation);

    if (++writePosition == lineLength)
        writePosition = 0;

    displayVoiceCount.store (voiceCount, std::memory_order_relaxed);
    displayFeedback.store (feedback, std::memory_order_relaxed);
    displayRate.store (rate, std::memory_order_relaxed);
    displayWidth.store (width, std::memory_order_relaxed);
}

void TVKSimpleChorus::glideRun (Glide& glide, float* to, int numSamples) noexcept
{
    // A local copy stays in registers. Inside the glide each value is the
    // last plus the step; the glide's last step lands on the target.
    auto g = glide;
    const auto adding = std::clamp (g.countdown - 1, 0, numSamples);
    auto value = g.current;

    for (int j = 0; j < adding; ++j)
    {
        value += g.step;
        to[j] = value;
    }

    g.current = value;
    g.countdown -= adding;

    for (int j = adding; j < numSamples; ++j)
        to[j] = g.getNextValue();

    glide = g;
}

void TVKSimpleChorus::glideDelays (Voice& voice, float* left, float* right, int numSamples) noexcept
{
    glideRun (voice.delayLeft, left, numSamples);
    glideRun (voice.delayRight, right, numSamples);
}

int TVKSimpleChorus::gatherGlides (std::array<Glide*, glideLanes>& glides, std::array<float, glideLanes>& current,
                                   std::array<float, glideLanes>& step, int numSamples) noexcept
{
    const auto count = 2 * static_cast<size_t> (voiceCount);
    auto common = numSamples;

    for (size_t g = 0; g < count; ++g)
    {
        auto& voice = voices[g / 2];
        auto* glide = g % 2 == 0 ? &voice.delayLeft : &voice.delayRight;
        glides[g] = glide;
        current[g] = glide->current;
        step[g] = glide->step;
        common = std::min (common, std::clamp (glide->countdown - 1, 0, numSamples));
    }

    return common;
}

void TVKSimpleChorus::glideAllDelays (DelayRows& rows, int numSamples) noexcept
{
    // The glides of every active voice side by side (left, right, next
    // voice...): each lane adds its own step as glideRun does, for as long as
    // every glide still adds; each glide then finishes on its own.
    constexpr auto lanes = glideLanes;
    const auto count = 2 * static_cast<size_t> (voiceCount);
    std::array<Glide*, lanes> glides {};
    alignas (16) std::array<float, lanes> current {}, step {};
    const auto common = gatherGlides (glides, current, step, numSamples);

    auto done = 0;

#if defined(__x86_64__)
    // Four samples at a time, turned from rows of lanes into rows of samples.
    auto low = _mm_load_ps (current.data());
    auto high = _mm_load_ps (current.data() + 4);
    const auto stepLow = _mm_load_ps (step.data());
    const auto stepHigh = _mm_load_ps (step.data() + 4);

    for (; done + 4 <= common; done += 4)
    {
        auto l0 = low = _mm_add_ps (low, stepLow);
        auto h0 = high = _mm_add_ps (high, stepHigh);
        auto l1 = low = _mm_add_ps (low, stepLow);
        auto h1 = high = _mm_add_ps (high, stepHigh);
        auto l2 = low = _mm_add_ps (low, stepLow);
        auto h2 = high = _mm_add_ps (high, stepHigh);
        auto l3 = low = _mm_add_ps (low, stepLow);
        auto h3 = high = _mm_add_ps (high, stepHigh);
        _MM_TRANSPOSE4_PS (l0, l1, l2, l3);
        _MM_TRANSPOSE4_PS (h0, h1, h2, h3);
        const auto at = static_cast<size_t> (done);
        _mm_storeu_ps (rows[0].data() + at, l0);
        _mm_storeu_ps (rows[1].data() + at, l1);
        _mm_storeu_ps (rows[2].data() + at, l2);
        _mm_storeu_ps (rows[3].data() + at, l3);
        _mm_storeu_ps (rows[4].data() + at, h0);
        _mm_storeu_ps (rows[5].data() + at, h1);
        _mm_storeu_ps (rows[6].data() + at, h2);
        _mm_storeu_ps (rows[7].data() + at, h3);
    }

    _mm_store_ps (current.data(), low);
    _mm_store_ps (current.data() + 4, high);
#endif

    for (size_t g = 0; g < count; ++g)
    {
        auto& glide = *glides[g];
        glide.current = current[g];
        glide.countdown -= done;
        glideRun (glide, rows[g].data() + done, numSamples - done);
    }
}

namespace
{
#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
#define TVK_CHORUS_WIDE 1
#endif

/** One line's reads over a chunk: the same operations in the same order at
    every instruction set (no fused multiply-adds), so every processor gives
    the same samples. */
struct ChorusReads
{
    const float* line;
    const float* delays;
    float* out;
    int numSamples, length, writePosition;
    float rate;
};

constexpr int chorusChunk = 64;

/** Read positions, indices and fractions in runs between wraps of the write
    position (one at most); the lines lie within two line lengths behind it. */
__attribute__ ((always_inline)) inline void chorusIndices (const ChorusReads& r, int* first, float* fraction) noexcept
{
    const auto length = r.length;
    const auto lengthAsFloat = static_cast<float> (length);
    auto beyond = 0;
    auto w = r.writePosition;

    for (int j = 0; j < r.numSamples;)
    {
        const auto run = std::min (r.numSamples - j, length - w);

        for (int k = 0; k < run; ++k)
        {
            const auto u = j + k;
            const auto p = static_cast<float> (w + k) - r.delays[u] * r.rate + lengthAsFloat;
            const auto i = static_cast<int> (p);
            fraction[u] = p - static_cast<float> (i);
            const auto a = i >= length ? i - length : i;
            beyond |= a >= length ? 1 : 0;
            first[u] = a;
        }

        j += run;
        w = 0;
    }

    // Only a guard.
    if (beyond != 0)
        for (int j = 0; j < r.numSamples; ++j)
            first[j] %= length;
}

__attribute__ ((always_inline)) inline void chorusBlend (const ChorusReads& r, const float* fraction, const float* a0,
                                                         const float* a1) noexcept
{
    for (int j = 0; j < r.numSamples; ++j)
        r.out[j] = TVKDspMath::flush ((1.0f - fraction[j]) * a0[j] + fraction[j] * a1[j]);
}

void chorusReadsPlain (const ChorusReads& r) noexcept
{
    alignas (32) std::array<int, chorusChunk> first;
    alignas (32) std::array<float, chorusChunk> fraction, a0, a1;
    chorusIndices (r, first.data(), fraction.data());

    // The value past the end repeats the first: the second point is always the next.
    for (int j = 0; j < r.numSamples; ++j)
    {
        const auto u = static_cast<size_t> (j);
        a0[u] = r.line[first[u]];
        a1[u] = r.line[first[u] + 1];
    }

    chorusBlend (r, fraction.data(), a0.data(), a1.data());
}

#if TVK_CHORUS_WIDE
/** Lane k takes value offset[k] of low and high side by side (offsets 0 to 15). */
__attribute__ ((target ("avx2"), always_inline)) inline __m256 chorusPick (__m256 low, __m256 high, __m256i offset,
                                                                           __m256i seven) noexcept
{
    const auto fromHigh = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (offset, seven));
    return _mm256_blendv_ps (_mm256_permutevar8x32_ps (low, offset), _mm256_permutevar8x32_ps (high, offset), fromHigh);
}

/** One read of chorusIndices and chorusBlend, the guard included. */
inline float chorusReadOne (const ChorusReads& r, int j) noexcept
{
    const auto length = r.length;
    auto at = r.writePosition + j;

    if (at >= length)
        at -= length;

    const auto p = static_cast<float> (at) - r.delays[j] * r.rate + static_cast<float> (length);
    const auto i = static_cast<int> (p);
    const auto fraction = p - static_cast<float> (i);
    auto a = i >= length ? i - length : i;

    if (a >= length)
        a %= length;

    return TVKDspMath::flush ((1.0f - fraction) * r.line[a] + fraction * r.line[a + 1]);
}

/** Write positions past the line's end continue from its start. */
__attribute__ ((target ("avx2"), always_inline)) inline __m256i chorusWrap (__m256i at, __m256i length,
                                                                            __m256i lastIndex) noexcept
{
    return _mm256_sub_epi32 (at, _mm256_and_si256 (_mm256_cmpgt_epi32 (at, lastIndex), length));
}

__attribute__ ((target ("avx2"))) void chorusReadsWide (const ChorusReads& r) noexcept
{
    // chorusIndices and chorusBlend lane by lane, eight reads at a time, with
    // no arrays between them. A steady or slowly gliding delay reads eight
    // neighbours of the group's first index: two loads and permutes fetch
    // them faster than gathers.
    const auto lane = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    const auto length = _mm256_set1_epi32 (r.length);
    const auto lastIndex = _mm256_set1_epi32 (r.length - 1);
    const auto lengthAsFloat = _mm256_set1_ps (static_cast<float> (r.length));
    const auto rate = _mm256_set1_ps (r.rate);
    const auto seven = _mm256_set1_epi32 (7);
    const auto fourteen = _mm256_set1_epi32 (14);
    const auto one = _mm256_set1_epi32 (1);
    const auto unit = _mm256_set1_ps (1.0f);
    const auto magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    const auto floor = _mm256_set1_ps (TVKDspMath::floatFlushFloor);
    const auto lastBase = r.length - 15;
    // Held in locals: the stores below could otherwise be the reads' own fields.
    const auto* line = r.line;
    const auto* delays = r.delays;
    auto* out = r.out;
    const auto numSamples = r.numSamples;
    const auto writePosition = r.writePosition;
    const auto eight = _mm256_set1_epi32 (8);
    const auto allSet = _mm256_set1_epi32 (-1);
    auto at = chorusWrap (_mm256_add_epi32 (_mm256_set1_epi32 (writePosition), lane), length, lastIndex);
    auto j = 0;

    for (; j + 8 <= numSamples; j += 8, at = chorusWrap (_mm256_add_epi32 (at, eight), length, lastIndex))
    {
        const auto p = _mm256_add_ps (
            _mm256_sub_ps (_mm256_cvtepi32_ps (at), _mm256_mul_ps (_mm256_loadu_ps (delays + j), rate)), lengthAsFloat);
        const auto i = _mm256_cvttps_epi32 (p);
        const auto f = _mm256_sub_ps (p, _mm256_cvtepi32_ps (i));
        const auto index = _mm256_sub_epi32 (i, _mm256_and_si256 (_mm256_cmpgt_epi32 (i, lastIndex), length));
        const auto beyond = _mm256_cmpgt_epi32 (index, lastIndex);

        // Only a guard.
        if (_mm256_testz_si256 (beyond, beyond) == 0)
        {
            for (int k = j; k < j + 8; ++k)
                out[k] = chorusReadOne (r, k);

            continue;
        }

        const auto base = _mm256_cvtsi256_si32 (index);
        const auto offset = _mm256_sub_epi32 (index, _mm256_set1_epi32 (base));
        // Offsets 0 to 14 (unsigned, so below 0 is far above) keep both points
        // of every read within the two loads.
        const auto inside = _mm256_cmpeq_epi32 (_mm256_max_epu32 (offset, fourteen), fourteen);
        __m256 a0, a1;

        if (base <= lastBase && _mm256_testc_si256 (inside, allSet) != 0)
        {
            const auto low = _mm256_loadu_ps (line + base);
            const auto high = _mm256_loadu_ps (line + base + 8);
            a0 = chorusPick (low, high, offset, seven);
            a1 = chorusPick (low, high, _mm256_add_epi32 (offset, one), seven);
        }
        else
        {
            a0 = _mm256_i32gather_ps (line, index, 4);
            a1 = _mm256_i32gather_ps (line + 1, index, 4);
        }

        const auto mixed = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (unit, f), a0), _mm256_mul_ps (f, a1));
        const auto tiny = _mm256_cmp_ps (_mm256_and_ps (mixed, magnitude), floor, _CMP_LT_OQ);
        _mm256_storeu_ps (out + j, _mm256_andnot_ps (tiny, mixed));
    }

    for (; j < numSamples; ++j)
        out[j] = chorusReadOne (r, j);
}

bool chorusCanRunWide() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}

const bool chorusRunsWide = chorusCanRunWide();
#endif
} // namespace

void TVKSimpleChorus::runVoiceSide (const float* line, float* position, float* out, int numSamples) noexcept
{
    static_assert (chorusChunk == chunkLength);
    const ChorusReads reads { line, position, out, numSamples, lineLength, writePosition, sampleRate };

#if TVK_CHORUS_WIDE
    if (chorusRunsWide)
    {
        chorusReadsWide (reads);
        return;
    }
#endif

    chorusReadsPlain (reads);
}

TVK_WIDE_CLONES
void TVKSimpleChorus::writeVoiceSide (float* line, const float* input, const float* out, float last,
                                      const float* feedback, int numSamples) noexcept
{
    auto w = writePosition;
    const auto length = lineLength;

    // Each write feeds back the previous sample's read.
    line[w] = input[0] + TVKDspMath::flush (last * feedback[0]);
    auto wroteFirst = w == 0;

    if (++w == length)
        w = 0;

    for (int j = 1; j < numSamples;)
    {
        const auto run = std::min (numSamples - j, length - w);
        auto* to = line + w;
        wroteFirst = wroteFirst || w == 0;

        for (int r = 0; r < run; ++r)
            to[r] = input[j + r] + TVKDspMath::flush (out[j + r - 1] * feedback[j + r]);

        j += run;
        w = 0;
    }

    if (wroteFirst)
        line[length] = line[0];
}

void TVKSimpleChorus::processSilentChunk (float* left, float* right, int numSamples, bool anyFeedback,
                                          float lastFeedback) noexcept
{
    // Every line holds zeros and takes zeros: each read is 0 and each write
    // leaves the line as it is. The glides and the positions move on.
    for (size_t k = 0; k < static_cast<size_t> (voiceCount); ++k)
    {
        auto& voice = voices[k];
        voice.holdsAudio = true;
        std::array<float, chunkLength> positionLeft, positionRight;
        glideDelays (voice, positionLeft.data(), positionRight.data(), numSamples);
        voice.lastLeft = voiceOutLeft[k] = 0.0f;
        voice.lastRight = voiceOutRight[k] = 0.0f;
        voiceDelayLeft[k].store (voice.delayLeft.current, std::memory_order_relaxed);
        voiceDelayRight[k].store (voice.delayRight.current, std::memory_order_relaxed);
    }

    countFeedback (anyFeedback, numSamples);
    writePosition = writePosition + numSamples;
    while (writePosition >= lineLength)
        writePosition -= lineLength;

    const auto combine = [this] (const std::array<float, maximumVoices>& v)
    {
        if (combineMode)
            return v[0] + (v[3] * rotation[2] - rotation[3] * v[2]);

        return v[0] + v[1] + v[2] + v[3];
    };

    std::fill (left, left + numSamples, TVKDspMath::flush (combine (voiceOutLeft) * compensation));
    std::fill (right, right + numSamples, TVKDspMath::flush (combine (voiceOutRight) * compensation));
    displayVoiceCount.store (voiceCount, std::memory_order_relaxed);
    displayFeedback.store (lastFeedback, std::memory_order_relaxed);
    displayRate.store (rate, std::memory_order_relaxed);
    displayWidth.store (width, std::memory_order_relaxed);
}

TVK_WIDE_CLONES
void TVKSimpleChorus::processChunk (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    std::array<float, chunkLength> feedback;
    std::array<std::array<float, chunkLength>, maximumVoices> outLeft, outRight;

    if (smoothers[0].isSmoothing())
    {
        auto ramp = smoothers[0];

        for (int j = 0; j < numSamples; ++j)
            feedback[static_cast<size_t> (j)] = ramp.getNextValue();

        smoothers[0] = ramp;
    }
    else
        std::fill (feedback.begin(), feedback.begin() + numSamples, smoothers[0].getNextValue());

    const auto active = static_cast<size_t> (voiceCount);
    const auto length = lineLength;
    // Without early exits, so that the compiler vectorises the scan.
    auto feedbackFound = 0;

    for (int j = 0; j < numSamples; ++j)
        feedbackFound |= static_cast<int> (feedback[static_cast<size_t> (j)] != 0.0f);

    const auto anyFeedback = feedbackFound != 0;

    if (anyFeedback && sharedLines)
        unshareLines();

    auto loud = 0;

    for (int j = 0; j < numSamples; ++j)
        loud |= static_cast<int> (left[j] != 0.0f) | static_cast<int> (right[j] != 0.0f);

    // Writes of a silent chunk stay zero without feedback, or with it when
    // every read the writes feed back is zero.
    auto fedBack = 0;

    for (size_t k = 0; k < active; ++k)
        fedBack |= static_cast<int> (voices[k].lastLeft != 0.0f) | static_cast<int> (voices[k].lastRight != 0.0f);

    if (loud == 0 && silentWrites >= length && (! anyFeedback || fedBack == 0))
    {
        processSilentChunk (left, right, numSamples, anyFeedback, feedback[static_cast<size_t> (numSamples - 1)]);
        return;
    }

    const auto share = sharedLines;
    DelayRows delays;
    glideAllDelays (delays, numSamples);

    for (size_t k = 0; k < voices.size(); ++k)
    {
        auto* voiceLeft = outLeft[k].data();
        auto* voiceRight = outRight[k].data();

        if (k >= active)
        {
            // Voices beyond the count keep their silence.
            std::fill (voiceLeft, voiceLeft + numSamples, voiceOutLeft[k]);
            std::fill (voiceRight, voiceRight + numSamples, voiceOutRight[k]);
            continue;
        }

        auto& voice = voices[k];
        voice.holdsAudio = true;
        // The chunk is shorter than the shortest delay, so no read within it
        // reaches a value written within it: all reads first, then all writes.
        const auto& source = share ? voices[0] : voice;
        runVoiceSide (source.lineLeft.data(), delays[2 * k].data(), voiceLeft, numSamples);
        runVoiceSide (source.lineRight.data(), delays[2 * k + 1].data(), voiceRight, numSamples);

        if (! share || k == 0)
        {
            writeVoiceSide (voice.lineLeft.data(), left, voiceLeft, voice.lastLeft, feedback.data(), numSamples);
            writeVoiceSide (voice.lineRight.data(), right, voiceRight, voice.lastRight, feedback.data(), numSamples);
        }

        // A sounding chunk starts the count again anyway.
        if (anyFeedback && loud == 0)
            for (int j = 0; j < numSamples; ++j)
                fedBack |= static_cast<int> (voiceLeft[j] != 0.0f) | static_cast<int> (voiceRight[j] != 0.0f);

        voice.lastLeft = voiceOutLeft[k] = voiceLeft[numSamples - 1];
        voice.lastRight = voiceOutRight[k] = voiceRight[numSamples - 1];
        voiceDelayLeft[k].store (voice.delayLeft.current, std::memory_order_relaxed);
        voiceDelayRight[k].store (voice.delayRight.current, std::memory_order_relaxed);
    }

    countFeedback (anyFeedback, numSamples);
    writePosition = writePosition + numSamples;
    while (writePosition >= length)
        writePosition -= length;

    silentWrites = loud == 0 && (! anyFeedback || fedBack == 0) ? std::min (length, silentWrites + numSamples) : 0;
    const auto gain = compensation;

    if (combineMode)
    {
        const auto c = rotation[2], s = rotation[3];

        for (int j = 0; j < numSamples; ++j)
        {
            const auto u = static_cast<size_t> (j);
            left[j] = TVKDspMath::flush ((outLeft[0][u] + (outLeft[3][u] * c - s * outLeft[2][u])) * gain);
            right[j] = TVKDspMath::flush ((outRight[0][u] + (outRight[3][u] * c - s * outRight[2][u])) * gain);
        }
    }
    else
    {
        for (int j = 0; j < numSamples; ++j)
        {
            const auto u = static_cast<size_t> (j);
            left[j] = TVKDspMath::flush ((outLeft[0][u] + outLeft[1][u] + outLeft[2][u] + outLeft[3][u]) * gain);
            right[j] = TVKDspMath::flush ((outRight[0][u] + outRight[1][u] + outRight[2][u] + outRight[3][u]) * gain);
        }
    }

    displayVoiceCount.store (voiceCount, std::memory_order_relaxed);
    displayFeedback.store (feedback[static_cast<size_t> (numSamples - 1)], std::memory_order_relaxed);
    displayRate.store (rate, std::memory_order_relaxed);
    displayWidth.store (width, std::memory_order_relaxed);
}

// After processChunk: clang wants a multiversioned function defined before its first call.
void TVKSimpleChorus::processBlock (float* left, float* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += safeChunkLength)
        processChunk (left + start, right + start, std::min (safeChunkLength, numSamples - start));
}

void TVKSimpleChorus::advanceBlock (const float* left, const float* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += safeChunkLength)
        advanceChunk (left + start, right + start, std::min (safeChunkLength, numSamples - start));
}

float TVKSimpleChorus::readAt (const float* line, int j, float seconds) const noexcept
{
    // chorusIndices and chorusBlend for one sample, operation for operation.
    const auto length = lineLength;
    auto at = writePosition + j;

    if (at >= length)
        at -= length;

    const auto p = static_cast<float> (at) - seconds * sampleRate + static_cast<float> (length);
    const auto i = static_cast<int> (p);
    const auto fraction = p - static_cast<float> (i);
    auto a = i >= length ? i - length : i;

    if (a >= length)
        a %= length;

    return TVKDspMath::flush ((1.0f - fraction) * line[a] + fraction * line[a + 1]);
}

void TVKSimpleChorus::advanceAllDelays (int numSamples) noexcept
{
    // glideAllDelays' lanes without the rows: the same additions in the same order.
    constexpr auto lanes = glideLanes;
    const auto count = 2 * static_cast<size_t> (voiceCount);
    std::array<Glide*, lanes> glides {};
    alignas (16) std::array<float, lanes> current {}, step {};
    const auto common = gatherGlides (glides, current, step, numSamples);

#if defined(__x86_64__)
    auto low = _mm_load_ps (current.data());
    auto high = _mm_load_ps (current.data() + 4);
    const auto stepLow = _mm_load_ps (step.data());
    const auto stepHigh = _mm_load_ps (step.data() + 4);

    for (int j = 0; j < common; ++j)
    {
        low = _mm_add_ps (low, stepLow);
        high = _mm_add_ps (high, stepHigh);
    }

    _mm_store_ps (current.data(), low);
    _mm_store_ps (current.data() + 4, high);
#else
    for (int j = 0; j < common; ++j)
        for (size_t g = 0; g < lanes; ++g)
            current[g] += step[g];
#endif

    for (size_t g = 0; g < count; ++g)
    {
        auto& glide = *glides[g];
        glide.current = current[g];
        glide.countdown -= common;
        const auto adding = std::clamp (glide.countdown - 1, 0, numSamples - common);

        for (int j = 0; j < adding; ++j)
            glide.current += glide.step;

        glide.countdown -= adding;

        // The glide's last step lands on its target; after it every value is the target.
        if (adding < numSamples - common)
            (void) glide.getNextValue();
    }
}

void TVKSimpleChorus::advanceChunk (const float* left, const float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    std::array<float, chunkLength> scratchLeft, scratchRight;

    if (smoothers[0].isSmoothing() || smoothers[0].getTargetValue() != 0.0f)
    {
        std::copy (left, left + numSamples, scratchLeft.begin());
        std::copy (right, right + numSamples, scratchRight.begin());
        processChunk (scratchLeft.data(), scratchRight.data(), numSamples);
        return;
    }

    const auto feedback = smoothers[0].getNextValue();
    const auto active = static_cast<size_t> (voiceCount);
    const auto length = lineLength;
    auto loud = 0;

    for (int j = 0; j < numSamples; ++j)
        loud |= static_cast<int> (left[j] != 0.0f) | static_cast<int> (right[j] != 0.0f);

    if (loud == 0 && silentWrites >= length)
    {
        processSilentChunk (scratchLeft.data(), scratchRight.data(), numSamples, false, feedback);
        return;
    }

    // Without feedback each write is the input plus a flushed zero, whatever was read.
    static constexpr std::array<float, chunkLength> noReads {}, noFeedback {};
    const auto share = sharedLines;
    advanceAllDelays (numSamples);

    for (size_t k = 0; k < active; ++k)
    {
        auto& voice = voices[k];
        voice.holdsAudio = true;
        const auto& source = share ? voices[0] : voice;
        // Read before this chunk's writes, as processChunk reads: only the last one is kept.
        const auto lastLeft = readAt (source.lineLeft.data(), numSamples - 1, voice.delayLeft.current);
        const auto lastRight = readAt (source.lineRight.data(), numSamples - 1, voice.delayRight.current);

        if (! share || k == 0)
        {
            writeVoiceSide (voice.lineLeft.data(), left, noReads.data(), voice.lastLeft, noFeedback.data(), numSamples);
            writeVoiceSide (voice.lineRight.data(), right, noReads.data(), voice.lastRight, noFeedback.data(),
                            numSamples);
        }

        voice.lastLeft = voiceOutLeft[k] = lastLeft;
        voice.lastRight = voiceOutRight[k] = lastRight;
        voiceDelayLeft[k].store (voice.delayLeft.current, std::memory_order_relaxed);
        voiceDelayRight[k].store (voice.delayRight.current, std::memory_order_relaxed);
    }

    countFeedback (false, numSamples);
    writePosition = writePosition + numSamples;
    while (writePosition >= length)
        writePosition -= length;

    silentWrites = loud == 0 ? std::min (length, silentWrites + numSamples) : 0;
    displayVoiceCount.store (voiceCount, std::memory_order_relaxed);
    displayFeedback.store (feedback, std::memory_order_relaxed);
    displayRate.store (rate, std::memory_order_relaxed);
    displayWidth.store (width, std::memory_order_relaxed);
}
