/*
 * Builds every parameter record of the catalogue once and walks the shared list by index in four
 * tests. The walks compare identifiers with the node names, rows with the channel layouts, and
 * each record's fields with one another. The last one sends every mapping's default through its
 * range, then to text and back, using the two helpers above it. The tests only read the shared
 * list, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "constants/TVKNodeNames.h"
#include "constants/TVKParameterIdentifiers.h"
#include "parameters/TVKParameterSpec.h"
#include "parameters/TVKTextToValue.h"
#include "parameters/channel_maps/TVKChannelNameTables.h"

namespace
{
// Calls getParameterSpec in index order, so a record's position in the vector is its catalogue
// index. CatalogueWalk::spec relies on that.
std::vector<TVKParameterSpec> makeWholeCatalogue()
{
    std::vector<TVKParameterSpec> specs;
    specs.reserve (static_cast<size_t> (numCatalogueParameters));

    for (int index = 0; index < numCatalogueParameters; ++index)
        specs.push_back (getParameterSpec (index));

    return specs;
}

class CatalogueWalk : public ::testing::Test
{
protected:
    // GoogleTest runs this once before the first test of the suite, so the records are built once
    // rather than per test.
    static void SetUpTestSuite() { catalogue = new std::vector<TVKParameterSpec> (makeWholeCatalogue()); }
    static void TearDownTestSuite()
    {
        delete catalogue;
        // Clearing the pointer keeps it from dangling if the suite is set up again in the same
        // process, for example with repeated runs.
        catalogue = nullptr;
    }

    // There is no bounds check: the index must be from 0 to numCatalogueParameters - 1, and the
    // list exists only between suite set-up and tear-down.
    static const TVKParameterSpec& spec (int index) { return (*catalogue)[static_cast<size_t> (index)]; }

    static std::vector<TVKParameterSpec>* catalogue;
};

std::vector<TVKParameterSpec>* CatalogueWalk::catalogue = nullptr;

juce::String where (int index, const TVKParameterSpec& entry)
{
    return juce::String (index) + " " + entry.parameterID;
}

TEST_F (CatalogueWalk, IdentifiersFollowTheIdentifierTableAndNameTheirNode)
{
    for (int index = 0; index < numCatalogueParameters; ++index)
    {
        const auto& entry = spec (index);
        SCOPED_TRACE (where (index, entry).toStdString());

        EXPECT_EQ (entry.parameterID, TVKConstants::allParameterIDs[index]);
        // Node names contain underscores themselves: key "Macro" on "TVKMacroNode_Macro_1" gives
        // "TVKMacroNode_Macro_1_Macro". An identifier therefore cannot be split at its first
        // underscore.
        EXPECT_EQ (entry.parameterID, TVKConstants::getNodeName (entry.nodeID) + "_" + entry.key);
        EXPECT_EQ (TVKChannelMaps::getNodeIndexForName (TVKConstants::getNodeName (entry.nodeID)), entry.nodeID);
        EXPECT_TRUE (getCatalogueIndicesForNode (entry.nodeID).contains (index));
        EXPECT_FALSE (entry.shortName.isEmpty());
        EXPECT_FALSE (entry.name.isEmpty());
        EXPECT_FALSE (entry.key.isEmpty());
        // Exactly two indices carry hint 2. JUCE uses version hints when ordering Audio Unit
        // parameters, so a changed hint can move parameters in a host.
        EXPECT_EQ (entry.versionHint, (index == 1148 || index == 1149) ? 2 : 1);
    }
}

// Rows of a node are 0 to n - 1, and its modulatable rows in row order are the
// blocks of its channel layout, each starting where the channel map says.
TEST_F (CatalogueWalk, RowsAndModulationChannelsAgreeWithTheChannelMaps)
{
    std::map<int, std::map<int, int>> rowsByNode; // node -> row -> index

    for (int index = 0; index < numCatalogueParameters; ++index)
    {
        const auto& entry = spec (index);
        // emplace leaves an existing row untouched and returns false, so a duplicate row is
        // reported here and the first index stays in the map.
        const auto inserted = rowsByNode[entry.nodeID].emplace (entry.indexInNode, index).second;
        EXPECT_TRUE (inserted) << where (index, entry) << " shares its row";
    }

    for (const auto& [node, rows] : rowsByNode)
    {
        SCOPED_TRACE ("node " + std::to_string (node));
        const auto kind = TVKChannelMaps::getNodeKind (node);
        // A kind of -1 means the node has no class, and it must not reach the layout lookup below.
        ASSERT_GE (kind, 0);
        const auto& layout = TVKChannelMaps::getChannelLayout (kind);

        // The map is sorted and its keys are distinct, so first 0 and last n - 1 leave no room for
        // a gap: four rows ending at 3 can only be 0, 1, 2, 3.
        EXPECT_EQ (rows.begin()->first, 0);
        EXPECT_EQ (rows.rbegin()->first, static_cast<int> (rows.size()) - 1);

        // Counts modulatable rows only. A row that is skipped below does not use up a block, so
        // row and block numbers may differ.
        int block = 0;

        for (const auto& [row, index] : rows)
        {
            const auto& entry = spec (index);
            SCOPED_TRACE (where (index, entry).toStdString());

            if (! entry.isModulatable)
            {
                EXPECT_EQ (entry.firstModulationChannel, -1);
                continue;
            }

            // Guards the array access on the next line when the node has more modulatable rows
            // than its layout has keys.
            ASSERT_LT (block, layout.modulatableKeys.size);
            EXPECT_EQ (entry.key, juce::String (layout.modulatableKeys[block]));
            EXPECT_EQ (entry.firstModulationChannel, TVKChannelMaps::getFirstModulationChannel (kind, block));
            ++block;
        }

        // Catches the opposite case, a layout key that no parameter of the node claims.
        EXPECT_EQ (block, layout.modulatableKeys.size);
    }
}

TEST_F (CatalogueWalk, RecordsKeepTheConstructionInvariants)
{
    for (int index = 0; index < numCatalogueParameters; ++index)
    {
        const auto& entry = spec (index);
        SCOPED_TRACE (where (index, entry).toStdString());

        ASSERT_GE (entry.mappings.size(), 1);
        ASSERT_LE (entry.mappings.size(), 5);
        EXPECT_TRUE (juce::isPositiveAndBelow (entry.defaultMapping, entry.mappings.size()));
        EXPECT_EQ (entry.hasMultipleMappings, entry.mappings.size() > 1);

        if (! entry.hasMultipleMappings)
        {
            EXPECT_EQ (entry.defaultMapping, 0);
            EXPECT_TRUE (entry.currentMappingKey.isNull());
        }
        else
        {
            // For a key "Rate" this would be "RateCurrentMapping". With a single mapping there is
            // nothing to select, so the key stays null.
            EXPECT_EQ (entry.currentMappingKey.toString(), entry.key + "CurrentMapping");
        }

        EXPECT_EQ (entry.isModulatable, entry.firstModulationChannel >= 0);

        for (int kind = 0; kind < TVKConstants::numModulationPropertyKinds; ++kind)
            EXPECT_EQ (entry.getModulationKey (kind),
                       entry.isModulatable ? entry.key + TVKConstants::modulationKeySuffixes[static_cast<size_t> (kind)]
                                           : juce::String());

        EXPECT_TRUE (entry.modulationSlotKeys.empty());

        for (const auto& mapping : entry.mappings)
        {
            EXPECT_FALSE (mapping.kind.isNull());
            // Exact comparison is fine here because widening a float to double loses nothing, so a
            // range built from the same floats matches bit for bit.
            EXPECT_EQ (mapping.range.start, static_cast<double> (mapping.start));
            EXPECT_EQ (mapping.range.end, static_cast<double> (mapping.end));
            // The read-back test below calls both functions without a null check of its own.
            EXPECT_TRUE (mapping.valueToText != nullptr && mapping.textToValue != nullptr);
        }
    }
}

// The value the host starts from: the default through the range, clamped.
double hostDefault (const TVKParameterMapping& mapping)
{
    // A default below the range ends at proportion 0 and comes back as the range's start. Nothing
    // is snapped to the interval here; readsBackWithinItsStep does that.
    const auto proportion = std::clamp (mapping.range.convertTo0to1 (mapping.defaultValue), 0.0, 1.0);
    return mapping.range.convertFrom0to1 (proportion);
}

// Texts of continuous values keep about three significant figures.
bool readsBackWithinItsStep (const TVKParameterMapping& mapping, double expected, float readBack)
{
    // Both sides are snapped, so the text may lose anything smaller than a step: with whole-number
    // steps, 8.3 read back for 8 still passes.
    if (mapping.interval > 0.0f)
        return mapping.range.snapToLegalValue (readBack) == mapping.range.snapToLegalValue (expected);

    constexpr double relativeTextPrecision = 0.005;
    constexpr double proportionTolerance = 0.002;
    const auto difference = std::abs (static_cast<double> (readBack) - expected);
    // Rounded text can land just past an end of the range, so the value is clamped before it is
    // converted.
    const auto proportionDifference =
        std::abs (mapping.range.convertTo0to1 (
                      std::clamp (static_cast<double> (readBack), mapping.range.start, mapping.range.end)) -
                  mapping.range.convertTo0to1 (expected));

    // Either tolerance is enough. For 1000 the first accepts 995 to 1005, but for 0 it accepts
    // only 0 itself. There the second helps: on a linear range from 0 to 100 it allows a
    // difference of 0.2.
    return difference <= relativeTextPrecision * std::abs (expected) || proportionDifference <= proportionTolerance;
}

TEST_F (CatalogueWalk, DefaultsLieInTheirRangesAndReadBackFromTheirText)
{
    for (int index = 0; index < numCatalogueParameters; ++index)
    {
        const auto& entry = spec (index);

        // Every mapping is checked, not just the default one, since each has its own range,
        // default and text functions.
        for (int position = 0; position < entry.mappings.size(); ++position)
        {
            const auto& mapping = entry.mappings.getReference (position);
            SCOPED_TRACE ((where (index, entry) + " mapping " + juce::String (position) + " " + mapping.kind.toString())
                              .toStdString());

            // The one default below its range: the LFO rate's whole divisions of
            // slots 1 to 4 (0, which the host default clamps to the range's 8).
            const auto lowest =
                index <= 37 && mapping.kind == TVKConverterKinds::syncRateWholeInverted ? 0.0f : mapping.start;
            // The raw default is tested here, before hostDefault clamps it; otherwise an
            // out-of-range default would go unnoticed.
            EXPECT_GE (mapping.defaultValue, lowest);
            EXPECT_LE (mapping.defaultValue, mapping.end);

            const auto expected = hostDefault (mapping);

            // The host shows the text with its unit; without it some texts drop what tells divisions apart.
            const auto text = mapping.valueToText (static_cast<float> (expected), true);
            const auto readBack = mapping.textToValue (text);
            EXPECT_TRUE (readsBackWithinItsStep (mapping, expected, readBack))
                << "default " << expected << " shows \"" << text.toStdString() << "\", which reads back as "
                << readBack;
        }
    }
}
} // namespace
