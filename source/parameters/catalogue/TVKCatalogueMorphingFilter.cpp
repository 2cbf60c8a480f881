/*
 * Describes the morphing filter's parameters as one table row per key, each with a single mapping.
 * fillMorphingFilterEntry looks the row up by spec.key, so table order does not affect the result,
 * and the slot number only enters the display name. The node, row and modulation facts stay as
 * makeParameterSpec set them.
 */
#include "parameters/catalogue/TVKCatalogueEntries.h"
#include "parameters/catalogue/TVKCatalogueMappings.h"

namespace TVKParameterCatalogue
{
namespace
{
using C = TVKCatalogueConverter;

struct FilterRow
{
    const char* key;
    const char* shortName;
    TVKCatalogueMappingData mapping;
};

// In row order; the same in every slot. The cutoff spans the audio band.
// clang-format off
constexpr FilterRow filterRows[] {
    {"InputGain", "Input", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"OutputGain", "Output", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"FilterMix", "Mix", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}},
    {"FilterCutoff", "Cutoff", {C::hzCurve, audioBandLowHz, audioBandHighHz, 0.0f, hertzCurveExponent, 2500.0f}},
    {"FilterResonanceNorm", "Resonance", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.1f}},
    {"FilterSpread", "Spread", {C::percent, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"FilterMorph", "Morph", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
};
// clang-format on
} // namespace

void fillMorphingFilterEntry (TVKParameterSpec& spec, int slot)
{
    jassert (juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots));
    const auto* row = findRowByKey (filterRows, spec.key);

    // An unknown key asserts in debug builds; otherwise it still gets a mapping chosen from the
    // key's wording, and keeps the names it came with.
    if (row == nullptr)
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    spec.shortName = row->shortName;
    spec.name = makeEffectEntryName ("Filter", slot, spec.shortName);
    spec.mappings.add (makeCatalogueMapping (row->mapping));
}
} // namespace TVKParameterCatalogue
