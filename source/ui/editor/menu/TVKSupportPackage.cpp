#include "ui/editor/menu/TVKSupportPackage.h"

#include <juce_data_structures/juce_data_structures.h>

#include "platform/TVKPlatformLauncher.h"
#include "presets/TVKPresetActions.h"
#include "processor/interface/TVKPluginIdentity.h"
#include "processor/interface/TVKPresetManagerInterface.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKIssues.h"
#include "services/TVKLogger.h"
#include "services/TVKUpdateIssues.h"
#include "services/base/TVKAppFolders.h"
#include "services/base/TVKLogFile.h"
#include "services/base/TVKServiceKeys.h"

namespace
{
// A parcel with a tick, drawn white on the notice's card (330 x 70 units).
constexpr char supportIconSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="330" height="70" viewBox="0 0 330 70">)"
    R"(<path fill="#FFFFFF" fill-rule="evenodd" d="M141 14 L165 4 L189 14 L189 52 L165 66 L141 52 Z )"
    R"(M145 18 L145 50 L165 61 L185 50 L185 18 L165 9 Z M154 35 L158 31 L163 36 L173 25 L177 29 L163 44 Z"/>)"
    R"(</svg>)";

constexpr int zipCompressionLevel = 9;
constexpr size_t zipBufferBytes = 16384;

TVKIssues::Icon getSupportIcon() noexcept
{
    return { supportIconSvg, sizeof (supportIconSvg) - 1 };
}

void warn (TVKProcessorInterface* processor, const juce::String& text)
{
    processor->log() << TVKLogLevel::warn << text;
}

void writePresetFile (TVKProcessorInterface* processor, const juce::File& folder)
{
    auto* presets = processor->getPresetManager();
    const auto tree = presets->getPresetActions()->createPresetTree();

    if (! tree.isValid())
        return;

    const auto name = TVKSupportPackage::makePresetFileName (presets->getCurrentPresetInfo()->name);
    (void) getChildFileNamed (folder, name).replaceWithText (toPresetFileText (tree));
}

void writeZip (const juce::File& folder, const juce::File& zipFile)
{
    juce::ZipFile::Builder builder;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        builder.addFile (entry.getFile(), zipCompressionLevel, entry.getFile().getFileName());

    juce::FileOutputStream stream (zipFile, zipBufferBytes);

    if (stream.openedOk())
        (void) builder.writeToStream (stream, nullptr);
}

void queueCollectedNotice (TVKProcessorInterface* processor)
{
    auto notice = std::make_shared<TVKIssues::YesNo> (
        processor, "Support info collected", "A .zip file has been saved and opened for you.",
        "Please share it with support.", [] { (void) TVKPlatformLauncher::openWebPage (TVKWebPages::support); }, [] {},
        "Contact support", "Done");
    notice->icon = getSupportIcon();
    processor->getActionableIssueManager()->addIssue (std::move (notice), true, true);
}
} // namespace

namespace TVKSupportPackage
{
juce::String makePackageName (TVKProcessorInterface* processor, juce::Time now)
{
    return juce::String (productFolderName) + "_" + getPluginVersionString() + "_" + now.formatted ("%Y-%m-%d") + "_" +
           processor->getLogger()->getInstanceId();
}

juce::File getSupportFolder()
{
    return ensureFolderExists (getProductDataFolder().getChildFile ("Support"), true);
}

juce::String makePresetFileName (const juce::String& presetName)
{
    auto name = juce::File::createLegalFileName (presetName);

    if (! name.endsWithIgnoreCase (TVKPresetActions::presetExtension))
        name << TVKPresetActions::presetExtension;

    return name;
}

bool copySupportFile (TVKProcessorInterface* processor, const juce::File& source, const juce::File& folder)
{
    if (source.getFullPathName().isEmpty() || ! source.existsAsFile())
        return true;

    const auto target = getChildFileNamed (folder, source.getFileName());
    (void) target.deleteFile();

    if (source.copyFileTo (target))
        return true;

    warn (processor, "Failed to copy support file: " + source.getFileName());
    return false;
}

juce::File collect (TVKProcessorInterface* processor)
{
    const auto packageName = makePackageName (processor, juce::Time::getCurrentTime());
    const auto supportFolder = getSupportFolder();

    if (! checkFolderAccessOrQueueIssue (processor, supportFolder))
        return {};

    const auto packageFolder = getChildFileNamed (supportFolder, packageName);

    if (packageFolder.isDirectory())
        (void) packageFolder.deleteRecursively();

    if (! packageFolder.createDirectory().wasOk() || ! packageFolder.isDirectory())
    {
        warn (processor, "Failed to create support package directory");
        return {};
    }

    (void) copySupportFile (processor, getLogFile(), packageFolder);
    (void) copySupportFile (processor, processor->getGlobalInfo()->getSettingsFile(), packageFolder);
    writePresetFile (processor, packageFolder);

    const auto zipFile = getChildFileNamed (supportFolder, packageName + ".zip");

    if (zipFile.existsAsFile())
        (void) zipFile.deleteFile();

    writeZip (packageFolder, zipFile);

    if (! zipFile.existsAsFile())
    {
        warn (processor, "Failed to create support zip file");
        return {};
    }

    (void) packageFolder.deleteRecursively();
    (void) TVKPlatformLauncher::revealFile (zipFile);
    queueCollectedNotice (processor);
    return zipFile;
}
} // namespace TVKSupportPackage
