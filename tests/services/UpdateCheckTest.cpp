#include <gtest/gtest.h>

#include <juce_cryptography/juce_cryptography.h>

#include "constants/TVKMessageNames.h"
#include "platform/TVKPlatformFiles.h"
#include "services/NetworkTestSupport.h"
#include "services/TVKUpdateIssues.h"
#include "services/TVKUpdateJobs.h"
#include "support/HostileNames.h"

namespace
{
using namespace orvia::test;
namespace Keys = TVKServiceKeys;

const juce::String latestPath = "/api/v2/products/orvia/versions/latest";
const juce::String installerPath = "/files/Orvia-1.3.0.exe";

// Made once and in place: appending byte by byte reallocates at every byte,
// which under AddressSanitizer takes seconds for each copy.
const juce::MemoryBlock& installerBytes()
{
    static const auto bytes = []
    {
        juce::MemoryBlock made (70000);
        auto* data = static_cast<char*> (made.getData());

        for (size_t i = 0; i < made.getSize(); ++i)
            data[i] = static_cast<char> ((i * 7) & 0xff);

        return made;
    }();
    return bytes;
}

juce::String sha256Of (const juce::MemoryBlock& bytes)
{
    return juce::SHA256 (bytes).toHexString();
}

// One machine: its services in a fresh data home, and the web service on a
// loopback server answering the latest-version request with the text given.
class UpdateRig
{
public:
    explicit UpdateRig (const juce::String& name) : services ("update-" + name)
    {
        services.setApiHost (server.getOrigin());
        server.setHandler (
            [this] (const HttpRequestRecord& record)
            {
                const juce::ScopedLock lock (answerLock);

                if (record.path == latestPath && record.getQueryParameter ("product_version") == "1.2.0")
                    return HttpReply::text (latestStatus, latestAnswer);

                if (record.path == installerPath)
                {
                    HttpReply reply;
                    reply.body = installerBytes();
                    return reply;
                }

                return HttpReply::text (404, {});
            });
    }

    void answer (const juce::String& text, int status = 200)
    {
        const juce::ScopedLock lock (answerLock);
        latestAnswer = text;
        latestStatus = status;
    }

    void answer (const nlohmann::json& json) { answer (juce::String (json.dump())); }

    void check()
    {
        services.messages.clear();
        TVKCheckForUpdateJob job (&services.processor);
        services.runOnWorker (job);
    }

    void download()
    {
        services.messages.clear();
        TVKDownloadUpdateJob job (&services.processor);
        services.runOnWorker (job);
    }

    void clearNotices()
    {
        for (const auto& issue : services.issues->getIssues())
            services.issues->removeIssue (issue);
        services.messages.clear();
    }

    juce::File updates() const { return services.home.getChildFile ("Tolvane/Orvia/Updates"); }
    juce::File installer (const juce::String& version) const
    {
        return updates().getChildFile (version).getChildFile ("Orvia v" + version + ".exe");
    }

    // Every file of the data home but the log, which every test writes, and
    // the lock file the settings are changed under.
    juce::StringArray dataFiles() const
    {
        auto files = listFilesBelow (services.home);
        files.removeString ("Tolvane/Orvia/Logs/Orvia.log");
        files.removeString (juce::String ("Tolvane/Orvia/") + TVKSharedFiles::lockFileName);
        return files;
    }

    std::shared_ptr<TVKIssues::IssueBase> onlyNotice()
    {
        const auto queued = services.issues->getIssues();
        return queued.size() == 1 ? queued.front() : nullptr;
    }

    LoopbackHttpServer server;
    NetworkServices services;

private:
    juce::CriticalSection answerLock;
    juce::String latestAnswer;
    int latestStatus = 200;
};

TEST (UpdateCheckTest, LatestVersionAnswersAndWhatTheyLeave)
{
    const struct
    {
        const char* name;
        nlohmann::json answer;
        const char* known;  // LAST_KNOWN_VERSION afterwards
        const char* forced; // LAST_FORCED_VERSION afterwards
        const char* title;  // of the notice, or null for none
        const char* message;
    } cases[] {
        { "same version", { { "version", "1.2.0" } }, "1.2.0", "0.0.0", nullptr, nullptr },
        { "new version",
          { { "version", "1.3.0" }, { "changelog", "Faster.\nSmaller." } },
          "1.3.0",
          "0.0.0",
          "New update available",
          "Version 1.3.0 is ready to download." },
        { "forced",
          { { "version", "1.3.0" }, { "last_forced_update_version", "1.2.1" }, { "changelog", "Fixes." } },
          "1.3.0",
          "1.2.1",
          "Version 1.2.0 is unsupported.",
          "Please download and install the new version." },
        { "numeric order",
          { { "version", "1.10.0" }, { "changelog", "More." } },
          "1.10.0",
          "0.0.0",
          "New update available",
          "Version 1.10.0 is ready to download." },
        { "four components", { { "version", "1.3.0.1" }, { "changelog", "?" } }, "1.2.0", nullptr, nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        UpdateRig rig (c.name);
        rig.services.globalInfo->setProperty (Keys::LAST_KNOWN_VERSION, "1.2.0");
        rig.answer (c.answer);
        rig.check();

        EXPECT_EQ (rig.services.setting (Keys::LAST_KNOWN_VERSION), c.known) << c.name;
        EXPECT_EQ (rig.services.setting (Keys::LAST_FORCED_VERSION), c.forced != nullptr ? c.forced : "") << c.name;

        const auto notice = rig.onlyNotice();

        if (c.title == nullptr)
        {
            EXPECT_FALSE (rig.services.issues->hasIssues()) << c.name;
            EXPECT_EQ (rig.dataFiles(), juce::StringArray ("Tolvane/Orvia/global.settings")) << c.name;
            continue;
        }

        ASSERT_NE (notice, nullptr) << c.name;
        EXPECT_EQ (notice->getTitle(), c.title);
        EXPECT_EQ (notice->getMessage(), c.message);
        EXPECT_NE (dynamic_cast<TVKIssues::DownloadNewVersion*> (notice.get()), nullptr);
        EXPECT_TRUE (notice->hasChangelog());
        EXPECT_EQ (rig.services.countMessages (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP), 1) << c.name;

        const auto version = c.answer["version"].get<std::string>();
        const auto changelog = rig.updates().getChildFile (version).getChildFile ("Changelog.txt");
        juce::MemoryBlock written;
        ASSERT_TRUE (changelog.loadFileAsData (written)) << c.name;
        EXPECT_EQ (written.toString(), juce::String (c.answer["changelog"].get<std::string>()).replace ("\n", "\r\n"));
    }
}

TEST (UpdateCheckTest, EveryLineEndOfTheChangelogIsWrittenAsCrLf)
{
    const struct
    {
        const char* name;
        const char* text;
        const char* written;
    } cases[] {
        { "no break", "Faster.", "Faster." },
        { "LF", "Faster.\nSmaller.\n", "Faster.\r\nSmaller.\r\n" },
        { "CR LF stays", "Faster.\r\nSmaller.", "Faster.\r\nSmaller." },
        { "a lone CR", "Faster.\rSmaller.", "Faster.\r\nSmaller." },
        { "mixed", "a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd" },
        { "CR before CR LF: two breaks", "a\r\r\nb", "a\r\n\r\nb" },
        { "LF CR: two breaks", "a\n\rb", "a\r\n\r\nb" },
        { "breaks only", "\n\r\r\n\r", "\r\n\r\n\r\n\r\n" },
        { "empty", "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (withCrLfLineEnds (c.text), c.written) << c.name;

    // Other characters pass untouched.
    EXPECT_EQ (withCrLfLineEnds (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9\n\xe2\x99\xa5")),
               "\xc3\xa9t\xc3\xa9\r\n\xe2\x99\xa5");
}

// An answer near the size limit, with its line ends mixed, is written whole
// (each line end rewritten used to copy the whole text again: seconds).
TEST (UpdateCheckTest, ALongChangelogIsWrittenWhole)
{
    juce::MemoryOutputStream notes;
    juce::MemoryOutputStream expected;
    const char* ends[] { "\n", "\r\n", "\r" };

    for (int line = 0; notes.getDataSize() < (880u << 10); ++line)
    {
        const auto text = "- note " + juce::String (line) + " about the sound";
        notes << text << ends[line % 3];
        expected << text << "\r\n";
    }

    UpdateRig rig ("long-changelog");
    rig.services.globalInfo->setProperty (Keys::LAST_KNOWN_VERSION, "1.2.0");
    rig.answer (nlohmann::json { { "version", "1.3.0" }, { "changelog", notes.toString().toStdString() } });
    rig.check();

    ASSERT_NE (rig.onlyNotice(), nullptr);
    juce::MemoryBlock written;
    ASSERT_TRUE (rig.updates().getChildFile ("1.3.0/Changelog.txt").loadFileAsData (written));
    EXPECT_EQ (written, expected.getMemoryBlock());
}

TEST (UpdateCheckTest, OnlyANewOrForcedVersionOpensThePopup)
{
    UpdateRig optional ("again");
    optional.services.globalInfo->setProperty (Keys::LAST_KNOWN_VERSION, "1.2.0");
    optional.answer (nlohmann::json { { "version", "1.3.0" }, { "changelog", "c" } });
    optional.check();
    EXPECT_EQ (optional.services.countMessages (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP), 1);

    // Another instance later: the same notice, queued quietly.
    optional.clearNotices();
    optional.check();
    EXPECT_EQ (optional.services.issueTitles(), juce::StringArray ("New update available"));
    EXPECT_EQ (optional.services.countMessages (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP), 0);

    UpdateRig forced ("forced-again");
    forced.answer (
        nlohmann::json { { "version", "1.3.0" }, { "last_forced_update_version", "1.2.1" }, { "changelog", "c" } });
    forced.check();
    forced.clearNotices();
    forced.check();
    EXPECT_EQ (forced.services.countMessages (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP), 1);
    ASSERT_NE (forced.onlyNotice(), nullptr);
    EXPECT_TRUE (forced.onlyNotice()->isUrgent());
}

TEST (UpdateCheckTest, AnInstallerOnDiskCountsOnlyWithItsChecksum)
{
    for (const bool matching : { true, false })
    {
        UpdateRig rig (matching ? "installer-good" : "installer-bad");
        const auto folder = rig.updates().getChildFile ("1.3.0");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (rig.installer ("1.3.0").replaceWithData (installerBytes().getData(), installerBytes().getSize()));
        ASSERT_TRUE (folder.getChildFile ("Changelog.txt").replaceWithText ("old"));
        ASSERT_TRUE (folder.getChildFile ("partial.download").replaceWithText ("junk"));

        rig.answer (nlohmann::json {
            { "version", "1.3.0" },
            { "changelog", "new" },
            { "sha256",
              (matching ? sha256Of (installerBytes()) : juce::String::repeatedString ("0", 64)).toStdString() } });
        rig.check();

        const auto notice = rig.onlyNotice();
        ASSERT_NE (notice, nullptr);
        EXPECT_EQ (notice->getMessage(),
                   matching ? "Version 1.3.0 is ready to install." : "Version 1.3.0 is ready to download.");
        EXPECT_EQ (listFilesBelow (folder), matching ? juce::StringArray ("Changelog.txt", "Orvia v1.3.0.exe")
                                                     : juce::StringArray ("Changelog.txt"));
        EXPECT_EQ (folder.getChildFile ("Changelog.txt").loadFileAsString(), "new");
    }
}

TEST (UpdateCheckTest, HostileAnswersWriteNothing)
{
    const char* answers[] {
        R"({"version":"../1.3.0","changelog":"x"})",
        R"({"version":"1.3.0/../../../escape","changelog":"x"})",
        R"({"version":"9..","changelog":"x"})",
        R"({"version":"9.0.0\u0000","changelog":"x"})",
        R"({"version":130,"changelog":"x"})",
        R"({"version":"1.3.0"})",
        R"(["version","1.3.0"])",
        "<html>maintenance</html>",
        R"({"version":"1.3.0","changelog":"x")",
    };

    for (const auto* text : answers)
    {
        UpdateRig rig ("hostile");
        const auto before = rig.dataFiles();
        rig.answer (juce::String::fromUTF8 (text));
        rig.check();

        EXPECT_FALSE (rig.services.issues->hasIssues()) << text;
        EXPECT_EQ (rig.dataFiles(), before) << text;
        EXPECT_FALSE (rig.services.home.getChildFile ("Tolvane/Orvia/escape").exists());
        EXPECT_EQ (countLogLinesContaining ("[WARN ] Update Job: "), 1) << text;
    }

    // A status other than 200 ends the check before anything is read.
    UpdateRig unavailable ("unavailable");
    unavailable.answer (R"({"version":"1.3.0","changelog":"x"})", 503);
    unavailable.check();
    EXPECT_FALSE (unavailable.services.issues->hasIssues());
    EXPECT_EQ (unavailable.services.setting (Keys::LAST_KNOWN_VERSION), "");
}

TEST (UpdateCheckTest, AVersionFolderThatIsALinkIsNotFollowed)
{
    UpdateRig rig ("linked");
    const auto elsewhere = rig.services.home.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (elsewhere.getChildFile ("precious.txt").replaceWithText ("keep me"));
    ASSERT_TRUE (rig.updates().createDirectory());
    ASSERT_TRUE (elsewhere.createSymbolicLink (rig.updates().getChildFile ("1.3.0"), false));

    rig.answer (nlohmann::json { { "version", "1.3.0" }, { "changelog", "x" } });
    rig.check();

    EXPECT_FALSE (rig.services.issues->hasIssues());
    EXPECT_EQ (listFilesBelow (elsewhere), juce::StringArray ("precious.txt"));
    EXPECT_EQ (countLogLinesContaining ("is not a folder inside the Updates folder"), 1);
}

// Once an update is announced its folder is cleared: what a killed download
// left goes, and a name that is no UTF-8 stays with one WARN line each.
TEST (UpdateCheckTest, TheVersionFolderIsClearedWhateverItsNames)
{
    UpdateRig rig ("names");
    const auto folder = rig.updates().getChildFile ("1.3.0");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("stale.txt").replaceWithText ("x"));
    ASSERT_TRUE (folder.getChildFile (".Orvia v1.3.0_temp5f3a9c1e0d2b4a68.exe").replaceWithText ("partial"));

    for (const auto& name : undecodableNames)
        makeRawEntry (folder, name.bytes, false);

    rig.answer (nlohmann::json { { "version", "1.3.0" }, { "changelog", "Faster." } });
    rig.check();

    const auto notice = rig.onlyNotice();
    ASSERT_NE (notice, nullptr);
    EXPECT_NE (dynamic_cast<TVKIssues::DownloadNewVersion*> (notice.get()), nullptr);
    EXPECT_TRUE (folder.getChildFile ("Changelog.txt").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("stale.txt").exists());
    EXPECT_TRUE (hiddenFilesIn (folder).isEmpty());

    for (const auto& name : undecodableNames)
    {
        EXPECT_TRUE (rawEntryExists (folder, name.bytes)) << name.label;
        EXPECT_EQ (countLogLinesContaining ("[WARN ] Skipped a file name that is not UTF-8: " +
                                            folder.getFullPathName() + "/" + name.escaped),
                   1)
            << name.label;
    }
}

TEST (UpdateCheckTest, AStaleFileThatCannotGoRaisesTheDiskNotice)
{
    if (isRoot())
        GTEST_SKIP() << "root may delete any file";

    UpdateRig rig ("stale");
    const auto folder = rig.updates().getChildFile ("1.3.0");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("stale.txt").replaceWithText ("x"));
    ASSERT_TRUE (folder.setReadOnly (true));

    rig.answer (nlohmann::json { { "version", "1.3.0" }, { "changelog", "x" } });
    rig.check();
    (void) folder.setReadOnly (false);

    const auto notice = rig.onlyNotice();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getTitle(), "Incorrect folder permissions");
    EXPECT_EQ (notice->getMessage(), "Please grant write access to:\n" + folder.getFullPathName());
    EXPECT_EQ (rig.services.countMessages (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP), 1);
}

//==============================================================================
nlohmann::json downloadAnswer (const juce::String& url, const std::optional<juce::String>& sha256)
{
    nlohmann::json answer { { "version", "1.3.0" }, { "changelog", "c" }, { "download_url_win", url.toStdString() } };

    if (sha256.has_value())
        answer["sha256"] = sha256->toStdString();

    return answer;
}

TEST (UpdateDownloadTest, TheVerifiedInstallerLeadsToTheInstallNotice)
{
    UpdateRig rig ("download");
    rig.answer (downloadAnswer (rig.server.getOrigin() + installerPath, sha256Of (installerBytes())));
    rig.download();

    juce::MemoryBlock written;
    ASSERT_TRUE (rig.installer ("1.3.0").loadFileAsData (written));
    EXPECT_EQ (written, installerBytes());
    EXPECT_EQ (rig.services.countMessages (TVKMessageNames::INSTALLER_DOWNLOAD_STARTED), 1);
    EXPECT_EQ (rig.services.countMessages (TVKMessageNames::INSTALLER_DOWNLOAD_FINISHED), 1);
    EXPECT_EQ (rig.services.countMessages (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP), 1);
    EXPECT_EQ (rig.services.issueTitles(), juce::StringArray ("New update available"));
    EXPECT_EQ (rig.server.getRequestsTo (installerPath).size(), 1u);
    EXPECT_EQ (rig.services.setting (Keys::LAST_FORCED_VERSION), "0.0.0");

    // Already on disk and verified: announced again without a download.
    rig.clearNotices();
    rig.download();
    EXPECT_EQ (rig.server.getRequestsTo (installerPath).size(), 1u);
    EXPECT_EQ (rig.server.getRequestsTo (latestPath).size(), 2u);
    EXPECT_EQ (rig.services.countMessages (TVKMessageNames::INSTALLER_DOWNLOAD_STARTED), 0);
    EXPECT_EQ (rig.services.countMessages (TVKMessageNames::INSTALLER_DOWNLOAD_FINISHED), 1);
    EXPECT_EQ (rig.services.issueTitles(), juce::StringArray ("New update available"));
}

TEST (UpdateDownloadTest, AForcedInstallReplacesTheProgressNotice)
{
    UpdateRig rig ("forced-download");
    rig.services.issues->addIssue (
        std::make_shared<TVKIssues::ForcedVersionDownloadNotification> (&rig.services.processor), false, false);

    auto answer = downloadAnswer (rig.server.getOrigin() + installerPath, sha256Of (installerBytes()));
    answer["last_forced_update_version"] = "1.2.1";
    rig.answer (answer);
    rig.download();

    EXPECT_EQ (rig.services.issueTitles(), juce::StringArray ("Update required"));
    EXPECT_EQ (rig.services.setting (Keys::LAST_FORCED_VERSION), "1.2.1");
}

TEST (UpdateDownloadTest, RefusedInstallersLeaveNothingBehind)
{
    const auto good = sha256Of (installerBytes());

    const struct
    {
        const char* name;
        bool localUrl;
        const char* url;
        juce::String sha256;
        bool downloads;
    } cases[] {
        { "wrong checksum", true, nullptr, juce::String::repeatedString ("a", 64), true },
        { "plain http elsewhere", false, "http://example.com/Orvia-1.3.0.exe", good, false },
        { "malformed checksum", true, nullptr, good.substring (1), false },
    };

    for (const auto& c : cases)
    {
        UpdateRig rig (c.name);
        const auto before = rig.dataFiles();
        rig.answer (
            downloadAnswer (c.localUrl ? rig.server.getOrigin() + installerPath : juce::String (c.url), c.sha256));
        rig.download();

        EXPECT_EQ (rig.server.getRequestsTo (installerPath).size(), c.downloads ? 1u : 0u) << c.name;
        EXPECT_EQ (listFilesBelow (rig.updates()), juce::StringArray()) << c.name;
        EXPECT_EQ (rig.dataFiles(), before) << c.name;
        EXPECT_FALSE (rig.services.issues->hasIssues()) << c.name;
        EXPECT_EQ (rig.services.countMessages (TVKMessageNames::INSTALLER_DOWNLOAD_FINISHED), 0) << c.name;
        EXPECT_EQ (countLogLinesContaining ("[WARN ] Update Job: "), 1) << c.name;
    }
}

TEST (UpdateDownloadTest, AFolderNamedLikeTheInstallerIsNotTakenForIt)
{
    UpdateRig rig ("installer-folder");
    ASSERT_TRUE (rig.installer ("1.3.0").getChildFile ("inside.txt").create());
    rig.answer (downloadAnswer (rig.server.getOrigin() + installerPath, sha256Of (installerBytes())));
    rig.download();

    EXPECT_EQ (rig.server.getRequestsTo (installerPath).size(), 1u);
    EXPECT_TRUE (rig.installer ("1.3.0").isDirectory());
    EXPECT_FALSE (rig.services.issues->hasIssues());
}
// The service's answer need not carry a checksum: then the installer is
// taken as the server sends it, with every other safety kept.
TEST (UpdateDownloadTest, WithoutAChecksumTheInstallerIsDownloadedAsSent)
{
    UpdateRig rig ("no-checksum");
    rig.answer (downloadAnswer (rig.server.getOrigin() + installerPath, std::nullopt));
    rig.download();

    juce::MemoryBlock written;
    ASSERT_TRUE (rig.installer ("1.3.0").loadFileAsData (written));
    EXPECT_EQ (written, installerBytes());
    EXPECT_EQ (rig.services.issueTitles(), juce::StringArray ("New update available"));
    ASSERT_NE (rig.onlyNotice(), nullptr);
    EXPECT_EQ (rig.onlyNotice()->getMessage(), "Version 1.3.0 is ready to install.");

    // On disk, it is taken as complete by the next check.
    rig.clearNotices();
    rig.answer (nlohmann::json { { "version", "1.3.0" }, { "changelog", "c" } });
    rig.check();
    ASSERT_NE (rig.onlyNotice(), nullptr);
    EXPECT_EQ (rig.onlyNotice()->getMessage(), "Version 1.3.0 is ready to install.");
    EXPECT_TRUE (rig.installer ("1.3.0").existsAsFile());
}

// Only a regular file counts as the installer on disk; reading a FIFO or
// /dev/zero for its checksum would never end.
TEST (UpdateCheckTest, OnlyARegularFileInsideTheDataFolderIsAnInstallerOnDisk)
{
    enum class Kind
    {
        fifo,
        linkToDevZero,
        linkOutside
    };

    const struct
    {
        const char* name;
        Kind kind;
        bool withChecksum;
    } cases[] {
        { "a FIFO", Kind::fifo, true },
        { "a FIFO, no checksum", Kind::fifo, false },
        { "a link to /dev/zero", Kind::linkToDevZero, true },
        { "a link to a file outside", Kind::linkOutside, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdateRig rig (c.name);
        const auto installer = rig.installer ("1.3.0");
        ASSERT_TRUE (installer.getParentDirectory().createDirectory());
        const auto outside = rig.services.home.getChildFile ("outside.exe");
        ASSERT_TRUE (outside.replaceWithData (installerBytes().getData(), installerBytes().getSize()));

        if (c.kind == Kind::fifo)
            ASSERT_EQ (::mkfifo (installer.getFullPathName().toRawUTF8(), 0644), 0);
        else
            ASSERT_TRUE ((c.kind == Kind::linkToDevZero ? juce::File ("/dev/zero") : outside)
                             .createSymbolicLink (installer, false));

        nlohmann::json answer { { "version", "1.3.0" }, { "changelog", "c" } };
        if (c.withChecksum)
            answer["sha256"] = sha256Of (installerBytes()).toStdString();
        rig.answer (answer);
        rig.check();

        ASSERT_NE (rig.onlyNotice(), nullptr);
        EXPECT_EQ (rig.onlyNotice()->getMessage(), "Version 1.3.0 is ready to download.");
        EXPECT_TRUE (outside.existsAsFile());

        // The download puts a real installer in its place.
        rig.clearNotices();
        rig.answer (downloadAnswer (rig.server.getOrigin() + installerPath, sha256Of (installerBytes())));
        rig.download();
        EXPECT_TRUE (TVKPlatformFiles::isRegularFile (installer));
        EXPECT_FALSE (installer.isSymbolicLink());
        EXPECT_EQ (rig.services.issueTitles(), juce::StringArray ("New update available"));
        EXPECT_EQ (outside.getSize(), static_cast<juce::int64> (installerBytes().getSize()));
    }
}

// The check empties the version folder: an Updates folder that leads out of
// the data folder must not have files deleted or written there.
TEST (UpdateCheckTest, AnUpdatesFolderThatLeadsElsewhereIsNotTouched)
{
    UpdateRig rig ("linked-updates");
    const auto elsewhere = rig.services.home.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.getChildFile ("1.3.0").createDirectory());
    ASSERT_TRUE (elsewhere.getChildFile ("1.3.0/precious.txt").replaceWithText ("keep me"));
    ASSERT_TRUE (elsewhere.createSymbolicLink (rig.updates(), false));

    rig.answer (nlohmann::json { { "version", "1.3.0" }, { "changelog", "x" } });
    rig.check();
    rig.answer (downloadAnswer (rig.server.getOrigin() + installerPath, std::nullopt));
    rig.download();

    EXPECT_FALSE (rig.services.issues->hasIssues());
    EXPECT_EQ (listFilesBelow (elsewhere), juce::StringArray ("1.3.0/precious.txt"));
    EXPECT_EQ (rig.server.getRequestsTo (installerPath).size(), 0u);
    EXPECT_EQ (countLogLinesContaining ("is not a folder inside the Updates folder"), 2);
}

// A redirect from the service to an address the plug-in would not contact
// itself is not followed: nothing of its answer is taken.
TEST (UpdateCheckTest, ARedirectToARefusedAddressIsNotFollowed)
{
    UpdateRig rig ("redirected");
    rig.server.setHandler ([] (const HttpRequestRecord&)
                           { return HttpReply::redirect (302, "http://example.com/latest"); });
    rig.check();

    EXPECT_EQ (rig.services.setting (Keys::LAST_KNOWN_VERSION), "");
    EXPECT_FALSE (rig.services.issues->hasIssues());
    EXPECT_EQ (listFilesBelow (rig.updates()), juce::StringArray());
    EXPECT_EQ (countLogLinesContaining ("redirect not followed: the address is not allowed"), 1);
}

// Closing an instance stops its update jobs: a server that trickles its answer
// (200 bytes a second) must not hold the host.
TEST (UpdateJobsTest, ClosingDoesNotWaitForATricklingServer)
{
    for (const bool downloading : { false, true })
    {
        SCOPED_TRACE (downloading ? "download" : "check");
        UpdateRig rig (downloading ? "trickle-download" : "trickle-check");
        auto latest = downloadAnswer (rig.server.getOrigin() + installerPath, std::nullopt);
        latest["changelog"] = std::string (60000, 'x'); // five minutes at that rate
        const auto latestText = latest.dump();
        const auto trickled = downloading ? installerPath : latestPath;

        rig.server.setHandler (
            [latestText, trickled] (const HttpRequestRecord& record)
            {
                HttpReply reply;

                if (record.path == latestPath)
                    reply.body.append (latestText.data(), latestText.size());
                else
                    reply.body = installerBytes();

                if (record.path == trickled)
                    reply.bytesPerSecond = 200;

                return reply;
            });

        if (downloading)
            rig.services.pools->addJob (std::make_shared<TVKDownloadUpdateJob> (&rig.services.processor), {}, {});
        else
            rig.services.pools->addJob (std::make_shared<TVKCheckForUpdateJob> (&rig.services.processor), {}, {});

        ASSERT_TRUE (pumpUntil ([&rig, trickled] { return rig.server.getRequestsTo (trickled).size() == 1; }));

        // What the processor's destructor does; bounded, since the jobs stop.
        rig.services.pools->removeAllJobs();
        rig.services.processor.threadPoolManager = nullptr;
        rig.services.pools.reset();
        pumpMessages (20);

        EXPECT_FALSE (rig.services.issues->hasIssues());
        EXPECT_EQ (rig.services.setting (Keys::LAST_KNOWN_VERSION), "");
        EXPECT_EQ (listFilesBelow (rig.updates()), juce::StringArray());
    }
}
} // namespace
