#pragma once

#include "dsp/effects/TVKCrushDistortion.h"
#include "nodes/effects/TVKOversampledEffectNode.h"

/** The rack's distortion (effect 0 of every slot, "Distortion A" .. "L"):
    the crush distortion at a raised rate inside the effect stage, the dry
    path delayed by the oversampler's latency, fades and an oversampler reset
    around a transport stop. "FilterMode" is kept in the node state (default
    1); the distortion always runs its band-only mode, whatever it holds.

    Threads: as TVKEffectNodeBase. */
class TVKCrushDistortionNode final : public TVKOversampledEffectNode
{
public:
    static constexpr int effectKind = 0;
    static constexpr int nodeKindNumber = 9;
    static constexpr int numModulatableRows = 9;
    static constexpr int defaultFilterMode = 1;

    enum Row
    {
        driveRow = 3,
        crushRow,
        biasRow,
        toneRow,
        filterFrequencyRow,
        filterBandWidthRow
    };

    /** Node 32 + 11 x for slot x (A = 0 to L = 11). */
    TVKCrushDistortionNode (int nodeNumber, TVKProcessorInterface* processorInterface);
    ~TVKCrushDistortionNode() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void applyParametersImmediately() override;
    void bindStateValues() override;
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }

    TVKCrushDistortion distortion;
    /** The input spectrum of the effect's display. */
    TVKEffectReadout readout { 1 };
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> filterMode;

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void resetOversampledEffect() noexcept override { distortion.reset(); }

private:
    [[nodiscard]] TVKCrushDistortion::Parameters makeDistortionParameters() const noexcept;
};
