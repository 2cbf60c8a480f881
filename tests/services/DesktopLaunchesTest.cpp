/*
 * Runs launch actions against a recorder and compares the recorded command lines with the target
 * each action should open. A table pairs actions with targets, and one loop runs an action, takes
 * what it recorded and checks it.
 */
#include <gtest/gtest.h>

#include "services/TVKIssues.h"
#include "services/TVKTextCase.h"
#include "services/TVKUpdateIssues.h"
#include "support/StubProcessorInterface.h"
#include "support/TestEnvironment.h"

// What the services open on the desktop goes through the platform launcher
// (recorded here instead of launched): one "xdg-open" with one argument.
namespace
{
TEST (DesktopLaunches, PagesAndFilesReachTheLauncher)
{
    orvia::test::StubProcessorInterface processor;
    const auto folder = orvia::test::getTestDataHome().getChildFile ("launches");
    ASSERT_TRUE (folder.createDirectory());
    const auto installer = folder.getChildFile ("Orvia-1.3.0.sh");
    ASSERT_TRUE (installer.replaceWithText ("#!/bin/sh\n"));
    ASSERT_TRUE (installer.setExecutePermission (true));

    struct Case
    {
        const char* name;
        std::function<void()> launch;
        juce::String expectedTarget;
    };

    const Case cases[] = {
        { "the missing-folder notice's download button",
          [&]
          {
              TVKIssues::NoDiskAccess notice (&processor);
              // The expectation runs inside the lambda, so a failure is reported under the case
              // name set by SCOPED_TRACE.
              EXPECT_FALSE (notice.getButtonDescriptions().at (0).action());
          },
          "https://www.tolvane.com/account/products" },
        { "the product manual", [] { openProductManualPage(); }, "https://www.tolvane.com/orvia-manual" },
        // The installer is shown in its folder, never started.
        { "a revealed installer", [&] { TVKIssues::revealFile (installer); }, folder.getFullPathName() },
    };

    (void) orvia::test::takeRecordedLaunches();

    // Launches recorded before this point were taken above, so the count below belongs to the case
    // alone.
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        testCase.launch();
        const auto launches = orvia::test::takeRecordedLaunches();
        // Stops here unless there is exactly one launch, since the next line reads element 0.
        ASSERT_EQ (launches.size(), 1u);
        EXPECT_EQ (launches[0], juce::StringArray ("xdg-open", testCase.expectedTarget));
    }
}
} // namespace
