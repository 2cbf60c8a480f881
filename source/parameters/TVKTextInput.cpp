#include "parameters/TVKTextInput.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace TVKTextInput
{
namespace
{
// Far beyond any double's decimal exponent, and far from overflowing.
constexpr long long exponentCeiling = 1000000000LL;

bool isSpace (char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isContinuation (unsigned char byte) noexcept
{
    return (byte & 0xc0u) == 0x80u;
}

bool startsWithWord (const char* text, const char* lowerCaseWord) noexcept
{
    for (; *lowerCaseWord != 0; ++text, ++lowerCaseWord)
        if ((*text | 0x20) != *lowerCaseWord)
            return false;

    return true;
}

// Length of the well-formed sequence that starts at the text, or 0.
int sequenceLength (const unsigned char* text) noexcept
{
    const auto lead = text[0];

    if (lead < 0x80u)
        return 1;

    // The second byte's range excludes overlong forms (after E0 and F0),
    // surrogates (after ED) and code points above U+10FFFF (after F4).
    unsigned char low = 0x80u, high = 0xbfu;
    int length = 0;

    if (lead >= 0xc2u && lead <= 0xdfu)
        length = 2;
    else if (lead >= 0xe0u && lead <= 0xefu)
    {
        length = 3;
        low = lead == 0xe0u ? 0xa0u : low;
        high = lead == 0xedu ? 0x9fu : high;
    }
    else if (lead >= 0xf0u && lead <= 0xf4u)
    {
        length = 4;
        low = lead == 0xf0u ? 0x90u : low;
        high = lead == 0xf4u ? 0x8fu : high;
    }
    else
        return 0;

    if (text[1] < low || text[1] > high)
        return 0;

    // A zero byte is no continuation, so the checks stop at the terminator.
    for (int i = 2; i < length; ++i)
        if (! isContinuation (text[i]))
            return 0;

    return length;
}
} // namespace

bool isValidUtf8 (const char* text) noexcept
{
    if (text == nullptr)
        return true;

    for (auto* bytes = reinterpret_cast<const unsigned char*> (text); *bytes != 0;)
    {
        const auto length = sequenceLength (bytes);

        if (length == 0)
            return false;

        bytes += length;
    }

    return true;
}

bool isValidUtf8 (const juce::String& text) noexcept
{
    return isValidUtf8 (text.toRawUTF8());
}

double readLeadingNumber (const char* text) noexcept
{
    if (text == nullptr)
        return 0.0;

    while (isSpace (*text))
        ++text;

    const auto negative = *text == '-';

    if (*text == '-' || *text == '+')
        ++text;

    const auto withSign = [negative] (double magnitude) { return negative ? -magnitude : magnitude; };

    if (startsWithWord (text, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    if (startsWithWord (text, "inf"))
        return withSign (std::numeric_limits<double>::infinity());

    // The power of ten of the first non-zero digit tells, when the value is
    // out of range, whether it is too large or too small.
    const auto* const start = text;
    auto anyDigit = false, anyNonZeroDigit = false;
    long long leadingPower = 0;

    for (; isDigit (*text); ++text)
    {
        anyDigit = true;

        if (anyNonZeroDigit)
            ++leadingPower;
        else if (*text != '0')
            anyNonZeroDigit = true;
    }

    if (*text == '.')
    {
        ++text;

        for (long long position = -1; isDigit (*text); ++text, --position)
        {
            anyDigit = true;

            if (! anyNonZeroDigit && *text != '0')
            {
                anyNonZeroDigit = true;
                leadingPower = position;
            }
        }
    }

    if (! anyDigit)
        return 0.0;

    long long exponent = 0;

    if (*text == 'e' || *text == 'E')
    {
        const auto* digits = text + 1;
        const auto negativeExponent = *digits == '-';

        if (*digits == '-' || *digits == '+')
            ++digits;

        // Without digits the "e" is not part of the number.
        if (isDigit (*digits))
        {
            for (; isDigit (*digits); ++digits)
                exponent = std::min (exponent * 10 + (*digits - '0'), exponentCeiling);

            exponent = negativeExponent ? -exponent : exponent;
            text = digits;
        }
    }

    if (! anyNonZeroDigit)
        return withSign (0.0);

    double magnitude = 0.0;
    const auto error = std::from_chars (start, text, magnitude, std::chars_format::general).ec;

    if (error == std::errc::result_out_of_range)
        return withSign (leadingPower + exponent > 0 ? std::numeric_limits<double>::max() : 0.0);

    return error == std::errc() ? withSign (magnitude) : 0.0;
}

double readLeadingNumber (const juce::String& text) noexcept
{
    return readLeadingNumber (text.toRawUTF8());
}
} // namespace TVKTextInput
