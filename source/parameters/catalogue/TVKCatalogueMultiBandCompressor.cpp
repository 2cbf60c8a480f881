/*
 * Fills in the multiband compressor's names, mappings and modulation routing from one table
 * indexed by row. Unlike the morphing filter, it takes the row from indexInNode and uses the key
 * only as a check. Each row's modulatable flag then decides whether the record gets a block of
 * modulation channels and shared keys, or none. Row order therefore matters twice: for finding the
 * row and for numbering the blocks.
 */
#include "parameters/catalogue/TVKCatalogueEntries.h"
#include "parameters/catalogue/TVKCatalogueMappings.h"

#include <iterator>

namespace TVKParameterCatalogue
{
namespace
{
struct CompressorRow
{
    const char* key;
    const char* shortName;
    // Has to agree with isModulatableKey in the catalogue, which refuses the same crossover,
    // threshold and ratio keys; this flag overwrites that result.
    bool modulatable;
    TVKCatalogueMappingData mapping;
};

constexpr float shortestAttackSeconds = 0.0001f;
constexpr float longestAttackSeconds = 0.5f;
constexpr float shortestReleaseSeconds = 0.001f;
constexpr float longestReleaseSeconds = 2.0f;
constexpr float timeSkew = 0.25f;
// A depth of 2 reads as 200 percent, so the default of 1 sits halfway along the range.
constexpr float deepestDepth = 2.0f;
constexpr float lowestCrossoverHz = 40.0f;
constexpr float highestCrossoverHz = 10000.0f;
constexpr float thresholdFloorDb = -60.0f;
constexpr float upwardThresholdDb = -36.0f;
constexpr float downwardThresholdDb = -18.0f;
constexpr float highestRatio = 64.0f;
constexpr float ratioSkew = 0.3f;
constexpr float downwardRatio = 4.0f;
constexpr float makeupRangeDb = 24.0f;

using C = TVKCatalogueConverter;

// In row order; the crossovers, thresholds and ratios take no modulation.
// clang-format off
constexpr CompressorRow compressorRows[] {
    {"InputGain", "Input", true, {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"OutputGain", "Output", true, {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"CompressorMix", "Mix", true, {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}},
    {"AttackSec", "Attack", true, {C::time, shortestAttackSeconds, longestAttackSeconds, 0.0f, timeSkew, 0.001f}},
    {"ReleaseSec", "Release", true, {C::time, shortestReleaseSeconds, longestReleaseSeconds, 0.0f, timeSkew, 0.05f}},
    {"CompressorDepth", "Depth", true, {C::percent, 0.0f, deepestDepth, 0.0f, 1.0f, 1.0f}},
    {"CrossoverFreq1", "Crossover 1", false, {C::hzCurve, lowestCrossoverHz, highestCrossoverHz, 0.0f, hertzCurveExponent, 120.0f}},
    {"CrossoverFreq2", "Crossover 2", false, {C::hzCurve, lowestCrossoverHz, highestCrossoverHz, 0.0f, hertzCurveExponent, 2500.0f}},
    {"UpwardThreshold_Band0", "Band 1 Up Threshold", false, {C::decibelNoSilence, thresholdFloorDb, 0.0f, 0.0f, 1.0f, upwardThresholdDb}},
    {"UpwardThreshold_Band1", "Band 2 Up Threshold", false, {C::decibelNoSilence, thresholdFloorDb, 0.0f, 0.0f, 1.0f, upwardThresholdDb}},
    {"UpwardThreshold_Band2", "Band 3 Up Threshold", false, {C::decibelNoSilence, thresholdFloorDb, 0.0f, 0.0f, 1.0f, upwardThresholdDb}},
    {"DownwardThreshold_Band0", "Band 1 Down Threshold", false, {C::decibelNoSilence, thresholdFloorDb, 0.0f, 0.0f, 1.0f, downwardThresholdDb}},
    {"DownwardThreshold_Band1", "Band 2 Down Threshold", false, {C::decibelNoSilence, thresholdFloorDb, 0.0f, 0.0f, 1.0f, downwardThresholdDb}},
    {"DownwardThreshold_Band2", "Band 3 Down Threshold", false, {C::decibelNoSilence, thresholdFloorDb, 0.0f, 0.0f, 1.0f, downwardThresholdDb}},
    {"UpwardRatio_Band0", "Band 1 Up Ratio", false, {C::valueOverOne, 1.0f, highestRatio, 0.0f, ratioSkew, 1.0f}},
    {"UpwardRatio_Band1", "Band 2 Up Ratio", false, {C::valueOverOne, 1.0f, highestRatio, 0.0f, ratioSkew, 1.0f}},
    {"UpwardRatio_Band2", "Band 3 Up Ratio", false, {C::valueOverOne, 1.0f, highestRatio, 0.0f, ratioSkew, 1.0f}},
    {"DownwardRatio_Band0", "Band 1 Down Ratio", false, {C::valueOverOne, 1.0f, highestRatio, 0.0f, ratioSkew, downwardRatio}},
    {"DownwardRatio_Band1", "Band 2 Down Ratio", false, {C::valueOverOne, 1.0f, highestRatio, 0.0f, ratioSkew, downwardRatio}},
    {"DownwardRatio_Band2", "Band 3 Down Ratio", false, {C::valueOverOne, 1.0f, highestRatio, 0.0f, ratioSkew, downwardRatio}},
    {"MakeupGain_Band0", "Band 1 Gain", true, {C::decibelNoSilence, -makeupRangeDb, makeupRangeDb, 0.0f, 1.0f, 0.0f}},
    {"MakeupGain_Band1", "Band 2 Gain", true, {C::decibelNoSilence, -makeupRangeDb, makeupRangeDb, 0.0f, 1.0f, 0.0f}},
    {"MakeupGain_Band2", "Band 3 Gain", true, {C::decibelNoSilence, -makeupRangeDb, makeupRangeDb, 0.0f, 1.0f, 0.0f}},
};
// clang-format on

constexpr int numCompressorRows = static_cast<int> (std::size (compressorRows));
// Compares only the number of rows. That the rows stand in the right order is checked at run time,
// by the key comparison in fillMultiBandCompressorEntry.
static_assert (numCompressorRows == TVKConstants::getKeyCount (TVKConstants::multiBandCompressorParameterKeys));

// These two repeat the fixed input count of effect nodes and modulationChannelsPerParameter in the
// catalogue; a change to either side has to be made on both.
constexpr int audioInputChannels = 2;
constexpr int channelsPerModulatableRow = 40;

// The block of 40 modulation channels a modulatable row owns: one per
// modulatable row before it.
int getModulationBlock (int row) noexcept
{
    // Row 20, the first makeup gain, has modulatable rows 0 to 5 before it and fourteen fixed
    // ones, so it gets block 6. Turning a flag on or off moves the blocks of all modulatable rows
    // after it.
    int block = 0;

    for (int earlier = 0; earlier < row; ++earlier)
        if (compressorRows[earlier].modulatable)
            ++block;

    return block;
}
} // namespace

void fillMultiBandCompressorEntry (TVKParameterSpec& spec, int slot)
{
    jassert (juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots));

    // The range test comes first because the key test indexes the table. A mismatch means that the
    // node's parameter list and this table have drifted apart.
    if (! juce::isPositiveAndBelow (spec.indexInNode, numCompressorRows) ||
        spec.key != compressorRows[spec.indexInNode].key)
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    const auto& row = compressorRows[spec.indexInNode];

    spec.shortName = row.shortName;
    spec.name = makeEffectEntryName ("Compressor", slot, spec.shortName);
    // Set before setModulationKeysFromKey runs below, so that the keys are worked out for the
    // table's flag and not for the earlier one.
    spec.isModulatable = row.modulatable;

    if (row.modulatable)
    {
        const auto block = getModulationBlock (spec.indexInNode);
        // Block 6 starts at channel 2 + 40 * 6 = 242, and the last makeup gain, block 8, at 322.
        spec.firstModulationChannel = audioInputChannels + channelsPerModulatableRow * block;
        // The key list is indexed by block, not by row: it needs one entry per modulatable row, in
        // the same order.
        setSharedModulationKeys (spec, TVKConstants::multiBandCompressorModulationKeys[static_cast<size_t> (block)]);
    }
    else
    {
        // Marks a row without modulation channels, replacing whatever start channel the record
        // carried.
        spec.firstModulationChannel = -1;
        spec.setModulationKeysFromKey(); // clears the five keys
    }

    spec.mappings.add (makeCatalogueMapping (row.mapping));
}
} // namespace TVKParameterCatalogue
