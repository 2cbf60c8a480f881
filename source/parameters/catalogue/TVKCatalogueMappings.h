#pragma once

#include "constants/TVKModulationKeys.h"
#include "parameters/TVKParameterSpec.h"

/** The mapping form every catalogue filler lists its rows in, and the values
    the effect kinds share.

    Threads: any thread (no shared mutable state), like getParameterSpec. */
namespace TVKParameterCatalogue
{
/** Converter class (and range form) of one catalogue mapping. */
enum class TVKCatalogueConverter
{
    percent,
    percentScaledBipolar,
    decibel,
    decibelNoSilence,
    generic,
    genericSigned,
    pan,
    lfoShapes,
    scaleDegrees,
    pitchReferenceHzToSemitone,
    time,
    valueOverOne,
    syncRate,
    syncRateZeroStart,
    syncRateInverted,
    syncRateWholeInverted,
    syncRateTripletInverted,
    syncRateDottedInverted,
    hzCurve,          // skew holds the curve exponent
    timeInvertedCurve // skew holds the curve exponent
};

/** One mapping as the catalogue lists it: the declared floats. */
struct TVKCatalogueMappingData
{
    TVKCatalogueConverter converter = TVKCatalogueConverter::percent;
    float start = 0.0f;
    float end = 1.0f;
    float interval = 0.0f;
    float skew = 1.0f;
    float defaultValue = 0.0f;
};

[[nodiscard]] TVKParameterMapping makeCatalogueMapping (const TVKCatalogueMappingData& data);

// The effect gain range starts at the Decibel converter's silence floor, so
// its bottom reads as silence.
inline constexpr float effectGainFloorDb = -48.0f;
inline constexpr float effectGainCeilingDb = 12.0f;

/** The exponent of the hertz curve the effect frequencies follow. */
inline constexpr float hertzCurveExponent = 3.0f;

// The audio band, three decades, so the hertz curve is plainly logarithmic.
inline constexpr float audioBandLowHz = 20.0f;
inline constexpr float audioBandHighHz = 20000.0f;

/** Host name of an effect slot's parameter: displayWord, slot letter, words. */
juce::String makeEffectEntryName (const char* displayWord, int slot, const juce::String& words);

/** The row of a kind's table whose key is `key`, or null. */
template <typename Row, size_t N>
const Row* findRowByKey (const Row (&rows)[N], const juce::String& key)
{
    for (const auto& row : rows)
        if (key == row.key)
            return &row;

    return nullptr;
}

/** Copies a row's five shared modulation keys into spec, if it is modulatable. */
void setSharedModulationKeys (TVKParameterSpec& spec, const TVKConstants::TVKModulationKeys& keys);

/** A row of an effect kind whose every row has one mapping. */
struct TVKSingleMappingRow
{
    const char* shortName;
    TVKCatalogueMappingData mapping;
};

/** The rows of such a kind, beside its parameter keys and shared modulation keys. */
struct TVKSingleMappingKind
{
    const char* displayWord; // host names read displayWord + slot letter + short name
    const char* const* parameterKeys;
    const TVKSingleMappingRow* rows;
    const TVKConstants::TVKModulationKeys* modulationKeys;
    size_t numRows;
};

/** Fills the row of spec's key; an unexpected slot, row or key gets the
    stand-in mappings. */
void fillSingleMappingEntry (TVKParameterSpec& spec, int slot, const TVKSingleMappingKind& kind);
} // namespace TVKParameterCatalogue
