#include "services/TVKUpdateJobs.h"

#include <nlohmann/json.hpp>

#include <juce_cryptography/juce_cryptography.h>

#include "base/TVKAppFolders.h"
#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "interface/TVKPluginIdentity.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "messaging/TVKPost.h"
#include "platform/TVKPlatformFiles.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKLogger.h"
#include "services/TVKUpdateIssues.h"
#include "services/TVKVersions.h"
#include "services/TVKWebAddress.h"

namespace
{
constexpr int versionParts = 3;
constexpr int maxVersionPartDigits = 9;
constexpr int sha256Digits = 64;

const juce::String runningVersion { TVKPluginIdentity::versionNumber };

TVKLogStream logFor (TVKProcessorInterface* processor)
{
    return processor != nullptr ? processor->log() : TVKLogStream (nullptr);
}

void warn (TVKProcessorInterface* processor, const juce::String& text)
{
    logFor (processor) << TVKLogLevel::warn << "Update Job: " << text;
}

using TVKMessaging::post;

void queue (TVKProcessorInterface* processor, std::shared_ptr<TVKIssues::IssueBase> issue, bool showPopup)
{
    if (processor != nullptr)
        if (auto* issues = processor->getActionableIssueManager())
            issues->addIssue (std::move (issue), showPopup, true);
}

// The version's folder when it may be written: a plain version names a child
// of the Updates folder, and neither may lead out of the data folder through
// a link (the check empties the version folder).
std::optional<juce::File> findVersionFolder (const juce::String& version)
{
    if (! isPlainVersion (version))
        return std::nullopt;

    const auto updates = getUpdatesFolder();
    const auto folder = updates.getChildFile (version);

    if (! folder.isAChildOf (updates) || folder.isSymbolicLink() || ! getInstallerFile (version).isAChildOf (folder) ||
        ! TVKPlatformFiles::resolvesInside (folder, getProductDataFolder()))
        return std::nullopt;

    return folder;
}

bool isJobStopping()
{
    const auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
    return job != nullptr && job->shouldExit();
}

// Ends early, as if the file had ended, once the job is asked to stop.
class StoppableInput final : public juce::InputStream
{
public:
    explicit StoppableInput (juce::InputStream& sourceToRead) : source (sourceToRead) {}

    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return isJobStopping() || source.isExhausted(); }
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition (juce::int64 position) override { return source.setPosition (position); }
    int read (void* destination, int maxBytes) override
    {
        return isJobStopping() ? 0 : source.read (destination, maxBytes);
    }

private:
    juce::InputStream& source;
};

bool writeChangelog (const juce::String& version, const juce::String& changelog)
{
    const auto text = withCrLfLineEnds (changelog);
    return replaceFileContentAtomically (getChangelogFile (version), text.data(), text.size());
}

enum class InstallerOnDisk
{
    none,     // nothing usable: a download is needed
    complete, // a regular file that matches the answer's checksum, or the answer has none
    undecided // the job was asked to stop while it was checked
};

// An installer already on disk counts only when it is a regular file inside
// the data folder and, when the answer gives a checksum, it matches; one that
// does not match is deleted.
InstallerOnDisk checkInstallerOnDisk (TVKProcessorInterface* processor, const juce::File& installer,
                                      const std::optional<juce::String>& sha256)
{
    if (! TVKPlatformFiles::isRegularFile (installer) ||
        ! TVKPlatformFiles::resolvesInside (installer, getProductDataFolder()))
        return InstallerOnDisk::none;

    if (! sha256.has_value())
        return InstallerOnDisk::complete;

    // A checksum that is none proves nothing either way.
    if (! isSha256Text (*sha256))
        return InstallerOnDisk::none;

    const auto matches = hasSha256 (installer, *sha256);

    if (isJobStopping())
        return InstallerOnDisk::undecided;

    if (matches)
        return InstallerOnDisk::complete;

    (void) installer.deleteFile();
    warn (processor, "the installer on disk does not match the checksum of the latest version and was deleted: " +
                         installer.getFullPathName());
    return InstallerOnDisk::none;
}

std::optional<juce::String> stringMember (const nlohmann::json& object, const char* key)
{
    const auto member = object.find (key);

    if (member == object.end() || ! member->is_string())
        return std::nullopt;

    // A text with a zero byte would end early in a juce::String.
    const auto& text = member->get_ref<const std::string&>();

    if (text.find ('\0') != std::string::npos)
        return std::nullopt;

    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}
} // namespace

bool isPlainVersion (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ".", "");

    if (parts.size() != versionParts)
        return false;

    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > maxVersionPartDigits || ! part.containsOnly ("0123456789"))
            return false;

    return true;
}

juce::File getInstallerFile (const juce::String& version)
{
    return getUpdatesFolder().getChildFile (version).getChildFile (juce::String (TVKPluginIdentity::productName) +
                                                                   " v" + version + ".exe");
}

bool isSha256Text (const juce::String& text)
{
    return text.length() == sha256Digits && text.containsOnly ("0123456789abcdefABCDEF");
}

bool hasSha256 (const juce::File& file, const juce::String& expected)
{
    if (! isSha256Text (expected))
        return false;

    auto input = TVKPlatformFiles::openFile (file, TVKFileBounds::installerBytes);

    if (input == nullptr)
        return false;

    StoppableInput stoppable (*input);
    const juce::SHA256 digest (stoppable);
    return ! isJobStopping() && digest.toHexString().equalsIgnoreCase (expected);
}

std::string withCrLfLineEnds (const juce::String& text)
{
    // One pass over the bytes: CR and LF never occur inside a UTF-8 sequence.
    const auto* bytes = text.toRawUTF8();
    const auto numBytes = text.getNumBytesAsUTF8();
    std::string result;
    result.reserve (numBytes + numBytes / 8);

    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto c = bytes[i];

        if (c == '\r' || c == '\n')
        {
            result += "\r\n";

            if (c == '\r' && i + 1 < numBytes && bytes[i + 1] == '\n')
                ++i;
        }
        else
        {
            result += c;
        }
    }

    return result;
}

std::optional<TVKLatestVersionAnswer> TVKLatestVersionAnswer::parse (const juce::String& body)
{
    const auto json = nlohmann::json::parse (body.toStdString(), nullptr, false);

    if (json.is_discarded() || ! json.is_object())
        return std::nullopt;

    const auto version = stringMember (json, "version");

    if (! version.has_value() || ! isPlainVersion (*version))
        return std::nullopt;

    TVKLatestVersionAnswer answer;
    answer.version = *version;

    const auto forced = stringMember (json, "last_forced_update_version");
    answer.forcedVersion = forced.has_value() && isPlainVersion (*forced) ? *forced : juce::String (noVersion);
    answer.changelog = stringMember (json, "changelog");
    answer.downloadUrl = stringMember (json, "download_url_win");

    if (const auto sha256 = stringMember (json, "sha256"))
        answer.sha256 = sha256->toLowerCase();
    else if (json.contains ("sha256"))
        answer.sha256 = juce::String(); // given, but not as text: never matches

    return answer;
}

//==============================================================================
TVKCheckForUpdateRequest::TVKCheckForUpdateRequest (TVKProcessorInterface* processorInterface)
    : TVKRequestBase ("Update Request", processorInterface)
{
    endpoint = TVKWebAddress::getApiHost (processorInterface) + "/api/v2/products/" +
               juce::String (TVKPluginIdentity::productName).toLowerCase() + "/versions/latest";
    kind = 0;
    queryParameters.set ("product_version", runningVersion);
    suppressesConnectionNotices = true;
    // Closing the instance must not wait for a slow answer.
    stopsWithJob = true;
    onSuccess = [] (const TVKRequestResponse&) {};
    onFailure = [] (const TVKRequestResponse&) {};
}

TVKDownloadRequest::TVKDownloadRequest (TVKProcessorInterface* processorInterface)
    : TVKRequestBase ("Download Request", processorInterface)
{
    kind = 1;
    downloadName = "Installer";
}

bool TVKDownloadRequest::shouldRetry (const TVKRequestResponse&)
{
    return true;
}

//==============================================================================
TVKCheckForUpdateJob::TVKCheckForUpdateJob (TVKProcessorInterface* processorInterface)
    : TVKThreadPoolJobBase ("Update Job"), TVKProcessorAccess (processorInterface)
{
}

juce::ThreadPoolJob::JobStatus TVKCheckForUpdateJob::runJob()
{
    TVKCheckForUpdateRequest request (processor);
    const auto outcome = request.perform();

    if (! outcome.hasCode (200) || shouldExit())
        return jobHasFinished;

    const auto answer = TVKLatestVersionAnswer::parse (outcome.text.value_or (juce::String()));

    if (! answer.has_value())
    {
        warn (processor, "the latest-version answer is not a JSON object with a version of three numbers");
        return jobHasFinished;
    }

    postRememberedVersion (processor, TVKServiceKeys::LAST_FORCED_VERSION, answer->forcedVersion);
    const auto previousKnown = readRememberedVersion (processor, TVKServiceKeys::LAST_KNOWN_VERSION);
    postRememberedVersion (processor, TVKServiceKeys::LAST_KNOWN_VERSION, answer->version);

    const bool newlyKnown = isVersionOlder (previousKnown, answer->version);
    const bool forced = isVersionOlder (runningVersion, answer->forcedVersion);

    if (! isVersionOlder (runningVersion, answer->version))
        return jobHasFinished;

    if (! answer->changelog.has_value())
    {
        warn (processor, "the latest-version answer has no changelog");
        return jobHasFinished;
    }

    const auto folder = findVersionFolder (answer->version);

    if (! folder.has_value())
    {
        warn (processor, "the folder of version " + answer->version + " is not a folder inside the Updates folder");
        return jobHasFinished;
    }

    (void) folder->createDirectory();
    const auto installer = getInstallerFile (answer->version);

    // The temporary files of a download or a write that never finished go too.
    for (const auto& file :
         listFolderContents (*folder, TVKPlatformFiles::FindWhat::regularFiles, false, "*", false, true))
    {
        if (file.getFullPathName().equalsIgnoreCase (installer.getFullPathName()))
            continue;

        if (! file.deleteFile() && file.exists())
        {
            queue (processor, std::make_shared<TVKIssues::DiskPermissionsFailed> (processor, *folder), true);
            return jobHasFinished;
        }
    }

    if (! writeChangelog (answer->version, *answer->changelog))
        queue (processor,
               std::make_shared<TVKIssues::DiskPermissionsFailed> (processor, getChangelogFile (answer->version)),
               true);

    const bool showPopup = newlyKnown || forced;
    const auto onDisk = checkInstallerOnDisk (processor, installer, answer->sha256);

    if (onDisk == InstallerOnDisk::complete)
        queue (processor,
               std::make_shared<TVKIssues::InstallNewVersion> (processor, installer, answer->version, forced),
               showPopup);
    else if (onDisk == InstallerOnDisk::none)
        queue (processor, std::make_shared<TVKIssues::DownloadNewVersion> (processor, answer->version, forced),
               showPopup);

    return jobHasFinished;
}

//==============================================================================
TVKDownloadUpdateJob::TVKDownloadUpdateJob (TVKProcessorInterface* processorInterface)
    : TVKThreadPoolJobBase ("Update Job"), TVKProcessorAccess (processorInterface)
{
}

void TVKDownloadUpdateJob::finishDownload (const juce::File& installer, const juce::String& version, bool forced)
{
    post (processor, TVKMessageNames::INSTALLER_DOWNLOAD_FINISHED);
    queue (processor, std::make_shared<TVKIssues::InstallNewVersion> (processor, installer, version, forced), true);
}

juce::ThreadPoolJob::JobStatus TVKDownloadUpdateJob::runJob()
{
    TVKCheckForUpdateRequest latest (processor);
    const auto outcome = latest.perform();

    if (! outcome.hasCode (200) || shouldExit())
        return jobHasFinished;

    const auto answer = TVKLatestVersionAnswer::parse (outcome.text.value_or (juce::String()));

    if (! answer.has_value() || ! answer->downloadUrl.has_value())
    {
        warn (processor, "the latest-version answer has no version of three numbers or no installer address");
        return jobHasFinished;
    }

    postRememberedVersion (processor, TVKServiceKeys::LAST_FORCED_VERSION, answer->forcedVersion);
    const bool forced = isVersionOlder (runningVersion, answer->forcedVersion);

    // A checksum is verified when the answer gives one; one that is no
    // checksum could never be verified.
    if (answer->sha256.has_value() && ! isSha256Text (*answer->sha256))
    {
        warn (processor, "the latest-version answer's SHA-256 of its installer is not 64 hexadecimal digits; "
                         "nothing is downloaded");
        return jobHasFinished;
    }

    if (! findVersionFolder (answer->version).has_value())
    {
        warn (processor, "the folder of version " + answer->version + " is not a folder inside the Updates folder");
        return jobHasFinished;
    }

    const auto version = answer->version;
    const auto sha256 = answer->sha256;
    const auto installer = getInstallerFile (version);
    const auto onDisk = checkInstallerOnDisk (processor, installer, sha256);

    if (onDisk != InstallerOnDisk::none)
    {
        if (onDisk == InstallerOnDisk::complete)
            finishDownload (installer, version, forced);

        return jobHasFinished;
    }

    if (! TVKWebAddress::isAllowedUrl (*answer->downloadUrl))
    {
        warn (processor, "the installer address is not allowed: " + TVKWebAddress::redactUrl (*answer->downloadUrl));
        return jobHasFinished;
    }

    TVKDownloadRequest download (processor);
    download.endpoint = *answer->downloadUrl;
    download.targetFile = installer;
    download.onSuccess = [this, installer, version, forced, sha256] (const TVKRequestResponse&)
    {
        if (! sha256.has_value() || hasSha256 (installer, *sha256))
        {
            finishDownload (installer, version, forced);
            return;
        }

        if (shouldExit())
            return;

        (void) installer.deleteFile();
        warn (processor, "the downloaded installer does not match the checksum of the latest version and was deleted");
    };
    download.onFailure = [] (const TVKRequestResponse&) {};

    post (processor, TVKMessageNames::INSTALLER_DOWNLOAD_STARTED);
    (void) download.perform();
    return jobHasFinished;
}
