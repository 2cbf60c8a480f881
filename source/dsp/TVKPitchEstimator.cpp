#include "dsp/TVKPitchEstimator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include <juce_core/juce_core.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
#include <immintrin.h>

// The AVX routines add and multiply as the plain loops do: GCC is told not to
// contract; clang has no such attribute, and AVX alone has no fused form.
#if defined(__clang__)
#define TVK_AVX_UNCONTRACTED __attribute__ ((target ("avx")))
#else
#define TVK_AVX_UNCONTRACTED __attribute__ ((target ("avx"), optimize ("fp-contract=off")))
#endif
#endif

#include "dsp/TVKDspMath.h"

namespace
{
constexpr double halfBandTransition = 500.0 / 44100.0;
constexpr double phaseDelayFrequencyHz = 4000.0;
constexpr double maxPhaseDelayFrequency = 0.49;
constexpr double rateTolerance = 0.01;
constexpr int maxDecimatorStages = 8;
constexpr int minLag = 2;
constexpr float periodsPerFrame = 2.0f;
constexpr int minFrameLength = 64;
constexpr int maxFrameLength = 4096;
constexpr int largestBandFft = 4096;
// Mean square below which a frame counts as silence (-100 dBFS).
constexpr double silenceMeanSquare = 1.0e-10;
// Analysis low-pass cutoff as a fraction of the analysis rate.
constexpr double lowPassFraction = 0.1;
// Anti-alias low-pass of the quarter-rate copy, as a fraction of the analysis rate.
constexpr double quarterLowPassFraction = 0.09;
// Shortest scoring window, in seconds (the periods of high voices are few samples).
constexpr double shortestWindowSeconds = 0.01;
// Pitches above this are searched at the full rate.
constexpr double fullRateLowestHz = 300.0;
// Scoring window in periods of the candidate.
constexpr float windowPeriods = 2.5f;
// Candidate spans in periods of a band's longest lag.
constexpr int bandPeriods = 3;
// A band's last part shorter than this ratio joins the band below.
constexpr float bandMergeRatio = 1.35f;
// Dips above this are not candidates.
constexpr float dipLimit = 0.85f;
// Cost added to a candidate whose half or third is about as periodic.
constexpr float multiplePenalty = 0.5f;
// A scoring window whose power is below this fraction of the centre's is too quiet to score.
constexpr float quietWindowFraction = 0.05f;
// How much less periodic a shorter lag may be than a longer one and still be the period.
constexpr float multipleTolerance = 1.5f;
// Candidates above this cannot win the voicing: they skip the two-period check.
constexpr float voicedCandidateLimit = 0.5f;
// A band is searched every span / (this many hops) hops, at most every maxStaleHops.
constexpr int stalingHops = 6;
constexpr int maxStaleHops = 4;
// Energy on one side of the centre below this fraction of the other's marks an onset or a release.
constexpr double edgeEnergyRatio = 0.3;
// Samples apart that the energy a little further from the centre is summed over.
constexpr int farStride = 4;
// A block (a tenth of the shortest scoring window) with less than this fraction
// of the mean energy around the centre is a silent stretch the windows keep out of.
constexpr int quietBlocksPerWindow = 10;
constexpr double quietBlockFraction = 1.0e-3;
// How far the vocal tract delays the voice's periodicity behind the glottal source.
constexpr double tractDelaySeconds = 0.001;
// Largest pitch move (fraction) within a hop that the output glides across; a larger one steps.
constexpr float maxGlidePerHop = 0.06f;
// Candidates this periodic or less are judged by their double lag in full.
constexpr float twiceTrustedBelow = 0.25f;
// The last frame's period may move by its lag over this in a hop (a fast glide).
constexpr int trackedReachDivisor = 64;
// Lag steps either way that a part of a scoring window may move to follow a
// glide: at least this many, or the lag over the divisor.
constexpr int glideReach = 3;
constexpr int glideReachDivisor = 24;
// refineNear's period that keeps the window whole.
constexpr float wholeWindowOnly = -1.0f;
// Scoring windows with a difference below this are not split to follow a glide.
constexpr float glideWorthFrom = 0.08f;
// Fraction of the whole window's difference that its parts must beat to be taken.
constexpr float glideGain = 0.6f;
// A window whose quietest part holds less than this fraction of its loudest's energy is not split.
constexpr float glidePartBalance = 0.1f;
// Most parts a scoring window is split into to follow a glide.
constexpr int maxGlideParts = 4;
// Candidates that close (in lag samples) are the same one.
constexpr float sameLag = 1.5f;
// Where the voice ends, its samples agree in sign with those a period away less than this on average.
constexpr float boundaryAgreement = 0.5f;
// Samples with less than this fraction of the voice's power are as quiet as
// silence: a note's first periods count from lower down than its last (a
// release's last quiet periods already ring into what follows).
constexpr double onsetQuietFraction = 1.0e-4;
constexpr double releaseQuietFraction = 3.0e-4;
// A note's edge is checked for a trough over this many periods inwards, in
// steps of a period over this many.
constexpr int troughPeriods = 4;
constexpr int troughStepsPerPeriod = 4;
// A period with less than this fraction of the voice's mean energy, with one
// this many times louder between it and the edge, is where the voice ends.
constexpr double troughDepth = 0.1;
constexpr double troughRise = 4.0;
// How much less aperiodic a later frame's voice must be to move an edge the last frame placed.
constexpr float clearlyMorePeriodic = 0.05f;
// A voice the last frame found this periodic, at a period this close, is
// not starting where its level swells.
constexpr float continuingVoiceAperiodicity = 0.3f;
constexpr float samePeriodFraction = 0.1f;
// Past a release, a voice repeating its period as well as this goes on.
constexpr float goingOnAperiodicity = 0.15f;
// A note found starting with a voice less aperiodic than this bounds the next frames' windows.
constexpr float clearOnsetAperiodicity = 0.1f;

using Vec4 = float __attribute__ ((vector_size (16)));
using Vec4Int = int __attribute__ ((vector_size (16)));

inline Vec4 load4 (const float* p) noexcept
{
    Vec4 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

// The sums of products over whole runs of eight: lanes 0-3 and 4-7 of the
// wide accumulator are the two four-lane accumulators of the plain loop.
using Cross8 = Vec4 (*) (const float*, const float*, int) noexcept;

Vec4 crossSumsPlain (const float* a, const float* b, int runs) noexcept
{
    Vec4 sum0 {}, sum1 {};

    for (int k = 0, j = 0; k < runs; ++k, j += 8)
    {
        sum0 += load4 (a + j) * load4 (b + j);
        sum1 += load4 (a + j + 4) * load4 (b + j + 4);
    }

    return sum0 + sum1;
}

#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
TVK_AVX_UNCONTRACTED Vec4 crossSumsAvx (const float* a, const float* b, int runs) noexcept
{
    using Vec8 = float __attribute__ ((vector_size (32)));
    Vec8 sum {};

    // Unrolled: the loop's counting is as much as its product and sum.
#pragma GCC unroll 4
    for (int k = 0, j = 0; k < runs; ++k, j += 8)
    {
        Vec8 x, y;
        std::memcpy (&x, a + j, sizeof (x));
        std::memcpy (&y, b + j, sizeof (y));
        sum += x * y;
    }

    const Vec4 low { sum[0], sum[1], sum[2], sum[3] }, high { sum[4], sum[5], sum[6], sum[7] };
    return low + high;
}
#endif

Cross8 chooseCrossSums() noexcept
{
#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
    __builtin_cpu_init();

    if (__builtin_cpu_supports ("avx") != 0)
        return crossSumsAvx;
#endif
    return crossSumsPlain;
}

const Cross8 crossSums = chooseCrossSums();

#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
/** A band's normalised differences four lags at a time from `lag` while
    lag + 3 <= last, each as the two-lag loop computes it; returns the next lag. */
__attribute__ ((target ("avx"))) int bandValuesAvx (const double* energies, const float* correlations, float* values,
                                                    int lag, int last, int span, double total, double floorPerProduct,
                                                    double power) noexcept
{
    const auto totals = _mm256_set1_pd (total);
    const auto perProduct = _mm256_set1_pd (floorPerProduct);
    const auto powers = _mm256_set1_pd (power);
    const auto smallest = _mm256_set1_pd (1.0e-20);
    const auto zero = _mm256_setzero_pd();
    const auto one = _mm256_set1_pd (1.0);
    const auto two = _mm256_set1_pd (2.0);

    for (; lag + 3 <= last; lag += 4)
    {
        // energy[span - lag - k] for k = 0 .. 3, in lag order.
        const auto ascending = _mm256_loadu_pd (energies + span - lag - 3);
        const auto swapped = _mm256_permute_pd (ascending, 0x5);
        const auto tail = _mm256_permute2f128_pd (swapped, swapped, 0x1);
        const auto e = _mm256_add_pd (tail, _mm256_sub_pd (totals, _mm256_loadu_pd (energies + lag)));
        const auto products =
            _mm256_cvtepi32_pd (_mm_setr_epi32 (span - lag, span - lag - 1, span - lag - 2, span - lag - 3));
        const auto floor = _mm256_max_pd (_mm256_mul_pd (_mm256_mul_pd (perProduct, products), powers), smallest);
        const auto correlation = _mm256_cvtps_pd (_mm_loadu_ps (correlations + lag));
        const auto loud = _mm256_cmp_pd (e, floor, _CMP_GT_OQ);
        const auto v =
            _mm256_sub_pd (one, _mm256_div_pd (_mm256_mul_pd (two, correlation), _mm256_blendv_pd (one, e, loud)));
        const auto clamped = _mm256_blendv_pd (_mm256_blendv_pd (v, one, _mm256_cmp_pd (one, v, _CMP_LT_OQ)), zero,
                                               _mm256_cmp_pd (v, zero, _CMP_LT_OQ));
        _mm_storeu_ps (values + lag, _mm256_cvtpd_ps (_mm256_blendv_pd (one, clamped, loud)));
    }

    return lag;
}

/** bins[k] = re^2 + im^2 and bins[k + 1] = 0 for the pairs from k while
    k + 8 <= end, as the four-float loop computes them; returns the next k. */
TVK_AVX_UNCONTRACTED int powerSpectrumAvx (float* bins, int k, int end) noexcept
{
    using Vec8 = float __attribute__ ((vector_size (32)));
    using Vec8Int = int __attribute__ ((vector_size (32)));
    const auto realSlots = Vec8Int { -1, 0, -1, 0, -1, 0, -1, 0 };

    for (; k + 8 <= end; k += 8)
    {
        Vec8 v;
        std::memcpy (&v, bins + k, sizeof (v));
        const auto squares = v * v;
        const auto swapped = __builtin_shufflevector (squares, squares, 1, 0, 3, 2, 5, 4, 7, 6);
        const auto power = reinterpret_cast<Vec8> (reinterpret_cast<Vec8Int> (squares + swapped) & realSlots);
        std::memcpy (bins + k, &power, sizeof (power));
    }

    return k;
}

/** sums[i] += lift for i from first to last. */
__attribute__ ((target ("avx"))) void liftAvx (double* sums, int first, int last, double lift) noexcept
{
    const auto lifts = _mm256_set1_pd (lift);
    auto i = first;

    for (; i + 3 <= last; i += 4)
        _mm256_storeu_pd (sums + i, _mm256_add_pd (_mm256_loadu_pd (sums + i), lifts));

    for (; i <= last; ++i)
        sums[i] += lift;
}

/** The running sums of squares of four stretches side by side, as the
    scalar loop makes them: sums[r stretch + i + 1] = running[r] after
    x[r stretch + i] for i from 0 while i + 4 <= stretch; four samples of
    each stretch are read, turned and summed a lane per stretch. Returns
    the next i. */
TVK_AVX_UNCONTRACTED int runningSquaresAvx (const float* x, double* sums, int stretch, double* running) noexcept
{
    auto total = _mm256_loadu_pd (running);
    int i = 0;

    for (; i + 4 <= stretch; i += 4)
    {
        // Row r: stretch r's four samples; the transposes make column t: sample t of every stretch.
        __m256d rows[4];

        for (int r = 0; r < 4; ++r)
        {
            const auto v = _mm256_cvtps_pd (_mm_loadu_ps (x + r * stretch + i));
            rows[r] = _mm256_mul_pd (v, v);
        }

        const auto low01 = _mm256_unpacklo_pd (rows[0], rows[1]), high01 = _mm256_unpackhi_pd (rows[0], rows[1]);
        const auto low23 = _mm256_unpacklo_pd (rows[2], rows[3]), high23 = _mm256_unpackhi_pd (rows[2], rows[3]);
        const __m256d columns[4] { _mm256_permute2f128_pd (low01, low23, 0x20),
                                   _mm256_permute2f128_pd (high01, high23, 0x20),
                                   _mm256_permute2f128_pd (low01, low23, 0x31),
                                   _mm256_permute2f128_pd (high01, high23, 0x31) };
        __m256d after[4];

        for (int t = 0; t < 4; ++t)
        {
            total = _mm256_add_pd (total, columns[t]);
            after[t] = total;
        }

        // Back to rows: stretch r's four running values.
        const auto backLow01 = _mm256_unpacklo_pd (after[0], after[1]),
                   backHigh01 = _mm256_unpackhi_pd (after[0], after[1]);
        const auto backLow23 = _mm256_unpacklo_pd (after[2], after[3]),
                   backHigh23 = _mm256_unpackhi_pd (after[2], after[3]);
        _mm256_storeu_pd (sums + i + 1, _mm256_permute2f128_pd (backLow01, backLow23, 0x20));
        _mm256_storeu_pd (sums + stretch + i + 1, _mm256_permute2f128_pd (backHigh01, backHigh23, 0x20));
        _mm256_storeu_pd (sums + 2 * stretch + i + 1, _mm256_permute2f128_pd (backLow01, backLow23, 0x31));
        _mm256_storeu_pd (sums + 3 * stretch + i + 1, _mm256_permute2f128_pd (backHigh01, backHigh23, 0x31));
    }

    _mm256_storeu_pd (running, total);
    return i;
}

const bool hasAvx = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();
#endif
} // namespace

TVKPitchNoteGrid::Decision TVKPitchEstimator::DipPicker::choose (const TVKPitchNoteGrid::Candidate* candidates,
                                                                 int count) const noexcept
{
    // Candidates come sorted by cost.
    if (count <= 0)
        return {};

    return { candidates[0].frequency, candidates[0].aperiodicity };
}

void TVKPitchEstimator::LowPass::design (double cutoff, double rate) noexcept
{
    // Butterworth, bilinear transform.
    const auto k = std::tan (TVKDspMath::pi<double> * cutoff / rate);
    const auto q = 0.7071067811865476;
    const auto norm = 1.0 / (1.0 + k / q + k * k);
    b0 = static_cast<float> (k * k * norm);
    b1 = 2.0f * b0;
    b2 = b0;
    a1 = static_cast<float> (2.0 * (k * k - 1.0) * norm);
    a2 = static_cast<float> ((1.0 - k / q + k * k) * norm);
}

TVKPitchEstimator::TVKPitchEstimator (TVKProcessorInterface* processorToUse, bool withNoteGrid)
    : processor (processorToUse)
{
    if (withNoteGrid)
        noteGrid = std::make_unique<TVKPitchNoteGrid>();
    else
        dipPicker = std::make_unique<DipPicker>();
}

TVKPitchEstimator::~TVKPitchEstimator() = default;

void TVKPitchEstimator::prepare (double newSampleRate, double newTargetRate)
{
    sampleRate = newSampleRate;
    targetRate = newTargetRate;

    int stages = 0;
    while (stages < maxDecimatorStages && sampleRate / static_cast<double> (1 << stages) > targetRate + rateTolerance)
        ++stages;

    const auto coefficients = TVKHalfBandStage::designCoefficients (halfBandTransition);
    decimators.reserve (static_cast<size_t> (maxDecimatorStages));
    decimators.resize (static_cast<size_t> (stages));
    decimatorDelay = 0.0;

    for (int s = 0; s < stages; ++s)
    {
        const auto stageRate = sampleRate / static_cast<double> (1 << s);
        decimators[static_cast<size_t> (s)].setCoefficients (coefficients);
        const auto delay = TVKHalfBandStage::phaseDelay (
            coefficients, std::min (maxPhaseDelayFrequency, phaseDelayFrequencyHz / stageRate));
        decimatorDelay += delay * static_cast<double> (1 << s);
    }

    analysisRate = sampleRate / static_cast<double> (1 << stages);
    lowPass.design (lowPassFraction * analysisRate, analysisRate);
    for (auto& stage : quarterLowPass)
        stage.design (quarterLowPassFraction * analysisRate, analysisRate);
    hopSamples = std::max (1, static_cast<int> (std::lround (hopSeconds * analysisRate)));

    if (noteGrid != nullptr)
    {
        configureNoteGrid();
        frameLength = noteGrid->getFrameLength();
    }
    else
    {
        const auto wanted =
            static_cast<int> (std::ceil (periodsPerFrame * analysisRate / std::max (1.0f, searchRange.minHz)));
        frameLength = std::clamp (juce::nextPowerOfTwo (wanted), minFrameLength, maxFrameLength);
    }

    halfFrame = frameLength / 2;
    tractDelay = std::min (frameLength / 16, static_cast<int> (std::lround (tractDelaySeconds * analysisRate)));
    placeCentre();
    shortestWindow = std::max (8, static_cast<int> (std::lround (shortestWindowSeconds * analysisRate)));
    fullRateTop = std::max (8, static_cast<int> (std::lround (analysisRate / fullRateLowestHz)));

    if (ffts[static_cast<size_t> (TVKFFT::orderFor (largestBandFft))] == nullptr)
        for (auto o = TVKFFT::orderFor (16); o <= TVKFFT::orderFor (largestBandFft); ++o)
            ffts[static_cast<size_t> (o)] = std::make_unique<TVKFFT> (o);

    // Room for the longest frame, so that later re-prepares stay in place.
    const auto longest = static_cast<size_t> (maxFrameLength);
    ring.reserve (2 * longest);
    quarterRing.reserve (2 * longest / quarter);
    energy.reserve (longest + 1);
    squareSums.reserve (longest + 1);
    bandValues.reserve (longest + 2);

    ring.assign (static_cast<size_t> (2 * frameLength), 0.0f);
    quarterLength = frameLength / quarter;
    quarterRing.assign (static_cast<size_t> (2 * quarterLength), 0.0f);
    energy.assign (longest + 1, 0.0);
    squareSums.assign (longest + 1, 0.0);
    bandValues.assign (longest + 2, 1.0f);
    bandsLagLow = bandsLagHigh = -1;

    prepared = true;
    reset();
}

void TVKPitchEstimator::configureNoteGrid() noexcept
{
    if (noteGrid != nullptr)
        noteGrid->configure (gridRange.minHz, gridRange.maxHz, analysisRate, hopSamples);
}

void TVKPitchEstimator::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    std::fill (quarterRing.begin(), quarterRing.end(), 0.0f);
    ringWrite = 0;
    quarterWrite = 0;
    quarterPhase = 0;
    hopCounter = halfFrame; // the first frame is analysed when half of it holds input
    lastPitch = -1.0f;
    lastConfidence = 0.0f;
    pitchStep = 0.0f;
    voiceStart = 0;
    voiceEnd = std::numeric_limits<int>::max();
    samplesSinceAnalysis = 0;
    analysisCount = 0;
    edgeRecords.fill ({});
    edgeAhead = {};
    onsetInFrame = -1;
    trackedLag = 0.0f;
    trackedAperiodicity = 1.0f;

    for (auto& stage : decimators)
        stage.reset();

    for (auto& band : bands)
    {
        band.countdown = 0;
        band.numDips = 0;
    }

    lowPass.reset();
    for (auto& stage : quarterLowPass)
        stage.reset();

    if (noteGrid != nullptr)
        noteGrid->reset();
}

void TVKPitchEstimator::setSearchRange (float minHz, float maxHz) noexcept
{
    searchRange = { std::min (minHz, maxHz), std::max (minHz, maxHz) };
}

void TVKPitchEstimator::setNoteGridRange (float minHz, float maxHz)
{
    const FrequencyRange range { std::min (minHz, maxHz), std::max (minHz, maxHz) };

    if (range == gridRange)
        return;

    gridRange = range;

    if (prepared)
        prepare (sampleRate, targetRate);
}

void TVKPitchEstimator::setFrequencyRange (float minHz, float maxHz)
{
    setSearchRange (minHz, maxHz);
    setNoteGridRange (minHz, maxHz);
}

void TVKPitchEstimator::setHopSeconds (float seconds) noexcept
{
    // Not a positive finite time (NaN would make the hop one sample: a frame analysed every sample).
    if (! (seconds > 0.0f) || ! std::isfinite (seconds) || seconds == hopSeconds)
        return;

    hopSeconds = seconds;
    hopSamples = std::max (1, static_cast<int> (std::lround (hopSeconds * analysisRate)));

    if (prepared)
    {
        configureNoteGrid();
        placeCentre();
    }
}

int TVKPitchEstimator::getLatencySamples() const noexcept
{
    const auto factor = static_cast<int> (sampleRate / analysisRate);
    return static_cast<int> (std::lround (decimatorDelay)) + factor * (halfFrame + hopSamples * getHistoryLength());
}

void TVKPitchEstimator::processSample (float x, float& pitchHz, float& confidence) noexcept
{
    if (prepared)
    {
        auto value = x;
        auto reachedAnalysisRate = true;

        for (auto& stage : decimators)
        {
            if (! stage.push (value, value))
            {
                reachedAnalysisRate = false;
                break;
            }
        }

        if (reachedAnalysisRate)
            pushAnalysisSample (value);
    }

    if (samplesSinceAnalysis < rampLength)
        ++samplesSinceAnalysis;

    const auto sounding = isSounding (samplesSinceAnalysis);
    pitchHz = sounding ? lastPitch + pitchStep * static_cast<float> (samplesSinceAnalysis) : -1.0f;
    confidence = sounding ? lastConfidence : 0.0f;
}

void TVKPitchEstimator::pushAnalysisSample (float x) noexcept
{
    const auto y = lowPass.process (x);
    // Each sample twice, so the latest frame is always one contiguous run.
    ring[static_cast<size_t> (ringWrite)] = y;
    ring[static_cast<size_t> (ringWrite + frameLength)] = y;
    ringWrite = ringWrite + 1 < frameLength ? ringWrite + 1 : 0;

    const auto q = quarterLowPass[1].process (quarterLowPass[0].process (y));

    if (++quarterPhase >= quarter)
    {
        quarterPhase = 0;
        quarterRing[static_cast<size_t> (quarterWrite)] = q;
        quarterRing[static_cast<size_t> (quarterWrite + quarterLength)] = q;
        quarterWrite = quarterWrite + 1 < quarterLength ? quarterWrite + 1 : 0;
    }

    if (--hopCounter <= 0)
    {
        hopCounter = hopSamples;
        samplesSinceAnalysis = -1; // 0 at this sample's output
        analyseFrame();
        ++analysisCount;
    }
}

void TVKPitchEstimator::fillOutput (float* pitchHz, int count) noexcept
{
    if (count <= 0)
        return;

    // Each output counts one more sample into the hop, up to its end, where the pitch holds.
    const auto first = samplesSinceAnalysis;
    const auto ramping = std::clamp (rampLength - first, 0, count);

    // Mostly the whole hop sounds (or is silent): a plain ramp.
    if (voiceStart <= first + 1 && voiceEnd > first + ramping)
        for (int i = 0; i < ramping; ++i)
            pitchHz[i] = lastPitch + pitchStep * static_cast<float> (first + 1 + i);
    else
        for (int i = 0; i < ramping; ++i)
            pitchHz[i] =
                isSounding (first + 1 + i) ? lastPitch + pitchStep * static_cast<float> (first + 1 + i) : -1.0f;

    samplesSinceAnalysis = first + ramping;
    const auto held =
        isSounding (samplesSinceAnalysis) ? lastPitch + pitchStep * static_cast<float> (samplesSinceAnalysis) : -1.0f;
    std::fill (pitchHz + ramping, pitchHz + count, held);
}

void TVKPitchEstimator::writeRun (const float* lowPassed, const float* quarterFiltered, int count) noexcept
{
    // Each sample twice, so the latest frame is always one contiguous run.
    for (int done = 0; done < count;)
    {
        const auto n = std::min (count - done, frameLength - ringWrite);
        std::copy_n (lowPassed + done, n, ring.data() + ringWrite);
        std::copy_n (lowPassed + done, n, ring.data() + ringWrite + frameLength);
        ringWrite = ringWrite + n < frameLength ? ringWrite + n : 0;
        done += n;
    }

    for (int j = 0; j < count; ++j)
    {
        if (++quarterPhase >= quarter)
        {
            quarterPhase = 0;
            const auto q = quarterFiltered[j];
            quarterRing[static_cast<size_t> (quarterWrite)] = q;
            quarterRing[static_cast<size_t> (quarterWrite + quarterLength)] = q;
            quarterWrite = quarterWrite + 1 < quarterLength ? quarterWrite + 1 : 0;
        }
    }
}

void TVKPitchEstimator::processBlock (const float* input, float* pitchHz, int numSamples) noexcept
{
    processBlock (input, pitchHz, numSamples, nullptr);
}

int TVKPitchEstimator::processBlock (const float* input, float* pitchHz, int numSamples, int* analysedAt) noexcept
{
    int numAnalysed = 0;

    if (! prepared)
    {
        fillOutput (pitchHz, numSamples);
        return numAnalysed;
    }

    for (int start = 0; start < numSamples; start += blockChunk)
    {
        const auto length = std::min (blockChunk, numSamples - start);
        auto* values = chunkValues.data();
        auto* quarterValues = chunkQuarter.data();
        auto* index = chunkIndex.data();

        // The whole chunk is read before any of its outputs is written.
        std::copy_n (input + start, length, values);
        for (int i = 0; i < length; ++i)
            index[i] = i;

        auto count = length;

        // The filters run on copies whose memories stay in registers (stores
        // to the chunk could alias the members), inside the last stage's loop
        // so that their recursions and the stage's overlap.
        auto low = lowPass, quarterFirst = quarterLowPass[0], quarterSecond = quarterLowPass[1];
        const auto filter = [&low, &quarterFirst, &quarterSecond, values, quarterValues] (int j, float x)
        {
            const auto y = low.process (x);
            values[j] = y;
            quarterValues[j] = quarterSecond.process (quarterFirst.process (y));
        };

        const auto numStages = decimators.size();

        for (size_t s = 0; s < numStages; ++s)
        {
            auto& stage = decimators[s];
            // A stage holding a sample completes its pairs at its inputs 0, 2, ...; else at 1, 3, ...
            const auto first = stage.isPending() ? 0 : 1;
            const auto made =
                s + 1 < numStages ? stage.pushBlock (values, count, values) : stage.pushBlockTo (values, count, filter);

            for (int k = 0; k < made; ++k)
                index[k] = index[first + 2 * k];

            count = made;
        }

        if (numStages == 0)
            for (int j = 0; j < count; ++j)
                filter (j, values[j]);

        lowPass = low;
        quarterLowPass[0] = quarterFirst;
        quarterLowPass[1] = quarterSecond;

        auto* out = pitchHz + start;
        int written = 0;

        for (int j = 0; j < count;)
        {
            const auto run = std::min (count - j, std::max (1, hopCounter));
            writeRun (values + j, quarterValues + j, run);
            j += run;
            hopCounter -= run;

            if (hopCounter > 0)
                break;

            // The hop ends at this analysis sample: outputs before the input
            // sample that made it hold the earlier estimate.
            const auto at = index[j - 1];

            if (analysedAt != nullptr)
                analysedAt[numAnalysed++] = start + at;

            fillOutput (out + written, at - written);
            written = at;
            hopCounter = hopSamples;
            samplesSinceAnalysis = -1; // 0 at this sample's output
            analyseFrame();
            ++analysisCount;
        }

        fillOutput (out + written, length - written);
    }

    return numAnalysed;
}

TVKFFT* TVKPitchEstimator::fftFor (int size) const noexcept
{
    const auto order = std::clamp (TVKFFT::orderFor (size), TVKFFT::orderFor (16), TVKFFT::orderFor (largestBandFft));
    return ffts[static_cast<size_t> (order)].get();
}

void TVKPitchEstimator::layOutBands (int lagLow, int lagHigh) noexcept
{
    bandsLagLow = lagLow;
    bandsLagHigh = lagHigh;
    numBands = 0;
    auto lo = lagLow;

    if (lo <= fullRateTop && lo <= lagHigh)
    {
        const auto hi = std::min (lagHigh, fullRateTop);
        auto& band = bands[static_cast<size_t> (numBands++)];
        band.lo = lo;
        band.hi = hi;
        band.span = std::min (frameLength, std::max (hi + shortestWindow, bandPeriods * hi));
        band.quarterRate = false;
        band.fft = fftFor (band.span + hi + 2);
        band.every = 1;
        band.countdown = 0;
        lo = hi + 1;
    }

    while (lo <= lagHigh && numBands < maxBands)
    {
        auto hi = std::min (lagHigh, 2 * lo);
        if (static_cast<float> (lagHigh) < bandMergeRatio * static_cast<float> (hi) || numBands == maxBands - 1)
            hi = lagHigh;

        const auto quarterHi = hi / quarter + 2;
        auto& band = bands[static_cast<size_t> (numBands++)];
        band.lo = lo;
        band.hi = hi;
        band.quarterRate = true;
        band.span = std::min (quarterLength, bandPeriods * quarterHi);
        auto size = juce::nextPowerOfTwo (band.span + quarterHi + 2);

        if (size > largestBandFft)
        {
            size = largestBandFft;
            band.span = size - quarterHi - 2;
        }

        band.fft = fftFor (size);
        band.every = std::clamp (band.span * quarter / std::max (1, stalingHops * hopSamples), 1, maxStaleHops);
        band.countdown = 0;
        lo = hi + 1;
    }
}

void TVKPitchEstimator::searchBand (LagBand& band) noexcept
{
    band.numDips = 0;

    const auto* source = band.quarterRate ? quarterRing.data() + quarterWrite : frameData;
    const auto length = band.quarterRate ? quarterLength : frameLength;
    const auto scale = band.quarterRate ? quarter : 1;
    const auto lo = std::max (2, band.lo / scale - (band.quarterRate ? 1 : 0));
    const auto hi = std::min (band.hi / scale + (band.quarterRate ? 1 : 0), length / 2 - 1);
    const auto span = std::min ({ band.span, length, band.quarterRate ? room() / quarter : room() });

    if (lo > hi || span <= hi + 1)
        return;

    // Centred where the voice allows it.
    const auto lowest = std::max (0, band.quarterRate ? (voiceLo + quarter - 1) / quarter : voiceLo);
    const auto highest = std::min (length, band.quarterRate ? voiceHi / quarter : voiceHi) - span;
    const auto start = std::clamp ((band.quarterRate ? centre / quarter : centre) - span / 2,
                                   std::min (lowest, highest), std::max (0, highest));
    const auto* x = source + start;

    // Running sums of squares in four stretches summed side by side (one
    // serial sum waits on each addition), each then lifted by those before it.
    constexpr int stretches = 4;
    auto* sums = energy.data();
    const auto stretch = span / stretches;
    std::array<double, stretches> running {};
    sums[0] = 0.0;

    int from = 0;

#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
    if (hasAvx)
        from = runningSquaresAvx (x, sums, stretch, running.data());
#endif

    for (int i = from; i < stretch; ++i)
    {
        for (int r = 0; r < stretches; ++r)
        {
            const auto at = r * stretch + i;
            const auto v = static_cast<double> (x[at]);
            running[static_cast<size_t> (r)] += v * v;
            sums[at + 1] = running[static_cast<size_t> (r)];
        }
    }

    for (int i = stretches * stretch; i < span; ++i)
    {
        const auto v = static_cast<double> (x[i]);
        running[stretches - 1] += v * v;
        sums[i + 1] = running[stretches - 1];
    }

    for (int r = 1; r < stretches; ++r)
    {
        const auto lift = sums[r * stretch];
        const auto end = r + 1 < stretches ? (r + 1) * stretch : span;
        auto i = r * stretch + 1;

#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
        if (hasAvx)
        {
            liftAvx (sums, i, end, lift);
            continue;
        }
#endif

        for (; i <= end; ++i)
            sums[i] += lift;
    }

    if (energy[static_cast<size_t> (span)] <= 0.0)
        return;

    // Linear autocorrelation of the span through its zero-padded power
    // spectrum, in the largest transform's buffers: the bands' transforms
    // share them, so a frame keeps one pair of buffers warm, not one a band.
    auto* fft = band.fft;
    const auto size = fft->getSize();
    auto& shared = *ffts[static_cast<size_t> (TVKFFT::orderFor (largestBandFft))];
    auto* real = shared.getRealBuffer();
    auto* bins = shared.getComplexBuffer();
    std::copy (x, x + span, real);
    std::fill (real + span, real + size, 0.0f);
    fft->performForwardOn (real, bins);

    // Bins 0 and size / 2 are real; the pairs of the others sit from index 2.
    bins[0] *= bins[0];
    bins[1] = 0.0f;
    bins[size] *= bins[size];
    bins[size + 1] = 0.0f;
    int k = 2;

    // Two bins at a time: {re, im, re, im} squared, each pair's sum (im^2 + re^2
    // is re^2 + im^2 to the bit) into the real slots, the imaginary ones cleared.
    const auto realSlots = Vec4Int { -1, 0, -1, 0 };

#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
    if (hasAvx)
        k = powerSpectrumAvx (bins, k, size);
#endif

    for (; k + 4 <= size; k += 4)
    {
        const auto v = load4 (bins + k);
        const auto squares = v * v;
        const auto swapped = __builtin_shufflevector (squares, squares, 1, 0, 3, 2);
        const auto power = reinterpret_cast<Vec4> (reinterpret_cast<Vec4Int> (squares + swapped) & realSlots);
        std::memcpy (bins + k, &power, sizeof (power));
    }

    for (; k < size; k += 2)
    {
        bins[k] = bins[k] * bins[k] + bins[k + 1] * bins[k + 1];
        bins[k + 1] = 0.0f;
    }

    fft->performInverseOn (bins, real);

    // Only the lags read below are scaled (by 1 / size, as the plain inverse scales).
    const auto correlations = real;
    const auto inverseSize = 1.0f / static_cast<float> (size);
    for (int lag = lo - 1; lag <= hi + 1; ++lag)
        correlations[lag] *= inverseSize;

    const auto total = energy[static_cast<size_t> (span)];
    const auto floorPerProduct = static_cast<double> (quietWindowFraction) * 2.0;
    const auto power = static_cast<double> (centrePower);
    auto lagAt = lo - 1;

#if defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
    if (hasAvx)
        lagAt = bandValuesAvx (energy.data(), correlations, bandValues.data(), lagAt, hi + 1, span, total,
                               floorPerProduct, power);
#endif

#if defined(__SSE2__)
    {
        // Two lags at a time, each as the scalar loop below computes it.
        const auto* energies = energy.data();
        const auto totals = _mm_set1_pd (total);
        const auto perProduct = _mm_set1_pd (floorPerProduct);
        const auto powers = _mm_set1_pd (power);
        const auto smallest = _mm_set1_pd (1.0e-20);
        const auto zero = _mm_setzero_pd();
        const auto one = _mm_set1_pd (1.0);
        const auto two = _mm_set1_pd (2.0);
        const auto select = [] (__m128d mask, __m128d yes, __m128d no)
        { return _mm_or_pd (_mm_and_pd (mask, yes), _mm_andnot_pd (mask, no)); };

        for (; lagAt + 1 <= hi + 1; lagAt += 2)
        {
            // energy[span - lag] and energy[span - lag - 1], in lag order.
            const auto tail = _mm_shuffle_pd (_mm_loadu_pd (energies + span - lagAt - 1),
                                              _mm_loadu_pd (energies + span - lagAt - 1), 1);
            const auto e = _mm_add_pd (tail, _mm_sub_pd (totals, _mm_loadu_pd (energies + lagAt)));
            const auto products = _mm_cvtepi32_pd (_mm_setr_epi32 (span - lagAt, span - lagAt - 1, 0, 0));
            const auto floor = _mm_max_pd (_mm_mul_pd (_mm_mul_pd (perProduct, products), powers), smallest);
            const auto correlation =
                _mm_cvtps_pd (_mm_setr_ps (correlations[lagAt], correlations[lagAt + 1], 0.0f, 0.0f));
            // A lag whose energy is too small is 1 and never divides (by what may be 0).
            const auto loud = _mm_cmpgt_pd (e, floor);
            const auto v = _mm_sub_pd (one, _mm_div_pd (_mm_mul_pd (two, correlation), select (loud, e, one)));
            const auto clamped = select (_mm_cmplt_pd (v, zero), zero, select (_mm_cmplt_pd (one, v), one, v));
            const auto value = _mm_cvtpd_ps (select (loud, clamped, one));
            _mm_storel_pi (reinterpret_cast<__m64*> (bandValues.data() + lagAt), value);
        }
    }
#endif

    for (; lagAt <= hi + 1; ++lagAt)
    {
        const auto e = energy[static_cast<size_t> (span - lagAt)] + (total - energy[static_cast<size_t> (lagAt)]);
        const auto floor = std::max (1.0e-20, floorPerProduct * (span - lagAt) * power);
        bandValues[static_cast<size_t> (lagAt)] =
            e > floor ? static_cast<float> (std::clamp (1.0 - 2.0 * correlations[lagAt] / e, 0.0, 1.0)) : 1.0f;
    }

    for (int lag = lo; lag <= hi && band.numDips < maxBandDips; ++lag)
    {
        const auto before = bandValues[static_cast<size_t> (lag - 1)];
        const auto at = bandValues[static_cast<size_t> (lag)];
        const auto after = bandValues[static_cast<size_t> (lag + 1)];

        if (! (at < before && at <= after && at < dipLimit))
            continue;

        const auto curvature = before - 2.0f * at + after;
        const auto shift = curvature > 0.0f ? std::clamp (0.5f * (before - after) / curvature, -1.0f, 1.0f) : 0.0f;
        band.dips[static_cast<size_t> (band.numDips++)] = {
            (static_cast<float> (lag) + shift) * static_cast<float> (scale), at
        };
    }
}

void TVKPitchEstimator::searchBandsAfresh() noexcept
{
    for (int b = 0; b < numBands; ++b)
        bands[static_cast<size_t> (b)].countdown = 0;
}

int TVKPitchEstimator::windowFor (float lag) const noexcept
{
    const auto wanted = std::max (shortestWindow, static_cast<int> (std::lround (windowPeriods * lag)));
    const auto fits = room() - static_cast<int> (lag) - 8;
    // Less than half a period compared (the voice's side of an edge holds few
    // of a low voice's) is a chance match, not a repeat: such a lag is not scored.
    if (fits < std::max (4, static_cast<int> (lag) / 2))
        return 0;
    return std::min (wanted, fits);
}

int TVKPitchEstimator::roomAroundCentre() const noexcept
{
    return 2 * std::min (centre, frameLength - centre);
}

int TVKPitchEstimator::placeSpan (int length) const noexcept
{
    return std::clamp (centre - length / 2, voiceLo, std::max (voiceLo, voiceHi - length));
}

void TVKPitchEstimator::placeCentre() noexcept
{
    // With the note grid's look-ahead the output moves across each hop towards
    // the next frame's pitch, so the frame centre is the time the reported
    // latency says; a held estimate instead describes, on average, half a hop
    // after the centre. The vocal tract's resonances delay the voice's
    // periodicity behind its source by about a millisecond, so the centre sits
    // that much later.
    const auto gliding = noteGrid != nullptr && noteGrid->getHistoryLength() > 0;
    reportPoint = frameLength / 2 + (gliding ? 0 : std::min (hopSamples / 2, frameLength / 8));
    centre = reportPoint + tractDelay;
    rampLength = std::max (1, static_cast<int> (std::lround (hopSamples * sampleRate / analysisRate)));
}

float TVKPitchEstimator::differenceAt (int lag, int window) const noexcept
{
    if (lag < 1 || window < 4 || window + lag > frameLength)
        return 1.0f;

    return differenceFrom (placeSpan (window + lag), lag, window);
}

float TVKPitchEstimator::differenceFrom (int start, int lag, int window, float* sumOfSquares) const noexcept
{
    if (sumOfSquares != nullptr)
        *sumOfSquares = 0.0f;

    if (lag < 1 || window < 4 || start < voiceLo || start + window + lag > voiceHi)
        return 1.0f;

    const auto* a = frameData + start;
    const auto* b = a + lag;
    const auto runs = window / 8;
    const auto crosses = crossSums (a, b, runs);
    auto cross = crosses[0] + crosses[1] + crosses[2] + crosses[3];

    for (int j = 8 * runs; j < window; ++j)
        cross += a[j] * b[j];

    // (a - b)^2 summed is the two runs' energies less twice their products.
    const auto e =
        static_cast<float> (energyBetween (start, start + window) + energyBetween (start + lag, start + lag + window));
    const auto d = std::max (0.0f, e - 2.0f * cross);

    if (sumOfSquares != nullptr)
        *sumOfSquares = e;

    // A window that falls between the pulses of a low voice holds too little to tell.
    const auto floor = std::max (1.0e-20f, quietWindowFraction * 2.0f * static_cast<float> (window) * centrePower);
    return e > floor ? std::min (1.0f, d / e) : 1.0f;
}

double TVKPitchEstimator::energyBetween (int from, int to) const noexcept
{
    // Running sums of squares from the centre, grown outwards as far as asked.
    // Each run's last sum in a register: the members and the sums are not read back per sample.
    auto* sums = squareSums.data();

    if (summedHi < to)
    {
        auto hi = summedHi;
        auto running = sums[hi];

#pragma GCC unroll 4
        for (; hi < to; ++hi)
        {
            const auto x = static_cast<double> (frameData[hi]);
            running = running + x * x;
            sums[hi + 1] = running;
        }

        summedHi = hi;
    }

    if (summedLo > from)
    {
        auto lo = summedLo;
        auto running = sums[lo];

#pragma GCC unroll 4
        for (; lo > from; --lo)
        {
            const auto x = static_cast<double> (frameData[lo - 1]);
            running = running - x * x;
            sums[lo - 1] = running;
        }

        summedLo = lo;
    }

    return sums[to] - sums[from];
}

template <typename Difference>
TVKPitchEstimator::Dip TVKPitchEstimator::walkDownhill (float lag, int reach, int highest,
                                                        Difference&& difference) noexcept
{
    const auto lowest = 1;
    if (highest - lowest < 2)
        return {};

    auto lagAt = std::clamp (static_cast<int> (std::lround (lag)), lowest + 1, highest - 1);

    // Walk downhill from the expected lag, at most `reach` steps either way.
    auto before = difference (lagAt - 1);
    auto at = difference (lagAt);
    auto after = difference (lagAt + 1);

    for (int step = 0; step < reach; ++step)
    {
        if (before < at && lagAt - 1 > lowest)
        {
            after = at;
            at = before;
            --lagAt;
            before = difference (lagAt - 1);
        }
        else if (after < at && lagAt + 1 < highest)
        {
            before = at;
            at = after;
            ++lagAt;
            after = difference (lagAt + 1);
        }
        else
        {
            break;
        }
    }

    const auto curvature = before - 2.0f * at + after;

    // Still sloping where the reach ran out: a parabola there would reach
    // below the slope (to a made-up perfect repeat), so the lowest value seen stands.
    if (curvature <= 0.0f || before < at || after < at)
        return { static_cast<float> (lagAt), at };

    const auto slope = before - after;
    const auto shift = std::clamp (0.5f * slope / curvature, -1.0f, 1.0f);
    return { static_cast<float> (lagAt) + shift, std::max (0.0f, at - slope * slope / (8.0f * curvature)) };
}

TVKPitchEstimator::Dip TVKPitchEstimator::refineNear (float lag, int reach, int window, float period) const noexcept
{
    const auto whole =
        walkDownhill (lag, reach, room() - window - 1, [this, window] (int l) { return differenceAt (l, window); });
    if (period < 0.0f)
        return whole;
    return glidingOrWhole (whole, window, period > 0.0f ? period : whole.lag);
}

TVKPitchEstimator::Dip TVKPitchEstimator::glidingOrWhole (const Dip& whole, int window, float period) const noexcept
{
    // A window of several periods over a glide compares periods of
    // different lengths; its parts, each about a period long at its own lag,
    // follow the glide (their mean lag is about the centre's).
    const auto lag = static_cast<int> (std::lround (whole.lag));
    const auto cycle = std::max (1, static_cast<int> (std::lround (period)));
    // A window that repeats well already, or hardly at all, is read whole.
    if (cycle <= fullRateTop || window < cycle || whole.value < glideWorthFrom || whole.value >= dipLimit)
        return whole;

    const auto parts = std::clamp ((window + cycle - 1) / cycle, 2, maxGlideParts);
    const auto part = window / parts;
    if (part < 8)
        return whole;

    const auto start = placeSpan (window + lag);
    // A fast glide moves a low voice's period by a few percent a period.
    const auto reach = std::max (glideReach, lag / glideReachDivisor);
    auto lagSum = 0.0f, weighted = 0.0f, total = 0.0f;
    auto quietest = std::numeric_limits<float>::max(), loudest = 0.0f;

    for (int k = 0; k < parts; ++k)
    {
        const auto from = start + k * part;
        // The part's weight: its sum of squares at the whole window's lag.
        float squares = 0.0f;
        const auto dip = walkDownhill (whole.lag, reach, voiceHi - from - part - 1,
                                       [this, from, part, lag, &squares] (int l)
                                       { return differenceFrom (from, l, part, l == lag ? &squares : nullptr); });
        if (dip.lag <= 0.0f)
            return whole;

        lagSum += dip.lag * squares;
        weighted += dip.value * squares;
        total += squares;
        quietest = std::min (quietest, squares);
        loudest = std::max (loudest, squares);
    }

    // Parts far apart in level hold a note's start or end, not a glide.
    if (total <= 0.0f || quietest < glidePartBalance * loudest)
        return whole;

    // Each part counts by its energy (a part between a low voice's pulses holds little).
    const Dip split { lagSum / total, weighted / total };
    // Only a clear gain: freed from one lag, noise ringing in a formant fits a little better too.
    return split.value < glideGain * whole.value ? split : whole;
}

int TVKPitchEstimator::findCandidates (int lagLow, int lagHigh, TVKPitchNoteGrid::Candidate* candidates) noexcept
{
    int numCandidates = 0;
    bestLag = 0.0f;

    std::array<Dip, maxDips> dips {};
    int numDips = 0;

    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[static_cast<size_t> (b)];

        if (--band.countdown <= 0)
        {
            searchBand (band);
            band.countdown = band.every;
        }

        for (int i = 0; i < band.numDips && numDips < maxDips; ++i)
            dips[static_cast<size_t> (numDips++)] = band.dips[static_cast<size_t> (i)];
    }

    // The best dips by value, then the shortest of those nearly as good:
    // a period's many multiples must not crowd out the period itself.
    std::sort (dips.begin(), dips.begin() + numDips, [] (const Dip& a, const Dip& b) { return a.value < b.value; });
    auto kept = std::min (numDips, static_cast<int> (maxScored / 2));

    if (numDips > kept)
    {
        const auto nearlyAsGood = dips[0].value + 2.0f * threshold * (1.0f + dips[0].value);
        std::sort (dips.begin() + kept, dips.begin() + numDips,
                   [] (const Dip& a, const Dip& b) { return a.lag < b.lag; });

        for (int i = kept; i < numDips && kept < maxScored; ++i)
            if (dips[static_cast<size_t> (i)].value < nearlyAsGood)
                dips[static_cast<size_t> (kept++)] = dips[static_cast<size_t> (i)];
    }

    // A shorter lag whose difference is within half again of a longer one's
    // (plus a little, scaled by the threshold) is as good a period.
    const auto aboutAsPeriodic = [this] (float shorter, float longer)
    { return shorter < multipleTolerance * longer + 0.3f * threshold; };

    // Score each candidate over a window matched to its own period.
    std::array<Dip, 2 * maxScored> scored {};
    std::array<float, 2 * maxScored> penalty {};
    int numScored = 0;

    const auto addScored = [&] (const Dip& dip) -> int
    {
        if (dip.lag < static_cast<float> (lagLow) - 1.0f || dip.lag > static_cast<float> (lagHigh) + 1.0f)
            return -1;

        for (int i = 0; i < numScored; ++i)
        {
            if (std::abs (scored[static_cast<size_t> (i)].lag - dip.lag) < sameLag)
            {
                if (dip.value < scored[static_cast<size_t> (i)].value)
                    scored[static_cast<size_t> (i)] = dip;
                return i;
            }
        }

        if (numScored >= static_cast<int> (scored.size()))
            return -1;

        penalty[static_cast<size_t> (numScored)] = 0.0f;
        scored[static_cast<size_t> (numScored)] = dip;
        return numScored++;
    };

    // Dips at whole multiples of a shorter dip about as deep are that
    // one's multiples: they would lose, so they are not scored (long lags
    // are the dearest to score).
    std::sort (dips.begin(), dips.begin() + kept, [] (const Dip& x, const Dip& y) { return x.lag < y.lag; });

    for (int i = 0; i < kept; ++i)
    {
        const auto& dip = dips[static_cast<size_t> (i)];
        auto multiple = false;

        for (int j = 0; j < i && ! multiple; ++j)
        {
            const auto& shorter = dips[static_cast<size_t> (j)];
            const auto ratio = dip.lag / std::max (1.0f, shorter.lag);
            multiple = ratio > 1.6f && std::abs (ratio - std::round (ratio)) < 0.04f * ratio &&
                       aboutAsPeriodic (shorter.value, dip.value);
        }

        if (multiple)
            continue;

        // Quarter-rate dips are four times coarser.
        addScored (refineNear (dip.lag, dip.lag > static_cast<float> (fullRateTop) ? 2 : 1, windowFor (dip.lag)));
    }

    // The last frame's period, followed from there: the long span of a low
    // band smears the dip of a fast glide away.
    // (Already a candidate: nothing more to follow.)
    auto tracked = trackedLag > static_cast<float> (fullRateTop);
    for (int i = 0; i < numScored && tracked; ++i)
        tracked = std::abs (scored[static_cast<size_t> (i)].lag - trackedLag) >= sameLag;

    if (tracked)
        addScored (refineNear (trackedLag, std::max (1, static_cast<int> (trackedLag) / trackedReachDivisor),
                               windowFor (trackedLag)));

    // Between a lag and its double, noise ringing in a formant below the
    // pitch can add up over one period and cancel over two, so the shorter
    // lag is judged by its best odd multiple as well: a repeat over three
    // periods is one the double cannot make.
    const auto oddEvidence = [this] (const Dip& dip)
    {
        const auto window = windowFor (dip.lag);
        if (3.0f * dip.lag + static_cast<float> (window) + 8.0f > static_cast<float> (room()))
            return dip.value;
        return std::min (dip.value, refineNear (3.0f * dip.lag, 1, window, wholeWindowOnly).value);
    };

    // A candidate whose half or third is about as periodic over the same
    // window is a multiple of the period: the shorter lag is kept instead.
    const auto firstPass = numScored;

    for (int i = 0; i < firstPass; ++i)
    {
        const auto candidate = scored[static_cast<size_t> (i)];
        if (candidate.value >= dipLimit)
            continue;

        const auto window = windowFor (candidate.lag);

        for (int divisor = 2; divisor <= 3; ++divisor)
        {
            const auto part = candidate.lag / static_cast<float> (divisor);
            if (part < static_cast<float> (lagLow) - 0.5f)
                break;

            // Already a candidate: the whole-multiple rule below compares them.
            auto known = false;
            for (int j = 0; j < numScored && ! known; ++j)
                known = std::abs (scored[static_cast<size_t> (j)].lag - part) < std::max (2.0f, 0.03f * part);
            if (known)
                continue;

            const auto sub = refineNear (part, 1, window, wholeWindowOnly);
            if (std::abs (sub.lag - part) > 2.0f)
                continue;

            if (aboutAsPeriodic (sub.value, candidate.value) ||
                (divisor == 2 && aboutAsPeriodic (oddEvidence (sub), candidate.value)))
            {
                penalty[static_cast<size_t> (i)] = multiplePenalty;
                addScored (refineNear (sub.lag, 1, windowFor (sub.lag)));
                break;
            }
        }
    }

    // A candidate near a whole multiple of a shorter one that is about as
    // periodic is that one's multiple. The period repeats over its multiples
    // as well, so it is as periodic as the best of them (noise ringing in a
    // formant below the pitch can cancel over two periods and add up over
    // one).
    std::array<float, 2 * maxScored> bestMultiple {};
    std::fill (bestMultiple.begin(), bestMultiple.end(), 1.0f);
    // A candidate's odd evidence counts only where its double is a candidate
    // too; it is measured when first needed (it can only help the shorter lag).
    std::array<float, 2 * maxScored> oddValue {};
    std::array<bool, 2 * maxScored> oddKnown {};
    const auto oddValueOf = [&] (int i)
    {
        const auto k = static_cast<size_t> (i);
        if (! oddKnown[k])
        {
            const auto& dip = scored[k];
            auto doubled = false;
            for (int j = 0; j < numScored && ! doubled; ++j)
                doubled = j != i && std::abs (scored[static_cast<size_t> (j)].lag - 2.0f * dip.lag) < 0.08f * dip.lag;
            oddValue[k] = doubled ? oddEvidence (dip) : dip.value;
            oddKnown[k] = true;
        }
        return oddValue[k];
    };

    for (int i = 0; i < numScored; ++i)
    {
        const auto& longer = scored[static_cast<size_t> (i)];

        for (int j = 0; j < numScored && penalty[static_cast<size_t> (i)] == 0.0f; ++j)
        {
            const auto& shorter = scored[static_cast<size_t> (j)];
            if (j == i || shorter.lag >= longer.lag * 0.6f || shorter.lag <= 0.0f)
                continue;

            const auto ratio = longer.lag / shorter.lag;
            if (std::abs (ratio - std::round (ratio)) < 0.04f * ratio &&
                (aboutAsPeriodic (shorter.value, longer.value) ||
                 (std::lround (ratio) == 2 && aboutAsPeriodic (oddValueOf (j), longer.value))))
            {
                penalty[static_cast<size_t> (i)] = multiplePenalty;
                bestMultiple[static_cast<size_t> (j)] = std::min (bestMultiple[static_cast<size_t> (j)], longer.value);
            }
        }
    }

    for (int j = 0; j < numScored; ++j)
        scored[static_cast<size_t> (j)].value =
            std::min (scored[static_cast<size_t> (j)].value, bestMultiple[static_cast<size_t> (j)]);

    // A voice repeats over two periods as well as over one; a resonance
    // ringing in noise does not.
    for (int i = 0; i < numScored; ++i)
    {
        auto& dip = scored[static_cast<size_t> (i)];
        const auto window = windowFor (dip.lag);

        if (dip.value >= voicedCandidateLimit || penalty[static_cast<size_t> (i)] > 0.0f ||
            2.0f * dip.lag + static_cast<float> (window) + 4.0f > static_cast<float> (room()))
            continue;

        // Over a glide, each period-long part at its own lag.
        const auto twice = refineNear (2.0f * dip.lag, 1, window, dip.lag);
        // Noise ringing in a resonance is never nearly periodic over a whole
        // window, so a nearly periodic candidate keeps most of its value (a
        // fast glide repeats worse over two periods than over one).
        const auto weight =
            dip.lag <= static_cast<float> (fullRateTop) ? 1.0f : std::min (1.0f, dip.value / twiceTrustedBelow);
        dip.value += 0.5f * weight * std::max (0.0f, twice.value - dip.value);
    }

    std::array<int, 2 * maxScored> order {};
    for (int i = 0; i < numScored; ++i)
        order[static_cast<size_t> (i)] = i;

    const auto costOf = [&] (int i)
    { return scored[static_cast<size_t> (i)].value + penalty[static_cast<size_t> (i)]; };

    std::sort (order.begin(), order.begin() + numScored, [&] (int a, int b) { return costOf (a) < costOf (b); });

    const auto slots = noteGrid != nullptr
                           ? std::clamp (noteGrid->candidateCount, 1, TVKPitchNoteGrid::maxCandidateSlots)
                           : TVKPitchNoteGrid::maxCandidateSlots;

    for (int k = 0; k < numScored && numCandidates < slots; ++k)
    {
        const auto i = order[static_cast<size_t> (k)];
        const auto& dip = scored[static_cast<size_t> (i)];

        if (dip.value >= dipLimit || dip.lag <= 0.0f)
            continue;

        auto& candidate = candidates[static_cast<size_t> (numCandidates++)];
        candidate.frequency = static_cast<float> (analysisRate / dip.lag);
        candidate.aperiodicity = std::clamp (dip.value, 0.0f, 1.0f);
        candidate.cost = costOf (i);

        if (numCandidates == 1)
            bestLag = dip.lag;
    }

    return numCandidates;
}

int TVKPitchEstimator::locateBoundary (bool onset, float lag, double voicePower) const noexcept
{
    // The voice repeats itself a period on (onset: forward, release: back):
    // each of its samples has the sign of the samples one and two periods
    // away, at any level, so a ramp's first quiet periods count and a pulse's
    // place in the period does not; what came before it (silence, breath, a
    // consonant) agrees no more than by chance, or, ringing in a formant, over
    // one period but hardly over two. The agreements less a margin, summed
    // from inside the voice towards the edge, peak where the voice ends.
    const auto period = std::max (1, static_cast<int> (std::lround (lag)));
    const auto twice = static_cast<int> (std::lround (2.0f * lag));
    const auto reach = 2 * shortestWindow;
    const auto quiet =
        static_cast<float> (std::sqrt ((onset ? onsetQuietFraction : releaseQuietFraction) * voicePower));
    const auto sign = [quiet] (float x, float y)
    { return std::abs (x) <= quiet ? 0.0f : (x * y > 0.0f ? 1.0f : -1.0f); };

    auto sum = 0.0f, best = 0.0f;

    if (onset)
    {
        const auto lowest = std::max (0, centre - reach);
        auto edge = std::min (centre + reach, frameLength - period);

        for (auto at = edge - 1; at >= lowest; --at)
        {
            const auto x = frameData[at];
            const auto once = sign (x, frameData[at + period]);
            sum +=
                (at + twice < frameLength ? 0.5f * (once + sign (x, frameData[at + twice])) : once) - boundaryAgreement;

            if (sum > best)
            {
                best = sum;
                edge = at;
            }
        }

        return quietestPeriodInside (true, edge, period, voicePower);
    }

    const auto highest = std::min (frameLength, centre + reach);
    auto edge = std::max (period, centre - reach);

    for (auto at = edge; at < highest; ++at)
    {
        const auto x = frameData[at];
        const auto once = sign (x, frameData[at - period]);
        sum += (at >= twice ? 0.5f * (once + sign (x, frameData[at - twice])) : once) - boundaryAgreement;

        if (sum > best)
        {
            best = sum;
            edge = at + 1;
        }
    }

    return quietestPeriodInside (false, edge, period, voicePower);
}

int TVKPitchEstimator::quietestPeriodInside (bool onset, int edge, int period, double voicePower) const noexcept
{
    // A note fades in or out: nearing its edge from inside, its level never
    // climbs again. Where it does, over a deep trough, another sound took over
    // there (breath ringing in a formant at about the voice's period repeats
    // like it for a few periods), and the voice ends in the quietest period.
    const auto step = std::max (1, period / troughStepsPerPeriod);
    const auto deep = troughDepth * voicePower * period;
    auto quietest = std::numeric_limits<double>::max(), loudest = 0.0;
    auto trough = edge;
    auto louderPastTrough = false;

    const auto energyFrom = [this, period] (int from)
    {
        auto sum = 0.0;
        for (int i = from; i < from + period; ++i)
            sum += static_cast<double> (frameData[i]) * frameData[i];
        return sum;
    };

    // From the edge inwards, one period at a time in steps of a part of one.
    for (int k = 0; k <= troughStepsPerPeriod * troughPeriods; ++k)
    {
        const auto from = onset ? edge + k * step : edge - period - k * step;
        if (from < 0 || from + period > frameLength)
            break;

        const auto periodEnergy = energyFrom (from);

        if (periodEnergy < quietest)
        {
            quietest = periodEnergy;
            trough = from + period / 2;
            louderPastTrough = loudest > troughRise * periodEnergy;
        }

        loudest = std::max (loudest, periodEnergy);
    }

    return louderPastTrough && quietest < deep ? trough : edge;
}

void TVKPitchEstimator::analyseFrame() noexcept
{
    // Oldest sample first.
    frameData = ring.data() + ringWrite;
    placeCentre();
    summedLo = summedHi = centre;
    squareSums[static_cast<size_t> (centre)] = 0.0;
    voiceLo = centre - roomAroundCentre() / 2;
    // The frame moved on by a hop since the last one found a note's start.
    onsetInFrame = onsetInFrame >= hopSamples ? onsetInFrame - hopSamples : -1;
    voiceHi = centre + roomAroundCentre() / 2;

    const auto lagLow =
        std::max (minLag, static_cast<int> (std::floor (analysisRate / std::max (1.0f, searchRange.maxHz))));
    const auto lagHigh =
        std::min (halfFrame, static_cast<int> (std::ceil (analysisRate / std::max (1.0f, searchRange.minHz))));

    std::array<TVKPitchNoteGrid::Candidate, TVKPitchNoteGrid::maxCandidateSlots> candidates {};
    int numCandidates = 0;
    EdgeRecord edge;
    auto voicingEdge = edgeAhead;
    VoicingEdge edgeNext;

    // Silence: the centre of the frame holds nothing.
    const auto centreSpan = std::min (room(), 4 * shortestWindow);
    const auto half = centreSpan / 2;

    // An onset or a release near the centre: the two sides (each summed
    // outwards from the centre) differ a lot. The two sides are the halves of
    // the centre's span (summed from its start): one pass over the squares.
    const auto edgeSpan = std::min (half, 2 * shortestWindow);
    double centreEnergy = 0.0, older = 0.0, newer = 0.0;
    const auto square = [this] (int i) { return static_cast<double> (frameData[i]) * frameData[i]; };

    if (edgeSpan == half)
    {
        // Three sums side by side; the centre's is its older half's plus the newer side.
        auto olderHalf = 0.0;

        for (int i = 0; i < half; ++i)
        {
            olderHalf += square (centre - half + i);
            older += square (centre - 1 - i);
            newer += square (centre + i);
        }

        centreEnergy = olderHalf + newer;
    }
    else
    {
        for (int i = centre - half; i < centre + half; ++i)
            centreEnergy += square (i);

        for (int i = 0; i < edgeSpan; ++i)
        {
            older += square (centre - 1 - i);
            newer += square (centre + i);
        }
    }

    centrePower = static_cast<float> (centreEnergy / centreSpan);

    const auto atEdge = std::min (older, newer) < edgeEnergyRatio * std::max (older, newer);

    if (centreEnergy / centreSpan >= silenceMeanSquare && lagLow < lagHigh)
    {
        if (lagLow != bandsLagLow || lagHigh != bandsLagHigh)
            layOutBands (lagLow, lagHigh);

        if (! atEdge)
        {
            // A note starting or ending a little further out: the windows
            // keep to the voice's side of it. Every few samples are enough to
            // tell silence (the frame is low-passed).
            const auto block = std::max (1, shortestWindow / quietBlocksPerWindow);
            const auto farStart = std::max (0, centre - 2 * edgeSpan);
            const auto farEnd = std::min (frameLength, centre + 2 * edgeSpan);
            const auto farPower = [&square, block] (int from, int to)
            {
                // Too short a stretch to tell (the frame ends there).
                if (to - from < 2 * block)
                    return std::numeric_limits<double>::max();

                auto sum = 0.0;
                auto count = 0;
                for (int i = from; i < to; i += farStride, ++count)
                    sum += square (i);
                return sum / count;
            };
            const auto farOlder = farPower (farStart, centre - edgeSpan);
            const auto farNewer = farPower (centre + edgeSpan, farEnd);
            const auto sidePower = [edgeSpan] (double side) { return side / std::max (1, edgeSpan); };

            // The voice's side ends at the first nearly silent stretch.
            const auto quietBlock = quietBlockFraction * (older + newer) / (2.0 * edgeSpan) * block;
            const auto blockEnergy = [&square, block] (int from)
            {
                auto sum = 0.0;
                for (int i = from; i < from + block; ++i)
                    sum += square (i);
                return sum;
            };

            if (farOlder < edgeEnergyRatio * sidePower (older))
            {
                auto from = centre - block;
                while (from >= farStart && blockEnergy (from) >= quietBlock)
                    from -= block;
                voiceLo = std::max (voiceLo, from + block);
            }

            if (farNewer < edgeEnergyRatio * sidePower (newer))
            {
                auto from = centre;
                while (from + block <= farEnd && blockEnergy (from) >= quietBlock)
                    from += block;
                voiceHi = std::min (voiceHi, from);
            }

            // Just inside a note that started over breath or a consonant,
            // the windows keep to the note.
            if (onsetInFrame > voiceLo && onsetInFrame < centre)
                voiceLo = onsetInFrame;

            numCandidates = findCandidates (lagLow, lagHigh, candidates.data());
        }
        else
        {
            // The voice lies on the louder side: it is analysed there alone,
            // then the edge is found where its periods stop repeating.
            const auto onset = newer > older;
            const auto sidePower = std::max (older, newer) / std::max (1, edgeSpan);

            if (onset)
                voiceLo = centre;
            else
                voiceHi = centre;

            centrePower = static_cast<float> (sidePower);

            // A starting note is searched afresh; a stopping one keeps the
            // dips its periods left (and the last frame's period).
            if (onset)
                searchBandsAfresh();

            numCandidates = findCandidates (lagLow, lagHigh, candidates.data());

            // A voice the last frame already heard, at about this period,
            // swells here (a crescendo, a consonant's release): no onset.
            // One that goes on repeating its period past the centre only
            // grows quieter: no release.
            auto continuing = onset && numCandidates > 0 && trackedLag > 0.0f &&
                              trackedAperiodicity < continuingVoiceAperiodicity &&
                              std::abs (static_cast<float> (analysisRate / candidates[0].frequency) - trackedLag) <
                                  samePeriodFraction * trackedLag;

            if (! onset && numCandidates > 0)
            {
                const auto lag = static_cast<int> (std::lround (analysisRate / candidates[0].frequency));
                const auto window = std::max (shortestWindow, static_cast<int> (std::lround (windowPeriods * lag)));
                const auto keptHi = std::exchange (voiceHi, centre + roomAroundCentre() / 2);
                continuing = differenceFrom (centre, lag, window) < goingOnAperiodicity;
                voiceHi = keptHi;
            }

            if (numCandidates > 0 && ! continuing)
            {
                // A stopping voice keeps the period it had (windows reaching
                // far into the note can make one of its multiples look best).
                auto voice = 0;
                for (int c = 1; c < numCandidates && ! onset && trackedLag > 0.0f; ++c)
                    if (std::abs (analysisRate / candidates[c].frequency - trackedLag) <
                        std::abs (analysisRate / candidates[voice].frequency - trackedLag))
                        voice = c;

                const auto lag = static_cast<float> (analysisRate / candidates[voice].frequency);
                const auto boundary = locateBoundary (onset, lag, sidePower);
                const auto edgeAt = boundary - reportPoint;
                // Only a clear voice's start bounds the next frames' windows
                // (breath ringing there would then seem a voice).
                if (onset && candidates[voice].aperiodicity < clearOnsetAperiodicity)
                    onsetInFrame = boundary;

                // The voice's start or end within a hop either side of the
                // report point: the note grid switches there for less.
                const VoicingEdge found { onset ? VoicingEdge::Kind::onset : VoicingEdge::Kind::release,
                                          candidates[voice].aperiodicity };
                if (edgeAt > -hopSamples && edgeAt <= 0)
                {
                    voicingEdge = found;

                    // In the last frame's hop, whose output waits for the
                    // note grid's look-ahead: the edge found with the more
                    // periodic voice places it there (a note's first periods
                    // can show a formant's period before its own).
                    if (getHistoryLength() > 0 && analysisCount > 0)
                    {
                        auto& last = edgeRecords[static_cast<size_t> ((analysisCount - 1) %
                                                                      static_cast<int> (edgeRecords.size()))];
                        const auto at = edgeAt + hopSamples;

                        if (onset &&
                            (last.onset == 0 || found.aperiodicity < last.onsetAperiodicity - clearlyMorePeriodic))
                            last = { at, last.release, found.aperiodicity, last.releaseAperiodicity };
                        else if (! onset && (last.release == 0 ||
                                             found.aperiodicity < last.releaseAperiodicity - clearlyMorePeriodic))
                            last = { last.onset, at, last.onsetAperiodicity, found.aperiodicity };
                    }
                }

                if (edgeAt > 0 && edgeAt <= hopSamples)
                    edgeNext = found;

                if (onset && edgeAt > 0)
                {
                    numCandidates = 0;
                    edge.onset = edgeAt;
                    edge.onsetAperiodicity = found.aperiodicity;
                }
                else if (! onset)
                {
                    if (edgeAt <= 0)
                    {
                        numCandidates = 0;
                    }
                    else
                    {
                        edge.release = edgeAt;
                        edge.releaseAperiodicity = found.aperiodicity;
                    }
                }
            }
        }
    }
    else
    {
        // Kept dips end with the sound.
        searchBandsAfresh();
    }

    edgeRecords[static_cast<size_t> (analysisCount % static_cast<int> (edgeRecords.size()))] = edge;
    edgeAhead = edgeNext;
    trackedLag = numCandidates > 0 ? bestLag : 0.0f;
    trackedAperiodicity = numCandidates > 0 ? candidates[0].aperiodicity : 1.0f;

    const auto decision = noteGrid != nullptr ? noteGrid->push (candidates.data(), numCandidates, voicingEdge)
                                              : dipPicker->choose (candidates.data(), numCandidates);

    // The frame the decision describes, and where the voice starts or stops in its hop.
    const auto delay = getHistoryLength();
    const auto decided =
        analysisCount >= delay
            ? edgeRecords[static_cast<size_t> ((analysisCount - delay) % static_cast<int> (edgeRecords.size()))]
            : EdgeRecord {};
    const auto toOutput = [this] (int analysisSamples)
    { return static_cast<int> (std::lround (analysisSamples * sampleRate / analysisRate)); };

    pitchStep = 0.0f;
    voiceStart = 0;
    voiceEnd = std::numeric_limits<int>::max();

    if (decision.frequency > 0.0f && decision.aperiodicity < aperiodicityLimit)
    {
        lastPitch = decision.frequency;
        lastConfidence = 1.0f - decision.aperiodicity;

        // (Where the path goes on voiced, the voice only dipped there.)
        const auto goesOn = noteGrid != nullptr && noteGrid->getFollowing().frequency > 0.0f &&
                            noteGrid->getFollowing().aperiodicity < aperiodicityLimit;
        if (decided.release > 0 && decided.release < hopSamples && ! goesOn)
            voiceEnd = toOutput (decided.release);

        // Glide over the hop to where the path is heading (never across a leap).
        if (noteGrid != nullptr)
        {
            const auto next = noteGrid->getFollowing();

            if (next.frequency > 0.0f && next.aperiodicity < aperiodicityLimit &&
                std::abs (next.frequency - lastPitch) < maxGlidePerHop * lastPitch)
                pitchStep = (next.frequency - lastPitch) / static_cast<float> (rampLength);
        }
    }
    else
    {
        lastPitch = -1.0f;
        lastConfidence = 0.0f;

        // The note starts inside this hop: from there it holds the next frame's pitch.
        if (noteGrid != nullptr && decided.onset > 0 && decided.onset < hopSamples)
        {
            const auto next = noteGrid->getFollowing();

            if (next.frequency > 0.0f && next.aperiodicity < aperiodicityLimit)
            {
                lastPitch = next.frequency;
                lastConfidence = 1.0f - next.aperiodicity;
                voiceStart = toOutput (decided.onset);
            }
        }
    }
}
