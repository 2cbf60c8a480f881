#include "dsp/samples/TVKSampleStretcher.h"

#include <array>

namespace
{
constexpr std::array<TVKSampleStretcher::Quality, TVKSampleStretcher::numQualities> qualities { {
    { 0.04, 3, false },
    { 0.02, 3, true },
    { 0.08, 4, false },
} };

// Above this the band limit keeps every bin: nothing the ear hears aliases.
constexpr double highestKeptFrequency = 24000.0;
} // namespace

TVKSampleStretcher::Quality TVKSampleStretcher::getQuality (int index) noexcept
{
    return qualities[static_cast<size_t> (std::clamp (index, 0, numQualities - 1))];
}

TVKSampleStretcher::TVKSampleStretcher()
{
    const auto standard = getQuality (0);
    frameSeconds = standard.frameSeconds;
    overlap = standard.overlap;
    qualityFlag = standard.flag;
}

void TVKSampleStretcher::prepare (double newSampleRate, int channels)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    numChannels = std::clamp (channels, 1, maxChannels);

    vocoder.frameSeconds = frameSeconds;
    vocoder.overlap = overlap;
    vocoder.zeroPaddingShift = qualityFlag ? 1 : 0;
    // The correction may ask for half again the fastest speed at the lowest ratio.
    vocoder.stretchLimit = maximumSpeed / minimumRatio;
    vocoder.prepare (sampleRate, 0, numChannels, 0.0f);

    vocoderOutput.setSize (numChannels, std::max (vocoder.hop, getMaximumOutputLength()));
    resampler.numChannels = numChannels;
    reset();
}

int TVKSampleStretcher::getMaximumInputRequest() const noexcept
{
    if (vocoder.hop <= 0)
        return getMaximumOutputLength();

    // The first frame of a request reads at most one frame (older input is
    // skipped); every further frame its whole advance.
    const auto framesPerRequest = 1 + (getMaximumOutputLength() - 1) / vocoder.hop;
    const auto largestAdvance = static_cast<int> (std::ceil (vocoder.hop * vocoder.stretchLimit)) + 1;
    return std::max (getMaximumOutputLength(), vocoder.frame + (framesPerRequest - 1) * largestAdvance);
}

void TVKSampleStretcher::reset() noexcept
{
    vocoder.reset();
    resampler.reset();
    vocoderOutput.clear();
    fresh = true;
    inputEnded = false;
    speedChanged = false;
    timingError = 0.0;
    adaptedSpeed = requestedSpeed;
    hopRatio = requestedSpeed / stretchRatio;
    playingHopRatio = hopRatio;
    effectiveSpeed = adaptedSpeed;
    applyBandLimit();
}

void TVKSampleStretcher::setRatioAndSpeed (double ratio, double speed) noexcept
{
    if (std::isnan (ratio))
        ratio = 1.0;

    if (std::isnan (speed))
        speed = 1.0;

    ratio = std::clamp (ratio, minimumRatio, maximumRatio);
    speed = std::clamp (speed, 0.0, maximumRequestedSpeed);

    if (speed != requestedSpeed && ! fresh)
        speedChanged = true;

    requestedSpeed = speed;

    if (ratio != stretchRatio)
    {
        stretchRatio = ratio;
        applyBandLimit();
    }

    // Before the first sample nothing has run at the old values.
    if (fresh)
    {
        adaptedSpeed = requestedSpeed;
        hopRatio = requestedSpeed / stretchRatio;
        playingHopRatio = hopRatio;
    }
}

void TVKSampleStretcher::applyBandLimit() noexcept
{
    // Pitching up by the resampler would fold everything above this back down.
    const auto limit = std::min (sampleRate * 0.5, highestKeptFrequency) / stretchRatio;
    vocoder.setCutoff (static_cast<float> (limit));
}

void TVKSampleStretcher::adaptSpeed() noexcept
{
    auto next = requestedSpeed;

    if (speedChanged)
    {
        // A new speed starts a new timeline: nothing to pay back.
        speedChanged = false;
        timingError = 0.0;
    }
    else if (vocoder.hop > 0)
    {
        const auto corrected = requestedSpeed + timingError * stretchRatio / vocoder.hop;
        next =
            std::clamp (corrected, requestedSpeed * (1.0 - correctionRange), requestedSpeed * (1.0 + correctionRange));
        next = std::min (next, maximumSpeed);
    }

    adaptedSpeed = next;
    hopRatio = next / stretchRatio;
}
