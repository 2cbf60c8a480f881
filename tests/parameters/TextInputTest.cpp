/*
 * Checks the two steps that guard typed text: reading a number from its beginning and telling
 * well-formed UTF-8 from malformed bytes. Ordinary numbers are measured against JUCE's own reader,
 * extreme exponents against fixed values. The UTF-8 check is run on a plain pointer and on a
 * juce::String, which must agree.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "parameters/TVKTextInput.h"

namespace
{
// What a number too large for a double reads as, in place of infinity.
constexpr auto largestDouble = std::numeric_limits<double>::max();

// A string that holds exactly the given bytes, valid UTF-8 or not.
juce::String rawString (const char* bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + std::strlen (bytes)));
}
} // namespace

TEST (TextInput, ReadsOrdinaryNumbersAsJuceDoes)
{
    // Has to outlive the table below, which keeps only a pointer to its characters.
    const std::string longMantissa (40, '7');
    // Holds inputs only, since the expected result is asked of JUCE at run time. Among them are
    // bare signs, exponents without digits, second decimal points and words that merely begin like
    // nan or inf.
    const char* const texts[] { "",
                                "abc",
                                "5",
                                "  -12.5 dB",
                                "\t\n 42",
                                "+7",
                                ".5",
                                "5.",
                                "1e3",
                                "1E-3",
                                "2.5e+2x",
                                "1e",
                                "1e+",
                                "-",
                                "-.",
                                ".",
                                "0",
                                "-0",
                                "000123",
                                "12.34.56",
                                "1.5k",
                                "1,5",
                                "--5",
                                "+-5",
                                "0x10",
                                "1e308",
                                "1e-300",
                                "1e-5000",
                                "nan",
                                "NaN!",
                                "inf",
                                "-Infinity",
                                "n",
                                "i",
                                "-in",
                                "e5",
                                "9.99e2 Hz",
                                "0.0001234",
                                "123456789012345678901234567890",
                                longMantissa.c_str() };

    for (const auto* text : texts)
    {
        const auto expected = juce::String (text).getDoubleValue();
        const auto read = TVKTextInput::readLeadingNumber (text);

        // NaN equals nothing, itself included, so it needs a check of its own.
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (read)) << '"' << text << '"';
        else
            EXPECT_DOUBLE_EQ (read, expected) << '"' << text << '"';
    }
}

// Where JUCE's reader overflows its exponent or drops digits, this one reads
// the number the text stands for.
TEST (TextInput, ExponentsOfAnyLengthReadAsLargeOrSmall)
{
    // Mantissa and exponent have to be weighed together: 1 with 400 zeros is too large for a
    // double, yet with e-400 it is exactly 1. Likewise 400 zeros after the point and then a 1 is
    // 10^-401, and e400 brings it to 0.1.
    const std::string zeros (400, '0');
    const auto hugeMantissa = "1" + zeros;
    const auto hugeMantissaScaledDown = "1" + zeros + "e-400";
    const auto tinyMantissaScaledUp = "0." + zeros + "1e400";

    struct Case
    {
        std::string text;
        double value;
    };
    // Overflowing digits stop at the largest double, while the word "inf" gives real infinity, so
    // a caller can tell the two apart. A zero mantissa stays 0 whatever its exponent, and 1e-310
    // is small but must not become 0.
    const Case cases[] {
        { "1e9999999999", largestDouble },
        { "1e4294967297", largestDouble },
        { "-1e9999999999", -largestDouble },
        { "1e999", largestDouble },
        { " 5e99999999999999999999999 dB", largestDouble },
        { "1e-9999999999", 0.0 },
        { "-1e-4294967297", -0.0 },
        { "0.0001e-99999999999999999999", 0.0 },
        { "0e9999999999", 0.0 },
        { hugeMantissa, largestDouble },
        { hugeMantissaScaledDown, 1.0 },
        { tinyMantissaScaledUp, 0.1 },
        { "0.000000000000000000001234", 1.234e-21 },
        { "1e-310", 1e-310 },
        { "inf", std::numeric_limits<double>::infinity() },
    };

    for (const auto& c : cases)
    {
        // Counts -0.0 and 0.0 as equal. The text is cut to 40 characters to keep the 400-digit
        // cases readable.
        EXPECT_DOUBLE_EQ (TVKTextInput::readLeadingNumber (c.text.c_str()), c.value) << c.text.substr (0, 40);
    }
}

TEST (TextInput, Utf8CheckRefusesEveryMalformedSequence)
{
    // Holds the edges of what is allowed, each one step away from a refused form below.
    const char* const valid[] {
        "",
        "abc",
        "-\xE2\x88\x9E dB", // -∞ dB
        "\xF0\x9D\x84\xAA", // U+1D12A, four bytes
        "\xC2\x80",         // U+0080, the smallest two-byte form
        "\xEF\xBF\xBF",     // U+FFFF
        "\xF4\x8F\xBF\xBF", // U+10FFFF, the largest code point
    };
    // Overlong forms spell a code point with more bytes than it needs: E0 9F BF would be U+07FF,
    // which fits in two. ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be
    // U+110000, one past the last code point.
    const char* const invalid[] {
        "kR\xE5", // a lead byte cut off by the end
        "\xE5",
        "\xC2",
        "\xF0\x9D\x84",
        "\x80", // a continuation byte without lead
        "a\xBF",
        "\xC0\x80", // overlong forms
        "\xC1\xBF\xC1\xBF",
        "\xE0\x9F\xBF",
        "\xF0\x8F\xBF\xBF",
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xF5\x80\x80\x80",
        "\xF8\x88\x80\x80\x80",
        "\xFF",
        "ok\xE2\x88", // a sequence cut short before the end
    };

    // A null pointer counts as valid, like empty text. The cast picks the overload that takes a
    // pointer.
    EXPECT_TRUE (TVKTextInput::isValidUtf8 (static_cast<const char*> (nullptr)));

    for (const auto* text : valid)
    {
        EXPECT_TRUE (TVKTextInput::isValidUtf8 (text)) << text;
        EXPECT_TRUE (TVKTextInput::isValidUtf8 (rawString (text))) << text;
    }

    for (const auto* text : invalid)
    {
        // Printed as hex, since these bytes are not printable text.
        EXPECT_FALSE (TVKTextInput::isValidUtf8 (text)) << juce::String::toHexString (text, (int) std::strlen (text));
        EXPECT_FALSE (TVKTextInput::isValidUtf8 (rawString (text)))
            << juce::String::toHexString (text, (int) std::strlen (text));
    }
}
