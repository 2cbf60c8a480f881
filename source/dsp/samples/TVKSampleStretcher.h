#pragma once

#include <algorithm>
#include <cmath>

#include "dsp/TVKCatmullRomResampler.h"
#include "dsp/TVKChannelBuffer.h"
#include "dsp/TVKPhaseVocoderDoneRight.h"

/** The time stretcher of sample playback: a phase vocoder plays the input at
    a hop ratio of speed / ratio, and a Catmull-Rom resampler reads its output
    at a step of `ratio`, so pitch (ratio) and time (speed, input frames per
    output sample) are set independently. One output sample per call.

    Lengths follow the request exactly on average; where a speed or ratio
    change lands between two vocoder frames, the frames already made still
    run at the old hop ratio. The difference between the requested and the
    effective input advance is summed as a timing error, which the next frame's
    hop ratio pays back (within half to one and a half times the requested
    speed), so the input position heard follows the requested speed over time.

    The vocoder's latency is primed away at the first sample after a reset:
    the first output is the input's first frame, not silence.

    Threads: prepare allocates (where the owner prepares); everything else is
    real-time safe on the owner's audio thread. */
class TVKSampleStretcher
{
public:
    static constexpr double maximumRatio = 64.001;
    static constexpr double minimumRatio = 0.015624755863189637; // 1 / 64.001
    static constexpr double maximumRequestedSpeed = 8.001;
    static constexpr double correctionRange = 0.5;
    /** The resampler reads two samples beyond the one it interpolates from. */
    static constexpr int resamplerReach = 3;
    static constexpr int maxChannels = TVKCatmullRomResampler::maxChannels;
    static constexpr int numQualities = 3;

    struct Quality
    {
        double frameSeconds;
        int overlap;
        /** Finer frequency resolution (zero-padded frames) for the short frames. */
        bool flag;
    };

    /** 0: 40 ms frames, overlap 3; 1: 20 ms, overlap 3, padded; 2: 80 ms, overlap 4. */
    [[nodiscard]] static Quality getQuality (int index) noexcept;

    TVKSampleStretcher();

    /** Applies the quality fields (frameSeconds, overlap, qualityFlag), sizes
        everything for the rate and 1 or 2 channels and resets. */
    void prepare (double sampleRate, int channels);

    /** Back to a fresh start: empty vocoder and resampler, no timing error. */
    void reset() noexcept;

    /** Pitch ratio (clamped to 1/64.001 .. 64.001) and requested speed (0 ..
        8.001). A new speed after the first sample starts a new timeline. */
    void setRatioAndSpeed (double ratio, double speed) noexcept;

    /** Renders one output sample into sample 0 of each channel of `buffer`.
        `feed (int skip, int count, TVKChannelBuffer& buffer)` passes over
        `skip` input frames, writes the next `count` into the buffer (silence
        past the input's end) and returns whether input remains; once it
        returns false the input counts as ended and silence is fed. */
    template <typename Feed>
    void renderSample (TVKChannelBuffer& buffer, Feed&& feed) noexcept
    {
        if (! vocoder.prepared || buffer.numChannels < numChannels)
            return;

        if (fresh)
        {
            prime (buffer, feed);
            fresh = false;
        }

        const auto length = getOutputLength();
        const auto due = vocoder.getSamplesUntilNextFrame();
        const auto makesFrame = length > due;
        auto speedNow = stretchRatio * playingHopRatio;

        if (makesFrame)
        {
            const auto previousHopRatio = playingHopRatio;
            adaptSpeed();
            const auto old = static_cast<double> (std::max (0, due));
            speedNow = stretchRatio * (old * previousHopRatio + (length - old) * hopRatio) / length;
            playingHopRatio = hopRatio;
        }

        const auto requirement = vocoder.getInputRequirement (length, hopRatio);
        supply (buffer, feed, requirement.skip, requirement.push);

        vocoder.outputCount = length;
        vocoder.process (buffer, vocoderOutput);

        resampler.step = stretchRatio;
        resampler.numOutputSamples = 1;
        resampler.process (vocoderOutput, length, buffer);

        effectiveSpeed = speedNow;
        timingError += requestedSpeed - speedNow;
    }

    /** New vocoder samples the next output sample needs. */
    [[nodiscard]] int getOutputLength() const noexcept
    {
        const auto position = resampler.position[0];
        return std::clamp (static_cast<int> (std::floor (position)) + resamplerReach, 0, getMaximumOutputLength());
    }

    [[nodiscard]] double getResamplerFraction() const noexcept
    {
        return resampler.position[0] - std::floor (resampler.position[0]);
    }

    [[nodiscard]] static int getMaximumOutputLength() noexcept
    {
        return static_cast<int> (maximumRatio) + 1 + resamplerReach;
    }

    /** The most input frames one output sample (or one priming step) asks for. */
    [[nodiscard]] int getMaximumInputRequest() const noexcept;

    /** Input frames per output sample of the last rendered sample. */
    [[nodiscard]] double getEffectiveSpeed() const noexcept { return effectiveSpeed; }

    [[nodiscard]] int getNumBins() const noexcept { return vocoder.processedBins; }
    [[nodiscard]] int getFullNumBins() const noexcept { return vocoder.numBins; }
    [[nodiscard]] int getFFTSize() const noexcept { return vocoder.fftSize; }
    [[nodiscard]] float getBandLimit() const noexcept { return vocoder.cutoff; }

    bool fresh = true;
    int numChannels = 1;
    double frameSeconds = 0.04;
    int overlap = 3;
    bool qualityFlag = false;
    TVKPhaseVocoderDoneRight vocoder { false };
    double hopRatio = 1.0;
    double stretchRatio = 1.0;
    bool inputEnded = false;

    // Speed adaptation.
    double requestedSpeed = 1.0;
    double adaptedSpeed = 1.0;
    double maximumSpeed = maximumRequestedSpeed * (1.0 + correctionRange);
    bool speedChanged = false;
    double timingError = 0.0;

private:
    template <typename Feed>
    void supply (TVKChannelBuffer& buffer, Feed& feed, int skip, int count) noexcept
    {
        count = std::min (count, buffer.samplesPerChannel);

        if (count <= 0 && skip <= 0)
            return;

        if (! inputEnded)
        {
            // The feed writes the whole request, silence after its end included.
            inputEnded = ! feed (skip, count, buffer);
            return;
        }

        for (int c = 0; c < numChannels; ++c)
            std::fill (buffer.getWritePointer (c), buffer.getWritePointer (c) + std::max (0, count), 0.0f);
    }

    /** Runs the vocoder through its latency, frame by frame, discarding the output. */
    template <typename Feed>
    void prime (TVKChannelBuffer& buffer, Feed& feed) noexcept
    {
        const auto frames = vocoder.hop > 0 ? vocoder.getLatencySamples() / vocoder.hop : 0;

        for (int i = 0; i < frames; ++i)
        {
            const auto requirement = vocoder.getInputRequirement (vocoder.hop, hopRatio);
            supply (buffer, feed, requirement.skip, requirement.push);
            vocoder.outputCount = vocoder.hop;
            vocoder.process (buffer, vocoderOutput);
        }
    }

    void adaptSpeed() noexcept;
    void applyBandLimit() noexcept;

    TVKCatmullRomResampler resampler;
    TVKChannelBuffer vocoderOutput;
    double playingHopRatio = 1.0;
    double effectiveSpeed = 1.0;
    double sampleRate = 44100.0;
};
