#pragma once

#include <array>
#include <vector>

#include "dsp/TVKGain.h"
#include "dsp/dynamics/TVKSoftClipLimiter.h"
#include "dsp/effects/TVKDryWet.h"
#include "graph/TVKProcessorNodeBase.h"
#include "nodes/readouts/TVKLevelReadout.h"

/** Graph node 163, the last of the voice chain: mixes the effects bank's
    output (wet, channels 0 and 1) with the pitch-corrected dry voice
    (channels 2 and 3) by GlobalDryWet, applies OutputGain and the output
    limiter chosen by "OutputLimiterMode" (0 off, which also turns the
    processor's output clipping off; 1 and 2 the limiter's two curves), and
    meters the highest block peak of about the last 25 ms in its readout's
    output meters, which the names "OUTPUT_AMP_LEFT" and "OUTPUT_AMP_RIGHT"
    also reach.

    Threads: construction and bindStateValues on the message thread (the
    editor writes "OutputLimiterMode" there); prepare where the graph prepares
    nodes; renderBlock, the pulls and applyParametersImmediately on the audio
    thread under the node lock. The editor reads the meters without a lock. */
class TVKVocoderOutputNode final : public TVKProcessorNodeBase
{
public:
    static constexpr int nodeKind = 6;
    static constexpr int numInputs = 84;
    static constexpr int numOutputs = 2;
    static constexpr int dryChannel = 2;
    static constexpr float meterHoldSecondsDefault = 0.025f;
    static constexpr float lowestGainDb = -60.0f;
    static constexpr float highestGainDb = 24.0f;
    /** The gain's floor is never above this, whatever the mapping. */
    static constexpr float highestFloorDb = -24.0f;
    static constexpr float fadeWidthDb = 12.0f;

    enum Row
    {
        outputGainRow = 0,
        dryWetRow,
        numRows
    };

    explicit TVKVocoderOutputNode (TVKProcessorInterface* processorInterface);
    ~TVKVocoderOutputNode() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void storeStateToTree() override {}
    void validateLoadedState (bool fromHostSession) override
    {
        TVKProcessorNodeBase::validateLoadedState (fromHostSession);
    }
    void applyParametersImmediately() override;
    void playbackStopped() override {}
    void resetState (bool) override {}
    /** The base's pulls, each row then limited to its range. */
    void pullParameters() override;
    void pullParametersForBlock (juce::AudioBuffer<float>& buffer) override;
    void bindStateValues() override;
    void stateValuesUpdated() override {}
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }

    [[nodiscard]] size_t getMeterHistoryLength() const noexcept { return meterHistoryLeft.size(); }
    [[nodiscard]] const TVKSoftClipLimiter& getLimiter() const noexcept { return outputLimiter; }
    [[nodiscard]] const TVKGain& getOutputGain() const noexcept { return outputGain; }

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    /** A row's plain value within its range; a value that is not a number takes the row's default. */
    [[nodiscard]] static float limitedValue (int row, float value) noexcept;
    void limitParameterValues() noexcept;
    void updateMeters (const juce::AudioBuffer<float>& buffer) noexcept;

    TVKDryWet dryWet;
    TVKGain outputGain;
    TVKSoftClipLimiter outputLimiter;
    float meterHoldSeconds = meterHoldSecondsDefault;
    juce::int64 meterIndex = 0;
    std::array<float, 2> meterLevels {};
    // meterLevels hold the histories' maxima (not yet after a prepare).
    bool meterLevelsValid = false;
    std::vector<float> meterHistoryLeft, meterHistoryRight;
    TVKLevelReadout readout;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> outputLimiterMode;
    TVKMeterHandle outputAmpLeft, outputAmpRight;
    bool metering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKVocoderOutputNode)
};
