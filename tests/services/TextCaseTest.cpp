/*
 * Runs tables of texts through the case conversions and the preset name formatting, and compares
 * whole strings, so spacing counts as much as letters. It also fixes the size and both ends of the
 * spelling list and the ending of the manual's address.
 */
#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "services/TVKTextCase.h"

namespace
{
TEST (TextCaseTest, KindsTransformAsTheirTableSays)
{
    // Kinds 0 and 7 return the text untouched, outer spaces included, while 3, 5 and 6 trim it.
    // Kinds 4 and 6 add fixed spellings to what 3 and 5 do, for whole words only: "hz" becomes
    // "Hz", but "hz," keeps its case inside a sentence. In "123abc" kind 5 raises the first letter
    // after the digits, whereas kind 3 leaves "3d" alone.
    const struct
    {
        const char* text;
        int kind;
        const char* expected;
    } cases[] {
        { "lfo RATE in hz", 6, "LFO rate in Hz" },
        { "lfo RATE in hz", 5, "Lfo rate in hz" },
        { "  hello WORLD  ", 5, "Hello world" },
        { "123abc", 5, "123Abc" },
        { "", 5, "" },
        { "   ", 6, "" },
        { "eq  boost", 6, "EQ  boost" },
        { "hz, then", 6, "Hz, then" },
        { "cut hz,", 6, "Cut hz," },
        { "  Mixed Case  ", 0, "  Mixed Case  " },
        { "  Mixed Case  ", 7, "  Mixed Case  " },
        { "MiXeD", 1, "mixed" },
        { "MiXeD", 2, "MIXED" },
        { "  3d model rock'n'roll ", 3, "3d Model Rock'N'Roll" },
        { "macro lfo hz", 3, "Macro Lfo Hz" },
        { "macro lfo hz", 4, "Macro LFO Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (applyTextCase (juce::String::fromUTF8 (c.text), c.kind), juce::String::fromUTF8 (c.expected))
            << "\"" << c.text << "\" kind " << c.kind;
}

TEST (TextCaseTest, FixedSpellingsAreTheThirtyWordsInOrder)
{
    EXPECT_EQ (TVKServiceKeys::fixedWordSpellings.size(), 30);
    EXPECT_EQ (TVKServiceKeys::fixedWordSpellings[0], "dB");
    EXPECT_EQ (TVKServiceKeys::fixedWordSpellings[29], "DC");
}

TEST (TextCaseTest, PresetDisplayNames)
{
    // The first two rows show that formatting a finished name again changes nothing.
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] {
        { "qz - bright lead", "QZ - Bright Lead" },
        { "QZ - Bright Lead", "QZ - Bright Lead" },
        // Only the opening with its separator is restored.
        { "quiz qz lfo", "Quiz Qz LFO" },
        { "warm pad - qz - x", "Warm Pad - QZ - X" },
        // Untrimmed: the stored spacing stays.
        { " soft keys ", " Soft Keys " },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatPresetDisplayName (c.name), juce::String (c.expected)) << c.name;
}

TEST (TextCaseTest, ManualPageIsTheProductsLowerCaseName)
{
    // Passing false leaves out any query parameters, so the text ends with the path.
    EXPECT_TRUE (getProductManualPage().toString (false).endsWith ("/orvia-manual"));
}
} // namespace
