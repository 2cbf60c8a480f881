#pragma once

#include <cstdint>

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

    Plain record, audio thread only; no allocation. */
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
