// Writes the seeds that come from the plug-in's own writers, into the folder
// given (tools/fuzz/seeds), each reader's in its folder:
//   preset        a saved preset of a patch with every parameter moved, one
//                 file to each App_State section (of the parameters, every
//                 sixteenth), so the seeds stay small and a run is quick
//   render_state  the same sections as state blocks of that patch
//   sub_preset    one sub-preset of each node kind, saved from a fresh instance
//   favorites     the favourites file of the Default preset and that patch
// The other readers' seeds are small files written by hand. Built in the fuzz
// configuration only: build/fuzz/tools/fuzz/orvia-fuzz-write-seeds tools/fuzz/seeds
#include <cstdio>
#include <set>

#include <juce_events/juce_events.h>

#include "base/TVKAppFolders.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKPresetStateKeys.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "presets/TVKPresetActions.h"
#include "presets/TVKPresetManager.h"
#include "presets/TVKSubPresetActions.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKStateBlock.h"

namespace
{
// The seeds' paths name this data home: the same on every machine.
const char* const dataHome = "/tmp/orvia-fuzz-seeds";
constexpr int patchSeed = 1;
constexpr int parameterStride = 16;

void copyInto (const juce::File& source, const juce::File& folder, const juce::String& name)
{
    (void) folder.createDirectory();

    if (! source.copyFileTo (folder.getChildFile (name)))
        std::fprintf (stderr, "cannot copy %s\n", source.getFullPathName().toRawUTF8());
}

/** The tree with App_State holding only the section at index, and of the
    parameters every parameterStride-th. */
juce::ValueTree keepSection (const juce::ValueTree& tree, int index)
{
    auto copy = tree.createCopy();
    auto appState = copy.getChildWithName ("App_State");
    const auto name = TVKConstants::appStateSectionNames[index];

    for (int i = appState.getNumChildren(); --i >= 0;)
        if (! appState.getChild (i).hasType (name))
            appState.removeChild (i, nullptr);

    if (index == TVKConstants::parametersSection)
    {
        auto parameters = appState.getChildWithName (name);

        for (int i = parameters.getNumChildren(); --i >= 0;)
            if (i % parameterStride != 0)
                parameters.removeChild (i, nullptr);
    }

    return copy;
}

juce::String seedName (int index)
{
    return TVKConstants::appStateSectionNames[index].toLowerCase().replace ("_", "-");
}

void writePresetSections (const juce::File& preset, const juce::File& folder)
{
    const auto tree = readPresetFileTree (preset, TVKFileBounds::presetBytes);
    (void) folder.createDirectory();

    for (int index = 0; index < TVKConstants::numAppStateSections; ++index)
        if (! writePresetText (folder.getChildFile (seedName (index) + ".xml"),
                               toPresetFileText (keepSection (tree, index))))
            std::fprintf (stderr, "cannot write the preset seeds\n");
}

void writeStateSections (OrviaAudioProcessor& processor, const juce::File& folder)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto tree = TVKStateBlock::parseTree (state.getData(), static_cast<int> (state.getSize())).tree;
    (void) folder.createDirectory();

    for (int index = 0; index < TVKConstants::numAppStateSections; ++index)
    {
        juce::MemoryBlock block;

        if (const auto xml = keepSection (tree, index).createXml())
            TVKStateBlock::write (*xml, block);

        if (block.isEmpty() ||
            ! folder.getChildFile (seedName (index) + ".bin").replaceWithData (block.getData(), block.getSize()))
            std::fprintf (stderr, "cannot write the state seeds\n");
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s SEEDS_FOLDER\n", argv[0]);
        return 2;
    }

    const juce::File seeds (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    (void) juce::File (dataHome).deleteRecursively();
    ::setenv ("XDG_DATA_HOME", dataHome, 1);

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OrviaAudioProcessor processor;
    auto& manager = *processor.getPresetManager();
    auto& presets = *manager.getPresetActions();

    presets.ensureDefaultPresetExists();
    const auto defaultPreset = getPresetsFolder().getChildFile ("User").getChildFile ("Default.xml");

    // One sub-preset of each kind, before the patch moves anything.
    auto& subPresets = *manager.getSubPresetActions();
    std::set<int> kinds;

    for (auto* node : processor.getAudioGraphManager()->getAllNodeProcessors())
    {
        if (node == nullptr || ! kinds.insert (node->getNodeKind()).second)
            continue;

        const auto kind = TVKConstants::getNodeKindName (node->getNodeKind());
        const auto file = getUserSubPresetFolder (kind).getChildFile ("Default.xml");
        juce::ValueTree tree;
        subPresets.createSubPresetTree (tree, node->getNodeId(), "Default");

        if (subPresets.saveSubPreset (tree, file, {}))
            copyInto (file, seeds.getChildFile ("sub_preset"), kind + ".xml");
    }

    juce::Random random (patchSeed);

    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());

    presets.saveCurrentPreset ("Warm Pad", { "PAD", "WARM" }, "User");
    const auto patchPreset = getPresetsFolder().getChildFile ("User").getChildFile ("Warm Pad.xml");
    writePresetSections (patchPreset, seeds.getChildFile ("preset"));
    writeStateSections (processor, seeds.getChildFile ("render_state"));

    auto& favorites = *manager.getFavoritesList();
    favorites.add (defaultPreset.getFullPathName());
    favorites.add (patchPreset.getFullPathName());
    (void) seeds.getChildFile ("favorites").createDirectory();

    if (! favorites.writeTo (seeds.getChildFile ("favorites").getChildFile ("two-presets")))
        std::fprintf (stderr, "cannot write the favourites\n");

    (void) juce::File (dataHome).deleteRecursively();
    return 0;
}
