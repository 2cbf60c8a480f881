#include "parameters/catalogue/TVKCatalogueEntries.h"
#include "parameters/catalogue/TVKCatalogueMappings.h"

namespace TVKParameterCatalogue
{
namespace
{
using C = TVKCatalogueConverter;

struct DelayRow
{
    const char* key;
    const char* shortName;
    TVKCatalogueMappingData mapping;
    bool synced = false; // free time first, then the synced divisions, current by default
};

constexpr float shortestDelaySeconds = 0.001f;
constexpr float longestDelaySeconds = 2.0f;
// Read as a juce::NormalisableRange skew, 0.5 puts mid travel at a quarter of the range: 0.001 +
// 1.999 * 0.25, about 0.5 s.
constexpr float delayTimeSkew = 0.5f;
constexpr float defaultDelaySeconds = 0.125f;

// Divisions "1/128" to "1 Bar D"; the default "1/8".
constexpr float lastDelayDivision = 22.0f;
constexpr float defaultDelayDivision = 12.0f;
// Position of the division mapping in spec.mappings; it holds only if the list is empty when
// addDelayMappings starts and the free time is added first.
constexpr int syncRateMappingIndex = 1;
constexpr TVKCatalogueMappingData delayDivisions { C::syncRate, 0.0f, lastDelayDivision,
                                                   1.0f,        1.0f, defaultDelayDivision };

// In row order; the width and the filter bandwidth share their short name.
// clang-format off
constexpr DelayRow delayRows[] {
    {"InputGain", "Input", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"OutputGain", "Output", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"DelayMix", "Mix", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"DelayTime", "Time", {C::time, shortestDelaySeconds, longestDelaySeconds, 0.0f, delayTimeSkew, defaultDelaySeconds}, true},
    {"DelayFeedbackNorm", "Feedback", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"DelayWidth", "Width", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"DelayFilterFrequency", "Freq", {C::hzCurve, audioBandLowHz, audioBandHighHz, 0.0f, hertzCurveExponent, 650.0f}},
    {"DelayFilterBandWidth", "Width", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"DelayDuckAmount", "Duck Amount", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"DelayDuckTime", "Duck Time", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
};
// clang-format on

void addDelayMappings (TVKParameterSpec& spec, const DelayRow& row)
{
    spec.mappings.add (makeCatalogueMapping (row.mapping));

    if (row.synced)
    {
        spec.mappings.add (makeCatalogueMapping (delayDivisions));
        spec.defaultMapping = syncRateMappingIndex;
    }
}
} // namespace

void fillDelayEntry (TVKParameterSpec& spec, int slot)
{
    jassert (juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots));
    // Found by key, not by position or short name, since two rows are both called "Width".
    const auto* row = findRowByKey (delayRows, spec.key);

    // Leaves before the names are set, so only the mappings are filled in; jassertfalse stops in
    // debug builds alone.
    if (row == nullptr)
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    spec.shortName = row->shortName;
    spec.name = makeEffectEntryName ("Delay", slot, spec.shortName);
    addDelayMappings (spec, *row);
}
} // namespace TVKParameterCatalogue
