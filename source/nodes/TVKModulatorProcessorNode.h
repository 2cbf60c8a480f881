#pragma once

#include <array>
#include <limits>
#include <memory>

#include "dsp/TVKLPCModulatorProcessor.h"
#include "graph/TVKProcessorNodeBase.h"

/** Graph node 27: prepares the voice for the LPC vocoder. Freeze, tilt,
    formant shift and the drawn spectrum filter run on input channel 0
    (TVKLPCModulatorProcessor); both outputs carry the result. Input 2 carries
    the freeze events of the modulator input node (+1 freeze, -1 release).

    Settings: rows 0-3 ("Resynth Formant", "Spectrum Shift", "Spectrum Scale",
    "Spectrum Tilt"); node properties "VocoderEqActive" (spectrum filter on;
    off also forces the tilt to 0 dB) and "EqBand0" ... "EqBand29" (the drawn
    gains in dB). Every block rebuilds the band table from them: 30 positions
    on a 100^a frequency axis from 21.4 Hz to 22 kHz, moved by the spectrum
    shift (the runs clamped at either end collapse to one band) with the gains
    pushed by the spectrum scale.

    Threads: construction, bindStateValues and the tree's notifications on the
    message thread; prepare where the graph prepares nodes (under the node
    lock); renderBlock, the parameter pulls and the resets on the audio thread
    under the node lock, reading the properties through cached atomic values. */
class TVKModulatorProcessorNode final : public TVKProcessorNodeBase
{
public:
    static constexpr int nodeKind = 4;
    static constexpr int numInputs = 163;
    static constexpr int numOutputs = 2;
    static constexpr int freezeEventChannel = 2;
    static constexpr int numParameterRows = 4;
    static constexpr int numDrawnBands = 30;
    static constexpr int bandCapacity = 48;

    enum Row
    {
        formantShiftRow = 0,
        spectrumShiftRow,
        spectrumScaleRow,
        tiltRow
    };

    static constexpr float lowestBandHz = 21.400778f;
    static constexpr float highestBandHz = 22000.0f;
    static constexpr float bandSpanHz = 21978.6f;
    /** Spectrum scales within this of 1 leave the gains as drawn. */
    static constexpr float unitScaleTolerance = 0.001f;
    static constexpr float boostLimitDb = 12.0f;
    static constexpr float cutLimitDb = -24.0f;

    explicit TVKModulatorProcessorNode (TVKProcessorInterface* processorInterface);
    ~TVKModulatorProcessorNode() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void storeStateToTree() override {}
    void validateLoadedState (bool fromHostSession) override
    {
        TVKProcessorNodeBase::validateLoadedState (fromHostSession);
    }
    void applyParametersImmediately() override;
    void playbackStopped() override {}
    void resetState (bool playheadJumped) override;
    /** The base's pulls, each row then limited to its range. */
    void pullParameters() override;
    void pullParametersForBlock (juce::AudioBuffer<float>& buffer) override;
    void bindStateValues() override;
    void stateValuesUpdated() override {}
    [[nodiscard]] int getMaximumLatencySamples (double sampleRate) const override;

    /** This block's band table from the spectrum shift and scale and the drawn gains. */
    void updateSpectrumBands() noexcept;

    [[nodiscard]] int getNumBands() const noexcept { return numBands; }
    [[nodiscard]] float getBandFrequency (int band) const noexcept
    {
        return bandFrequencies[static_cast<size_t> (band)];
    }
    [[nodiscard]] float getBandGainDb (int band) const noexcept { return bandGainsDb[static_cast<size_t> (band)]; }
    [[nodiscard]] bool isSpectrumFilterActive() const noexcept { return spectrumFilterActive.get(); }
    [[nodiscard]] const TVKLPCModulatorProcessor& getModulatorProcessor() const noexcept { return *modulatorProcessor; }

    static const std::array<juce::Identifier, numDrawnBands> bandPropertyNames;

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

private:
    void applyParameters (bool immediate) noexcept;
    void reportLatency() noexcept;
    void resetProcessing() noexcept;
    /** A row's plain value; a value outside the row's range (or not a number) is limited to it. */
    [[nodiscard]] static float limitedValue (int row, float value) noexcept;
    void limitParameterValues() noexcept;

    std::unique_ptr<TVKLPCModulatorProcessor> modulatorProcessor; // the base's `processor` is the processor interface
    std::array<float, bandCapacity> bandFrequencies {};
    std::array<float, bandCapacity> bandGainsDb {};
    std::array<int, bandCapacity> bandsToRemove {};
    std::array<float, numDrawnBands> drawnFrequencies {};
    float drawnOffset = std::numeric_limits<float>::quiet_NaN(); // the shift drawnFrequencies were made for
    int numBands = 0;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>> spectrumFilterActive;
    std::array<TVKReadOnlyCachedValue<TVKAtomicWrapper<float>>, numDrawnBands> drawnGains;
    double preparedRate = 0.0;
    // What updateSpectrumBands last made the bands from.
    std::array<float, numDrawnBands> bandsDrawn {};
    float bandsOffset = 0.0f, bandsScale = 0.0f;
    bool bandsActive = false;
    bool bandsValid = false;
    // What applyParameters last gave the processor; invalid after a prepare or reset.
    float appliedTilt = 0.0f, appliedFormant = 0.0f;
    bool appliedActive = false;
    int appliedBandCount = 0;
    std::array<float, bandCapacity> appliedBandFrequencies {}, appliedBandGains {};
    bool appliedValid = false;
    // The band table is the one last handed to the processor: nothing wrote it since.
    bool bandsApplied = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKModulatorProcessorNode)
};
