#pragma once

#include "graph/interface/TVKGraphFace.h"
#include "ui/kit/TVKButton.h"

class TVKEffectsBankFace;

/** The power button that switches the whole effects rack on and off. The
    bank's flag is the only state: the button shows it at construction and
    after every graph rebuild, so presets move it without extra messages.

    A click flips the flag and re-routes the bank inside the output fade;
    the routing holds its own rebuilds, so that one rebuild follows.

    Threads: message thread only. */
class TVKMiniEffectsBypassButton : public TVKButton, public TVKGraphFace::GraphListener
{
public:
    TVKMiniEffectsBypassButton (TVKProcessorInterface* processorInterface, int bankIndex = 0);
    ~TVKMiniEffectsBypassButton() override;

    void audioGraphRebuilt() override;

    TVKEffectsBankFace* effectsBank = nullptr;

private:
    void toggleRackBypass();
    void showBankState();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniEffectsBypassButton)
};
