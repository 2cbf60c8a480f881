/*
 * Moves one playhead through its sample range and works out the blend that hides the loop seam.
 * Each step first bounds the position, then hands the increment to the handler for the play mode,
 * whose result says whether the playhead still plays. The wrap and reflection arithmetic relies on
 * loopLength being end - loopStart. A wrap or reflection sets hasLooped, which later steps read
 * for the lower bound and the crossfade reads for its fades.
 */
#include "dsp/samples/TVKSamplePlayhead.h"

#include <algorithm>
#include <cmath>

#include "dsp/TVKDspMath.h"

bool TVKSamplePlayhead::advance (double increment) noexcept
{
    // Negated comparisons also catch a NaN position.
    if (direction == backward)
    {
        const auto last = static_cast<double> (end - 1);

        if (! (position <= last))
            position = last;
    }
    else
    {
        // A reset leaves position at 0, so the first forward step lifts it to start, even with an
        // increment of 0.
        const auto lower = static_cast<double> (hasLooped ? loopStart : start);

        if (! (position >= lower))
            position = lower;
    }

    switch (playMode)
    {
        case loop:
            return advanceLoop (increment);
        case pingPong:
            return advancePingPong (increment);
        default:
            return advanceOneShot (increment);
    }
}

bool TVKSamplePlayhead::advanceOneShot (double increment) noexcept
{
    if (direction == backward)
    {
        const auto first = static_cast<double> (start);
        position -= increment;

        // Landing exactly on the first frame already counts as finished.
        if (! (position > first))
        {
            position = first;
            return false;
        }

        return true;
    }

    const auto last = static_cast<double> (end - 1);
    position += increment;

    if (! (position < last))
    {
        position = last;
        return false;
    }

    return true;
}

void TVKSamplePlayhead::markWrapped() noexcept
{
    // From here on forward play is bounded by loopStart, so the frames between start and loopStart
    // are heard only on the first pass.
    hasLooped = true;
    fadeInArmed = false;
}

bool TVKSamplePlayhead::advanceLoop (double increment) noexcept
{
    // An empty loop has nothing to play.
    if (loopLength <= 0)
    {
        position = loopStart;
        return false;
    }

    const auto length = static_cast<double> (loopLength);
    const auto first = static_cast<double> (loopStart);

    if (direction == backward)
    {
        position -= increment;

        if (position < first)
        {
            // fmod copes with steps longer than the loop. With loopStart 100 and end 200, reaching
            // 95 gives over 5 and position 195. A remainder of 0 goes to loopStart, because end
            // itself lies outside the loop.
            const auto over = std::fmod (first - position, length);
            position = over > 0.0 ? static_cast<double> (end) - over : first;
            markWrapped();
        }

        return true;
    }

    position += increment;

    if (position >= static_cast<double> (end))
    {
        position = first + std::fmod (position - first, length);
        markWrapped();
    }

    return true;
}

bool TVKSamplePlayhead::advancePingPong (double increment) noexcept
{
    // Returning here also keeps a zero length out of fmod, which would give NaN.
    if (loopLength <= 0)
    {
        position = loopStart;
        return false;
    }

    const auto length = static_cast<double> (loopLength);
    const auto first = static_cast<double> (loopStart);
    double travelled;

    // Distance travelled upwards from the loop start since the last reflection
    // there, folded over one up-and-down cycle.
    if (direction == backward)
    {
        position -= increment;

        if (! (position < first))
            return true;

        travelled = first - position;
    }
    else
    {
        position += increment;

        if (! (position > static_cast<double> (end)))
            return true;

        travelled = position - first;
    }

    // With loopStart 100 and end 200, moving up to 230 travels 130, past the top, so play turns
    // down from 170. Moving down to 80 travels 20 and turns up from 120.
    const auto folded = std::fmod (travelled, 2.0 * length);

    if (folded <= length)
    {
        position = first + folded;
        direction = forward;
    }
    else
    {
        position = first + 2.0 * length - folded;
        direction = backward;
    }

    reflected = true;
    markWrapped();
    return true;
}

void TVKSamplePlayhead::getLoopCrossfade (Crossfade& crossfade, float readPosition) const noexcept
{
    crossfade = Crossfade {};
    crossfade.partnerPosition = readPosition;

    const auto length = std::min (crossfadeLength, loopLength);

    if (playMode != loop || length <= 0)
        return;

    const auto loopEnd = static_cast<float> (end);
    const auto first = static_cast<float> (loopStart);

    // The partner starts at loopStart - length, so this condition keeps it from reading before
    // frame 0.
    if (direction == forward && loopStart >= length)
    {
        const auto zoneStart = loopEnd - static_cast<float> (length);

        if (readPosition < zoneStart || readPosition >= loopEnd)
            return;

        // With loopStart 100, end 200 and length 40, reading at 180 gives progress 0.5, partner 80
        // and both weights about 0.707.
        const auto progress = (readPosition - zoneStart) / static_cast<float> (length);
        crossfade.active = true;
        crossfade.partnerPosition = readPosition - static_cast<float> (loopLength);
        crossfade.weight = std::cos (TVKDspMath::halfPi<float> * progress);
        crossfade.partnerWeight = std::sin (TVKDspMath::halfPi<float> * progress);
        return;
    }

    // Fade-only: down to silence at the wrap, back up after it. The side the
    // playhead arrives on after a wrap only fades once it has wrapped.
    const auto fade = static_cast<float> (std::max (1, std::min (length, loopLength / 2)));
    const auto arrivesAtEnd = direction == backward;
    float weight = 1.0f;

    // The fade spans at most half the loop, so the two zones don't overlap unless the one-frame
    // minimum applies.
    if (readPosition >= loopEnd - fade && readPosition < loopEnd && (! arrivesAtEnd || hasLooped))
        weight = std::cos (TVKDspMath::halfPi<float> * (readPosition - (loopEnd - fade)) / fade);
    else if (readPosition >= first && readPosition < first + fade && (arrivesAtEnd || hasLooped))
        weight = std::sin (TVKDspMath::halfPi<float> * (readPosition - first) / fade);
    else
        return;

    crossfade.active = true;
    crossfade.fadeOnly = true;
    crossfade.weight = weight;
}
