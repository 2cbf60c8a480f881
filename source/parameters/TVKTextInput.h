#pragma once

#include <juce_core/juce_core.h>

/** Reading text that comes from outside the plug-in: typed parameter texts
    and whatever a host hands over.

    JUCE's string functions trust their bytes: a juce::String holding text
    that is not valid UTF-8 makes its iterators skip continuation bytes past
    the terminating zero, and String's constructor from such bytes can size its
    copy too small. So outside text is checked as bytes first, and numbers are
    read here rather than by JUCE's reader, whose exponent overflows an int.

    Threads: pure functions; any thread. */
namespace TVKTextInput
{
/** Well-formed UTF-8 up to the terminating zero: no stray continuation
    byte, no truncated or overlong sequence, no surrogate, nothing above
    U+10FFFF. Never reads past the first zero byte. A null pointer is valid
    (no text). */
[[nodiscard]] bool isValidUtf8 (const char* text) noexcept;

/** The bytes the string holds, checked as above. */
[[nodiscard]] bool isValidUtf8 (const juce::String& text) noexcept;

/** The number at the start of the text, by the syntax of
    juce::String::getDoubleValue: white space skipped, one optional sign, then
    "nan" or "inf" in any case, or decimal digits with an optional point and
    an optional exponent ("e" or "E", an optional sign, digits). Reading stops
    at the first character that cannot continue the number; a text that starts
    with no number reads 0.

    An exponent of any length is read safely: a number too large for a double
    reads as the largest double of its sign, one too small as zero of its
    sign. Only the words give NaN or infinity. Reads bytes, never decodes, so
    any bytes are safe. */
[[nodiscard]] double readLeadingNumber (const char* text) noexcept;

[[nodiscard]] double readLeadingNumber (const juce::String& text) noexcept;
} // namespace TVKTextInput
