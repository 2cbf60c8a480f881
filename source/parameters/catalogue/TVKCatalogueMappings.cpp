/*
 * Turns the catalogue's plain number rows into parameter mappings and holds the steps the effect
 * fillers share. makeCatalogueMapping picks the converter class and range form for a row,
 * makeEffectEntryName builds the host name, and setSharedModulationKeys copies the modulation
 * keys. fillSingleMappingEntry chains all three for kinds with one mapping per row, while fillers
 * with special rows call them directly.
 */
#include "parameters/catalogue/TVKCatalogueMappings.h"

#include "constants/TVKNodeNames.h"
#include "parameters/TVKTextToValue.h"
#include "parameters/catalogue/TVKCatalogueEntries.h"

namespace TVKParameterCatalogue
{
namespace
{
namespace Kinds = TVKConverterKinds;
using Converter = TVKCatalogueConverter;

template <typename ConverterClass>
TVKParameterMapping plain (const juce::Identifier& kind, const TVKCatalogueMappingData& data)
{
    return makeParameterMapping<ConverterClass> (kind, data.start, data.end, data.interval, data.skew,
                                                 data.defaultValue);
}
} // namespace

// Each case pairs a converter class with its kind name by hand, and the two have to agree. Without
// a default label, compilers can warn when a new enumerator has no case.
TVKParameterMapping makeCatalogueMapping (const TVKCatalogueMappingData& data)
{
    switch (data.converter)
    {
        case Converter::percent:
            return plain<TVKTextToValue_Percent> (Kinds::percent, data);
        case Converter::percentScaledBipolar:
            return plain<TVKTextToValue_PercentScaledBipolar> (Kinds::percentScaledBipolar, data);
        case Converter::decibel:
            return plain<TVKTextToValue_Decibel> (Kinds::decibel, data);
        case Converter::decibelNoSilence:
            return plain<TVKTextToValue_DecibelNoSilence> (Kinds::decibelNoSilence, data);
        case Converter::generic:
            return plain<TVKTextToValue_Generic> (Kinds::generic, data);
        case Converter::genericSigned:
            return plain<TVKTextToValue_GenericSigned> (Kinds::genericSigned, data);
        case Converter::pan:
            return plain<TVKTextToValue_Pan> (Kinds::pan, data);
        case Converter::lfoShapes:
            return plain<TVKTextToValue_LFOShapes> (Kinds::lfoShapes, data);
        case Converter::scaleDegrees:
            return plain<TVKTextToValue_ScaleDegrees> (Kinds::scaleDegrees, data);
        case Converter::pitchReferenceHzToSemitone:
            return plain<TVKTextToValue_PitchReferenceHzToSemitone> (Kinds::pitchReferenceHzToSemitone, data);
        case Converter::time:
            return plain<TVKTextToValue_Time> (Kinds::time, data);
        case Converter::valueOverOne:
            return plain<TVKTextToValue_ValueOverOne> (Kinds::valueOverOne, data);
        case Converter::syncRate:
            return plain<TVKTextToValue_SyncRate> (Kinds::syncRate, data);
        case Converter::syncRateZeroStart:
            return plain<TVKTextToValue_SyncRateZeroStart> (Kinds::syncRateZeroStart, data);
        case Converter::syncRateInverted:
            return plain<TVKTextToValue_SyncRateInverted> (Kinds::syncRateInverted, data);
        case Converter::syncRateWholeInverted:
            return plain<TVKTextToValue_SyncRateWholeInverted> (Kinds::syncRateWholeInverted, data);
        case Converter::syncRateTripletInverted:
            return plain<TVKTextToValue_SyncRateTripletInverted> (Kinds::syncRateTripletInverted, data);
        case Converter::syncRateDottedInverted:
            return plain<TVKTextToValue_SyncRateDottedInverted> (Kinds::syncRateDottedInverted, data);
        // The curve forms pass no interval, so a row's interval has no effect here, and skew is
        // handed over as the curve exponent.
        case Converter::hzCurve:
            return makeCurveParameterMapping<TVKTextToValue_Hz, TVKParameterCustomCurve_Hz> (
                Kinds::hz, data.start, data.end, data.skew, data.defaultValue);
        case Converter::timeInvertedCurve:
            return makeCurveParameterMapping<TVKTextToValue_TimeInverted, TVKParameterCustomCurve_TimeInverted> (
                Kinds::timeInverted, data.start, data.end, data.skew, data.defaultValue);
    }

    // Reached only by a value that is no enumerator; release builds then continue with a percent
    // mapping over the row's own numbers.
    jassertfalse;
    return plain<TVKTextToValue_Percent> (Kinds::percent, data);
}

// The keys are taken by position, so the order in every TVKModulationKeys array has to be amount,
// bypass, bipolar, remap skew, depth range.
void setSharedModulationKeys (TVKParameterSpec& spec, const TVKConstants::TVKModulationKeys& keys)
{
    if (! spec.isModulatable)
        return;

    spec.modAmountKey = keys[0];
    spec.modBypassKey = keys[1];
    spec.modBiPolarKey = keys[2];
    spec.modRemapSkewKey = keys[3];
    spec.depthModRangeKey = keys[4];
}

juce::String makeEffectEntryName (const char* displayWord, int slot, const juce::String& words)
{
    // Slot 0 gives "A" and slot 2 gives "C", as in "Delay C Time"; the range is left to the
    // callers to check.
    const auto slotLetter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
    return juce::String (displayWord) + " " + slotLetter + " " + words;
}

void fillSingleMappingEntry (TVKParameterSpec& spec, int slot, const TVKSingleMappingKind& kind)
{
    // A negative index turns into a huge unsigned number, so the single upper bound test below
    // rejects it as well.
    const auto row = static_cast<size_t> (spec.indexInNode);

    // The order matters: the row has to be known to lie inside the table before parameterKeys[row]
    // is read.
    if (! juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots) || row >= kind.numRows ||
        spec.key != kind.parameterKeys[row])
    {
        jassertfalse;
        // The record keeps the names it came with, since this path returns before they are set.
        addProvisionalEffectMappings (spec);
        return;
    }

    spec.shortName = kind.rows[row].shortName;
    spec.name = makeEffectEntryName (kind.displayWord, slot, spec.shortName);

    // One set of key strings serves the kind in every slot.
    setSharedModulationKeys (spec, kind.modulationKeys[row]);
    // Appends one mapping and leaves defaultMapping as it was.
    spec.mappings.add (makeCatalogueMapping (kind.rows[row].mapping));
}
} // namespace TVKParameterCatalogue
