#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"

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

    auto underlayHasNewPath = true;

    if (underlayAnalyzer != nullptr)
        underlayHasNewPath = underlayAnalyzer->isPrepared() && reportTo (*underlayAnalyzer);

    if (mainAnalyzer != nullptr)
    {
        if (! mainAnalyzer->isPrepared())
            return;

        const auto mainHasNewPath = reportTo (*mainAnalyzer);

        if (! underlayHasNewPath || ! mainHasNewPath)
            return;
    }
    else if (underlayAnalyzer == nullptr || ! underlayHasNewPath)
    {
        return;
    }

    repaint();
}

void TVKMiniEffectAnalyzerDisplay::paint (juce::Graphics& g)
{
    if (underlayAnalyzer != nullptr)
    {
        underlayAnalyzer->getSpectrumSnapshot (scratchPath);

        if (! scratchPath.isEmpty() && ! g.getClipBounds().isEmpty())
        {
            g.setColour (juce::Colour (underlayFillColour));
            g.fillPath (scratchPath);
        }
    }

    if (mainAnalyzer == nullptr)
        return;

    mainAnalyzer->getSpectrumSnapshot (scratchPath);

    if (scratchPath.isEmpty() || g.getClipBounds().isEmpty())
        return;

    g.setColour (juce::Colour (mainFillColour));
    g.fillPath (scratchPath);
    g.setColour (juce::Colour (mainOutlineColour));
    g.strokePath (scratchPath, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
