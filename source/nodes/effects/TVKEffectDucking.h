#pragma once

/** The duck controls of the delay and reverb nodes: a loud dry input turns
    the effect's output down. The time sets attack (5 to 25 ms) and release
    (5 ms to 2 s); the amount, squared, sets the threshold (-12 to -60 dB) and
    the ratio (1 to 4), so an amount of 0 never ducks. Any thread. */
struct TVKDuckSettings
{
    float attackSeconds = 0.0f;
    float releaseSeconds = 0.0f;
    float thresholdDb = 0.0f;
    float ratio = 1.0f;

    /** Both sides follow the louder dry side, so a loud side never pulls the effect's image over. */
    static constexpr float stereoLink = 1.0f;

    [[nodiscard]] static TVKDuckSettings forControls (float amount, float time) noexcept;
};
