#pragma once

#include <functional>

#include "services/TVKIssues.h"

/** The notices of the update flow (download, install, confirm, the two
    progress notices) and the disk-permission notice of the update check.

    The update flow runs: DownloadNewVersion, then (forced) "Download in
    progress" while the installer downloads, InstallNewVersion once the
    installer is verified on disk, InstallNewVersionConfirm, and finally
    "Update in progress" while the user quits the host and runs the installer
    that the plug-in has revealed in the file browser. The plug-in never runs
    the installer itself.

    Threads: notices are made on pool threads (update jobs) and on the message
    thread (button actions); the button actions run on the message thread. */
namespace TVKIssues
{
/** Shows the file in the system's file browser (TVKPlatformLauncher's
    reveal: its folder opens). Tests replace it so that nothing opens.
    Message thread. */
extern std::function<void (const juce::File&)> revealFile;

Icon getBellIcon() noexcept;
Icon getSendIcon() noexcept;
Icon getSmallWarningIcon() noexcept;
Icon getSmallBellIcon() noexcept;

/** A newer version can be downloaded; forced when the running one is no
    longer supported. */
class DownloadNewVersion final : public IssueBase
{
public:
    DownloadNewVersion (TVKProcessorInterface* processorInterface, juce::String versionToOffer, bool isForced);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    Icon getIcon() const override;
    bool isUrgent() const override;
    /** Pending until the user ignores the last known version. */
    bool isActive() const override;
    bool hasChangelog() const override;

    const juce::String version;
    const bool forced;
};

/** The verified installer of a newer version is on disk. A forced one first
    removes every queued "Download in progress" notice. */
class InstallNewVersion final : public IssueBase
{
public:
    InstallNewVersion (TVKProcessorInterface* processorInterface, juce::File installer, juce::String versionToOffer,
                       bool isForced);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    Icon getIcon() const override;
    bool isUrgent() const override;
    bool isActive() const override;
    bool hasChangelog() const override;

    const juce::File installerFile;
    const juce::String version;
    const bool forced;
};

/** Asks the user to quit the host (or the standalone application) once the
    installation begins. */
class InstallNewVersionConfirm final : public IssueBase
{
public:
    InstallNewVersionConfirm (TVKProcessorInterface* processorInterface, juce::File installer,
                              juce::String versionToOffer, bool isForced);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;

    const juce::File installerFile;
    const juce::String version;
    const bool forced;
    const bool standalone;
};

/** "Download in progress": shown without buttons while a forced update downloads. */
class ForcedVersionDownloadNotification final : public Notification
{
public:
    explicit ForcedVersionDownloadNotification (TVKProcessorInterface* processorInterface);

    std::vector<ButtonDescription> getButtonDescriptions() override;
};

/** "Update in progress": the installer has been revealed; a forced update
    keeps the notice, without buttons, until the instance ends. */
class ForcedVersionInstallerPopup final : public Notification
{
public:
    ForcedVersionInstallerPopup (TVKProcessorInterface* processorInterface, bool isForced, bool isStandalone);

    std::vector<ButtonDescription> getButtonDescriptions() override;

    const bool forced;
};

/** A folder or file the plug-in needs to write is not writable. A path that
    is empty or missing names its parent folder instead. */
class DiskPermissionsFailed final : public IssueBase
{
public:
    DiskPermissionsFailed (TVKProcessorInterface* processorInterface, const juce::File& pathToReport);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;

    static constexpr int maxRevealParents = 8;

    const juce::File path;
    const juce::String kindWord;
};
} // namespace TVKIssues

/** Runs the folder access check on the file or folder; when it fails, logs
    "Disk permissions issue dispatched: " with the path and queues a
    DiskPermissionsFailed notice for it. False also without a processor.
    Message thread (the check itself may run anywhere). */
bool checkFolderAccessOrQueueIssue (TVKProcessorInterface* processor, const juce::File& fileOrFolder);
