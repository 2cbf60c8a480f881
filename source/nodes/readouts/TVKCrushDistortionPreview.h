#pragma once

#include <memory>

/** A private copy of the rack's crush distortion, for a display that shows
    what the effect does to a test wave: full band, no gain compensation, no
    smoothing. The editor holds this, never the effect itself.

    Threads: one thread at a time (the display's, the message thread); it
    shares nothing with any node. */
class TVKCrushDistortionPreview
{
public:
    /** The four values the display follows; the rest stay fixed. */
    struct Shape
    {
        float driveDb = 0.0f;
        float crush = 0.0f;
        float bias = 0.0f;
        float tone = 0.5f;
    };

    TVKCrushDistortionPreview (float sampleRate, int maximumBlockSize);
    ~TVKCrushDistortionPreview();

    /** Takes `shape` at once and clears the effect's memory (filters, DC
        blocker, bias feedback), so equal shapes give equal output. */
    void restart (const Shape& shape) noexcept;
    /** One sample through the effect, its right channel silent; the left output. */
    [[nodiscard]] float process (float sample) noexcept;

private:
    struct Effect;
    std::unique_ptr<Effect> effect;
};
