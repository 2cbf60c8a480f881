#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKLPCAnalyzer.h"

/** Frame-based linear-prediction cross-synthesis of a voice onto a carrier,
    at the LPC vocoder node's (decimated) rate. Every hop the latest frame of
    both streams is windowed and analysed; the carrier is whitened by its own
    prediction-error filter, scaled by the ratio of the voice's and the
    carrier's error levels and filtered by the voice's all-pole model; the
    frames are windowed again and overlap-added. A sample reaches the output
    frameLength - 1 samples after it went in.

    Smoothers: 0 voice order and 1 carrier order (in orders per second of
    audio), 2 voice lag window (Hz), 3 voice bandwidth expansion (Hz), 4 voice
    reflection smoothing.

    Threads: construction and setConfiguration on the message thread (or
    where the node prepares); prepare where the node prepares; setSettings,
    processSample, processBlock and reset on the audio thread under the node's lock,
    without allocation. The voice analyzer's response display
    (TVKLPCAnalyzer::getResponseDb) runs on the message thread. */
class TVKLPCVocoder : public TVKDSPBase<5>
{
public:
    enum Smoother
    {
        voiceOrderSmoother = 0,
        carrierOrderSmoother,
        lagWindowSmoother,
        bandwidthSmoother,
        smoothingSmoother
    };

    static constexpr float outputRatioKnee = 3.0f;
    static constexpr int32_t maxStereoMode = 3;
    static constexpr float gainRatioGuard = 0.00001f;

    /** The targets the node writes every block. */
    struct Settings
    {
        float voiceOrderSeconds = 0.001f;
        float carrierOrderSeconds = 0.001f;
        float lagWindowHz = 0.0f;
        float bandwidthHz = 0.0f;
        float smoothing = 1.0f;
        /** 0 to 3; the node always runs 1 (mono voice, stereo carrier). */
        int32_t stereoMode = 1;
        float carrierSilenceDb = -140.0f;
        float voiceSilenceDb = -140.0f;
        /** Output gain at the lowest and the highest voice order. */
        float orderGainLowDb = 0.0f;
        float orderGainHighDb = 0.0f;
    };

    /** The input rings: the carrier's two channels, the voice's mono mix
        (all that the analysis reads of it). The newest frameLength samples
        are read from writeIndex around. */
    struct SampleFifo
    {
        int32_t capacity = 0;
        int32_t numChannels = 0;
        std::atomic<int32_t> numReady { 0 };
        int32_t writeIndex = 0;
        int32_t readIndex = 0;
        int32_t numPending = 0;
        juce::AudioBuffer<float> buffer;
    };

    /** One synthesised frame on its way out. The synthesis filter runs in
        place: per channel, zeros (the filter's empty past) run in front of
        the frame, which starts at a whole vector. */
    struct OverlapAddFrame
    {
        int32_t numChannels = 0;
        int32_t position = 0;
        bool ready = false;
        std::array<std::vector<float>, 2> padded;
        std::array<float*, 2> samples {};
    };

    /** One channel's gain state between frames. */
    struct ChannelGain
    {
        float ratio = 0.0f;
        /** The smoothed voice error level; channel 0's is the response view's gain. */
        float voiceLevel = 0.0f;
    };

    TVKLPCVocoder();
    ~TVKLPCVocoder() override = default;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Clears the streams, the frames, the models and the gain states; keeps the sizes. */
    void reset() noexcept override;

    /** Order ranges (orders per second of audio), frame duration and overlap.
        A prepared vocoder whose configuration changes is prepared again with
        its rate and block size. */
    void setConfiguration (float minVoiceOrderSeconds, float maxVoiceOrderSeconds, float minCarrierOrderSeconds,
                           float maxCarrierOrderSeconds, float newFrameSeconds, int32_t newOverlap);

    /** The five smoothed settings ramp by the setter convention; the rest are stored. */
    void setSettings (const Settings& newSettings, bool immediate) noexcept;

    /** One decimated sample of both streams in, one output pair out. */
    void processSample (float voiceLeft, float voiceRight, float carrierLeft, float carrierRight, float& outLeft,
                        float& outRight) noexcept;

    /** processSample over a run of samples, alike to the bit; the outputs may
        be the voice's buffers. */
    void processBlock (const float* voiceLeft, const float* voiceRight, const float* carrierLeft,
                       const float* carrierRight, float* outLeft, float* outRight, int32_t numSamples) noexcept;

    [[nodiscard]] int32_t getFrameLength() const noexcept { return frameLength; }
    [[nodiscard]] int32_t getHopLength() const noexcept { return hopLength; }
    [[nodiscard]] const TVKLPCAnalyzer& getVoiceAnalyzer() const noexcept { return voiceAnalyzers[0]; }
    TVKLPCAnalyzer& getVoiceAnalyzer() noexcept { return voiceAnalyzers[0]; }

    float voiceMinOrderSeconds = 1.0f / 44100.0f;
    float voiceMaxOrderSeconds = 128.0f / 44100.0f;
    float carrierMinOrderSeconds = 0.0f;
    float carrierMaxOrderSeconds = 128.0f / 44100.0f;
    float frameSeconds = 1024.0f / 44100.0f;
    int32_t overlap = 3;
    Settings settings;
    int32_t frameLength = 1024;
    int32_t hopLength = 256;
    size_t carrierOrder = 4;
    size_t voiceOrder = 8;
    size_t carrierMaxOrder = 128;
    size_t voiceMaxOrder = 128;
    float carrierSilenceThreshold = 1.0e-7f;
    float voiceSilenceThreshold = 1.0e-7f;
    float voiceSmoothing = 1.0f;
    float voiceLagWindowHz = 0.0f;
    float voiceBandwidthHz = 0.0f;
    /** 0 the latest carrier frame, whitened in place once analysed (zeros
        past the frame, up to whole synthesis blocks); 1 the latest voice frame. */
    std::array<juce::AudioBuffer<float>, 2> workBuffers;
    std::vector<float> window;
    /** The voice model's taps a[1 ..] for the synthesis filter, zero-padded. */
    std::vector<float> synthesisCoefficients;
    /** The synthesis runs in blocks of this many outputs. */
    static constexpr size_t synthesisBlockLength = 16;
    /** Column j holds the filter's impulse response delayed by j over one block. */
    alignas (64) std::array<float, synthesisBlockLength * synthesisBlockLength> synthesisColumns {};
    SampleFifo carrierFifo;
    SampleFifo voiceFifo;
    std::array<ChannelGain, 2> channelGains {};
    std::array<TVKLPCAnalyzer, 2> carrierAnalyzers;
    std::array<TVKLPCAnalyzer, 2> voiceAnalyzers;
    std::vector<OverlapAddFrame> frames;
    /** Where a frame is made when every slot still sounds (it is then dropped). */
    OverlapAddFrame spareFrame;
    float windowNormalisation = 1.0f;

private:
    void processFrame() noexcept;
    /** Sizes a frame's channels: the padding, then whole blocks of lanes from an aligned start. */
    void sizeFrame (OverlapAddFrame& frame, size_t padding, size_t blocksLength);
    /** Queues both channels, or with one channel in the ring their mix (l + r) / 2. */
    static void push (SampleFifo& fifo, const float* left, const float* right, int32_t count) noexcept;
    /** Moves the smoothers on by count samples and takes their values for the next frame. */
    void advanceSmoothers (int32_t count) noexcept;
    /** The sounding frames' next count samples, summed and normalised. */
    void overlapAdd (float* left, float* right, int32_t count) noexcept;
    /** Moves a ring's read position and counts on by the hop once its newest frame is read. */
    static void consumeHop (SampleFifo& fifo, int32_t hop) noexcept;
    [[nodiscard]] static size_t orderFor (float orderSeconds, float rate, size_t maximum) noexcept;

    bool configurationPrepared = false;
    /** The smoothed orders last rounded (NaN: round the next ones). */
    float lastVoiceOrderSeconds = std::numeric_limits<float>::quiet_NaN();
    float lastCarrierOrderSeconds = std::numeric_limits<float>::quiet_NaN();
};
