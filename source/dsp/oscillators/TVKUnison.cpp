/*
 * Works out how a stack of unison voices is spread in pitch, time and stereo. setVoiceCount
 * rebuilds the pitch and time tables when their inputs change and marks the gains dirty when the
 * count or the decorrelation moves. mixToStereo then advances the spread ramp and recomputes the
 * cached gains only if something moved, so a settled stack costs two copies per call.
 */
#include "dsp/oscillators/TVKUnison.h"

#include <algorithm>
#include <cmath>

#include "dsp/TVKDspMath.h"

namespace
{
constexpr float goldenRatioFraction = 0.618034f;
constexpr float sqrtTwo = 1.41421356f;

float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

float voicePosition (size_t index, size_t count) noexcept
{
    // A lone voice sits in the centre, which also avoids a division by zero below.
    if (count < 2)
        return 0.0f;

    return 2.0f * static_cast<float> (index) / static_cast<float> (count - 1) - 1.0f;
}
} // namespace

void TVKUnison::prepare (float newSampleRate, float newMaxBlockSize)
{
    TVKDSPBase<1>::prepare (newSampleRate, newMaxBlockSize);
    smoothers[0].setCurrentAndTargetValue (0.0f);
    pitchFactors.fill (1.0f);
    timeOffsets.fill (0.0f);
    gainsDirty = true;
    // The clamped voice count is at least 1, so 0 never matches it and the next call must rebuild
    // both tables.
    layoutCount = 0;
    setVoiceCount (voiceCount, detuneSemitones, 0.0f, true, 0.0f, 0.0);
}

bool TVKUnison::setVoiceCount (size_t count, float detune, float spread, bool immediate, float timeOffsetScale,
                               double maxTimeOffsetSeconds, float minimumDecorrelation) noexcept
{
    const auto newCount = std::clamp<size_t> (count, 1, maxVoices);

    if (newCount != voiceCount)
        gainsDirty = true;

    voiceCount = newCount;
    // The sign of detune is dropped, as the spread is symmetric anyway.
    detuneSemitones = std::clamp (std::abs (finiteOr (detune, 0.0f)), 0.0f, maxDetuneSemitones);
    const auto timeScale = std::clamp (finiteOr (timeOffsetScale, 0.0f), 0.0f, 1.0f);
    const auto maxSeconds =
        std::isfinite (maxTimeOffsetSeconds) ? std::clamp (maxTimeOffsetSeconds, 0.0, maxTimeOffsetLimitSeconds) : 0.0;
    const auto timeSpan = static_cast<float> (timeScale * maxSeconds);

    // Owners set the same layout every block: the factors only change with it.
    const auto pitchesMoved = voiceCount != layoutCount || detuneSemitones != layoutDetune;

    if (pitchesMoved || timeSpan != layoutTimeSpan)
    {
        for (size_t i = 0; i < maxVoices; ++i)
        {
            const auto active = i < voiceCount;
            // Two voices at 12 semitones sit at -1 and 1 and get the factors 0.5 and 2; unused
            // slots stay neutral at 1.
            pitchFactors[i] = active ? std::exp2 (detuneSemitones * voicePosition (i, voiceCount) / 12.0f) : 1.0f;
            const auto sequence = static_cast<float> (i) * goldenRatioFraction;
            timeOffsets[i] = active ? timeSpan * (sequence - std::floor (sequence)) : 0.0f;
        }

        layoutCount = voiceCount;
        layoutDetune = detuneSemitones;
        layoutTimeSpan = timeSpan;
    }

    const auto differs = voiceCount > 1 && (detuneSemitones > 0.0f || timeSpan > 0.0f);
    // A detune of 0.01 counts as 0.2 decorrelated, while a time span above 0 counts as fully
    // decorrelated.
    const auto own =
        differs ? std::max (detuneSemitones / fullDecorrelationDetune, timeSpan > 0.0f ? 1.0f : 0.0f) : 0.0f;
    setDecorrelation (std::max (own, finiteOr (minimumDecorrelation, 0.0f)));

    // A non-finite spread keeps the ramp's present target.
    setSmoothed (0, std::clamp (finiteOr (spread, smoothers[0].getTargetValue()), 0.0f, 1.0f), immediate);
    return pitchesMoved;
}

void TVKUnison::reset() noexcept
{
    settleSmoothers();
    gainsDirty = true;
}

void TVKUnison::setDecorrelation (float amount) noexcept
{
    const auto clamped = std::clamp (finiteOr (amount, 0.0f), 0.0f, 1.0f);

    if (clamped != decorrelation)
    {
        decorrelation = clamped;
        gainsDirty = true;
    }
}

void TVKUnison::mixToStereo (float* leftGains, float* rightGains) noexcept
{
    if (! isSteady())
    {
        const auto spread = smoothers[0].getNextValue();

        // The gains depend on the spread, the voice count and the decorrelation; the dirty flag
        // stands for the last two.
        if (gainsDirty || spread != cachedSpread)
            updateGains (spread);
    }

    std::copy_n (leftGainCache.begin(), voiceCount, leftGains);
    std::copy_n (rightGainCache.begin(), voiceCount, rightGains);
}

void TVKUnison::updateGains (float spread) noexcept
{
    const auto exponent = 1.0f - 0.5f * decorrelation;
    // For 4 voices the factor is 0.5 when fully decorrelated (exponent 0.5) and 0.25 when
    // identical (exponent 1).
    const auto normalisation = std::pow (static_cast<float> (voiceCount), -exponent);

    for (size_t i = 0; i < maxVoices; ++i)
    {
        const auto angle = (spread * voicePosition (i, voiceCount) + 1.0f) * (TVKDspMath::pi<float> / 4.0f);
        const auto active = i < voiceCount;
        leftGainCache[i] = active ? sqrtTwo * std::cos (angle) * normalisation : 0.0f;
        rightGainCache[i] = active ? sqrtTwo * std::sin (angle) * normalisation : 0.0f;
    }

    cachedSpread = spread;
    gainsDirty = false;
}
