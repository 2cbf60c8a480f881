/*
 * Shows the effects bank's bypass flag as a toggle button and flips that flag on a click. The
 * constructor finds the bank, registers for graph rebuilds and shows the flag; after a click the
 * new state appears when audioGraphRebuilt reads the flag back. Without a graph there is no bank,
 * and clicks do nothing.
 */
#include "ui/effects/TVKMiniEffectsBypassButton.h"

#include "graph/interface/TVKEffectsBankFace.h"
#include "ui/effects/TVKEffectIcons.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKHelpText.h"

TVKMiniEffectsBypassButton::TVKMiniEffectsBypassButton (TVKProcessorInterface* processorInterface, int bankIndex)
    : TVKButton (processorInterface)
{
    if (auto* graph = processor->getGraphFace())
    {
        effectsBank = graph->getEffectsBankFace (bankIndex);
        graph->addGraphListener (this);
    }

    setStyle (TVKButtonStyles::flatSvg);

    if (auto* buttonStyle = getStyle())
    {
        const auto svg = TVKEffectIcons::power();
        buttonStyle->icon = TVKSVGIcon (svg.data, svg.size);
        buttonStyle->colourOff = TVKColours::grey5;
        buttonStyle->colourOffHover = TVKColours::grey4;
        buttonStyle->colourOn = TVKColours::violet2;
        buttonStyle->colourOnHover = TVKColours::violet1;
    }

    onIconAngle = 0.0f;
    offIconAngle = juce::MathConstants<float>::halfPi;
    // A click must not flip the toggle by itself, or the button could disagree with the bank;
    // showBankState alone sets it.
    setClickingTogglesState (false);
    fadeOnClick = true;
    onClickWhileFaded = [this] { toggleRackBypass(); };
    setTooltip (TVKHelpText::effectsRackBypass);
    showBankState();

    // setToggleState does not call buttonStateChanged when the state is already false.
    if (auto* buttonStyle = getStyle())
        buttonStyle->icon.rotation = getToggleState() ? onIconAngle : offIconAngle;
}

TVKMiniEffectsBypassButton::~TVKMiniEffectsBypassButton()
{
    if (auto* graph = processor->getGraphFace())
        graph->removeGraphListener (this);
}

void TVKMiniEffectsBypassButton::audioGraphRebuilt()
{
    showBankState();
}

void TVKMiniEffectsBypassButton::showBankState()
{
    // Lit means that the rack is running, the opposite of the flag.
    if (effectsBank != nullptr)
        setToggleState (! effectsBank->isGloballyBypassed(), juce::dontSendNotification);
}

void TVKMiniEffectsBypassButton::toggleRackBypass()
{
    if (effectsBank == nullptr)
        return;

    // The flag changes first, so that the routing is updated with the new value already in place.
    effectsBank->setGloballyBypassed (! effectsBank->isGloballyBypassed());
    effectsBank->updateRouting();
}
