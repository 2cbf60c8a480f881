#pragma once

#include <array>
#include <cstddef>

#include "dsp/TVKDSPBase.h"

/** Per-voice pitch factors, time offsets and stereo gains of up to 16 unison
    voices.

    Laws (voice i of N, x_i = 2 i / (N - 1) - 1 in [-1, 1], 0 for one voice):
    - pitch: factor_i = 2^(detune x x_i / 12), detune in semitones (0 .. 12),
      so the voices spread symmetrically over +-detune;
    - stereo: pan_i = spread x x_i, equal power: left = sqrt2 cos t,
      right = sqrt2 sin t with t = (pan_i + 1) pi / 4 (a centred voice has gain
      1 on both sides); spread (0 .. 1) is smoothed per mixToStereo call;
    - level: every gain is scaled by N^-e, e = 1 - decorrelation / 2: 1 / sqrt N
      for decorrelated voices (detune of 0.05 semitones or more, or time
      offsets) so the summed power stays that of one voice, 1 / N for identical
      voices so their coherent sum stays at one voice's amplitude;
    - time: offset_i = timeScale x maxSeconds x frac(i x 0.618034) seconds
      (voice 0 never moves; the golden-ratio sequence keeps the offsets apart).

    Audio thread only after prepare; nothing allocates. */
class TVKUnison : public TVKDSPBase<1>
{
public:
    static constexpr size_t maxVoices = 16;
    static constexpr float maxDetuneSemitones = 12.0f;
    static constexpr float fullDecorrelationDetune = 0.05f;
    static constexpr double maxTimeOffsetLimitSeconds = 1.0;

    void prepare (float newSampleRate, float newMaxBlockSize) override;

    /** count is held to 1 .. 16; non-finite values count as 0. The fifth value
        scales the time offsets (0 .. 1), the sixth is their maximum in seconds;
        the voices are at least as unlike as the last value says (owners that
        decorrelate them themselves), so the same layout again leaves the gains.
        True when the voice count or the pitch factors changed. */
    bool setVoiceCount (size_t count, float detune, float spread, bool immediate, float timeOffsetScale,
                        double maxTimeOffsetSeconds, float minimumDecorrelation = 0.0f) noexcept;

    /** Overrides how alike the voices are (0 identical .. 1 independent), for
        owners that decorrelate voices themselves (random start phases). */
    void setDecorrelation (float amount) noexcept;

    /** Ends the spread ramp at its target; the voice layout stays. */
    void reset() noexcept override;

    /** Advances the spread ramp one step and writes voiceCount gains to each array. */
    void mixToStereo (float* leftGains, float* rightGains) noexcept;

    /** True while mixToStereo would write the gains it wrote last. */
    [[nodiscard]] bool isSteady() const noexcept
    {
        return ! gainsDirty && ! smoothers[0].isSmoothing() && smoothers[0].getTargetValue() == cachedSpread;
    }

    size_t voiceCount = 1;
    float detuneSemitones = 0.0f;
    float decorrelation = 0.0f;
    std::array<float, maxVoices> pitchFactors {};
    std::array<float, maxVoices> timeOffsets {};

private:
    void updateGains (float spread) noexcept;

    std::array<float, maxVoices> leftGainCache {};
    std::array<float, maxVoices> rightGainCache {};
    float cachedSpread = -1.0f;
    bool gainsDirty = true;
    // The layout pitchFactors and timeOffsets hold (count 0: none yet).
    size_t layoutCount = 0;
    float layoutDetune = 0.0f, layoutTimeSpan = 0.0f;
};
