#include "dsp/TVKStreamingPitchShifter.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

#include "dsp/TVKLPCEnvelopeAnalyzer.h"

namespace
{
/** std::floor without its rounding-mode dance, exact, for |x| < 1e9. */
inline double floorOf (double x) noexcept
{
    if (! (std::abs (x) < 1.0e9))
        return std::floor (x);

    const auto truncated = static_cast<double> (static_cast<int> (x));

    if (truncated == x)
        return x; // whole numbers and -0 as they are
    return truncated > x ? truncated - 1.0 : truncated;
}
} // namespace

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

    for (int c = 0; c < maxChannels; ++c)
        queuedRuns[static_cast<size_t> (c)].assign (static_cast<size_t> (c < channels ? hop + readerHistory : 0), 0.0f);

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

    inputRing.writePosition = inputRing.writePosition + 1 < inputRing.capacity ? inputRing.writePosition + 1 : 0;

    // A full ring forgets its oldest sample.
    if (inputRing.fill < inputRing.capacity)
        ++inputRing.fill;
    else
        inputRing.readPosition = inputRing.writePosition;
}

void TVKStreamingPitchShifter::writeRunToRing (const float* const* input, int start, int count) noexcept
{
    // writeToRing `count` times: once full, every write moves the read position along.
    for (int done = 0; done < count;)
    {
        const auto n = std::min (count - done, inputRing.capacity - inputRing.writePosition);

        for (int c = 0; c < channels; ++c)
            std::copy_n (input[c] + start + done, n, inputRing.getChannel (c) + inputRing.writePosition);

        inputRing.writePosition = inputRing.writePosition + n < inputRing.capacity ? inputRing.writePosition + n : 0;
        done += n;
    }

    if (inputRing.fill + count <= inputRing.capacity)
    {
        inputRing.fill += count;
    }
    else
    {
        inputRing.fill = inputRing.capacity;
        inputRing.readPosition = inputRing.writePosition;
    }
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
    finishSample (output);
}

void TVKStreamingPitchShifter::finishSample (float* output) noexcept
{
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

float TVKStreamingPitchShifter::readQueued (int channel, const float* run, int length) noexcept
{
    // The reader's step for one output, reading where it would read its
    // history and the stretched buffer the vocoder fills with the same samples.
    constexpr auto historyLength = TVKCatmullRomResampler::historyLength;
    const auto c = static_cast<size_t> (channel);
    const auto inputCount = std::max (0, length);

    // Reads clamp to the history's start and the last new sample.
    const auto highest = std::max (inputCount - 1, -1) + historyLength;
    const auto at = [run, highest] (int j) noexcept { return run[std::clamp (j + historyLength, 0, highest)]; };

    const auto stepToUse = std::isfinite (resampler.step) ? resampler.step : 0.0;
    auto p = std::isfinite (resampler.position[c]) ? resampler.position[c] : 0.0;
    const auto whole = floorOf (p);
    const auto n = static_cast<int> (
        std::clamp (whole, static_cast<double> (-historyLength), static_cast<double> (inputCount - 1 + historyLength)));
    const auto t = static_cast<float> (p - whole);

    const auto p0 = at (n - 1);
    const auto p1 = at (n);
    const auto p2 = at (n + 1);
    const auto p3 = at (n + 2);

    const auto out = p1 + 0.5f * t * (p2 - p0) + t * t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) +
                     t * t * t * (1.5f * p1 - 0.5f * p0 - 1.5f * p2 + 0.5f * p3);
    p += stepToUse;
    resampler.position[c] = p - inputCount;
    return out;
}

void TVKStreamingPitchShifter::processBlock (const float* const* input, float* const* output, int numSamples,
                                             const float* targetRatios) noexcept
{
    constexpr auto historyLength = TVKCatmullRomResampler::historyLength;
    auto* analyser = targetRatios != nullptr ? vocoder.getEnvelopeAnalyser() : nullptr;
    std::array<float, maxChannels> in {};
    std::array<float, maxChannels> out {};

    // Between frames the stretched stream is the vocoder's queued hop: each
    // channel's reader history and the rest of the hop are laid out as one
    // run, read in place, and the history taken back from it when the run ends.
    auto inRun = false;
    int runStart = 0;

    const auto endRun = [&]
    {
        if (! inRun)
            return;

        for (int c = 0; c < channels; ++c)
        {
            const auto* run = queuedRuns[static_cast<size_t> (c)].data() + runStart;
            std::copy_n (run, historyLength, resampler.history[static_cast<size_t> (c)].begin());
        }

        inRun = false;
    };

    // The stretched stream laid out as a run (see above).
    const auto enterRun = [&]
    {
        const auto queued = vocoder.getSamplesUntilNextFrame();

        for (int c = 0; c < channels; ++c)
        {
            auto* run = queuedRuns[static_cast<size_t> (c)].data();
            const auto& past = resampler.history[static_cast<size_t> (c)];
            std::copy (past.begin(), past.end(), run);
            std::copy_n (vocoder.getQueuedOutput (c), queued, run + historyLength);
        }

        inRun = true;
        runStart = 0;
    };

    // At ratio 1 the reader sits on whole positions: each output is the
    // stretched sample it stands on, the same stretched sample for sample.
    // Without per-sample ratios the target stays for the block.
    const auto unityTarget = targetRatios == nullptr && prepared && targetRatio == 1.0;

    const auto unityRun = [&] (int i) -> int
    {
        if (currentRatio != 1.0)
            return 0;

        for (int c = 0; c < channels; ++c)
            if (resampler.position[static_cast<size_t> (c)] != unityPosition)
                return 0;

        const auto count = std::min ({ numSamples - i, vocoder.getSamplesUntilNextFrame(), stretchedAvailable });

        if (count < 1 || stretched.samplesPerChannel < 1)
            return 0;

        if (! inRun)
            enterRun();

        // The reader's four points around each position (a point that is not
        // finite would not give back the one it stands on).
        for (int c = 0; c < channels; ++c)
        {
            const auto* run = queuedRuns[static_cast<size_t> (c)].data() + runStart;
            auto finite = true;

            for (int j = 0; j < count + readerLookahead; ++j)
                finite = finite & std::isfinite (run[j]);

            if (! finite)
                return 0;
        }

        // Inputs are read before the outputs (which may be them) are written.
        writeRunToRing (input, i, count);

        for (int c = 0; c < channels; ++c)
            std::copy_n (queuedRuns[static_cast<size_t> (c)].data() + runStart + 1, count, output[c] + i);

        vocoder.outputCount = 1;
        resampler.step = 1.0;
        runStart += count;
        vocoder.skipQueued (count, vocoder.stretch);
        stretchedAvailable -= count;

        // Steady at unity the step is 0, and adding 0 once is adding it count times.
        const auto driftStep = lastStretch - 1.0;
        if (driftStep == 0.0)
            drift += driftStep;
        else
            for (int j = 0; j < count; ++j)
                drift += driftStep;

        return count;
    };

    // One output of every channel, one sample at a time.
    const auto processOne = [&](int i) __attribute__ ((always_inline))
    {
        for (int c = 0; c < channels; ++c)
            in[static_cast<size_t> (c)] = input[c][i];

        if (targetRatios != nullptr)
        {
            setTargetRatio (static_cast<double> (targetRatios[i]));

            if (analyser != nullptr)
                analyser->pitchRatio = targetRatios[i];
        }

        if (! prepared)
        {
            for (int c = 0; c < channels; ++c)
                output[c][i] = in[static_cast<size_t> (c)];
            return;
        }

        writeToRing (in.data());
        if (targetRatio != currentRatio)
            switchRatioWhenSafe();

        const auto position = resampler.position[0];
        const auto length = std::max (0, static_cast<int> (floorOf (currentRatio + position)) + readerLookahead);

        if (stretchedAvailable >= length && length <= vocoder.getSamplesUntilNextFrame() &&
            length <= stretched.samplesPerChannel)
        {
            if (! inRun)
                enterRun();

            vocoder.outputCount = length;
            resampler.step = currentRatio;

            for (int c = 0; c < channels; ++c)
                output[c][i] = readQueued (c, queuedRuns[static_cast<size_t> (c)].data() + runStart, length);

            runStart += length;
            vocoder.skipQueued (length, vocoder.stretch);
            stretchedAvailable -= length;
            drift += lastStretch * currentRatio - 1.0;
            return;
        }

        endRun();
        finishSample (out.data());

        for (int c = 0; c < channels; ++c)
            output[c][i] = out[static_cast<size_t> (c)];
    };

    if (unityTarget)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (const auto done = unityRun (i); done > 0)
                i += done - 1;
            else
                processOne (i);
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            processOne (i);
    }

    endRun();
}

void TVKStreamingPitchShifter::processMono (const float* input, float* output, int numSamples) noexcept
{
    if (channels == 1)
    {
        processBlock (&input, &output, numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const std::array<float, maxChannels> in { input[i], input[i] };
        std::array<float, maxChannels> out {};
        processSample (in.data(), out.data());
        output[i] = out[0];
    }
}
