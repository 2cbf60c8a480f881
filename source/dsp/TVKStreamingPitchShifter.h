#pragma once

#include <array>
#include <vector>

#include "dsp/TVKCatmullRomResampler.h"
#include "dsp/TVKChannelBuffer.h"
#include "dsp/TVKPhaseVocoderDoneRight.h"
#include "dsp/TVKRingBuffer.h"

/** Real-time pitch shifter that gives one output sample per input sample: a
    phase vocoder time-stretches the input by 1 / ratio and a Catmull-Rom
    reader resamples the stretched stream at the ratio, so the length comes
    back and the pitch moves by the ratio.

    The input first waits in a ring that starts with silence queued, so that a
    push of up to maxPush samples always finds them; the stretch of every push
    is corrected by the drift (the input consumed beyond one sample per output)
    over the next hop, which keeps the ring's level steady. At ratio 1 the
    output is the input delayed by exactly getLatencySamples(): the silence
    queued in the ring plus the phase vocoder's own delay.

    The shifter drives a phase vocoder its owner holds (so the owner chooses
    the kind, with or without an envelope analyser or a spectrum hook, and may
    set it up itself); it sets the vocoder's framing, stretch, stretch limit,
    output count and band limit.

    Threads: construction and prepare allocate (where the owner prepares);
    reset, setTargetRatio and processing are real-time safe on the owner's
    audio thread. */
class TVKStreamingPitchShifter
{
public:
    static constexpr int maxChannels = TVKCatmullRomResampler::maxChannels;
    /** Stretched samples the reader needs beyond floor(ratio + position). */
    static constexpr int readerLookahead = 3;
    /** Headroom of the stretch limit over 1 / smallest ratio. */
    static constexpr double stretchHeadroom = 0.99;
    static constexpr double smallestStretch = 0.01;
    /** The vocoder keeps nothing above this (the resampling carries it out of band otherwise). */
    static constexpr double bandLimitHz = 24000.0;

    explicit TVKStreamingPitchShifter (TVKPhaseVocoderDoneRight& vocoderToDrive) noexcept;

    // Framing, given to the vocoder at prepare.
    double frameSeconds = TVKPhaseVocoderBase::defaultFrameSeconds;
    int overlap = TVKPhaseVocoderBase::defaultOverlap;
    int zeroPaddingShift = 0;

    /** The ratios setTargetRatio accepts; the largest stretch is
        1 / (smallest x 0.99). Applied at the next prepare. */
    void setRatioRange (double smallest, double largest) noexcept;

    /** Sizes the vocoder (rate, its block of one reader's worth, the channels,
        the analyser value it passes on), the buffers and the ring, then resets. */
    void prepare (double sampleRate, int numChannels, float analyserValue = 0.0f);

    /** Back to the start: vocoder, reader and buffers cleared, ratio 1, the
        ring holding its queued silence. */
    void reset() noexcept;

    /** The ratio to shift by (limited to the ratio range); it takes effect when
        the queued stretched samples allow. */
    void setTargetRatio (double ratio) noexcept;

    /** One sample of every channel in, one out (input and output may alias). */
    void processSample (const float* input, float* output) noexcept;

    /** numSamples of every channel (input and output channels may be the
        same buffers), as processSample one sample at a time. With targetRatios
        each sample first takes its ratio as setTargetRatio would, and the
        vocoder's envelope analyser (if it has one) takes it as its pitch ratio. */
    void processBlock (const float* const* input, float* const* output, int numSamples,
                       const float* targetRatios = nullptr) noexcept;

    /** Mono convenience: numSamples of input through channel 0 into output
        (which may be the input). */
    void processMono (const float* input, float* output, int numSamples) noexcept;

    [[nodiscard]] int getLatencySamples() const noexcept { return latencySamples; }
    [[nodiscard]] int getMaxPush() const noexcept { return maxPush; }
    [[nodiscard]] int getNumChannels() const noexcept { return channels; }
    [[nodiscard]] double getTargetRatio() const noexcept { return targetRatio; }
    [[nodiscard]] double getCurrentRatio() const noexcept { return currentRatio; }
    [[nodiscard]] double getSmallestRatio() const noexcept { return smallestRatio; }
    [[nodiscard]] double getLargestRatio() const noexcept { return largestRatio; }
    [[nodiscard]] double getLargestStretch() const noexcept { return largestStretch; }
    [[nodiscard]] bool isPrepared() const noexcept { return prepared; }
    /** Samples waiting in the input ring. */
    [[nodiscard]] int getQueuedInput() const noexcept { return inputRing.fill; }
    /** Pushes since the last reset that wanted more input than the ring held
        (zero unless the accounting is broken). */
    [[nodiscard]] int getUnderruns() const noexcept { return underruns; }

private:
    void writeToRing (const float* input) noexcept;
    /** writeToRing for samples start .. start + count - 1 of every input channel. */
    void writeRunToRing (const float* const* input, int start, int count) noexcept;
    /** The rest of processSample once the input sample is in the ring and the ratio checked. */
    void finishSample (float* output) noexcept;
    /** One output of channel c as the reader gives it from `length` stretched
        samples, reading its history from run[0 .. 3] and them from run[4 ..]
        (the history itself is the caller's to move on). */
    [[nodiscard]] float readQueued (int channel, const float* run, int length) noexcept;
    void dropFromRing (int count) noexcept;
    [[nodiscard]] int samplesWaiting() const noexcept;
    void switchRatioWhenSafe() noexcept;

    TVKPhaseVocoderDoneRight& vocoder;
    TVKCatmullRomResampler resampler;
    TVKRingBuffer inputRing;
    TVKChannelBuffer vocoderInput; // channels x one frame: the samples of a push
    TVKChannelBuffer stretched;    // channels x (floor(largest ratio + 1) + 3)
    TVKChannelBuffer resampled;    // channels x 1
    static constexpr int readerHistory = TVKCatmullRomResampler::historyLength;
    /** Where the reader stands between outputs at ratio 1 from a whole position. */
    static constexpr double unityPosition = -static_cast<double> (readerLookahead);
    // Per channel: the reader's history, then the vocoder's queued output of the hop.
    std::array<std::vector<float>, maxChannels> queuedRuns;

    double smallestRatio = 0.5;
    double largestRatio = 2.0;
    double largestStretch = 1.0 / (0.5 * stretchHeadroom);
    double sampleRate = 44100.0;
    double bandLimit = 22050.0;
    double targetRatio = 1.0;
    double currentRatio = 1.0;
    double drift = 0.0;
    double lastStretch = 1.0;
    int stretchedAvailable = 0;
    int maxPush = 0;
    int latencySamples = 0;
    int queuedSilence = 0;
    int channels = 1;
    int underruns = 0;
    bool prepared = false;
};
