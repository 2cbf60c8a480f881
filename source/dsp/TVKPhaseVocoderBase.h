#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "dsp/TVKChannelBuffer.h"
#include "dsp/TVKFFT.h"

/** Windows `frame` samples into a zero-phase FFT input of `fftSize` values:
    the second half of the frame first, zeros, then the first half at the end
    (the window's centre lands on index 0). */
void applyWindowToFrame (const float* samples, const float* window, float* fftInput, int frame, int fftSize) noexcept;

/** Streaming overlap-add phase vocoder frame: FIFO of the input, `overlap`
    queued synthesis frames, Hann analysis and synthesis windows, one FFT.
    Derived classes transform each analysed spectrum (processFrame).

    Use per call: set the stretch and outputCount, ask getInputRequirement for
    outputCount samples, drop `skip` input samples, hand exactly `push` samples
    to process. Output = input delayed by getLatencySamples() at stretch 1.

    Threads: prepare allocates (where the owner prepares); everything else is
    real-time safe and runs on the owner's audio thread. */
class TVKPhaseVocoderBase
{
public:
    struct InputRequirement
    {
        int push = 0;
        int skip = 0;
    };

    static constexpr double defaultFrameSeconds = 0.021333333333333333; // 1024 samples at 48 kHz
    static constexpr int defaultOverlap = 4;
    static constexpr double hannSquaredMean = 0.375;

    virtual ~TVKPhaseVocoderBase() = default;

    /** Sizes frames, FIFO, output queue and FFT; `option` is passed on to
        derived classes (the envelope analyser's value). */
    virtual void prepare (double newSampleRate, int blockSize, int channels, float option);

    /** Clears FIFO, queued frames, hop counters and the fractional position. */
    virtual void reset() noexcept;

    /** For `count` more output samples at `newStretch`: input samples to push
        (after skipping `skip` that no frame would see); {0, 0} when the queued
        frames still cover them. */
    [[nodiscard]] InputRequirement getInputRequirement (int count, double newStretch) noexcept;
    void getInputRequirement (InputRequirement& result, int count, double newStretch) noexcept
    {
        result = getInputRequirement (count, newStretch);
    }

    /** Writes outputCount samples of every channel to `output`, taking the
        pushed samples from the start of `input`. */
    void process (const TVKChannelBuffer& input, TVKChannelBuffer& output) noexcept;

    /** Channel c's next output samples while the queued frames cover them
        (valid for getSamplesUntilNextFrame() samples, until skipQueued or process). */
    [[nodiscard]] const float* getQueuedOutput (int channel) const noexcept
    {
        return hopOutput.channelPointers[channel] + (hop - samplesUntilNextFrame);
    }

    /** What getInputRequirement (count, newStretch) and process do when the
        queued frames cover count (<= getSamplesUntilNextFrame()) samples, the
        copy aside: the caller read them through getQueuedOutput. */
    void skipQueued (int count, double newStretch) noexcept
    {
        plannedStretch = std::clamp (newStretch, 0.0, stretchLimit);
        pendingPush = 0;
        pendingSkip = 0;

        if (! prepared || count <= 0)
            return;

        // The queued frames move on when they are next used.
        skippedSinceFrame += count;
        samplesUntilNextFrame -= count;
    }

    [[nodiscard]] int getLatencySamples() const noexcept { return frame - hop; }
    /** Output samples still due from the frames made so far; a longer request makes a new frame. */
    [[nodiscard]] int getSamplesUntilNextFrame() const noexcept { return samplesUntilNextFrame; }

    // Framing settings (applied at the next prepare).
    double frameSeconds = defaultFrameSeconds;
    int overlap = defaultOverlap;
    int zeroPaddingShift = 0;

    // Derived at prepare.
    double sampleRate = 44100.0;
    int numChannels = 0;
    int frame = 0;
    int hop = 0;
    int fftSize = 0;
    int numBins = 0;
    float outputGain = 1.0f;

    // Running settings.
    double stretch = 1.0;      // analysis advance per synthesis hop
    double stretchLimit = 4.0; // largest stretch accepted
    int outputCount = 1;       // output samples per process call
    float cutoff = 22050.0f;   // Hz; bins above it are not processed
    int processedBins = 0;

    /** Limits frame processing to the bins below `hz` (all bins at or above Nyquist). */
    void setCutoff (float hz) noexcept;

    bool prepared = false;

protected:
    /** Transforms one channel's packed spectrum in place (TVKFFT layout). */
    virtual void processFrame (int channel, float* spectrum) noexcept = 0;
    /** Called once per new frame, before its channels, with the analysis advance. */
    virtual void beginFrame (int analysisAdvance) noexcept { (void) analysisAdvance; }
    /** Whether channel's new frame (its `frame` input samples) would come out of
        processFrame unchanged: the frame is then made without the transforms,
        the same up to rounding. Its samples stay readable through
        getPreviousFrameInput while the next frame is made. */
    virtual bool passesFrameThrough (int channel, const float* frameSamples) noexcept
    {
        (void) channel;
        (void) frameSamples;
        return false;
    }

    /** Channel's input samples of the frame made before the one being made
        (valid from the next frame's beginFrame until that frame is made). */
    [[nodiscard]] const float* getPreviousFrameInput (int channel) const noexcept
    {
        return inputFifo.channelPointers[channel] + previousStart;
    }

    [[nodiscard]] const float* getWindow() const noexcept { return window.data(); }
    [[nodiscard]] TVKFFT& getFFT() noexcept { return *fft; }

    [[nodiscard]] static int fftSizeFor (double frameSeconds, double rate, int multiple, int zeroPaddingShift) noexcept;

private:
    struct QueuedFrame
    {
        TVKChannelBuffer samples;
        // Per channel: a frame passed through is not written out; while the
        // input window moves by one hop per frame its samples are the window's.
        std::vector<unsigned char> direct;
        int position = 0;
    };

    [[nodiscard]] int nextAdvance (double& fraction, double stretchToUse) const noexcept;
    void applySkipped() noexcept;
    /** Writes out the samples still due of every frame passed through. */
    void writeOutDirectFrames() noexcept;
    void makeFrame (const TVKChannelBuffer& input, int& readPosition, int& available, int advance,
                    int skipped) noexcept;

    // The input window is the `frame` samples from fifoStart; it moves along
    // a longer buffer (copied back to the start when it reaches the end), so
    // the previous window stays where it was.
    TVKChannelBuffer inputFifo;
    int fifoStart = 0;
    int previousStart = 0;
    TVKChannelBuffer hopOutput; // the queued frames' sum until the next frame
    std::vector<QueuedFrame> frames;
    int newestFrame = 0;
    std::vector<float> window;
    std::vector<float> fftBuffer;
    std::unique_ptr<TVKFFT> fft;
    int samplesUntilNextFrame = 0;
    int skippedSinceFrame = 0; // output samples skipped that the queued frames' positions still owe
    double fraction = 0.0;
    double plannedStretch = 1.0;
    int pendingPush = 0;
    int pendingSkip = 0;
};
