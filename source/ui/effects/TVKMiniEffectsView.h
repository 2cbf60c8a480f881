#pragma once

#include <memory>

#include "ui/kit/TVKComponent.h"

class TVKMiniEffectBankPanel;

/** The rack page: the list of effects bank 0 over its whole area. */
class TVKMiniEffectsView : public TVKComponent
{
public:
    explicit TVKMiniEffectsView (TVKProcessorInterface* processorToUse);
    ~TVKMiniEffectsView() override;

    void resized() override;

    TVKMiniEffectBankPanel* getBankPanel() const noexcept { return bankPanel.get(); }

private:
    std::unique_ptr<TVKMiniEffectBankPanel> bankPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniEffectsView)
};
