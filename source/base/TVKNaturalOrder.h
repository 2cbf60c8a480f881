#pragma once

#include <juce_core/juce_core.h>

/** juce::String::compareNatural without regard to case, as a sort key: the
    framework's comparison asks the C library about every character (space,
    digit, upper case), which makes sorting tens of thousands of names take
    a noticeable time. A key whose text is printable ASCII is compared by a
    plain byte loop with the framework's rules, whenever the C library's
    character classes agree with plain ASCII's (any locale but a few, such
    as Turkish, whose upper-case i differs); any other key is compared by
    the framework. Any thread; no state. */
namespace TVKNaturalOrder
{
struct Key
{
    juce::String text;
    bool plainAscii = false;
};

/** The key of a text (looks at every character once). */
[[nodiscard]] Key makeKey (juce::String text);

/** Whether the C library sees printable ASCII as plain ASCII, which the
    byte loop assumes; ask once per sort, not per comparison. */
[[nodiscard]] bool asciiIsPlain();

/** a.text.compareNatural (b.text, false), the byte loop taken when
    asciiIsPlain (given) and both keys are plain. */
[[nodiscard]] int compare (const Key& a, const Key& b, bool plainCharacters) noexcept;
} // namespace TVKNaturalOrder
