/*
 * Checks the path from a posted message to a saved picture: the file's name, its pixel size and
 * content, and the command that shows its folder. The name cases call the naming function
 * directly. The write cases open a real editor under a TVKEditorEnvironment::Scope that supplies
 * the clock and the desktop folder, so each expected path is known beforehand. The last case sets
 * no scope and asks for the desktop folder itself. Files are checked straight after postMessage,
 * with no message pumping between, so the cases rely on the picture being written before that call
 * returns.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "constants/TVKMessageNames.h"

// "TAKE_UI_SCREENSHOT": a PNG at twice the editor's size on the desktop,
// named after the local time, shown in the file browser.
namespace
{
using orvia::test::openEditor;
using orvia::test::storeScaleFactor;

struct NameCase
{
    juce::Time localTime;
    const char* expected;
};

juce::Time localTime (int year, int month, int day, int hours, int minutes, int seconds)
{
    // juce::Time counts months from 0, so March, passed as 3, becomes 2. The last two values are
    // the milliseconds and the choice of local time over UTC.
    return { year, month - 1, day, hours, minutes, seconds, 0, true };
}

TEST (EditorScreenshotName, DayMonthYearAndTwelveHourClock)
{
    // Hour 0 must read 12 am and hour 12 must read 12 pm, while 15 becomes 3. Days and hours carry
    // no leading zero; minutes and seconds do.
    const NameCase cases[] = {
        { localTime (2025, 3, 7, 15, 4, 9), "Orvia 7 Mar 2025 3:04:09pm.png" },
        { localTime (2025, 1, 1, 0, 5, 0), "Orvia 1 Jan 2025 12:05:00am.png" },
        { localTime (2024, 12, 31, 12, 0, 0), "Orvia 31 Dec 2024 12:00:00pm.png" },
        { localTime (2025, 11, 20, 23, 59, 59), "Orvia 20 Nov 2025 11:59:59pm.png" },
        { localTime (2026, 6, 9, 9, 7, 3), "Orvia 9 Jun 2026 9:07:03am.png" },
        { localTime (2025, 8, 15, 11, 59, 59), "Orvia 15 Aug 2025 11:59:59am.png" },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (TVKEditorBase::makeScreenshotFileName (testCase.localTime), testCase.expected);
}

class EditorScreenshot : public orvia::test::EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        // gtest builds a new fixture for each case, so the counter is static to give each one its
        // own folder. The file counts below rely on starting from an empty one.
        desktop = orvia::test::getTestDataHome().getChildFile ("Desktop-" + juce::String (++folderNumber));
        ASSERT_TRUE (desktop.createDirectory());
        (void) orvia::test::takeRecordedLaunches();
        storeScaleFactor (processor(), 1.0);
    }

    TVKEditorEnvironment::Overrides overridesFor (juce::File desktopFolder)
    {
        // The clock is read through the fixture at each call, so a case can move it while the
        // scope is alive. The folder is copied into its function.
        return { {}, [this] { return clock; }, [desktopFolder] { return desktopFolder; } };
    }

    static juce::Image readPng (const juce::File& file)
    {
        juce::FileInputStream stream (file);
        return juce::PNGImageFormat().decodeImage (stream);
    }

    juce::File desktop;
    juce::Time clock = localTime (2025, 3, 7, 15, 4, 9);
    static inline int folderNumber = 0;
};

TEST_F (EditorScreenshot, WritesTwiceTheSizeAndShowsIt)
{
    // Declared before the editor, so it is destroyed after it and covers the editor's whole life.
    TVKEditorEnvironment::Scope environment (overridesFor (desktop));
    auto editor = openEditor (processor());
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->getWidth(), 1010);

    processor().getMessageManager()->postMessage (TVKMessageNames::TAKE_UI_SCREENSHOT);

    const auto file = desktop.getChildFile ("Orvia 7 Mar 2025 3:04:09pm.png");
    ASSERT_TRUE (file.existsAsFile());
    const auto picture = readPng (file);
    EXPECT_EQ (picture.getWidth(), 2020);
    EXPECT_EQ (picture.getHeight(), 1440);
    EXPECT_TRUE (orvia::test::showsMainView (picture, 2.0));

    const auto launches = orvia::test::takeRecordedLaunches();
    ASSERT_EQ (launches.size(), 1u);
    // The command gets the folder, not the picture's own path.
    EXPECT_EQ (launches[0], juce::StringArray ("xdg-open", desktop.getFullPathName()));

    // Another in the same second replaces it: now from a smaller editor.
    editor->setSize (808, 576);
    processor().getMessageManager()->postMessage (TVKMessageNames::TAKE_UI_SCREENSHOT);
    // The clock has not moved, so the name is the same. One file shows that no second name was
    // made up, and 2 x 808 = 1616 below shows that the content is new.
    EXPECT_EQ (desktop.getNumberOfChildFiles (juce::File::findFiles), 1);
    const auto replaced = readPng (file);
    EXPECT_EQ (replaced.getWidth(), 1616);
    EXPECT_EQ (replaced.getHeight(), 1152);

    // A second later, a file of its own.
    clock = clock + juce::RelativeTime::seconds (1.0);
    processor().getMessageManager()->postMessage (TVKMessageNames::TAKE_UI_SCREENSHOT);
    EXPECT_TRUE (desktop.getChildFile ("Orvia 7 Mar 2025 3:04:10pm.png").existsAsFile());
    EXPECT_EQ (desktop.getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (EditorScreenshot, NoDesktopToWriteLeavesNoFileAndShowsNothing)
{
    // Running as root, permissions do not stop a write: a desktop path below a
    // plain file, or a missing one, cannot be written by anyone.
    const auto plainFile = desktop.getChildFile ("not-a-folder");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    const juce::File unwritable[] = { plainFile.getChildFile ("Desktop"), desktop.getChildFile ("missing") };

    for (const auto& folder : unwritable)
    {
        SCOPED_TRACE (folder.getFullPathName());
        TVKEditorEnvironment::Scope environment (overridesFor (folder));
        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);

        // The direct call reports failure as an empty File; the message then takes the same
        // request through the bus.
        EXPECT_EQ (editor->saveScreenshot(), juce::File());
        processor().getMessageManager()->postMessage (TVKMessageNames::TAKE_UI_SCREENSHOT);
        EXPECT_FALSE (folder.exists());
        EXPECT_TRUE (orvia::test::takeRecordedLaunches().empty());
    }

    // The one file is the plain file made above.
    EXPECT_EQ (desktop.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (EditorScreenshot, TheDesktopIsTheUsersXdgDesktopFolder)
{
    // The tests' home is a temporary folder (orvia::test::isolateUserFolders).
    const auto home = juce::File ("~");
    // Differs from the fallback name "Desktop", so a match can only come from the configuration.
    const auto configured = home.getChildFile ("Schreibtisch");
    ASSERT_TRUE (configured.createDirectory());
    const auto userDirs = home.getChildFile (".config/user-dirs.dirs");
    ASSERT_TRUE (userDirs.getParentDirectory().createDirectory());
    ASSERT_TRUE (userDirs.replaceWithText ("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"));

    EXPECT_EQ (TVKEditorEnvironment::getDesktopFolder(), configured);
    ASSERT_TRUE (userDirs.deleteFile());
    // Without the configuration file the answer falls back to Desktop in the home folder, and the
    // second call has to notice the deletion within the same process.
    EXPECT_EQ (TVKEditorEnvironment::getDesktopFolder(), home.getChildFile ("Desktop"));
}
} // namespace
