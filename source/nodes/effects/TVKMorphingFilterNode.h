#pragma once

#include "dsp/filters/TVKTPTMorphFilter.h"
#include "nodes/effects/TVKEffectNodeBase.h"

/** The rack's filter (effect 5 of every slot): a resonant state-variable
    filter of 12 or 24 dB per octave ("FilterOrder" 0 or below, above 0; 24 by
    default) whose response morphs from low-pass (0) through band-pass (1/3)
    and high-pass (2/3) to notch (1), with a stereo spread of the cut-off.
    Its input and output feed the filter display's analysers.

    Threads: as TVKEffectNodeBase; the display reads the filter's sections,
    order and morph as the readout's published copy. */
class TVKMorphingFilterNode final : public TVKEffectNodeBase
{
public:
    static constexpr int effectKind = 5;
    static constexpr int nodeKindNumber = 13;
    static constexpr int numModulatableRows = 7;
    static constexpr int defaultFilterOrder = 1;
    static constexpr float lowestQ = 0.70710677f;
    static constexpr float resonanceQSpan = 21.920309f;

    enum Row
    {
        cutoffRow = 3,
        resonanceRow,
        spreadRow,
        morphRow
    };

    /** Node 37 + 11 x for slot x (A = 0 to L = 11). */
    TVKMorphingFilterNode (int nodeNumber, TVKProcessorInterface* processorInterface);
    ~TVKMorphingFilterNode() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void applyParametersImmediately() override;
    void bindStateValues() override;
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }
    /** A stored state without "FilterOrder" (an older preset) gets 24 dB per octave. */
    void validateLoadedState (bool fromHostSession) override;

    /** Q of a resonance value: 0.7071 at 0 to 22.627 at 1. */
    [[nodiscard]] static float qForResonance (float resonance) noexcept { return lowestQ + resonanceQSpan * resonance; }

    TVKTPTMorphFilter filter;
    /** The input and output spectra of the effect's display. */
    TVKEffectReadout readout { 2 };
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> filterOrder;

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void resetEffect() noexcept override { filter.reset(); }

private:
    void applyFilter (bool immediate) noexcept;
    /** Hands the sections, order and morph to the readout when they differ
        from what it last handed over. Audio thread, or where the graph
        prepares the node; no allocation. */
    void publishResponse() noexcept;

    TVKMorphFilterResponse publishedResponse;
    bool responsePublished = false;
};
