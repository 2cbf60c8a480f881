/*
 * Holds the sort key's order against the framework's own natural comparison, used as the
 * reference. Each check builds two keys, compares them and matches the sign of the result with
 * compareNatural's, over chosen pairs, random names and text outside printable ASCII.
 */
#include <gtest/gtest.h>

#include "base/TVKNaturalOrder.h"

// The sort key orders as juce::String::compareNatural does, case aside.
namespace
{
// Only the direction of a comparison matters, not its size: 5 becomes 1, -3 becomes -1 and 0 stays
// 0.
int sign (int value)
{
    return (value > 0) - (value < 0);
}

int compareKeys (const juce::String& a, const juce::String& b)
{
    return TVKNaturalOrder::compare (TVKNaturalOrder::makeKey (a), TVKNaturalOrder::makeKey (b),
                                     TVKNaturalOrder::asciiIsPlain());
}

TEST (NaturalOrder, AgreesWithTheFrameworksNaturalComparison)
{
    const char* pairs[][2] {
        { "Pad 2", "Pad 10" },
        { "Pad 02", "Pad 2" },
        { "pad", "PAD" },
        { "Pad", "Pad 1" },
        { "Lead.xml", "Lead 2.xml" },
        { "a  b", "a b" },
        { " a", "a" },
        { "a-b", "a_b" },
        { "a1b", "a01b" },
        { "007", "7" },
        { "10", "9" },
        { "x9y", "x10y" },
        { "", "a" },
        { "", "" },
        { "A", "a" },
        { "Zed", "alpha" },
        { "a.b", "a b" },
        { "1.10.0", "1.9.0" },
        { "0", "00" },
        { "b", "B2" },
        { "a~", "a!" },
        { "12a", "12" },
        { "a 12", "a12" },
        { "Q", "[" },
    };

    for (const auto& [a, b] : pairs)
    {
        const auto left = juce::String::fromUTF8 (a);
        const auto right = juce::String::fromUTF8 (b);
        EXPECT_EQ (sign (compareKeys (left, right)), sign (left.compareNatural (right))) << a << " | " << b;
        // The swapped order is checked too, so a comparison that is right in one direction only
        // still fails.
        EXPECT_EQ (sign (compareKeys (right, left)), sign (right.compareNatural (left))) << b << " | " << a;
    }

    // Random names of the characters that matter: letters of both cases,
    // digits with zeros, spaces and punctuation.
    const juce::String alphabet ("aAbB0019  .-_~zZ");
    // The fixed seed repeats the same names on each run, so a failure can be reproduced.
    juce::Random random (7);
    const auto name = [&]
    {
        juce::String text;
        // Lengths run from 0 to 7, so empty names occur. Zero and space stand twice in the
        // alphabet and so come up twice as often, favouring leading zeros and runs of spaces.
        for (int i = random.nextInt (8); --i >= 0;)
            text += alphabet[random.nextInt (alphabet.length())];
        return text;
    };

    for (int i = 0; i < 20000; ++i)
    {
        const auto a = name();
        const auto b = name();
        // Stops at the first mismatch instead of reporting thousands; the quotes make outer spaces
        // visible.
        ASSERT_EQ (sign (compareKeys (a, b)), sign (a.compareNatural (b))) << "'" << a << "' | '" << b << "'";
    }
}

TEST (NaturalOrder, TextBeyondPrintableAsciiIsLeftToTheFramework)
{
    // The tab is ASCII but not printable, so it must clear the flag just as the accented letters
    // do.
    for (const auto* text : { "\xc3\xa9t\xc3\xa9", "a\tb", "caf\xc3\xa9" })
        EXPECT_FALSE (TVKNaturalOrder::makeKey (juce::String::fromUTF8 (text)).plainAscii) << text;

    EXPECT_TRUE (TVKNaturalOrder::makeKey ("Pad 2 - Bright (v2)").plainAscii);
    const auto accented = juce::String::fromUTF8 ("\xc3\x89lan");
    // One key is plain and the other is not, and the result must still match the framework's.
    EXPECT_EQ (sign (compareKeys (accented, "Elan")), sign (accented.compareNatural ("Elan")));
}
} // namespace
