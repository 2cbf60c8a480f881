/*
 * Turns parameter values into display text and typed text back into values, with one converter
 * class per way of showing a parameter. In each class the call operator scales and formats a
 * value, while read takes the leading number or matches a name and undoes the scaling. The numeric
 * converters rely on the range they hold, mostly limiting what they read to it; the division
 * converters work with positions in a name list instead. Shared helpers do the rounding, number
 * formatting and list lookup, so a change to one of them alters the text of several converters.
 */
#include "parameters/TVKTextToValue.h"

#include <cmath>
#include <limits>

#include "constants/TVKMusicalSymbols.h"
#include "parameters/TVKScaleDegreeNames.h"
#include "parameters/TVKTextInput.h"

namespace
{
constexpr float percentScale = 100.0f;
constexpr float bipolarPercentSpan = 200.0f;
constexpr float degreesPerTurn = 360.0f;
constexpr float millisecondsPerSecond = 1000.0f;
constexpr float hertzPerKilohertz = 1000.0f;
constexpr float referencePitchHz = 440.0f;
constexpr float semitonesPerOctave = 12.0f;

constexpr float defaultSilenceFloorDb = -60.0f;
// A range starting at or below this takes its own start, truncated toward zero, as the silence
// floor: -80.5 gives -80. A range starting higher, say at -12, gets the default floor of -60.
constexpr float rangeStartSilenceThresholdDb = -24.0f;
constexpr float infiniteRatio = 64.0f;
constexpr float twoDecimalRatioLimit = 10.0f;

// These four limits are in hertz and compared with the magnitude before it is scaled to kilohertz.
constexpr float twoDecimalLimit = 10.0f;
constexpr float oneDecimalLimit = 100.0f;
constexpr float wholeNumberLimit = 1000.0f;
constexpr float twoDecimalKilohertzLimit = 10000.0f;

// The time limits are in seconds, so 0.01 is 10 ms and 1 is where the display changes from
// milliseconds to seconds.
constexpr float twoDecimalMillisecondLimit = 0.01f;
constexpr float oneDecimalMillisecondLimit = 0.1f;
constexpr float millisecondLimit = 1.0f;
constexpr float twoDecimalSecondLimit = 10.0f;
constexpr float oneDecimalSecondLimit = 100.0f;

// The leading space belongs to the unit, so text without a unit ends right after the number.
const juce::String decibelUnit { " dB" };
const juce::String hertzUnit { " Hz" };
const juce::String kilohertzUnit { " kHz" };
const juce::String millisecondUnit { " ms" };
const juce::String secondUnit { " sec" };
const juce::String ratioUnit { " : 1" };
const juce::String percentUnit { "%" };

// Rounds half away from zero; a negative zero becomes 0 so no text shows "-0".
float roundValue (float value) noexcept
{
    return std::round (value) + 0.0f;
}

bool isZero (float value) noexcept
{
    // Subnormal numbers count as zero too, since min() is the smallest normal float.
    return std::abs (value) <= std::numeric_limits<float>::min();
}

juce::String formatWhole (float value)
{
    return juce::String (static_cast<double> (roundValue (value)));
}

juce::String formatDecimals (float value, int decimals)
{
    return juce::String (static_cast<double> (value), decimals);
}

juce::String getMatchKey (const juce::String& name)
{
    // Case and spaces are ignored on both sides of a comparison, so "1/4t" finds "1/4 T".
    return name.toLowerCase().removeCharacters (" ");
}

// The name up to its first "Bar", keeping the space before it.
juce::String getShortName (const juce::String& name)
{
    if (name.contains ("Bar"))
        return name.upToFirstOccurrenceOf ("Bar", false, false);

    return name;
}

int clampedIndex (float value, int lastIndex) noexcept
{
    const auto rounded = roundValue (value);

    // Written as a negated test so that NaN also lands on 0 and never reaches the integer cast.
    if (! (rounded > 0.0f))
        return 0;

    // Comparing as floats before the cast keeps huge and infinite values away from the integer
    // conversion.
    if (rounded >= static_cast<float> (lastIndex))
        return lastIndex;

    return static_cast<int> (rounded);
}

juce::String formatDivision (const juce::StringArray& names, float value, bool withUnit)
{
    const auto& name = names[clampedIndex (value, names.size() - 1)];
    return withUnit ? name : getShortName (name);
}

// First index whose match key equals the text's, else 0.
int findDivision (const juce::StringArray& names, const juce::String& text)
{
    const auto key = getMatchKey (text);

    for (int index = 0; index < names.size(); ++index)
        if (getMatchKey (names[index]) == key)
            return index;

    // No match looks the same as a match on the first name; a caller that must tell them apart
    // needs its own search.
    return 0;
}

// Precision falls as the magnitude grows: 0.005 gives "5.00 ms", 0.05 "50.0 ms", 0.25 "250 ms",
// 2.5 "2.50 sec", 12.5 "12.5 sec" and 250 "250 sec". The sign is kept, because only the choice of
// format uses the magnitude.
juce::String formatTime (float value, bool withUnit, bool secondsAlwaysTwoDecimals)
{
    const auto magnitude = std::abs (value);
    const auto unit = [withUnit] (const juce::String& text) { return withUnit ? text : juce::String(); };

    if (magnitude < twoDecimalMillisecondLimit)
        return formatDecimals (value * millisecondsPerSecond, 2) + unit (millisecondUnit);

    if (magnitude < oneDecimalMillisecondLimit)
        return formatDecimals (value * millisecondsPerSecond, 1) + unit (millisecondUnit);

    if (magnitude < millisecondLimit)
        return formatWhole (value * millisecondsPerSecond) + unit (millisecondUnit);

    if (! withUnit || secondsAlwaysTwoDecimals || magnitude < twoDecimalSecondLimit)
        return formatDecimals (value, 2) + unit (secondUnit);

    // From here on withUnit is known to be true, as the branch above took the other case, so the
    // unit is added without asking.
    if (magnitude < oneDecimalSecondLimit)
        return formatDecimals (value, 1) + secondUnit;

    return formatWhole (value) + secondUnit;
}
} // namespace

float TVKTextToValueBase::readLeadingNumber (const juce::String& text)
{
    const auto number = TVKTextInput::readLeadingNumber (text);

    // The words "nan" and "inf" are accepted by the parser but count as 0 here, so infinity never
    // acts as a request for the end of the range.
    if (! std::isfinite (number))
        return 0.0f;

    // Limiting while still a double matters because a value outside the float range may not be
    // converted to float. Text such as "1e300" becomes the largest float, which a later clamp
    // brings to the range end.
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
    return static_cast<float> (juce::jlimit (-largest, largest, number));
}

juce::String TVKTextToValueBase::readableText (const juce::String& text)
{
    // Malformed UTF-8 becomes empty text, because JUCE's string functions can run past the
    // terminator on such bytes. Empty text then reads as 0 or matches no name.
    return TVKTextInput::isValidUtf8 (text) ? text : juce::String();
}

// NaN fails both comparisons and comes back unchanged, so callers must keep it out. Infinities are
// handled and land on the range ends.
float TVKTextToValueBase::clampToRange (float value) const noexcept
{
    if (value < getStart())
        return getStart();

    return std::min (value, getEnd());
}

//==============================================================================
juce::String TVKTextToValue_Percent::operator() (float value, bool withUnit) const
{
    return formatWhole (value * percentScale) + (withUnit ? percentUnit : juce::String());
}

float TVKTextToValue_Percent::read (const juce::String& text) const
{
    // Parsing stops at the percent sign, so "50%" and "50" both give 0.5.
    return clampToRange (readLeadingNumber (text) / percentScale);
}

//==============================================================================
juce::String TVKTextToValue_PercentScaledBipolar::operator() (float value, bool withUnit) const
{
    // Maps the range start to -100, its middle to 0 and its end to 100. In a range from -12 to 12
    // the value 6 gives 18 * 200 / 24 - 100 = 50.
    const auto s = getStart();
    const auto e = getEnd();
    const auto percent = (value - s) * bipolarPercentSpan / (e - s) - percentScale;
    return formatWhole (percent) + (withUnit ? percentUnit : juce::String());
}

float TVKTextToValue_PercentScaledBipolar::read (const juce::String& text) const
{
    // Limiting the percentage first keeps the result between the range ends, so no clamp follows.
    // In a range from -12 to 12, "50%" gives -12 + 150 * 24 / 200 = 6.
    const auto percent = juce::jlimit (-percentScale, percentScale, readLeadingNumber (text));
    const auto s = getStart();
    return s + (percent + percentScale) * (getEnd() - s) / bipolarPercentSpan;
}

//==============================================================================
TVKTextToValue_Decibel::TVKTextToValue_Decibel (juce::NormalisableRange<double> rangeToUse)
    : TVKTextToValueBase (std::move (rangeToUse)),
      silenceFloor (getStart() <= rangeStartSilenceThresholdDb ? std::trunc (getStart()) : defaultSilenceFloorDb)
{
}

juce::String TVKTextToValue_Decibel::operator() (float value, bool withUnit) const
{
    const auto unit = withUnit ? decibelUnit : juce::String();

    // Everything at or below the floor shows as minus infinity, even where the range goes a
    // fraction lower.
    if (value <= silenceFloor)
        return "-" + TVKConstants::infinityGlyph + unit;

    auto text = formatDecimals (value, 1);

    // A small negative value such as -0.04 rounds to "-0.0"; the sign is dropped so that zero has
    // one spelling.
    if (text == "-0.0")
        text = "0.0";

    return text + unit;
}

// Silence reads back as the floor, then limited to the range: where the range starts at -12, the
// floor of -60 comes back as -12.
float TVKTextToValue_Decibel::read (const juce::String& text) const
{
    // The silence text must read back as silence, not as 0 dB.
    if (text.trimStart().startsWith ("-" + TVKConstants::infinityGlyph))
        return clampToRange (silenceFloor);

    return clampToRange (readLeadingNumber (text));
}

//==============================================================================
juce::String TVKTextToValue_DecibelNoSilence::operator() (float value, bool withUnit) const
{
    // There is no floor here, so a value of -60 is shown as the number "-60.0".
    return formatDecimals (value, 1) + (withUnit ? decibelUnit : juce::String());
}

float TVKTextToValue_DecibelNoSilence::read (const juce::String& text) const
{
    return clampToRange (readLeadingNumber (text));
}

//==============================================================================
juce::String TVKTextToValue_ValueOverOne::operator() (float value, bool) const
{
    // The unit flag is ignored and " : 1" always follows: 4 gives "4.00 : 1", 20 gives "20.0 : 1",
    // and 64 or more gives the infinity sign.
    if (value < twoDecimalRatioLimit)
        return formatDecimals (value, 2) + ratioUnit;

    if (value < infiniteRatio)
        return formatDecimals (value, 1) + ratioUnit;

    return TVKConstants::infinityGlyph + ratioUnit;
}

float TVKTextToValue_ValueOverOne::read (const juce::String& text) const
{
    // "∞ : 1" is the top of the ratio range.
    if (text.contains (TVKConstants::infinityGlyph))
        return getEnd();

    return clampToRange (readLeadingNumber (text));
}

//==============================================================================
TVKTextToValue_Generic::TVKTextToValue_Generic (juce::NormalisableRange<double> rangeToUse)
    : TVKTextToValueBase (std::move (rangeToUse)),
      isSwitch (range.interval == 1.0 && range.start == 0.0 && range.end == 1.0)
{
}

juce::String TVKTextToValue_Generic::operator() (float value, bool) const
{
    // Halves round away from zero, so 0.5 already shows "On" while 0.49 shows "Off".
    if (isSwitch)
        return roundValue (value) > 0.0f ? "On" : "Off";

    if (hasUnitInterval())
        return formatWhole (value);

    return formatDecimals (value, 2);
}

float TVKTextToValue_Generic::read (const juce::String& text) const
{
    if (isSwitch)
    {
        if (text.containsIgnoreCase ("On"))
            return 1.0f;

        if (text.containsIgnoreCase ("Off"))
            return 0.0f;
    }

    // Switches also get here when the text holds neither word: "1" gives 1 and "7" is limited to
    // 1.
    return clampToRange (readLeadingNumber (text));
}

//==============================================================================
juce::String TVKTextToValue_GenericSigned::operator() (float value, bool) const
{
    const auto number = hasUnitInterval() ? formatWhole (value) : formatDecimals (value, 2);
    // Negative numbers bring their own minus, so only the plus has to be added, and zero stays
    // unsigned. The number parser accepts a leading plus, so "+3" reads as 3.
    return value > 0.0f ? "+" + number : number;
}

float TVKTextToValue_GenericSigned::read (const juce::String& text) const
{
    return clampToRange (readLeadingNumber (text));
}

//==============================================================================
juce::String TVKTextToValue_Degrees::operator() (float value, bool withUnit) const
{
    return formatWhole (value * degreesPerTurn) + (withUnit ? TVKConstants::degreeGlyph : juce::String());
}

float TVKTextToValue_Degrees::read (const juce::String& text) const
{
    // The value is a fraction of a full turn: 90 degrees reads as 0.25.
    return clampToRange (readLeadingNumber (text) / degreesPerTurn);
}

//==============================================================================
juce::String TVKTextToValue_Hz::operator() (float value, bool withUnit) const
{
    // Replacing near-zero input with a plain 0 stops a negative zero from printing a minus sign.
    const auto v = isZero (value) ? 0.0f : value;
    const auto magnitude = std::abs (v);
    const auto hertz = withUnit ? hertzUnit : juce::String();
    const auto kilohertz = withUnit ? kilohertzUnit : juce::String();

    // The magnitude picks the format while the signed value is printed, so -1500 gives "-1.50
    // kHz". Going up, 55 gives "55.0 Hz", 440 "440 Hz" and 12500 "12.5 kHz".
    if (magnitude < twoDecimalLimit)
        return formatDecimals (v, 2) + hertz;

    if (magnitude < oneDecimalLimit)
        return formatDecimals (v, 1) + hertz;

    if (magnitude < wholeNumberLimit)
        return formatWhole (v) + hertz;

    if (magnitude < twoDecimalKilohertzLimit)
        return formatDecimals (v / hertzPerKilohertz, 2) + kilohertz;

    return formatDecimals (v / hertzPerKilohertz, 1) + kilohertz;
}

float TVKTextToValue_Hz::read (const juce::String& text) const
{
    // A "k" in either case anywhere in the text means kilohertz: "1.5k" gives 1500. If the product
    // overflows to infinity, the clamp still returns the range end.
    if (text.containsAnyOf ("kK"))
        return clampToRange (readLeadingNumber (text.removeCharacters ("kK")) * hertzPerKilohertz);

    return clampToRange (readLeadingNumber (text));
}

//==============================================================================
juce::String TVKTextToValue_Pan::operator() (float value, bool) const
{
    if (isZero (value))
        return "Center";

    // With an interval of 1 the control has only sides and a centre, so the sign alone decides the
    // text.
    if (hasUnitInterval())
        return value > 0.0f ? "Right" : "Left";

    const auto s = getStart();
    // Distance from the middle of the range in percent. From -1 to 1, the value 0.5 gives 1.5 *
    // 200 / 2 - 100 = 50, shown as "50 R", and -0.25 gives -25, shown as "25 L".
    const auto position = (value - s) * bipolarPercentSpan / (getEnd() - s) - percentScale;

    if (position > 0.0f)
        return formatWhole (position) + " R";

    return formatWhole (-position) + " L";
}

float TVKTextToValue_Pan::read (const juce::String& text) const
{
    // This test has to come before the search for "R", because "Center" contains that letter and
    // would otherwise read as a position on the right.
    if (text.startsWithIgnoreCase ("C"))
        return 0.0f;

    const auto number = readLeadingNumber (text);
    const auto s = getStart();
    const auto span = getEnd() - s;

    if (text.containsIgnoreCase ("R"))
        return hasUnitInterval() ? 1.0f : clampToRange (s + (number + percentScale) * span / bipolarPercentSpan);

    // The number counts away from the middle, so it is subtracted here: in a range from -1 to 1,
    // "25 L" gives -1 + 75 * 2 / 200 = -0.25.
    if (text.containsIgnoreCase ("L"))
        return hasUnitInterval() ? -1.0f : clampToRange (s + (percentScale - number) * span / bipolarPercentSpan);

    // Without a letter only the sign of the number counts: "-30" gives -1, "30" gives 1 and 0
    // stays in the centre.
    if (hasUnitInterval())
    {
        if (isZero (number))
            return 0.0f;

        return number < 0.0f ? -1.0f : 1.0f;
    }

    // A bare number is a signed percentage, so "-25" means the same as "25 L".
    return clampToRange (s + (number + percentScale) * span / bipolarPercentSpan);
}

//==============================================================================
juce::String TVKTextToValue_LFOShapes::operator() (float value, bool) const
{
    // The order of these names is the meaning of the stored value, and read returns the same
    // positions as literals; both must change together.
    static const juce::StringArray shapeNames { "Sine", "Triangle", "Ramp", "Square" };
    const auto rounded = roundValue (value);

    // NaN fails both comparisons and so falls through to the first shape, as does any value
    // outside the list.
    if (rounded >= 0.0f && rounded < static_cast<float> (shapeNames.size()))
        return shapeNames[static_cast<int> (rounded)];

    return shapeNames[0];
}

// Matches fragments of names rather than numbers, with "SAW" and "PULSE" as further words for ramp
// and square. Text that matches nothing gives 0, the sine.
float TVKTextToValue_LFOShapes::read (const juce::String& text) const
{
    if (text.containsIgnoreCase ("SIN"))
        return 0.0f;

    if (text.containsIgnoreCase ("TRI"))
        return 1.0f;

    if (text.containsIgnoreCase ("RAMP") || text.containsIgnoreCase ("SAW"))
        return 2.0f;

    if (text.containsIgnoreCase ("SQU") || text.containsIgnoreCase ("PULSE"))
        return 3.0f;

    return 0.0f;
}

//==============================================================================
juce::String TVKTextToValue_ScaleDegrees::operator() (float value, bool) const
{
    // The range start decides whether names carry a sign: 2 shows as "3rd" from a start of 0, but
    // as "+3rd" from a start below 0.
    return formatScaleDegrees (range.start, value);
}

float TVKTextToValue_ScaleDegrees::read (const juce::String& text) const
{
    // Degree names count from 1 ("3rd" is two steps up).
    auto number = readLeadingNumber (text);

    // Both signs move one step toward zero: "3rd" gives 2 and "-3rd" gives -2. Numbers between -1
    // and 1 stay as they are, so 0 remains the root.
    if (number >= 1.0f)
        number -= 1.0f;
    else if (number <= -1.0f)
        number += 1.0f;

    return clampToRange (number);
}

//==============================================================================
juce::String TVKTextToValue_PitchReferenceHzToSemitone::operator() (float value, bool) const
{
    // The value is a shift in semitones from 440 Hz, shown as the resulting frequency: 12 gives
    // "880.00 Hz" and -12 gives "220.00 Hz".
    return formatDecimals (referencePitchHz * std::exp2 (value / semitonesPerOctave), 2) + hertzUnit;
}

float TVKTextToValue_PitchReferenceHzToSemitone::read (const juce::String& text) const
{
    const auto hertz = readLeadingNumber (text);

    // No pitch lies at or below 0 Hz: take the lowest shift instead of a NaN.
    if (! (hertz > 0.0f))
        return getStart();

    // The inverse of the display: 880 gives 12 * log2 (2) = 12. The check above matters because
    // the clamp would let a NaN from the logarithm through.
    return clampToRange (semitonesPerOctave * std::log2 (hertz / referencePitchHz));
}

//==============================================================================
juce::String TVKTextToValue_Time::operator() (float value, bool withUnit) const
{
    return formatTime (value, withUnit, false);
}

float TVKTextToValue_Time::read (const juce::String& text) const
{
    // The number counts as milliseconds while the value is in seconds, so "250" gives 0.25.
    return clampToRange (readLeadingNumber (text) / millisecondsPerSecond);
}

juce::String TVKTextToValue_TimeInverted::operator() (float value, bool withUnit) const
{
    // The flag keeps two decimals at any length from one second up: 12.5 gives "12.50 sec", where
    // the plain time converter shows "12.5 sec".
    return formatTime (value, withUnit, true);
}

float TVKTextToValue_TimeInverted::read (const juce::String& text) const
{
    return clampToRange (readLeadingNumber (text) / millisecondsPerSecond);
}

//==============================================================================
juce::String TVKTextToValue_SyncRate::operator() (float value, bool withUnit) const
{
    return formatDivision (TVKConstants::syncRateNames, value, withUnit);
}

float TVKTextToValue_SyncRate::read (const juce::String& text) const
{
    // The value is the position in the name list, so the result is returned as found, without a
    // clamp to the range.
    return static_cast<float> (findDivision (TVKConstants::syncRateNames, text));
}

juce::String TVKTextToValue_SyncRateZeroStart::operator() (float value, bool withUnit) const
{
    const auto& names = TVKConstants::syncRateNames;
    const auto rounded = roundValue (value);

    // NaN is caught here because the index helper would turn it into 0 and show the first division
    // instead.
    if (rounded == 0.0f || std::isnan (rounded))
        return "0";

    // Value n names division n - 1; values below 1 show the shortest one.
    const auto& name = names[clampedIndex (rounded - 1.0f, names.size() - 1)];
    return withUnit ? name : getShortName (name);
}

// Searches by itself instead of using findDivision, whose 0 could mean the first name or no match.
// Here the first name gives 1, the second 2, and 0 is left for "0" and unknown text.
float TVKTextToValue_SyncRateZeroStart::read (const juce::String& text) const
{
    const auto& names = TVKConstants::syncRateNames;
    const auto key = getMatchKey (text);

    for (int index = 0; index < names.size(); ++index)
        if (getMatchKey (names[index]) == key)
            return clampToRange (static_cast<float> (index + 1));

    return 0.0f;
}

// Defines both conversions of one class from a single list, so that displaying and reading cannot
// drift apart. The value is the plain position in that list, and unknown text gives 0.
#define TVK_DEFINE_DIVISION_CONVERTER(kindName, names)                                                                 \
    juce::String TVKTextToValue_##kindName::operator() (float value, bool withUnit) const                              \
    {                                                                                                                  \
        return formatDivision (names, value, withUnit);                                                                \
    }                                                                                                                  \
    float TVKTextToValue_##kindName::read (const juce::String& text) const                                             \
    {                                                                                                                  \
        return static_cast<float> (findDivision (names, text));                                                        \
    }

// The pairing of class and list is checked by nothing but these lines: the lists are used alike,
// so a swapped one would still compile and show the wrong divisions. The bipolar lists also count
// from position 0, with no special handling of sign.
TVK_DEFINE_DIVISION_CONVERTER (SyncRateInverted, TVKConstants::syncRateInvertedNames)
TVK_DEFINE_DIVISION_CONVERTER (SyncRateWholeInverted, TVKConstants::syncRateWholeInvertedNames)
TVK_DEFINE_DIVISION_CONVERTER (SyncRateTripletInverted, TVKConstants::syncRateTripletInvertedNames)
TVK_DEFINE_DIVISION_CONVERTER (SyncRateDottedInverted, TVKConstants::syncRateDottedInvertedNames)
TVK_DEFINE_DIVISION_CONVERTER (SyncRateBipolar, TVKConstants::syncRateBipolarNames)
TVK_DEFINE_DIVISION_CONVERTER (SyncRateBipolarInverted, TVKConstants::syncRateBipolarInvertedNames)

#undef TVK_DEFINE_DIVISION_CONVERTER
