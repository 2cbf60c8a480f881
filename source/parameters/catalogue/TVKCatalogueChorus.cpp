#include "parameters/catalogue/TVKCatalogueEntries.h"
#include "parameters/catalogue/TVKCatalogueMappings.h"

#include <iterator>

#include "constants/TVKNodeNames.h"

namespace TVKParameterCatalogue
{
namespace
{
using C = TVKCatalogueConverter;

constexpr float fastestRateHz = 20.0f;

// In row order, beside TVKConstants::simpleChorusParameterKeys. The voice
// count is a node state value, not a parameter. Slow rates get most of the
// travel: the hertz curve from 0 Hz.
// clang-format off
constexpr TVKSingleMappingRow chorusRows[] {
    {"Input", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"Output", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"Mix", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"Size", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"Feedback", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"Width", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}},
    {"Rate", {C::hzCurve, 0.0f, fastestRateHz, 0.0f, hertzCurveExponent, 0.25f}},
};
// clang-format on

static_assert (std::size (chorusRows) == TVKConstants::simpleChorusParameterKeys.size());
} // namespace

void fillChorusEntry (TVKParameterSpec& spec, int slot)
{
    fillSingleMappingEntry (spec, slot,
                            { "Chorus", TVKConstants::simpleChorusParameterKeys.data(), chorusRows,
                              TVKConstants::simpleChorusModulationKeys.data(), std::size (chorusRows) });
}
} // namespace TVKParameterCatalogue
