#include "ui/kit/TVKValueTreeControlBase.h"

#include "parameters/TVKParameterManager.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKSessionInfo.h"

TVKValueTreeControlBase::TVKValueTreeControlBase (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface)
{
    // The master is declared after this member: it exists only from here on.
    selfReference = this;
}

TVKValueTreeControlBase::~TVKValueTreeControlBase()
{
    for (auto treeId : watchedTreeIds)
        getValueTree (treeId).removeListener (this);

    masterReference.clear();
}

int TVKValueTreeControlBase::getPrimaryTreeId() const noexcept
{
    return watchedTreeIds.isEmpty() ? 0 : watchedTreeIds.getFirst();
}

juce::ValueTree& TVKValueTreeControlBase::getValueTree (int treeId)
{
    if (treeId == sessionInfoTreeId)
        return processor->getSessionInfo()->getValueTree();

    if (getPrimaryTreeId() == globalSettingsTreeId)
        return processor->getGlobalInfo()->getValueTree();

    return processor->getParameterManager()->getNodeValueTree (treeId);
}

void TVKValueTreeControlBase::attachToValueTree (int treeId, const juce::Identifier& property)
{
    watchedTreeIds.add (treeId);
    propertyId = property;
    getValueTree (getPrimaryTreeId()).addListener (this);
    propertyChangedOnMessageThread (propertyId);
}

void TVKValueTreeControlBase::addWatchedValueTree (int treeId)
{
    watchedTreeIds.add (treeId);
    getValueTree (treeId).addListener (this);
}

juce::var TVKValueTreeControlBase::getPropertyValue()
{
    const auto& tree = getValueTree (getPrimaryTreeId());

    if (! tree.isValid() || ! tree.hasProperty (propertyId))
        return 0;

    return tree[propertyId];
}

void TVKValueTreeControlBase::setPropertyValue (juce::var value)
{
    if (fadeOnChange)
        processor->beginChangeWithFadeOut();

    auto& tree = getValueTree (getPrimaryTreeId());

    if (tree.isValid())
        tree.setProperty (propertyId, value, nullptr);

    if (fadeOnChange)
        processor->endChangeAndFadeIn();
}

void TVKValueTreeControlBase::detachFromValueTrees()
{
    for (auto treeId : watchedTreeIds)
        getValueTree (treeId).removeListener (this);

    watchedTreeIds.clear();
    propertyId = {};
}

void TVKValueTreeControlBase::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (! propertyId.isNull() && property != propertyId)
        return;

    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        propertyChangedOnMessageThread (property);
        return;
    }

    juce::MessageManager::callAsync (
        [weakSelf = selfReference, property]
        {
            if (auto* self = weakSelf.get())
                self->propertyChangedOnMessageThread (property);
        });
}
