/*
 * Checks the ordering of version strings and the versions remembered in the settings. The
 * comparison is tested as a plain function on a table, while the remembered versions go through a
 * real settings object in a fresh data home. That object and the stub processor point at each
 * other, so the fixture links them before each test.
 */
#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKVersions.h"

namespace
{
using namespace orvia::test;

// A version needs exactly three parts made of digits, though a part may be empty or have leading
// zeros: "1..3" is older than "1.0.4". If either side is malformed the answer is false, also with
// majorOnly, as "1.2" against "2.0.0" shows.
TEST (VersionsTest, ComparesNumbersAndRejectsMalformedVersions)
{
    const struct
    {
        const char* a;
        const char* b;
        bool majorOnly;
        bool older;
    } cases[] {
        { "1.2.0", "1.10.0", false, true },
        { "1.10.0", "1.2.0", false, false },
        { "1.2.0", "1.2.0", false, false },
        { "1.2.0", "1.2.1", false, true },
        { "0.9.9", "1.0.0", false, true },
        { "1..3", "1.0.4", false, true },
        { "01.002.0003", "1.2.4", false, true },
        { "1.2.99999999999", "1.3.0", false, true },
        { "1.2.99999999999", "1.2.2147483647", false, false },
        { "1.2", "1.2.1", false, false },
        { "1.2.0", "1.2", false, false },
        { "1.2.0.1", "1.3.0", false, false },
        { "1.3.0.1", "1.4.0", false, false },
        { "1.2.0-beta", "1.3.0", false, false },
        { "v1.2.0", "1.3.0", false, false },
        { "", "1.3.0", false, false },
        { "1.2.0", "", false, false },
        { "1.9.9", "2.0.0", true, true },
        { "2.0.0", "2.5.1", true, false },
        { "1.2", "2.0.0", true, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isVersionOlder (c.a, c.b, c.majorOnly), c.older)
            << c.a << " vs " << c.b << (c.majorOnly ? " (major)" : "");
}

class RememberedVersionsTest : public ::testing::Test
{
protected:
    // The stub gets a plain pointer; the fixture keeps ownership.
    void SetUp() override { processor.globalInfo = globalInfo.get(); }

    const juce::File home = makeFreshDataHome ("versions");
    // Comes before `globalInfo`, so the data home is already redirected when the settings object
    // is built.
    ScopedDataHome scopedHome { home };
    StubProcessorInterface processor;
    std::unique_ptr<TVKGlobalInfo> globalInfo = std::make_unique<TVKGlobalInfo> (&processor);
};

TEST_F (RememberedVersionsTest, AbsentVersionsReadAsZero)
{
    EXPECT_EQ (getLastKnownVersion (&processor), "0.0.0");
    EXPECT_EQ (getLastForcedVersion (&processor), "0.0.0");
    EXPECT_EQ (getLastIgnoredVersion (&processor), "0.0.0");
    EXPECT_TRUE (isVersionOlder (getLastIgnoredVersion (&processor), "1.2.0"));

    // With no known version there is still something to store: the fallback 0.0.0 is written as
    // the ignored version.
    ignoreLastKnownVersion (&processor);
    EXPECT_EQ (globalInfo->getProperty (TVKServiceKeys::LAST_IGNORED_VERSION, {}).toString(), "0.0.0");
}

TEST_F (RememberedVersionsTest, IgnoringAndResettingGoThroughTheSettingsFile)
{
    setRememberedVersion (&processor, "LAST_KNOWN_VERSION", "1.3.0");
    ignoreLastKnownVersion (&processor);
    EXPECT_EQ (getLastIgnoredVersion (&processor), "1.3.0");
    // Parsing the file itself proves that the value reached the disk and not just the property in
    // memory.
    EXPECT_EQ (juce::parseXML (globalInfo->getSettingsFile())->getStringAttribute ("LAST_IGNORED_VERSION"), "1.3.0");

    resetLastIgnoredVersion (&processor);
    EXPECT_EQ (getLastIgnoredVersion (&processor), "0.0.0");
    EXPECT_EQ (getLastKnownVersion (&processor), "1.3.0");
}
} // namespace
