/*
 * Reads preset packs from disk, both those that are folders and virtual ones, which are text lists
 * naming presets of other packs. readPackDirectories builds one entry for each pack folder and
 * takes its type from readPackType, which answers userPack whenever the metadata is missing or
 * unusable. readVirtualPackFile decodes the list with readListText, maps its lines to files with
 * resolveEntry and gathers those it cannot accept into the result's message. Problems are reported
 * through the log or that message rather than thrown.
 */
#include "presets/TVKPackActions.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "base/TVKAppFolders.h"
#include "base/TVKXmlReader.h"
#include "platform/TVKPlatformFiles.h"
#include "presets/TVKPresetManager.h"
#include "services/TVKLogger.h"

namespace
{
// Names are matched exactly, case included: "Factory" is not found here and ends as userPack with
// a warning.
const std::pair<const char*, int> packTypeNames[] = {
    { "user", userPack },     { "list", listPack },           { "factory", factoryPack },
    { "artist", artistPack }, { "expansion", expansionPack },
};

// A UTF-8 or UTF-16 text with its byte-order mark; anything else must be UTF-8.
juce::String readListText (const juce::File& file)
{
    const auto read = TVKPlatformFiles::readFile (file, TVKFileBounds::presetListBytes);
    const auto& bytes = read.bytes;

    // Failures give empty text, so the caller sees an unreadable list as one without entries.
    if (! read.ok() || bytes.isEmpty())
        return {};

    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    const auto size = bytes.getSize();

    // The UTF-16 marks are tested before the UTF-8 check, which would refuse them, because 0xff
    // and 0xfe never occur in UTF-8.
    if (size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff)))
        return juce::String::createStringFromData (data, static_cast<int> (size));

    if (! TVKXmlReader::isValidUtf8 (data, size))
        return {};

    // A byte-order mark with nothing behind it: createStringFromData would read
    // one byte past the block.
    if (size == 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf)
        return {};

    return juce::String::createStringFromData (data, static_cast<int> (size));
}

// The entry's folders below the Presets folder, "." and ".." resolved; the
// folder itself when nothing is left, and nothing when ".." climbs above it.
std::optional<juce::File> resolveEntry (const juce::File& presetsFolder, const juce::String& entry)
{
    // Holds the path walked so far: "A\B\..\C" collects A and B, drops B at the ".." and adds C,
    // giving A/C. An entry "../A" meets the ".." with nothing collected and is refused. This works
    // on the text alone, so links are not noticed here.
    juce::StringArray parts;

    for (const auto& part : juce::StringArray::fromTokens (entry.replaceCharacter ('\\', '/'), "/", {}))
    {
        if (part.isEmpty() || part == ".")
            continue;

        if (part == "..")
        {
            if (parts.isEmpty())
                return std::nullopt;

            parts.remove (parts.size() - 1);
            continue;
        }

        parts.add (part);
    }

    auto file = presetsFolder;

    // getChildFile would take a part such as "~" for the home folder.
    for (const auto& part : parts)
        file = getChildFileNamed (file, part);

    return file;
}
} // namespace

juce::Array<TVKPackDirectory> TVKPackActions::readPackDirectories()
{
    juce::Array<TVKPackDirectory> packs;

    for (const auto& folder : listPackDirectories())
    {
        TVKPackDirectory pack;
        pack.name = folder.getFileNameWithoutExtension();
        pack.folder = folder;
        pack.presetFiles = listPresetFilesRecursively (folder);
        pack.type = readPackType (folder);

        // The User pack goes to the front; the others keep the order in which listPackDirectories
        // gave them.
        if (folder.getFileName() == "User")
            packs.insert (0, pack);
        else
            packs.add (pack);
    }

    return packs;
}

int TVKPackActions::readPackType (const juce::File& folder)
{
    // The processor may be null, and a stream built on nullptr then takes the place of its log.
    auto stream = processor != nullptr ? processor->log() : TVKLogStream (nullptr);

    if (! folder.isDirectory())
    {
        stream << TVKLogLevel::error << "Pack directory does not exist. path=" << folder.getFullPathName();
        return userPack;
    }

    const auto metadata = folder.getChildFile ("metadata.json");

    if (! metadata.existsAsFile())
    {
        stream << TVKLogLevel::debug << "Did not get metadata.json from pack directory: " << folder.getFullPathName();
        return userPack;
    }

    // Not a regular file of a sensible size reads as no text, so as a parse failure.
    const auto read = TVKPlatformFiles::readFile (metadata, TVKFileBounds::packMetadataBytes);
    const auto* begin = static_cast<const char*> (read.bytes.getData());
    // With exceptions switched off, parse reports bad text as a discarded value. A failed read
    // yields the same value, so the one test below covers both cases.
    const auto json = read.ok() ? nlohmann::json::parse (begin, begin + read.bytes.getSize(), nullptr, false)
                                : nlohmann::json (nlohmann::json::value_t::discarded);

    if (json.is_discarded())
    {
        stream << TVKLogLevel::error << "Pack metadata json parse failure";
        return userPack;
    }

    const auto type = json.is_object() ? json.find ("type") : json.end();

    // The order matters: type may be dereferenced only once it is known to point at a member of an
    // object.
    if (! json.is_object() || type == json.end() || ! type->is_string())
    {
        stream << TVKLogLevel::error << "Pack metadata json structure error";
        return userPack;
    }

    // get_ref throws when the value has another type, which the is_string test above rules out.
    // The reference stays valid as long as json does.
    const auto& name = type->get_ref<const std::string&>();

    for (const auto& [typeName, value] : packTypeNames)
        if (name == typeName)
            return value;

    stream << TVKLogLevel::warn << "Got unexpected pack type name: " << name;
    return userPack;
}

TVKVirtualPackReadResult TVKPackActions::readVirtualPackFile (const juce::File& listFile)
{
    TVKVirtualPackReadResult result;
    const auto path = listFile.getFullPathName();

    if (path.isEmpty() || ! listFile.existsAsFile())
    {
        if (processor != nullptr)
            processor->log() << TVKLogLevel::error << "Virtual pack file does not exist. path=" << path;

        const auto trimmed = path.trim();
        // The extra blank is added only after a path, so an empty one gives "Preset list file
        // could not be parsed." with single blanks.
        result.message = "Preset list file " + trimmed + (trimmed.isNotEmpty() ? " " : "") + "could not be parsed.";
        return result;
    }

    const auto presetsFolder = getPresetsFolder();
    juce::StringArray missing;

    // Lines end with "\n", "\r\n" or a lone "\r"; lines are not trimmed.
    const auto text = readListText (listFile).replace ("\r\n", "\n").replace ("\r", "\n");

    for (auto entry : juce::StringArray::fromTokens (text, "\n", {}))
    {
        if (entry.isEmpty())
            continue;

        // This only changes how a missing entry is reported, "/A/B" as "A/B", since resolveEntry
        // skips empty parts anyway.
        if (entry.startsWithChar ('/'))
            entry = entry.substring (1);

        const auto resolved = resolveEntry (presetsFolder, entry);

        // An entry may only name a preset of the packs, never a file elsewhere.
        if (resolved.has_value() && isInsidePresetsFolder (*resolved) && resolved->existsAsFile())
            result.pack.presetFiles.add (*resolved);
        else
            missing.add (entry);
    }

    // The result is valid even when some or all entries are missing; the message then names them.
    // A preset listed twice is also added twice.
    result.isValid = true;
    result.pack.name = listFile.getFileNameWithoutExtension();
    // For a virtual pack this is the list file itself, not a directory.
    result.pack.folder = listFile;
    result.pack.type = listPack;

    if (! missing.isEmpty())
    {
        result.message = "Could not find presets matching with the following paths:\n";

        for (const auto& entry : missing)
            result.message << entry << "\n";
    }

    return result;
}
