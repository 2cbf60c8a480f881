#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <juce_data_structures/juce_data_structures.h>

#include "base/TVKXmlReader.h"
#include "interface/TVKProcessorInterface.h"
#include "services/TVKIssues.h"

/** The preset tree of the running state and its road back: building the tree,
    applying one, loading and saving preset files and the default preset.

    Threads: the message thread, except createPresetTree and applyPresetTree
    for the host state, which run on the host's calling thread. Holds only the
    processor interface. */
class TVKPresetActions : public TVKProcessorAccess
{
public:
    using TVKProcessorAccess::TVKProcessorAccess;

    /** "Orvia" with "Meta" and "App_State" (six sections) of the running state.
        Section trees are copies: nothing live is parented into the result. */
    juce::ValueTree createPresetTree();

    /** Applies a preset tree. False when the version gate refused it (the
        "Update required" notice is queued and nothing changed). Sections the
        tree lacks keep the current state. */
    bool applyPresetTree (const juce::ValueTree& tree, bool restoringHostState, const juce::String& filePath,
                          const juce::String& name, const juce::String& uuid, const juce::String& packName);

    /** The version a preset tree's "Meta" names ("0.0.0" when none), and
        whether the version gate refuses the tree: a major version above this
        plug-in's. Pure; any thread (the offline host asks before it hands a
        state over). */
    [[nodiscard]] static juce::String getPresetVersion (const juce::ValueTree& tree);
    [[nodiscard]] static bool isRefusedByVersionGate (const juce::ValueTree& tree);

    /** Reads and applies a preset file; a missing or unreadable file is
        reported with a notice and changes nothing. */
    void loadDiskBasedPresetFile (const juce::File& file, const juce::String& packName);

    /** Saves the running state as name in the User pack, asking before it
        overwrites a preset. Name and tags are checked first. */
    void saveCurrentPreset (juce::String name, juce::StringArray tags, const juce::String& packName);

    /** Writes the running state to the file with a new identifier and makes
        it the current preset. False (with the save-failure notice) when the
        file could not be written. */
    bool writePresetFile (const juce::StringArray& tags, const juce::File& file, const juce::String& packName);

    /** Loads User/name (".xml" appended unless present) and then shows the
        instance as "Default"; a missing file queues a notice. */
    void loadInitPreset (const juce::String& name);

    /** Writes User/Default.xml from the running state when no such file exists. */
    void ensureDefaultPresetExists();

    /** How many trees were applied so far (any thread). */
    [[nodiscard]] int getNumTreesApplied() const noexcept { return numTreesApplied.load(); }

    static inline const juce::String userPackName { "User" };
    static inline const juce::String presetExtension { ".xml" };

private:
    std::atomic<int> numTreesApplied { 0 };
};

/** Fills one of the sections "Node_Properties" (kind 0),
    "Processor_Group_States" (1) or "Processor_Group_Bank_States" (2). */
void appendGraphStateSection (TVKProcessorInterface* processor, juce::ValueTree& section, int kind);

/** The "Invalid preset name" notice with the caller's message. */
std::shared_ptr<TVKIssues::Notification> makeInvalidPresetNameNotice (TVKProcessorInterface* processor,
                                                                      const juce::String& message, bool warningIcon);

/** The "Invalid preset name" notice for a name longer than a file name may be. */
std::shared_ptr<TVKIssues::Notification> makeNameTooLongNotice (TVKProcessorInterface* processor);

/** Queues the notice with both flags set; does nothing without a queue. */
void queuePresetNotice (TVKProcessorInterface* processor, std::shared_ptr<TVKIssues::IssueBase> notice);

/** The preset text form: declaration, an empty line, a wrap of 60, "\r\n". */
juce::String toPresetFileText (const juce::ValueTree& tree);

/** Writes the text whole or not at all (the previous file stays). */
bool writePresetText (const juce::File& file, const juce::String& text);

/** A preset or sub-preset file of at most maxBytes as a value tree, through
    the safe reader; invalid when it is missing or does not parse. */
juce::ValueTree readPresetFileTree (const juce::File& file, size_t maxBytes,
                                    const TVKXmlReader::ElementFilter& filter = {}, juce::String* error = nullptr);

/** Skips, before JUCE sees their names, the elements of a preset tree or a
    plug-in state that applying it would pass over: children of the root,
    "App_State" and its sections whose names no reader looks for, parameters
    the processor does not have, nodes and groups the graph does not name.
    Without a parameter manager every parameter element is kept. */
[[nodiscard]] TVKXmlReader::ElementFilter makePresetTreeFilter (TVKProcessorInterface* processor);

/** The notice that tells a preset or sub-preset file could not be written. */
std::shared_ptr<TVKIssues::IssueBase> makeSaveFailedNotice (TVKProcessorInterface* processor, const juce::File& file);
