/*
 * Turns stereo input into reverb at two rates. Once per block setSettings turns the settings into
 * ramp targets, stage shapes and a modulation step, and publishes a state for the display. The
 * samples then pass in chunks through pre-delay, chorus, diffuser, shelf and plate, with
 * processSample and processBlock sharing one chunk routine. prepare has to come first, since it
 * creates the plate and sizes the lines, and setSettings next, since the chunk routine only
 * follows the targets it left.
 */
#include "dsp/reverb/TVKTesselReverb.h"

#include <algorithm>
#include <cmath>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKWideClones.h"
#include "dsp/filters/TVKFilterMath.h"
#include "dsp/oscillators/TVKOptimizedSineOsc.h"

namespace
{
// Upper bound for the stored phase: subtracting the floor of a tiny negative phase can round to
// exactly 1.0, which the clamp brings back below 1.
constexpr double lastPhaseBeforeWrap = 0.9999999999999998;
constexpr float maximumModulationBlend = 0.5f;
constexpr float preDelayFeedbackScale = 0.99f;
/** The diffusion size runs from 25 ms to 2 s over the size curve. */
constexpr float shortestDiffusionSeconds = 0.025f;
constexpr float diffusionSpanSeconds = 1.975f;
/** The modulation rate's display scale: 0.01 Hz to 20 Hz, logarithmic. */
constexpr float slowestRateHz = 0.01f;
constexpr float fastestRateHz = 20.0f;
/** A fast modulation is shallower: depth times 1 - 0.667 x the rate's position. */
constexpr float rateDepthReduction = 0.667f;
/** The diffuser's sine runs at a quarter of the modulation rate, as does the chorus. */
constexpr float modulationRateDivisor = 4.0f;
constexpr float stageShapeBase = 1.1f;
// 1 + 2 + 4 + 8, the sum of the four unmodulated stage lengths, so their shares of the size add up
// to 1.
constexpr float stageDivisor = 15.0f;
/** The channel gains tilt over 6/7 of the stage gains' decibel slope per step. */
constexpr float channelTiltShare = 6.0f / 7.0f;
constexpr float chorusFeedbackShare = -2.0f / 3.0f;
constexpr float chorusInputGain = 2.0f;
constexpr float diffusedOutputGain = 1.5f;
constexpr float diffusedChannelGain = 0.25f;

/** Position 0..1 of a modulation rate on its logarithmic scale. */
float ratePosition (float rateHz) noexcept
{
    // Written as a negated comparison so that a NaN rate also lands on 0.
    if (! (rateHz > slowestRateHz))
        return 0.0f;

    if (rateHz >= fastestRateHz)
        return 1.0f;

    // The log runs from 0 to log10 (1000) = 3, hence the division. A rate of 0.5 Hz gives log10
    // (25.49) / 3, about 0.47.
    return std::log10 (1.0f + 999.0f * (rateHz - slowestRateHz) / (fastestRateHz - slowestRateHz)) / 3.0f;
}

/** (1000^w - 1) / 999 on 0..1. */
float depthCurve (float w) noexcept
{
    if (! (w > 0.0f))
        return 0.0f;

    if (w >= 1.0f)
        return 1.0f;

    return (std::pow (1000.0f, w) - 1.0f) / 999.0f;
}

// Table sine with linear interpolation over a phase in cycles. cycles must not be negative,
// because the cast truncates towards zero; phases above 1 wrap through the index mask, so a caller
// may add a quarter cycle freely.
float sineAt (float cycles) noexcept
{
    const auto x = cycles * static_cast<float> (TVKSineTable::size);
    const auto i = static_cast<int> (x);
    const auto f = x - static_cast<float> (i);
    const auto& table = sineTable.values;
    return (1.0f - f) * table[static_cast<size_t> (i & TVKSineTable::indexMask)] +
           f * table[static_cast<size_t> ((i + 1) & TVKSineTable::indexMask)];
}

/** n steps of a smoother into out: a settled one gives its target
    throughout. Whether every value is the same one. */
bool fillSmoothed (TVKParameterSmoother& smoother, float* out, size_t n) noexcept
{
    if (! smoother.isSmoothing())
    {
        std::fill (out, out + n, smoother.getTargetValue());
        return true;
    }

    // A local copy stays in registers through the steps.
    auto ramp = smoother;
    size_t i = 0;

    for (; i < n && ramp.isSmoothing(); ++i)
        out[i] = ramp.getNextValue();

    std::fill (out + i, out + n, ramp.getTargetValue());
    // Without the copy back the next chunk would replay the same ramp steps.
    smoother = ramp;
    return false;
}

/** out[i] = parabolicBlend (a[i], b[i], x[i]) for both channels; a blend
    that holds still takes its weights once. out may be a or b. */
void blendRows (const float* a0, const float* b0, const float* a1, const float* b1, const float* x, bool still,
                float* out0, float* out1, size_t n) noexcept
{
    if (! still)
    {
        for (size_t i = 0; i < n; ++i)
        {
            out0[i] = TVKDspMath::parabolicBlend (a0[i], b0[i], x[i]);
            out1[i] = TVKDspMath::parabolicBlend (a1[i], b1[i], x[i]);
        }

        return;
    }

    const auto w = x[0];

    // At or beyond either end one input passes unchanged, and a row that is already in place is
    // not copied onto itself.
    if (w <= 0.0f || w >= 1.0f)
    {
        const auto* from0 = w <= 0.0f ? a0 : b0;
        const auto* from1 = w <= 0.0f ? a1 : b1;

        if (from0 != out0)
            std::copy_n (from0, n, out0);

        if (from1 != out1)
            std::copy_n (from1, n, out1);

        return;
    }

    // parabolicBlend's weights, grouped as it groups them.
    const auto p = 1.0f - w * w;
    // At w = 0.5 both weights are 0.75, so the blend is lifted in the middle instead of summing to
    // 1; only at the ends are they 1 and 0.
    const auto q = (2.0f - w) * w;

    for (size_t i = 0; i < n; ++i)
    {
        out0[i] = p * a0[i] + q * b0[i];
        out1[i] = p * a1[i] + q * b1[i];
    }
}

// Decides whether the display is told of a change. NaN never equals itself, so a NaN field counts
// as a change on every call.
bool sameRecord (const TVKTesselReverb::Settings& a, const TVKTesselReverb::Settings& b) noexcept
{
    // The blends and the filter types are not compared.
    return a.preDelaySeconds == b.preDelaySeconds && a.preDelayFeedback == b.preDelayFeedback && a.size == b.size &&
           a.decay == b.decay && a.damping == b.damping && a.tilt == b.tilt && a.width == b.width &&
           a.modulationDepth == b.modulationDepth && a.modulationRateHz == b.modulationRateHz &&
           a.highPassHz == b.highPassHz && a.lowPassHz == b.lowPassHz && a.shelfHz == b.shelfHz &&
           a.shelfGainDb == b.shelfGainDb;
}
} // namespace

TVKTesselReverb::TVKTesselReverb() = default;

TVKTesselReverb::~TVKTesselReverb() = default;

// The base comes first and the slow ramps of three smoothers after it, so that these replace the
// shared ramp; at 48 kHz they take 2400 samples. The three then stand at 1, not at any setting, so
// setSettings has to follow before sound is processed.
void TVKTesselReverb::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<6>::prepare (newSampleRate, maximumBlockSize);
    const auto slowRamp = static_cast<int> (std::floor (slowRampSeconds * static_cast<double> (newSampleRate)));

    for (const auto index : { decaySmoother, dampingSmoother, modulationSmoother })
    {
        smoothers[static_cast<size_t> (index)].setRampLength (slowRamp);
        smoothers[static_cast<size_t> (index)].setCurrentAndTargetValue (1.0f);
    }

    // For a rate the plate does not accept this holds nullptr. plateReverbProcessBlock then writes
    // zeros, so the plate's share is silent while the diffused signal still sounds.
    plate.reset (plateReverbCreate (static_cast<double> (newSampleRate)));

    diffuser.prepare (newSampleRate, maximumBlockSize);
    preDelay.setMaximumDelayTime (longestPreDelaySeconds);
    preDelay.prepare (newSampleRate, maximumBlockSize);
    chorus.prepare (newSampleRate, maximumBlockSize);
    highPass.prepare (newSampleRate, maximumBlockSize);
    lowPass.prepare (newSampleRate, maximumBlockSize);
    shelf.prepare (newSampleRate, maximumBlockSize);
    stageProportions = {};
    // Keeps a reset that comes before the next setSettings from applying settings held from an
    // earlier run.
    hasSettings = false;
}

// Settles the ramps and clears the sounding parts before it applies the held settings again. The
// length of 0 in that call leaves the modulation phase at its restart.
void TVKTesselReverb::reset() noexcept
{
    settleSmoothers();
    plateReverbClear (plate.get());
    diffuser.reset();
    preDelay.reset();
    chorus.reset();
    highPass.reset();
    lowPass.reset();
    shelf.reset();

    // The block-rate values (chorus delays, stage scales) follow the
    // modulation phase, which restarted: taken again from the settings.
    if (hasSettings)
        setSettings (settings, 0, true);
}

// The order in here matters: the comparison needs the old settings before they are overwritten,
// and setModulation must fill the stage offsets before the stage loop reads them. A second call in
// the same block would move the modulation phase twice.
void TVKTesselReverb::setSettings (const Settings& s, int numSamples, bool immediate) noexcept
{
    if (! sameRecord (s, settings) || s.modulationDepth > 0.0f)
        settingsChanged.store (true, std::memory_order_relaxed);

    settings = s;
    hasSettings = true;

    setSmoothed (decaySmoother, s.decay, immediate);
    setSmoothed (dampingSmoother, s.damping, immediate);
    setSmoothed (modulationSmoother, std::min (s.modulationDepth, maximumModulationBlend), immediate);
    setSmoothed (plateMixSmoother, s.plateMix, immediate);
    setSmoothed (diffuseMixSmoother, s.diffuseMix, immediate);
    setSmoothed (widthSmoother, s.width, immediate);

    // The sine makes the feedback rise quickly at first: 0.5 gives 0.99 x 0.707 = 0.70. At 1 it
    // reaches 0.99, still below 1, so the echoes die away.
    const auto feedback = s.preDelaySeconds > 0.0f
                              ? preDelayFeedbackScale * std::sin (TVKDspMath::halfPi<float> * s.preDelayFeedback)
                              : 0.0f;
    preDelay.setParameters (s.preDelaySeconds, s.preDelaySeconds, feedback, immediate);

    highPass.setParameters (s.highPassType, s.highPassHz, TVKFilterMath::butterworthQ, 0.0f, 0.0f, immediate);
    lowPass.setParameters (s.lowPassType, s.lowPassHz, TVKFilterMath::butterworthQ, 0.0f, 0.0f, immediate);
    shelf.setParameters (TVKIIRFilter::highShelf, s.shelfHz, TVKFilterMath::butterworthQ, 0.0f, s.shelfGainDb, false);

    // A setting that is not finite keeps the modulation and diffuser where they are.
    for (const auto value : { s.modulationDepth, s.modulationRateHz, s.size, s.tilt, s.decay })
        if (! std::isfinite (value))
            return;

    // With the default curve this squares the depth, so 0.5 becomes 0.25. The early return above
    // also skips publishing, so the display then keeps its previous state.
    const auto w = modulationCurve.convertFrom0to1 (std::clamp (s.modulationDepth, 0.0f, 1.0f));
    const auto rn = ratePosition (s.modulationRateHz);
    const auto dc = depthCurve (w);
    const auto rateScale = 1.0f - rateDepthReduction * rn;
    // At 0.5 Hz rateScale is 1 - 0.667 x 0.469 = 0.69, so with no modulation the chorus still gets
    // a depth of 0.17; it is the modulation blend of 0 that keeps it out of the signal.
    chorus.setParameters ((0.25f + 0.75f * dc) * rateScale, s.modulationRateHz / modulationRateDivisor, 1.0f,
                          chorusFeedbackShare * s.decay, chorusVoices, true, numSamples, immediate);

    // In samples: with the default curve a size of 0.5 gives 0.025 + 1.975 x 0.25 = 0.519 s, or
    // 24900 samples at 48 kHz.
    const auto size = (shortestDiffusionSeconds +
                       diffusionSpanSeconds * sizeCurve.convertFrom0to1 (std::clamp (s.size, 0.0f, 1.0f))) *
                      diffuser.sampleRate;

    if (immediate || ! diffuser.smoothParameters)
        diffuser.sizeSmoother().setCurrentAndTargetValue (size);
    else
        diffuser.sizeSmoother().setTargetValue (size);

    setModulation (s.modulationRateHz, w * rateScale, numSamples);

    diffuser.stageShapeSkew = std::pow (stageShapeBase, s.tilt);
    // Used as an exponent on shares of 0..1: a negative tilt makes it larger than 1, which
    // shortens the stages, the short ones by the larger factor.
    const auto inverseSkew = 1.0f / diffuser.stageShapeSkew;

    for (int k = 0; k < Diffuser::numStages; ++k)
    {
        const auto i = static_cast<size_t> (k);
        // Stage k takes 2^k fifteenths, and its modulation value shifts that in octaves: +1
        // doubles the share, -1 halves it. The clamp is for the last stage, where 8/15 doubled
        // would pass 1.
        const auto u = std::clamp (
            std::pow (2.0f, diffuser.modulationValues[i] + static_cast<float> (k)) / stageDivisor, 0.0f, 1.0f);
        stageProportions[i] = u;
        diffuser.stageScales.setTarget (k, std::pow (u, inverseSkew), immediate);
        // The gains are balanced around 0 dB: a tilt of -0.5 gives +1.5, +0.5, -0.5 and -1.5 dB.
        diffuser.stageGains.setTarget (k, TVKDspMath::decibelsToGain (static_cast<float> (2 * k - 3) * s.tilt),
                                       immediate);
    }

    for (int j = 0; j < Diffuser::numLines; ++j)
        diffuser.channelGains.setTarget (
            j, TVKDspMath::decibelsToGain (channelTiltShare * static_cast<float> (2 * j - 7) * s.tilt), immediate);

    publishDisplayState();
}

// Takes the offsets from the phase at the start of the block and only then advances it, so a
// length of 0 gives offsets without moving the sine. The stages sit a quarter cycle apart: at
// phase 0 they get 0, +depthScale, 0 and -depthScale.
void TVKTesselReverb::setModulation (float rateHz, float depthScale, int numSamples) noexcept
{
    const auto frequency = rateHz / modulationRateDivisor;
    diffuser.modulationFrequency = static_cast<double> (frequency);

    auto& p = diffuser.modulationPhase;
    auto u0 = static_cast<float> (p);
    auto u1 = static_cast<float> (p + 0.25);

    while (u0 < 0.0f)
    {
        u0 += 1.0f;
        u1 += 1.0f;
    }

    const auto sine = sineAt (u0);
    const auto cosine = sineAt (u1);
    diffuser.modulationValues = { sine * depthScale, cosine * depthScale, -sine * depthScale, -cosine * depthScale };

    p += static_cast<double> (numSamples) * static_cast<double> (frequency) / static_cast<double> (sampleRate);
    p -= std::floor (p);
    p = std::clamp (p, 0.0, lastPhaseBeforeWrap);
}

// The size is the ramp's current value, not its target, so the display sees a size change under
// way. Every field is written before publish hands the slot over.
void TVKTesselReverb::publishDisplayState() noexcept
{
    auto& state = displayStates.getWriteSlot();
    state.settings = settings;
    state.sampleRate = sampleRate;
    state.diffusionSizeSamples = diffuser.sizeSmoother().getCurrentValue();
    state.stageProportions = stageProportions;

    for (int k = 0; k < Diffuser::numStages; ++k)
        state.stageDelays[static_cast<size_t> (k)] = diffuser.getStage (k).delays;

    displayStates.publish();
}

TVKTesselReverb::DisplayState TVKTesselReverb::getDisplayState() noexcept
{
    displayStates.takeNewest();
    return displayStates.getReadSlot();
}

void TVKTesselReverb::processSample (float& left, float& right) noexcept
{
    processChunk (&left, &right, 1);
}

void TVKTesselReverb::processBlock (float* left, float* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += Diffuser::maxChunk)
        processChunk (left + start, right + start, std::min (Diffuser::maxChunk, numSamples - start));
}

// Works row by row instead of sample by sample. left and right are read only by the pre-delay loop
// and written only at the end, which allows processing in place. Each smoother is filled once per
// chunk, since a second fill would advance its ramp twice. Rows are reused as soon as their values
// are spent, so a step moved up or down can read another step's data.
TVK_WIDE_CLONES
void TVKTesselReverb::processChunk (float* left, float* right, int numSamples) noexcept
{
    const auto n = static_cast<size_t> (std::clamp (numSamples, 0, Diffuser::maxChunk));

    if (n == 0)
        return;

    const auto count = static_cast<int> (n);

    // One chunk's working values, each written before it is read: the blended
    // input, the chorus's output, two rows of smoothed values, the diffuser's
    // lines and sums, and each stage's delay scale and gain per sample. On the
    // stack, which every instance shares and which stays in cache, where rows
    // of each instance's own would be fetched again at every block.
    using ChunkValues = std::array<float, Diffuser::maxChunk>;
    std::array<ChunkValues, 2> chunkInput;
    std::array<ChunkValues, 2> chunkChorus;
    std::array<ChunkValues, 2> chunkValues;
    Diffuser::Chunk chunkLines;
    Diffuser::Chunk chunkSums;
    std::array<ChunkValues, Diffuser::numStages> chunkScales;
    std::array<ChunkValues, Diffuser::numStages> chunkGains;

    auto& dryLeft = chunkInput[0];
    auto& dryRight = chunkInput[1];
    auto& wetLeft = chunkChorus[0];
    auto& wetRight = chunkChorus[1];

    // Each sample's pre-delay input holds the last output's feedback. While
    // the delay holds still, runs shorter than it go through in blocks (the
    // chorus rows hold the line's inputs until the run is written).
    for (int i = 0; i < count;)
    {
        const auto run = std::min (count - i, preDelay.settledRun());

        // No settled run: this sample's feedback needs the output just before it, so it goes
        // through alone.
        if (run < 1)
        {
            auto [xL, xR] = preDelay.addFeedback (left[i], right[i]);

            // The filters sit inside the feedback loop, so each repeat is filtered again.
            if (inputFiltersEnabled)
            {
                highPass.processSample (xL, xR);
                lowPass.processSample (xL, xR);
            }

            preDelay.processSample (xL, xR);
            dryLeft[static_cast<size_t> (i)] = preDelay.outputLeft;
            dryRight[static_cast<size_t> (i)] = preDelay.outputRight;
            ++i;
            continue;
        }

        auto* readLeft = dryLeft.data() + i;
        auto* readRight = dryRight.data() + i;
        auto* fedLeft = wetLeft.data() + i;
        auto* fedRight = wetRight.data() + i;
        preDelay.readBlock (readLeft, readRight, run);
        preDelay.addFeedbackBlock (left + i, right + i, readLeft, readRight, fedLeft, fedRight, run);

        // Uses the same filter state, in the same order, as the single-sample path, so a chunk may
        // switch between the two.
        if (inputFiltersEnabled)
            for (int j = 0; j < run; ++j)
            {
                highPass.processSample (fedLeft[j], fedRight[j]);
                lowPass.processSample (fedLeft[j], fedRight[j]);
            }

        preDelay.writeBlock (fedLeft, fedRight, readLeft, readRight, run);
        i += run;
    }

    for (size_t i = 0; i < n; ++i)
    {
        wetLeft[i] = chorusInputGain * dryLeft[i];
        wetRight[i] = chorusInputGain * dryRight[i];
    }

    // Runs even when the blend is 0, so the chorus already holds signal when modulation is turned
    // up.
    chorus.processBlock (wetLeft.data(), wetRight.data(), count);

    auto& blend = chunkValues[0];
    const auto blendStill = fillSmoothed (smoothers[modulationSmoother], blend.data(), n);
    blendRows (dryLeft.data(), wetLeft.data(), dryRight.data(), wetRight.data(), blend.data(), blendStill,
               dryLeft.data(), dryRight.data(), n);

    // The ramps' values row by row: the channel gains straight into the
    // lines, which then take the blended input.
    diffuser.stageScales.advanceInto (chunkScales, count);
    diffuser.stageGains.advanceInto (chunkGains, count);
    diffuser.channelGains.advanceInto (chunkLines, count);
    auto& size = chunkValues[1];
    fillSmoothed (diffuser.sizeSmoother(), size.data(), n);

    // Even lines take the left input and odd lines the right, and the sums below pick them the
    // same way. Each line holds its channel gain until this product replaces it.
    for (size_t j = 0; j < Diffuser::numLines; ++j)
    {
        const auto& input = j % 2 == 0 ? dryLeft : dryRight;
        auto& line = chunkLines[j];

        for (size_t i = 0; i < n; ++i)
            line[i] = input[i] * line[i];

        std::fill_n (chunkSums[j].begin(), n, 0.0f);
    }

    // Turns shares into samples: a size of 24900 without tilt or modulation gives the stages 1660,
    // 3320, 6640 and 13280.
    for (auto& scales : chunkScales)
        for (size_t i = 0; i < n; ++i)
            scales[i] *= size[i];

    // The stages run in series on the same rows, each taking the lines as the one before left
    // them.
    for (int k = 0; k < Diffuser::numStages; ++k)
    {
        const auto stageIndex = static_cast<size_t> (k);
        diffuser.processStageChunk (k, chunkLines, chunkScales[stageIndex].data(), count, &chunkSums,
                                    chunkGains[stageIndex].data());
    }

    for (size_t j = 0; j < Diffuser::numLines; ++j)
        diffuser.frame[j] = diffuser.accumulator[j] = chunkSums[j][n - 1];

    // The chunk's stage values are spent: their rows carry the plate's inputs and outputs.
    auto& diffusedLeft = chunkScales[0];
    auto& diffusedRight = chunkScales[1];
    auto& plateInputs = chunkScales[2];
    auto& plateDecays = chunkScales[3];
    auto& plateDampings = chunkGains[0];
    auto& plateLeft = chunkGains[1];
    auto& plateRight = chunkGains[2];
    auto& mixes = chunkGains[3];

    for (size_t i = 0; i < n; ++i)
    {
        diffusedLeft[i] = (chunkSums[0][i] + chunkSums[2][i] + chunkSums[4][i] + chunkSums[6][i]) * diffusedChannelGain;
        diffusedRight[i] =
            (chunkSums[1][i] + chunkSums[3][i] + chunkSums[5][i] + chunkSums[7][i]) * diffusedChannelGain;
    }

    shelf.processBlock (diffusedLeft.data(), diffusedRight.data(), count);
    const auto mixStill = fillSmoothed (smoothers[diffuseMixSmoother], mixes.data(), n);
    // One value per sample, so the ramps reach inside the plate. It takes 1 - damping as its
    // coefficient: 0.375 becomes 0.625.
    fillSmoothed (smoothers[decaySmoother], plateDecays.data(), n);
    fillSmoothed (smoothers[dampingSmoother], plateDampings.data(), n);

    for (size_t i = 0; i < n; ++i)
    {
        diffusedLeft[i] *= diffusedOutputGain;
        diffusedRight[i] *= diffusedOutputGain;
    }

    // Each side's blend goes through the plate's output rows, free until the plate runs.
    blendRows (dryLeft.data(), diffusedLeft.data(), dryRight.data(), diffusedRight.data(), mixes.data(), mixStill,
               plateLeft.data(), plateRight.data(), n);

    // Once the mono input is formed, the blend's rows are free to receive the plate's outputs.
    for (size_t i = 0; i < n; ++i)
        plateInputs[i] = 0.5f * (plateLeft[i] + plateRight[i]);

    plateReverbProcessBlock (plate.get(), plateInputs.data(), plateDecays.data(), plateDampings.data(),
                             plateLeft.data(), plateRight.data(), count);
    const auto scale = outputLevel * outputTrim;
    auto& plateBlend = chunkValues[0];
    auto& widths = chunkValues[1];
    const auto plateStill = fillSmoothed (smoothers[plateMixSmoother], plateBlend.data(), n);
    fillSmoothed (smoothers[widthSmoother], widths.data(), n);
    blendRows (diffusedLeft.data(), plateLeft.data(), diffusedRight.data(), plateRight.data(), plateBlend.data(),
               plateStill, diffusedLeft.data(), diffusedRight.data(), n);

    for (size_t i = 0; i < n; ++i)
    {
        auto outL = diffusedLeft[i];
        auto outR = diffusedRight[i];

        const auto width = widths[i];
        // Width scales only the side: 0 gives mono, 1 changes nothing. Left 1, right 0 and width
        // 0.75 give mid 0.5 and side 0.375, so 0.875 and 0.125 come out.
        const auto mid = (outL + outR) * 0.5f;
        const auto side = (outL - outR) * 0.5f * width;
        outL = mid + side;
        outR = mid - side;

        left[i] = outL * scale;
        right[i] = outR * scale;
    }
}
