/*
 * Orders texts naturally and without regard to case, so that "Pad 2" comes before "pad 10".
 * makeKey scans a text once and records whether it is printable ASCII. compare takes the byte loop
 * only when both keys carry that mark and the caller passes a true asciiIsPlain result; every
 * other pair goes to the framework. Both routes have to give the same order, since one sort may
 * mix them.
 */
#include "base/TVKNaturalOrder.h"

#include <cwctype>

namespace TVKNaturalOrder
{
namespace
{
constexpr unsigned char firstPrintable = 0x20;
constexpr unsigned char lastPrintable = 0x7e;

bool isDigit (unsigned char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isLetterOrDigit (unsigned char c) noexcept
{
    return isDigit (c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

unsigned char toUpper (unsigned char c) noexcept
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char> (c - ('a' - 'A')) : c;
}

// The framework's stringCompareRight: digit runs without a leading zero,
// the longer run the greater, else the first differing digit.
int compareRight (const unsigned char* s1, const unsigned char* s2) noexcept
{
    // The first difference is only remembered, because a longer run outweighs it: "19" against
    // "21" ends with -1, but "123" against "45" returns 1 when the second run stops first. The
    // terminating zero is not a digit, so neither pointer runs past its text.
    for (int bias = 0;;)
    {
        const auto c1 = *s1++;
        const auto c2 = *s2++;
        const auto digit1 = isDigit (c1);
        const auto digit2 = isDigit (c2);

        if (! (digit1 || digit2))
            return bias;
        if (! digit1)
            return -1;
        if (! digit2)
            return 1;
        if (c1 != c2 && bias == 0)
            bias = c1 < c2 ? -1 : 1;
    }
}

// The framework's stringCompareLeft: digit runs with a leading zero, digit
// by digit.
int compareLeft (const unsigned char* s1, const unsigned char* s2) noexcept
{
    // The first difference decides here, whatever the lengths: "007" sorts before "01" at the
    // second digit.
    for (;;)
    {
        const auto c1 = *s1++;
        const auto c2 = *s2++;
        const auto digit1 = isDigit (c1);
        const auto digit2 = isDigit (c2);

        if (! (digit1 || digit2))
            return 0;
        if (! digit1)
            return -1;
        if (! digit2)
            return 1;
        if (c1 < c2)
            return -1;
        if (c1 > c2)
            return 1;
    }
}

// The framework's naturalStringCompare, case-insensitive, on printable ASCII
// (where a space is the only white space).
int compareAscii (const unsigned char* s1, const unsigned char* s2) noexcept
{
    for (bool firstLoop = true;; firstLoop = false)
    {
        const auto space1 = *s1 == ' ';
        const auto space2 = *s2 == ' ';

        // Past the first character, a space on one side only decides: "a b" sorts before "ab",
        // while "a" sorts before "a b" because its end is tested first. Leading spaces are exempt
        // and just skipped.
        if (! firstLoop && (space1 != space2))
        {
            if (*s1 == 0)
                return -1;
            if (*s2 == 0)
                return 1;

            return space2 ? 1 : -1;
        }

        while (*s1 == ' ')
            ++s1;
        while (*s2 == ' ')
            ++s2;

        // Equal runs give 0 and fall through to be stepped over as ordinary characters.
        if (isDigit (*s1) && isDigit (*s2))
            if (const auto result = (*s1 == '0' || *s2 == '0') ? compareLeft (s1, s2) : compareRight (s1, s2);
                result != 0)
                return result;

        auto c1 = *s1++;
        auto c2 = *s2++;

        if (c1 != c2)
        {
            c1 = toUpper (c1);
            c2 = toUpper (c2);
        }

        if (c1 == c2)
        {
            // Both texts ended together; going on would read past their terminators.
            if (c1 == 0)
                return 0;

            continue;
        }

        const auto alphaNumeric1 = isLetterOrDigit (c1);
        const auto alphaNumeric2 = isLetterOrDigit (c2);

        // Punctuation sorts before letters and digits whatever its code, so "_" comes before "A".
        if (alphaNumeric2 && ! alphaNumeric1)
            return -1;
        if (alphaNumeric1 && ! alphaNumeric2)
            return 1;

        return c1 < c2 ? -1 : 1;
    }
}
} // namespace

Key makeKey (juce::String text)
{
    Key key;
    key.plainAscii = true;

    for (const auto* c = text.toRawUTF8(); *c != 0; ++c)
    {
        const auto byte = static_cast<unsigned char> (*c);

        // Bytes of multi-byte UTF-8 characters are all above 0x7e, and tabs fall below 0x20, which
        // leaves the space as the only white space. An empty text stays plain.
        if (byte < firstPrintable || byte > lastPrintable)
        {
            key.plainAscii = false;
            break;
        }
    }

    // Moved only after the scan, which reads through a pointer into text.
    key.text = std::move (text);
    return key;
}

bool asciiIsPlain()
{
    for (auto c = firstPrintable; c <= lastPrintable; ++c)
    {
        const auto wide = static_cast<wint_t> (c);

        if ((std::iswspace (wide) != 0) != (c == ' ') || (std::iswdigit (wide) != 0) != isDigit (c) ||
            (std::iswalnum (wide) != 0) != isLetterOrDigit (c) || std::towupper (wide) != toUpper (c))
            return false;
    }

    return true;
}

int compare (const Key& a, const Key& b, bool plainCharacters) noexcept
{
    if (plainCharacters && a.plainAscii && b.plainAscii)
        return compareAscii (reinterpret_cast<const unsigned char*> (a.text.toRawUTF8()),
                             reinterpret_cast<const unsigned char*> (b.text.toRawUTF8()));

    return a.text.compareNatural (b.text, false);
}
} // namespace TVKNaturalOrder
