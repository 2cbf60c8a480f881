/*
 * Fills its area with one bank panel that it owns; without a processor or a graph the panel is
 * still built, with a null bank, so resized can rely on it.
 */
#include "ui/effects/TVKMiniEffectsView.h"

#include "ui/effects/TVKMiniEffectBankPanel.h"

TVKMiniEffectsView::TVKMiniEffectsView (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    auto* graph = processor != nullptr ? processor->getGraphFace() : nullptr;
    bankPanel = std::make_unique<TVKMiniEffectBankPanel> (processor,
                                                          graph != nullptr ? graph->getEffectsBankFace (0) : nullptr);
    addAndMakeVisible (*bankPanel);
}

TVKMiniEffectsView::~TVKMiniEffectsView() = default;

void TVKMiniEffectsView::resized()
{
    bankPanel->setBounds (getLocalBounds());
}
