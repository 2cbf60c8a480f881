/*
 * Builds the support zip by way of a folder on disk: collect names a package folder, fills it with
 * file copies, the current preset and a list of refusals, packs whatever the folder then holds and
 * removes it. A part that cannot be gathered is logged and left out, so the run goes on with a
 * smaller package. File contents are read through a size-limited open that starts at the product
 * data folder, once when copied in and again when packed. The run ends with an empty file when a
 * folder cannot be used or no zip exists afterwards.
 */
#include "ui/editor/menu/TVKSupportPackage.h"

#include <juce_data_structures/juce_data_structures.h>

#include "base/TVKAppFolders.h"
#include "base/TVKLogFile.h"
#include "base/TVKServiceKeys.h"
#include "interface/TVKPluginIdentity.h"
#include "interface/TVKPresetManagerInterface.h"
#include "platform/TVKPlatformConfinedFiles.h"
#include "platform/TVKPlatformFiles.h"
#include "platform/TVKPlatformLauncher.h"
#include "presets/TVKPresetActions.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKIssues.h"
#include "services/TVKLogger.h"
#include "services/TVKUpdateIssues.h"

namespace
{
// A parcel with a tick, drawn white on the notice's card (330 x 70 units).
constexpr char supportIconSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="330" height="70" viewBox="0 0 330 70">)"
    R"(<path fill="#FFFFFF" fill-rule="evenodd" d="M141 14 L165 4 L189 14 L189 52 L165 66 L141 52 Z )"
    R"(M145 18 L145 50 L165 61 L185 50 L185 18 L165 9 Z M154 35 L158 31 L163 36 L173 25 L177 29 L163 44 Z"/>)"
    R"(</svg>)";

// The top of JUCE's range of 0 to 9: smallest zip, slowest packing.
constexpr int zipCompressionLevel = 9;

TVKIssues::Icon getSupportIcon() noexcept
{
    // The minus 1 leaves out the literal's terminating zero. This works only while supportIconSvg
    // is an array; for a pointer sizeof would give the pointer's size.
    return { supportIconSvg, sizeof (supportIconSvg) - 1 };
}

void warn (TVKProcessorInterface* processor, const juce::String& text)
{
    processor->log() << TVKLogLevel::warn << text;
}

void writePresetFile (TVKProcessorInterface* processor, const juce::File& folder)
{
    auto* presets = processor->getPresetManager();
    // The preset is exported from a tree built at this moment, not copied from a file on disk. An
    // invalid tree leaves the package without a preset file.
    const auto tree = presets->getPresetActions()->createPresetTree();

    if (! tree.isValid())
        return;

    const auto name = TVKSupportPackage::makePresetFileName (presets->getCurrentPresetInfo()->name);
    (void) writePresetText (getChildFileNamed (folder, name), toPresetFileText (tree));
}

void writeSkippedList (const juce::File& folder, const juce::StringArray& skipped)
{
    if (skipped.isEmpty())
        return;

    // Each entry ends in a Windows line break, the last one too: entries a and b become
    // "a\r\nb\r\n".
    const auto text = (skipped.joinIntoString ("\r\n") + "\r\n").toStdString();
    (void) replaceFileContentAtomically (getChildFileNamed (folder, TVKSupportPackage::skippedListFileName),
                                         text.data(), text.size());
}

// Each entry is read from the descriptor the data folder leads to, so a file
// of the package folder turned into a link (or the folder itself) since it
// was written puts nothing from elsewhere into the zip.
void addPackageFile (TVKProcessorInterface* processor, juce::ZipFile::Builder& builder, const juce::File& file)
{
    const auto dataFolder = getProductDataFolder();
    const auto below = TVKPlatformConfinedFiles::relativePathBelow (file, dataFolder);
    // Starts as failed so that the warning below has a reason to describe when the file is not
    // below the data folder and openFile is never called.
    auto status = TVKPlatformConfinedFiles::Status::failed;
    auto stream = below.has_value()
                      ? TVKPlatformConfinedFiles::openFile (
                            dataFolder, *below, static_cast<juce::int64> (TVKFileBounds::supportFileBytes), status)
                      : nullptr;

    // One refused entry does not stop the zip. The skipped list is already written by now, so this
    // refusal shows in the log only.
    if (stream == nullptr)
    {
        warn (processor, "Support file not collected (" + TVKPlatformConfinedFiles::describe (status) +
                             "): " + file.getFileName());
        return;
    }

    // The builder takes over the stream and reads it when the zip is written. Entries carry the
    // bare file name, so the zip has no folders inside.
    builder.addEntry (stream.release(), zipCompressionLevel, file.getFileName(), file.getLastModificationTime());
}

// The zip appears only once it is complete.
void writeZip (TVKProcessorInterface* processor, const juce::File& folder, const juce::File& zipFile)
{
    juce::ZipFile::Builder builder;

    for (const auto& file :
         listFolderContents (folder, TVKPlatformFiles::FindWhat::regularFiles, false, "*", false, true))
        addPackageFile (processor, builder, file);

    TVKPlatformFiles::AtomicFileOutput stream (zipFile);

    // The order of the chain matters: commit is reached only after the builder has written
    // everything. Nothing is returned on failure; collect finds out by looking for the zip.
    if (stream.isOk() && builder.writeToStream (stream, nullptr) && stream.commit())
        return;

    writeLogLine ("Could not write " + zipFile.getFullPathName() + " (" + stream.getError() + ")", TVKLogLevel::error);
}

void queueCollectedNotice (TVKProcessorInterface* processor)
{
    auto notice = std::make_shared<TVKIssues::YesNo> (
        processor, "Support info collected", "A .zip file has been saved and opened for you.",
        "Please share it with support.", [] { (void) TVKPlatformLauncher::openWebPage (TVKWebPages::support); }, [] {},
        "Contact support", "Done");
    // Has to come before the next line, which moves the pointer away and leaves notice null.
    notice->icon = getSupportIcon();
    processor->getActionableIssueManager()->addIssue (std::move (notice), true, true);
}
} // namespace

namespace TVKSupportPackage
{
juce::String makePackageName (TVKProcessorInterface* processor, juce::Time now)
{
    // The date is the only part that changes with time, so a second collection by the same
    // instance on one day gets the same name. That is why collect clears an earlier folder and
    // zip.
    return juce::String (productFolderName) + "_" + getPluginVersionString() + "_" + now.formatted ("%Y-%m-%d") + "_" +
           processor->getLogger()->getInstanceId();
}

juce::File getSupportFolder()
{
    return ensureFolderExists (getProductDataFolder().getChildFile ("Support"), true);
}

juce::String makePresetFileName (const juce::String& presetName)
{
    // "Bass/Lead" becomes "BassLead.xml", since the slash is not legal in a file name, while
    // "Pad.XML" stays as it is.
    auto name = juce::File::createLegalFileName (presetName);

    if (! name.endsWithIgnoreCase (TVKPresetActions::presetExtension))
        name << TVKPresetActions::presetExtension;

    return name;
}

bool copySupportFile (TVKProcessorInterface* processor, const juce::File& source, const juce::File& folder,
                      juce::StringArray* skipped)
{
    if (source.getFullPathName().isEmpty() || ! source.existsAsFile())
        return true;

    // Gives the reason to both the log and the optional list, and returns false so that a refusal
    // can be written as one return statement.
    const auto skip = [processor, &source, skipped] (const juce::String& reason)
    {
        warn (processor, "Support file not collected (" + reason + "): " + source.getFileName());

        if (skipped != nullptr)
            skipped->add (source.getFileName() + ": not collected, " + reason);

        return false;
    };

    using TVKPlatformConfinedFiles::Status;
    const auto dataFolder = getProductDataFolder();
    const auto below = TVKPlatformConfinedFiles::relativePathBelow (source, dataFolder);

    if (! below.has_value())
        return skip ("it lies outside the data folder");

    // An older copy goes before the source is read; otherwise a refused or failed read would leave
    // it in the folder to be zipped.
    const auto target = getChildFileNamed (folder, source.getFileName());
    (void) target.deleteFile();

    // Checked and read in one step, on the descriptor the data folder leads
    // to: a link put on the way meanwhile is refused, never followed.
    const auto read = TVKPlatformConfinedFiles::readFile (dataFolder, *below, TVKFileBounds::supportFileBytes);

    switch (read.status)
    {
        case Status::link:
        case Status::notRegularFile:
        case Status::hardLinked:
            return skip (TVKPlatformConfinedFiles::describe (read.status));
        // The link is refused wherever it leads; its destination only decides which reason the
        // user reads.
        case Status::linkOnPath:
            return skip (TVKPlatformFiles::resolvesInside (source, dataFolder)
                             ? TVKPlatformConfinedFiles::describe (read.status)
                             : juce::String ("it lies outside the data folder"));
        // These leave the switch: ok goes on to the write, the others end in the general warning
        // without an entry in the skipped list.
        case Status::ok:
        case Status::missing:
        case Status::tooLarge:
        case Status::failed:
            break;
    }

    if (read.ok() && replaceFileContentAtomically (target, read.bytes.getData(), read.bytes.getSize()))
        return true;

    warn (processor, "Failed to copy support file: " + source.getFileName());
    return false;
}

juce::File collect (TVKProcessorInterface* processor)
{
    // Taken once, so folder and zip share a name even if the date changes during the run.
    const auto packageName = makePackageName (processor, juce::Time::getCurrentTime());
    const auto supportFolder = getSupportFolder();

    if (! checkFolderAccessOrQueueIssue (processor, supportFolder))
        return {};

    const auto packageFolder = getChildFileNamed (supportFolder, packageName);

    // writeZip packs every regular file it lists in this folder, so leftovers of an earlier run
    // would end up in the new zip.
    if (packageFolder.isDirectory())
        (void) TVKPlatformFiles::removeFolder (packageFolder);

    if (! packageFolder.createDirectory().wasOk() || ! packageFolder.isDirectory())
    {
        warn (processor, "Failed to create support package directory");
        return {};
    }

    juce::StringArray skipped;
    (void) copySupportFile (processor, getLogFile(), packageFolder, &skipped);
    (void) copySupportFile (processor, processor->getGlobalInfo()->getSettingsFile(), packageFolder, &skipped);
    writePresetFile (processor, packageFolder);
    writeSkippedList (packageFolder, skipped);

    const auto zipFile = getChildFileNamed (supportFolder, packageName + ".zip");

    // With an older zip of this name gone, the existence check after writeZip speaks for this run.
    if (zipFile.existsAsFile())
        (void) zipFile.deleteFile();

    writeZip (processor, packageFolder, zipFile);

    // Returning here leaves the package folder on disk; it is removed only once the zip exists.
    if (! zipFile.existsAsFile())
    {
        warn (processor, "Failed to create support zip file");
        return {};
    }

    (void) TVKPlatformFiles::removeFolder (packageFolder);
    (void) TVKPlatformLauncher::revealFile (zipFile);
    queueCollectedNotice (processor);
    return zipFile;
}
} // namespace TVKSupportPackage
