/*
 * Checks which web addresses are accepted, how secret query values are hidden, and how the host
 * settings are read. The first two parts call plain functions with fixed strings. The last writes
 * a settings file, loads it and then changes properties, which shows that the rule applies both on
 * loading and on each later lookup.
 */
#include <gtest/gtest.h>

#include "services/NetworkTestSupport.h"
#include "services/TVKWebAddress.h"

namespace
{
using namespace orvia::test;

TEST (WebAddressTest, OnlyHttpsOrLoopbackHttpIsAllowed)
{
    const struct
    {
        const char* text;
        bool origin;
        bool url;
    } cases[] {
        { "https://api.tolvane.com", true, true },
        { "https://api.tolvane.com:8443", true, true },
        { "https://api.tolvane.com/api/v2/events?x=1#top", false, true },
        { "http://127.0.0.1:8080", true, true },
        { "http://127.1.2.3/file.exe", false, true },
        { "http://localhost:9000/", false, true },
        { "http://[::1]:9000", true, true },
        { "http://example.com", false, false },
        { "http://example.com/installer.exe", false, false },
        { "http://127.0.0.1.example.com/x", false, false },
        { "http://2130706433/x", false, false },
        { "http://127.0.0.1@example.com/x", false, false },
        { "https://user@api.tolvane.com", false, false },
        { "https://api.tolvane.com:0", false, false },
        { "https://api.tolvane.com:65536", false, false },
        { "https://api.tolvane.com:80a", false, false },
        { "https://api tolvane.com", false, false },
        { "https://api.tolvane.com\\@example.com", false, false },
        { "https://[fe80::1]", false, false },
        { "https://", false, false },
        { "https://.com", false, false },
        { "ftp://127.0.0.1", false, false },
        { "HTTPS://api.tolvane.com", false, false },
        { "/api/v1/health", false, false },
        { "", false, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (TVKWebAddress::isAllowedOrigin (c.text), c.origin) << c.text;
        EXPECT_EQ (TVKWebAddress::isAllowedUrl (c.text), c.url) << c.text;
    }
}

TEST (WebAddressTest, SecretQueryValuesAreFilteredInUrls)
{
    // Only the values change: parameter names, their order, the harmless size=2 and the fragment
    // stay as they were.
    EXPECT_EQ (TVKWebAddress::redactUrl ("https://cdn.tolvane.com/a.exe?X-Amz-Security-Token=abc&size=2&api_key=k#f"),
               "https://cdn.tolvane.com/a.exe?X-Amz-Security-Token=[FILTERED]&size=2&api_key=[FILTERED]#f");
    EXPECT_EQ (TVKWebAddress::redactUrl ("https://cdn.tolvane.com/a.exe"), "https://cdn.tolvane.com/a.exe");
    EXPECT_TRUE (TVKWebAddress::isSecretName ("client_secret"));
    // Contains "key" yet is not secret, so a bare substring match would be too broad.
    EXPECT_FALSE (TVKWebAddress::isSecretName ("keyboard"));
}

// The addresses are settings, read as strictly as the others: a wrong one is
// dropped with the settings file's error line and sends nothing.
TEST (WebAddressTest, HostSettingsAreReadStrictly)
{
    const auto home = makeFreshDataHome ("hosts");
    const ScopedDataHome scopedHome (home);
    const auto file = home.getChildFile ("Tolvane/Orvia/global.settings");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Two of the four hosts break the rule: one is plain http to a host that is not loopback, the
    // other has a path and so is no origin. The file has to exist before `info` is built below.
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<GLOBAL_INFO API_HOST_PRODUCTION=\"https://api.tolvane.com\""
                                       " API_HOST_STAGING=\"http://staging.tolvane.com\""
                                       " EVENTS_HOST_PRODUCTION=\"http://127.0.0.1:8080\""
                                       " EVENTS_HOST_STAGING=\"https://events.tolvane.com/api\"/>\n"));

    StubProcessorInterface processor;
    TVKGlobalInfo info (&processor);
    // The lookups get only the processor and reach the settings through this pointer.
    processor.globalInfo = &info;

    EXPECT_EQ (TVKWebAddress::getApiHost (&processor), "https://api.tolvane.com");
    EXPECT_EQ (TVKWebAddress::getEventsHost (&processor), "http://127.0.0.1:8080");
    EXPECT_FALSE (info.getValueTree().hasProperty (TVKServiceKeys::API_HOST_STAGING));
    EXPECT_FALSE (info.getValueTree().hasProperty (TVKServiceKeys::EVENTS_HOST_STAGING));
    EXPECT_EQ (countLogLinesContaining ("API_HOST_STAGING=\"http://staging.tolvane.com\""), 1);

    // Staging has its own pair of hosts. Both were dropped on loading, and the result is empty
    // instead of falling back to production.
    info.setProperty (TVKServiceKeys::POINT_TO_STAGING, true);
    EXPECT_EQ (TVKWebAddress::getApiHost (&processor), "");
    EXPECT_EQ (TVKWebAddress::getEventsHost (&processor), "");

    // A value set later that the reader would have dropped counts as none.
    info.setProperty (TVKServiceKeys::API_HOST_STAGING, "http://example.com");
    EXPECT_EQ (TVKWebAddress::getApiHost (&processor), "");
    info.setProperty (TVKServiceKeys::API_HOST_STAGING, "https://staging.tolvane.com");
    EXPECT_EQ (TVKWebAddress::getApiHost (&processor), "https://staging.tolvane.com");
}
} // namespace
