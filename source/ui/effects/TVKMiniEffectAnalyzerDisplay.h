#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/readouts/TVKEffectReadout.h"
#include "ui/kit/TVKComponent.h"

class TVKFrequencyAnalyzer;

/** The spectrum analysers of an effect's feeds (its readout's input and, for
    the EQ and the filter, output spectrum): each feed's one consumer, owned by
    the panel that shows them and prepared at the node's rate once the node
    has run. The display that reads them goes before they do.

    Threads: message thread only (each analyser runs its own thread). */
class TVKEffectAnalyzers
{
public:
    TVKEffectAnalyzers (TVKProcessorInterface* processorToUse, TVKEffectReadout& readoutToUse);
    ~TVKEffectAnalyzers();

    /** The analyser of a feed; null for a feed the effect does not keep. */
    [[nodiscard]] TVKFrequencyAnalyzer* get (TVKEffectReadout::Feed feed) const noexcept;

    /** Prepares each analyser for the node's rate when the node is prepared
        and runs at a rate the analyser was not prepared for. */
    void prepareForNode();

    void setFrequencyRange (float minimumHz, float maximumHz);

private:
    TVKEffectReadout& readout;
    std::array<std::unique_ptr<TVKFrequencyAnalyzer>, TVKEffectReadout::maxFeeds> analyzers;

    JUCE_DECLARE_NON_COPYABLE (TVKEffectAnalyzers)
};

/** The live spectrum behind an effect's response display: an optional
    underlay analyser as a faint area and a main analyser as an area with an
    outline. It reports its bounds and visibility to the analysers every
    frame, so their threads run only while it shows, and repaints only when
    every analyser it shows has a new path. It takes no mouse clicks.

    Threads: message thread only. */
class TVKMiniEffectAnalyzerDisplay : public TVKComponent
{
public:
    /** The analysers are not owned and must outlive the display; the main one is required. */
    TVKMiniEffectAnalyzerDisplay (TVKProcessorInterface* processorToUse, TVKFrequencyAnalyzer* underlay,
                                  TVKFrequencyAnalyzer* main);
    ~TVKMiniEffectAnalyzerDisplay() override;

    void paint (juce::Graphics& g) override;
    void vBlankCallback() override;

    TVKFrequencyAnalyzer* underlayAnalyzer = nullptr;
    TVKFrequencyAnalyzer* mainAnalyzer = nullptr;
    /** Not owned, may be null: prepared for the node before each frame's check. */
    TVKEffectAnalyzers* analyzerOwner = nullptr;

    static constexpr juce::uint32 underlayFillColour = 0x406F788A;
    static constexpr juce::uint32 mainFillColour = 0x80353D47;
    static constexpr juce::uint32 mainOutlineColour = 0x804E5765;

private:
    /** Reports this display to a prepared analyser; whether it holds a new path. */
    bool reportTo (TVKFrequencyAnalyzer& analyzer);

    juce::Path scratchPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniEffectAnalyzerDisplay)
};
