/*
 * Runs each stereo sample through a frequency shifter or an amplitude modulator whose phase is
 * pushed by the dry input, and feeds the output back one sample later through a filtered,
 * saturating hook. setParameters turns a settings record into ramp targets, filter tunings and
 * follower times, and belongs after prepare and before processing. Two paths give the same
 * results: processMovingSample advances the ramps sample by sample, while runSettled works from
 * the values enterSettled stored in held. While settled is true the FM low-pass's state lives in
 * fmLanes, so code that touches fmFilter has to call leaveSettled first.
 */
#include "dsp/effects/TVKWaveShifter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKWideClones.h"
#include "dsp/effects/TVKFilterRestore.h"
#include "dsp/filters/TVKFilterMath.h"

namespace
{
constexpr float modulatorStartPhase = 0.25f;

// The FM low-pass: its Q falls from Butterworth at 20 Hz to 0.25 at 20 kHz.
constexpr float fmLowestCutoffHz = 20.0f;
constexpr float fmHighestCutoffHz = 20000.0f;
constexpr float fmQDrop = 0.45710677f;
/** Input amplitude to phase: up to about 4 cycles per unit at full FM. */
constexpr float fmDepthCycles = 4.0f;

constexpr float feedbackBandCentreHz = 632.0f;
constexpr float feedbackBandWidth = 1.0f;

// The feedback controls' gain law in decibel form: 1 - sign |2^(1 - min(1, |x|)) - 1|,
// which for x in 0..1 and a positive sign is 2 - 2^(1 - x).
constexpr float gainLawDb = 6.0206f;
constexpr float gainLawScale = 0.05f;

constexpr float followerAttackSeconds = 0.05f;
constexpr float followerReleaseSpan = 1.95f;
constexpr int followerMode = 3;

constexpr float saturatorLimit = 3.0f;

// Only the sign of the second argument counts. With a positive sign, x = 0 gives 1 - (2 - 1) = 0,
// x = 0.5 gives 1 - (1.414 - 1), about 0.586, and x = 1 gives 1, where larger magnitudes are held.
float gainLaw (float x, float sign) noexcept
{
    return 1.0f - std::copysign (std::abs (std::pow (10.0f, (gainLawDb - gainLawDb * std::min (1.0f, std::abs (x))) *
                                                                gainLawScale) -
                                           1.0f),
                                 sign);
}

// Base gain in front of softClip in feedbackHook. Any index other than the two tested, noMode
// included, gets 2.
float driveGainFor (std::int32_t mode) noexcept
{
    if (mode == TVKWaveShifter::frequencyShiftMode)
        return 1.0f;

    return mode == TVKWaveShifter::ringModulationMode ? 1.5707964f : 2.0f;
}

float loopScaleFor (std::int32_t mode) noexcept
{
    if (mode == TVKWaveShifter::frequencyShiftMode)
        return 0.875f;

    return mode == TVKWaveShifter::ringModulationMode ? 0.9375f : 1.0f;
}

// The ratio reaches exactly 1 at v = 3 (3 x 36 / 108), so the branches join without a step. Past
// that point it would grow again, roughly as v / 9, which is why the limits are needed.
float softClip (float v) noexcept
{
    if (v > saturatorLimit)
        return 1.0f;

    if (v < -saturatorLimit)
        return -1.0f;

    return v * (27.0f + v * v) / (27.0f + 9.0f * v * v);
}

} // namespace

TVKWaveShifter::TVKWaveShifter()
{
    for (auto& smoother : smoothers)
        smoother.setCurrentAndTargetValue (0.0f);

    frequencyShifter.lowCutEnabled = true;
    ampModulator.startPhase = modulatorStartPhase;
    ampModulator.oscillatorLeft.phase = modulatorStartPhase;
    ampModulator.oscillatorRight.phase = modulatorStartPhase;
    delay.setMaximumDelayTime (feedbackLineSeconds);
    // The lambda holds this object's address, so a copied or moved shifter would have its delay
    // call the hook of the source object; the class is therefore not copyable.
    delay.feedbackProcessor = [this] (float& left, float& right) { feedbackHook (left, right); };
    // NaN compares unequal to every number, so the next setParameters tunes the FM low-pass
    // whatever cutoff it is given.
    fmCutoffApplied = std::numeric_limits<float>::quiet_NaN();
}

void TVKWaveShifter::prepare (float newSampleRate, float maximumBlockSize)
{
    leaveSettled();
    TVKDSPBase<7>::prepare (newSampleRate, maximumBlockSize);
    frequencyShifter.prepare (newSampleRate, maximumBlockSize);
    ampModulator.prepare (newSampleRate, maximumBlockSize);
    delay.prepare (newSampleRate, maximumBlockSize);
    feedbackFilter.prepare (newSampleRate, maximumBlockSize);
    fmFilter.prepare (newSampleRate, maximumBlockSize);
    levelFollower.sampleRate = newSampleRate;
    levelFollower.reset();
    delay.setSmoothingTime (feedbackSmoothingSeconds);

    // The filters are back at their defaults and the follower's times belong to the old rate.
    fmCutoffApplied = std::numeric_limits<float>::quiet_NaN();
    feedbackBandTuned = false;
    // No real sample count is negative, so both follower coefficients are recomputed at the next
    // setParameters.
    attackSamples = releaseSamples = -1.0f;
}

void TVKWaveShifter::restartAfterPrepare() noexcept
{
    leaveSettled();
    // setParameters ramps its targets even when immediate, so this start value shapes the first
    // samples after a reset. It has to equal what a prepare leaves, or the two outputs would
    // differ.
    for (auto& smoother : smoothers)
        smoother.setCurrentAndTargetValue (1.0f);

    frequencyShifter.setParameters (0.0f, 0.0f, 0.0f, 0.0f, true);
    frequencyShifter.reset();
    ampModulator.reset();
    delay.setParameters (TVKSimpleDelay::initialDelaySeconds, TVKSimpleDelay::initialDelaySeconds, 0.0f, true);
    delay.reset();
    TVKFilterRestore::restorePrepared (feedbackFilter.upperEdge);
    TVKFilterRestore::restorePrepared (feedbackFilter.lowerEdge);
    TVKFilterRestore::restorePrepared (fmFilter);
    levelFollower.reset();
    fmValueLeft = fmValueRight = 0.0f;
    fmCutoffApplied = std::numeric_limits<float>::quiet_NaN();
    feedbackBandTuned = false;
    appliedSettings.modeIndex = noMode;
}

void TVKWaveShifter::reset() noexcept
{
    // Copied first because restartAfterPrepare overwrites appliedSettings.modeIndex with noMode.
    const auto last = appliedSettings;
    restartAfterPrepare();

    if (hasSettings)
        setParameters (last, true);
}

void TVKWaveShifter::leaveSettled() noexcept
{
    if (! settled)
        return;

    // Hands the state packed in fmLanes back to the filter's own sections. Skipping this would
    // make the general path continue from stale memories.
    fmLanes.leave (fmFilter.getSection (0, 0), fmFilter.getSection (1, 0));
    settled = false;
}

void TVKWaveShifter::setParameters (const Settings& settings, bool immediate) noexcept
{
    leaveSettled();
    const auto keep = [] (float value, float last) { return std::isfinite (value) ? value : last; };
    auto s = settings;
    s.frequency = keep (s.frequency, appliedSettings.frequency);
    s.stereo = keep (s.stereo, appliedSettings.stereo);
    s.fmAmount = keep (s.fmAmount, appliedSettings.fmAmount);
    s.fmCutoff = keep (s.fmCutoff, appliedSettings.fmCutoff);
    s.feedback = keep (s.feedback, appliedSettings.feedback);
    s.maxFrequency = keep (s.maxFrequency, appliedSettings.maxFrequency);

    // Empties what circulates in the loop: the delay line, the band filter's memories and the
    // follower's level. A mode change alone leaves these, so the feedback carries on into the new
    // mode.
    if (immediate)
    {
        delay.clearLine();
        TVKFilterRestore::clearMemories (feedbackFilter.upperEdge);
        TVKFilterRestore::clearMemories (feedbackFilter.lowerEdge);
        levelFollower.reset();
    }

    if (immediate || s.modeIndex != appliedSettings.modeIndex)
    {
        frequencyShifter.clearState();
        ampModulator.reset();
        TVKFilterRestore::clearMemories (fmFilter);
        fmValueLeft = fmValueRight = 0.0f;
    }

    // Q is recomputed only when the cutoff changes. At 1000 Hz, g = log10 (1 + 999 x 980 / 19980)
    // / 3, about 0.566, so Q is about 0.707 - 0.457 x 0.566 = 0.448.
    if (s.fmCutoff != fmCutoffApplied)
    {
        float g;

        if (s.fmCutoff <= fmLowestCutoffHz)
            g = 0.0f;
        else if (s.fmCutoff >= fmHighestCutoffHz)
            g = 1.0f;
        else
            g = std::log10 (1.0f + 999.0f * (s.fmCutoff - fmLowestCutoffHz) / (fmHighestCutoffHz - fmLowestCutoffHz)) /
                3.0f;

        fmFilter.setParameters (TVKIIRFilter::lowPass, s.fmCutoff, TVKFilterMath::butterworthQ - fmQDrop * g, 0.0f,
                                0.0f, false);
        fmCutoffApplied = s.fmCutoff;
    }

    // The FM amount and the spare value ramp even when the rest is immediate.
    setSmoothed (fmAmountSmoother, s.fmAmount, false);
    setSmoothed (spareSmoother, 1.0f, false);

    const auto shift = std::clamp (s.frequency, -nyquist, nyquist);
    // A stereo value of 1 puts the left channel at -0.25 and the right at +0.25 cycles, half a
    // cycle apart.
    const auto offset = s.stereo / 4.0f;
    // Only the low-cut listens: the shifter is driven with this block's own ramps.
    frequencyShifter.setParameters (shift, shift, -offset, offset, false);
    ampModulator.ringMode = s.modeIndex == ringModulationMode;
    driveGain = driveGainFor (s.modeIndex);

    setSmoothed (shiftLeftSmoother, shift, false);
    setSmoothed (shiftRightSmoother, shift, false);
    setSmoothed (offsetLeftSmoother, -offset, false);
    setSmoothed (offsetRightSmoother, offset, false);

    updateDisplay (s, shift);

    levelFollower.mode = followerMode;
    const auto attack = followerAttackSeconds * sampleRate;
    // Up to a feedback of 1 the release equals the 0.05 s attack; at 1.5 it is 1.95 x 2 x 0.5 +
    // 0.05 = 2 s, or 96000 samples at 48 kHz.
    const auto release =
        (followerReleaseSpan * 2.0f * std::max (0.0f, s.feedback - 1.0f) + followerAttackSeconds) * sampleRate;

    if (attack != attackSamples)
    {
        attackSamples = attack;
        levelFollower.attackCoefficient = levelFollower.coefficientForSamples (attack);
    }

    if (release != releaseSamples)
    {
        releaseSamples = release;
        levelFollower.releaseCoefficient = levelFollower.coefficientForSamples (release);
    }

    if (! feedbackBandTuned)
    {
        feedbackFilter.setParameters (feedbackBandCentreHz, feedbackBandWidth, false);
        feedbackBandTuned = true;
    }

    const auto oneSample = 1.0f / sampleRate;
    // A feedback of 0.5 in frequency shift mode gives 0.875 x 0.586, about 0.51. The cap bounds
    // the gain from above only.
    const auto loopGain = std::min (TVKSimpleDelay::maximumFeedbackGain,
                                    loopScaleFor (s.modeIndex) * gainLaw (s.feedback, std::min (1.0f, s.feedback)));
    delay.setParameters (oneSample, oneSample, loopGain, false);

    // Zero up to a feedback of 1, which keeps the saturator out of the loop. A feedback of 1.25
    // gives 0.5 here and a drive target of about 0.586; from 1.5 on the target is 1.
    const auto drive = 2.0f * std::max (0.0f, s.feedback - 1.0f);
    setSmoothed (driveSmoother, gainLaw (drive, drive), false);

    // Stored last, since the code above compares with the previous settings and falls back on them
    // for values that are not finite.
    appliedSettings = s;
    hasSettings = true;
}

void TVKWaveShifter::updateDisplay (const Settings& s, float shift) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto range = 1.5f * s.maxFrequency;
    auto& d = displayState;

    // Compares with what was last published, so the flag is not raised again by blocks that leave
    // these values alone.
    if (d.frequency.load (relaxed) == s.frequency && d.shiftLeft.load (relaxed) == shift &&
        d.shiftRight.load (relaxed) == shift && d.range.load (relaxed) == range &&
        d.feedback.load (relaxed) == s.feedback && d.modeIndex.load (relaxed) == s.modeIndex &&
        d.stereo.load (relaxed) == s.stereo)
        return;

    displayChanged.store (true, relaxed);
    d.frequency.store (s.frequency, relaxed);
    d.shiftLeft.store (shift, relaxed);
    d.shiftRight.store (shift, relaxed);
    d.frequencyKind.store (s.frequencyKind, relaxed);
    d.range.store (range, relaxed);
    d.skew.store (displaySkew, relaxed);
    d.feedback.store (s.feedback, relaxed);
    d.stereo.store (s.stereo, relaxed);
    d.modeIndex.store (s.modeIndex, relaxed);
}

// Both paths run this once per sample: the delay calls it through feedbackProcessor, runSettled
// calls it directly. It advances the drive ramp and the follower, so an extra call would put them
// ahead of the audio.
void TVKWaveShifter::feedbackHook (float& left, float& right) noexcept
{
    if (feedbackFilterEnabled)
        feedbackFilter.processSample (left, right);

    // One level from the louder channel, measured after the band filter, gives both channels the
    // same saturator gain.
    const auto level = levelFollower.processSample (std::max (std::abs (left), std::abs (right)));
    const auto drive = smoothers[driveSmoother].getNextValue();

    if (drive > 0.0f)
    {
        // The louder the loop, the harder it is driven: k runs from driveGain at silence to 1.5 x
        // driveGain once level x drive reaches 1.
        const auto k = (std::min (1.0f, level * drive) * 0.5f + 1.0f) * driveGain;
        // Drive is also the blend: 0 would leave the sample as it is, 1 replaces it with the
        // clipped one.
        left += drive * (softClip (left * k) - left);
        right += drive * (softClip (right * k) - right);
    }
}

bool TVKWaveShifter::canRunSettled() const noexcept
{
    // The spare smoother is never read.
    for (const auto index : { shiftLeftSmoother, shiftRightSmoother, offsetLeftSmoother, offsetRightSmoother,
                              driveSmoother, fmAmountSmoother })
        if (smoothers[index].isSmoothing())
            return false;

    for (const auto& smoother : delay.smoothers)
        if (smoother.isSmoothing())
            return false;

    // The frequency shifter's own state matters only in the mode that runs it; in the other modes
    // it must not hold back the short path.
    return delay.tapsFollowTimes() && fmFilter.isSettled() &&
           (appliedSettings.modeIndex != frequencyShiftMode || frequencyShifter.isSettled());
}

bool TVKWaveShifter::enterSettled() noexcept
{
    if (! canRunSettled())
        return false;

    // A settled ramp's next value is its target.
    held.shiftLeft = smoothers[shiftLeftSmoother].getTargetValue();
    held.shiftRight = smoothers[shiftRightSmoother].getTargetValue();
    held.offsetLeft = smoothers[offsetLeftSmoother].getTargetValue();
    held.offsetRight = smoothers[offsetRightSmoother].getTargetValue();
    // The general path multiplies amount by depth before the input, so folding the two here keeps
    // the rounding identical.
    held.fmScale = smoothers[fmAmountSmoother].getTargetValue() * fmDepthCycles;
    held.feedbackGain = delay.smoothers[TVKSimpleDelay::feedbackSmoother].getTargetValue();
    held.shifting = appliedSettings.modeIndex == frequencyShiftMode;

    if (held.shifting)
        frequencyShifter.beginSettled (held.shiftLeft, held.shiftRight);

    fmLanes.enter (fmFilter.getSection (0, 0), fmFilter.getSection (1, 0));
    settled = true;
    return true;
}

inline void TVKWaveShifter::runSettled (float* left, float* right, int numSamples) noexcept
{
    // A local copy of the fixed values and FM state serves the whole run; the FM values are
    // written back after the loop so that the next call, on either path, continues from them.
    const auto v = held;
    auto& fmLeft = fmFilter.getSection (0, 0);
    auto& fmRight = fmFilter.getSection (1, 0);
    auto fmL = fmValueLeft, fmR = fmValueRight;

    for (int i = 0; i < numSamples; ++i)
    {
        auto l = left[i], r = right[i];

        // Uses the dry input, before the echo is added, so feedback does not modulate the phase
        // directly. The last filtered value is averaged with the new one: leaving the low-pass
        // aside, a steady scaled input of 1 gives 0.5, 0.75, 0.875.
        fmL = 0.5f * (fmL + v.fmScale * l);
        fmR = 0.5f * (fmR + v.fmScale * r);
        fmLanes.processSample (fmL, fmR, fmLeft, fmRight);
        fmL = TVKDspMath::flush (fmL);
        fmR = TVKDspMath::flush (fmR);

        // delay.addFeedback's arithmetic, its processor called directly.
        auto echoL = delay.feedbackLeft * v.feedbackGain;
        auto echoR = delay.feedbackRight * v.feedbackGain;
        feedbackHook (echoL, echoR);
        l += TVKDspMath::flush (echoL);
        r += TVKDspMath::flush (echoR);

        // Any mode other than frequency shift runs the modulator; setParameters has already chosen
        // ring or amplitude modulation through ringMode.
        if (v.shifting)
            frequencyShifter.processSettledSample (l, r, v.offsetLeft + fmL, v.offsetRight + fmR);
        else
            ampModulator.processSample (l, r, v.shiftLeft, v.shiftRight, v.offsetLeft + fmL, v.offsetRight + fmR);

        delay.processSampleAtTaps (l, r);
        left[i] = l;
        right[i] = r;
    }

    fmValueLeft = fmL;
    fmValueRight = fmR;
}

TVK_WIDE_CLONES
void TVKWaveShifter::processSample (float& left, float& right) noexcept
{
    if (settled || enterSettled())
        runSettled (&left, &right, 1);
    else
        processMovingSample (left, right);
}

TVK_WIDE_CLONES
void TVKWaveShifter::processBlock (float* left, float* right, int numSamples) noexcept
{
    int i = 0;

    // Tries the short path before each sample, so a ramp that ends mid-block hands over at once.
    // Nothing inside a block ends a settled run, so the rest goes through in one call.
    for (; i < numSamples && ! (settled || enterSettled()); ++i)
        processMovingSample (left[i], right[i]);

    if (i < numSamples)
        runSettled (left + i, right + i, numSamples - i);
}

TVK_WIDE_CLONES
void TVKWaveShifter::processMovingSample (float& left, float& right) noexcept
{
    // This method is public and may be called during a settled run; fmFilter needs its memories
    // back before it filters here.
    leaveSettled();
    const auto shiftLeft = smoothers[shiftLeftSmoother].getNextValue();
    const auto shiftRight = smoothers[shiftRightSmoother].getNextValue();
    auto offsetLeft = smoothers[offsetLeftSmoother].getNextValue();
    auto offsetRight = smoothers[offsetRightSmoother].getNextValue();
    const auto fmAmount = smoothers[fmAmountSmoother].getNextValue();

    // The incoming samples move the phase, through the FM low-pass.
    fmValueLeft = 0.5f * (fmValueLeft + fmAmount * fmDepthCycles * left);
    fmValueRight = 0.5f * (fmValueRight + fmAmount * fmDepthCycles * right);
    fmFilter.processSample (fmValueLeft, fmValueRight);
    fmValueLeft = TVKDspMath::flush (fmValueLeft);
    fmValueRight = TVKDspMath::flush (fmValueRight);
    offsetLeft += fmValueLeft;
    offsetRight += fmValueRight;

    const auto fed = delay.addFeedback (left, right);
    left = fed.left;
    right = fed.right;

    if (appliedSettings.modeIndex == frequencyShiftMode)
        frequencyShifter.processSampleWith (left, right, shiftLeft, shiftRight, offsetLeft, offsetRight);
    else
        ampModulator.processSample (left, right, shiftLeft, shiftRight, offsetLeft, offsetRight);

    // With a one-sample line, the pair fed back at the next sample is the
    // output of the sample before this one.
    delay.processSample (left, right);
}
