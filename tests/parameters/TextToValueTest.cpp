/*
 * Checks the text converters in both directions: called with a value and a unit flag they give
 * text, called with text they give a value. A test builds a converter over a range and hands a
 * table of cases to expectTexts or expectReads. Numeric text is read from its leading number,
 * scaled back and clamped to the range, and text without a number counts as zero before the clamp,
 * so "abc" is 20 for a range from 20 Hz. Tempo divisions and shapes are looked up by name instead.
 */
#include <gtest/gtest.h>

#include "constants/TVKConverterAndSessionKeys.h"
#include "parameters/TVKScaleDegreeNames.h"
#include "parameters/TVKTextToValue.h"

namespace
{
// One expected text for a value in the converter's own unit, such as seconds or a 0..1 share.
struct TextCase
{
    float value;
    bool withUnit;
    const char* text;
};

// One typed text, in UTF-8, and the value it should give after clamping.
struct ReadCase
{
    const char* text;
    float value;
};

// An interval of 0 means a continuous range. Several converters choose their wording by the
// interval, so it is more than a rounding step here.
juce::NormalisableRange<double> makeRange (double start, double end, double interval = 0.0)
{
    return { start, end, interval, 1.0 };
}

template <typename Converter>
void expectTexts (const Converter& converter, std::initializer_list<TextCase> cases)
{
    // Compared as UTF-8 bytes, because the expected texts hold signs such as ∞ and °.
    for (const auto& c : cases)
        EXPECT_EQ (converter (c.value, c.withUnit).toStdString(), std::string (c.text))
            << "value " << c.value << (c.withUnit ? " with unit" : " without unit");
}

template <typename Converter>
void expectReads (const Converter& converter, std::initializer_list<ReadCase> cases)
{
    // The texts are decoded as UTF-8 explicitly, since a juce::String made straight from a char
    // pointer expects ASCII.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (converter (juce::String::fromUTF8 (c.text)), c.value) << "text \"" << c.text << "\"";
}
} // namespace

TEST (TextToValue, DecibelShowsSilenceAtItsFloorAndReadsItBack)
{
    // Silence is shown only at the floor: -96 is "-∞" but -95.9 is still a number. A small
    // negative value that rounds to zero loses its minus.
    const TVKTextToValue_Decibel wide (makeRange (-96.0, 12.0));
    expectTexts (wide, { { -96.0f, true, "-∞ dB" },
                         { -96.0f, false, "-∞" },
                         { -95.9f, true, "-95.9 dB" },
                         { -0.04f, true, "0.0 dB" },
                         { 0.0f, false, "0.0" },
                         { 12.0f, true, "12.0 dB" } });
    // "1e999" is a number too large to hold and clamps to 12, whereas the words "nan" and "inf"
    // count as no number and give 0 dB.
    expectReads (wide, { { "-∞ dB", -96.0f },
                         { "-∞", -96.0f },
                         { "6 dB", 6.0f },
                         { "100", 12.0f },
                         { "-100", -96.0f },
                         { "abc", 0.0f },
                         { "nan", 0.0f },
                         { "inf", 0.0f },
                         { "1e999", 12.0f } });

    // This range starts at -12, above its floor of -60, so its lowest value is shown as a number.
    // "-∞" can still be typed and is clamped to -12.
    const TVKTextToValue_Decibel narrow (makeRange (-12.0, 12.0));
    EXPECT_FLOAT_EQ (narrow.silenceFloor, -60.0f);
    expectTexts (narrow, { { -12.0f, true, "-12.0 dB" } });
    expectReads (narrow, { { "-∞ dB", -12.0f } });

    // The floor follows the range's start in these two cases: -48.5 gives the whole number -48,
    // and -24 stays as it is.
    EXPECT_FLOAT_EQ (TVKTextToValue_Decibel (makeRange (-48.5, 12.0)).silenceFloor, -48.0f);
    EXPECT_FLOAT_EQ (TVKTextToValue_Decibel (makeRange (-24.0, 12.0)).silenceFloor, -24.0f);
}

TEST (TextToValue, DecibelNoSilenceAndRatio)
{
    const TVKTextToValue_DecibelNoSilence gain (makeRange (0.0, 24.0));
    // Unlike the converter with silence, this one keeps the minus of a value that rounds to zero.
    expectTexts (gain, { { -0.04f, true, "-0.0 dB" }, { 3.7f, true, "3.7 dB" }, { 24.0f, false, "24.0" } });
    expectReads (gain, { { "30", 24.0f }, { "-5", 0.0f }, { "12.5 dB", 12.5f }, { "abc", 0.0f } });

    // The top of the range stands for an endless ratio, so 64 reads "∞" while 63.9 is still a
    // number. Ratios below 10 get two decimals and larger ones get one.
    const TVKTextToValue_ValueOverOne ratio (makeRange (1.0, 64.0));
    expectTexts (ratio, { { 4.0f, true, "4.00 : 1" },
                          { 12.5f, true, "12.5 : 1" },
                          { 63.9f, true, "63.9 : 1" },
                          { 64.0f, true, "∞ : 1" },
                          { 64.0f, false, "∞ : 1" } });
    expectReads (ratio, { { "∞ : 1", 64.0f }, { "4.00 : 1", 4.0f }, { "100", 64.0f }, { "nan", 1.0f } });
}

TEST (TextToValue, PercentKinds)
{
    // Text is in whole percent, so 0.125 is 12.5 and rounds to 13. A typed number is a percentage
    // too: "0.5" means half a percent, 0.005, and not one half.
    const TVKTextToValue_Percent percent (makeRange (0.0, 1.0));
    expectTexts (percent, { { 0.5f, true, "50%" },
                            { 0.5f, false, "50" },
                            { 0.125f, true, "13%" },
                            { -0.004f, true, "0%" },
                            { 1.0f, true, "100%" } });
    expectReads (percent, { { "50%", 0.5f }, { " 50 %", 0.5f }, { "150", 1.0f }, { "0.5", 0.005f }, { "nan", 0.0f } });

    const TVKTextToValue_PercentScaledBipolar bipolar (makeRange (-1.0, 1.0));
    expectTexts (bipolar,
                 { { -1.0f, true, "-100%" }, { 0.0f, true, "0%" }, { 0.5f, true, "50%" }, { 0.5f, false, "50" } });
    expectReads (bipolar, { { "150", 1.0f }, { "-25", -0.25f }, { "abc", 0.0f } });

    // The share is taken of the range's end and not of the plain value: 12 / 24 is 50%.
    const TVKTextToValue_PercentScaledBipolar tilt (makeRange (-24.0, 24.0));
    expectTexts (tilt, { { 12.0f, true, "50%" } });

    // A full turn is 1, so 0.25 * 360 = 90. Typing 720 would be two turns and is clamped to one.
    const TVKTextToValue_Degrees degrees (makeRange (0.0, 1.0));
    expectTexts (degrees, { { 0.25f, true, "90°" }, { 0.25f, false, "90" } });
    expectReads (degrees, { { "90°", 0.25f }, { "720", 1.0f } });
}

TEST (TextToValue, GenericKinds)
{
    // A range of 0 to 1 in steps of 1 is taken as a switch, with words in place of numbers. The
    // value is rounded, so 0.4 is "Off" and 0.6 is "On".
    const TVKTextToValue_Generic toggle (makeRange (0.0, 1.0, 1.0));
    EXPECT_TRUE (toggle.isSwitch);
    expectTexts (toggle, { { 0.4f, true, "Off" }, { 0.6f, true, "On" }, { 0.6f, false, "On" } });
    expectReads (toggle, { { "ON", 1.0f }, { "off", 0.0f }, { "1", 1.0f }, { "7", 1.0f } });

    // Four positions are no switch. With a step of 1 no decimals are shown; without a step there
    // are two.
    const TVKTextToValue_Generic steps (makeRange (0.0, 3.0, 1.0));
    EXPECT_FALSE (steps.isSwitch);
    expectTexts (steps, { { 2.0f, true, "2" } });
    expectTexts (TVKTextToValue_Generic (makeRange (0.0, 3.0)), { { 1.5f, true, "1.50" } });

    // Positive values carry a plus sign, so a shift up is told from a shift down at a glance; zero
    // has no sign.
    const TVKTextToValue_GenericSigned interval (makeRange (-12.0, 12.0, 1.0));
    expectTexts (interval, { { 0.0f, true, "0" }, { 7.0f, true, "+7" }, { -3.0f, false, "-3" } });
    expectReads (interval, { { "+7", 7.0f }, { "30", 12.0f } });
    expectTexts (TVKTextToValue_GenericSigned (makeRange (-12.0, 12.0)), { { 0.5f, true, "+0.50" } });
}

TEST (TextToValue, Hz)
{
    // The unit is chosen before rounding, so 999.6 becomes "1000 Hz" and not "1.00 kHz". The size
    // without its sign decides, which is why -1500 is shown in kHz. Leaving the unit out does not
    // undo the scaling: 2500 is then "2.50".
    const TVKTextToValue_Hz hz (makeRange (20.0, 20000.0));
    expectTexts (hz, { { 5.0f, true, "5.00 Hz" },
                       { 20.0f, true, "20.0 Hz" },
                       { 650.0f, true, "650 Hz" },
                       { 999.6f, true, "1000 Hz" },
                       { 1000.0f, true, "1.00 kHz" },
                       { 2500.0f, false, "2.50" },
                       { 12345.0f, true, "12.3 kHz" },
                       { 20000.0f, true, "20.0 kHz" },
                       { -0.0f, true, "0.00 Hz" },
                       { -1500.0f, true, "-1.50 kHz" } });
    // A k anywhere in the text multiplies by 1000, so "1.5k" and "1500" are the same frequency.
    expectReads (hz, { { "1.5k", 1500.0f },
                       { "1.5 kHz", 1500.0f },
                       { "1500", 1500.0f },
                       { "1k5", 15000.0f },
                       { "20.0 kHz", 20000.0f },
                       { "abc", 20.0f },
                       { "nan", 20.0f } });
}

TEST (TextToValue, PanAndShapes)
{
    // The value is shown as a share of one side, with the letter in place of a sign: -0.3 is "30
    // L".
    const TVKTextToValue_Pan pan (makeRange (-1.0, 1.0));
    expectTexts (
        pan, { { 0.0f, true, "Center" }, { -0.3f, true, "30 L" }, { 1.0f, true, "100 R" }, { 0.5f, false, "50 R" } });
    // The letter gives only the direction, so "R" without a number stays at the centre. A signed
    // number works without a letter.
    expectReads (pan, { { "center", 0.0f },
                        { "c", 0.0f },
                        { "C", 0.0f },
                        { "30 R", 0.3f },
                        { "30 L", -0.3f },
                        { "R", 0.0f },
                        { "-50", -0.5f },
                        { "300 R", 1.0f } });

    // With a step of 1 only left, centre and right remain, so whole words replace the percentages
    // and a letter alone is enough to choose a side.
    const TVKTextToValue_Pan sides (makeRange (-1.0, 1.0, 1.0));
    expectTexts (sides, { { 0.5f, true, "Right" }, { -1.0f, true, "Left" } });
    expectReads (sides, { { "Right", 1.0f }, { "L", -1.0f }, { "-3", -1.0f }, { "0", 0.0f }, { "2", 1.0f } });

    // Other common names are understood as well: "SAW" finds the ramp at 2 and "Pulse" the square
    // at 3. An unknown name and an index outside the list both fall back to the sine at 0.
    const TVKTextToValue_LFOShapes shapes (makeRange (0.0, 3.0, 1.0));
    expectTexts (
        shapes,
        { { 3.0f, true, "Square" }, { 5.0f, true, "Sine" }, { 1.0f, false, "Triangle" }, { 2.0f, true, "Ramp" } });
    expectReads (shapes, { { "SAW", 2.0f }, { "Pulse", 3.0f }, { "noise", 0.0f }, { "tri", 1.0f }, { "Sine", 0.0f } });
}

TEST (TextToValue, ScaleDegreesAndPitchReference)
{
    // Values count steps while texts count from one, so 2 steps are a third and "5" reads as 4
    // steps. On the negative side "-4" is -3, and "30" would be 29 steps and is clamped to 7.
    const TVKTextToValue_ScaleDegrees degrees (makeRange (-7.0, 7.0, 1.0));
    expectTexts (degrees, { { 2.0f, true, "+3rd" }, { -7.0f, true, "-Oct" }, { 0.0f, false, "Root" } });
    expectReads (
        degrees,
        { { "5", 4.0f }, { "5th", 4.0f }, { "0.5", 0.5f }, { "-4", -3.0f }, { "Root", 0.0f }, { "30", 7.0f } });

    // The value is a shift in semitones from 440 Hz, shown as 440 * 2^(shift / 12): one down is
    // 415.30, and typing 880 gives 12. The unit stays even when it is not asked for.
    const TVKTextToValue_PitchReferenceHzToSemitone reference (makeRange (-12.0, 12.0));
    expectTexts (reference,
                 { { 0.0f, true, "440.00 Hz" }, { -1.0f, false, "415.30 Hz" }, { 1.0f, true, "466.16 Hz" } });
    // No pitch at or below 0 Hz: the lowest shift, never a NaN.
    expectReads (reference,
                 { { "440", 0.0f }, { "880 Hz", 12.0f }, { "-5", -12.0f }, { "0", -12.0f }, { "nan", -12.0f } });
}

TEST (TextToValue, Time)
{
    // Values are seconds. With the unit, about three digits are shown and the scale changes to
    // "sec" for longer times; without it, seconds keep two decimals.
    const TVKTextToValue_Time time (makeRange (0.001, 200.0));
    expectTexts (time, { { 0.0095f, true, "9.50 ms" },
                         { 0.05f, true, "50.0 ms" },
                         { 0.5f, true, "500 ms" },
                         { 0.5f, false, "500" },
                         { 1.5f, true, "1.50 sec" },
                         { 12.34f, true, "12.3 sec" },
                         { 12.34f, false, "12.34" },
                         { 150.0f, true, "150 sec" },
                         { 150.0f, false, "150.00" } });
    // Typed numbers are always milliseconds.
    expectReads (time, { { "250", 0.25f }, { "2 sec", 0.002f }, { "abc", 0.001f } });

    // Differs from the plain time only in how long times are written: 12.34 keeps both decimals
    // with its unit too.
    const TVKTextToValue_TimeInverted inverted (makeRange (0.0, 200.0));
    expectTexts (inverted,
                 { { 12.34f, true, "12.34 sec" }, { 150.0f, true, "150.00 sec" }, { 0.0095f, true, "9.50 ms" } });
    expectReads (inverted, { { "250", 0.25f } });
}

TEST (TextToValue, NumbersBeyondAnyRangeClampToItsEnds)
{
    // However long the exponent, a huge number reads as the range end and a
    // tiny one as zero (so the start, where the range begins above zero).
    expectReads (TVKTextToValue_Percent (makeRange (0.0, 1.0)),
                 { { "1e4294967297", 1.0f }, { "1e9999999999 %", 1.0f }, { "1e-4294967297", 0.0f } });
    expectReads (TVKTextToValue_Time (makeRange (0.001, 200.0)),
                 { { "1e4294967297", 200.0f }, { "-1e9999999999", 0.001f }, { "1e-9999999999 ms", 0.001f } });
    // A tiny negative number is zero, so it reads as 0 dB and not as silence at the bottom of the
    // range.
    expectReads (TVKTextToValue_Decibel (makeRange (-96.0, 12.0)),
                 { { "1e9999999999 dB", 12.0f }, { "-1e9999999999", -96.0f }, { "-1e-9999999999", 0.0f } });
    expectReads (TVKTextToValue_Hz (makeRange (20.0, 20000.0)), { { "1e9999999999 kHz", 20000.0f } });
    // The letter L turns the huge number negative before it is clamped, so it ends at the left
    // side.
    expectReads (TVKTextToValue_Pan (makeRange (-1.0, 1.0)), { { "1e9999999999 L", -1.0f } });
    expectReads (TVKTextToValue_PitchReferenceHzToSemitone (makeRange (-12.0, 12.0)),
                 { { "1e9999999999", 12.0f }, { "1e-9999999999", -12.0f } });
}

TEST (TextToValue, TempoDivisions)
{
    // Values are indices into a list of names and are clamped to it, so -3 gives the first and 40
    // the last. Leaving out the unit removes "Bar" but keeps the blank before it.
    const TVKTextToValue_SyncRate forward (makeRange (0.0, 30.0, 1.0));
    expectTexts (forward, { { 21.0f, true, "1 Bar" },
                            { 21.0f, false, "1 " },
                            { 40.0f, true, "32 Bar" },
                            { -3.0f, true, "1/128" },
                            { 13.0f, false, "1/4 T" },
                            { 19.0f, false, "1 " } });
    // Case and the blank before T do not matter. A name that is not in this list reads as index 0:
    // "1.5 bar" belongs to the inverted list, where it is index 8.
    expectReads (forward, { { "1/4 t", 13.0f },
                            { "1/4T", 13.0f },
                            { "1/4 T", 13.0f },
                            { "1 bar", 21.0f },
                            { "two bars", 0.0f },
                            { "1.5 bar", 0.0f } });

    // "0" takes the first place and moves each division up by one, so the last is 31 and not 30.
    const TVKTextToValue_SyncRateZeroStart zeroStart (makeRange (0.0, 31.0, 1.0));
    expectTexts (zeroStart,
                 { { 0.0f, true, "0" }, { 1.0f, true, "1/128" }, { 31.0f, true, "32 Bar" }, { 40.0f, false, "32 " } });
    expectReads (zeroStart, { { "32 Bar", 31.0f }, { "0", 0.0f }, { "1/128", 1.0f } });
    // The name is found at 31 and then clamped to the end of this shorter range.
    expectReads (TVKTextToValue_SyncRateZeroStart (makeRange (0.0, 20.0, 1.0)), { { "32 Bar", 20.0f } });

    // The inverted lists run from long to short, so index 0 is "32 Bar".
    expectTexts (TVKTextToValue_SyncRateInverted (makeRange (0.0, 30.0, 1.0)),
                 { { 8.0f, true, "1.5 Bar" }, { 11.0f, true, "1/1 T" }, { 0.0f, false, "32 " } });
    expectReads (TVKTextToValue_SyncRateInverted (makeRange (0.0, 30.0, 1.0)), { { "1.5 bar", 8.0f } });
    expectTexts (TVKTextToValue_SyncRateWholeInverted (makeRange (0.0, 15.0, 1.0)),
                 { { 0.0f, true, "32 Bar" }, { 20.0f, true, "1/128" } });
    expectTexts (TVKTextToValue_SyncRateTripletInverted (makeRange (0.0, 7.0, 1.0)), { { 2.0f, true, "1/4 T" } });
    expectTexts (TVKTextToValue_SyncRateDottedInverted (makeRange (0.0, 7.0, 1.0)), { { 7.0f, true, "1/128 D" } });

    // Negative divisions come first and "0 Bar" sits in the middle at 28. Lengths grow towards the
    // middle, so both ends are 1/128 and "8 bar" is right beside the centre at 29.
    const TVKTextToValue_SyncRateBipolar bipolar (makeRange (0.0, 56.0, 1.0));
    expectTexts (
        bipolar,
        { { 28.0f, true, "0 Bar" }, { 28.0f, false, "0 " }, { 0.0f, true, "-1/128" }, { 56.0f, true, "1/128" } });
    expectReads (bipolar, { { "-1/4", 15.0f }, { "8 bar", 29.0f } });

    // Here lengths shrink towards the middle, so the ends are the longest divisions and zero is at
    // 31.
    const TVKTextToValue_SyncRateBipolarInverted bipolarInverted (makeRange (0.0, 62.0, 1.0));
    expectTexts (bipolarInverted,
                 { { 31.0f, true, "0" }, { 31.0f, false, "0" }, { 0.0f, true, "-32 Bar" }, { 62.0f, true, "32 Bar" } });
}

TEST (TextToValue, EveryDivisionNameReadsBackToItsIndex)
{
    // Goes from index to text and back. A name that appeared twice in a list would fail, since its
    // text could lead back to only one index.
    const auto expectRoundTrips = [] (const auto& converter, const juce::StringArray& names)
    {
        for (int index = 0; index < names.size(); ++index)
        {
            const auto text = converter (static_cast<float> (index), true);
            EXPECT_EQ (text, names[index]);
            EXPECT_FLOAT_EQ (converter (text), static_cast<float> (index)) << names[index];
        }
    };

    using namespace TVKConstants;
    // Each range ends at the list's last index; a longer list would be clamped and fail its round
    // trip.
    expectRoundTrips (TVKTextToValue_SyncRate (makeRange (0.0, 30.0, 1.0)), syncRateNames);
    expectRoundTrips (TVKTextToValue_SyncRateInverted (makeRange (0.0, 30.0, 1.0)), syncRateInvertedNames);
    expectRoundTrips (TVKTextToValue_SyncRateWholeInverted (makeRange (0.0, 15.0, 1.0)), syncRateWholeInvertedNames);
    expectRoundTrips (TVKTextToValue_SyncRateTripletInverted (makeRange (0.0, 7.0, 1.0)), syncRateTripletInvertedNames);
    expectRoundTrips (TVKTextToValue_SyncRateDottedInverted (makeRange (0.0, 7.0, 1.0)), syncRateDottedInvertedNames);
    expectRoundTrips (TVKTextToValue_SyncRateBipolar (makeRange (0.0, 56.0, 1.0)), syncRateBipolarNames);
    expectRoundTrips (TVKTextToValue_SyncRateBipolarInverted (makeRange (0.0, 62.0, 1.0)),
                      syncRateBipolarInvertedNames);

    // The loop above follows whatever length a list has, so the lengths are fixed here. The
    // bipolar lists have two equal halves around zero: 2 * 28 + 1 = 57 and 2 * 31 + 1 = 63.
    EXPECT_EQ (syncRateNames.size(), 31);
    EXPECT_EQ (syncRateBipolarNames.size(), 57);
    EXPECT_EQ (syncRateBipolarInvertedNames.size(), 63);
}

// A range that starts below zero gives signed intervals, one that starts at zero gives plain ones.
// Halves round upwards, so 2.5 becomes 3 steps, "+4th", but -2.5 becomes -2, "-3rd". Seven steps
// make an octave, so 14 is "2 Oct". 29 is shown as a bare count, and so is 1e30, which is held at
// 1000000000 because it would not fit an int.
TEST (ScaleDegreeNames, FormatsCountsAsIntervals)
{
    const struct
    {
        double rangeStart;
        float value;
        const char* text;
    } cases[] = { { -14.0, 2.0f, "+3rd" },       { -14.0, -7.0f, "-Oct" }, { -14.0, 0.0f, "Root" },
                  { -14.0, 29.0f, "+29" },       { -14.0, 0.49f, "Root" }, { -14.0, 0.5f, "+2nd" },
                  { -14.0, -2.5f, "-3rd" },      { -14.0, 2.5f, "+4th" },  { 0.0, 4.0f, "5th" },
                  { 0.0, 14.0f, "2 Oct" },       { 0.0, 20.0f, "21st" },   { 0.0, 28.0f, "4 Oct" },
                  { 0.0, 1.0e30f, "1000000000" } };

    for (const auto& c : cases)
        EXPECT_EQ (formatScaleDegrees (c.rangeStart, c.value).toStdString(), std::string (c.text)) << c.value;
}
