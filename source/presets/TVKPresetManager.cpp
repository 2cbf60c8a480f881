#include "presets/TVKPresetManager.h"

#include "graph/TVKAudioGraphManagerInterface.h"
#include "graph/TVKProcessorNodeBase.h"
#include "presets/TVKPackActions.h"
#include "presets/TVKPresetActions.h"
#include "presets/TVKSubPresetActions.h"
#include "services/TVKLogger.h"
#include "services/base/TVKAppFolders.h"
#include "services/base/TVKXmlReader.h"

namespace
{
const juce::String metaTag { "Meta" };
const juce::String favoritesTag { "Favorites" };

const juce::XmlElement* findMeta (const juce::XmlElement& root)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (metaTag))
            return child;

    return nullptr;
}
} // namespace

//==============================================================================
void TVKFavoritesList::readFrom (const juce::File& file)
{
    paths.clear();

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;

    // Only absolute paths name a preset file; anything else in the file is skipped.
    for (const auto& piece : juce::StringArray::fromTokens (file.loadFileAsString(), ";", {}))
        if (piece.isNotEmpty() && juce::File::isAbsolutePath (piece))
            paths.add (juce::File (piece).getFullPathName());
}

bool TVKFavoritesList::writeTo (const juce::File& file) const
{
    juce::String text;

    for (const auto& path : paths)
        text << path << ";";

    const auto bytes = text.toStdString();
    return replaceFileContentAtomically (file, bytes.data(), bytes.size());
}

bool TVKFavoritesList::contains (const juce::String& path) const
{
    return paths.contains (path, true);
}

void TVKFavoritesList::add (const juce::String& path)
{
    if (! contains (path))
        paths.add (path);
}

void TVKFavoritesList::remove (const juce::String& path)
{
    for (int i = paths.size(); --i >= 0;)
        if (paths[i].equalsIgnoreCase (path))
            paths.remove (i);
}

//==============================================================================
void TVKPresetTagIndex::ensureBuilt (const std::function<bool()>& shouldStop)
{
    if (built.load())
        return;

    const std::lock_guard<std::mutex> buildGuard (buildLock);

    if (built.load())
        return;

    TagMap fresh;

    for (const auto& pack : listPackDirectories())
    {
        for (const auto& file : listPresetFilesRecursively (pack))
        {
            if (shouldStop && shouldStop())
                return;

            fresh[file.getFullPathName()] = readPresetTags (file);
            ++numFilesParsed;
        }
    }

    {
        const std::lock_guard<std::mutex> mapGuard (mapLock);
        tagsByPath = std::move (fresh);
    }

    built.store (true);
}

void TVKPresetTagIndex::updatePresetTags (const juce::String& path)
{
    ensureBuilt();

    auto tags = readPresetTags (juce::File (path));
    ++numFilesParsed;

    const std::lock_guard<std::mutex> mapGuard (mapLock);
    tagsByPath[path] = std::move (tags);
}

std::optional<juce::StringArray> TVKPresetTagIndex::getTags (const juce::String& path) const
{
    const std::lock_guard<std::mutex> mapGuard (mapLock);

    if (const auto found = tagsByPath.find (path); found != tagsByPath.end())
        return found->second;

    return std::nullopt;
}

TVKPresetTagIndex::TagMap TVKPresetTagIndex::getSnapshot() const
{
    const std::lock_guard<std::mutex> mapGuard (mapLock);
    return tagsByPath;
}

//==============================================================================
juce::StringArray readPresetTags (const juce::File& file)
{
    const auto parsed = TVKXmlReader::parse (file);

    if (parsed.element == nullptr)
        return {};

    const auto* meta = findMeta (*parsed.element);

    if (meta == nullptr)
        return {};

    const auto text = meta->getStringAttribute ("TAGS", "ERROR");

    if (text.isEmpty())
        return {};

    juce::StringArray tags;

    for (const auto& piece : juce::StringArray::fromTokens (text, ";", {}))
        if (! piece.equalsIgnoreCase (favoritesTag))
            tags.add (piece.toUpperCase());

    return tags;
}

juce::String readPresetUuid (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return {};

    const auto parsed = TVKXmlReader::parse (file);

    if (parsed.element == nullptr)
        return {};

    const auto* meta = findMeta (*parsed.element);
    return meta != nullptr ? meta->getStringAttribute ("UUID") : juce::String();
}

bool isInsidePresetsFolder (const juce::File& file)
{
    const auto folder = getPresetsFolder().getFullPathName();
    const auto path = file.getFullPathName();

    return path.length() > folder.length() + 1 && path.startsWithIgnoreCase (folder) &&
           path[folder.length()] == juce::File::getSeparatorChar();
}

//==============================================================================
TVKPresetManager::TVKPresetManager (TVKProcessorInterface* processorInterface) : TVKProcessorAccess (processorInterface)
{
    favoritesList = std::make_unique<TVKFavoritesList> (processorInterface);
    favoritesList->readFrom (getFavoritesFile());

    tagIndex = std::make_unique<TVKPresetTagIndex> (processorInterface);
    presetActions = std::make_unique<TVKPresetActions> (processorInterface);
    subPresetActions = std::make_unique<TVKSubPresetActions> (processorInterface);
    packActions = std::make_unique<TVKPackActions> (processorInterface);

    currentPresetInfo = std::make_unique<TVKCurrentPresetInfo> (processorInterface);
    currentPresetInfo->resetToDefaults();
}

TVKPresetManager::~TVKPresetManager()
{
    currentPresetInfo.reset();
    packActions.reset();
    subPresetActions.reset();
    presetActions.reset();
    tagIndex.reset();
    favoritesList.reset();
}

TVKPresetActions* TVKPresetManager::getPresetActions()
{
    return presetActions.get();
}
TVKPresetTagIndex* TVKPresetManager::getTagIndex()
{
    return tagIndex.get();
}
TVKFavoritesList* TVKPresetManager::getFavoritesList()
{
    return favoritesList.get();
}
TVKSubPresetActions* TVKPresetManager::getSubPresetActions()
{
    return subPresetActions.get();
}
TVKPackActions* TVKPresetManager::getPackActions()
{
    return packActions.get();
}
TVKCurrentPresetInfo* TVKPresetManager::getCurrentPresetInfo()
{
    return currentPresetInfo.get();
}

bool TVKPresetManager::copyNodeSettings (int destinationNode, int sourceNode)
{
    auto* graph = processor != nullptr ? processor->getAudioGraphManager() : nullptr;
    auto* destination = graph != nullptr ? graph->getNodeProcessor (destinationNode) : nullptr;
    auto* source = graph != nullptr ? graph->getNodeProcessor (sourceNode) : nullptr;

    if (destination == nullptr || source == nullptr || destination->getNodeKind() != source->getNodeKind())
        return false;

    juce::ValueTree tree;
    const auto name = source->getState().getProperty (TVKProcessorNodeBase::subPresetNameProperty).toString();
    subPresetActions->createSubPresetTree (tree, sourceNode, name);
    subPresetActions->getStandardSubPresetLoadFunction (destinationNode) (tree);
    return true;
}
