/*
 * Keeps one instance's session values in a single ValueTree: defaults and parameter locks as
 * properties of the root, node property locks in one child per node. Writes pass no undo manager,
 * so none of them can be undone. A lock that was never stored reads as unlocked.
 */
#include "services/TVKSessionInfo.h"

#include "base/TVKServiceKeys.h"
#include "constants/TVKNodeNames.h"

TVKSessionInfo::TVKSessionInfo (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface), sessionTree (juce::Identifier (TVKConstants::sessionInfoName))
{
    setMissingDefaults();
}

// Values already in the tree are kept, so this can be called again on a filled tree.
void TVKSessionInfo::setMissingDefaults()
{
    setPropertyIfAbsent (sessionTree, TVKServiceKeys::GLOBAL_BPM_SCALAR, defaultBpmScalar);
    setPropertyIfAbsent (sessionTree, TVKServiceKeys::BROWSER_SORT_TYPE, defaultBrowserSortType);
    setPropertyIfAbsent (sessionTree, TVKServiceKeys::IS_NEW_SESSION, true);

    // Tested here so that a new identifier is generated only when one is needed.
    if (! sessionTree.hasProperty (TVKServiceKeys::SESSION_ID))
        sessionTree.setProperty (TVKServiceKeys::SESSION_ID, juce::Uuid().toString(), nullptr);
}

void TVKSessionInfo::setParameterLocked (const juce::String& parameterId, bool locked)
{
    sessionTree.setProperty (parameterLockPrefix + parameterId, locked, nullptr);

    // Told even when the stored value did not change.
    if (lockNotifier)
        lockNotifier (parameterId);
}

bool TVKSessionInfo::isParameterLocked (const juce::String& parameterId) const
{
    return static_cast<bool> (sessionTree.getProperty (parameterLockPrefix + parameterId, false));
}

juce::ValueTree TVKSessionInfo::getLockedPropertiesChild (int nodeId)
{
    const juce::Identifier childType (lockedPropertiesPrefix + juce::String (nodeId));
    return sessionTree.getOrCreateChildWithName (childType, nullptr);
}

// Unlocking removes the property instead of storing false, so the child holds only the locked
// ones.
void TVKSessionInfo::setPropertyLocked (int nodeId, const juce::Identifier& property, bool locked)
{
    auto child = getLockedPropertiesChild (nodeId);

    if (locked)
        child.setProperty (property, true, nullptr);
    else
        child.removeProperty (property, nullptr);
}

bool TVKSessionInfo::isPropertyLocked (int nodeId, const juce::Identifier& property)
{
    return static_cast<bool> (getLockedPropertiesChild (nodeId).getProperty (property, false));
}

void TVKSessionInfo::setParameterLockNotifier (ParameterLockNotifier notifier)
{
    lockNotifier = std::move (notifier);
}

// An invalid tree is left alone, since it cannot hold properties.
void setPropertyIfAbsent (juce::ValueTree& tree, const juce::Identifier& key, const juce::var& value)
{
    if (tree.isValid() && ! tree.hasProperty (key))
        tree.setProperty (key, value, nullptr);
}

void clearNewSessionFlag (juce::ValueTree& sessionTree)
{
    // Stored as false, not removed: setMissingDefaults would set an absent flag back to true.
    sessionTree.setProperty (TVKServiceKeys::IS_NEW_SESSION, false, nullptr);
}
