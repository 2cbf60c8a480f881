/*
 * Builds the names, value mappings and default mapping of macros and modulator slots from constant
 * row tables. fillModulationSourceEntry picks a table from the node number and a row from
 * indexInNode, then addMappings appends that row's mappings to the record. The slots share one set
 * of tables, and only the LFO rate is patched afterwards. The record must arrive with its node and
 * row set and its mapping list empty.
 */
#include "parameters/catalogue/TVKCatalogueVoiceChain.h"

#include <array>

#include "constants/TVKNodeNames.h"

namespace TVKParameterCatalogue
{
namespace
{
using Converter = TVKCatalogueConverter;

// Sized for the longest row, the LFO rate; shorter rows leave the tail value-initialised, so loops
// stop at numMappings and not at the array's size.
constexpr int maxMappingsPerRow = 5;

struct SourceRow
{
    const char* key;
    // Position in mappings, counted from 0: the LFO rate's 1 selects syncInverted, not the free
    // hertz range before it.
    int defaultMapping;
    int numMappings;
    std::array<TVKCatalogueMappingData, maxMappingsPerRow> mappings;
};

constexpr float highestRateHz = 40.0f;
constexpr float lowestCurveRateHz = 0.01f;
constexpr float defaultRateHz = 0.25f;
constexpr float hzCurveExponent = 3.0f;

// Division lists in rate order; every synced default is the one-bar division of its list.
constexpr float lastInvertedDivision = 27.0f;
constexpr float oneBarInvertedDivision = 9.0f;
constexpr float firstWholeDivision = 8.0f;
constexpr float lastWholeDivision = 15.0f;
constexpr float lastTripletOrDottedDivision = 7.0f;
// Slots 1 to 4 store a whole-division default of 0, below the list's first
// entry; the parameter clamps it to that entry (8) when the mapping is used.
constexpr float lowSlotsWholeDefault = 0.0f;
constexpr int lastLowSlot = 4;
// Position of the whole-division entry in the LFO rate row; reordering that row's mappings means
// changing this too.
constexpr int wholeMappingPosition = 2;

constexpr float longestFollowSeconds = 32.0f;
constexpr float followTimeSkew = 0.25f;
constexpr float lastZeroStartDivision = 28.0f;
constexpr float zeroStartSkew = 1.25f;

// Shared by the LFO and curve rates. The fields run converter, start, end, interval, skew or
// exponent, default; interval 1 gives whole steps, 0 a continuous range.
constexpr TVKCatalogueMappingData syncInverted { Converter::syncRateInverted, 0.0f, lastInvertedDivision, 1.0f, 1.0f,
                                                 oneBarInvertedDivision };

constexpr TVKCatalogueMappingData bipolarLevel { Converter::percent, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f };

constexpr SourceRow macroRow { "Macro", 0, 1, { { { Converter::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f } } } };

// The whole-division default of slots 5 and 6; slots 1 to 4 differ (see fillModulationSourceEntry).
constexpr SourceRow lfoRows[] {
    { "Rate",
      1,
      5,
      { { { Converter::hzCurve, 0.0f, highestRateHz, 0.0f, hzCurveExponent, defaultRateHz },
          syncInverted,
          { Converter::syncRateWholeInverted, firstWholeDivision, lastWholeDivision, 1.0f, 1.0f, firstWholeDivision },
          { Converter::syncRateTripletInverted, 0.0f, lastTripletOrDottedDivision, 1.0f, 1.0f, 0.0f },
          { Converter::syncRateDottedInverted, 0.0f, lastTripletOrDottedDivision, 1.0f, 1.0f, 0.0f } } } },
    { "Shape",
      1,
      2,
      { { { Converter::generic, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
          { Converter::lfoShapes, 0.0f, 3.0f, 1.0f, 1.0f, 0.0f } } } },
    { "Randomize", 0, 1, { { { Converter::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f } } } },
    { "Level", 0, 1, { { bipolarLevel } } },
};

constexpr SourceRow curveRows[] {
    { "Rate",
      1,
      2,
      { { { Converter::hzCurve, lowestCurveRateHz, highestRateHz, 0.0f, hzCurveExponent, defaultRateHz },
          syncInverted } } },
    { "Level", 0, 1, { { bipolarLevel } } },
};

constexpr SourceRow followerRows[] {
    { "Attack",
      0,
      2,
      { { { Converter::time, 0.0f, longestFollowSeconds, 0.0f, followTimeSkew, 0.001f },
          { Converter::syncRateZeroStart, 0.0f, lastZeroStartDivision, 1.0f, zeroStartSkew, 1.0f } } } },
    { "Release",
      0,
      2,
      { { { Converter::time, 0.0f, longestFollowSeconds, 0.0f, followTimeSkew, 0.125f },
          { Converter::syncRateZeroStart, 0.0f, lastZeroStartDivision, 1.0f, zeroStartSkew, 10.0f } } } },
    { "Level", 0, 1, { { { Converter::percent, 0.0f, 2.0f, 0.0f, 1.0f, 1.0f } } } },
};

void addMappings (TVKParameterSpec& spec, const SourceRow& row)
{
    for (int position = 0; position < row.numMappings; ++position)
        spec.mappings.add (makeCatalogueMapping (row.mappings[static_cast<size_t> (position)]));

    spec.defaultMapping = row.defaultMapping;
}
} // namespace

void fillModulationSourceEntry (TVKParameterSpec& spec)
{
    using namespace TVKConstants;

    // makeParameterSpec has already ruled out nodes below the first macro. A macro has a single
    // row, so indexInNode is not consulted.
    if (spec.nodeID < firstModulatorSlotNode)
    {
        const auto macroNumber = spec.nodeID - firstMacroNode + 1;
        spec.shortName = macroRow.key;
        spec.name = "Macro " + juce::String (macroNumber) + " " + spec.shortName;
        addMappings (spec, macroRow);
        return;
    }

    // With three nodes per slot, a node 7 past the first has slot number 7 / 3 + 1 = 3 and
    // remainder 1, which makes it "Curve 3".
    const auto slotNumber = (spec.nodeID - firstModulatorSlotNode) / nodesPerModulatorSlot + 1;
    const auto nodeInSlot = (spec.nodeID - firstModulatorSlotNode) % nodesPerModulatorSlot;

    static constexpr const char* nodeWords[] { "LFO", "Curve", "Follow" };
    // Parallel to nodeWords and rowCounts, all indexed by nodeInSlot; a new kind needs an entry at
    // the same place in each.
    const SourceRow* rows[] { lfoRows, curveRows, followerRows };
    const int rowCounts[] { static_cast<int> (std::size (lfoRows)), static_cast<int> (std::size (curveRows)),
                            static_cast<int> (std::size (followerRows)) };

    // The tables differ in length (4, 2 and 3 rows), so the row is checked against its own table
    // before it serves as an index.
    if (! juce::isPositiveAndBelow (spec.indexInNode, rowCounts[nodeInSlot]))
    {
        jassertfalse;
        return;
    }

    // Every slot shares one template but for the LFO rate's whole-division default.
    const auto& row = rows[nodeInSlot][spec.indexInNode];

    spec.shortName = row.key;
    spec.name = juce::String (nodeWords[nodeInSlot]) + " " + juce::String (slotNumber) + " " + spec.shortName;
    addMappings (spec, row);

    // Comparing addresses works because row refers into the table itself. The patch has to follow
    // addMappings, which puts the mapping in the list; the shared row stays constant.
    if (&row == &lfoRows[0] && slotNumber <= lastLowSlot)
        spec.mappings.getReference (wholeMappingPosition).defaultValue = lowSlotsWholeDefault;
}
} // namespace TVKParameterCatalogue
