#pragma once

#include "dsp/dynamics/TVKDynamicsAmp.h"
#include "dsp/filters/TVKVariableBandpass.h"
#include "dsp/reverb/TVKTesselReverb.h"
#include "nodes/effects/TVKEffectDucking.h"
#include "nodes/effects/TVKEffectNodeBase.h"

/** The rack's reverb (effect 1 of every slot): the input, band-limited by a
    variable band filter, runs through the Tessel reverb (pre-delay, chorus,
    diffuser, plate, width), whose output the dry input ducks. Size, decay
    and modulation map onto the reverb's settings; the dry path does not hear
    the input gain. No state values.

    Threads: as TVKEffectNodeBase; the reverb display reads the reverb's
    published state on the message thread. */
class TVKSimpleReverbNode final : public TVKEffectNodeBase
{
public:
    static constexpr int effectKind = 1;
    static constexpr int nodeKindNumber = 10;
    static constexpr int numModulatableRows = 10;

    enum Row
    {
        sizeRow = 3,
        decayRow,
        modulationRow,
        duckAmountRow,
        duckTimeRow,
        filterFrequencyRow,
        filterWidthRow
    };

    /** Node 33 + 11 x for slot x (A = 0 to L = 11). */
    TVKSimpleReverbNode (int nodeNumber, TVKProcessorInterface* processorInterface);
    ~TVKSimpleReverbNode() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void applyParametersImmediately() override { applyParameters (0, true); }
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }

    /** The reverb settings of size, decay and modulation values. */
    [[nodiscard]] static TVKTesselReverb::Settings settingsFor (float size, float decay, float modulation) noexcept;

    TVKTesselReverb reverb;
    TVKVariableBandpass bandFilter;
    TVKDynamicsAmp ducker;
    /** The input spectrum of the effect's display. */
    TVKEffectReadout readout { 1 };

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void resetEffect() noexcept override;

private:
    void applyParameters (int numSamples, bool immediate) noexcept;
    /** Hands the taps to the readout when they differ from the last ones handed over. */
    void publishTaps() noexcept;

    TVKReverbTaps publishedTaps;
    bool tapsPublished = false;
};
