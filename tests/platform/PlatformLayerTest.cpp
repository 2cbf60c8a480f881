/*
 * Checks how the platform layer finds a region code, answers questions about file access and
 * builds text in fixed buffers for its crash handler. The region is tested first as plain parsing
 * of a locale name, then through the environment variables that supply the name. Those variables
 * belong to the whole process, so a scoped helper puts them back before the next block or test
 * reads them.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/TVKPlatformAccess.h"
#include "platform/TVKPlatformCrashHandler.h"
#include "platform/TVKPlatformLocale.h"
#include "support/TestEnvironment.h"

namespace
{
// The territory is the two letters after the underscore, up to a dot or an at sign, in upper case:
// "pt_br.utf8" gives "BR". Three letters, as in "en_GBR", give an empty region, not a shortened
// one.
TEST (PlatformLocaleTest, RegionComesFromTheTerritoryOfTheLocaleName)
{
    const struct
    {
        const char* name;
        const char* region;
    } cases[] {
        { "en_GB.UTF-8", "GB" },
        { "de_AT", "AT" },
        { "sr_RS@latin", "RS" },
        { "pt_br.utf8", "BR" },
        { "C", "" },
        { "POSIX", "" },
        { "en", "" },
        { "", "" },
        { "en_GBR.UTF-8", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TVKPlatformLocale::regionFromLocaleName (c.name), juce::String (c.region)) << c.name;
}

// Restores a variable that a test changes.
class ScopedVariable
{
public:
    // A null value removes the variable, which is not the same as setting it to an empty string.
    ScopedVariable (const char* nameToUse, const char* value) : name (nameToUse)
    {
        // The old value is copied, as the setenv below may invalidate the pointer.
        if (const auto* old = std::getenv (name))
            previous = old;

        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }

    ~ScopedVariable()
    {
        if (previous.has_value())
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name;
    // Empty when the variable was not set, so that the destructor unsets it again.
    std::optional<std::string> previous;
};

TEST (PlatformLocaleTest, AllLocaleVariableComesFirstAndUSIsTheFallback)
{
    {
        ScopedVariable all ("LC_ALL", "fr_CA.UTF-8");
        ScopedVariable lang ("LANG", "en_AU.UTF-8");
        EXPECT_EQ (TVKPlatformLocale::getRegionCode(), "CA");
    }
    {
        // "C" names no territory, so the search goes on to LANG instead of stopping at the first
        // variable that is set.
        ScopedVariable all ("LC_ALL", "C");
        ScopedVariable lang ("LANG", "en_AU.UTF-8");
        EXPECT_EQ (TVKPlatformLocale::getRegionCode(), "AU");
    }
    {
        ScopedVariable all ("LC_ALL", nullptr);
        ScopedVariable lang ("LANG", nullptr);
        EXPECT_EQ (TVKPlatformLocale::getRegionCode(), "US");
    }
}

TEST (PlatformAccessTest, MissingItemsAndEmptyPathsAreNeitherReadableNorWritable)
{
    const auto folder = orvia::test::getTestDataHome();

    EXPECT_TRUE (TVKPlatformAccess::canRead (folder));
    EXPECT_TRUE (TVKPlatformAccess::canWrite (folder));
    EXPECT_FALSE (TVKPlatformAccess::canRead (folder.getChildFile ("missing")));
    EXPECT_FALSE (TVKPlatformAccess::canWrite (juce::File()));
}

TEST (SignalSafeTextTest, BuildsNumbersAndStopsAtItsCapacity)
{
    char storage[32];
    TVKPlatformCrashHandler::SignalSafeText text (storage, sizeof (storage));
    // The second argument of appendDecimal is the least number of digits, so 7 becomes "007". Hex
    // comes out in lower case without a prefix.
    text.append ("n=").appendDecimal (7, 3).append (' ').appendHex (0xc0000005ull).append (' ').appendDecimal (0);
    EXPECT_STREQ (text.data(), "n=007 c0000005 0");

    // Five bytes hold four characters and the terminator, so "abcdefgh" is cut to "abcd" and
    // size() leaves the terminator out.
    char small[5];
    TVKPlatformCrashHandler::SignalSafeText truncated (small, sizeof (small));
    truncated.append ("abcdefgh");
    EXPECT_STREQ (truncated.data(), "abcd");
    EXPECT_EQ (truncated.size(), 4u);
}

TEST (SignalSafeTextTest, StackFramesNameTheirModules)
{
    static char storage[16384];
    TVKPlatformCrashHandler::SignalSafeText text (storage, sizeof (storage));
    TVKPlatformCrashHandler::appendStackFrames (text, 64);

    const auto frames = juce::StringArray::fromLines (juce::String (text.data()).trim());
    ASSERT_GE (frames.size(), 2);
    EXPECT_TRUE (frames[0].startsWith ("0: "));
    // The stack of a test leads back through main into the C library's start-up code, so its
    // module is expected among the frames.
    EXPECT_TRUE (frames.joinIntoString ("\n").contains ("libc.so"));
}
} // namespace
