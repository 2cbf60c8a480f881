#include "parameters/catalogue/TVKCatalogueEntries.h"

#include "parameters/TVKTextToValue.h"

namespace TVKParameterCatalogue
{
namespace
{
namespace Kinds = TVKConverterKinds;

enum class FilterMapping
{
    gain,
    fraction,
    signedFraction,
    cutoff
};

struct FilterRow
{
    const char* key;
    const char* shortName;
    FilterMapping mapping;
    float defaultValue;
};

constexpr float gainFloorDb = -48.0f;
constexpr float gainCeilingDb = 12.0f;

// Three decades, so the curve is plainly logarithmic.
constexpr float cutoffLowHz = 20.0f;
constexpr float cutoffHighHz = 20000.0f;
constexpr float cutoffCurve = 3.0f;

// In row order; the same in every slot.
constexpr FilterRow filterRows[] {
    {"InputGain", "Input", FilterMapping::gain, 0.0f},
    {"OutputGain", "Output", FilterMapping::gain, 0.0f},
    {"FilterMix", "Mix", FilterMapping::fraction, 1.0f},
    {"FilterCutoff", "Cutoff", FilterMapping::cutoff, 2500.0f},
    {"FilterResonanceNorm", "Resonance", FilterMapping::fraction, 0.1f},
    {"FilterSpread", "Spread", FilterMapping::signedFraction, 0.0f},
    {"FilterMorph", "Morph", FilterMapping::fraction, 0.0f},
};

const FilterRow* findFilterRow (const juce::String& key)
{
    for (const auto& row : filterRows)
        if (key == row.key)
            return &row;

    return nullptr;
}

TVKParameterMapping makeFilterMapping (const FilterRow& row)
{
    switch (row.mapping)
    {
        case FilterMapping::gain:
            return makeParameterMapping<TVKTextToValue_Decibel> (Kinds::decibel, gainFloorDb, gainCeilingDb, 0.0f, 1.0f,
                                                                 row.defaultValue);
        case FilterMapping::signedFraction:
            return makeParameterMapping<TVKTextToValue_Percent> (Kinds::percent, -1.0f, 1.0f, 0.0f, 1.0f,
                                                                 row.defaultValue);
        case FilterMapping::cutoff:
            return makeCurveParameterMapping<TVKTextToValue_Hz, TVKParameterCustomCurve_Hz> (
                Kinds::hz, cutoffLowHz, cutoffHighHz, cutoffCurve, row.defaultValue);
        case FilterMapping::fraction:
            break;
    }

    return makeParameterMapping<TVKTextToValue_Percent> (Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, row.defaultValue);
}
} // namespace

void fillMorphingFilterEntry (TVKParameterSpec& spec, int slot)
{
    jassert (juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots));
    const auto* row = findFilterRow (spec.key);

    if (row == nullptr)
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    const auto slotLetter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
    spec.shortName = row->shortName;
    spec.name = "Filter " + slotLetter + " " + spec.shortName;
    spec.mappings.add (makeFilterMapping (*row));
}
} // namespace TVKParameterCatalogue
