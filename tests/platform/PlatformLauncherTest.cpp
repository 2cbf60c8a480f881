/*
 * Runs the launcher against files whose names and contents would show a shell or a direct run at
 * work. The first test walks a table of targets while launches are recorded instead of started,
 * and compares each recorded command with the expected one. The second takes the recorder out,
 * starts a real process found through PATH and reads back the arguments it got. The recorder and
 * PATH are shared by the whole process, so the tests drain the one and put back both.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/TVKPlatformLauncher.h"
#include "support/TestEnvironment.h"

// Files, folders and web pages reach the desktop as one argument of
// "xdg-open", never through a shell and never by running the file.
namespace
{
class PlatformLauncher : public ::testing::Test
{
protected:
    // Draining the recorder comes last, so a launch left over from an earlier test cannot be
    // counted in the first case.
    void SetUp() override
    {
        // A shell reading this name unquoted or in double quotes would run the touch and leave a
        // file called pwned, which the second test looks for.
        folder = orvia::test::getTestDataHome().getChildFile ("launcher folder $(touch pwned) \"q\"");
        ASSERT_TRUE (folder.createDirectory());
        document = folder.getChildFile ("notes; rm -rf ~.txt");
        ASSERT_TRUE (document.replaceWithText ("text"));
        program = folder.getChildFile ("installer.sh");
        // The explicit "\n" matters: JUCE's default line ending is "\r\n", and the carriage return
        // would become part of the interpreter's name.
        ASSERT_TRUE (program.replaceWithText ("#!/bin/sh\ntouch \"$0.ran\"\n", false, false, "\n"));
        ASSERT_TRUE (program.setExecutePermission (true));
        // Not marked executable, so its refusal cannot rest on the permission bit that gets
        // installer.sh refused.
        desktopEntry = folder.getChildFile ("app.desktop");
        ASSERT_TRUE (desktopEntry.replaceWithText ("[Desktop Entry]\nExec=touch ran\n"));
        (void) orvia::test::takeRecordedLaunches();
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder, document, program, desktopEntry;
};

TEST_F (PlatformLauncher, EachTargetIsOneArgumentOfTheOpener)
{
    struct Case
    {
        const char* name;
        std::function<bool()> launch;
        juce::String expectedTarget; // empty: refused, nothing launched
    };

    // The missing targets differ by their parent: gone.png lies in an existing folder, which is
    // shown, while a/b/c has no existing parent and is refused. The upper case HTTP scheme is
    // accepted and passed on unchanged, and "--help" would reach the opener as an option.
    const Case cases[] = {
        { "a folder opens", [&] { return TVKPlatformLauncher::openFolder (folder); }, folder.getFullPathName() },
        { "a file is shown by its folder", [&] { return TVKPlatformLauncher::revealFile (document); },
          folder.getFullPathName() },
        { "a program is shown, not run", [&] { return TVKPlatformLauncher::revealFile (program); },
          folder.getFullPathName() },
        { "revealing a folder opens it", [&] { return TVKPlatformLauncher::revealFile (folder); },
          folder.getFullPathName() },
        { "a missing file in a folder shows the folder",
          [&] { return TVKPlatformLauncher::revealFile (folder.getChildFile ("gone.png")); },
          folder.getFullPathName() },
        { "nothing to show", [&] { return TVKPlatformLauncher::revealFile (folder.getChildFile ("a/b/c")); }, {} },
        { "a missing folder", [&] { return TVKPlatformLauncher::openFolder (folder.getChildFile ("missing")); }, {} },
        { "a document opens", [&] { return TVKPlatformLauncher::openDocument (document); },
          document.getFullPathName() },
        { "an executable document is refused", [&] { return TVKPlatformLauncher::openDocument (program); }, {} },
        { "a desktop entry is refused", [&] { return TVKPlatformLauncher::openDocument (desktopEntry); }, {} },
        { "a folder is no document", [&] { return TVKPlatformLauncher::openDocument (folder); }, {} },
        { "an https page", [&] { return TVKPlatformLauncher::openWebPage (juce::URL ("https://example.org/a?b=c d")); },
          juce::URL ("https://example.org/a?b=c d").toString (true) },
        { "an http page", [&] { return TVKPlatformLauncher::openWebPage (juce::URL ("HTTP://example.org")); },
          "HTTP://example.org" },
        { "a file address", [&] { return TVKPlatformLauncher::openWebPage (juce::URL ("file:///etc/passwd")); }, {} },
        { "script", [&] { return TVKPlatformLauncher::openWebPage (juce::URL ("javascript:alert(1)")); }, {} },
        { "no scheme", [&] { return TVKPlatformLauncher::openWebPage (juce::URL ("example.org")); }, {} },
        { "an option in disguise", [&] { return TVKPlatformLauncher::openWebPage (juce::URL ("--help")); }, {} },
        { "empty", [&] { return TVKPlatformLauncher::openWebPage (juce::URL()); }, {} },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        EXPECT_EQ (testCase.launch(), testCase.expectedTarget.isNotEmpty());
        // Taken before the branch, so that refused cases empty the recorder for the next one too.
        const auto launches = orvia::test::takeRecordedLaunches();

        if (testCase.expectedTarget.isEmpty())
        {
            EXPECT_TRUE (launches.empty());
            continue;
        }

        // Fatal, because the next line indexes the first entry.
        ASSERT_EQ (launches.size(), 1u);
        EXPECT_EQ (launches[0], juce::StringArray ("xdg-open", testCase.expectedTarget));
    }

    // Had the script run, $0 would be its own path and the marker would lie beside it.
    EXPECT_FALSE (program.getSiblingFile ("installer.sh.ran").exists());
}

// The real launch, with a stand-in opener first on the PATH that writes the
// arguments it got: what a shell would have read stays text.
TEST_F (PlatformLauncher, StartsTheOpenerWithoutAShell)
{
    // The stand-in and its record live in a plain folder, so its own script
    // reads no quotes or "$(...)".
    const auto plain = orvia::test::getTestDataHome().getChildFile ("launcher-stand-in");
    const auto bin = plain.getChildFile ("bin");
    ASSERT_TRUE (bin.createDirectory());
    const auto record = plain.getChildFile ("arguments.txt");
    const auto opener = bin.getChildFile ("xdg-open");
    // Prints one argument per line, so a path split at its spaces would show up as several lines.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                             record.getFullPathName() + "\"\n",
                                         false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));

    // Copied into a string before setenv, since the pointer from getenv may not survive a change
    // of the variable.
    const juce::String path = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
    ::setenv ("PATH", (bin.getFullPathName() + ":" + path).toRawUTF8(), 1);
    // Setting an empty function gives the real launch and returns the recorder, which is kept to
    // be put back.
    auto recording = TVKPlatformLauncher::setLaunch ({});

    const auto started = TVKPlatformLauncher::revealFile (document);
    // The record is written by another process, so it is read only after that process has ended,
    // with 10 seconds as the bound.
    const auto finished = TVKPlatformLauncher::waitForLaunchedPrograms (10000);

    TVKPlatformLauncher::setLaunch (recording);
    ::setenv ("PATH", path.toRawUTF8(), 1);

    ASSERT_TRUE (started);
    ASSERT_TRUE (finished);
    EXPECT_EQ (record.loadFileAsString(), folder.getFullPathName() + "\n");
    // A relative touch writes to the working directory of whoever runs it, so both likely places
    // are checked.
    EXPECT_FALSE (orvia::test::getTestDataHome().getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    // This folder lies outside the fixture's own, so TearDown does not remove it.
    plain.deleteRecursively();
}
} // namespace
