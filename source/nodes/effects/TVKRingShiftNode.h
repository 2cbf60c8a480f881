#pragma once

#include "dsp/effects/TVKWaveShifter.h"
#include "nodes/effects/TVKOversampledEffectNode.h"

/** The rack's "Shifter" (effect 4 of every slot): the wave shifter (a
    frequency shift, a ring modulation or an amplitude modulation, chosen by
    "ShiftMode" and held to 0..2) at a raised rate inside the effect stage,
    with the dry path aligned and stop fades as the distortion has. The
    frequency row is in hertz, or, under its tempo-synced mapping, a signed
    note division turned into hertz at the node's tempo.

    Threads: as TVKEffectNodeBase; the wave shifter's display record reaches
    the response display as the readout's published copy. */
class TVKRingShiftNode final : public TVKOversampledEffectNode
{
public:
    static constexpr int effectKind = 4;
    static constexpr int nodeKindNumber = 15;
    static constexpr int numModulatableRows = 7;
    static constexpr int defaultShiftMode = 0;
    static constexpr float displaySkew = 3.0f;
    static constexpr float widestShiftHz = 5000.0f;
    static constexpr float feedbackCeiling = 0.999f;
    static constexpr float lowestFmCutoffHz = 2500.0f;
    static constexpr float highestFmCutoffHz = 10000.0f;
    /** The sync display spans 6 x 4 beats per second of tempo. */
    static constexpr float syncDisplayBeats = 24.0f;
    static constexpr int noShiftDivision = 28;
    static constexpr int lastDivision = 2 * noShiftDivision;

    enum Row
    {
        frequencyRow = 3,
        feedbackRow,
        fmRow,
        stereoRow
    };

    /** Node 36 + 11 x for slot x (A = 0 to L = 11). */
    TVKRingShiftNode (int nodeNumber, TVKProcessorInterface* processorInterface);
    ~TVKRingShiftNode() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void applyParametersImmediately() override;
    void bindStateValues() override;
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }

    /** Signed length in beats of sync index 0..56 (0 at 28); indices beyond are held to the ends. */
    [[nodiscard]] static double divisionBeats (int index) noexcept;

    TVKWaveShifter waveShifter;
    /** The wave shifter's display record for the response display (no spectrum feeds). */
    TVKEffectReadout readout { 0 };
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> shiftMode;

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void resetOversampledEffect() noexcept override { waveShifter.reset(); }

private:
    void applyParameters (bool immediate) noexcept;
    /** Copies the wave shifter's display record into the readout when it changed. */
    void publishDisplay() noexcept;
    [[nodiscard]] bool frequencyIsSynced() const noexcept;
};
