/*
 * Completes one distortion parameter record from a compile-time table that holds a short name and
 * a single mapping per row. The table is joined with its parameter keys and modulation keys and
 * handed to fillSingleMappingEntry, which picks the row by the record's position in the node. The
 * three lists are matched by index alone, so a row moves only together with its keys.
 */
#include "parameters/catalogue/TVKCatalogueEntries.h"
#include "parameters/catalogue/TVKCatalogueMappings.h"

#include <iterator>

#include "constants/TVKNodeNames.h"

namespace TVKParameterCatalogue
{
namespace
{
using C = TVKCatalogueConverter;

constexpr float highestDriveDb = 24.0f;

// In row order, beside TVKConstants::crushDistortionParameterKeys. The filter
// frequency follows the hertz curve rather than a skew.
// clang-format off
constexpr TVKSingleMappingRow crushRows[] {
    {"Input", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"Output", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"Mix", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}},
    {"Drive", {C::decibelNoSilence, 0.0f, highestDriveDb, 0.0f, 1.0f, 0.0f}},
    {"Crush", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"Bias", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"Tone", {C::percent, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"Frequency", {C::hzCurve, audioBandLowHz, audioBandHighHz, 0.0f, hertzCurveExponent, 650.0f}},
    {"Band Width", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}},
};
// clang-format on

static_assert (std::size (crushRows) == TVKConstants::crushDistortionParameterKeys.size());
} // namespace

// The size assertion compares row counts, not order: two swapped rows still compile and would give
// each other's name and range.
void fillCrushDistortionEntry (TVKParameterSpec& spec, int slot)
{
    fillSingleMappingEntry (spec, slot,
                            { "Distortion", TVKConstants::crushDistortionParameterKeys.data(), crushRows,
                              TVKConstants::crushDistortionModulationKeys.data(), std::size (crushRows) });
}
} // namespace TVKParameterCatalogue
