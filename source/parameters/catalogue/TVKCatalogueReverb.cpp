#include "parameters/catalogue/TVKCatalogueEntries.h"
#include "parameters/catalogue/TVKCatalogueMappings.h"

#include <iterator>

#include "constants/TVKNodeNames.h"

namespace TVKParameterCatalogue
{
namespace
{
using C = TVKCatalogueConverter;

// In row order, beside TVKConstants::simpleReverbParameterKeys; every slot
// has the same rows. Duck time is a plain fraction, shown in percent; the
// filter frequency follows the hertz curve rather than a skew.
// clang-format off
constexpr TVKSingleMappingRow reverbRows[] {
    {"Input", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"Output", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"Mix", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"Size", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"Decay", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.3f}},
    {"Modulation", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"Duck Amount", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"Duck Time", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"Freq", {C::hzCurve, audioBandLowHz, audioBandHighHz, 0.0f, hertzCurveExponent, 650.0f}},
    {"Width", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
};
// clang-format on

static_assert (std::size (reverbRows) == TVKConstants::simpleReverbParameterKeys.size());
} // namespace

void fillReverbEntry (TVKParameterSpec& spec, int slot)
{
    fillSingleMappingEntry (spec, slot,
                            { "Reverb", TVKConstants::simpleReverbParameterKeys.data(), reverbRows,
                              TVKConstants::simpleReverbModulationKeys.data(), std::size (reverbRows) });
}
} // namespace TVKParameterCatalogue
