/*
 * Describes the ring shifter's parameters as table rows found by key, each with one mapping from
 * the table. The frequency row alone also gets a tempo-synced mapping, built by hand in
 * makeBipolarDivisionMapping because it needs a symmetric skew. addRingShiftMappings fixes the
 * order of the two, which the default mapping index relies on.
 */
#include "parameters/catalogue/TVKCatalogueEntries.h"
#include "parameters/catalogue/TVKCatalogueMappings.h"

#include "parameters/TVKTextToValue.h"

namespace TVKParameterCatalogue
{
namespace
{
using C = TVKCatalogueConverter;

struct RingShiftRow
{
    const char* key;
    const char* shortName;
    TVKCatalogueMappingData mapping;
    // Left out of the rows that have one mapping, which then leave defaultMapping as it came.
    bool withDivisions = false; // free hertz first and current by default; the synced divisions second
};

constexpr float widestShiftHz = 5000.0f;

// Signed divisions "-1/128" to "1/128" around "0 Bar"; the skew spreads the
// slow middle steps out on both sides alike.
constexpr float lastBipolarDivision = 56.0f;
// The exact middle of 0 to 56, with 28 steps on each side; symmetric skew keeps it at the centre
// of the control.
constexpr float noShiftDivision = 28.0f;
constexpr float bipolarDivisionSkew = 0.75f;

// In row order.
// clang-format off
constexpr RingShiftRow ringShiftRows[] {
    {"InputGain", "Input", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"OutputGain", "Output", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"RingModMix", "Mix", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"RingShiftFrequency", "Frequency", {C::hzCurve, -widestShiftHz, widestShiftHz, 0.0f, hertzCurveExponent, 0.0f}, true},
    {"RingShiftFeedback", "Feedback", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"RingShiftMod", "FM", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"RingShiftStereo", "Phase", {C::percent, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
};
// clang-format on

// The stepped bipolar division mapping, skewed symmetrically about its middle.
TVKParameterMapping makeBipolarDivisionMapping()
{
    TVKParameterMapping mapping;
    mapping.kind = TVKConverterKinds::syncRateBipolar;
    mapping.start = 0.0f;
    mapping.end = lastBipolarDivision;
    mapping.interval = 1.0f;
    mapping.skew = bipolarDivisionSkew;
    mapping.defaultValue = noShiftDivision;
    // The final true makes the skew symmetric. Position 0.75 is halfway from centre to end, and
    // 0.5 to the power 1 / 0.75 is about 0.397, so it lands near 28 * 1.397 = 39.1 instead of 42.
    // The range has to exist before the two converters below, which are built from it.
    mapping.range = juce::NormalisableRange<double> (mapping.start, mapping.end, mapping.interval, mapping.skew, true);
    mapping.valueToText = TVKTextToValue_SyncRateBipolar (mapping.range);
    mapping.textToValue = TVKTextToValue_SyncRateBipolar (mapping.range);
    return mapping;
}

void addRingShiftMappings (TVKParameterSpec& spec, const RingShiftRow& row)
{
    spec.mappings.add (makeCatalogueMapping (row.mapping));

    if (row.withDivisions)
    {
        spec.mappings.add (makeBipolarDivisionMapping());
        spec.defaultMapping = 0;
    }
}
} // namespace

void fillRingShiftEntry (TVKParameterSpec& spec, int slot)
{
    jassert (juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots));
    const auto* row = findRowByKey (ringShiftRows, spec.key);

    // Falls back to mappings chosen by the key's wording, after asserting in debug builds.
    if (row == nullptr)
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    spec.shortName = row->shortName;
    spec.name = makeEffectEntryName ("Shifter", slot, spec.shortName);
    addRingShiftMappings (spec, *row);
}
} // namespace TVKParameterCatalogue
