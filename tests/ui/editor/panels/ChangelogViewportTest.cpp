#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "services/base/TVKAppFolders.h"
#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/panels/TVKChangelogViewport.h"
#include "ui/kit/TVKFonts.h"

// The notes of an update as the notice card shows them: version headings in
// the large font, notes in the small one, read only from the Updates folder.
namespace
{
enum Size
{
    small,
    large
};

using Lines = std::vector<std::pair<juce::String, Size>>;

// Each shown line (the text up to its break) and the size of its font.
Lines linesOf (const juce::AttributedString& text)
{
    Lines lines;
    const auto all = text.getText();
    const auto sizeAt = [&] (int index)
    {
        for (int i = 0; i < text.getNumAttributes(); ++i)
            if (text.getAttribute (i).range.contains (index))
                return text.getAttribute (i).font.getHeight() == TVKFonts::inter14().getHeight() ? large : small;

        return small;
    };

    for (int start = 0; start < all.length();)
    {
        const auto end = all.indexOfChar (start, '\n');
        const auto stop = end < 0 ? all.length() : end;
        lines.emplace_back (all.substring (start, stop), sizeAt (start));
        start = stop + 1;
    }

    return lines;
}

TEST (ChangelogText, HeadingsAndNotesByLine)
{
    struct Case
    {
        const char* what;
        juce::String file;
        Lines expected;
    };

    const Case cases[] {
        { "LF breaks",
          "1.2.0\nFaster start\n1.1.0\nFirst release",
          { { "1.2.0", large },
            { "Faster start", small },
            { "", small },
            { "1.1.0", large },
            { "First release", small } } },
        { "CR LF breaks, as the update check writes them",
          "1.2.0\r\nFaster start\r\n1.1.0\r\nFirst release",
          { { "1.2.0", large },
            { "", small },
            { "Faster start", small },
            { "", small },
            { "", small },
            { "1.1.0", large },
            { "", small },
            { "First release", small } } },
        { "lines that only look like versions",
          "1.2.0 beta\nv1.2.0\n120\n- 1.0",
          { { "1.2.0 beta", small }, { "v1.2.0", small }, { "120", small }, { "- 1.0", small } } },
        { "a trailing break leaves an empty last line", "2.0.0\n", { { "2.0.0", large }, { "", small } } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        EXPECT_EQ (linesOf (TVKChangelogViewport::buildText (testCase.file)), testCase.expected);
    }
}

class ChangelogViewport : public orvia::test::ShellSuite
{
protected:
    void TearDown() override
    {
        getUpdatesFolder().deleteRecursively();
        ShellSuite::TearDown();
    }

    static bool painted (TVKChangelogViewport& viewport)
    {
        viewport.createComponentSnapshot (viewport.getLocalBounds());
        return viewport.hasText();
    }
};

TEST_F (ChangelogViewport, OnlyPlainVersionsInsideTheUpdatesFolderAreRead)
{
    struct Case
    {
        juce::String version;
        bool found;
    };

    for (const auto& testCase : { Case { "1.3.0", true }, Case { "1.3", false }, Case { "../x", false },
                                  Case { "../../1.3.0", false }, Case { "", false } })
    {
        SCOPED_TRACE (testCase.version);
        const auto file = TVKChangelogViewport::findChangelogFile (testCase.version);
        EXPECT_EQ (file != juce::File(), testCase.found);

        if (testCase.found)
            EXPECT_EQ (file, getUpdatesFolder().getChildFile ("1.3.0/Changelog.txt"));
    }

    // A file where "../x" would lead stays unread.
    const auto outside = getUpdatesFolder().getParentDirectory().getChildFile ("x/Changelog.txt");
    ASSERT_TRUE (outside.create());
    ASSERT_TRUE (outside.replaceWithText ("9.9.9\nOutside"));
    TVKChangelogViewport viewport (shell(), "../x");
    viewport.setBounds (0, 0, 404, 214);
    EXPECT_FALSE (painted (viewport));
    outside.getParentDirectory().deleteRecursively();
}

TEST_F (ChangelogViewport, TheFileIsLaidOutOnTheFirstPaintThatFindsIt)
{
    TVKChangelogViewport viewport (shell(), "1.3.0");
    viewport.setBounds (0, 0, 404, 214);
    EXPECT_FALSE (painted (viewport)) << "no file yet";

    const auto file = getChangelogFile ("1.3.0");
    ASSERT_TRUE (file.create());
    juce::String notes ("1.3.0");

    for (int i = 0; i < 12; ++i)
        notes << "\r\nA note long enough to wrap once the width of the card is reached, and more words " << i;

    ASSERT_TRUE (file.replaceWithText (notes + "\r\n1.2.0\r\nOlder note"));
    ASSERT_TRUE (painted (viewport));

    auto& content = viewport.getContent();
    EXPECT_EQ (content.getWidth(), 400);
    EXPECT_TRUE (content.isVisible());
    EXPECT_GT (content.getHeight(), 214) << "taller than the viewport: it scrolls";
    EXPECT_TRUE (viewport.getViewport().isVerticalScrollBarShown());
    EXPECT_FALSE (viewport.getViewport().isHorizontalScrollBarShown());
    EXPECT_EQ (viewport.getViewport().getScrollBarThickness(), 4);

    // Built once: a changed file leaves the text as it was.
    const auto height = content.getHeight();
    ASSERT_TRUE (file.replaceWithText ("1.3.0"));
    painted (viewport);
    EXPECT_EQ (content.getHeight(), height);
}
} // namespace
