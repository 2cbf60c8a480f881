#pragma once

#include <array>
#include <memory>

#include "dsp/effects/TVKEffectIOStage.h"
#include "dsp/filters/TVKVariableBandpass.h"
#include "graph/TVKProcessorNodeBase.h"
#include "nodes/effects/TVKFrequencyAnalyzer.h"
#include "nodes/readouts/TVKEffectReadout.h"

/** The frame of every rack effect node: one effect between the shared input
    stage (input gain, dry copy) and output stage (dry/wet mix, output gain,
    limiter). Rows 0, 1 and 2 are the input gain, output gain and mix; the
    effect's own rows follow. Every block pulls each row once into
    parameterValues (modulation read from the row's input channels); a full
    pull (construction, transport start, tempo-scale change, and every
    prepare, so an effect enabled during playback starts at its values rather
    than ramping from the stage's defaults) applies them without ramps.

    Slot x, effect k is node 32 + 11 x + k with buses of 2 + 40 M inputs (M
    modulatable rows) and 2 outputs; processing is in place on channels 0
    and 1.

    Threads: construction, bindStateValues and the state tree on the message
    thread; prepare where the graph prepares the node (under its lock); the
    pulls, applyParametersImmediately, resetState, playbackStopped and
    renderBlock on the audio thread under the node lock, reading node-state
    values only through their relaxed atomics. */
class TVKEffectNodeBase : public TVKProcessorNodeBase
{
public:
    static constexpr int numAudioChannels = 2;
    static constexpr int channelsPerModulatableRow = 40;
    static constexpr int maxRows = 23;
    static constexpr int inputGainRow = 0;
    static constexpr int outputGainRow = 1;
    static constexpr int mixRow = 2;
    /** The gain stages never fade above this; the fade spans the 12 dB above the silence point. */
    static constexpr float highestSilenceDb = -24.0f;
    static constexpr float fadeSpanDb = 12.0f;
    static constexpr float fallbackGainFloorDb = -48.0f;

    [[nodiscard]] static constexpr int inputsForModulatableRows (int numModulatableRows) noexcept
    {
        return numAudioChannels + channelsPerModulatableRow * numModulatableRows;
    }

    TVKEffectNodeBase (int nodeNumber, int kind, int numModulatableRows, int mixLaw,
                       TVKProcessorInterface* processorInterface);

    //==============================================================================
    void storeStateToTree() override {}
    void validateLoadedState (bool fromHostSession) override;
    void playbackStopped() override {}
    /** After a loop or locate in the host (playheadJumped) nothing changes, so
        a tail plays on as the voice chain does. Any other reset (a preset load
        resets the graph) clears the stage and the effect's running state
        (tails, lines, filter memories) and applies the values again without
        ramps, so nothing of the old state is heard after the change. */
    void resetState (bool playheadJumped) override;
    void bindStateValues() override { stateValuesUpdated(); }
    void stateValuesUpdated() override {}

    /** Also marks the readout unprepared. */
    void releaseResources() override;

    [[nodiscard]] int getNumRows() const noexcept { return numRows; }
    /** The stage record of this block's values. */
    [[nodiscard]] TVKEffectIOStage::Parameters makeStageParameters (bool inputGainAfterDryCopy) const noexcept;

    TVKEffectIOStage stage;

protected:
    /** The frame's first prepare steps: the base's prepare, the gain stages'
        silence points from the gain rows' ranges and the stage. */
    void prepareFrame (double sampleRate, int maximumBlockSize);
    /** The last prepare step: marks the node prepared and asks for a full pull
        before its next block. */
    void finishFramePrepare();

    /** The effect's own reset (resetState runs it after the stage's). */
    virtual void resetEffect() noexcept {}

    /** Writes the default into the node state, then binds the value to it. */
    template <typename T>
    void bindStateValue (TVKReadOnlyCachedValue<TVKAtomicWrapper<T>>& value, const juce::Identifier& property,
                         T defaultValue)
    {
        state.setProperty (property, defaultValue, nullptr);
        value.referTo (state, property, defaultValue);
    }

    /** The mid of channels 0 and 1 for a spectrum display of the readout, at once. */
    static void feedSpectrum (TVKEffectReadout& readout, TVKEffectReadout::Feed feed,
                              const juce::AudioBuffer<float>& buffer) noexcept
    {
        if (auto* ring = readout.getSpectrumFeed (feed))
            TVKFrequencyAnalyzer::pushMid (*ring, buffer.getNumSamples(), buffer.getArrayOfReadPointers());
    }

    /** Hands the band filter's present coefficients to the readout when
        they differ from what it last handed over. Audio thread, or where the
        graph prepares the node; a few comparisons, no allocation. */
    void publishBandpass (TVKEffectReadout& readout, const TVKVariableBandpass& filter) noexcept;

    /** Sets a property only when the node state lacks it (older presets). */
    void addMissingProperty (const juce::Identifier& property, const juce::var& value);

private:
    [[nodiscard]] float gainFloorDb (int row) const noexcept;

    int numRows = 0;
    // What publishBandpass last handed over; the first call always publishes.
    TVKBandpassResponse publishedBandpass;
    bool bandpassPublished = false;
};
