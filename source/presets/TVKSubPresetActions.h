#pragma once

#include <functional>

#include <juce_data_structures/juce_data_structures.h>

#include "interface/TVKProcessorInterface.h"

/** Sub-presets: the settings of one graph node (or a curve editor's curves)
    in files grouped by type and pack under the SubPresets folder.

    Threads: the message thread. Holds only the processor interface. */
class TVKSubPresetActions : public TVKProcessorAccess
{
public:
    using LoadFunction = std::function<void (juce::ValueTree&)>;

    using TVKProcessorAccess::TVKProcessorAccess;

    /** The node's sub-preset tree (its kind's class name, "Meta",
        "Node_Properties" without bypass and modulation connections,
        "Parameters") with subPresetName as its "SubPresetName"; the node
        itself is left alone. Leaves result invalid when no node has the id. */
    void createSubPresetTree (juce::ValueTree& result, int nodeId, const juce::String& subPresetName);

    /** Checks the location and name, then writes. True when the file was
        written; every failure is logged and told to the user. */
    bool saveSubPreset (juce::ValueTree tree, const juce::File& file, const juce::String& tag);

    /** saveSubPreset of the node's tree named after the file; only once the
        file is written does the node's "SubPresetName" take that name, so a
        refused save leaves no name that no file has. */
    bool saveNodeSubPreset (int nodeId, const juce::File& file, const juce::String& tag);

    /** Reads the file and hands the tree to loadFunction; a missing file does
        nothing, one that does not parse is logged and not applied. */
    void loadSubPresetFile (const juce::File& file, const LoadFunction& loadFunction, const juce::String& tag,
                            bool withFade);

    /** A random sub-preset of the type, never the User pack's "Default" nor the
        node's current one. */
    void loadRandomSubPreset (const juce::String& typeName, const LoadFunction& loadFunction, const juce::String& tag,
                              int nodeId);

    /** The next (step +1) or previous (-1) sub-preset after currentName,
        wrapping; the first when currentName names none. */
    void loadAdjacentSubPreset (const juce::String& typeName, const juce::String& currentName,
                                const LoadFunction& loadFunction, const juce::String& tag, int step);

    /** Applies a node sub-preset tree to the node, keeping its bypass, its
        modulation amounts, bipolar flags and depth ranges, and locked
        properties and parameters. A tree whose type is not the node's kind is
        refused with a log line. */
    LoadFunction getStandardSubPresetLoadFunction (int nodeId);
};

/** Every sub-preset of the type: each pack folder below the type folder, at any
    depth, in natural name order, with its own "*.xml" files in natural order. */
juce::Array<juce::File> listSubPresetFiles (const juce::String& typeName);
