/*
 * Shifts a stereo pair in frequency, one sample at a time: low-cut, Hilbert pair, rotation by a
 * running phase, then two output filters. The low-cut and output filters have their memories in
 * one of two places, the section objects or packed lanes, and lowCutSettled and outputLanesActive
 * tell which copy is current. Code that retunes or clears the sections first calls the matching
 * leave method. The low-cut enters its lanes from applyLowCut once nothing moves; the output lanes
 * are entered by beginSettled in the header and left at the next shift.
 */
#include "dsp/effects/TVKFrequencyShifter.h"

#include <algorithm>
#include <cmath>

#include "dsp/TVKWideClones.h"
#include "dsp/effects/TVKFilterRestore.h"
#include "dsp/filters/TVKFilterMath.h"

TVKFrequencyShifter::TVKFrequencyShifter() noexcept
{
    for (auto& smoother : smoothers)
        smoother.setCurrentAndTargetValue (0.0f);

    hilbertTransformerInit (hilbert);
}

void TVKFrequencyShifter::prepare (float newSampleRate, float maximumBlockSize)
{
    // Both flags must drop before the sections are prepared: tuneLowCut and reset below leave the
    // lanes again, and a flag still set would copy old memories over the prepared ones.
    leaveSettledLowCut();
    leaveOutputLanes();
    TVKDSPBase<4>::prepare (newSampleRate, maximumBlockSize);

    for (auto& smoother : smoothers)
        smoother.setCurrentAndTargetValue (0.0f);

    for (auto* sections : { &lowCutLeft, &lowCutRight })
        for (auto& section : *sections)
            section.prepare (newSampleRate, maximumBlockSize);

    outputLowPass.prepare (newSampleRate, maximumBlockSize);
    outputHighPass.prepare (newSampleRate, maximumBlockSize);
    outputLowPass.setParameters (TVKIIRFilter::lowPass, outputLowPassHz, TVKFilterMath::butterworthQ, 0.0f, 0.0f, true);
    outputHighPass.setParameters (TVKIIRFilter::highPass, outputHighPassHz, TVKFilterMath::butterworthQ, 0.0f, 0.0f,
                                  true);
    tuneLowCut (lowCutFloorHz, lowCutFloorHz, true);
    reset();
}

void TVKFrequencyShifter::leaveSettledLowCut() noexcept
{
    if (! lowCutSettled)
        return;

    // Memories alone go back; the coefficients in the sections are still the ones the lanes ran
    // with, since tuneLowCut leaves the lanes before it retunes.
    for (size_t i = 0; i < lowCutLeft.size(); ++i)
    {
        lowCutLeft[i].filter.s1 = lowCutLanes.s1[i][0];
        lowCutLeft[i].filter.s2 = lowCutLanes.s2[i][0];
        lowCutRight[i].filter.s1 = lowCutLanes.s1[i][1];
        lowCutRight[i].filter.s2 = lowCutLanes.s2[i][1];
    }

    lowCutSettled = false;
}

void TVKFrequencyShifter::leaveOutputLanes() noexcept
{
    if (! outputLanesActive)
        return;

    lowPassLanes.leave (outputLowPass.getSection (0, 0), outputLowPass.getSection (1, 0));
    highPassLanes.leave (outputHighPass.getSection (0, 0), outputHighPass.getSection (1, 0));
    outputLanesActive = false;
}

void TVKFrequencyShifter::enterSettledLowCut() noexcept
{
    for (size_t i = 0; i < lowCutLeft.size(); ++i)
    {
        const auto& l = lowCutLeft[i].filter;
        const auto& r = lowCutRight[i].filter;
        lowCutLanes.g[i] = LowCutLanes::Pair { l.coefficients.g, r.coefficients.g };
        lowCutLanes.gk[i] =
            LowCutLanes::Pair { l.coefficients.g + l.coefficients.k, r.coefficients.g + r.coefficients.k };
        lowCutLanes.h[i] = LowCutLanes::Pair { l.coefficients.h, r.coefficients.h };
        lowCutLanes.s1[i] = LowCutLanes::Pair { l.s1, r.s1 };
        lowCutLanes.s2[i] = LowCutLanes::Pair { l.s2, r.s2 };
    }

    lowCutSettled = true;
}

void TVKFrequencyShifter::tuneLowCut (float cutoffLeft, float cutoffRight, bool immediate) noexcept
{
    // Unchanged corners return before the lanes are left, so repeated calls with the same shifts
    // do not break up a settled run.
    if (! immediate && cutoffLeft == lowCutCutoffLeft && cutoffRight == lowCutCutoffRight)
        return;

    leaveSettledLowCut();

    // The sections recompute their coefficients only when the corner moves.
    for (size_t i = 0; i < lowCutLeft.size(); ++i)
    {
        if (immediate || cutoffLeft != lowCutCutoffLeft)
            lowCutLeft[i].setHighPass (cutoffLeft, lowCutQ[i], immediate);

        if (immediate || cutoffRight != lowCutCutoffRight)
            lowCutRight[i].setHighPass (cutoffRight, lowCutQ[i], immediate);
    }

    lowCutCutoffLeft = cutoffLeft;
    lowCutCutoffRight = cutoffRight;
}

void TVKFrequencyShifter::clearState() noexcept
{
    // Leaving comes before clearing; the other way round, the next leave would bring the old
    // memories back.
    leaveSettledLowCut();
    leaveOutputLanes();
    firstOutputLeft = firstOutputRight = secondOutputLeft = secondOutputRight = 0.0f;
    phaseLeft = phaseRight = 0.0f;
    hilbertTransformerReset (hilbert);

    TVKFilterRestore::clearMemories (outputLowPass);
    TVKFilterRestore::clearMemories (outputHighPass);

    for (auto* sections : { &lowCutLeft, &lowCutRight })
        for (auto& section : *sections)
            section.filter.reset();
}

void TVKFrequencyShifter::reset() noexcept
{
    leaveSettledLowCut();
    leaveOutputLanes();
    settleSmoothers();
    outputLowPass.reset();
    outputHighPass.reset();

    for (auto* sections : { &lowCutLeft, &lowCutRight })
        for (auto& section : *sections)
            section.reset();

    clearState();
}

void TVKFrequencyShifter::setParameters (float newShiftLeft, float newShiftRight, float newOffsetLeft,
                                         float newOffsetRight, bool immediate) noexcept
{
    const float values[] { newShiftLeft, newShiftRight, newOffsetLeft, newOffsetRight };

    for (int i = 0; i < 4; ++i)
        if (std::isfinite (values[i]))
            setSmoothed (i, values[i], immediate);

    if (lowCutEnabled)
    {
        // A shift of -100 Hz puts the corner at 112.5 Hz; -2 Hz gives 2.25, which is raised to the
        // 5 Hz floor, as is the negative result of an upward shift. The corner follows the new
        // target, not the ramped shift.
        const auto cutoffLeft =
            std::isfinite (newShiftLeft) ? std::max (lowCutFloorHz, -lowCutMargin * newShiftLeft) : lowCutCutoffLeft;
        const auto cutoffRight =
            std::isfinite (newShiftRight) ? std::max (lowCutFloorHz, -lowCutMargin * newShiftRight) : lowCutCutoffRight;
        tuneLowCut (cutoffLeft, cutoffRight, immediate);
    }
}

TVK_WIDE_CLONES
void TVKFrequencyShifter::applyLowCut (float& left, float& right) noexcept
{
    if (! lowCutEnabled)
        return;

    const auto inputLeft = left, inputRight = right;
    if (lowCutSettled)
        runSettledLowCut (left, right);
    else
    {
        for (auto& section : lowCutLeft)
            left = section.processSample (left);

        for (auto& section : lowCutRight)
            right = section.processSample (right);

        const auto settled = [] (const auto& sections)
        {
            return std::all_of (sections.begin(), sections.end(),
                                [] (const auto& s) { return s.isSettled() && s.type == TVKTPTFilter::highPass; });
        };

        // This sample has already gone through the sections, so the lanes take over from the next
        // one.
        if (settled (lowCutLeft) && settled (lowCutRight))
            enterSettledLowCut();
    }

    // At +4 Hz the weight is 0.4: 0.6 of the filtered sample plus 0.4 of the input. From +10 Hz on
    // the input passes alone, yet the filters still ran above, so their memories are current when
    // the shift falls again.
    left = fadeLowCut (left, inputLeft, shiftLeft);
    right = fadeLowCut (right, inputRight, shiftRight);
}

void TVKFrequencyShifter::processSample (float& left, float& right) noexcept
{
    shiftLeft = smoothers[shiftLeftSmoother].getNextValue();
    shiftRight = smoothers[shiftRightSmoother].getNextValue();
    offsetLeft = smoothers[offsetLeftSmoother].getNextValue();
    offsetRight = smoothers[offsetRightSmoother].getNextValue();
    shift (left, right);
}

void TVKFrequencyShifter::processSampleWith (float& left, float& right, float newShiftLeft, float newShiftRight,
                                             float newOffsetLeft, float newOffsetRight) noexcept
{
    // Here a value that is not finite becomes 0, whereas setParameters keeps the previous target.
    shiftLeft = finiteOr (newShiftLeft, 0.0f);
    shiftRight = finiteOr (newShiftRight, 0.0f);
    offsetLeft = finiteOr (newOffsetLeft, 0.0f);
    offsetRight = finiteOr (newOffsetRight, 0.0f);
    shift (left, right);
}

TVK_WIDE_CLONES
void TVKFrequencyShifter::shift (float& left, float& right) noexcept
{
    // A settled run may have left the output memories in the lanes, and the two filters at the end
    // work on their own sections.
    leaveOutputLanes();
    applyLowCut (left, right);
    hilbertTransformerProcess (hilbert, left, right, firstOutputLeft, secondOutputLeft, firstOutputRight,
                               secondOutputRight);

    rotate (left, right);

    // Advanced after the rotation, so this sample used the phase before the step. At 48 kHz a
    // shift of -100 Hz adds about -0.00208 cycles; from 0 that stays negative until the next
    // rotate wraps it to about 0.99792.
    phaseLeft += shiftLeft / sampleRate;
    phaseRight += shiftRight / sampleRate;

    outputLowPass.processSample (left, right);
    outputHighPass.processSample (left, right);
}
