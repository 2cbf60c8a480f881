#pragma once

#include <functional>

#include <juce_data_structures/juce_data_structures.h>

#include "interface/TVKProcessorInterface.h"

/** The "SessionInfo" tree of one plug-in instance: session defaults, parameter
    locks ("PARAM_LOCK_" + parameter identifier) and locked node properties
    (children "LOCKED_PROPS_" + tree number). It travels with the plug-in state,
    never with presets.

    Threads: the message thread, except setParameterLocked, which may be called
    from any thread; the tree has no lock. The lock notifier is set once while
    the processor is built. */
class TVKSessionInfo final : public TVKProcessorAccess
{
public:
    /** Tells the listeners of the parameter with that identifier that its lock
        state changed; does nothing when no parameter has it. The parameter
        manager plugs its lookup and the parameter's own notification in here. */
    using ParameterLockNotifier = std::function<void (const juce::String& parameterId)>;

    explicit TVKSessionInfo (TVKProcessorInterface* processorInterface);

    /** Stores each session default that is absent. */
    void setMissingDefaults();

    void setParameterLocked (const juce::String& parameterId, bool locked);
    [[nodiscard]] bool isParameterLocked (const juce::String& parameterId) const;

    void setPropertyLocked (int nodeId, const juce::Identifier& property, bool locked);

    /** Creates the node's empty lock child when it has none. */
    [[nodiscard]] bool isPropertyLocked (int nodeId, const juce::Identifier& property);

    juce::ValueTree& getValueTree() noexcept { return sessionTree; }

    void setParameterLockNotifier (ParameterLockNotifier notifier);

    static constexpr const char* parameterLockPrefix = "PARAM_LOCK_";
    static constexpr const char* lockedPropertiesPrefix = "LOCKED_PROPS_";
    static constexpr double defaultBpmScalar = 1.0;
    static constexpr int defaultBrowserSortType = 2;

private:
    juce::ValueTree getLockedPropertiesChild (int nodeId);

    juce::ValueTree sessionTree;
    ParameterLockNotifier lockNotifier;

    JUCE_DECLARE_NON_COPYABLE (TVKSessionInfo)
};

/** Sets the property when the tree is valid and lacks it (listeners are told). */
void setPropertyIfAbsent (juce::ValueTree& tree, const juce::Identifier& key, const juce::var& value);

/** Sets IS_NEW_SESSION of the session tree to false. */
void clearNewSessionFlag (juce::ValueTree& sessionTree);
