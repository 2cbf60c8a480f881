#pragma once

#include <algorithm>
#include <cmath>

#include "parameters/TVKParameterSpec.h"
#include "parameters/TVKTextToValue.h"

/** Helpers the catalogue tests of the effect kinds share. */
namespace orvia::test::catalogue
{
inline juce::String slotLetter (int slot)
{
    return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
}

inline const juce::String silenceText = juce::String::fromUTF8 ("-\xe2\x88\x9e dB");

// Texts keep about three significant figures; a default read back from its own
// text lands within that.
inline float shownPrecision (float value)
{
    return 0.005f * std::max (1.0f, std::abs (value));
}

// Half the last shown digit of each converter's text near a value.
inline float halfTextStep (const juce::Identifier& kind, float value)
{
    if (kind == TVKConverterKinds::percent)
        return 0.005f;

    if (kind == TVKConverterKinds::hz)
    {
        const auto magnitude = std::abs (value);
        return magnitude < 10.0f ? 0.005f : magnitude < 100.0f ? 0.05f : magnitude < 1000.0f ? 0.5f : 50.0f;
    }

    return 0.05f;
}

// Both text functions hold a converter of the class, each its own object.
template <typename Converter>
bool holdsTwoConverters (const TVKParameterMapping& mapping)
{
    const auto* toText = mapping.valueToText.target<Converter>();
    const auto* toValue = mapping.textToValue.target<Converter>();
    return toText != nullptr && toValue != nullptr && static_cast<const void*> (toText) != toValue;
}

inline bool sharesText (const juce::String& a, const juce::String& b)
{
    return a.getCharPointer().getAddress() == b.getCharPointer().getAddress();
}
} // namespace orvia::test::catalogue
