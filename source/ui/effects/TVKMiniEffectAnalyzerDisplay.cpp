/*
 * Draws one or two live spectra from stored paths and repaints only the area that changed. Each
 * vertical blank reports bounds and visibility to the prepared analysers, then goes on only if
 * those present have new paths. Taking a path swaps it with the drawn one and adds its changed
 * area to a single repaint, so painting itself asks the analysers for nothing.
 */
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"

#include <tuple>

#include "ui/kit/TVKPathChange.h"

TVKMiniEffectAnalyzerDisplay::TVKMiniEffectAnalyzerDisplay (TVKProcessorInterface* processorToUse,
                                                            TVKSpectrumAnalyzerFace* underlay,
                                                            TVKSpectrumAnalyzerFace* main)
    : TVKComponent (processorToUse), underlayAnalyzer (underlay), mainAnalyzer (main)
{
    setCallVBlankCallback (true);
    setInterceptsMouseClicks (false, false);
}

TVKMiniEffectAnalyzerDisplay::~TVKMiniEffectAnalyzerDisplay()
{
    // Withdraws the flag under the same key, this, that reportTo uses; the analysers outlive the
    // display.
    for (auto* analyzer : { underlayAnalyzer, mainAnalyzer })
        if (analyzer != nullptr)
            analyzer->getConsumerFlag (this, getLocalBounds(), false);
}

bool TVKMiniEffectAnalyzerDisplay::reportTo (TVKSpectrumAnalyzerFace& analyzer)
{
    analyzer.getConsumerFlag (this, { 0, 0, getWidth(), getHeight() }, isShowingOnDisplay());
    return analyzer.hasNewPath();
}

void TVKMiniEffectAnalyzerDisplay::vBlankCallback()
{
    if (analyzerOwner != nullptr)
        analyzerOwner->prepareForNode();

    // Starts true so that an absent underlay does not hold back the main spectrum.
    auto underlayHasNewPath = true;

    if (underlayAnalyzer != nullptr)
        underlayHasNewPath = underlayAnalyzer->isPrepared() && reportTo (*underlayAnalyzer);

    if (mainAnalyzer != nullptr)
    {
        if (! mainAnalyzer->isPrepared())
            return;

        // Called before the test below: inside it, an underlay without a new path would
        // short-circuit the call and the main analyser would miss this frame's bounds and
        // visibility.
        const auto mainHasNewPath = reportTo (*mainAnalyzer);

        if (! underlayHasNewPath || ! mainHasNewPath)
            return;
    }
    else if (underlayAnalyzer == nullptr || ! underlayHasNewPath)
    {
        return;
    }

    takeNewPaths();
}

void TVKMiniEffectAnalyzerDisplay::takeNewPaths()
{
    // A mitred joint reaches out up to a few widths, and a pixel of antialiasing beyond.
    constexpr float margin = 4.0f * outlineWidth + 1.0f;
    juce::Rectangle<float> changed;

    for (const auto& [analyzer, drawn, version] : { std::tuple { underlayAnalyzer, &underlayPath, &underlayVersion },
                                                    std::tuple { mainAnalyzer, &mainPath, &mainVersion } })
        if (analyzer != nullptr && analyzer->getSpectrumSnapshot (scratchPath, *version))
        {
            // Filled as it is: the closing line from the last bin to the first
            // moves with either, and the fill lies within the path's bounds.
            const auto area = changedAreaOfPaths (*drawn, scratchPath, margin, true);
            // With no area to go by, the old and new bounds are both repainted, so nothing of the
            // old outline stays behind. The margin is 4 * 1 + 1 = 5 pixels.
            changed = changed.getUnion (
                area.has_value() ? *area : drawn->getBounds().getUnion (scratchPath.getBounds()).expanded (margin));
            // Swapping copies no points; the old path lands in scratchPath, to be used for the
            // next snapshot.
            drawn->swapWithPath (scratchPath);
        }

    if (! changed.isEmpty())
        repaint (changed.getSmallestIntegerContainer());
}

void TVKMiniEffectAnalyzerDisplay::paint (juce::Graphics& g)
{
    if (g.getClipBounds().isEmpty())
        return;

    if (underlayAnalyzer != nullptr && ! underlayPath.isEmpty())
    {
        g.setColour (juce::Colour (underlayFillColour));
        g.fillPath (underlayPath);
    }

    if (mainAnalyzer == nullptr || mainPath.isEmpty())
        return;

    g.setColour (juce::Colour (mainFillColour));
    g.fillPath (mainPath);
    g.setColour (juce::Colour (mainOutlineColour));
    g.strokePath (mainPath,
                  juce::PathStrokeType (outlineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
