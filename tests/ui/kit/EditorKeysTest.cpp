/*
 * Pins constants that the editor shares with the rest of the program: the browser's sort names
 * with their default, and the addresses of its web pages.
 */
#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "services/TVKSessionInfo.h"

namespace
{
TEST (EditorKeys, BrowserSortTypeNames)
{
    const std::map<int, juce::String> expected { { 0, "" }, { 1, "alpha" }, { 2, "recent" } };
    // Compares the whole map, so a sort type added, dropped or renumbered fails too.
    EXPECT_EQ (TVKBrowserSortTypeNames, expected);

    // A new session sorts by the name the browser shows as its default.
    EXPECT_EQ (TVKBrowserSortTypeNames.at (TVKSessionInfo::defaultBrowserSortType), "recent");
}

TEST (EditorKeys, WebPagesAreSecurePagesOfTheMakersSite)
{
    struct Case
    {
        const juce::URL& page;
        const char* path;
    };

    const Case cases[] { { TVKWebPages::support, "support" }, { TVKWebPages::accountProducts, "account/products" } };
    const juce::URL site (TVKServiceKeys::makerWebSiteAddress);

    for (const auto& c : cases)
    {
        EXPECT_TRUE (c.page.toString (false).startsWith ("https://")) << c.path;
        EXPECT_EQ (c.page.getDomain(), site.getDomain()) << c.path;
        EXPECT_EQ (c.page.getSubPath(), c.path);
        // With true the string includes any query parameters, so a page that carried some would
        // fail here.
        EXPECT_EQ (c.page.toString (true), TVKServiceKeys::makerWebSiteAddress + "/" + c.path);
    }
}
} // namespace
