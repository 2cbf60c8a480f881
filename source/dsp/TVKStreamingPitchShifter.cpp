#include "dsp/TVKStreamingPitchShifter.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

TVKStreamingPitchShifter::TVKStreamingPitchShifter (TVKPhaseVocoderDoneRight& vocoderToDrive) noexcept
    : vocoder (vocoderToDrive)
{
}

void TVKStreamingPitchShifter::setRatioRange (double smallest, double largest) noexcept
{
    if (! (std::isfinite (smallest) && std::isfinite (largest)) || smallest <= 0.0 || largest < smallest)
        return;

    smallestRatio = smallest;
    largestRatio = largest;
}

void TVKStreamingPitchShifter::prepare (double newSampleRate, int numChannels, float analyserValue)
{
    sampleRate = newSampleRate;
    bandLimit = std::min (sampleRate * 0.5, bandLimitHz);
    channels = std::clamp (numChannels, 1, maxChannels);
    largestStretch = 1.0 / (smallestRatio * stretchHeadroom);

    vocoder.frameSeconds = frameSeconds;
    vocoder.overlap = overlap;
    vocoder.zeroPaddingShift = zeroPaddingShift;
    vocoder.stretchLimit = largestStretch;

    // The reader takes at most floor(largest ratio + position) + 3 stretched
    // samples per output, and the vocoder makes that many per call.
    const auto stretchedLength = static_cast<int> (std::floor (largestRatio + 1.0)) + readerLookahead;
    stretched.setSize (channels, stretchedLength);
    resampled.setSize (channels, 1);
    resampler.numChannels = channels;
    resampler.numOutputSamples = 1;

    vocoder.prepare (sampleRate, stretchedLength, channels, analyserValue);

    const auto frame = vocoder.frame;
    const auto hop = vocoder.hop;
    maxPush = static_cast<int> (std::lround (1.0 + largestStretch * hop));
    vocoderInput.setSize (channels, std::max (frame, maxPush));

    // Outputs that one hop of stretched samples feeds at the largest ratio.
    int covered = 0;
    while (std::floor ((covered + 1) * largestRatio + 1.0 + readerLookahead) <= hop)
        ++covered;

    latencySamples = maxPush + frame - covered;

    // The vocoder starts from a frame of silence of its own, which delays by
    // its latency; the ring's queued silence makes up the rest. It always
    // holds a largest push (maxPush + hop - covered > maxPush).
    queuedSilence = std::max (0, latencySamples - vocoder.getLatencySamples());
    jassert (queuedSilence >= maxPush);
    inputRing.setSize (channels, 2 * latencySamples);

    prepared = true;
    reset();
}

void TVKStreamingPitchShifter::reset() noexcept
{
    vocoderInput.clear();
    vocoder.stretch = 1.0;
    vocoder.reset();
    resampler.reset();
    currentRatio = 1.0;
    stretched.clear();
    resampled.clear();
    inputRing.clear();
    inputRing.readPosition = 0;
    inputRing.writePosition = inputRing.fill = std::min (inputRing.capacity, queuedSilence);

    if (inputRing.capacity > 0)
        inputRing.writePosition %= inputRing.capacity;

    stretchedAvailable = 0;
    targetRatio = 1.0;
    drift = 0.0;
    lastStretch = 1.0;
    underruns = 0;
}

void TVKStreamingPitchShifter::setTargetRatio (double ratio) noexcept
{
    if (std::isfinite (ratio))
        targetRatio = std::clamp (ratio, smallestRatio, largestRatio);
}

void TVKStreamingPitchShifter::writeToRing (const float* input) noexcept
{
    for (int c = 0; c < channels; ++c)
        inputRing.getChannel (c)[inputRing.writePosition] = input[c];

    inputRing.writePosition = (inputRing.writePosition + 1) % inputRing.capacity;

    // A full ring forgets its oldest sample.
    if (inputRing.fill < inputRing.capacity)
        ++inputRing.fill;
    else
        inputRing.readPosition = inputRing.writePosition;
}

void TVKStreamingPitchShifter::dropFromRing (int count) noexcept
{
    count = std::min (count, inputRing.fill);
    inputRing.readPosition = (inputRing.readPosition + count) % inputRing.capacity;
    inputRing.fill -= count;
}

int TVKStreamingPitchShifter::samplesWaiting() const noexcept
{
    return inputRing.fill;
}

void TVKStreamingPitchShifter::switchRatioWhenSafe() noexcept
{
    if (targetRatio == currentRatio)
        return;

    const auto position = resampler.position[0];

    // The next output needs a push anyway: the new ratio plans it.
    if (stretchedAvailable < std::floor (targetRatio + position) + readerLookahead)
    {
        currentRatio = targetRatio;
        return;
    }

    // Outputs the queued stretched samples still feed at the new ratio: the
    // smallest j with floor((j + 1) r + position + 3) > available.
    int feeds = 0;

    if (stretchedAvailable >= 0)
    {
        const auto needs = [this, position] (int j)
        { return std::floor ((j + 1) * targetRatio + position + readerLookahead) > stretchedAvailable; };

        feeds = std::max (0, static_cast<int> (std::ceil ((stretchedAvailable - 2.0 - position) / targetRatio - 1.0)));

        while (feeds > 0 && needs (feeds - 1))
            --feeds;
        while (! needs (feeds))
            ++feeds;
    }

    // By then the ring must hold a largest push.
    if (feeds >= maxPush - samplesWaiting())
        currentRatio = targetRatio;
}

void TVKStreamingPitchShifter::processSample (const float* input, float* output) noexcept
{
    if (! prepared)
    {
        std::copy (input, input + channels, output);
        return;
    }

    writeToRing (input);
    switchRatioWhenSafe();

    const auto position = resampler.position[0];
    const auto length = std::max (0, static_cast<int> (std::floor (currentRatio + position)) + readerLookahead);
    const auto needsFrame = stretchedAvailable < length;

    if (needsFrame)
    {
        // The drift term brings the input consumed back to one sample per output.
        const auto stretch = std::clamp (1.0 / targetRatio - drift / vocoder.hop, smallestStretch, largestStretch);
        vocoder.stretch = stretch;
        lastStretch = stretch;
        // What the resampling carries to the band limit: nothing above it is worth processing.
        vocoder.setCutoff (static_cast<float> (bandLimit / targetRatio));
    }

    vocoder.outputCount = length;
    const auto need = vocoder.getInputRequirement (length, vocoder.stretch);
    // The queued stretched samples and the vocoder's own count agree.
    jassert (needsFrame == (need.push + need.skip > 0));

    if (need.skip > 0)
        dropFromRing (need.skip);

    if (needsFrame)
    {
        inputRing.read (need.push, vocoderInput);

        // Missing input (never, while the accounting holds) reads as silence.
        if (need.push > inputRing.fill)
        {
            ++underruns;

            for (int c = 0; c < channels; ++c)
                std::fill (vocoderInput.getWritePointer (c) + inputRing.fill,
                           vocoderInput.getWritePointer (c) + need.push, 0.0f);
        }

        dropFromRing (need.push);
        stretchedAvailable += vocoder.hop;
    }

    vocoder.process (vocoderInput, stretched);

    resampler.step = currentRatio;
    resampler.process (stretched, length, resampled);

    stretchedAvailable -= length;
    drift += lastStretch * currentRatio - 1.0;

    for (int c = 0; c < channels; ++c)
        output[c] = resampled.getReadPointer (c)[0];
}

void TVKStreamingPitchShifter::processMono (const float* input, float* output, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const std::array<float, maxChannels> in { input[i], input[i] };
        std::array<float, maxChannels> out {};
        processSample (in.data(), out.data());
        output[i] = out[0];
    }
}
