#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"

#include "dsp/TVKFrequencyAnalyzer.h"

TVKEffectAnalyzers::TVKEffectAnalyzers (TVKProcessorInterface* processorToUse, TVKEffectReadout& readoutToUse)
    : readout (readoutToUse)
{
    for (int feed = 0; feed < TVKEffectReadout::maxFeeds; ++feed)
        if (auto* ring = readout.getSpectrumFeed (static_cast<TVKEffectReadout::Feed> (feed)))
            analyzers[static_cast<size_t> (feed)] = std::make_unique<TVKFrequencyAnalyzer> (processorToUse, *ring);
}

TVKEffectAnalyzers::~TVKEffectAnalyzers() = default;

TVKFrequencyAnalyzer* TVKEffectAnalyzers::get (TVKEffectReadout::Feed feed) const noexcept
{
    return feed >= 0 && feed < TVKEffectReadout::maxFeeds ? analyzers[static_cast<size_t> (feed)].get() : nullptr;
}

void TVKEffectAnalyzers::prepareForNode()
{
    const auto rate = readout.sampleRate.get();

    if (! readout.prepared.get() || ! (rate > 0.0f))
        return;

    for (auto& analyzer : analyzers)
        if (analyzer != nullptr && (! analyzer->prepared || analyzer->getSampleRate() != rate))
            analyzer->prepare (rate);
}

void TVKEffectAnalyzers::setFrequencyRange (float minimumHz, float maximumHz)
{
    for (auto& analyzer : analyzers)
        if (analyzer != nullptr)
            analyzer->setFrequencyRange (minimumHz, maximumHz);
}

TVKMiniEffectAnalyzerDisplay::TVKMiniEffectAnalyzerDisplay (TVKProcessorInterface* processorToUse,
                                                            TVKFrequencyAnalyzer* underlay, TVKFrequencyAnalyzer* main)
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

bool TVKMiniEffectAnalyzerDisplay::reportTo (TVKFrequencyAnalyzer& analyzer)
{
    analyzer.getConsumerFlag (this, { 0, 0, getWidth(), getHeight() }, isShowing());
    return analyzer.newPath.load();
}

void TVKMiniEffectAnalyzerDisplay::vBlankCallback()
{
    if (analyzerOwner != nullptr)
        analyzerOwner->prepareForNode();

    auto underlayHasNewPath = true;

    if (underlayAnalyzer != nullptr)
        underlayHasNewPath = underlayAnalyzer->prepared.load() && reportTo (*underlayAnalyzer);

    if (mainAnalyzer != nullptr)
    {
        if (! mainAnalyzer->prepared.load())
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
