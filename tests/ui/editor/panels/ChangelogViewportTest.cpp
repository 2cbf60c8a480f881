/*
 * Follows an update's changelog through its stages: finding the file for a version, reading a
 * bounded beginning of it, building text in two fonts, laying that out and painting it. The text
 * tests run the later stages on strings, with no file or processor. The viewport tests write files
 * into the Updates folder, which is emptied away after each of them. A viewport looks for its file
 * when it paints, so a test has to paint it before asking whether it has text.
 */
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/TVKAppFolders.h"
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
    // Takes the font from the attribute covering the index. Any height other than Inter 14's
    // counts as small, and so does an index that no attribute covers.
    const auto sizeAt = [&] (int index)
    {
        for (int i = 0; i < text.getNumAttributes(); ++i)
            if (text.getAttribute (i).range.contains (index))
                return text.getAttribute (i).font.getHeight() == TVKFonts::inter14().getHeight() ? large : small;

        return small;
    };

    // An empty line takes its size from its own break character. A break at the very end adds no
    // line: in "A\n" the start moves on to 2, the text's length, and the loop stops. An empty last
    // line in the expected values therefore means that the built text ends with two breaks.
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

    // A heading is a whole line of numbers joined by dots; a prefix, a suffix or a missing dot
    // makes it a note. A heading after the first gets an empty line above it. A lone LF or CR is
    // one break, but a CR LF pair also leaves an empty line, so "Faster start\r\n1.1.0" shows two
    // empty lines: one from the pair and one from the heading.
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
        { "a lone CR breaks a line as LF does",
          "1.2.0\rNote\r1.1.0",
          { { "1.2.0", large }, { "Note", small }, { "", small }, { "1.1.0", large } } },
        { "mixed breaks",
          "1.2.0\r\nA\nB\rC",
          { { "1.2.0", large }, { "", small }, { "A", small }, { "B", small }, { "C", small } } },
        { "a CR before a CR LF: the pair makes the blank line",
          "A\r\r\nB",
          { { "A", small }, { "", small }, { "B", small } } },
        { "nothing", "", {} },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        EXPECT_EQ (linesOf (TVKChangelogViewport::buildText (testCase.file)), testCase.expected);
    }
}

// Laid out a run of one font at a time, the text sits where the framework's
// own layout of the whole text puts it.
TEST (ChangelogText, TheLayoutIsTheFrameworksLayoutOfTheWholeText)
{
    juce::String notes;

    // Nine headings and 9 + 8 + ... + 1 = 45 notes, in blocks of different lengths, so the font
    // changes many times and an error at one change would carry on into the lines below.
    for (int version = 9; version > 0; --version)
    {
        notes << "1." << version << ".0\r\n";

        for (int line = 0; line < version; ++line)
            notes << "- A note long enough to wrap once the width of the card is reached, number " << line << "\r\n";
    }

    const auto text = TVKChangelogViewport::buildText (notes + "Last");
    juce::TextLayout whole;
    whole.createLayout (text, 365.0f);
    juce::TextLayout byRuns;
    TVKChangelogViewport::layOut (text, 365.0f, byRuns);

    ASSERT_GT (whole.getNumLines(), 60);
    // The loop below uses one index for both layouts, so unequal line counts have to end the test
    // here.
    ASSERT_EQ (byRuns.getNumLines(), whole.getNumLines());
    EXPECT_NEAR (byRuns.getHeight(), whole.getHeight(), 0.01f);
    EXPECT_NEAR (byRuns.getWidth(), whole.getWidth(), 0.01f);

    // The runs that draw something: the framework also ends a line before a
    // change of font with a run of no glyphs.
    const auto glyphRuns = [] (const juce::TextLayout::Line& line)
    {
        std::vector<const juce::TextLayout::Run*> runs;
        for (const auto* run : line.runs)
            if (! run->glyphs.isEmpty())
                runs.push_back (run);
        return runs;
    };

    for (int i = 0; i < whole.getNumLines(); ++i)
    {
        const auto& expected = whole.getLine (i);
        const auto& line = byRuns.getLine (i);
        EXPECT_NEAR (line.lineOrigin.y, expected.lineOrigin.y, 0.01f) << "line " << i;
        EXPECT_NEAR (line.lineOrigin.x, expected.lineOrigin.x, 0.01f) << "line " << i;

        const auto runs = glyphRuns (line);
        const auto expectedRuns = glyphRuns (expected);
        ASSERT_EQ (runs.size(), expectedRuns.size()) << "line " << i;

        for (size_t r = 0; r < runs.size(); ++r)
        {
            ASSERT_EQ (runs[r]->glyphs.size(), expectedRuns[r]->glyphs.size()) << "line " << i;
            EXPECT_EQ (runs[r]->font, expectedRuns[r]->font) << "line " << i;

            for (int g = 0; g < runs[r]->glyphs.size(); ++g)
                EXPECT_NEAR (runs[r]->glyphs.getReference (g).anchor.x,
                             expectedRuns[r]->glyphs.getReference (g).anchor.x, 0.01f)
                    << "line " << i;
        }
    }
}

class ChangelogViewport : public orvia::test::ShellSuite
{
protected:
    // The tests share this folder and the version 1.3.0, so a changelog left behind would break
    // the next test that expects no file yet.
    void TearDown() override
    {
        getUpdatesFolder().deleteRecursively();
        ShellSuite::TearDown();
    }

    // The snapshot is thrown away; taking it forces a paint at once, without a window, and that
    // paint is what makes the viewport look for its file.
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

    // The form of the version decides, not whether a file exists: "1.3.0" gets its path although
    // this test creates no such file. Two parts, an empty string or a path step give the empty
    // File. "../../1.3.0" is refused even though it ends in a valid version.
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
    // This folder lies beside the Updates folder, where TearDown does not reach, so the test
    // removes it itself.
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
    // The scroll bar's 4 pixels come off the width: 404 - 4 = 400.
    EXPECT_EQ (content.getWidth(), 400);
    EXPECT_TRUE (content.isVisible());
    EXPECT_GT (content.getHeight(), 214) << "taller than the viewport: it scrolls";
    EXPECT_TRUE (viewport.getViewport().isVerticalScrollBarShown());
    EXPECT_FALSE (viewport.getViewport().isHorizontalScrollBarShown());
    EXPECT_EQ (viewport.getViewport().getScrollBarThickness(), 4);

    // Built once: a changed file leaves the text as it was.
    const auto height = content.getHeight();
    // A single heading would be far shorter than the viewport, so an unchanged height shows that
    // the second paint did not read the file again.
    ASSERT_TRUE (file.replaceWithText ("1.3.0"));
    painted (viewport);
    EXPECT_EQ (content.getHeight(), height);
}
// A changelog far longer than the card shows its beginning, up to the last
// line break within the bound; the rest is never read.
TEST_F (ChangelogViewport, ALongChangelogShowsItsBeginning)
{
    const auto file = getChangelogFile ("1.3.0");
    ASSERT_TRUE (file.create());
    juce::MemoryOutputStream notes;

    // Writes lines until the data reaches 4 MiB, with a heading at each 20th line.
    for (int line = 0; notes.getDataSize() < (4u << 20); ++line)
        notes << (line % 20 == 0 ? "1." + juce::String (line) + ".0" : "- note " + juce::String (line)) << "\r\n";

    ASSERT_TRUE (file.replaceWithData (notes.getData(), notes.getDataSize()));
    const auto shown = TVKChangelogViewport::readShownText (file);
    ASSERT_TRUE (shown.has_value());
    EXPECT_LE (shown->getNumBytesAsUTF8(), static_cast<size_t> (TVKChangelogViewport::maxShownBytes));
    // The cut falls after the last whole line within the bound, so less than one line is lost. The
    // longest lines here, such as "- note 123456" with its break, take 15 bytes, well under the 40
    // allowed.
    EXPECT_GT (shown->getNumBytesAsUTF8(), static_cast<size_t> (TVKChangelogViewport::maxShownBytes) - 40);
    EXPECT_TRUE (notes.toString().startsWith (*shown));
    EXPECT_TRUE (shown->endsWith ("\r\n"));

    TVKChangelogViewport viewport (shell(), "1.3.0");
    viewport.setBounds (0, 0, 404, 214);
    ASSERT_TRUE (painted (viewport));
    juce::TextLayout layout;
    TVKChangelogViewport::layOut (TVKChangelogViewport::buildText (*shown), 365.0f, layout);
    // The content is the height of the layout at 365 pixels plus 16, so the viewport shows just
    // the text that readShownText returned.
    EXPECT_EQ (viewport.getContent().getHeight(), juce::roundToInt (layout.getHeight()) + 16);
    EXPECT_LT (viewport.getContent().getHeight(), 100000) << "the whole file would be a thousand times taller";
}

TEST_F (ChangelogViewport, WhatIsReadOfAFile)
{
    const auto file = getChangelogFile ("1.3.0");
    ASSERT_TRUE (file.create());
    const auto bound = static_cast<size_t> (TVKChangelogViewport::maxShownBytes);
    const auto heart = juce::String::fromUTF8 ("\xe2\x99\xa5");
    const auto cut = juce::String::fromUTF8 ("\xe2\x80\xa6"); // an ellipsis, 3 bytes
    const auto longNote = juce::String::repeatedString ("n", (int) bound);

    struct Case
    {
        const char* what;
        juce::String text;
        juce::String shown;
    };
    // The mark's 3 bytes count towards the bound: with no break, bound - 3 letters and the mark
    // fill it exactly. After bound - 4 letters, a 3-byte heart and the mark would come to bound +
    // 2, so the heart goes. In the split case 3 + (bound - 4) bytes leave room for the CR but not
    // its LF, so the cut falls back to the earlier break. A heading with its break, or with two
    // LFs, takes 7 bytes, hence bound - 7 - 3 letters of the note.
    const Case cases[] {
        { "a short file, whole", "1.3.0\r\nNotes", "1.3.0\r\nNotes" },
        { "an empty file", "", "" },
        { "no line break: cut at a whole character and marked, within the bound",
          juce::String::repeatedString ("a", (int) bound - 1) + heart + "b",
          juce::String::repeatedString ("a", (int) bound - 3) + cut },
        { "the mark takes a character that would not fit beside it whole",
          juce::String::repeatedString ("a", (int) bound - 4) + heart + "bb",
          juce::String::repeatedString ("a", (int) bound - 4) + cut },
        { "cut after the last break within the bound", "x\n" + juce::String::repeatedString ("y", (int) bound), "x\n" },
        { "a CR LF the bound would split is left out whole",
          "x\r\n" + juce::String::repeatedString ("y", (int) bound - 4) + "\r\nz", "x\r\n" },
        // Once only the version heading was shown: no note ended within the bound.
        { "a first note longer than the bound: its start under the heading",
          "1.3.0\r\n" + longNote + "\r\n1.2.0\r\nolder",
          "1.3.0\r\n" + juce::String::repeatedString ("n", (int) bound - 7 - 3) + cut },
        { "the same after an empty line", "1.3.0\n\n" + longNote,
          "1.3.0\n\n" + juce::String::repeatedString ("n", (int) bound - 7 - 3) + cut },
        { "a short note before the long one ends the text after it", "1.3.0\r\nshort\r\n" + longNote,
          "1.3.0\r\nshort\r\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // sizeInBytes counts the terminating zero, which must not end up in the file, hence the -
        // 1 below.
        const auto utf8 = c.text.toUTF8();
        // replaceWithData deletes the file when given no bytes.
        ASSERT_TRUE (c.text.isEmpty() ? file.deleteFile() && file.create()
                                      : file.replaceWithData (utf8.getAddress(), utf8.sizeInBytes() - 1));
        const auto shown = TVKChangelogViewport::readShownText (file);
        // An empty file still gives a value, an empty string; having no value is kept for what
        // cannot be read as a file.
        ASSERT_TRUE (shown.has_value());
        EXPECT_EQ (*shown, c.shown);
    }

    // Only a regular file is read: a folder or a FIFO (whose read would block) gives nothing.
    EXPECT_FALSE (TVKChangelogViewport::readShownText (file.getParentDirectory()).has_value());
    // The name has to be free before mkfifo can use it, and the gap between the two also covers a
    // missing file.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_FALSE (TVKChangelogViewport::readShownText (file).has_value());
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (TVKChangelogViewport::readShownText (file).has_value());
    TVKChangelogViewport viewport (shell(), "1.3.0");
    viewport.setBounds (0, 0, 404, 214);
    // Painting has to come back as well, with no text, while the FIFO stands at the changelog's
    // path.
    EXPECT_FALSE (painted (viewport));
}
} // namespace
