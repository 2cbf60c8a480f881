/*
 * Turns a parameter value into seconds at a tempo, and seconds back into the nearest entry of a
 * division list, so a time can be carried from one kind of mapping to another. Both directions
 * find the list through one lookup and parse its names into beats on each call, so an edited name
 * changes both alike. The zero-start kind is shifted by one in both, because its value 0 stands
 * for no time at all. No state is kept between calls.
 */
#include "parameters/TVKSyncConversions.h"

#include <cmath>
#include <limits>

#include "parameters/TVKTextInput.h"
#include "parameters/TVKTextToValue.h"

namespace TVKSyncConversions
{
namespace
{
constexpr double beatsPerBar = 4.0;
constexpr double secondsPerMinute = 60.0;
constexpr double tripletFactor = 2.0 / 3.0;
constexpr double dottedFactor = 1.5;
constexpr double fallbackBpm = 120.0;

// Null tells both callers that the kind has no divisions.
const juce::StringArray* getDivisionNames (const juce::Identifier& kind)
{
    namespace Kinds = TVKConverterKinds;

    if (kind == Kinds::syncRate || kind == Kinds::syncRateZeroStart)
        return &TVKConstants::syncRateNames;

    if (kind == Kinds::syncRateInverted)
        return &TVKConstants::syncRateInvertedNames;

    if (kind == Kinds::syncRateWholeInverted)
        return &TVKConstants::syncRateWholeInvertedNames;

    if (kind == Kinds::syncRateTripletInverted)
        return &TVKConstants::syncRateTripletInvertedNames;

    if (kind == Kinds::syncRateDottedInverted)
        return &TVKConstants::syncRateDottedInvertedNames;

    return nullptr;
}

double getSecondsPerBeat (double bpm) noexcept
{
    // A tempo of zero, below zero, NaN or infinity counts as 120, which gives 0.5 seconds per beat
    // and keeps the divisor positive.
    return secondsPerMinute / (bpm > 0.0 && std::isfinite (bpm) ? bpm : fallbackBpm);
}
} // namespace

double getDivisionBeats (const juce::String& divisionName)
{
    auto name = divisionName.trim();
    auto factor = 1.0;

    if (name.endsWith (" T"))
        factor = tripletFactor;
    else if (name.endsWith (" D"))
        factor = dottedFactor;

    // The suffix must go before the "Bar" test: "1 Bar D" becomes "1 Bar" and yields 1 * 4 * 1.5 =
    // 6 beats.
    if (factor != 1.0)
        name = name.dropLastCharacters (2).trim();

    if (name.endsWith ("Bar"))
        return TVKTextInput::readLeadingNumber (name) * beatsPerBar * factor;

    const auto numerator = TVKTextInput::readLeadingNumber (name.upToFirstOccurrenceOf ("/", false, false));
    const auto denominator = TVKTextInput::readLeadingNumber (name.fromFirstOccurrenceOf ("/", false, false));

    // A name without a slash leaves an empty denominator, which reads as 0 and ends here instead
    // of dividing.
    if (denominator <= 0.0)
        return 0.0;

    return beatsPerBar * numerator / denominator * factor;
}

double syncValueToSeconds (double value, const juce::Identifier& kind, double bpm)
{
    namespace Kinds = TVKConverterKinds;

    if (kind == Kinds::hz)
        return value != 0.0 ? 1.0 / value : 0.0;

    if (kind == Kinds::time || kind == Kinds::timeInverted)
        return value;

    const auto* names = getDivisionNames (kind);

    if (names == nullptr)
        return value;

    // Bounding the value first keeps the conversion to int within its range.
    auto index = static_cast<int> (std::round (juce::jlimit (-1.0e6, 1.0e6, value)));

    if (kind == Kinds::syncRateZeroStart)
    {
        if (index <= 0)
            return 0.0;

        --index;
    }

    index = juce::jlimit (0, names->size() - 1, index);
    return getDivisionBeats ((*names)[index]) * getSecondsPerBeat (bpm);
}

int secondsToSyncIndex (double seconds, const juce::Identifier& kind, double bpm)
{
    const auto* names = getDivisionNames (kind);

    if (names == nullptr || ! std::isfinite (seconds))
        return 0;

    const auto zeroStart = kind == TVKConverterKinds::syncRateZeroStart;
    const auto secondsPerBeat = getSecondsPerBeat (bpm);
    auto bestIndex = 0;
    // With a zero start, index 0 is a candidate of length 0, so a time nearer to nothing than to
    // any division stays 0.
    auto bestDistance = zeroStart ? std::abs (seconds) : std::numeric_limits<double>::max();

    for (int entry = 0; entry < names->size(); ++entry)
    {
        const auto distance = std::abs (getDivisionBeats ((*names)[entry]) * secondsPerBeat - seconds);

        if (distance < bestDistance)
        {
            bestDistance = distance;
            bestIndex = zeroStart ? entry + 1 : entry;
        }
    }

    return bestIndex;
}
} // namespace TVKSyncConversions
