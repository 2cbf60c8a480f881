#pragma once

#include <memory>
#include <vector>

#include "dsp/TVKPhaseVocoderBase.h"

class TVKLPCEnvelopeAnalyzer;

/** Time-stretching phase vocoder with phase-gradient heap integration: each
    bin's synthesis phase is integrated along time (from its instantaneous
    frequency) from the strongest bins of the previous frame, or along
    frequency (from the analysis phase differences) from a stronger
    neighbour, strongest first. At stretch 1 the output equals the input
    delayed by the latency.

    With the envelope-analyser option it owns a TVKLPCEnvelopeAnalyzer for the
    pitch shifter's formant handling.

    Threads: construct and prepare off the audio thread (or where the owner
    prepares); reset, process and the setters are real-time safe. */
class TVKPhaseVocoderDoneRight : public TVKPhaseVocoderBase
{
public:
    explicit TVKPhaseVocoderDoneRight (bool withEnvelopeAnalyser);
    ~TVKPhaseVocoderDoneRight() override;

    void prepare (double newSampleRate, int blockSize, int channels, float analyserValue) override;
    void reset() noexcept override;

    [[nodiscard]] TVKLPCEnvelopeAnalyzer* getEnvelopeAnalyser() noexcept { return envelopeAnalyser.get(); }

    float nyquist = 22050.0f;
    /** Frames whose spectrum would come back unchanged (every bin processed,
        phases kept, a spectrum hook that leaves the magnitudes, no envelope
        analyser) skip the transforms: the output moves by rounding only. */
    bool passUnchangedFrames = false;

protected:
    void beginFrame (int analysisAdvance) noexcept override;
    void processFrame (int channel, float* spectrum) noexcept override;

    /** Spectrum hook: magnitudes of one channel's bins 0 .. numBinsToProcess - 1,
        changed in place before resynthesis. */
    virtual void processSpectrum (int channel, float* magnitudes, int numBinsToProcess) noexcept;
    /** Whether processSpectrum would leave every magnitude as it is. */
    [[nodiscard]] virtual bool leavesSpectrumUnchanged (int channel, int numBinsToProcess) noexcept;

    bool passesFrameThrough (int channel, const float* frameSamples) noexcept override;

private:
    struct ChannelState
    {
        std::vector<float> previousAnalysisPhase;
        std::vector<float> previousSynthesisPhase;
        std::vector<float> previousMagnitude;
        bool hasPrevious = false;
        bool phaseLocked = false; // the previous synthesis phases are its analysis phases
        int previousBins = 0;
        // A frame passed through unchanged: its analysis (the previous phases
        // and magnitudes) is worked out from its input, which the base keeps,
        // only if a frame that integrates phases follows it.
        bool deferred = false;
    };

    // Strongest-first order of the integration, on a coarse log2 scale of the
    // magnitude (the order within a bucket does not matter), from the top
    // bucket down: at each level the current frame's bins queued there pass
    // their phases on to their open neighbours (a bin queued at or above the
    // level in hand goes on top of it), then the previous frame's bins of the
    // level (sorted by bucket once per frame) start time integration one by
    // one. O(1) per bin, with no search for the top.
    static constexpr int numBuckets = 384;
    static constexpr float bucketsPerOctave = 8.0f;
    static constexpr float lowestOctave = -40.0f;
    static constexpr int sentinels = 2; // settled entries on each side of the bins

    /** Buckets of count magnitudes relative to the frame's strongest. */
    static void computeBuckets (const float* magnitudes, int count, float reference, int* buckets) noexcept;
    /** Synthesis phases of the bins above the tolerance, strongest first (psi
        holds the time-integrated phases on entry). */
    void integratePhases (const ChannelState& state, float tolerance, float strongest) noexcept;

    [[nodiscard]] bool isLocked (const ChannelState& state, int bins) const noexcept;
    /** The previous phases and magnitudes of a channel from its deferred frame. */
    void analyseDeferred (int channel, ChannelState& state) noexcept;

    std::unique_ptr<TVKLPCEnvelopeAnalyzer> envelopeAnalyser;
    std::vector<float> deferredSpectrum;
    std::vector<ChannelState> channelStates;
    std::vector<float> magnitude, analysisMagnitude, phase, frequency, synthesisPhase;
    std::vector<float> binFrequency;        // 2 pi k / fftSize, rad per sample
    std::vector<unsigned char> assigned;    // with the sentinels
    std::vector<int> entryBucket;           // per bin: the previous frame's buckets, then the current frame's
    std::vector<int> previousOrder;         // the previous frame's bins, highest bucket first
    std::vector<int> bucketStart;           // counting-sort offsets, per bucket
    std::vector<int> bucketHead, nextEntry; // the current frame's queue: a list per bucket
    int analysisAdvance = 0;
};
