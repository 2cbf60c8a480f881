/*
 * Builds the notices that lead a user from an available update to a revealed installer, and the
 * notice for a path that cannot be written. Each step's button action queues the next notice or
 * starts the download job, so the flow lives in the buttons rather than in a central controller. A
 * forced flag travels from notice to notice and takes away the buttons that decline or dismiss.
 * Whether an offer is still active is worked out from the stored last ignored and last known
 * versions, which the download and install notices share.
 */
#include "services/TVKUpdateIssues.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "base/TVKAppFolders.h"
#include "base/TVKLogFile.h"
#include "constants/TVKMessageNames.h"
#include "interface/TVKPluginIdentity.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "messaging/TVKPost.h"
#include "platform/TVKPlatformLauncher.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKThreadPoolManager.h"
#include "services/TVKUpdateJobs.h"
#include "services/TVKVersions.h"

namespace
{
// White artwork on a transparent canvas; the big icons centre it on 330 x 70.
constexpr const char bellIconSvg[] =
    "<svg width=\"330\" height=\"70\" viewBox=\"0 0 330 70\" fill=\"none\" xmlns=\"http://www.w3.org/2000/svg\">\n"
    "<path d=\"M165 14C163.34 14 162 15.34 162 17V18.2C156.3 19.55 152 24.66 152 30.8V40L148 45V47H182V45L178 "
    "40V30.8C178 24.66 173.7 19.55 168 18.2V17C168 15.34 166.66 14 165 14Z\" fill=\"white\"/>\n"
    "<path d=\"M160 50C160 52.76 162.24 55 165 55C167.76 55 170 52.76 170 50H160Z\" fill=\"white\"/>\n"
    "</svg>\n";

constexpr const char sendIconSvg[] =
    "<svg width=\"330\" height=\"70\" viewBox=\"0 0 330 70\" fill=\"none\" xmlns=\"http://www.w3.org/2000/svg\">\n"
    "<path d=\"M143.2 33.1C141.6 33.9 141.7 36.2 143.4 36.8L155.5 41.2L158.9 53.6C159.4 55.3 161.6 55.7 162.7 "
    "54.3L168.9 46.5L179.4 54.1C180.8 55.1 182.8 54.3 183.1 52.6L189.9 16.4C190.2 14.8 188.5 13.5 187 14.3L143.2 "
    "33.1ZM160.7 49.2L158.6 41.9L181.5 22.7L163.5 43.9L160.7 49.2Z\" fill=\"white\"/>\n"
    "</svg>\n";

// The small icons have canvases of their own, 48 x 45 here and 38 x 45 for the bell, instead of
// the wide 330 x 70 one.
constexpr const char smallWarningIconSvg[] =
    "<svg width=\"48\" height=\"45\" viewBox=\"0 0 48 45\" fill=\"none\" xmlns=\"http://www.w3.org/2000/svg\">\n"
    "<path fill-rule=\"evenodd\" clip-rule=\"evenodd\" d=\"M20.536 3.0001C22.076 0.3334 25.925 0.3334 27.465 "
    "3.0001L46.463 35.9C48.003 38.567 46.079 41.9 42.999 41.9H5.002C1.922 41.9 -0.002 38.567 1.538 35.9L20.536 "
    "3.0001ZM24 13C22.343 13 21 14.343 21 16V26C21 27.657 22.343 29 24 29C25.657 29 27 27.657 27 26V16C27 14.343 "
    "25.657 13 24 13ZM24 37C25.933 37 27.5 35.433 27.5 33.5C27.5 31.567 25.933 30 24 30C22.067 30 20.5 31.567 20.5 "
    "33.5C20.5 35.433 22.067 37 24 37Z\" fill=\"white\"/>\n"
    "</svg>\n";

constexpr const char smallBellIconSvg[] =
    "<svg width=\"38\" height=\"45\" viewBox=\"0 0 38 45\" fill=\"none\" xmlns=\"http://www.w3.org/2000/svg\">\n"
    "<path d=\"M19 2C17.34 2 16 3.34 16 5V6.2C10.3 7.55 6 12.66 6 18.8V28L2 33V35H36V33L32 28V18.8C32 12.66 27.7 "
    "7.55 22 6.2V5C22 3.34 20.66 2 19 2Z\" fill=\"white\"/>\n"
    "<path d=\"M14 38C14 40.76 16.24 43 19 43C21.76 43 24 40.76 24 38H14Z\" fill=\"white\"/>\n"
    "</svg>\n";

// Takes the length from the array type, less the terminating zero: a literal of 3 characters has
// size 4 and yields 3. It needs the array itself, since a plain pointer would not match the
// parameter. The arrays have static storage, so the address stays valid after the call.
template <size_t size>
TVKIssues::Icon iconOf (const char (&svg)[size]) noexcept
{
    return { svg, size - 1 };
}

const juce::String runningVersion { TVKPluginIdentity::versionNumber };

// Without a processor or an audio processor the answer is false, so the notices then use the texts
// that speak of a DAW.
bool isStandalone (TVKProcessorInterface* processor)
{
    auto* audioProcessor = processor != nullptr ? processor->getAudioProcessor() : nullptr;
    return audioProcessor != nullptr && audioProcessor->wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

using TVKMessaging::post;

// Passes false for both flags of addIssue, where checkFolderAccessOrQueueIssue passes true for
// both. Without a processor or an issue manager the notice is simply dropped.
void queueQuietly (TVKProcessorInterface* processor, std::shared_ptr<TVKIssues::IssueBase> issue)
{
    if (processor != nullptr)
        if (auto* issues = processor->getActionableIssueManager())
            issues->addIssue (std::move (issue), false, false);
}

// Pending until the user ignores the last version the web service named.
bool isUpdatePending (TVKProcessorInterface* processor)
{
    // The running version plays no part here. With 1.3.0 last ignored and 1.4.0 last known the
    // update is pending; once 1.4.0 is the ignored one, it no longer is.
    return isVersionOlder (getLastIgnoredVersion (processor), getLastKnownVersion (processor));
}

// Goes up one level only: for a missing /a/b/c.txt the result is /a/b, whether or not that folder
// exists. The Reveal button therefore searches further up by itself.
juce::File reportedPath (const juce::File& path)
{
    return path.getFullPathName().isNotEmpty() && path.exists() ? path : path.getParentDirectory();
}
} // namespace

namespace TVKIssues
{
// The launcher's result is dropped, so a failure to open the file browser goes unreported here.
// The button actions test this function before calling it, because calling an empty std::function
// throws.
std::function<void (const juce::File&)> revealFile = [] (const juce::File& file)
{ (void) TVKPlatformLauncher::revealFile (file); };

Icon getBellIcon() noexcept
{
    return iconOf (bellIconSvg);
}
Icon getSendIcon() noexcept
{
    return iconOf (sendIconSvg);
}
Icon getSmallWarningIcon() noexcept
{
    return iconOf (smallWarningIconSvg);
}
Icon getSmallBellIcon() noexcept
{
    return iconOf (smallBellIconSvg);
}

//==============================================================================
DownloadNewVersion::DownloadNewVersion (TVKProcessorInterface* processorInterface, juce::String versionToOffer,
                                        bool isForced)
    : IssueBase (processorInterface), version (std::move (versionToOffer)), forced (isForced)
{
}

// The actions capture copies and the processor pointer, not the notice, so they do not depend on
// the notice still existing when they run. The processor is held as a plain pointer and must
// outlive them.
std::vector<IssueBase::ButtonDescription> DownloadNewVersion::getButtonDescriptions()
{
    auto* owner = processor;
    const auto isForced = forced;

    ButtonDescription download { "Download", [owner, isForced]
                                 {
                                     // Takes back an earlier Ignore, since the ignored version
                                     // decides whether the notices that follow count as active.
                                     resetLastIgnoredVersion (owner);

                                     // Queued before the download job is added. A forced
                                     // InstallNewVersion removes this notice in its constructor,
                                     // so a notice queued only after a fast download would be
                                     // missed and stay.
                                     if (isForced)
                                         queueQuietly (owner,
                                                       std::make_shared<ForcedVersionDownloadNotification> (owner));

                                     // The empty texts mean that the pool manager posts no message
                                     // when the job starts or ends.
                                     if (auto* pools = owner != nullptr ? owner->getThreadPoolManager() : nullptr)
                                         pools->addJob (std::make_shared<TVKDownloadUpdateJob> (owner), {}, {});

                                     return true;
                                 } };

    // A forced update offers no way to decline.
    if (forced)
        return { download };

    ButtonDescription ignore { "Ignore", [owner]
                               {
                                   // Ignores the last known version rather than the one this
                                   // notice names, because isActive compares the last known one.
                                   // This comes before the hide message, so a receiver that asks
                                   // isActive already gets the new answer.
                                   ignoreLastKnownVersion (owner);
                                   post (owner, TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP);
                                   return false;
                               } };
    return { ignore, download };
}

// The forced title names the running version, the one no longer supported; the offered version
// appears only in the message of an unforced notice.
juce::String DownloadNewVersion::getTitle() const
{
    return forced ? "Version " + runningVersion + " is unsupported." : juce::String ("New update available");
}

juce::String DownloadNewVersion::getMessage() const
{
    return forced ? juce::String ("Please download and install the new version.")
                  : "Version " + version + " is ready to download.";
}

Icon DownloadNewVersion::getIcon() const
{
    return forced ? getSmallWarningIcon() : getSmallBellIcon();
}

bool DownloadNewVersion::isUrgent() const
{
    return forced;
}

// Worked out anew on each call and independent of this notice's own version and forced flag.
// Pressing Ignore on a download or an install notice thus affects both kinds.
bool DownloadNewVersion::isActive() const
{
    return isUpdatePending (processor);
}

bool DownloadNewVersion::hasChangelog() const
{
    return true;
}

//==============================================================================
InstallNewVersion::InstallNewVersion (TVKProcessorInterface* processorInterface, juce::File installer,
                                      juce::String versionToOffer, bool isForced)
    : IssueBase (processorInterface), installerFile (std::move (installer)), version (std::move (versionToOffer)),
      forced (isForced)
{
    auto* issues = processor != nullptr ? processor->getActionableIssueManager() : nullptr;

    // An unforced update queues no progress notice, so there is nothing to remove for it.
    if (! forced || issues == nullptr)
        return;

    // Matches are collected first, so that the walk over the queue has ended before removeIssue
    // changes it. The shared references also keep each notice alive until its removal is done.
    std::vector<std::shared_ptr<IssueBase>> downloads;

    for (const auto& issue : issues->getIssues())
        if (dynamic_cast<ForcedVersionDownloadNotification*> (issue.get()) != nullptr)
            downloads.push_back (issue);

    for (const auto& issue : downloads)
        issues->removeIssue (issue);
}

// Works like the download notice, but its action carries the installer file and version along,
// since the confirmation needs them to reveal the file or to bring this notice back.
std::vector<IssueBase::ButtonDescription> InstallNewVersion::getButtonDescriptions()
{
    auto* owner = processor;
    const auto file = installerFile;
    const auto offered = version;
    const auto isForced = forced;

    ButtonDescription install { "Install", [owner, file, offered, isForced]
                                {
                                    resetLastIgnoredVersion (owner);
                                    // Nothing is revealed yet; the confirmation step does that
                                    // when the user continues.
                                    queueQuietly (owner, std::make_shared<InstallNewVersionConfirm> (
                                                             owner, file, offered, isForced));
                                    return true;
                                } };

    if (forced)
        return { install };

    // Declining affects the stored version only; the installer file stays on disk.
    ButtonDescription ignore { "Ignore", [owner]
                               {
                                   ignoreLastKnownVersion (owner);
                                   post (owner, TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP);
                                   return false;
                               } };
    return { ignore, install };
}

juce::String InstallNewVersion::getTitle() const
{
    return forced ? "Update required" : "New update available";
}

juce::String InstallNewVersion::getMessage() const
{
    return forced ? juce::String ("Please install the new version.") : "Version " + version + " is ready to install.";
}

Icon InstallNewVersion::getIcon() const
{
    return forced ? getSmallWarningIcon() : getSmallBellIcon();
}

bool InstallNewVersion::isUrgent() const
{
    return forced;
}

// The same test as for the download notice, so an offer that was ignored before its download
// finished is not active as an install notice either.
bool InstallNewVersion::isActive() const
{
    return isUpdatePending (processor);
}

bool InstallNewVersion::hasChangelog() const
{
    return true;
}

//==============================================================================
InstallNewVersionConfirm::InstallNewVersionConfirm (TVKProcessorInterface* processorInterface, juce::File installer,
                                                    juce::String versionToOffer, bool isForced)
    : IssueBase (processorInterface), installerFile (std::move (installer)), version (std::move (versionToOffer)),
      forced (isForced), standalone (isStandalone (processorInterface))
{
}

std::vector<IssueBase::ButtonDescription> InstallNewVersionConfirm::getButtonDescriptions()
{
    auto* owner = processor;
    const auto file = installerFile;
    const auto offered = version;
    const auto isForced = forced;
    // Determined once in the constructor, so the button action and the texts of this notice agree.
    const auto isStandaloneApp = standalone;

    ButtonDescription proceed { "Continue", [owner, file, isForced, isStandaloneApp]
                                {
                                    // Queued for an unforced update too, despite the class name;
                                    // the forced flag then decides the icon and whether there is a
                                    // Dismiss button.
                                    queueQuietly (owner, std::make_shared<ForcedVersionInstallerPopup> (
                                                             owner, isForced, isStandaloneApp));
                                    // Last step of the flow inside the plug-in: the file is only
                                    // shown, and the user starts the installation.
                                    if (revealFile)
                                        revealFile (file);

                                    return true;
                                } };

    if (forced)
        return { proceed };

    // Exists only when the update is not forced, which is why the new notice below gets a fixed
    // false.
    ButtonDescription cancel { "Cancel", [owner, file, offered]
                               {
                                   // Puts the install offer back with the same file and version.
                                   // Cancel does not mark the version as ignored, so the offer
                                   // stays pending, unlike after Ignore.
                                   queueQuietly (owner,
                                                 std::make_shared<InstallNewVersion> (owner, file, offered, false));
                                   post (owner, TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP);
                                   return true;
                               } };
    return { cancel, proceed };
}

juce::String InstallNewVersionConfirm::getTitle() const
{
    return standalone ? "Restart required" : "DAW restart required";
}

juce::String InstallNewVersionConfirm::getMessage() const
{
    return standalone ? "Please quit once installation begins." : "Please quit your DAW once installation begins.";
}

//==============================================================================
ForcedVersionDownloadNotification::ForcedVersionDownloadNotification (TVKProcessorInterface* processorInterface)
    : Notification (processorInterface, "Download in progress", "Please wait", {}, getSendIcon())
{
}

// Without buttons the user cannot close it; it leaves the queue when a forced InstallNewVersion is
// constructed.
std::vector<IssueBase::ButtonDescription> ForcedVersionDownloadNotification::getButtonDescriptions()
{
    return {};
}

// The texts and the icon are fixed at construction: the warning icon for a forced update, the bell
// otherwise. The host type is passed in by the confirmation notice instead of being looked up
// again.
ForcedVersionInstallerPopup::ForcedVersionInstallerPopup (TVKProcessorInterface* processorInterface, bool isForced,
                                                          bool isStandalone)
    : Notification (processorInterface, "Update in progress",
                    isStandalone ? "Continue with installation after quitting."
                                 : "Continue with installation after quitting your DAW.",
                    isStandalone ? "Please quit now." : "Please quit your DAW now.",
                    isForced ? getWarningIcon() : getBellIcon()),
      forced (isForced)
{
}

// Dismiss has no effect of its own beyond its return value; a forced update gets no button at all.
std::vector<IssueBase::ButtonDescription> ForcedVersionInstallerPopup::getButtonDescriptions()
{
    if (forced)
        return {};

    return { { "Dismiss", [] { return true; } } };
}

//==============================================================================
DiskPermissionsFailed::DiskPermissionsFailed (TVKProcessorInterface* processorInterface, const juce::File& pathToReport)
    : IssueBase (processorInterface), path (reportedPath (pathToReport)),
      kindWord (path.isDirectory() ? "folder" : "file")
{
}

std::vector<IssueBase::ButtonDescription> DiskPermissionsFailed::getButtonDescriptions()
{
    // A copy, so the action does not depend on the notice.
    const auto start = path;

    return { { "Dismiss", [] { return true; } },
             { "Reveal " + kindWord, [start]
               {
                   auto entry = start;

                   // Searches at click time, as the path may have vanished since the notice was
                   // made. If /a/b/c and /a/b are gone but /a exists, two steps lead to /a. The
                   // limit of 8 is needed because the parent of a root folder is the root itself,
                   // so the climb might otherwise never end.
                   for (int step = 0;
                        step < maxRevealParents && (entry.getFullPathName().isEmpty() || ! entry.exists()); ++step)
                       entry = entry.getParentDirectory();

                   if (revealFile)
                       revealFile (entry);

                   return true;
               } } };
}

// The word describes the path after reportedPath has resolved it: a missing file in an existing
// folder gives "Incorrect folder permissions".
juce::String DiskPermissionsFailed::getTitle() const
{
    return "Incorrect " + kindWord + " permissions";
}

juce::String DiskPermissionsFailed::getMessage() const
{
    return "Please grant write access to:\n" + path.getFullPathName();
}
} // namespace TVKIssues

bool checkFolderAccessOrQueueIssue (TVKProcessorInterface* processor, const juce::File& fileOrFolder)
{
    // Returns before the check has run, so false does not by itself mean that the path is not
    // writable.
    if (processor == nullptr)
        return false;

    if (checkFolderAccess (fileOrFolder))
        return true;

    // Logs the path as requested, while the notice may name its parent folder. The line is written
    // even when there is no issue manager to take the notice.
    writeLogLine ("Disk permissions issue dispatched: " + fileOrFolder.getFullPathName(), TVKLogLevel::warn);

    if (auto* queue = processor->getActionableIssueManager())
        queue->addIssue (std::make_shared<TVKIssues::DiskPermissionsFailed> (processor, fileOrFolder), true, true);

    return false;
}
