/*
 * Plays the sample held in the settings at the pitch of a note, either by resampling it with one
 * playhead per unison voice or by feeding it to a time stretcher. prepare sizes the buffers,
 * setParameters cleans and applies the settings, setNote derives the pitch ratio, and
 * startPlayback rewinds the playheads. Rendering goes sample by sample through processSample, or,
 * when no ramp is running and no voice can stop, voice by voice through renderSettled, which takes
 * stretches far from any boundary in bulk. Both paths share the playheads, gains and last outputs,
 * so a change to the arithmetic of one must be made in the other.
 */
#include "dsp/samples/TVKSampleOscillator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/TVKDspMath.h"

#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
// The wide functions carry their own AVX2 target, so the rest of the code still runs on processors
// without it; sampleRunsWide decides at run time. Where this macro is not defined, renderSteadyRun
// does all the steady work.
#define TVK_SAMPLE_WIDE 1
#include <immintrin.h>
#endif

namespace
{
// Frames the steady path keeps clear of every boundary: far beyond the reads' rounding.
constexpr double steadyMargin = 4.0;
// The longest block of many runs whose steady steps go wide together.
constexpr int maxVaryingSamples = 256;
// One vector of eight doubles. The last group of a run works out all eight lane positions even
// when fewer samples remain, and so reads increments past the run's end.
constexpr int varyingPadding = 8;

constexpr float butterworthQ = 0.70710677f;
/** Filter type codes of filterType 0..4 (0 bypasses the filter). */
constexpr std::array<int, 5> filterTypeCodes { 2, 2, 0, 7, 3 };
// Must stay the last index of filterTypeCodes: sanitise clamps to it, and setParameters then
// indexes the table without another check.
constexpr int maxFilterType = 4;
constexpr int maxPlayMode = TVKSamplePlayhead::pingPong;

// Note 60 with a root offset of 0 plays at pitch ratio 1.
constexpr float referenceNote = 60.0f;
constexpr float semitonesPerOctave = 12.0f;

// The unison's time offsets reach at most this far.
constexpr double unisonMaxTimeOffsetSeconds = 0.025;

// Position modulation: one unit of input moves the read position by 1024
// frames at 44.1 kHz, scaled with the rate.
constexpr float positionModulationFrames = 1024.0f;
constexpr float positionModulationRate = 44100.0f;

using TVKDspMath::sameBits;

/** Field for field but the sample, floats by their bits. */
bool sameSettings (const TVKSampleOscillator::Settings& a, const TVKSampleOscillator::Settings& b) noexcept
{
    // Comparing bits lets a repeated NaN count as unchanged, where == would force a full apply
    // every time. A field added to Settings has to be added here too, or repeatsLastApply would
    // miss a change to it and drop the new value.
    return sameBits (a.sampleRateRatio, b.sampleRateRatio) && a.playMode == b.playMode && a.reverse == b.reverse &&
           sameBits (a.fadeInFraction, b.fadeInFraction) && sameBits (a.fadeOutFraction, b.fadeOutFraction) &&
           sameBits (a.crossfadeFraction, b.crossfadeFraction) && sameBits (a.startOffsetAmount, b.startOffsetAmount) &&
           sameBits (a.startFraction, b.startFraction) && sameBits (a.endFraction, b.endFraction) &&
           sameBits (a.loopStartFraction, b.loopStartFraction) && a.loopFromStart == b.loopFromStart &&
           a.rootOffset == b.rootOffset && sameBits (a.levelDb, b.levelDb) && a.filterType == b.filterType &&
           sameBits (a.filterCutoff, b.filterCutoff) && a.stretch == b.stretch &&
           sameBits (a.modulationAmount, b.modulationAmount) && a.modulationKind == b.modulationKind &&
           a.voiceCount == b.voiceCount && sameBits (a.unisonDetune, b.unisonDetune) &&
           sameBits (a.unisonSpread, b.unisonSpread) && sameBits (a.speed, b.speed) &&
           a.stretchQuality == b.stretchQuality;
}

float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

// Infinities take the fallback as well and are not clamped to the nearer end: an infinite start
// fraction becomes 0, an infinite end fraction 1.
float fraction (float value, float fallback) noexcept
{
    return std::clamp (finiteOr (value, fallback), 0.0f, 1.0f);
}

/** std::lround for the frame counts of a sample (finite, well inside int),
    inline: halves round away from zero. */
int roundToFrames (double value) noexcept
{
    // The cast cuts towards zero, so the rest keeps the sign of the value: 2.5 leaves 0.5 and
    // becomes 3, and -2.5 leaves -0.5 and becomes -3.
    const auto whole = static_cast<long> (value);
    const auto rest = value - static_cast<double> (whole);
    return static_cast<int> (rest >= 0.5 ? whole + 1 : (rest <= -0.5 ? whole - 1 : whole));
}

/** The rational sine of the amplitude shaping, valid on -pi .. pi. */
float rationalSine (float x) noexcept
{
    // Near zero both polynomials shrink to the same constant, so the quotient tends to x itself.
    // The negative factor in front cancels the negative leading constant.
    const auto x2 = x * x;
    const auto numerator = -x * (-11511339840.0f + x2 * (1640635920.0f + x2 * (-52785432.0f + x2 * 479249.0f)));
    const auto denominator = 11511339840.0f + x2 * (277920720.0f + x2 * (3177720.0f + x2 * 18361.0f));
    return numerator / denominator;
}

/** cos (2 pi cycles) through the rational sine; the argument is folded into
    the range the approximation holds, so any input stays bounded. */
float shapingCosine (float cycles) noexcept
{
    // 1 is the cosine at zero, with which shapeAmplitude's factors leave the level as it is.
    if (! std::isfinite (cycles))
        return 1.0f;

    // Adding a quarter turn makes a cosine of the sine, and the step below brings the sum back
    // under pi. For 0.5 cycles, x is 3 pi / 2, folds to -pi / 2 and gives -1; for 0.25 cycles it
    // stays at pi and gives about 0.
    auto x = TVKDspMath::twoPi<float> * (cycles - std::floor (cycles)) + TVKDspMath::halfPi<float>;

    if (x > TVKDspMath::pi<float>)
        x -= TVKDspMath::twoPi<float>;

    return rationalSine (x);
}

// Copies what moves during play but none of the range: start, end, loop and fade lengths stay
// those of the target. The caller has to bring the range up to date afterwards, as switchMode
// does.
void copyPlayState (TVKSamplePlayhead& to, const TVKSamplePlayhead& from) noexcept
{
    to.position = from.position;
    to.fadeInArmed = from.fadeInArmed;
    to.hasLooped = from.hasLooped;
    to.reflected = from.reflected;
    to.playMode = from.playMode;
    to.direction = from.direction;
}

#if TVK_SAMPLE_WIDE
/** One voice's plain steps, as renderSteadyRun takes them. */
struct SteadyReads
{
    // The pointers are borrowed from the sample for one call. length limits the paired loads in
    // readPoints, while lastFrame, which is length - 1 as a float, mirrors the reads in reverse
    // play.
    const float* dataL;
    const float* dataR;
    int length;
    float lastFrame;
    bool reverse;
    double increment;
    float offset, moveLeft, moveRight, level, gainL, gainR;
    // When set, the increment of each step (from the run's first); the
    // array holds a vector's width past the run.
    const double* increments = nullptr;
};

/** Lane k takes value offset[k] of low and high side by side (offsets 0 to 15). */
__attribute__ ((target ("avx2"), always_inline)) inline __m256 pickNeighbour (__m256 low, __m256 high, __m256i offset,
                                                                              __m256i seven) noexcept
{
    // The permutes use just the low three bits of each offset, so offset 9 picks element 1 from
    // both halves. The comparison with 7 then takes the one from high, which is frame 9 counted
    // from the start of low.
    const auto fromHigh = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (offset, seven));
    return _mm256_blendv_ps (_mm256_permutevar8x32_ps (low, offset), _mm256_permutevar8x32_ps (high, offset), fromHigh);
}

/** How far ahead of the reads the sample is fetched into the cache. */
constexpr int prefetchFrames = 64;

/** The two points of eight reads of one channel: neighbours of the lowest
    index come from two loads, others from gathers. */
__attribute__ ((target ("avx2"), always_inline)) inline void readPoints (const float* data, int length, __m256i index,
                                                                         int lowest, __m256& a0, __m256& a1) noexcept
{
    const auto seven = _mm256_set1_epi32 (7);
    const auto offset = _mm256_sub_epi32 (index, _mm256_set1_epi32 (lowest));
    // Offsets 0 to 14 (unsigned, so below 0 is far above) keep both points
    // of every read within the two loads.
    const auto fourteen = _mm256_set1_epi32 (14);
    const auto inside = _mm256_cmpeq_epi32 (_mm256_max_epu32 (offset, fourteen), fourteen);

    // The two loads cover lowest to lowest + 15, so in a sample of 1000 frames lowest may be at
    // most 984. The test against all ones passes when every lane's offset is inside; a single lane
    // outside sends the whole group to the gathers.
    if (lowest <= length - 16 && _mm256_testc_si256 (inside, _mm256_set1_epi32 (-1)) != 0)
    {
        // The reads walk through the sample: fetch the frames a few groups on.
        _mm_prefetch (reinterpret_cast<const char*> (data + lowest + prefetchFrames), _MM_HINT_T0);
        const auto low = _mm256_loadu_ps (data + lowest);
        const auto high = _mm256_loadu_ps (data + lowest + 8);
        a0 = pickNeighbour (low, high, offset, seven);
        a1 = pickNeighbour (low, high, _mm256_add_epi32 (offset, _mm256_set1_epi32 (1)), seven);
        return;
    }

    // The scale of 4 is the size of a float in bytes. The second gather starts one frame later to
    // fetch each read's right-hand neighbour, so every index must be below the last frame, which
    // the steady span ensures.
    a0 = _mm256_i32gather_ps (data, index, 4);
    a1 = _mm256_i32gather_ps (data + 1, index, 4);
}

/** renderSteadyRun's steps eight at a time: the same operations lane by lane
    (no fused multiply-adds), the positions one after the other. With equal
    moves both channels read at the same positions, worked out once. */
template <bool oneReadPosition, bool varying>
__attribute__ ((target ("avx2"), always_inline)) inline void
steadyRunWideFor (const SteadyReads& s, double& position, float* left, float* right, int numSamples, float& lastLeft,
                  float& lastRight) noexcept
{
    constexpr int width = 8;
    const auto lane = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    const auto offset = _mm256_set1_ps (s.offset);
    const auto moveL = _mm256_set1_ps (s.moveLeft);
    const auto moveR = _mm256_set1_ps (s.moveRight);
    const auto lastFrame = _mm256_set1_ps (s.lastFrame);
    // The factor of 1 stands where stepAside multiplies by the envelope, which is 1 throughout a
    // steady run.
    const auto level = _mm256_set1_ps (1.0f * s.level);
    const auto gainL = _mm256_set1_ps (s.gainL);
    const auto gainR = _mm256_set1_ps (s.gainR);
    const auto* dataL = s.dataL;
    const auto* dataR = s.dataR;
    const auto length = s.length;
    const auto reverse = s.reverse;
    const auto increment = s.increment;
    auto p = position;
    auto l = lastLeft, r = lastRight;

    for (int j = 0; j < numSamples; j += width)
    {
        const auto n = std::min (width, numSamples - j);
        // Lane k's position is the one after k moves; lanes from n on are
        // unused. Built in registers: a wide load of narrow stores would stall.
        const auto* steps = varying ? s.increments + j : nullptr;
        const auto step = [ steps, increment ](int k) __attribute__ ((always_inline))
        {
            return varying ? steps[k] : increment;
        };
        // Each position is the previous one plus a step, not the first plus a multiple, because
        // the scalar loops add step by step too and the two ways round differently. The steps are
        // chained for that reason, although it costs some parallelism.
        const auto p0 = p;
        const auto p1 = p0 + step (0);
        const auto p2 = p1 + step (1);
        const auto p3 = p2 + step (2);
        const auto p4 = p3 + step (3);
        const auto p5 = p4 + step (4);
        const auto p6 = p5 + step (5);
        const auto p7 = p6 + step (6);

        // The position may move on just by the samples rendered. With n = 3 it ends three steps
        // on, at the value of p3, ready for the step that follows the run.
        if (n == width)
        {
            p = p7 + step (7);
        }
        else
        {
            for (int k = 0; k < n; ++k)
                p += step (k);
        }

        // _mm256_set_pd takes its highest lane first, so p0 ends up in lane 0. The doubles are
        // narrowed to float before the offset is added, the order in which the scalar code works.
        const auto read = _mm256_add_ps (_mm256_set_m128 (_mm256_cvtpd_ps (_mm256_set_pd (p7, p6, p5, p4)),
                                                          _mm256_cvtpd_ps (_mm256_set_pd (p3, p2, p1, p0))),
                                         offset);
        auto readL = _mm256_add_ps (read, moveL);

        if (reverse)
            readL = _mm256_sub_ps (lastFrame, readL);

        // Cutting towards zero equals rounding down here, since reads in the steady span are
        // positive, mirrored or not. The fraction is therefore in 0 to 1.
        auto iL = _mm256_cvttps_epi32 (readL);
        const auto fL = _mm256_sub_ps (readL, _mm256_cvtepi32_ps (iL));
        // All ones in lanes below n: with n = 3, lanes 0 to 2. It guards the indices here and the
        // loads and stores at the end.
        const auto active = _mm256_cmpgt_epi32 (_mm256_set1_epi32 (n), lane);
        // Unused lanes read where lane 0 reads; forward reads rise from lane
        // 0, reversed ones fall to lane n - 1.
        const auto lowest = _mm256_set1_epi32 (reverse ? n - 1 : 0);
        iL = _mm256_blendv_epi8 (_mm256_set1_epi32 (_mm256_cvtsi256_si32 (iL)), iL, active);
        const auto lowestL = _mm256_cvtsi256_si32 (_mm256_permutevar8x32_epi32 (iL, lowest));
        auto iR = iL;
        auto fR = fL;
        auto lowestR = lowestL;

        // With unequal moves the right channel needs its own indices and fractions. Otherwise it
        // uses the left ones, but still reads its own data.
        if constexpr (! oneReadPosition)
        {
            auto readR = _mm256_add_ps (read, moveR);

            if (reverse)
                readR = _mm256_sub_ps (lastFrame, readR);

            iR = _mm256_cvttps_epi32 (readR);
            fR = _mm256_sub_ps (readR, _mm256_cvtepi32_ps (iR));
            iR = _mm256_blendv_epi8 (_mm256_set1_epi32 (_mm256_cvtsi256_si32 (iR)), iR, active);
            lowestR = _mm256_cvtsi256_si32 (_mm256_permutevar8x32_epi32 (iR, lowest));
        }

        __m256 a0L, a1L, a0R, a1R;
        readPoints (dataL, length, iL, lowestL, a0L, a1L);
        readPoints (dataR, length, iR, lowestR, a0R, a1R);
        const auto outL = _mm256_mul_ps (_mm256_add_ps (a0L, _mm256_mul_ps (_mm256_sub_ps (a1L, a0L), fL)), level);
        const auto outR = _mm256_mul_ps (_mm256_add_ps (a0R, _mm256_mul_ps (_mm256_sub_ps (a1R, a0R), fR)), level);

        if (n == width)
        {
            _mm256_storeu_ps (left + j, _mm256_add_ps (_mm256_loadu_ps (left + j), _mm256_mul_ps (gainL, outL)));
            _mm256_storeu_ps (right + j, _mm256_add_ps (_mm256_loadu_ps (right + j), _mm256_mul_ps (gainR, outR)));
        }
        else
        {
            // Samples after the run must not be touched: they belong to a later step of the same
            // block or lie past the end of the buffer. The masked load and store leave them alone,
            // where a full vector would write up to seven too many.
            _mm256_maskstore_ps (left + j, active,
                                 _mm256_add_ps (_mm256_maskload_ps (left + j, active), _mm256_mul_ps (gainL, outL)));
            _mm256_maskstore_ps (right + j, active,
                                 _mm256_add_ps (_mm256_maskload_ps (right + j, active), _mm256_mul_ps (gainR, outR)));
        }

        // The caller wants the last sample rendered, before the stereo gains, as the voice's
        // output. That is lane n - 1 of the final group, so the lanes are written out once, after
        // all the others.
        if (j + width >= numSamples)
        {
            alignas (32) std::array<float, width> lastL, lastR;
            _mm256_store_ps (lastL.data(), outL);
            _mm256_store_ps (lastR.data(), outR);
            l = lastL[static_cast<size_t> (n - 1)];
            r = lastR[static_cast<size_t> (n - 1)];
        }
    }

    position = p;
    lastLeft = l;
    lastRight = r;
}

// Picks one of four instances per call, so that the loop itself never branches on equal moves or
// on where its increments come from.
__attribute__ ((target ("avx2"))) void steadyRunWide (const SteadyReads& s, double& position, float* left, float* right,
                                                      int numSamples, float& lastLeft, float& lastRight) noexcept
{
    // Zeros of either sign are equal moves too: reads in the steady span are never zero.
    if (s.increments != nullptr)
    {
        if (s.moveLeft == s.moveRight)
            steadyRunWideFor<true, true> (s, position, left, right, numSamples, lastLeft, lastRight);
        else
            steadyRunWideFor<false, true> (s, position, left, right, numSamples, lastLeft, lastRight);
    }
    else if (s.moveLeft == s.moveRight)
    {
        steadyRunWideFor<true, false> (s, position, left, right, numSamples, lastLeft, lastRight);
    }
    else
    {
        steadyRunWideFor<false, false> (s, position, left, right, numSamples, lastLeft, lastRight);
    }
}

bool sampleCanRunWide() noexcept
{
    // Needed before the query because this runs during static initialisation, possibly before the
    // compiler's runtime has filled in its processor data.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}

const bool sampleRunsWide = sampleCanRunWide();
#endif
} // namespace

//==============================================================================
TVKSampleOscillator::TVKSampleOscillator()
{
    // One engine per quality is built up front, so setParameters can change quality by moving a
    // pointer, without allocating while audio runs.
    for (int q = 0; q < TVKSampleStretcher::numQualities; ++q)
    {
        auto& engine = stretchers[static_cast<size_t> (q)];
        engine = std::make_unique<TVKSampleStretcher>();
        const auto quality = TVKSampleStretcher::getQuality (q);
        engine->frameSeconds = quality.frameSeconds;
        engine->overlap = quality.overlap;
        engine->qualityFlag = quality.flag;
    }

    stretcher = stretchers[0].get();
}

TVKSampleOscillator::~TVKSampleOscillator() = default;

void TVKSampleOscillator::prepare (float newSampleRate, float newMaxBlockSize)
{
    TVKDSPBase<1>::prepare (newSampleRate, newMaxBlockSize);
    filter.prepare (newSampleRate, newMaxBlockSize);
    unison.prepare (newSampleRate, newMaxBlockSize);
    gain.prepare (newSampleRate, newMaxBlockSize);

    // The clamped count is kept as preparedChannels, which the stretched path uses. A later change
    // of numChannels therefore has no effect there until the next prepare, when the engines and
    // stretchBuffer are sized for it.
    numChannels = std::clamp<std::int32_t> (numChannels, 1, TVKSampleStretcher::maxChannels);
    preparedChannels = numChannels;
    auto largestRequest = 0;

    // All engines are prepared, not just the selected one, and the shared buffer takes the largest
    // request among them. Changing quality later thus needs no new buffer.
    for (auto& engine : stretchers)
    {
        engine->prepare (static_cast<double> (newSampleRate), numChannels);
        engine->setRatioAndSpeed (stretchRatio, appliedSpeed);
        largestRequest = std::max (largestRequest, engine->getMaximumInputRequest());
    }

    stretchBuffer.setSize (numChannels, largestRequest);
    stretchBuffer.clear();
    // The filter, unison and gain were just prepared anew, so the next setParameters must apply
    // everything even if it brings the same values.
    lastInputValid = false;
}

void TVKSampleOscillator::reset() noexcept
{
    settleSmoothers();
    unison.reset();
    filter.reset();
    gain.reset();

    for (auto& engine : stretchers)
        engine->reset();

    // Playback stays off until startPlayback. The range update below also puts each playhead back
    // to its start if a sample is loaded.
    isPlaying = false;
    stretchInputPlaying = false;
    lastEnvelope = 1.0f;
    voiceOutputLeft.fill (0.0f);
    voiceOutputRight.fill (0.0f);
    updatePlaybackRange (true);
    lastInputValid = false;
}

bool TVKSampleOscillator::hasSample() const noexcept
{
    // processSample, processBlock, processRuns and updatePlaybackRange check this before anything
    // below them dereferences the sample. Helpers such as readNear and steadySpan rely on it and
    // do not check again.
    return settings.sample != nullptr && settings.sample->isLoaded() && settings.sample->getLengthInSamples() > 0;
}

//==============================================================================
void TVKSampleOscillator::setNote (float note) noexcept
{
    // A note that is no number is ignored and the last pitch ratio stays.
    if (! std::isfinite (note))
        return;

    // The exponential is skipped while its inputs are the same. setParameters does not work out
    // pitchRatio itself, so a changed root offset is heard from the next call of this method on.
    if (note == lastNote && settings.rootOffset == lastRootOffset && settings.sampleRateRatio == lastSampleRateRatio)
        return;

    lastNote = note;
    lastRootOffset = settings.rootOffset;
    lastSampleRateRatio = settings.sampleRateRatio;
    // Note 72 with root offset 0 gives 2, an octave up; with root offset 12 it gives 1. The sample
    // rate ratio is not included and is multiplied in where the ratio is used.
    pitchRatio = std::exp2 ((note - referenceNote - static_cast<float> (settings.rootOffset)) / semitonesPerOctave);

    if (mode == stretched)
        updateStretchRatio();
}

void TVKSampleOscillator::updateStretchRatio() noexcept
{
    // The stretcher gets pitch and sample rate correction as one ratio, kept within its limits. An
    // extreme note therefore stops changing the pitch at the limit in this mode, while the
    // resampled mode has no such bound.
    stretchRatio = std::clamp (static_cast<double> (pitchRatio) * static_cast<double> (settings.sampleRateRatio),
                               TVKSampleStretcher::minimumRatio, TVKSampleStretcher::maximumRatio);
    stretcher->setRatioAndSpeed (stretchRatio, appliedSpeed);
}

void TVKSampleOscillator::sanitise (Settings& s) const noexcept
{
    // These integers later serve as table indices and loop counts that are not checked again, so
    // they are clamped here, before anything uses them.
    s.playMode = std::clamp<std::int32_t> (s.playMode, 0, maxPlayMode);
    s.filterType = std::clamp<std::int32_t> (s.filterType, 0, maxFilterType);
    s.stretchQuality = std::clamp<std::int32_t> (s.stretchQuality, 0, TVKSampleStretcher::numQualities - 1);
    s.stretch = s.stretch > 0 ? 1 : 0;
    s.voiceCount = std::clamp<size_t> (s.voiceCount, 1, static_cast<size_t> (maxVoices));

    // Settings that are no number take neutral values; they would otherwise
    // reach integer frame counts and the recursive filter.
    s.sampleRateRatio = std::isfinite (s.sampleRateRatio) && s.sampleRateRatio > 0.0f ? s.sampleRateRatio : 1.0f;
    s.fadeInFraction = fraction (s.fadeInFraction, 0.0f);
    s.fadeOutFraction = fraction (s.fadeOutFraction, 0.0f);
    s.crossfadeFraction = fraction (s.crossfadeFraction, 0.0f);
    s.startOffsetAmount = fraction (s.startOffsetAmount, 0.0f);
    s.startFraction = fraction (s.startFraction, 0.0f);
    s.endFraction = fraction (s.endFraction, 1.0f);
    s.loopStartFraction = fraction (s.loopStartFraction, 0.0f);
    s.modulationAmount = std::clamp (finiteOr (s.modulationAmount, 0.0f), 0.0f, 1.0f);
    // Infinite speeds are left alone because setParameters clamps them to 0 .. maximumSpeed; a NaN
    // would pass through that clamp unchanged.
    s.speed = std::isnan (s.speed) ? 1.0f : s.speed;
    // Beyond this a level stage only overloads whatever follows.
    s.levelDb = std::min (s.levelDb, maximumLevelDb);
}

// True when applyPlayMode would change nothing on this playhead, so the two methods must be kept
// in step. A one-shot is never held, because applying that mode arms the fade-in and clears the
// loop flags each time.
bool TVKSampleOscillator::playModeHeldBy (const TVKSamplePlayhead& playhead) const noexcept
{
    if (playhead.playMode != settings.playMode)
        return false;

    if (settings.playMode == TVKSamplePlayhead::loop)
        return playhead.crossfadeLength <= playhead.loopStart && playhead.direction == TVKSamplePlayhead::forward;

    return settings.playMode != TVKSamplePlayhead::oneShot;
}

// Compares with lastInput, the values as the caller gave them, not with the settings after
// cleaning: an out-of-range value would differ from its clamped form on every block and defeat the
// shortcut.
bool TVKSampleOscillator::repeatsLastApply (const Settings& newSettings) const noexcept
{
    // Owners copy the settings, change some and hand them back every block.
    // The same input onto held settings nobody wrote since sets the same targets, the
    // same unison layout and filter: only the range is left to follow the
    // sample, and each play mode already applied leaves its playheads alone.
    if (! lastInputValid || mode != resampled || newSettings.sample != settings.sample || hasSample() != lastLoaded ||
        settingsWrites != heldWrites || ! sameSettings (newSettings, lastInput))
        return false;

    for (const auto& playhead : voicePlayheads)
        if (! playModeHeldBy (playhead))
            return false;

    return true;
}

void TVKSampleOscillator::setParameters (Settings& newSettings, bool immediate) noexcept
{
    // On this short path newSettings keeps its sample, while the full path below moves it out.
    // Ramps, filter and unison are left untouched.
    if (! immediate && smoothParameters && repeatsLastApply (newSettings))
    {
        updatePlaybackRange (false);
        return;
    }

    // Taken before sanitise changes anything, for repeatsLastApply. The sample is cleared so that
    // this copy does not keep it alive after the settings let go of it.
    lastInput = newSettings;
    lastInput.sample = nullptr;
    // Read before the settings are overwritten: a cut-off that is no number falls back to the one
    // in use, not to a fixed value that would make the filter jump.
    const auto previousCutoff = settings.filterCutoff;

    // The previous sample is dropped here; the loader's release pool frees it.
    auto sample = std::move (newSettings.sample);
    settings = newSettings;
    settings.sample = std::move (sample);
    sanitise (settings);
    // Near Nyquist the biquads ring hundreds of times over when the cut-off
    // moves quickly; nothing above the audible band needs filtering.
    settings.filterCutoff = std::clamp (finiteOr (settings.filterCutoff, previousCutoff), minimumCutoffHz,
                                        std::min (maximumCutoffHz, maximumCutoffFraction * sampleRate));

    // Comes after the settings are stored and cleaned, because switchMode updates the range from
    // them. The quality is handled next, so a switch combined with a new quality resets both the
    // old engine and the new one.
    if (settings.stretch != mode)
        switchMode (settings.stretch);

    if (settings.stretchQuality != appliedQuality)
    {
        // The newly chosen engine may still hold audio from earlier use, so it is reset before it
        // renders. In stretched mode updateStretchRatio then gives it the current ratio and speed;
        // in resampled mode that waits until stretching is turned on.
        appliedQuality = settings.stretchQuality;
        stretcher = stretchers[static_cast<size_t> (appliedQuality)].get();
        stretcher->reset();
    }

    const auto loaded = hasSample();

    if (mode == stretched)
    {
        // Just the playheads of the active mode get the new play mode. The others catch up in
        // switchMode, since copyPlayState copies the play mode along with the position.
        applyPlayMode (stretchInputPlayhead);
        applyPlayMode (stretchOutputPlayhead);
        appliedSpeed = std::clamp (static_cast<double> (settings.speed), 0.0, maximumSpeed);
        updateStretchRatio();
    }
    else
    {
        if (loaded)
        {
            // The offsets shrink with the square of the remaining amount: a setting of 0.5 leaves
            // a quarter of the time spread, and 1 leaves none.
            const auto offsetScale = 1.0f - settings.startOffsetAmount;
            unison.setVoiceCount (settings.voiceCount, settings.unisonDetune, settings.unisonSpread, immediate,
                                  offsetScale * offsetScale, unisonMaxTimeOffsetSeconds);
        }

        for (auto& playhead : voicePlayheads)
            applyPlayMode (playhead);

        // Smoother 0 carries the modulation amount. Both resampled paths draw from it, and
        // canRenderSettled waits for it to come to rest.
        setSmoothed (0, settings.modulationAmount, immediate);
    }

    updatePlaybackRange (false);

    filter.setParameters (filterTypeCodes[static_cast<size_t> (settings.filterType)], settings.filterCutoff,
                          butterworthQ, 0.0f, 0.0f, immediate);
    gain.setGainDb (settings.levelDb, immediate);

    // Recorded last, once everything has been applied: repeatsLastApply compares against these to
    // tell whether the next call can be cut short.
    heldWrites = settingsWrites;
    lastLoaded = loaded;
    lastInputValid = true;
}

// Loop and one-shot force the direction forwards, as a playhead coming from ping-pong may be
// running backwards. Ping-pong itself keeps the direction and all lengths as they are.
void TVKSampleOscillator::applyPlayMode (TVKSamplePlayhead& playhead) const noexcept
{
    playhead.playMode = settings.playMode;

    if (settings.playMode == TVKSamplePlayhead::loop)
    {
        // The crossfade may not be longer than the stretch before the loop start: with loopStart
        // at 300, a length of 500 becomes 300. setRange applies the same limit when the range
        // changes.
        playhead.crossfadeLength = std::min (playhead.loopStart, playhead.crossfadeLength);
        playhead.direction = TVKSamplePlayhead::forward;
    }
    else if (settings.playMode == TVKSamplePlayhead::oneShot)
    {
        playhead.crossfadeLength = 0;
        playhead.direction = TVKSamplePlayhead::forward;
        playhead.fadeInArmed = true;
        playhead.hasLooped = false;
        playhead.reflected = false;
    }
}

void TVKSampleOscillator::switchMode (std::int32_t newMode) noexcept
{
    if (newMode == resampled)
    {
        // All voices continue from the stretcher's input playhead, so they start out together and
        // differ from then on by their own steps.
        for (auto& playhead : voicePlayheads)
            copyPlayState (playhead, stretchInputPlayhead);

        // mode is still the old one at this point, which keeps updatePlaybackRange from taking its
        // shortcut for a held range. The positions just copied are thus bounded to each voice's
        // own range.
        updatePlaybackRange (false);
        mode = resampled;
        return;
    }

    // The input has its own flag because it can reach the end of the sample while the stretcher
    // still has output to give; isPlaying follows the output playhead.
    stretchInputPlaying = isPlaying;

    for (auto* playhead : { &stretchInputPlayhead, &stretchOutputPlayhead })
    {
        // Voice 0 stands for all the voices here. Input and output playheads start from the same
        // place and later move at their own pace.
        copyPlayState (*playhead, voicePlayheads[0]);
        const auto position = playhead->position;

        // The stretcher reads whole frames: continue at the next one.
        if (position != std::floor (position))
            (void) playhead->advance (std::ceil (position) - position);
    }

    updatePlaybackRange (false);
    mode = stretched;
    stretcher->reset();
}

//==============================================================================
void TVKSampleOscillator::setRange (TVKSamplePlayhead& playhead, std::int32_t offset, const RangeFrames& frames,
                                    bool resetPosition) const noexcept
{
    // The range always holds at least two frames. With start and end both at 500 and no offset,
    // start becomes 499 and end 501. The loop start is kept two frames below the end as well, so
    // loopLength is at least 2 and never a zero that would stop canRenderSettled.
    const auto start = std::max (0, std::min (frames.start + offset, frames.end - 1));
    const auto end = std::max (frames.end, start + 2);
    playhead.start = start;
    playhead.end = end;
    playhead.loopStart = std::min (end - 2, frames.loop);
    playhead.loopLength = end - playhead.loopStart;

    auto crossfade = std::min (playhead.loopLength, frames.crossfade);

    if (settings.playMode == TVKSamplePlayhead::loop)
        crossfade = std::min (crossfade, playhead.loopStart);

    playhead.crossfadeLength = crossfade;
    // The fade-in takes its length first and the fade-out gets what is left, so the two never
    // overlap: in a range of 1000 frames, requests of 700 and 500 give 700 and 300.
    playhead.fadeInLength = std::min (frames.fadeIn, end - start);
    playhead.fadeOutLength = std::min (end - start - playhead.fadeInLength, frames.fadeOut);

    // A reset goes to this playhead's own start, its offset included. Otherwise the position is
    // kept and a move of zero bounds it to the new range.
    if (resetPosition)
    {
        playhead.position = start;
        playhead.direction = TVKSamplePlayhead::forward;
        playhead.fadeInArmed = true;
        playhead.hasLooped = false;
        playhead.reflected = false;
    }
    else
    {
        (void) playhead.advance (0.0);
    }
}

void TVKSampleOscillator::updatePlaybackRange (bool resetPositions) noexcept
{
    if (! hasSample())
        return;

    // The same frame counts for every playhead: rounded once.
    const auto length = settings.sample->getLengthInSamples();
    RangeFrames frames;
    frames.start = roundToFrames (settings.startFraction * double (length));
    frames.end = roundToFrames (settings.endFraction * double (length));
    frames.loop = settings.loopFromStart ? frames.start : roundToFrames (settings.loopStartFraction * double (length));
    frames.crossfade = roundToFrames (length * double (settings.crossfadeFraction));
    frames.fadeIn = roundToFrames (length * double (settings.fadeInFraction));
    frames.fadeOut = roundToFrames (length * double (settings.fadeOutFraction));

    // A held range in loop play leaves every playhead as it is: each one was
    // bounded by the last update and has since moved only by forward loop
    // steps, which stay within it. Only the resampled voices move meanwhile
    // (forward in loop play); a backward wrap could still be bounded.
    const RangeKey key { frames, settings.playMode, stretchStartOffset, voiceStartOffsets };
    const auto held = ! resetPositions && mode == resampled && settings.playMode == TVKSamplePlayhead::loop &&
                      stretchInputPlayhead.direction == TVKSamplePlayhead::forward &&
                      stretchOutputPlayhead.direction == TVKSamplePlayhead::forward && appliedRange.has_value() &&
                      *appliedRange == key;
    appliedRange = key;

    if (held)
        return;

    // Each voice has its own start offset, while both stretcher playheads share one. A change of
    // any of these makes the key differ, so the ranges are set again.
    for (size_t i = 0; i < voicePlayheads.size(); ++i)
        setRange (voicePlayheads[i], voiceStartOffsets[i], frames, resetPositions);

    for (auto* playhead : { &stretchInputPlayhead, &stretchOutputPlayhead })
        setRange (*playhead, stretchStartOffset, frames, resetPositions);
}

// Can be called while a note still sounds: it rewinds the playheads and empties the current
// stretcher, but leaves the filter, unison and gain as they are, which reset clears. Without a
// sample it leaves playback off.
void TVKSampleOscillator::startPlayback() noexcept
{
    updatePlaybackRange (true);
    isPlaying = hasSample();
    stretchInputPlaying = isPlaying;
    stretcher->reset();
    stretcher->setRatioAndSpeed (stretchRatio, appliedSpeed);
}

//==============================================================================
float TVKSampleOscillator::envelopeOf (const TVKSamplePlayhead& playhead) const noexcept
{
    const auto position = playhead.position;
    const auto start = static_cast<double> (playhead.start);
    const auto end = static_cast<double> (playhead.end);
    const auto backward = playhead.direction == TVKSamplePlayhead::backward;
    auto fadeOut = 1.0;
    auto fadeIn = 1.0;

    // Only a one-shot fades out, as the other modes do not come to an end. Distances are taken in
    // the direction of travel: going forwards with the end at 1000 and a fade of 200, position 950
    // gives 50 / 200 = 0.25.
    if (playhead.playMode == TVKSamplePlayhead::oneShot && playhead.fadeOutLength > 0)
    {
        const auto length = static_cast<double> (playhead.fadeOutLength);
        const auto distance = backward ? position - start : end - position;

        if (distance < length)
            fadeOut = std::clamp (distance / length, 0.0, 1.0);
    }

    // The fade-in counts from where the playhead set out, which is the end of the range when it
    // runs backwards. It multiplies with the fade-out, so both may act at once.
    if (playhead.fadeInArmed && playhead.fadeInLength > 0)
    {
        const auto length = static_cast<double> (playhead.fadeInLength);
        const auto distance = backward ? end - position : position - start;

        if (distance < length)
            fadeIn = std::clamp (distance / length, 0.0, 1.0);
    }

    return static_cast<float> (fadeOut * fadeIn);
}

// Loop, crossfade and range are worked out in play order, and positions are mirrored just before
// the sample is read. In reverse play with 1000 frames, position 0 therefore reads frame 999 and
// the crossfade still sits at the end of the loop as played.
void TVKSampleOscillator::readWithCrossfade (const TVKSamplePlayhead& playhead, float leftPosition, float rightPosition,
                                             float& left, float& right) const noexcept
{
    const auto& sample = *settings.sample;
    const auto lastFrame = static_cast<float> (sample.getLengthInSamples() - 1);
    const auto looping = settings.playMode == TVKSamplePlayhead::loop;
    const auto mirror = [this, lastFrame] (float position)
    { return settings.reverse ? lastFrame - position : position; };

    // One crossfade per channel, because position modulation can move the two reads apart and put
    // just one of them in the crossfade zone.
    TVKSamplePlayhead::Crossfade fadeLeft, fadeRight;
    playhead.getLoopCrossfade (fadeLeft, leftPosition);
    playhead.getLoopCrossfade (fadeRight, rightPosition);

    sample.readStereo (mirror (leftPosition), mirror (rightPosition), left, right, looping);

    if (! fadeLeft.active && ! fadeRight.active)
        return;

    auto partnerLeft = 0.0f, partnerRight = 0.0f;
    sample.readStereo (mirror (fadeLeft.partnerPosition), mirror (fadeRight.partnerPosition), partnerLeft, partnerRight,
                       looping);

    // A channel outside its crossfade keeps its value even when the other channel caused the
    // partner read. A fade without a partner scales the value alone.
    const auto mix = [] (const TVKSamplePlayhead::Crossfade& fade, float value, float partner)
    {
        if (! fade.active)
            return value;

        if (fade.fadeOnly)
            return fade.weight * value;

        return fade.weight * value + fade.partnerWeight * partner;
    };

    left = mix (fadeLeft, left, partnerLeft);
    right = mix (fadeRight, right, partnerRight);
}

void TVKSampleOscillator::processSample (float& left, float& right) noexcept
{
    left = right = 0.0f;

    if (! isPlaying)
        return;

    // The sample can be gone although playback was on, so the flag is cleared and later calls stop
    // at the test above.
    if (! hasSample())
    {
        isPlaying = false;
        return;
    }

    if (mode == stretched)
        processStretched (left, right);
    else
        processResampled (left, right);

    // Comes after both modes have applied their gain. It is not reached while stopped, so the
    // filter does not ring on after the note ends.
    if (settings.filterType != 0)
        filter.processSample (left, right);
}

void TVKSampleOscillator::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (numSamples > 0 && isPlaying && hasSample() && canRenderSettled())
    {
        // A single block is passed on as one run from 0 to numSamples, with the rate step
        // processResampled would form.
        const float rateStep = pitchRatio * settings.sampleRateRatio;
        const int starts[] { 0, numSamples };
        renderSettled (left, right, &rateStep, starts, 1);
        return;
    }

    for (int j = 0; j < numSamples; ++j)
    {
        if (! isPlaying)
        {
            // Playback can stop inside the block, when the last voice ends; the rest is filled
            // with silence, as the output buffers are overwritten and not added to.
            std::fill (left + j, left + numSamples, 0.0f);
            std::fill (right + j, right + numSamples, 0.0f);
            return;
        }

        processSample (left[j], right[j]);
    }
}

// starts holds numRuns + 1 rising entries from 0: {0, 20, 64} means 20 samples of the first note
// and 44 of the second. Each run may have another note, and the last one stays set after the call.
void TVKSampleOscillator::processRuns (float* left, float* right, const float* notes, const int* starts,
                                       int numRuns) noexcept
{
    // A settled block stays settled from run to run: no ramp starts, and a
    // looping voice never stops. The note only sets the pitch ratio there.
    if (numRuns > 1 && numRuns <= maxRuns && starts[numRuns] > 0 && isPlaying && hasSample() && canRenderSettled())
    {
        std::array<float, maxRuns> rateSteps;

        // All notes are turned into rate steps before any rendering, which is possible because
        // nothing else in a settled block depends on the note.
        for (int r = 0; r < numRuns; ++r)
        {
            setNote (notes[r]);
            rateSteps[static_cast<size_t> (r)] = pitchRatio * settings.sampleRateRatio;
        }

        renderSettled (left, right, rateSteps.data(), starts, numRuns);
        return;
    }

    for (int r = 0; r < numRuns; ++r)
    {
        setNote (notes[r]);
        processBlock (left + starts[r], right + starts[r], starts[r + 1] - starts[r]);
    }
}

float TVKSampleOscillator::shapeAmplitude (float s, float m, float amount) const noexcept
{
    // The factor runs from 1 - amount up to 1, depending on where the modulator falls on the
    // cosine. A modulator of 0 gives a cosine of 1 and leaves the level alone.
    if (modulationVariant)
        return s * std::min (1.0f, amount * std::abs (shapingCosine (m)) + 1.0f - amount);

    // Here a modulator of 0 lowers the level most. With amount 0.5 the factor is |m| + 0.5, capped
    // at 1, so 0.2 gives 0.7; with amount 1 a silent modulator mutes the signal.
    auto shaped = s * std::min (1.0f, std::abs (m) * std::clamp (2.0f * amount, 0.0f, 1.0f) + 1.0f - amount);

    if (2.0f * amount > 1.0f)
    {
        // The second stage comes in from half the amount on. Its weight is 0 at 0.5, 0.125 at 0.75
        // and 1 at the top, so the sound does not jump when the amount passes the middle.
        const auto w = std::pow ((amount - 0.5f) * 2.0f, 3.0f);
        shaped *= std::min (1.0f, std::abs (shapingCosine (m * shaped)) * w + 1.0f - w);
    }

    return shaped;
}

bool TVKSampleOscillator::canRenderSettled() const noexcept
{
    // renderSettled draws each ramped value once per call, so a ramp still running would be frozen
    // for the whole block. Stretched mode has no voices to run one by one and is left to
    // processSample.
    if (mode != resampled || smoothers[0].isSmoothing() || unison.smoothers[0].isSmoothing() || gain.ramping)
        return false;

    // Looping voices never stop, so no voice can end the note inside the block.
    for (size_t i = 0; i < unison.voiceCount; ++i)
    {
        const auto& playhead = voicePlayheads[i];

        if (playhead.playMode == TVKSamplePlayhead::oneShot || playhead.loopLength <= 0)
            return false;
    }

    return true;
}

void TVKSampleOscillator::renderSettled (float* left, float* right, const float* rateSteps, const int* starts,
                                         int numRuns) noexcept
{
    // Every ramp is at rest, so each per-sample value below is the same for
    // the whole block; voices only meet in the sum, so each runs on its own,
    // added in voice order as processResampled adds them. A run holds one
    // rate step; what depends on it (and the play direction) is taken anew
    // at each run, as a call of its own would take it.
    const auto amount = smoothers[0].getNextValue();
    const auto voices = static_cast<int> (unison.voiceCount);
    unison.mixToStereo (gainLeft.data(), gainRight.data());
    const auto level = gain.getNextGain();
    const auto modulating = amount > 0.0f;
    // The modulation depth grows with the square of the amount, or linearly in the variant. At
    // 44.1 kHz and amount 0.5, one unit of input moves the read by 0.25 * 1024 = 256 frames, and
    // by about 42.7 in the variant.
    const auto positionDepth = modulationVariant ? amount / semitonesPerOctave : amount * amount;
    const auto positionScale = positionDepth * sampleRate * positionModulationFrames / positionModulationRate;
    const auto moving = modulating && settings.modulationKind == positionModulation;
    const auto shaping = modulating && settings.modulationKind == amplitudeShaping;

    const auto& sample = *settings.sample;
    const auto lastFrame = static_cast<float> (sample.getLengthInSamples() - 1);
    const auto reverse = settings.reverse;
    const auto looping = settings.playMode == TVKSamplePlayhead::loop;
    const auto numSamples = starts[numRuns];

    // The voices add into the buffers, so these must be cleared first.
    std::fill (left, left + numSamples, 0.0f);
    std::fill (right, right + numSamples, 0.0f);
    auto envelope = lastEnvelope;

#if TVK_SAMPLE_WIDE
    const auto varyingWide = sampleRunsWide && numRuns > 1 && numSamples <= maxVaryingSamples;
    // Each step's increment, and zeros a vector past the end for the unused lanes.
    std::array<double, maxVaryingSamples + varyingPadding> varyingSteps;
    // Each sample's rate step, so that a voice's increments form in one pass.
    std::array<float, maxVaryingSamples> sampleRateSteps;
    if (varyingWide)
    {
        std::fill (varyingSteps.begin() + numSamples, varyingSteps.begin() + numSamples + varyingPadding, 0.0);
        for (int r = 0; r < numRuns; ++r)
            std::fill (sampleRateSteps.begin() + starts[r], sampleRateSteps.begin() + starts[r + 1], rateSteps[r]);
    }
#endif

    for (int i = 0; i < voices; ++i)
    {
        const auto index = static_cast<size_t> (i);
        // A local copy keeps the play state in registers; calls get copies of it.
        auto playhead = voicePlayheads[index];
        const auto offset = unison.timeOffsets[index] * sampleRate;
        const auto moveLeft = modulationInputLeft[index] * positionScale;
        const auto moveRight = modulationInputRight[index] * positionScale;
        const auto shapeLeft = modulationInputLeft[index];
        const auto shapeRight = modulationInputRight[index];
        const auto gL = gainLeft[index], gR = gainRight[index];

        // Outside [zoneStart, zoneEnd) a partner crossfade is inactive and the read is plain.
        const auto fadeLength = std::min (playhead.crossfadeLength, playhead.loopLength);
        // With the range ending at 1000 and a fade of 100, the zone is 900 to 1000. Ping-pong does
        // not crossfade here, whatever length is stored.
        const auto fades = playhead.playMode == TVKSamplePlayhead::loop && fadeLength > 0;
        const auto zoneEnd = static_cast<float> (playhead.end);
        const auto zoneStart = zoneEnd - static_cast<float> (fadeLength);
        auto sampleLeft = 0.0f, sampleRight = 0.0f;

        // One step off the steady path, as processResampled takes it.
        const auto stepAside = [&](int j, double increment, bool partnerKind) __attribute__ ((always_inline))
        {
            auto readL = static_cast<float> (playhead.position) + offset;
            auto readR = readL;

            if (moving)
            {
                readL += moveLeft;
                readR += moveRight;
            }

            // partnerKind says that the fade is confined to the zone: the playhead runs forwards
            // and has enough frames before the loop start. Both channels must then be outside for
            // the cheap read; one inside sends both through readWithCrossfade. readNear makes the
            // same choice for single samples.
            const auto plain = ! fades || (partnerKind && (readL < zoneStart || readL >= zoneEnd) &&
                                           (readR < zoneStart || readR >= zoneEnd));

            if (plain)
            {
                sample.readStereo (reverse ? lastFrame - readL : readL, reverse ? lastFrame - readR : readR, sampleLeft,
                                   sampleRight, looping);
            }
            else
            {
                const auto state = playhead;
                readWithCrossfade (state, readL, readR, sampleLeft, sampleRight);
            }

            // Looping voices have no fade-out; without an armed fade-in the envelope is 1.
            if (playhead.fadeInArmed && playhead.fadeInLength > 0)
            {
                const auto state = playhead;
                envelope = envelopeOf (state);
            }
            else
            {
                envelope = 1.0f;
            }

            sampleLeft *= envelope * level;
            sampleRight *= envelope * level;

            if (shaping)
            {
                sampleLeft = shapeAmplitude (sampleLeft, shapeLeft, amount);
                sampleRight = shapeAmplitude (sampleRight, shapeRight, amount);
            }

            left[j] += gL * sampleLeft;
            right[j] += gR * sampleRight;
            (void) playhead.advance (increment);
        };

        // The extremes over both channels, with 0 always among them. steadySpan narrows its ends
        // by these, so one span holds for both reads.
        const auto lowestMove = moving ? std::min ({ 0.0f, moveLeft, moveRight }) : 0.0f;
        const auto highestMove = moving ? std::max ({ 0.0f, moveLeft, moveRight }) : 0.0f;

#if TVK_SAMPLE_WIDE
        // Many short runs: the steady steps go wide across run ends, each
        // with its own run's increment.
        if (varyingWide)
        {
            // The product is formed in float and widened afterwards, as in the run-by-run branch.
            // Multiplying in double would give slightly different increments, and the positions
            // would drift from those of the other path.
            const auto factor = unison.pitchFactors[index];
            for (size_t j = 0; j < static_cast<size_t> (numSamples); ++j)
                varyingSteps[j] = static_cast<double> (factor * sampleRateSteps[j]);

            auto r = 0;
            auto partnerKind = playhead.direction == TVKSamplePlayhead::forward && playhead.loopStart >= fadeLength;

            for (int j = 0; j < numSamples;)
            {
                // A loop and not a single step, so that empty runs are passed over: with starts
                // {0, 32, 32, 64}, sample 32 belongs to run 2.
                while (j >= starts[r + 1])
                {
                    ++r;
                    partnerKind = playhead.direction == TVKSamplePlayhead::forward && playhead.loopStart >= fadeLength;
                }

                // Shaping and an armed fade-in change the level from sample to sample, which the
                // steady code cannot do. A count of 0 sends one sample through stepAside, after
                // which the next is tried again.
                const auto count = ! shaping && ! (playhead.fadeInArmed && playhead.fadeInLength > 0)
                                       ? steadyStretch (playhead, varyingSteps.data() + j, numSamples - j, offset,
                                                        lowestMove, highestMove)
                                       : 0;

                if (count > 0)
                {
                    SteadyReads reads { sample.getLeftData(),
                                        sample.getRightData(),
                                        sample.getLengthInSamples(),
                                        lastFrame,
                                        reverse,
                                        varyingSteps[static_cast<size_t> (j)],
                                        offset,
                                        moving ? moveLeft : 0.0f,
                                        moving ? moveRight : 0.0f,
                                        level,
                                        gL,
                                        gR };
                    // With this set, the steps come from the array and the increment given above
                    // is not used.
                    reads.increments = varyingSteps.data() + j;
                    steadyRunWide (reads, playhead.position, left + j, right + j, count, sampleLeft, sampleRight);
                    envelope = 1.0f;
                    j += count;
                    continue;
                }

                stepAside (j, varyingSteps[static_cast<size_t> (j)], partnerKind);
                ++j;
            }
        }
        else
#endif
        {
            for (int r = 0; r < numRuns; ++r)
            {
                const auto runEnd = starts[r + 1];
                const auto increment = static_cast<double> (unison.pitchFactors[index] * rateSteps[r]);
                const auto partnerKind =
                    playhead.direction == TVKSamplePlayhead::forward && playhead.loopStart >= fadeLength;
                sampleLeft = sampleRight = 0.0f;
                const auto steady = steadySpan (playhead, increment, offset, lowestMove, highestMove);

                for (int j = starts[r]; j < runEnd; ++j)
                {
                    // Far from the wrap, the crossfade zone and the sample's ends, every
                    // step is a plain read and a plain move.
                    if (! shaping && ! (playhead.fadeInArmed && playhead.fadeInLength > 0) &&
                        playhead.position >= steady.low && playhead.position <= steady.high)
                    {
                        const auto run = steadyRunLength (steady, playhead.position, increment, runEnd - j);
#if TVK_SAMPLE_WIDE
                        if (sampleRunsWide)
                        {
                            const SteadyReads reads { sample.getLeftData(),
                                                      sample.getRightData(),
                                                      sample.getLengthInSamples(),
                                                      lastFrame,
                                                      reverse,
                                                      increment,
                                                      offset,
                                                      moving ? moveLeft : 0.0f,
                                                      moving ? moveRight : 0.0f,
                                                      level,
                                                      gL,
                                                      gR };
                            steadyRunWide (reads, playhead.position, left + j, right + j, run, sampleLeft, sampleRight);
                        }
                        else
#endif
                            renderSteadyRun (playhead.position, increment, offset, moving ? moveLeft : 0.0f,
                                             moving ? moveRight : 0.0f, level, gL, gR, left + j, right + j, run,
                                             sampleLeft, sampleRight);
                        envelope = 1.0f;
                        // The loop's own increment supplies the missing one: a run of 10 from
                        // sample 5 leaves j at 14, and the next pass starts at 15.
                        j += run - 1;
                        continue;
                    }

                    stepAside (j, increment, partnerKind);
                }
            }
        }

        // Only the play state moves; field by field, as wide loads of the
        // copy just after its narrow stores would stall.
        auto& stored = voicePlayheads[index];
        stored.position = playhead.position;
        stored.fadeInArmed = playhead.fadeInArmed;
        stored.hasLooped = playhead.hasLooped;
        stored.reflected = playhead.reflected;
        stored.direction = playhead.direction;
        voiceOutputLeft[index] = sampleLeft;
        voiceOutputRight[index] = sampleRight;
    }

    lastEnvelope = envelope;

    // The filter carries state from sample to sample, so it runs in time order over the finished
    // sum and not inside the voice loop.
    if (settings.filterType != 0)
        for (int j = 0; j < numSamples; ++j)
            filter.processSample (left[j], right[j]);
}

// Inline: it runs for every voice of every short call.
__attribute__ ((always_inline)) inline TVKSampleOscillator::SteadySpan
TVKSampleOscillator::steadySpan (const TVKSamplePlayhead& playhead, double increment, float offset, float lowestMove,
                                 float highestMove) const noexcept
{
    // Reads of sample positions from 2^22 on round to half a frame or more.
    constexpr int longestSteadySample = 1 << 22;
    constexpr double margin = steadyMargin;

    const auto length = settings.sample->getLengthInSamples();
    const auto forward = playhead.direction == TVKSamplePlayhead::forward;
    const auto moves = playhead.playMode == TVKSamplePlayhead::loop || playhead.playMode == TVKSamplePlayhead::pingPong;

    // Written as a negated comparison so that an increment that is no number is turned away too.
    // The margin also has to be larger than a single step for the bounds below to hold.
    if (! forward || ! moves || length > longestSteadySample || playhead.end > longestSteadySample ||
        ! (std::abs (increment) < margin))
        return {};

    const auto fadeLength = std::min (playhead.crossfadeLength, playhead.loopLength);
    const auto fades = playhead.playMode == TVKSamplePlayhead::loop && fadeLength > 0;

    // Without enough frames before the loop start the crossfade is not confined to its zone, so no
    // read can be taken as plain.
    if (fades && playhead.loopStart < fadeLength)
        return {};

    // Reads inside the sample and before the crossfade zone; a move that
    // neither wraps nor reflects; a position the move's bound leaves as it is.
    auto highestRead = static_cast<double> (length - 1) - margin;

    // For a sample of 1000 frames ending at 1000 with a fade of 100, the sample allows reads up to
    // 999 - 4 = 995 and the zone up to 900 - 4 = 896, which wins.
    if (fades)
        highestRead = std::min (highestRead, static_cast<double> (playhead.end - fadeLength) - margin);

    SteadySpan span;
    // After a loop the lower bound is the loop start, as the playhead no longer returns to the
    // start. The second term keeps the lowest read at frame 4 or above: with no offset and a
    // lowest move of -10, the position must be at least 14.
    span.low = std::max (static_cast<double> (playhead.hasLooped ? playhead.loopStart : playhead.start),
                         margin - static_cast<double> (offset) - static_cast<double> (lowestMove));
    // The first term limits the read, the second the move after it. With reads up to 896 and a
    // highest move of 20, the position may reach 876; with the end at 1000 and an increment of
    // 1.5, the move alone would allow 994.5.
    span.high = std::min (highestRead - static_cast<double> (offset) - static_cast<double> (highestMove),
                          static_cast<double> (playhead.end) - margin - increment);
    return span;
}

int TVKSampleOscillator::steadyStretch (const TVKSamplePlayhead& playhead, const double* steps, int remaining,
                                        float offset, float lowestMove, float highestMove) const noexcept
{
    // The span at no increment: the increment only lowers its top (the move
    // must end before the end's margin), and that is taken step by step.
    const auto span = steadySpan (playhead, 0.0, offset, lowestMove, highestMove);

    // Also true when a bound is no number, in which case no step counts as steady.
    if (! (span.low <= span.high))
        return 0;

    const auto last = static_cast<double> (playhead.end) - steadyMargin;
    auto position = playhead.position;
    int count = 0;

    for (; count < remaining; ++count)
    {
        const auto increment = steps[count];

        // Adds the steps one by one, as the rendering does, and stops at the first that fails.
        // With the top at 896, position 893 and steps of 1.5, the reads at 893, 894.5 and 896 pass
        // and the count is 3. A step of zero or below ends the count.
        if (! (increment > 0.0 && increment < steadyMargin) || position < span.low ||
            position > std::min (span.high, last - increment))
            break;

        position += increment;
    }

    return count;
}

int TVKSampleOscillator::steadyRunLength (const SteadySpan& span, double position, double increment,
                                          int remaining) noexcept
{
    // Positions rise by the increment: those up to the span's top stay in it.
    if (! (increment > 0.0))
        return 1;

    // The number of whole increments up to the top, plus the read at the present position: (896 -
    // 893) / 1.5 is 2, so 3 samples. At least 1 is returned, so the caller always moves on; it
    // must already have found the position inside the span.
    const auto steps = std::floor ((span.high - position) / increment);
    return static_cast<int> (std::clamp (steps + 1.0, 1.0, static_cast<double> (remaining)));
}

void TVKSampleOscillator::renderSteadyRun (double& position, double increment, float offset, float moveLeft,
                                           float moveRight, float level, float gainL, float gainR, float* left,
                                           float* right, int numSamples, float& lastLeft,
                                           float& lastRight) const noexcept
{
    const auto& sample = *settings.sample;
    const auto* dataL = sample.getLeftData();
    const auto* dataR = sample.getRightData();
    const auto lastFrame = static_cast<float> (sample.getLengthInSamples() - 1);
    const auto reverse = settings.reverse;
    auto p = position;
    // Start from the incoming values, so a call with no samples leaves the last outputs as they
    // were.
    auto l = lastLeft, r = lastRight;
    auto j = 0;

    // Long runs in passes the compiler vectorises, the positions first (each
    // follows the last); short ones in one loop.
    constexpr int pass = 64;

    while (numSamples - j >= pass / 2)
    {
        // Passes are used while at least 32 samples remain: 100 samples go as 64 and 36, while 70
        // go as 64 and leave 6 to the loop at the end.
        const auto n = std::min (pass, numSamples - j);
        std::array<double, pass> at;
        std::array<int, pass> iL, iR;
        std::array<float, pass> fL, fR, a0L, a1L, a0R, a1R;

        for (int k = 0; k < n; ++k)
        {
            at[static_cast<size_t> (k)] = p;
            p += increment;
        }

        for (int k = 0; k < n; ++k)
        {
            const auto u = static_cast<size_t> (k);
            const auto read = static_cast<float> (at[u]) + offset;
            const auto readL = reverse ? lastFrame - (read + moveLeft) : read + moveLeft;
            const auto readR = reverse ? lastFrame - (read + moveRight) : read + moveRight;
            iL[u] = static_cast<int> (readL);
            iR[u] = static_cast<int> (readR);
            fL[u] = readL - static_cast<float> (iL[u]);
            fR[u] = readR - static_cast<float> (iR[u]);
        }

        // The neighbour at index + 1 needs no check, because the span keeps reads at least four
        // frames from both ends. That also holds when mirrored: in 1000 frames, 4 to 995 maps onto
        // itself.
        for (int k = 0; k < n; ++k)
        {
            const auto u = static_cast<size_t> (k);
            a0L[u] = dataL[iL[u]];
            a1L[u] = dataL[iL[u] + 1];
            a0R[u] = dataR[iR[u]];
            a1R[u] = dataR[iR[u] + 1];
        }

        auto* toLeft = left + j;
        auto* toRight = right + j;

        for (int k = 0; k < n; ++k)
        {
            const auto u = static_cast<size_t> (k);
            // Interpolation, level and gain are applied in the same order as in the wide code and
            // in the loop below. Regrouping the factors would change the rounding.
            toLeft[k] += gainL * ((a0L[u] + (a1L[u] - a0L[u]) * fL[u]) * (1.0f * level));
            toRight[k] += gainR * ((a0R[u] + (a1R[u] - a0R[u]) * fR[u]) * (1.0f * level));
        }

        // The last sample is worked out again without the stereo gains, since the voice output is
        // kept before panning.
        const auto last = static_cast<size_t> (n - 1);
        l = (a0L[last] + (a1L[last] - a0L[last]) * fL[last]) * (1.0f * level);
        r = (a0R[last] + (a1R[last] - a0R[last]) * fR[last]) * (1.0f * level);
        j += n;
    }

    // The reads and moves of the checked loop, with every check known to pass:
    // the envelope is 1 and the move only adds the increment.
    for (; j < numSamples; ++j)
    {
        // The position is narrowed to float before the offset is added, as processResampled does,
        // so both read at the same place.
        const auto read = static_cast<float> (p) + offset;
        auto readL = read + moveLeft;
        auto readR = read + moveRight;

        if (reverse)
        {
            readL = lastFrame - readL;
            readR = lastFrame - readR;
        }

        const auto iL = static_cast<int> (readL);
        const auto iR = static_cast<int> (readR);
        const auto fL = readL - static_cast<float> (iL);
        const auto fR = readR - static_cast<float> (iR);
        l = (dataL[iL] + (dataL[iL + 1] - dataL[iL]) * fL) * (1.0f * level);
        r = (dataR[iR] + (dataR[iR + 1] - dataR[iR]) * fR) * (1.0f * level);
        left[j] += gainL * l;
        right[j] += gainR * r;
        p += increment;
    }

    position = p;
    lastLeft = l;
    lastRight = r;
}

void TVKSampleOscillator::readNear (const TVKSamplePlayhead& playhead, float leftPosition, float rightPosition,
                                    float& left, float& right) const noexcept
{
    // Away from the loop's crossfade zone the read is plain.
    const auto fadeLength = std::min (playhead.crossfadeLength, playhead.loopLength);
    const auto zoneEnd = static_cast<float> (playhead.end);
    const auto zoneStart = zoneEnd - static_cast<float> (fadeLength);
    const auto outside = [zoneStart, zoneEnd] (float p) { return p < zoneStart || p >= zoneEnd; };

    // The read is plain when the playhead does not loop, when there is no crossfade, or when a
    // fade confined to its zone has both channels outside it. Everything else goes through
    // readWithCrossfade, which is correct in all cases but does more work.
    if (playhead.playMode != TVKSamplePlayhead::loop || fadeLength <= 0 ||
        (playhead.direction == TVKSamplePlayhead::forward && playhead.loopStart >= fadeLength &&
         outside (leftPosition) && outside (rightPosition)))
    {
        const auto& sample = *settings.sample;
        const auto lastFrame = static_cast<float> (sample.getLengthInSamples() - 1);
        const auto reverse = settings.reverse;
        sample.readStereo (reverse ? lastFrame - leftPosition : leftPosition,
                           reverse ? lastFrame - rightPosition : rightPosition, left, right,
                           settings.playMode == TVKSamplePlayhead::loop);
        return;
    }

    readWithCrossfade (playhead, leftPosition, rightPosition, left, right);
}

void TVKSampleOscillator::processResampled (float& left, float& right) noexcept
{
    // Drawing the value moves the ramp on by one sample, so this and the gain below are called
    // exactly once per sample, outside the voice loops.
    const auto amount = smoothers[0].getNextValue();
    const auto voices = static_cast<int> (unison.voiceCount);
    const auto rateStep = pitchRatio * settings.sampleRateRatio;

    unison.mixToStereo (gainLeft.data(), gainRight.data());

    for (int i = 0; i < voices; ++i)
    {
        const auto index = static_cast<size_t> (i);
        const auto offset = unison.timeOffsets[index] * sampleRate;
        // unison.timeOffsets are in seconds: 0.01 at 48 kHz reads 480 frames ahead of the
        // playhead. The playhead itself does not move by it.
        readLeft[index] = readRight[index] = static_cast<float> (voicePlayheads[index].position) + offset;
        increments[index] = unison.pitchFactors[index] * rateStep;
    }

    const auto level = gain.getNextGain();
    const auto modulating = amount > 0.0f;
    const auto positionDepth = modulationVariant ? amount / semitonesPerOctave : amount * amount;
    const auto positionScale = positionDepth * sampleRate * positionModulationFrames / positionModulationRate;
    auto playing = false;

    for (int i = 0; i < voices; ++i)
    {
        const auto index = static_cast<size_t> (i);
        auto& playhead = voicePlayheads[index];
        auto readL = readLeft[index];
        auto readR = readRight[index];

        // Position modulation shifts only this sample's read and is not added to the playhead, so
        // the voice returns to its place when the modulation stops.
        if (modulating && settings.modulationKind == positionModulation)
        {
            readL += modulationInputLeft[index] * positionScale;
            readR += modulationInputRight[index] * positionScale;
        }

        float sampleLeft = 0.0f, sampleRight = 0.0f;
        readNear (playhead, readL, readR, sampleLeft, sampleRight);

        const auto envelope = envelopeOf (playhead);
        lastEnvelope = envelope;
        sampleLeft *= envelope * level;
        sampleRight *= envelope * level;

        if (modulating && settings.modulationKind == amplitudeShaping)
        {
            sampleLeft = shapeAmplitude (sampleLeft, modulationInputLeft[index], amount);
            sampleRight = shapeAmplitude (sampleRight, modulationInputRight[index], amount);
        }

        // Kept with envelope, level and shaping but before the stereo gains.
        voiceOutputLeft[index] = sampleLeft;
        voiceOutputRight[index] = sampleRight;
        left += gainLeft[index] * sampleLeft;
        right += gainRight[index] * sampleRight;

        // advance must stand to the left of ||. The other way round, one voice still playing would
        // skip the call for all later voices, and those would stand still.
        playing = playhead.advance (static_cast<double> (increments[index])) || playing;
    }

    isPlaying = playing;
}

bool TVKSampleOscillator::feedStretcher (int skip, int count, TVKChannelBuffer& buffer) noexcept
{
    auto& playhead = stretchInputPlayhead;

    // Frames to skip move the playhead in one go without being read. Once the input has ended it
    // is not moved again.
    if (skip > 0 && stretchInputPlaying)
        stretchInputPlaying = playhead.advance (static_cast<double> (skip));

    // The buffer may have more channels than were prepared, or fewer; only the channels common to
    // both are written.
    const auto channels = std::min (buffer.numChannels, preparedChannels);
    auto* bufferLeft = buffer.getWritePointer (0);
    auto* bufferRight = channels > 1 ? buffer.getWritePointer (1) : nullptr;

    for (int k = 0; k < count; ++k)
    {
        float sampleLeft = 0.0f, sampleRight = 0.0f;

        // After the end of the input the loop keeps writing zeros, so the stretcher always
        // receives the full count it asked for. Each frame is read before the move, which lets the
        // last one through although the move ends the input.
        if (stretchInputPlaying)
        {
            const auto position = static_cast<float> (std::trunc (playhead.position));
            readWithCrossfade (playhead, position, position, sampleLeft, sampleRight);
            stretchInputPlaying = playhead.advance (1.0);
        }

        if (bufferRight != nullptr)
        {
            bufferLeft[k] = sampleLeft;
            bufferRight[k] = sampleRight;
        }
        else
        {
            // A single channel gets the mean of both, not their sum, so it cannot get louder than
            // the louder side: 0.6 and 0.2 give 0.4.
            bufferLeft[k] = 0.5f * (sampleLeft + sampleRight);
        }
    }

    return stretchInputPlaying;
}

void TVKSampleOscillator::processStretched (float& left, float& right) noexcept
{
    // The stretcher pulls its input through the callback whenever it needs more, and the finished
    // sample is then read from the front of the same buffer.
    stretcher->renderSample (stretchBuffer, [this] (int skip, int count, TVKChannelBuffer& buffer) noexcept
                             { return feedStretcher (skip, count, buffer); });

    left = stretchBuffer.getReadPointer (0)[0];
    right = preparedChannels > 1 ? stretchBuffer.getReadPointer (1)[0] : left;

    // The fades follow the output playhead, because the input is read in batches and its position
    // does not match what is heard. feedStretcher therefore applies the loop crossfade but no
    // envelope.
    const auto envelope = envelopeOf (stretchOutputPlayhead);
    lastEnvelope = envelope;
    left *= envelope;
    right *= envelope;

    // The output playhead moves at the speed the stretcher really runs at, to stay aligned with
    // the audio. When it ends, the present sample is still delivered and silence follows from the
    // next call on.
    if (! stretchOutputPlayhead.advance (stretcher->getEffectiveSpeed()))
        isPlaying = false;

    gain.processSample (left, right);
    // There are no separate voices in this mode, so every voice output gets the same signal, here
    // with the gain already applied.
    voiceOutputLeft.fill (left);
    voiceOutputRight.fill (right);
}
