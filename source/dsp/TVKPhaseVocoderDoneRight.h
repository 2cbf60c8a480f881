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

protected:
    void beginFrame (int analysisAdvance) noexcept override;
    void processFrame (int channel, float* spectrum) noexcept override;

    /** Spectrum hook: magnitudes of one channel's bins 0 .. numBinsToProcess - 1,
        changed in place before resynthesis. */
    virtual void processSpectrum (int channel, float* magnitudes, int numBinsToProcess) noexcept;

private:
    struct ChannelState
    {
        std::vector<float> previousAnalysisPhase;
        std::vector<float> previousSynthesisPhase;
        std::vector<float> previousMagnitude;
        bool hasPrevious = false;
    };

    // Strongest-first order of the integration: a bucket queue on a coarse
    // log2 scale of the magnitude (O(1) per bin; the order within a bucket
    // does not matter). Entries 0 .. bins - 1 are previous-frame bins,
    // bins .. 2 bins - 1 current-frame bins.
    static constexpr int numBuckets = 384;
    static constexpr float bucketsPerOctave = 8.0f;
    static constexpr float lowestOctave = -40.0f;

    [[nodiscard]] int bucketOf (float value, float reference) const noexcept;
    void push (int entry, int bucket) noexcept;
    [[nodiscard]] int pop() noexcept;

    std::unique_ptr<TVKLPCEnvelopeAnalyzer> envelopeAnalyser;
    std::vector<ChannelState> channelStates;
    std::vector<float> magnitude, phase, frequency, synthesisPhase;
    std::vector<unsigned char> assigned;
    std::vector<int> bucketHead, nextEntry;
    int topBucket = -1;
    int queued = 0;
    int analysisAdvance = 0;
};
