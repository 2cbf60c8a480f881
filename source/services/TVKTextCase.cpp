/*
 * Converts text between letter cases and builds the product's manual address. applyTextCase picks
 * a conversion by number; sentence and title case can then pass their result through
 * applyFixedSpellings, which has the last word on the spelling of whole words. Sentence case
 * lowers text with JUCE's own conversion, title case with the ASCII-only helpers below.
 */
#include "services/TVKTextCase.h"

#include "base/TVKServiceKeys.h"
#include "interface/TVKPluginIdentity.h"
#include "platform/TVKPlatformLauncher.h"

namespace
{
// Callers pass these as plain numbers to applyTextCase, so the values must stay as they are.
enum TextCaseKind
{
    lowerCase = 1,
    upperCase = 2,
    titleCase = 3,
    titleCaseWithSpellings = 4,
    sentenceCase = 5,
    sentenceCaseWithSpellings = 6
};

// Split at every single space, so neighbouring spaces keep their empty words.
juce::String applyFixedSpellings (const juce::String& text)
{
    juce::StringArray words;
    int start = 0;

    for (;;)
    {
        const auto space = text.indexOfChar (start, ' ');
        // "a  b" gives "a", an empty word and "b", and joining them with single spaces restores
        // both spaces.
        words.add (space < 0 ? text.substring (start) : text.substring (start, space));

        if (space < 0)
            break;

        start = space + 1;
    }

    for (auto& word : words)
    {
        for (const auto& spelling : TVKServiceKeys::fixedWordSpellings)
        {
            // Only a whole word matches, in any case; attached punctuation counts as part of the
            // word. The first matching spelling wins.
            if (word.equalsIgnoreCase (spelling))
            {
                word = spelling;
                break;
            }
        }
    }

    return words.joinIntoString (" ");
}

bool isAsciiLetter (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

juce::String toSentenceCase (const juce::String& text, bool applySpellings)
{
    auto result = text.toLowerCase().trim();

    if (result.isEmpty())
        return result;

    for (int i = 0; i < result.length(); ++i)
    {
        const auto c = result[i];

        // Leading digits and punctuation are skipped, so "123 MY SOUND" becomes "123 My sound".
        if (isAsciiLetter (c))
        {
            result = result.substring (0, i) + juce::String::charToString (juce::CharacterFunctions::toUpperCase (c)) +
                     result.substring (i + 1);
            break;
        }
    }

    // Runs after the capital is set, so a fixed spelling also overrides the first word.
    if (applySpellings)
        result = applyFixedSpellings (result.trim());

    return result.trim();
}

namespace
{
// The C locale's classes, whatever locale the host process runs in: only
// ASCII letters change case, and only ASCII white space and punctuation start
// a word.
juce::String toAsciiLowerCase (const juce::String& text)
{
    juce::String result;
    // Changing ASCII case keeps the byte count, so the source's size is enough.
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        result += juce::String::charToString (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }

    return result;
}

bool isAsciiWhitespace (juce::juce_wchar c) noexcept
{
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAsciiPunctuation (juce::juce_wchar c) noexcept
{
    // Takes the printable ASCII characters that are neither letters nor digits, underscore
    // included; space and delete are outside the range.
    return c > ' ' && c < 0x7f && ! isAsciiLetter (c) && ! (c >= '0' && c <= '9');
}
} // namespace

// Lowers everything first, then raises the first letter after each space or punctuation mark:
// "LOW-pass 2ND" becomes "Low-Pass 2nd".
juce::String toTitleCase (const juce::String& text, bool applySpellings, bool trim)
{
    auto lower = toAsciiLowerCase (text);

    if (trim)
        lower = lower.trim();

    juce::String result;
    bool atWordStart = true;

    for (auto p = lower.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (isAsciiWhitespace (c) || isAsciiPunctuation (c))
        {
            atWordStart = true;
            result += juce::String::charToString (c);
        }
        else if (atWordStart)
        {
            // Cleared by any other character, so a leading digit uses up the word start and the
            // "n" of "2nd" stays small.
            atWordStart = false;
            result += juce::String::charToString (c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
        }
        else
        {
            result += juce::String::charToString (c);
        }
    }

    if (applySpellings)
    {
        if (trim)
            result = result.trim();

        result = applyFixedSpellings (result);

        if (trim)
            result = result.trim();
    }

    return result;
}

// A number outside the enum returns the text unchanged.
juce::String applyTextCase (const juce::String& text, int kind)
{
    switch (kind)
    {
        case lowerCase:
            return text.toLowerCase();
        case upperCase:
            return text.toUpperCase();
        case titleCase:
            return toTitleCase (text, false, true);
        case titleCaseWithSpellings:
            return toTitleCase (text, true, true);
        case sentenceCase:
            return toSentenceCase (text, false);
        case sentenceCaseWithSpellings:
            return toSentenceCase (text, true);
        default:
            return text;
    }
}

juce::String formatPresetDisplayName (const juce::String& name)
{
    // Title case lowers the second letter of a "QZ - " prefix, so it is put back afterwards. The
    // replacement is case-sensitive and applies wherever the sequence occurs. Outer spaces are
    // kept, as trimming is off.
    return toTitleCase (name, true, false).replace ("Qz - ", "QZ - ");
}

juce::URL getProductManualPage()
{
    // The page name follows the product name, so renaming the product also changes the address
    // opened.
    return juce::URL (TVKServiceKeys::makerWebSiteAddress + "/" +
                      juce::String (TVKPluginIdentity::productName).toLowerCase() + "-manual");
}

// The launcher's result is discarded, so the caller is not told whether the page opened.
void openProductManualPage()
{
    (void) TVKPlatformLauncher::openWebPage (getProductManualPage());
}
