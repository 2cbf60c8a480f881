#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "constants/TVKConverterAndSessionKeys.h"

/** Value/text converters of the parameter mappings, one class per converter
    kind; a mapping's kind name is the suffix of its converter's class name.

    Every converter is an immutable copyable function object over its own copy
    of the mapping's range:
      (float plainValue, bool withUnit) -> juce::String
      (const juce::String& text)        -> float plain value
    Typed text is read by its leading number (TVKTextInput::readLeadingNumber);
    text that reads as no number, or as NaN or infinity typed as words, reads
    0, and a number beyond any range (an exponent of any length) clamps to the
    range end or start. Text that is not valid UTF-8 is refused before any
    string function touches it: it reads as no text. No conversion fails or
    returns a value that is not finite.

    Threads: converters are immutable and may be called from any thread at
    the same time. */

namespace TVKConverterKinds
{
inline const juce::Identifier percent { "Percent" };
inline const juce::Identifier percentScaledBipolar { "PercentScaledBipolar" };
inline const juce::Identifier decibel { "Decibel" };
inline const juce::Identifier decibelNoSilence { "DecibelNoSilence" };
inline const juce::Identifier valueOverOne { "ValueOverOne" };
inline const juce::Identifier generic { "Generic" };
inline const juce::Identifier genericSigned { "GenericSigned" };
inline const juce::Identifier degrees { "Degrees" };
inline const juce::Identifier hz = TVKConstants::ConverterKinds::hz;
inline const juce::Identifier pan { "Pan" };
inline const juce::Identifier lfoShapes { "LFOShapes" };
inline const juce::Identifier scaleDegrees { "ScaleDegrees" };
inline const juce::Identifier pitchReferenceHzToSemitone { "PitchReferenceHzToSemitone" };
inline const juce::Identifier time = TVKConstants::ConverterKinds::time;
inline const juce::Identifier timeInverted = TVKConstants::ConverterKinds::timeInverted;
inline const juce::Identifier syncRate = TVKConstants::ConverterKinds::syncRate;
inline const juce::Identifier syncRateZeroStart = TVKConstants::ConverterKinds::syncRateZeroStart;
inline const juce::Identifier syncRateInverted = TVKConstants::ConverterKinds::syncRateInverted;
inline const juce::Identifier syncRateWholeInverted = TVKConstants::ConverterKinds::syncRateWholeInverted;
inline const juce::Identifier syncRateTripletInverted = TVKConstants::ConverterKinds::syncRateTripletInverted;
inline const juce::Identifier syncRateDottedInverted = TVKConstants::ConverterKinds::syncRateDottedInverted;
inline const juce::Identifier syncRateBipolar { "SyncRateBipolar" };
inline const juce::Identifier syncRateBipolarInverted { "SyncRateBipolarInverted" };
} // namespace TVKConverterKinds

/** Holds the converter's copy of the range; only start, end and interval are
    read. */
class TVKTextToValueBase
{
public:
    explicit TVKTextToValueBase (juce::NormalisableRange<double> rangeToUse) : range (std::move (rangeToUse)) {}
    virtual ~TVKTextToValueBase() = default;

    TVKTextToValueBase (const TVKTextToValueBase&) = default;
    TVKTextToValueBase& operator= (const TVKTextToValueBase&) = default;
    TVKTextToValueBase (TVKTextToValueBase&&) = default;
    TVKTextToValueBase& operator= (TVKTextToValueBase&&) = default;

    juce::NormalisableRange<double> range;

    /** Leading number of the text, narrowed to float; 0 when the text starts
        with no number or reads as NaN or infinity, the largest float of its
        sign for a number beyond float's range. */
    [[nodiscard]] static float readLeadingNumber (const juce::String& text);

protected:
    /** The text, or no text when it is not valid UTF-8. */
    [[nodiscard]] static juce::String readableText (const juce::String& text);

    /** Below start gives start, otherwise at most end (single precision). */
    [[nodiscard]] float clampToRange (float value) const noexcept;
    [[nodiscard]] float getStart() const noexcept { return static_cast<float> (range.start); }
    [[nodiscard]] float getEnd() const noexcept { return static_cast<float> (range.end); }
    [[nodiscard]] bool hasUnitInterval() const noexcept { return range.interval == 1.0; }
};

#define TVK_DECLARE_CONVERTER(kindName)                                                                                \
    class TVKTextToValue_##kindName final : public TVKTextToValueBase                                                  \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit TVKTextToValue_##kindName (juce::NormalisableRange<double> rangeToUse)                                \
            : TVKTextToValueBase (std::move (rangeToUse))                                                              \
        {                                                                                                              \
        }                                                                                                              \
        [[nodiscard]] juce::String operator() (float value, bool withUnit) const;                                      \
        [[nodiscard]] float operator() (const juce::String& text) const { return read (readableText (text)); }         \
                                                                                                                       \
    private:                                                                                                           \
        [[nodiscard]] float read (const juce::String& text) const;                                                     \
    };

TVK_DECLARE_CONVERTER (Percent)
TVK_DECLARE_CONVERTER (PercentScaledBipolar)
TVK_DECLARE_CONVERTER (DecibelNoSilence)
TVK_DECLARE_CONVERTER (ValueOverOne)
TVK_DECLARE_CONVERTER (GenericSigned)
TVK_DECLARE_CONVERTER (Degrees)
TVK_DECLARE_CONVERTER (Hz)
TVK_DECLARE_CONVERTER (Pan)
TVK_DECLARE_CONVERTER (LFOShapes)
TVK_DECLARE_CONVERTER (ScaleDegrees)
TVK_DECLARE_CONVERTER (PitchReferenceHzToSemitone)
TVK_DECLARE_CONVERTER (Time)
TVK_DECLARE_CONVERTER (TimeInverted)
TVK_DECLARE_CONVERTER (SyncRate)
TVK_DECLARE_CONVERTER (SyncRateZeroStart)
TVK_DECLARE_CONVERTER (SyncRateInverted)
TVK_DECLARE_CONVERTER (SyncRateWholeInverted)
TVK_DECLARE_CONVERTER (SyncRateTripletInverted)
TVK_DECLARE_CONVERTER (SyncRateDottedInverted)
TVK_DECLARE_CONVERTER (SyncRateBipolar)
TVK_DECLARE_CONVERTER (SyncRateBipolarInverted)

#undef TVK_DECLARE_CONVERTER

/** Shows "-∞" at and below its silence floor; "-∞" typed back reads as the
    floor, limited to the range. */
class TVKTextToValue_Decibel final : public TVKTextToValueBase
{
public:
    explicit TVKTextToValue_Decibel (juce::NormalisableRange<double> rangeToUse);

    [[nodiscard]] juce::String operator() (float value, bool withUnit) const;
    [[nodiscard]] float operator() (const juce::String& text) const { return read (readableText (text)); }

    /** dB: -60, or the range start truncated to a whole number when the start
        is at or below -24. */
    float silenceFloor;

private:
    [[nodiscard]] float read (const juce::String& text) const;
};

/** "On"/"Off" for a 0..1 range with interval 1, numbers otherwise. */
class TVKTextToValue_Generic final : public TVKTextToValueBase
{
public:
    explicit TVKTextToValue_Generic (juce::NormalisableRange<double> rangeToUse);

    [[nodiscard]] juce::String operator() (float value, bool withUnit) const;
    [[nodiscard]] float operator() (const juce::String& text) const { return read (readableText (text)); }

    bool isSwitch;

private:
    [[nodiscard]] float read (const juce::String& text) const;
};
