#pragma once

#include <array>
#include <memory>

#include "nodes/effects/TVKFrequencyAnalyzer.h"
#include "nodes/readouts/TVKEffectReadout.h"
#include "nodes/readouts/TVKSpectrumAnalyzerFace.h"

/** The spectrum analysers of an effect's feeds (its readout's input and, for
    the EQ and the filter, output spectrum): each feed's one consumer, owned by
    the panel that shows them and prepared at the node's rate once the node
    has run.

    Threads: message thread only (each analyser runs its own thread). */
class TVKEffectAnalyzers final : public TVKEffectAnalyzersFace
{
public:
    TVKEffectAnalyzers (TVKProcessorInterface* processorToUse, TVKEffectReadout& readoutToUse);
    ~TVKEffectAnalyzers() override;

    [[nodiscard]] TVKFrequencyAnalyzer* get (TVKEffectReadout::Feed feed) const noexcept override;
    void prepareForNode() override;
    void setFrequencyRange (float minimumHz, float maximumHz) override;

private:
    TVKEffectReadout& readout;
    std::array<std::unique_ptr<TVKFrequencyAnalyzer>, TVKEffectReadout::maxFeeds> analyzers;

    JUCE_DECLARE_NON_COPYABLE (TVKEffectAnalyzers)
};
