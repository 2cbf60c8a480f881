#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Parameter locks: a lock is the bool property "PARAM_LOCK_" + parameter
    identifier of the session's "SessionInfo" tree; absent means unlocked.
    Reads take no lock and run on the calling thread. */
namespace TVKParameterLocks
{
inline const juce::String lockPropertyPrefix { "PARAM_LOCK_" };

[[nodiscard]] inline juce::Identifier getLockPropertyName (const juce::String& parameterID)
{
    return juce::Identifier (lockPropertyPrefix + parameterID);
}

/** Whether the session tree holds a true lock for the parameter. */
[[nodiscard]] inline bool isParameterLockedInTree (const juce::ValueTree& sessionTree, const juce::String& parameterID)
{
    if (parameterID.isEmpty() || ! sessionTree.isValid())
        return false;

    return static_cast<bool> (sessionTree.getProperty (getLockPropertyName (parameterID), false));
}
} // namespace TVKParameterLocks
