#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/TVKDspMath.h"

/** Play position of one reader of a sample, in frames, with the range it plays
    and how it leaves that range: one-shot (stops at end - 1), loop (wraps from
    the end back into [loopStart, end)) or ping-pong (reflects between
    loopStart and end). direction 1 plays downwards; the sample player keeps it
    0 for one-shot and loop and mirrors read positions itself for reverse play.

    Loop crossfade: in loop mode, the last crossfadeLength frames before the
    end are blended with the frames one loop length earlier (just before the
    loop start), with equal-power weights, so the wrap lands where the partner
    left off. When the loop start leaves no room for the partner (loopStart <
    crossfadeLength), or the loop plays downwards, the blend becomes a fade
    down to silence at the wrap and back up after it (the fade-only kind).

    Plain record, audio thread only; no allocation. Defined here so the
    per-sample callers inline it. */
struct TVKSamplePlayhead
{
    enum PlayMode : std::int32_t
    {
        oneShot = 0,
        loop = 1,
        pingPong = 2
    };

    enum Direction : std::int32_t
    {
        forward = 0,
        backward = 1
    };

    /** How to read one position near the loop boundary: inactive reads the
        sample alone; fade-only reads weight x sample; otherwise weight x sample
        + partnerWeight x the sample at partnerPosition. */
    struct Crossfade
    {
        bool active = false;
        bool fadeOnly = false;
        float partnerPosition = 0.0f;
        float partnerWeight = 0.0f;
        float weight = 1.0f;
    };

    /** Bounds the position into the range (forward: at least the start, or the
        loop start once looped; backward: at most end - 1), then moves it by the
        increment by the play mode. An increment of 0 only bounds. Returns
        whether the playhead still plays. */
    [[nodiscard]] bool advance (double increment) noexcept;

    /** Fills the crossfade for a read position (which may differ from the
        playhead's own by unison and modulation offsets); inactive away from
        the loop boundary and outside loop mode. */
    void getLoopCrossfade (Crossfade& crossfade, float readPosition) const noexcept;

    /** Back to the start of a new note: position 0, not looped or reflected,
        fade-in armed; the range and play mode stay. */
    void reset() noexcept
    {
        position = 0.0;
        fadeInArmed = true;
        hasLooped = false;
        reflected = false;
    }

    double position = 0.0;
    std::int32_t end = 0;
    std::int32_t start = 0;
    std::int32_t loopStart = 0;
    std::int32_t fadeInLength = 0;
    std::int32_t fadeOutLength = 0;
    std::int32_t crossfadeLength = 0;
    std::int32_t loopLength = 0;
    bool fadeInArmed = true;
    /** After the first wrap (or reflection) the loop start is the lower bound. */
    bool hasLooped = false;
    /** Set by the first ping-pong reflection. */
    bool reflected = false;
    std::int32_t playMode = oneShot;
    std::int32_t direction = forward;

private:
    [[nodiscard]] bool advanceOneShot (double increment) noexcept;
    [[nodiscard]] bool advanceLoop (double increment) noexcept;
    [[nodiscard]] bool advancePingPong (double increment) noexcept;
    void markWrapped() noexcept;
};

inline bool TVKSamplePlayhead::advance (double increment) noexcept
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

inline bool TVKSamplePlayhead::advanceOneShot (double increment) noexcept
{
    if (direction == backward)
    {
        const auto first = static_cast<double> (start);
        position -= increment;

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

inline void TVKSamplePlayhead::markWrapped() noexcept
{
    hasLooped = true;
    fadeInArmed = false;
}

inline bool TVKSamplePlayhead::advanceLoop (double increment) noexcept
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

inline bool TVKSamplePlayhead::advancePingPong (double increment) noexcept
{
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

inline void TVKSamplePlayhead::getLoopCrossfade (Crossfade& crossfade, float readPosition) const noexcept
{
    crossfade = Crossfade {};
    crossfade.partnerPosition = readPosition;

    const auto length = std::min (crossfadeLength, loopLength);

    if (playMode != loop || length <= 0)
        return;

    const auto loopEnd = static_cast<float> (end);
    const auto first = static_cast<float> (loopStart);

    if (direction == forward && loopStart >= length)
    {
        const auto zoneStart = loopEnd - static_cast<float> (length);

        if (readPosition < zoneStart || readPosition >= loopEnd)
            return;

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
