/*
 * Turns the live state of the processor into a preset tree, writes such trees to disk, and reads
 * them back into the processor. A tree has a Meta child with identifier, product and version, and
 * an App_State child with one section per part of the state. Saving goes from name checks through
 * an optional overwrite question to a tree built at the moment of writing. Loading parses the file
 * through an element filter, checks its version and applies the sections while the audio is faded
 * out and graph rebuilds are off. Both paths update the manager's current preset record, and
 * problems reach the user as queued notices.
 */
#include "presets/TVKPresetActions.h"

#include <juce_events/juce_events.h>

#include "base/TVKAppFolders.h"
#include "base/TVKXmlReader.h"
#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKPresetStateKeys.h"
#include "graph/TVKEffectsBank.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "interface/TVKPluginIdentity.h"
#include "interface/TVKProcessingSettings.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "messaging/TVKPost.h"
#include "nodes/TVKPresetLoadVersion.h"
#include "parameters/TVKParameterManager.h"
#include "presets/TVKPresetManager.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKLogger.h"
#include "services/TVKSessionInfo.h"
#include "services/TVKUpdateIssues.h"
#include "services/TVKVersions.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
using namespace TVKConstants;

// These names are used both for writing and for looking up, so changing one makes the matching
// part of existing preset files impossible to find.
const juce::Identifier metaType { "Meta" };
const juce::Identifier appStateType { "App_State" };
const juce::Identifier uuidKey { "UUID" };
const juce::Identifier productIdKey { "PRODUCT_ID" };
const juce::Identifier versionKey { "VERSION" };
const juce::Identifier tagsKey { "TAGS" };
// Used for reading and filtering, while appendGraphStateSection writes the name the bank itself
// reports. The two must stay equal, or a saved bank is filtered out and not restored.
const juce::String bankChildName { "EffectsBank1" };
constexpr int presetLoadEditKind = 5;
constexpr int presetSaveEditKind = 4;

// The result becomes the XML element name of the root, which cannot hold spaces. A product called
// "My Synth" gives "MySynth" here, whereas getProductId keeps the space and gives "my synth".
juce::String getRootTypeName()
{
    return juce::String (TVKPluginIdentity::productName).removeCharacters (" ");
}

juce::String getProductId()
{
    return juce::String (TVKPluginIdentity::productName).toLowerCase();
}

// Null without a processor, so each caller tests the result before touching the record or the tag
// index.
TVKPresetManagerInterface* getManager (TVKProcessorInterface* processor)
{
    return processor != nullptr ? processor->getPresetManager() : nullptr;
}

using TVKMessaging::post;

void countEdit (TVKProcessorInterface* processor, int kind)
{
    if (processor != nullptr)
        processor->getAnalyticsManager()->countEdit (kind);
}

// Walks the nodes of the graph and not the children of the section, so a child whose name matches
// no existing node is ignored.
void applyNodeSection (TVKAudioGraphManagerInterface& graph, const juce::ValueTree& section, bool restoringHostState)
{
    for (auto* node : graph.getAllNodeProcessors())
    {
        if (node == nullptr)
            continue;

        // A node the preset does not name keeps its state: rebinding would
        // put some nodes back to their defaults.
        const auto child = section.getChildWithName (getNodeName (node->getNodeId()));

        if (! child.isValid())
            continue;

        // The node stays suspended from before its state is prepared until the loaded state is
        // validated, so it does not process a half-loaded state. It receives a copy because the
        // section still belongs to the preset tree.
        node->suspendProcessing (true);
        node->prepareForStateLoad();
        node->loadStateKeepingLockedProperties (child.createCopy(), restoringHostState);
        node->validateLoadedState (restoringHostState);
        node->suspendProcessing (false);
    }
}

void applyGroupSection (TVKAudioGraphManagerInterface& graph, const juce::ValueTree& section)
{
    for (int index = 0; index < TVKProcessorGroup::numGroups; ++index)
    {
        auto* group = graph.getProcessorGroup (index);

        if (group == nullptr)
            continue;

        // A group the preset does not name keeps its state.
        const auto child = section.getChildWithName (TVKProcessorGroup::getGroupName (index));

        if (child.isValid())
        {
            auto& state = group->getState();

            // Makes the group's property set equal to the child's in two passes: first drop what
            // the child lacks, then set what it has. The first pass counts down because a removal
            // shifts the later indices: with three properties it visits 2, 1, 0, and removing 1
            // leaves 0 where it was.
            for (int i = state.getNumProperties(); --i >= 0;)
            {
                const auto name = state.getPropertyName (i);

                if (! child.hasProperty (name))
                    state.removeProperty (name, nullptr);
            }

            for (int i = 0; i < child.getNumProperties(); ++i)
            {
                const auto name = child.getPropertyName (i);
                state.setProperty (name, child.getProperty (name), nullptr);
            }
        }

        // Runs for groups the preset does not name as well, after any new properties are in place,
        // because routing is derived from the group's state.
        group->updateRouting();
    }
}

void applyBankSection (TVKAudioGraphManagerInterface& graph, const juce::ValueTree& section)
{
    auto* bank = graph.getEffectsBank (0);
    const auto child = section.getChildWithName (bankChildName);

    // Without a bank or a matching child the current bank settings stay. Once a child is found,
    // its missing properties do not keep the old values: bypass becomes false, and the sub-preset
    // name and routing text are read as empty.
    if (bank == nullptr || ! child.isValid())
        return;

    bank->setSubPresetName (child.getProperty (bank->subPresetNameKey).toString());
    bank->setGloballyBypassed (static_cast<bool> (child.getProperty (bank->globallyBypassedKey, false)));
    bank->setSlotOrder (TVKEffectsBank::fromRoutingText (child.getProperty (bank->routingKey).toString()));
    // Comes last so that routing is worked out from the new bypass flag and slot order together.
    bank->updateRouting();
}
} // namespace

//==============================================================================
void appendGraphStateSection (TVKProcessorInterface* processor, juce::ValueTree& section, int kind)
{
    auto* graph = processor != nullptr ? processor->getAudioGraphManager() : nullptr;

    if (graph == nullptr)
        return;

    if (kind == 0)
    {
        for (auto* node : graph->getAllNodeProcessors())
        {
            if (node == nullptr)
                continue;

            // The node's tree is only current after this call, so it must precede getState. The
            // state is then copied into a new tree named after the node, because a tree can have
            // only one parent and the node keeps its own.
            node->storeStateToTree();
            juce::ValueTree child (getNodeName (node->getNodeId()));
            child.copyPropertiesAndChildrenFrom (node->getState(), nullptr);
            section.appendChild (child, nullptr);
        }
    }
    else if (kind == 1)
    {
        for (int index = 0; index < TVKProcessorGroup::numGroups; ++index)
        {
            if (auto* group = graph->getProcessorGroup (index))
            {
                juce::ValueTree child (TVKProcessorGroup::getGroupName (index));
                // Copies properties only, unlike the nodes above, which matches applyGroupSection:
                // it restores properties and does not look at children of a group.
                child.copyPropertiesFrom (group->getState(), nullptr);
                section.appendChild (child, nullptr);
            }
        }
    }
    else if (kind == 2)
    {
        if (auto* bank = graph->getEffectsBank (0))
        {
            juce::ValueTree child (bank->getBankName());
            child.setProperty (bank->globallyBypassedKey, bank->isGloballyBypassed(), nullptr);
            child.setProperty (bank->subPresetNameKey, bank->getSubPresetName(), nullptr);
            child.setProperty (bank->routingKey, TVKEffectsBank::toRoutingText (bank->getSlotOrder()), nullptr);
            section.appendChild (child, nullptr);
        }
    }
}

std::shared_ptr<TVKIssues::Notification> makeInvalidPresetNameNotice (TVKProcessorInterface* processor,
                                                                      const juce::String& message, bool warningIcon)
{
    return std::make_shared<TVKIssues::Notification> (processor, "Invalid preset name", message, juce::String(),
                                                      warningIcon ? TVKIssues::getWarningIcon()
                                                                  : TVKIssues::getBellIcon());
}

std::shared_ptr<TVKIssues::Notification> makeNameTooLongNotice (TVKProcessorInterface* processor)
{
    return makeInvalidPresetNameNotice (processor, "This name is too long for a file. Shorten it, and try again.",
                                        true);
}

// Without a processor or an issue manager the notice is dropped silently, so callers that need a
// trace of the problem log it themselves.
void queuePresetNotice (TVKProcessorInterface* processor, std::shared_ptr<TVKIssues::IssueBase> notice)
{
    if (processor != nullptr)
        if (auto* queue = processor->getActionableIssueManager())
            queue->addIssue (std::move (notice), true, true);
}

std::shared_ptr<TVKIssues::IssueBase> makeSaveFailedNotice (TVKProcessorInterface* processor, const juce::File& file)
{
    return std::make_shared<TVKIssues::Notification> (
        processor, "Unable To Save Preset File",
        "Please Check Folder Permissions or Contact Support \n\n File Path: " + file.getFullPathName(), juce::String());
}

// An invalid tree has no XML form and gives an empty string.
juce::String toPresetFileText (const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

// Returns false for an empty path. The result of creating the parent folder is ignored, because a
// folder that could not be made shows up as a failed write. The content is replaced atomically, so
// a write that fails midway does not leave a truncated preset in place of the old one.
bool writePresetText (const juce::File& file, const juce::String& text)
{
    if (file.getFullPathName().isEmpty())
        return false;

    (void) file.getParentDirectory().createDirectory();
    const auto bytes = text.toStdString();
    return replaceFileContentAtomically (file, bytes.data(), bytes.size());
}

// Returns an invalid tree on failure, so callers test isValid. The error pointer is optional; when
// given, it is assigned on every path, including a successful parse, and its earlier content is
// lost.
juce::ValueTree readPresetFileTree (const juce::File& file, size_t maxBytes, const TVKXmlReader::ElementFilter& filter,
                                    juce::String* error)
{
    if (file.getFullPathName().isEmpty() || ! file.exists())
    {
        if (error != nullptr)
            *error = "no such file";
        return {};
    }

    auto result = TVKXmlReader::parseTree (file, maxBytes, filter);

    if (error != nullptr)
        *error = result.error;

    return result.tree;
}

// Builds the test that decides, element by element, what the parser keeps, so that unknown content
// does not enter the tree. Ancestors run from the root downwards: for a node element they are the
// root, App_State and the section, so the size is 3 and the section name is at index 2. The test
// needs at least one ancestor, because it reads index 1 for sizes other than 1.
TVKXmlReader::ElementFilter makePresetTreeFilter (TVKProcessorInterface* processor)
{
    using Names = std::unordered_set<std::string>;

    // The accepted names as standard strings, so they can be compared with the parser's string
    // views without building a juce::String for each element.
    struct Known
    {
        std::string appState = appStateType.toString().toStdString();
        Names rootChildren { metaType.toString().toStdString(), appState, sessionInfoName.toStdString(),
                             "session_preset_meta" };
        std::vector<std::string> sections;
        Names nodes, groups;
        std::string bank = bankChildName.toStdString();
        std::string connection = connectionId.toString().toStdString();
    };

    // Built once, on the first call, and only read afterwards. The lambda below can use it without
    // a capture because it is static.
    static const auto known = []
    {
        Known names;

        for (const auto& section : appStateSectionNames)
            names.sections.push_back (section.toStdString());

        for (const auto& node : nodeNames)
            names.nodes.insert (node.toStdString());

        for (int group = 0; group < TVKProcessorGroup::numGroups; ++group)
            names.groups.insert (TVKProcessorGroup::getGroupName (group).toStdString());

        return names;
    }();

    // The returned filter keeps this raw pointer and asks for parameters while parsing, so it must
    // not be used after the parameter manager is gone.
    auto* parameters = processor != nullptr ? processor->getParameterManager() : nullptr;

    return [parameters] (const std::vector<std::string_view>& ancestors, std::string_view name)
    {
        const auto isIn = [name] (const Names& set) { return set.count (std::string (name)) > 0; };
        const auto sectionIs = [&ancestors] (int section) { return ancestors[2] == known.sections[(size_t) section]; };

        if (ancestors.size() == 1)
            return isIn (known.rootChildren);

        // Below the root's other children, such as Meta, nothing is filtered.
        if (ancestors[1] != known.appState)
            return true;

        if (ancestors.size() == 2)
            return std::find (known.sections.begin(), known.sections.end(), name) != known.sections.end();

        // Only the direct children of a section are checked by name. What lies deeper, such as the
        // content of a node's state, is kept whole with its parent.
        if (ancestors.size() > 3)
            return true;

        // The UTF-8 check must come before the lookup, since juce::String::fromUTF8 expects valid
        // bytes. Without a parameter manager there is nothing to compare with, so the parameters
        // are kept.
        if (sectionIs (parametersSection))
            return parameters == nullptr || (TVKXmlReader::isValidUtf8 (name.data(), name.size()) &&
                                             parameters->getParameterByID (juce::String::fromUTF8 (
                                                 name.data(), static_cast<int> (name.size()))) != nullptr);

        if (sectionIs (nodePropertiesSection))
            return isIn (known.nodes);

        if (sectionIs (processorGroupStatesSection))
            return isIn (known.groups);

        if (sectionIs (processorGroupBankStatesSection))
            return name == known.bank;

        if (sectionIs (connectionsSection))
            return name == known.connection;

        // Reached for sections without a name list of their own, such as the global properties:
        // their children are kept.
        return true;
    };
}

//==============================================================================
juce::ValueTree TVKPresetActions::createPresetTree()
{
    auto* manager = getManager (processor);
    const auto uuid = manager != nullptr ? manager->getCurrentPresetInfo()->uuid : TVKCurrentPresetInfo::defaultUuid;

    juce::ValueTree root (getRootTypeName());

    juce::ValueTree meta (metaType);
    meta.setProperty (uuidKey, uuid, nullptr);
    meta.setProperty (productIdKey, getProductId(), nullptr);
    meta.setProperty (versionKey, TVKPluginIdentity::versionNumber, nullptr);
    root.appendChild (meta, nullptr);

    juce::ValueTree appState (appStateType);

    auto* parameters = processor != nullptr ? processor->getParameterManager() : nullptr;
    appState.appendChild (parameters != nullptr ? parameters->getStateAsValueTree()
                                                : juce::ValueTree (appStateSectionNames[parametersSection]),
                          nullptr);

    juce::ValueTree nodes (appStateSectionNames[nodePropertiesSection]);
    appendGraphStateSection (processor, nodes, 0);
    appState.appendChild (nodes, nullptr);

    auto* graph = processor != nullptr ? processor->getAudioGraphManager() : nullptr;
    const auto& connectionsName = appStateSectionNames[connectionsSection];
    appState.appendChild (
        graph != nullptr ? graph->saveConnections (connectionsName) : juce::ValueTree (connectionsName), nullptr);

    juce::ValueTree groups (appStateSectionNames[processorGroupStatesSection]);
    appendGraphStateSection (processor, groups, 1);
    appState.appendChild (groups, nullptr);

    juce::ValueTree banks (appStateSectionNames[processorGroupBankStatesSection]);
    appendGraphStateSection (processor, banks, 2);
    appState.appendChild (banks, nullptr);

    // A copy: the live settings tree must stay where it is.
    auto* settings = processor != nullptr ? processor->getProcessingSettings() : nullptr;
    appState.appendChild (settings != nullptr ? settings->settingsTree.createCopy()
                                              : juce::ValueTree (TVKProcessingSettings::treeType),
                          nullptr);

    root.appendChild (appState, nullptr);
    return root;
}

// A tree without Meta, or Meta without a version, counts as noVersion, so the version gate and the
// record always get a text to work with.
juce::String TVKPresetActions::getPresetVersion (const juce::ValueTree& tree)
{
    const auto meta = tree.getChildWithName (metaType);
    return meta.isValid() ? meta.getProperty (versionKey, noVersion).toString() : juce::String (noVersion);
}

bool TVKPresetActions::isRefusedByVersionGate (const juce::ValueTree& tree)
{
    return isVersionOlder (TVKPluginIdentity::versionNumber, getPresetVersion (tree), true);
}

// Applies a parsed tree to the processor. Returns false only when the version gate refuses it, and
// then nothing has changed yet: the fade, the record and the graph are touched after the gate.
bool TVKPresetActions::applyPresetTree (const juce::ValueTree& tree, bool restoringHostState,
                                        const juce::String& filePath, const juce::String& name,
                                        const juce::String& uuid, const juce::String& packName)
{
    const auto presetVersion = getPresetVersion (tree);

    if (isRefusedByVersionGate (tree))
    {
        // For a preset version of "3.2.1" the notice says "v3"; a version without a dot is shown
        // whole.
        const auto major = presetVersion.upToFirstOccurrenceOf (".", false, false);
        queuePresetNotice (processor, std::make_shared<TVKIssues::Notification> (
                                          processor, "Update required",
                                          "This preset requires " + juce::String (TVKPluginIdentity::productName) +
                                              " v" + major + " or later to load.",
                                          "Please update and try again.", TVKIssues::getBellIcon()));
        return false;
    }

    post (processor, TVKMessageNames::PRESET_LOAD_STARTED);

    // Pairs with endChangeAndFadeIn near the end. A new early return between the two would leave
    // the change open and the graph's rebuilds disabled.
    if (processor != nullptr)
        processor->beginChangeWithFadeOut();

    auto* graph = processor != nullptr ? processor->getAudioGraphManager() : nullptr;

    // Nodes, routing and connections change one after another below. Rebuilds stay off meanwhile,
    // and one resetGraph afterwards works from the complete state.
    if (graph != nullptr)
        graph->setRebuildsEnabled (false);

    auto* manager = getManager (processor);
    auto* record = manager != nullptr ? manager->getCurrentPresetInfo() : nullptr;

    // Filled in before the sections are applied, with the version from the file and not the
    // running one, so that code called during the load can tell which version the state came from.
    if (record != nullptr)
    {
        record->filePath = filePath;
        record->name = name;
        record->uuid = uuid;
        record->packName = packName;
        record->version = presetVersion;
        record->applied = true;
    }

    // What the tree does not hold keeps the current patch.
    const auto appState = tree.getChildWithName (appStateType);

    // Goes by section index, not by the order of the elements in the file, so a rearranged file
    // loads in the same sequence. Without a processor no section is applied.
    for (int index = 0; processor != nullptr && index < numAppStateSections; ++index)
    {
        const auto section = appState.getChildWithName (appStateSectionNames[index]);

        if (! section.isValid())
            continue;

        switch (index)
        {
            case nodePropertiesSection:
                if (graph != nullptr)
                    applyNodeSection (*graph, section, restoringHostState);
                break;
            case processorGroupStatesSection:
                if (graph != nullptr)
                    applyGroupSection (*graph, section);
                break;
            case processorGroupBankStatesSection:
                if (graph != nullptr)
                    applyBankSection (*graph, section);
                break;
            case parametersSection:
                if (auto* parameters = processor->getParameterManager())
                    parameters->setStateFromValueTree (section, restoringHostState);
                break;
            case globalPropertiesSection:
                if (auto* settings = processor->getProcessingSettings())
                    settings->applyGlobalProperties (section);
                break;
            case connectionsSection:
                if (graph != nullptr)
                    graph->loadConnections (section.createCopy());
                break;
            default:
                break;
        }
    }

    if (graph != nullptr)
    {
        // Rebuilds must be allowed again before the reset, so that the reset can take effect.
        graph->setRebuildsEnabled (true);
        graph->resetGraph();
    }

    post (processor, TVKMessageNames::PERFORM_PRESET_LOAD_STATE_VALIDATIONS, restoringHostState);

    // Posted from another thread the messages arrive later, and their
    // listeners must still see the preset's version: the reset follows them.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const auto deliveredNow = messageManager == nullptr || messageManager->isThisTheMessageThread();

    // With immediate delivery the validation listeners have already run here, so the record can
    // move to the running version before the finished message goes out.
    if (record != nullptr && deliveredNow)
        record->version = TVKPluginIdentity::versionNumber;

    post (processor, TVKMessageNames::PRESET_LOAD_FINISHED, restoringHostState);

    // The call is queued behind the two messages posted above, so it runs after them. The weak
    // reference covers a record that is deleted before the queue gets there.
    if (record != nullptr && ! deliveredNow)
        juce::MessageManager::callAsync (
            [weakRecord = juce::WeakReference<TVKCurrentPresetInfo> (record)]
            {
                if (auto* laterRecord = weakRecord.get())
                    laterRecord->version = TVKPluginIdentity::versionNumber;
            });

    // Restoring a session is not an edit by the user, so only ordinary loads are counted.
    if (! restoringHostState)
        countEdit (processor, presetLoadEditKind);

    if (processor != nullptr)
        processor->endChangeAndFadeIn();

    ++numTreesApplied;
    return true;
}

// Reports a missing file and an unreadable one with different notices and leaves the patch alone
// in both cases. The version gate inside applyPresetTree can still refuse a file that parsed well,
// and shows its own notice.
void TVKPresetActions::loadDiskBasedPresetFile (const juce::File& file, const juce::String& packName)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty() || ! file.exists())
    {
        if (processor != nullptr)
            processor->log() << TVKLogLevel::warn << "Preset file not found: " << path;

        queuePresetNotice (processor, std::make_shared<TVKIssues::Notification> (
                                          processor, "Unable to locate preset file", "\"" + file.getFileName() + "\"",
                                          "Please check if preset exists and try again."));
        return;
    }

    juce::String error;
    const auto tree = readPresetFileTree (file, TVKFileBounds::presetBytes, makePresetTreeFilter (processor), &error);

    if (! tree.isValid())
    {
        if (processor != nullptr)
            processor->log() << TVKLogLevel::warn << "Failed to parse disk preset: " << path << " (" << error << ")";

        // The yes answer comes after this method has returned, so the lambda holds its own copy of
        // the file.
        queuePresetNotice (processor, std::make_shared<TVKIssues::YesNo> (
                                          processor, "Error loading preset",
                                          "\"" + file.getFileName() + "\" may be corrupted or an unsupported format.",
                                          "Would you like to reveal the file?",
                                          [file]
                                          {
                                              if (TVKIssues::revealFile)
                                                  TVKIssues::revealFile (file);
                                          },
                                          std::function<void()>(), "Yes", "No"));
        return;
    }

    if (processor != nullptr)
        processor->log() << TVKLogLevel::info << "Loading disk preset: " << file.getFileNameWithoutExtension()
                         << " pack=" << packName;

    // The identifier is read from the file separately and passed on, because applyPresetTree does
    // not take it from the tree's Meta. The preset's name is the file name without extension.
    const auto uuid = readPresetUuid (file);
    (void) applyPresetTree (tree, false, path, file.getFileNameWithoutExtension(), uuid, packName);
}

// Checks the name, picks the target file in the user pack folder and writes at once or after an
// overwrite question. Name and tags are taken by value because they are corrected in place.
void TVKPresetActions::saveCurrentPreset (juce::String name, juce::StringArray tags, const juce::String& packName)
{
    for (auto& tag : tags)
    {
        const auto upper = tag.toUpperCase();

        if (upper != tag)
        {
            if (processor != nullptr)
                processor->log() << TVKLogLevel::warn
                                 << "Got tag with invalid casing; coercing to uppercase. tag=" << tag;
            tag = upper;
        }
    }

    // The extension goes on first, so the checks below see the complete file name, and the length
    // check counts the extension too. An empty name is then recognised as one that equals the
    // extension.
    if (! name.endsWith (presetExtension))
        name << presetExtension;

    if (name == presetExtension)
    {
        queuePresetNotice (processor,
                           std::make_shared<TVKIssues::Notification> (processor, "Empty preset name",
                                                                      "Enter a name for your preset, and try again.",
                                                                      juce::String(), TVKIssues::getBellIcon()));
        return;
    }

    if (const auto forbidden = findForbiddenNameCharacters (name); forbidden.isNotEmpty())
    {
        queuePresetNotice (processor, makeInvalidPresetNameNotice (
                                          processor, "Preset names cannot contain \"" + forbidden + "\"", true));
        return;
    }

    if (isFileNameTooLong (name))
    {
        queuePresetNotice (processor, makeNameTooLongNotice (processor));
        return;
    }

    const auto folder = getPresetsFolder().getChildFile (userPackName);

    if (! folder.exists())
    {
        (void) folder.createDirectory();
        (void) folder.setReadOnly (false);
    }

    // getChildFile would take a name such as "~" for the home folder.
    auto candidate = getChildFileNamed (folder, name);

    if (! checkFolderAccessOrQueueIssue (processor, candidate))
        return;

    // The search is needed only when no file has exactly this path. If "lead" exists and the user
    // saves "Lead", the candidate becomes the "lead" file, which exists, so the overwrite question
    // below is asked for it instead of a second preset being created.
    if (! candidate.exists())
    {
        // On a case-sensitive disk a name that differs only in case from a
        // preset of the pack is that preset.
        for (const auto& sibling : listPresetFilesRecursively (candidate.getParentDirectory()))
        {
            if (sibling.getFileName().equalsIgnoreCase (candidate.getFileName()) &&
                sibling.getFullPathName() != candidate.getFullPathName())
            {
                if (processor != nullptr)
                    processor->log() << TVKLogLevel::warn
                                     << "Case-sensitive filesystem detected. The following presets are not equal:\n"
                                     << "inPresetCandidate=" << candidate.getFullPathName() << "\n"
                                     << "sibling_preset=" << sibling.getFullPathName() << "\n"
                                     << TVKLogLevel::trace << "Coercing inPresetCandidate=sibling_preset";
                candidate = sibling;
                break;
            }
        }
    }

    // Captures copies because the overwrite question may run it later. The preset tree is built
    // inside writePresetFile, so the file gets the state at the time of the answer, not at the
    // time of the question.
    auto save = [this, tags, candidate, packName] { (void) writePresetFile (tags, candidate, packName); };

    if (candidate.exists())
    {
        queuePresetNotice (processor, std::make_shared<TVKIssues::YesNo> (
                                          processor, "Overwrite existing preset",
                                          "\"" + candidate.getFileNameWithoutExtension() + "\"",
                                          "Would you like to continue?", save, std::function<void()>(), "Yes", "No"));
        return;
    }

    save();
}

// Gives the file a new identifier on each write, also when it overwrites an existing preset. The
// tags are stored as one text: "BASS" and "DARK" become "BASS;DARK".
bool TVKPresetActions::writePresetFile (const juce::StringArray& tags, const juce::File& file,
                                        const juce::String& packName)
{
    // The identifier goes into the one write, so file and record always agree.
    const auto uuid = juce::Uuid().toDashedString();

    auto tree = createPresetTree();
    auto meta = tree.getChildWithName (metaType);
    meta.setProperty (uuidKey, uuid, nullptr);
    meta.setProperty (productIdKey, getProductId(), nullptr);
    meta.setProperty (versionKey, TVKPluginIdentity::versionNumber, nullptr);
    meta.setProperty (tagsKey, tags.joinIntoString (";"), nullptr);

    // The tag index, the record and the saved message come after this check, so a failed write
    // leaves the record pointing at the preset that was current before.
    if (! writePresetText (file, toPresetFileText (tree)))
    {
        if (processor != nullptr)
            processor->log() << TVKLogLevel::error << "Failed to write preset file: " << file.getFullPathName();

        queuePresetNotice (processor, makeSaveFailedNotice (processor, file));
        return false;
    }

    auto* manager = getManager (processor);

    if (manager != nullptr)
    {
        // The index gets only the path, so the new tags must already be in the file.
        manager->getTagIndex()->updatePresetTags (file.getFullPathName());

        auto* record = manager->getCurrentPresetInfo();
        record->filePath = file.getFullPathName();
        record->name = file.getFileNameWithoutExtension();
        record->uuid = uuid;
        record->packName = packName;
        record->version = TVKPluginIdentity::versionNumber;
        record->applied = true;
    }

    post (processor, TVKMessageNames::PRESET_SAVED);
    countEdit (processor, presetSaveEditKind);
    return true;
}

// Loads a preset of the user folder as a starting point. The name may come with or without the
// extension.
void TVKPresetActions::loadInitPreset (const juce::String& name)
{
    const auto folder = ensureFolderExists (getPresetsFolder().getChildFile (userPackName), true);
    const auto fileName = name.containsIgnoreCase (presetExtension) ? name : name + presetExtension;
    const auto file = getChildFileNamed (folder, fileName);

    if (file.existsAsFile())
    {
        loadDiskBasedPresetFile (file, folder.getFileNameWithoutExtension());

        // The load has just entered the file's path, name and identifier in the record. Resetting
        // it afterwards makes the patch count as the default one and not as that file; before the
        // load, the reset would be overwritten.
        if (auto* manager = getManager (processor))
            manager->getCurrentPresetInfo()->resetToDefaults();

        return;
    }

    // Cuts the name at the extension for display, so both spellings of the argument give the same
    // text in the notice.
    const auto shownName =
        name.containsIgnoreCase (presetExtension) ? name.substring (0, name.indexOfIgnoreCase (presetExtension)) : name;

    queuePresetNotice (processor, std::make_shared<TVKIssues::Notification> (
                                      processor, "Default preset not found",
                                      "Missing \"" + shownName + "\" preset in the User folder.",
                                      "Please save a \"" + shownName + "\" preset and try again."));
}

// Writes the current state of the processor as the default preset, so what it holds depends on
// when this is called. An existing file is left untouched.
void TVKPresetActions::ensureDefaultPresetExists()
{
    const auto file = getPresetsFolder().getChildFile (userPackName).getChildFile ("Default" + presetExtension);

    if (file.exists())
        return;

    auto tree = createPresetTree();
    auto meta = tree.getChildWithName (metaType);
    // The tree carries the identifier of the current preset; a new one keeps the default file
    // distinct from it. The current preset record is not changed, and a failed write is only
    // logged, without a notice to the user.
    meta.setProperty (uuidKey, juce::Uuid().toDashedString(), nullptr);
    meta.setProperty (tagsKey, juce::String(), nullptr);

    if (! writePresetText (file, toPresetFileText (tree)) && processor != nullptr)
        processor->log() << TVKLogLevel::warn << "Could not write the default preset: " << file.getFullPathName();
}
