/*
 * Gives a button painter its shadow, built with the owner's processor interface, or null without
 * an owner. The shadow gets its target only when attachShadowToOwner runs.
 */
#include "ui/kit/TVKButtonStyleBase.h"

#include "ui/kit/TVKButton.h"

TVKButtonStyleBase::TVKButtonStyleBase (TVKButton* owner)
    : ownerButton (owner),
      shadow (std::make_unique<TVKComponentShadow> (owner != nullptr ? owner->getProcessorInterface() : nullptr))
{
}

TVKButtonStyleBase::~TVKButtonStyleBase() = default;

void TVKButtonStyleBase::setLabel (juce::String, juce::Colour) {}

void TVKButtonStyleBase::attachShadowToOwner (bool show, int shadowType)
{
    shadow->setTargetComponent (ownerButton);
    shadow->setShadowVisible (show);
    shadow->setShadowType (shadowType);
}
