/*
 * Turns a pitch in Hz, given once per sample, into the ratio that moves it towards a note of the
 * scale. processBlock tries the cheapest path first: a whole run of pitches inside the target's
 * band, then a repeat of the last steady result, then a single sample in the band, and last
 * processChanging, which chooses the note and rebuilds the band. A change of note starts a ramp or
 * glide that finishSample advances before it applies the amount and the ratio limits. The paths
 * share counters and caches, so a shortcut must leave them as the full path would. Changed
 * settings drop what was cached from the old ones.
 */
#include "dsp/pitch/TVKPitchCorrectionRetuner.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double semitonesPerOctave = 12.0;

/** Of the snaps of the whole notes on either side of a fractional note, the
    nearer: the scale snaps whole notes only, and rounding the pitch first
    would move the switch between two notes a whole tone apart half a
    semitone off their midpoint. */
int nearerSnap (double note, int below, int lowerSnap, int upperSnap) noexcept
{
    // On a whole note the scale's own snap decides alone. The note above has no say, even if its
    // snap is just as near.
    if (lowerSnap == upperSnap || note == static_cast<double> (below))
        return lowerSnap;

    // A tie goes to the lower snap. With snaps 60 and 62, note 60.9 is 0.9 from one and 1.1 from
    // the other and gives 60.
    return note - lowerSnap <= upperSnap - note ? lowerSnap : upperSnap;
}

// The shift is taken off here and added back in noteToFrequency, so the two must change together.
// An octave above the reference pitch with a shift of 0.5 gives referenceNote + 11.5.
double gridNote (double hz, float referenceShift) noexcept
{
    return TVKPitchCorrectionRetuner::referenceNote +
           semitonesPerOctave * std::log2 (hz / TVKPitchCorrectionRetuner::referencePitchHz) - referenceShift;
}

// A band's edges are pulled in by this fraction, far more than the conversions' rounding:
// a pitch inside it snaps the same however its note rounds.
constexpr double bandMargin = 1.0e-9;
// Whole notes the band may reach on either side of the detected one.
constexpr int bandReach = 2;
} // namespace

void TVKPitchCorrectionRetuner::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<1>::prepare (newSampleRate, maximumBlockSize);
    smoothers[0].setCurrentAndTargetValue (parameters.retuneAmount);
    // Immediate, so that equal settings are not skipped: the ramp lengths in samples must be
    // worked out again for the new sample rate.
    setParameters (parameters, true);
    reset();
}

void TVKPitchCorrectionRetuner::reset() noexcept
{
    settleSmoothers();
    steady = false;
    // -1 stands for no note, which makes the next voiced pitch take its target at once, with no
    // minimum time or hysteresis. The snap and frequency caches may stay, since they depend on
    // their inputs and settings and not on what was played.
    targetNote = -1;
    candidateNote = -1;
    samplesOnNote = 0;
    unvoicedSamples = 0;
    lastDetectedNote = -1.0;
    detectedNoteOwed = false;
    bandValid = false;
    lastPitch = -1.0f;
    rampStartRatio = 1.0f;
    rampProgress = 1.0f;
    currentRatio = 1.0f;
    glideNote = -1.0;
    glideStep = 0.0;
    glideRemaining = 0;
}

double TVKPitchCorrectionRetuner::noteToFrequency (double note) const noexcept
{
    return referencePitchHz * std::pow (2.0, (note + parameters.referenceShift - referenceNote) / semitonesPerOctave);
}

double TVKPitchCorrectionRetuner::frequencyToNote (double hz) const noexcept
{
    return gridNote (hz, parameters.referenceShift);
}

double TVKPitchCorrectionRetuner::detectedNote() noexcept
{
    if (detectedNoteOwed)
    {
        // The in-band paths skip the logarithm and leave only the pitch and the shift of that
        // moment. Using owedShift gives the note processChanging would have stored then, even if
        // the shift has changed since.
        lastDetectedNote = gridNote (lastPitch, owedShift);
        detectedNoteOwed = false;
    }

    return lastDetectedNote;
}

void TVKPitchCorrectionRetuner::findTargetBand (double note) noexcept
{
    bandValid = false;

    // A band is only worth having while the pitch snaps to the present target. While a switch is
    // held back by the minimum time or hysteresis, selectTarget has to run on each sample instead.
    if (! parameters.snapThroughScale || ! scale.hasNotes() || targetNote < 0 || candidateNote != targetNote)
        return;

    const auto target = targetNote;
    const auto below = static_cast<int> (std::floor (note));

    // Within [b, b + 1) the notes snap to snap (b) up to the midpoint between the
    // snaps of b and b + 1, and to snap (b + 1) above it.
    const auto midpointOf = [this] (int b)
    { return 0.5 * (static_cast<double> (scale.snapNote (b)) + static_cast<double> (scale.snapNote (b + 1))); };

    // Starts from the whole-note interval around the pitch and widens it while the target stays
    // the same. If 59 snaps to 59, 60 and 61 to 60, and 62 to 62, then note 60.3 with target 60
    // starts as 60 to 61 and ends as 59.5 to 61.
    auto low = static_cast<double> (below);
    auto high = static_cast<double> (below + 1);
    const auto lower = scale.snapNote (below), upper = scale.snapNote (below + 1);

    // Two different snaps split the interval at their midpoint, and only the target's side belongs
    // to the band.
    if (lower != upper)
    {
        if (target == lower)
            high = std::min (high, midpointOf (below));
        else
            low = std::max (low, midpointOf (below));
    }

    // Upward while whole notes above still snap to the target.
    for (int b = below + 1; b <= below + bandReach && high == static_cast<double> (b); ++b)
    {
        if (scale.snapNote (b) != target)
            break;

        // Only a high edge that lands on the next whole note keeps the loop going; a midpoint
        // below it fails the loop's condition and ends the search.
        high = scale.snapNote (b + 1) == target ? static_cast<double> (b + 1) : std::min (b + 1.0, midpointOf (b));
    }

    // Downward likewise: just below b the notes snap to snap (b) past the midpoint.
    for (int b = below; b > below - bandReach && low == static_cast<double> (b); --b)
    {
        if (scale.snapNote (b) != target)
            break;

        low = scale.snapNote (b - 1) == target ? static_cast<double> (b - 1) : std::max (b - 1.0, midpointOf (b - 1));
    }

    // Written as a negation so that a NaN note is turned away too. A note exactly on an edge gets
    // no band and takes the full path.
    if (! (note > low && note < high))
        return;

    const auto toHz = [this] (double x)
    { return referencePitchHz * std::exp2 ((x + parameters.referenceShift - referenceNote) / semitonesPerOctave); };

    bandLowHz = toHz (low) * (1.0 + bandMargin);
    bandHighHz = toHz (high) * (1.0 - bandMargin);
    bandTarget = target;
    bandShift = parameters.referenceShift;
    bandValid = bandLowHz < bandHighHz;
}

bool TVKPitchCorrectionRetuner::Parameters::operator== (const Parameters& other) const noexcept
{
    // setParameters skips settings that compare equal here, so a field left out would have its
    // changes ignored when nothing else differs.
    return scale == other.scale && retuneAmount == other.retuneAmount && retuneSpeed == other.retuneSpeed &&
           referenceShift == other.referenceShift && minimumNoteTime == other.minimumNoteTime &&
           switchHysteresis == other.switchHysteresis && releaseTime == other.releaseTime &&
           returnToUnity == other.returnToUnity && unused == other.unused && glideActive == other.glideActive &&
           glideTime == other.glideTime && minimumRatio == other.minimumRatio && maximumRatio == other.maximumRatio &&
           snapThroughScale == other.snapThroughScale && snapMode == other.snapMode;
}

void TVKPitchCorrectionRetuner::setParameters (const Parameters& newParameters, bool immediate) noexcept
{
    // The carrier sets its settings every block: the same ones again keep the
    // target, the ramps and every cache (the steady path among them) as they are.
    if (! immediate && smoothParameters && requestedValid && newParameters == requested)
        return;

    const auto& n = newParameters;
    const float times[] { n.retuneAmount,     n.retuneSpeed, n.referenceShift, n.minimumNoteTime,
                          n.switchHysteresis, n.glideTime,   n.minimumRatio,   n.maximumRatio };

    for (auto value : times)
        if (! std::isfinite (value))
            return; // keep the last settings

    if (std::isnan (n.releaseTime))
        return;

    // Both comparisons have to come before parameters is overwritten below.
    const auto scaleChanged = newParameters.scale != parameters.scale;
    const auto shiftChanged = newParameters.referenceShift != parameters.referenceShift;

    // Keeps the settings as they were handed in, before clamping. A retuneAmount of 1.5 is stored
    // as 1 in parameters, yet handing in 1.5 again still counts as unchanged.
    requested = newParameters;
    requestedValid = true;
    parameters = newParameters;
    steady = false;
    snapCacheValid = false;
    bandValid = false;
    parameters.snapMode = std::clamp (parameters.snapMode, 0, 2);
    parameters.retuneAmount = std::clamp (parameters.retuneAmount, 0.0f, 1.0f);
    scale.snapMode = parameters.snapMode;

    if (scaleChanged)
        scale.setSettings (parameters.scale);

    if (immediate || ! smoothParameters)
        smoothers[0].setCurrentAndTargetValue (parameters.retuneAmount);
    else
        smoothers[0].setTargetValue (parameters.retuneAmount);

    const auto rate = static_cast<double> (sampleRate);
    // Times become whole samples, rounded down, and negative ones become 0: 0.5 s at 48000 Hz is
    // 24000 samples.
    glideRampLength = static_cast<int> (std::floor (std::max (0.0f, parameters.glideTime) * rate));
    // With the glide on, the ratio ramp takes the glide's length. It then serves the changes that
    // cannot glide: from no note to a first one, and from a note to none.
    ratioRampLength = parameters.glideActive
                          ? glideRampLength
                          : static_cast<int> (std::floor (std::max (0.0f, parameters.retuneSpeed) * rate));

    // A new scale or shift moves the target at once, past the minimum time and hysteresis. Other
    // settings act from the next sample.
    if (scaleChanged || shiftChanged)
        reselectTarget();
}

void TVKPitchCorrectionRetuner::setScale (const TVKScale::Settings& settings) noexcept
{
    if (settings == parameters.scale)
        return;

    parameters.scale = settings;
    // The requested settings still hold the old scale. Without this, a later setParameters asking
    // for that scale again would be skipped as unchanged.
    requestedValid = false;
    scale.setSettings (settings);
    steady = false;
    snapCacheValid = false;
    bandValid = false;
    reselectTarget();
}

void TVKPitchCorrectionRetuner::reselectTarget() noexcept
{
    // detectedNote() must run first, because it brings lastDetectedNote up to date for the search
    // below.
    if (detectedNote() < 0.0 || targetNote < 0)
        return;

    const auto next = nearestAllowedNote (lastDetectedNote);

    if (next != targetNote)
        startNoteChange (next);
}

int TVKPitchCorrectionRetuner::nearestAllowedNote (double note) const noexcept
{
    if (! scale.hasNotes())
        return -1;

    if (parameters.snapThroughScale)
    {
        const auto below = static_cast<int> (std::floor (note));
        return nearerSnap (note, below, scale.snapNote (below), scale.snapNote (below + 1));
    }

    // Own search: the allowed notes on either side of the fractional pitch.
    const auto below = static_cast<int> (std::floor (note));
    // The upper note is searched from the lower one, so the two enclose the pitch. With 60 and 62
    // allowed but not 61, note 61.2 gives 60 and 62 and picks 62.
    const auto lower = scale.isNoteAllowed (below) ? below : scale.getAdjacentNote (below, false);
    const auto upper = scale.getAdjacentNote (lower, true);
    return (note - lower) <= (upper - note) ? lower : upper;
}

void TVKPitchCorrectionRetuner::startNoteChange (int newTarget) noexcept
{
    const auto previous = targetNote;
    targetNote = newTarget;
    samplesOnNote = 0;
    // The ramp starts from the ratio now in use, so a change in the middle of another ramp does
    // not jump.
    rampStartRatio = currentRatio;
    rampProgress = ratioRampLength > 0 ? 0.0f : 1.0f;
    rampIncrement = ratioRampLength > 0 ? 1.0f / static_cast<float> (ratioRampLength) : 1.0f;

    if (newTarget < 0)
        return;

    if (parameters.glideActive && previous >= 0 && glideRampLength > 0)
    {
        // A glide already under way goes on from where it is. Gliding from 60 to 64 over 100
        // samples moves 0.04 per sample; a new target of 67 when it has reached 62 makes that
        // 0.05.
        if (glideNote < 0.0)
            glideNote = previous;

        glideRemaining = glideRampLength;
        glideStep = (newTarget - glideNote) / glideRampLength;
        // The glide itself moves the ratio; no extra crossfade on top of it.
        rampProgress = 1.0f;
    }
    else
    {
        // The glide position jumps along with the target, so a later glide starts from this note.
        glideNote = newTarget;
        glideRemaining = 0;
        glideStep = 0.0;
    }
}

void TVKPitchCorrectionRetuner::selectTarget (double detectedNote) noexcept
{
    // The cached result holds for one exact note, and the two snaps for a whole-note interval, so
    // a pitch wavering within a semitone asks the scale nothing new. setParameters and setScale
    // clear the cache, so the branch below cannot change while it is valid.
    if (! snapCacheValid || detectedNote != snapCacheNote)
    {
        const auto below = static_cast<int> (std::floor (detectedNote));

        if (parameters.snapThroughScale && scale.hasNotes())
        {
            // Snapped through the scale, the whole notes around the pitch decide.
            if (! (snapCacheValid && below == snapCacheBelow))
            {
                snapCacheLower = scale.snapNote (below);
                snapCacheUpper = scale.snapNote (below + 1);
            }
            snapCacheResult = nearerSnap (detectedNote, below, snapCacheLower, snapCacheUpper);
        }
        else
        {
            snapCacheResult = nearestAllowedNote (detectedNote);
        }

        snapCacheValid = true;
        snapCacheNote = detectedNote;
        snapCacheBelow = below;
    }
    candidateNote = snapCacheResult;

    if (candidateNote < 0)
    {
        if (targetNote >= 0)
            startNoteChange (-1);

        return;
    }

    // With no target yet there is nothing to hold on to, so the first candidate is taken straight
    // away.
    if (targetNote < 0)
    {
        startNoteChange (candidateNote);
        return;
    }

    if (candidateNote == targetNote)
        return;

    const auto heldLongEnough = samplesOnNote >= static_cast<int> (parameters.minimumNoteTime * sampleRate);
    const auto midpoint = 0.5 * (targetNote + candidateNote);
    // How far the pitch has passed the midpoint towards the candidate. From 60 to 62 with a
    // hysteresis of 0.2 it must rise above 61.2, and to come back it must fall below 60.8.
    const auto beyond = candidateNote > targetNote ? detectedNote - midpoint : midpoint - detectedNote;

    // If the switch is refused, the candidate stays different from the target. That keeps the
    // steady path off, so the test is repeated as the time on the note grows.
    if (heldLongEnough && beyond > parameters.switchHysteresis)
        startNoteChange (candidateNote);
}

TVKPitchCorrectionRetuner::Result TVKPitchCorrectionRetuner::processChanging (float pitchHz) noexcept
{
    // The amount advances once per sample, voiced or not, to keep its ramp in time.
    const auto amount = smoothers[0].getNextValue();
    const auto voiced = pitchHz > 0.0f && std::isfinite (pitchHz);

    // Inside the band around the target every pitch snaps to it: the target holds.
    const auto hz = static_cast<double> (pitchHz);
    const auto inBand = voiced && bandValid && bandTarget == targetNote && hz > bandLowHz && hz < bandHighHz &&
                        bandShift == parameters.referenceShift;

    if (inBand)
    {
        unvoicedSamples = 0;
        lastPitch = pitchHz;
        detectedNoteOwed = true;
        owedShift = parameters.referenceShift;
        candidateNote = targetNote;
    }
    else if (voiced)
    {
        unvoicedSamples = 0;
        lastPitch = pitchHz;
        detectedNoteOwed = false;
        if (pitchHz != cachedHz || parameters.referenceShift != cachedHzShift)
        {
            cachedHz = pitchHz;
            cachedHzShift = parameters.referenceShift;
            cachedHzNote = frequencyToNote (pitchHz);
        }
        lastDetectedNote = cachedHzNote;

        // The pitch holds for whole hops: on the target note already, nothing changes.
        if (! (snapCacheValid && lastDetectedNote == snapCacheNote && snapCacheResult == targetNote &&
               candidateNote == targetNote && targetNote >= 0))
            selectTarget (lastDetectedNote);

        if (targetNote >= 0 && candidateNote == targetNote)
            findTargetBand (lastDetectedNote);
    }
    else
    {
        // The target and last pitch are held through short gaps, so the ratio stays put. A release
        // time of 0.5 s at 48000 Hz lets go on unvoiced sample 24001, and a negative one never
        // does.
        ++unvoicedSamples;

        if (targetNote >= 0 && parameters.releaseTime >= 0.0 &&
            unvoicedSamples > static_cast<int> (parameters.releaseTime * sampleRate))
            startNoteChange (-1);
    }

    return finishSample (amount, voiced, inBand, pitchHz);
}

TVKPitchCorrectionRetuner::Result TVKPitchCorrectionRetuner::finishSample (float amount, bool voiced, bool inBand,
                                                                           float pitchHz) noexcept
{
    if (targetNote >= 0)
        ++samplesOnNote;

    if (glideRemaining > 0)
    {
        glideNote += glideStep;

        // The last step lands on the target itself, which drops the rounding gathered by adding
        // glideStep.
        if (--glideRemaining == 0)
            glideNote = targetNote;
    }

    // This value stands when there is no target and returnToUnity is off: the last ratio is kept.
    float liveRatio = currentRatio;

    if (targetNote >= 0 && lastPitch > 0.0f)
    {
        const auto goal = parameters.glideActive ? glideNote : static_cast<double> (targetNote);
        if (goal != cachedGoal || parameters.referenceShift != cachedGoalShift)
        {
            cachedGoal = goal;
            cachedGoalShift = parameters.referenceShift;
            cachedGoalFrequency = noteToFrequency (goal);
        }
        if (cachedGoalFrequency != cachedRatioGoal || lastPitch != cachedRatioPitch)
        {
            cachedRatioGoal = cachedGoalFrequency;
            cachedRatioPitch = lastPitch;
            cachedLiveRatio = static_cast<float> (cachedGoalFrequency / lastPitch);
        }
        liveRatio = cachedLiveRatio;
    }
    else if (targetNote < 0 && parameters.returnToUnity)
    {
        liveRatio = 1.0f;
    }

    // Read before the progress moves on, so the sample that completes the ramp still counts as
    // ramping and steady can be set on the next one at the earliest.
    const auto ramping = rampProgress < 1.0f;

    if (ramping)
    {
        rampProgress = std::min (1.0f, rampProgress + rampIncrement);
        currentRatio = rampStartRatio + (liveRatio - rampStartRatio) * rampProgress;
    }
    else
    {
        currentRatio = liveRatio;
    }

    const auto base = std::max (currentRatio, 1.0e-6f);
    // As an exponent, the amount scales the correction in semitones: a ratio of 4 at amount 0.5
    // gives 2, and amount 0 gives 1. The floor above keeps the base positive.
    auto ratio = amount == 1.0f ? base : std::pow (base, amount);
    // std::clamp needs its upper bound to be no less than the lower, so a maximum below the
    // minimum is raised to it.
    ratio = std::clamp (ratio, parameters.minimumRatio, std::max (parameters.minimumRatio, parameters.maximumRatio));

    // Nothing here moves while the pitch holds: no ramp, glide or amount change, on the snapped note.
    steady = voiced && ! ramping && glideRemaining == 0 && targetNote >= 0 && candidateNote == targetNote &&
             (inBand || (snapCacheValid && snapCacheNote == lastDetectedNote && snapCacheResult == targetNote)) &&
             ! smoothers[0].isSmoothing();
    steadyPitch = pitchHz;
    steadyResult = { targetNote, ratio };
    return steadyResult;
}

// Must stay the same test as inBand in processChanging. startNoteChange does not clear the band,
// so comparing bandTarget with the target is what rejects one left from an earlier note.
bool TVKPitchCorrectionRetuner::isOnTargetBand (float pitchHz) const noexcept
{
    const auto hz = static_cast<double> (pitchHz);
    return pitchHz > 0.0f && std::isfinite (pitchHz) && bandValid && bandTarget == targetNote && hz > bandLowHz &&
           hz < bandHighHz && bandShift == parameters.referenceShift;
}

int TVKPitchCorrectionRetuner::processSettledOnBand (const float* pitches, float* ratios, int* targetNotes,
                                                     int count) noexcept
{
    // Only a pitch that snaps to the target, with no ramp, glide or amount
    // moving: each ratio is then the target's frequency over the pitch, and
    // the samples share nothing but counters.
    if (! (bandValid && bandTarget == targetNote && targetNote >= 0 && bandShift == parameters.referenceShift &&
           rampProgress >= 1.0f && glideRemaining == 0 && ! smoothers[0].isSmoothing()))
        return 0;

    const auto low = bandLowHz, high = bandHighHz;
    int n = 0;

    // Takes the longest run from the start that lies in the band; the first unvoiced or outside
    // pitch ends it and is left to the other paths.
    while (n < count && pitches[n] > 0.0f && std::isfinite (pitches[n]) && static_cast<double> (pitches[n]) > low &&
           static_cast<double> (pitches[n]) < high)
        ++n;

    if (n == 0)
        return 0;

    // One value serves the whole run because the amount is at rest.
    const auto amount = smoothers[0].getNextValue();
    const auto goal = parameters.glideActive ? glideNote : static_cast<double> (targetNote);

    if (goal != cachedGoal || parameters.referenceShift != cachedGoalShift)
    {
        cachedGoal = goal;
        cachedGoalShift = parameters.referenceShift;
        cachedGoalFrequency = noteToFrequency (goal);
    }

    const auto goalFrequency = cachedGoalFrequency;
    const auto lowest = parameters.minimumRatio;
    const auto highest = std::max (parameters.minimumRatio, parameters.maximumRatio);

    for (int i = 0; i < n; ++i)
    {
        const auto live = static_cast<float> (goalFrequency / static_cast<double> (pitches[i]));
        const auto base = std::max (live, 1.0e-6f);
        ratios[i] = std::clamp (amount == 1.0f ? base : std::pow (base, amount), lowest, highest);
    }

    std::fill (targetNotes, targetNotes + n, targetNote);

    // The state the last of them leaves, as processChanging would.
    const auto last = pitches[n - 1];
    unvoicedSamples = 0;
    samplesOnNote += n;
    lastPitch = last;
    detectedNoteOwed = true;
    owedShift = parameters.referenceShift;
    candidateNote = targetNote;
    cachedRatioGoal = goalFrequency;
    cachedRatioPitch = last;
    cachedLiveRatio = static_cast<float> (goalFrequency / static_cast<double> (last));
    // The ratio is kept without amount and limits, as in finishSample, because the next ramp
    // starts from it and they are applied afterwards.
    currentRatio = cachedLiveRatio;
    steady = true;
    steadyPitch = last;
    steadyResult = { targetNote, ratios[n - 1] };
    return n;
}

void TVKPitchCorrectionRetuner::processBlock (const float* pitches, float* ratios, int* targetNotes, int count) noexcept
{
    // The index moves on by a whole settled run or by one sample, so each pitch is handled once
    // and in order.
    for (int i = 0; i < count;)
    {
        if (const auto settled = processSettledOnBand (pitches + i, ratios + i, targetNotes + i, count - i);
            settled > 0)
        {
            i += settled;
            continue;
        }

        const auto pitch = pitches[i];
        Result result;

        if (steady && pitch == steadyPitch && ! smoothers[0].isSmoothing())
        {
            // The counters still move when the result is repeated: samplesOnNote decides when the
            // next change of note is allowed.
            unvoicedSamples = 0;
            ++samplesOnNote;
            result = steadyResult;
        }
        else if (isOnTargetBand (pitch))
        {
            // The target holds: only the counters, the ramp, the glide and the amount move.
            const auto amount = smoothers[0].getNextValue();
            unvoicedSamples = 0;
            lastPitch = pitch;
            detectedNoteOwed = true;
            owedShift = parameters.referenceShift;
            candidateNote = targetNote;
            result = finishSample (amount, true, true, pitch);
        }
        else
        {
            result = processChanging (pitch);
        }

        ratios[i] = result.ratio;
        targetNotes[i] = result.targetNote;
        ++i;
    }
}
