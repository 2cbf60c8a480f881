#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "interface/TVKProcessorInterface.h"

/** Binds a control to one property of one or more value trees, each chosen by
    number: sessionInfoTreeId the instance's session tree, globalSettingsTreeId
    the machine-wide settings tree, any other number the state tree of that
    graph node. The first watched tree is the primary one: the only one read
    and written. Every watched tree is listened to, so the property's name
    changing in any of them refreshes the control.

    Threads: a tree may change on any thread (background work writes settings
    and node properties); propertyChangedOnMessageThread always runs on the
    message thread, at once or through a posted call that a control destroyed
    meanwhile never receives. Everything else runs on the message thread. */
class TVKValueTreeControlBase : public juce::ValueTree::Listener, public TVKProcessorAccess
{
public:
    explicit TVKValueTreeControlBase (TVKProcessorInterface* processorInterface);
    ~TVKValueTreeControlBase() override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    /** The control refreshes itself from `property` (message thread). */
    virtual void propertyChangedOnMessageThread (const juce::Identifier& property) = 0;

    /** Adds `treeId` to the watched trees, binds `property` and refreshes at
        once from the primary tree. Called once; further trees come through
        addWatchedValueTree. */
    void attachToValueTree (int treeId, const juce::Identifier& property);

    /** Listens to one more tree; the bound property stays, nothing refreshes. */
    void addWatchedValueTree (int treeId);

    /** The bound property of the primary tree; an integer 0 when the tree is
        invalid or lacks it. */
    [[nodiscard]] juce::var getPropertyValue();

    /** Writes the bound property of the primary tree (listeners hear only a
        real change); with fadeOnChange the write sits inside the processor's
        fade-out and fade-in, which run even when the tree is invalid. */
    void setPropertyValue (juce::var value);

    void detachFromValueTrees();

    /** The tree a number stands for (see the class comment). The settings
        tree is recognised by the primary number, as it is only ever primary. */
    juce::ValueTree& getValueTree (int treeId);

    juce::Array<int> watchedTreeIds;
    juce::Identifier propertyId;
    int sessionInfoTreeId = 101010101;
    int globalSettingsTreeId = 2130440;
    bool fadeOnChange = false;
    bool isLockable = false;

private:
    int getPrimaryTreeId() const noexcept;

    // Made in the constructor, on the message thread, so that a worker thread
    // only ever copies this reference, never creates the shared one.
    JUCE_DECLARE_WEAK_REFERENCEABLE (TVKValueTreeControlBase)
    juce::WeakReference<TVKValueTreeControlBase> selfReference;
    JUCE_DECLARE_NON_COPYABLE (TVKValueTreeControlBase)
};
