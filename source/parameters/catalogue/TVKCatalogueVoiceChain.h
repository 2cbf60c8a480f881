#pragma once

#include "parameters/TVKParameterSpec.h"

/** The entries of the modulation sources (macros, modulator slots 1 to 6) and
    of the voice chain (modulator input to vocoder output), as data.

    Each filler completes a record whose identifier, key, node, row and
    modulation facts makeParameterSpec has already set: names, mappings and the
    default mapping; makeParameterSpec derives the mapping facts afterwards.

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

/** Macro and modulator-slot rows (nodes 3 to 22). */
void fillModulationSourceEntry (TVKParameterSpec& spec);

/** Rows of the voice-chain nodes (23 to 28) and the vocoder output (163);
    false, leaving the record untouched, for any other catalogue index. */
[[nodiscard]] bool fillVoiceChainEntry (TVKParameterSpec& spec, int catalogueIndex);
} // namespace TVKParameterCatalogue
