/*
 * Runs the update and disk-permission notices through their buttons and checks what each click
 * leaves behind: the listed notices, the stored settings, the messages sent and the files
 * revealed. The fixture swaps the global reveal hook for a recorder for the length of a test and
 * then puts the old one back. A test builds a notice on the fixture's processor, usually adds it
 * to the shared list, and presses a button by its caption. A button's action can queue the next
 * notice itself, so the flow tests follow the list from one notice to the next.
 */
#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"
#include "services/NetworkTestSupport.h"
#include "services/TVKUpdateIssues.h"

namespace
{
using namespace orvia::test;
namespace Keys = TVKServiceKeys;
using IssuePointer = std::shared_ptr<TVKIssues::IssueBase>;

class UpdateIssuesTest : public ::testing::Test
{
protected:
    // The hook is global, so the old one is saved before it is overwritten. The lambda captures
    // this and must not outlive the fixture.
    UpdateIssuesTest()
    {
        previousReveal = TVKIssues::revealFile;
        TVKIssues::revealFile = [this] (const juce::File& file) { revealed.add (file.getFullPathName()); };
    }

    // Without this a later reveal would write into the `revealed` list of a destroyed fixture.
    ~UpdateIssuesTest() override { TVKIssues::revealFile = previousReveal; }

    // Keeps the order of the descriptions, so comparing the result also checks the order of the
    // buttons. It takes a reference, which lets it serve a notice on the stack as well as a shared
    // one.
    static juce::StringArray buttonTexts (TVKIssues::IssueBase& issue)
    {
        juce::StringArray texts;

        for (const auto& button : issue.getButtonDescriptions())
            texts.add (button.text);

        return texts;
    }

    // Clicks the button as the editor does: a true answer removes the notice.
    bool click (const IssuePointer& issue, const juce::String& text)
    {
        for (auto& button : issue->getButtonDescriptions())
        {
            if (button.text != text)
                continue;

            // The action runs while its notice is still listed, and any follow-up it queues is
            // added before the old notice goes.
            const auto finished = button.action();

            if (finished)
                services.issues->removeIssue (issue);

            return finished;
        }

        // Returning false alone would let a check such as EXPECT_FALSE (click (notice, "Ignore"))
        // pass with the button missing, so the failure is recorded as well.
        ADD_FAILURE() << "no button " << text;
        return false;
    }

    TVKProcessorInterface* processor() { return &services.processor; }

    // Declared before `installer`, whose initialiser reads services.home; members are built in the
    // order of declaration.
    NetworkServices services { "update-notices" };
    const juce::File installer = services.home.getChildFile ("Tolvane/Orvia/Updates/1.3.0/Orvia v1.3.0.exe");
    // Holds one full path for each call of the hook, in call order, so comparing the whole list
    // also proves how often something was revealed.
    juce::StringArray revealed;

private:
    std::function<void (const juce::File&)> previousReveal;
};

// For the download, install and confirm notices the last constructor argument means a forced
// update: it takes away Ignore or Cancel. It also makes the first two urgent, while the confirm
// notice stays not urgent either way. The forced download row offers 2.0.0, yet its title names
// 1.2.0.
TEST_F (UpdateIssuesTest, EachNoticeHasItsTextsButtonsAndFlags)
{
    using namespace TVKIssues;

    const struct
    {
        // A pointer to the base lets notices of different classes share one table.
        IssuePointer issue;
        const char* title;
        juce::StringArray buttons;
        bool urgent;
        bool changelog;
        const char* prompt;
    } cases[] {
        { std::make_shared<DownloadNewVersion> (processor(), "1.3.0", false),
          "New update available",
          { "Ignore", "Download" },
          false,
          true,
          "What would you like to do?" },
        { std::make_shared<DownloadNewVersion> (processor(), "2.0.0", true),
          "Version 1.2.0 is unsupported.",
          { "Download" },
          true,
          true,
          "What would you like to do?" },
        { std::make_shared<InstallNewVersion> (processor(), installer, "1.3.0", false),
          "New update available",
          { "Ignore", "Install" },
          false,
          true,
          "What would you like to do?" },
        { std::make_shared<InstallNewVersion> (processor(), installer, "1.3.0", true),
          "Update required",
          { "Install" },
          true,
          true,
          "What would you like to do?" },
        { std::make_shared<InstallNewVersionConfirm> (processor(), installer, "1.3.0", false),
          "DAW restart required",
          { "Cancel", "Continue" },
          false,
          false,
          "What would you like to do?" },
        { std::make_shared<InstallNewVersionConfirm> (processor(), installer, "1.3.0", true),
          "DAW restart required",
          { "Continue" },
          false,
          false,
          "What would you like to do?" },
        { std::make_shared<ForcedVersionDownloadNotification> (processor()),
          "Download in progress",
          {},
          true,
          false,
          "" },
        { std::make_shared<ForcedVersionInstallerPopup> (processor(), true, false),
          "Update in progress",
          {},
          true,
          false,
          "Please quit your DAW now." },
        { std::make_shared<ForcedVersionInstallerPopup> (processor(), false, true),
          "Update in progress",
          { "Dismiss" },
          true,
          false,
          "Please quit now." },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.issue->getTitle(), c.title);
        // The title is printed with a failure, since the row is otherwise not identifiable from
        // inside the loop.
        EXPECT_EQ (buttonTexts (*c.issue), c.buttons) << c.title;
        EXPECT_EQ (c.issue->isUrgent(), c.urgent) << c.title;
        EXPECT_EQ (c.issue->hasChangelog(), c.changelog) << c.title;
        EXPECT_EQ (c.issue->getPrompt(), c.prompt) << c.title;

        // Every icon is an SVG document.
        const auto icon = c.issue->getIcon();
        // The icon is a pointer with a byte count, and passing the count means the data needs no
        // terminating null.
        EXPECT_TRUE (juce::String::fromUTF8 (icon.first, static_cast<int> (icon.second)).startsWith ("<svg"));
    }
}

// Being listed and being pending are separate states. After Ignore the known and the ignored
// version are both 1.3.0, so one notice is listed and none is active.
TEST_F (UpdateIssuesTest, IgnoreKeepsTheNoticeButNotAsPending)
{
    services.globalInfo->setProperty (Keys::LAST_KNOWN_VERSION, "1.3.0");
    const IssuePointer notice = std::make_shared<TVKIssues::DownloadNewVersion> (processor(), "1.3.0", false);
    services.issues->addIssue (notice, false, true);
    EXPECT_TRUE (services.issues->hasActiveIssue());

    // Ignore answers false, which is why click() leaves the notice in the list.
    EXPECT_FALSE (click (notice, "Ignore"));
    EXPECT_EQ (services.issues->getNumIssues(), 1);
    EXPECT_FALSE (services.issues->hasActiveIssue());
    EXPECT_EQ (services.setting (Keys::LAST_IGNORED_VERSION), "1.3.0");
    EXPECT_EQ (services.countMessages (TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP), 1);

    // A newer version makes it pending again.
    services.globalInfo->setProperty (Keys::LAST_KNOWN_VERSION, "1.4.0");
    // The same object, made for 1.3.0, turns active without being added again: the answer follows
    // the current settings, where the ignored 1.3.0 is now older than the known 1.4.0.
    EXPECT_TRUE (notice->isActive());
}

// Follows the list from install to confirm, back to install by Cancel, then through confirm to the
// progress notice.
TEST_F (UpdateIssuesTest, InstallConfirmAndContinueRevealTheInstaller)
{
    // A version is ignored beforehand so that the reset to 0.0.0 by Install can be seen.
    services.globalInfo->setProperty (Keys::LAST_IGNORED_VERSION, "1.3.0");
    const IssuePointer install =
        std::make_shared<TVKIssues::InstallNewVersion> (processor(), installer, "1.3.0", false);
    services.issues->addIssue (install, true, true);

    EXPECT_TRUE (click (install, "Install"));
    EXPECT_EQ (services.setting (Keys::LAST_IGNORED_VERSION), "0.0.0");
    const auto confirm = services.issues->getCurrentIssue();
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE (confirm, nullptr);
    EXPECT_EQ (confirm->getMessage(), "Please quit your DAW once installation begins.");

    // Cancel returns to an optional install notice.
    EXPECT_TRUE (click (confirm, "Cancel"));
    EXPECT_EQ (services.issueTitles(), juce::StringArray ("New update available"));
    EXPECT_EQ (services.countMessages (TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP), 1);

    // The current notice is fetched anew for each click, because the first `install` left the list
    // when its button answered true.
    EXPECT_TRUE (click (services.issues->getCurrentIssue(), "Install"));
    EXPECT_TRUE (click (services.issues->getCurrentIssue(), "Continue"));
    EXPECT_EQ (services.issueTitles(), juce::StringArray ("Update in progress"));
    // One entry for the whole flow: neither press of Install revealed anything, only Continue did.
    EXPECT_EQ (revealed, juce::StringArray (installer.getFullPathName()));
}

TEST_F (UpdateIssuesTest, AForcedDownloadShowsItsProgressAndStartsTheJob)
{
    const IssuePointer download = std::make_shared<TVKIssues::DownloadNewVersion> (processor(), "1.3.0", true);
    services.issues->addIssue (download, true, true);

    EXPECT_TRUE (click (download, "Download"));
    EXPECT_EQ (services.issueTitles(), juce::StringArray ("Download in progress"));
    EXPECT_EQ (services.setting (Keys::LAST_IGNORED_VERSION), "0.0.0");

    // Without a web service address the job ends at once and queues nothing.
    EXPECT_TRUE (pumpUntil ([this] { return services.pools->getNumListedJobs() == 0; }));
    EXPECT_EQ (countLogLinesContaining ("not sent"), 0); // filtered at INFO
    EXPECT_EQ (services.issueTitles(), juce::StringArray ("Download in progress"));

    // The forced install notice takes its place.
    services.issues->addIssue (std::make_shared<TVKIssues::InstallNewVersion> (processor(), installer, "1.3.0", true),
                               true, true);
    // A single title shows that the progress notice was replaced and not merely covered.
    EXPECT_EQ (services.issueTitles(), juce::StringArray ("Update required"));
}

// The message names the path itself if it exists and otherwise its direct parent, whether or not
// that exists. For gone/missing.txt it therefore names the absent gone, and as that is no existing
// folder the wording falls back to "file".
TEST_F (UpdateIssuesTest, DiskNoticeNamesAnExistingEntry)
{
    const auto folder = services.home.getChildFile ("disk");
    const auto file = folder.getChildFile ("present.txt");
    // Also creates the folder "disk", which the first row needs.
    ASSERT_TRUE (file.create());

    const struct
    {
        juce::File path;
        juce::File named;
        const char* kind;
    } cases[] {
        { folder, folder, "folder" },
        { file, file, "file" },
        { folder.getChildFile ("missing.txt"), folder, "folder" },
        { folder.getChildFile ("gone/missing.txt"), folder.getChildFile ("gone"), "file" },
    };

    for (const auto& c : cases)
    {
        TVKIssues::DiskPermissionsFailed notice (processor(), c.path);
        EXPECT_EQ (notice.getTitle(), juce::String ("Incorrect ") + c.kind + " permissions");
        EXPECT_EQ (notice.getMessage(), "Please grant write access to:\n" + c.named.getFullPathName());
        EXPECT_EQ (buttonTexts (notice), juce::StringArray ("Dismiss", "Reveal " + juce::String (c.kind)));
    }

    // Reveal climbs to the first entry that exists.
    const IssuePointer missing = std::make_shared<TVKIssues::DiskPermissionsFailed> (
        processor(), folder.getChildFile ("gone/deeper/missing.txt"));
    // The parent gone/deeper does not exist, so the caption says "file", although the entry
    // revealed in the end is the folder "disk", two levels further up.
    EXPECT_TRUE (click (missing, "Reveal file"));
    EXPECT_EQ (revealed, juce::StringArray (folder.getFullPathName()));
}
} // namespace
