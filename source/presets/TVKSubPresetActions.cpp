/*
 * Writes the state of one graph node to a sub-preset file and loads such files back, by path, at
 * random or by stepping through the sorted list. Saving builds a tree named after the node's kind
 * with the children Meta, Node_Properties and Parameters, checks the target's place and name, and
 * announces the save only once the file is written. Both the random and the stepping load end in
 * loadSubPresetFile, which parses the file first and then hands the tree to the caller's
 * LoadFunction, between a fade out and a fade in when asked. The standard LoadFunction applies the
 * tree to a node of the same kind. Saved files carry neither the node's bypass state nor its
 * modulation.
 */
#include "presets/TVKSubPresetActions.h"

#include "base/TVKAppFolders.h"
#include "constants/TVKMessageNames.h"
#include "constants/TVKModulationKeys.h"
#include "constants/TVKNodeNames.h"
#include "graph/TVKNodeHandler_Parameters.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "interface/TVKPluginIdentity.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "messaging/TVKPost.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "platform/TVKPlatformFiles.h"
#include "presets/TVKPresetActions.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKLogger.h"
#include "services/TVKUpdateIssues.h"

namespace
{
const juce::Identifier metaType { "Meta" };
const juce::Identifier nodePropertiesType { "Node_Properties" };
const juce::Identifier parametersType { "Parameters" };
constexpr int subPresetSavedEditKind = 6;
constexpr int subPresetLoadedEditKind = 7;
constexpr int numModulators = 20;

// The values are passed as the kind index of getModulationPropertyID, so order matters: without
// bypassKind, bipolarKind would drop from 2 to 1 and name another property.
enum ModulationKind
{
    amountKind = 0,
    bypassKind,
    bipolarKind,
    remapSkewKind,
    depthRangeKind
};

// Gives null for a missing processor, a missing graph or a negative id, so callers need one check
// only. A node that was found also proves that the processor is not null, which is why they use it
// unchecked afterwards.
TVKProcessorNodeBase* findNode (TVKProcessorInterface* processor, int nodeId)
{
    auto* graph = processor != nullptr ? processor->getAudioGraphManager() : nullptr;
    return graph != nullptr && nodeId >= 0 ? graph->getNodeProcessor (nodeId) : nullptr;
}

using TVKMessaging::post;

void countEdit (TVKProcessorInterface* processor, int kind)
{
    if (processor != nullptr)
        processor->getAnalyticsManager()->countEdit (kind);
}

void queueNotice (TVKProcessorInterface* processor, const juce::String& title, const juce::String& message)
{
    queuePresetNotice (processor,
                       std::make_shared<TVKIssues::Notification> (processor, title, message, juce::String()));
}
} // namespace

juce::Array<juce::File> listSubPresetFiles (const juce::String& typeName)
{
    using TVKPlatformFiles::FindWhat;

    // Links are followed, but a folder reached again (a link to "." or to a
    // parent) is not listed twice.
    const auto typeFolder = getSubPresetTypeFolder (typeName);
    // Folders are sorted first and files then within each folder, so the result is ordered by
    // folder before name: A/Zap.xml comes before B/Air.xml. loadAdjacentSubPreset steps in this
    // order.
    auto folders = listFolderContents (typeFolder, FindWhat::folders, true);
    sortFilesByName (folders);

    juce::Array<juce::File> files;

    for (const auto& folder : folders)
    {
        auto own = listFolderContents (folder, FindWhat::regularFiles, false, "*.xml");
        sortFilesByName (own);
        files.addArray (own);
    }

    return files;
}

void TVKSubPresetActions::createSubPresetTree (juce::ValueTree& result, int nodeId, const juce::String& subPresetName)
{
    auto* node = findNode (processor, nodeId);

    if (node == nullptr)
    {
        // An invalid tree is the failure signal; saveNodeSubPreset tests for it before it writes
        // anything.
        result = {};
        return;
    }

    result = juce::ValueTree (TVKConstants::getNodeKindName (node->getNodeKind()));
    juce::ValueTree meta (metaType);
    meta.setProperty ("PRODUCT_ID", juce::String (TVKPluginIdentity::productName).toLowerCase(), nullptr);
    meta.setProperty ("VERSION", TVKPluginIdentity::versionNumber, nullptr);
    result.appendChild (meta, nullptr);

    // The node must store its current state first, or the copy below would take whatever its tree
    // held before.
    node->storeStateToTree();
    juce::ValueTree nodeProperties (nodePropertiesType);
    // Works on a copy: the removals and the new name below must not reach the live node. The copy
    // keeps the type Node_Properties, by which the load function finds it.
    nodeProperties.copyPropertiesAndChildrenFrom (node->getState(), nullptr);
    nodeProperties.removeProperty (TVKProcessorNodeBase::bypassedProperty, nullptr);
    nodeProperties.setProperty (TVKProcessorNodeBase::subPresetNameProperty, subPresetName, nullptr);

    // Modulation belongs to the node's surroundings, not to the sub-preset, so every kind for each
    // of the 20 modulators is dropped. Removing a property that is not there does nothing.
    for (auto* parameter : node->getParameterHandler().getParameters())
        if (parameter != nullptr && parameter->getSpec().isModulatable)
            for (int modulator = 0; modulator < numModulators; ++modulator)
                for (int kind = 0; kind < TVKConstants::numModulationPropertyKinds; ++kind)
                    nodeProperties.removeProperty (parameter->getModulationPropertyID (kind, modulator), nullptr);

    result.appendChild (nodeProperties, nullptr);

    juce::ValueTree parameters (parametersType);

    if (auto* manager = processor->getParameterManager())
        parameters.copyPropertiesAndChildrenFrom (manager->getNodeStateAsValueTree (nodeId), nullptr);

    result.appendChild (parameters, nullptr);
}

bool TVKSubPresetActions::saveNodeSubPreset (int nodeId, const juce::File& file, const juce::String& tag)
{
    const auto name = file.getFileNameWithoutExtension();
    juce::ValueTree tree;
    createSubPresetTree (tree, nodeId, name);

    if (! tree.isValid() || ! saveSubPreset (tree, file, tag))
        return false;

    // The live node takes the new name only after the write succeeded, so a failed save leaves it
    // with its old one.
    if (auto* node = findNode (processor, nodeId))
        node->getState().setProperty (TVKProcessorNodeBase::subPresetNameProperty, name, nullptr);

    return true;
}

bool TVKSubPresetActions::saveSubPreset (juce::ValueTree tree, const juce::File& file, const juce::String& tag)
{
    const auto location = file.getParentDirectory().getParentDirectory().getParentDirectory();

    if (! pathsEqual (location.getFullPathName(), getSubPresetsFolder().getFullPathName()))
    {
        queueNotice (processor, "Invalid preset location",
                     "Please select a valid location such as the \"User\" folder.");
        return false;
    }

    if (! checkFolderAccessOrQueueIssue (processor, file))
        return false;

    // Trimmed for the checks only; the file is written under the name it came with. Trimming lets
    // a name of blanks plus the extension count as empty.
    const auto trimmedName = file.getFileName().trim();

    if (trimmedName == TVKPresetActions::presetExtension)
    {
        queueNotice (processor, "Empty preset name", "Enter a name for your preset, and try again.");
        return false;
    }

    if (const auto forbidden = findForbiddenNameCharacters (trimmedName); forbidden.isNotEmpty())
    {
        queuePresetNotice (processor, makeInvalidPresetNameNotice (
                                          processor, "Preset names cannot contain \"" + forbidden + "\"", true));
        return false;
    }

    if (isFileNameTooLong (file.getFileName()))
    {
        queuePresetNotice (processor, makeNameTooLongNotice (processor));
        return false;
    }

    // Renews the Meta child that createSubPresetTree made, or adds one to a tree that came without
    // it. A juce::ValueTree shares its data between copies, so the caller's tree changes too,
    // although it was passed by value.
    auto meta = tree.getOrCreateChildWithName (metaType, nullptr);
    meta.setProperty ("PRODUCT_ID", juce::String (TVKPluginIdentity::productName).toLowerCase(), nullptr);
    meta.setProperty ("VERSION", TVKPluginIdentity::versionNumber, nullptr);

    // A write that failed is no save: nothing is announced or counted.
    if (! writePresetText (file, toPresetFileText (tree)))
    {
        if (processor != nullptr)
            processor->log() << TVKLogLevel::error << "Failed to write sub-preset file: " << file.getFullPathName();

        queuePresetNotice (processor, makeSaveFailedNotice (processor, file));
        return false;
    }

    post (processor, TVKMessageNames::SUB_PRESET_SAVED, tag);
    countEdit (processor, subPresetSavedEditKind);
    return true;
}

void TVKSubPresetActions::loadSubPresetFile (const juce::File& file, const LoadFunction& loadFunction,
                                             const juce::String& tag, bool withFade)
{
    if (file.getFullPathName().isEmpty() || ! file.exists())
        return;

    juce::String error;
    auto tree = readPresetFileTree (file, TVKFileBounds::subPresetBytes, {}, &error);

    // Parsing comes before the fade, so an unreadable file causes no gap in the sound, no message
    // and no count, just a log entry.
    if (! tree.isValid())
    {
        if (processor != nullptr)
            processor->log() << TVKLogLevel::warn << "Failed to parse sub-preset: " << file.getFullPathName() << " ("
                             << error << ")";
        return;
    }

    if (withFade && processor != nullptr)
        processor->beginChangeWithFadeOut();

    if (loadFunction)
        loadFunction (tree);

    if (withFade && processor != nullptr)
        processor->endChangeAndFadeIn();

    post (processor, TVKMessageNames::SUB_PRESET_LOAD_FINISHED, tag);
    countEdit (processor, subPresetLoadedEditKind);
}

void TVKSubPresetActions::loadRandomSubPreset (const juce::String& typeName, const LoadFunction& loadFunction,
                                               const juce::String& tag, int nodeId)
{
    const auto files = listSubPresetFiles (typeName);
    const auto userFolder = getUserSubPresetFolder (typeName);

    juce::String current;

    if (auto* node = findNode (processor, nodeId))
        current = node->getState().getProperty (TVKProcessorNodeBase::subPresetNameProperty).toString();

    juce::Array<juce::File> candidates;

    for (const auto& file : files)
    {
        const auto name = file.getFileNameWithoutExtension();
        // The "Default" of the user folder is never picked at random; one of that name in another
        // folder still can be.
        const auto isUserDefault =
            name.equalsIgnoreCase ("Default") &&
            pathsEqual (file.getParentDirectory().getFullPathName(), userFolder.getFullPathName());

        // Skips the node's current sub-preset by name, in whatever folder and case, so that a
        // random load brings a change. With Warm loaded and the files Warm and Bright, Bright is
        // the sole candidate. A node that is not found leaves the name empty and nothing is
        // skipped for it.
        if (isUserDefault || (current.isNotEmpty() && name.equalsIgnoreCase (current)))
            continue;

        candidates.add (file);
    }

    // Random::nextInt needs a limit above zero, so having no candidates must end here.
    if (candidates.isEmpty())
        return;

    juce::Random random;
    loadSubPresetFile (candidates[random.nextInt (candidates.size())], loadFunction, tag, true);
}

void TVKSubPresetActions::loadAdjacentSubPreset (const juce::String& typeName, const juce::String& currentName,
                                                 const LoadFunction& loadFunction, const juce::String& tag, int step)
{
    const auto files = listSubPresetFiles (typeName);
    const auto count = files.size();

    if (count == 0)
        return;

    // Stays 0 when no file has the current name, so stepping then starts at the first file in
    // either direction.
    int target = 0;

    for (int i = 0; i < count; ++i)
    {
        if (files[i].getFileNameWithoutExtension().toLowerCase() == currentName.toLowerCase())
        {
            target = i + step;

            // Steps past an end go to the opposite end. With 5 files, step 1 from index 4 gives 5
            // and so 0; step -1 from index 0 gives -1 and so 4.
            if (target >= count)
                target = 0;
            else if (target < 0)
                target = count - 1;

            break;
        }
    }

    loadSubPresetFile (files[target], loadFunction, tag, true);
}

TVKSubPresetActions::LoadFunction TVKSubPresetActions::getStandardSubPresetLoadFunction (int nodeId)
{
    // Captures the processor's pointer and not this object, so the function may outlive the
    // actions object but not the processor.
    auto* processorInterface = processor;

    return [processorInterface, nodeId] (juce::ValueTree& tree)
    {
        // Looked up at each call and not when the function is made, since the node may have left
        // the graph in between.
        auto* node = findNode (processorInterface, nodeId);

        if (node == nullptr)
            return;

        const auto kindName = TVKConstants::getNodeKindName (node->getNodeKind());

        // The root's type is the kind name createSubPresetTree gave it. Another kind's tree is
        // refused before the node is touched.
        if (! tree.hasType (kindName))
        {
            processorInterface->log() << TVKLogLevel::warn << "Sub-preset of kind " << tree.getType().toString()
                                      << " refused by node " << nodeId << " of kind " << kindName;
            return;
        }

        // A copy, because values of the live node are written into it below and the caller's tree
        // should keep what the file held.
        auto nodeProperties = tree.getChildWithName (nodePropertiesType).createCopy();
        const auto parameters = tree.getChildWithName (parametersType);

        // Processing stays suspended until the state, the parameters and the reset are all done. A
        // return added in between would have to resume it, or the node would stay suspended.
        node->suspendProcessing (true);
        node->prepareForStateLoad();

        const auto& state = node->getState();

        if (nodeProperties.isValid())
        {
            // Files are saved without the bypass state, so the node's present one is put in before
            // loading: a bypassed node stays bypassed.
            if (state.hasProperty (TVKProcessorNodeBase::bypassedProperty))
                nodeProperties.setProperty (TVKProcessorNodeBase::bypassedProperty,
                                            state.getProperty (TVKProcessorNodeBase::bypassedProperty), nullptr);

            for (auto* parameter : node->getParameterHandler().getParameters())
            {
                if (parameter == nullptr || ! parameter->getSpec().isModulatable)
                    continue;

                for (int modulator = 0; modulator < numModulators; ++modulator)
                {
                    for (const auto kind : { amountKind, bipolarKind, depthRangeKind })
                    {
                        const auto id = parameter->getModulationPropertyID (kind, modulator);

                        if (state.hasProperty (id))
                            nodeProperties.setProperty (id, state.getProperty (id), nullptr);
                    }
                }
            }

            node->loadStateKeepingLockedProperties (nodeProperties, false);
        }

        node->validateLoadedState (false);

        // A tree without Parameters leaves the manager's values for this node as they are.
        if (auto* manager = processorInterface->getParameterManager(); manager != nullptr && parameters.isValid())
            manager->setNodeStateFromValueTree (parameters, nodeId);

        node->reset();
        node->suspendProcessing (false);
    };
}
