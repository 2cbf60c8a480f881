#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/readouts/TVKSpectrumAnalyzerFace.h"
#include "ui/kit/TVKComponent.h"

/** The live spectrum behind an effect's response display: an optional
    underlay analyser as a faint area and a main analyser as an area with an
    outline. It reports its bounds and visibility to the analysers every
    frame, so their threads run only while it shows. When every analyser it
    shows has a new path it takes those that changed, and repaints only
    where they differ from the paths it drew (nothing at all, and nothing
    copied, on a spectrum that stands still, as on silence). It takes no mouse clicks.

    Threads: message thread only. */
class TVKMiniEffectAnalyzerDisplay : public TVKComponent
{
public:
    /** The analysers are not owned and must outlive the display; the main one is required. */
    TVKMiniEffectAnalyzerDisplay (TVKProcessorInterface* processorToUse, TVKSpectrumAnalyzerFace* underlay,
                                  TVKSpectrumAnalyzerFace* main);
    ~TVKMiniEffectAnalyzerDisplay() override;

    void paint (juce::Graphics& g) override;
    void vBlankCallback() override;

    TVKSpectrumAnalyzerFace* underlayAnalyzer = nullptr;
    TVKSpectrumAnalyzerFace* mainAnalyzer = nullptr;
    /** Not owned, may be null: prepared for the node before each frame's check. */
    TVKEffectAnalyzersFace* analyzerOwner = nullptr;

    static constexpr juce::uint32 underlayFillColour = 0x406F788A;
    static constexpr juce::uint32 mainFillColour = 0x80353D47;
    static constexpr juce::uint32 mainOutlineColour = 0x804E5765;

    /** The paths drawn: the analysers' newest when the display last took them. */
    juce::Path underlayPath, mainPath;

    /** The main outline's width. */
    static constexpr float outlineWidth = 1.0f;

private:
    /** Reports this display to a prepared analyser; whether it holds a new path. */
    bool reportTo (TVKSpectrumAnalyzerFace& analyzer);
    /** Takes the newest paths and repaints where they differ from those drawn. */
    void takeNewPaths();

    juce::Path scratchPath;
    /** The analysers' numbers of the paths drawn. */
    std::uint64_t underlayVersion = 0, mainVersion = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniEffectAnalyzerDisplay)
};
