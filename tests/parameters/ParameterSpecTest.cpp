/*
 * Pins down the parameter catalogue as seen through its two lookups, from an index to a spec and
 * from a node to its indices. Two tests walk all 1150 entries and check that the lookups agree and
 * that the fields of each spec fit together. The others compare chosen entries with fixed numbers,
 * so a change to the catalogue has to be matched here.
 */
#include <gtest/gtest.h>

#include "constants/TVKParameterIdentifiers.h"
#include "parameters/TVKParameterSpec.h"
#include "parameters/TVKTextToValue.h"

namespace
{
// Both ends are included: makeRun (2, 5) gives 2, 3, 4, 5.
juce::Array<int> makeRun (int first, int last)
{
    juce::Array<int> run;

    for (int index = first; index <= last; ++index)
        run.add (index);

    return run;
}

void expectEmptySpec (const TVKParameterSpec& spec)
{
    EXPECT_TRUE (spec.name.isEmpty());
    EXPECT_TRUE (spec.parameterID.isEmpty());
    EXPECT_TRUE (spec.key.isEmpty());
    EXPECT_EQ (spec.nodeID, 0);
    EXPECT_EQ (spec.indexInNode, 0);
    EXPECT_EQ (spec.versionHint, 0);
    EXPECT_EQ (spec.defaultMapping, 0);
    EXPECT_FALSE (spec.isModulatable);
    EXPECT_FALSE (spec.hasMultipleMappings);
    // The one number that is not 0 in an empty spec, because 0 is a real channel.
    EXPECT_EQ (spec.firstModulationChannel, -1);
    EXPECT_TRUE (spec.mappings.isEmpty());
    EXPECT_TRUE (spec.modulationSlotKeys.empty());
}
} // namespace

TEST (ParameterSpec, IndicesOutsideTheCatalogueGiveTheEmptySpec)
{
    // Covers one below, one past the end, far beyond and the lowest int; each must give the empty
    // spec and not read outside the tables.
    for (const auto index : { -1, 1150, 5000, std::numeric_limits<int>::min() })
        expectEmptySpec (getParameterSpec (index));
}

TEST (ParameterSpec, VersionHints)
{
    // JUCE sorts Audio Unit parameters by version hint first, so changing a hint would change the
    // order a host sees.
    EXPECT_EQ (getParameterSpec (1148).versionHint, 2);
    EXPECT_EQ (getParameterSpec (1149).versionHint, 2);
    EXPECT_EQ (getParameterSpec (1146).versionHint, 1);
    EXPECT_EQ (getParameterSpec (0).versionHint, 1);
}

TEST (ParameterSpec, CatalogueIndicesForNode)
{
    // Node numbers without parameters and numbers outside the node range are answered alike, with
    // an empty array.
    for (const auto node : { 25, 29, 40, 162, 164, 0, 200, 1, 2, 30, 31, -3 })
        EXPECT_TRUE (getCatalogueIndicesForNode (node).isEmpty()) << node;

    EXPECT_EQ (getCatalogueIndicesForNode (3), juce::Array<int> ({ 0 }));
    EXPECT_EQ (getCatalogueIndicesForNode (4), juce::Array<int> ({ 1 }));
    EXPECT_EQ (getCatalogueIndicesForNode (5), makeRun (2, 5));
    EXPECT_EQ (getCatalogueIndicesForNode (6), makeRun (6, 7));
    EXPECT_EQ (getCatalogueIndicesForNode (22), makeRun (53, 55));
    // A node's indices need not be one run: 1148 lies far from the other three, so code must not
    // work out an index as first plus row.
    EXPECT_EQ (getCatalogueIndicesForNode (24), juce::Array<int> ({ 60, 61, 62, 1148 }));

    auto carrier = makeRun (63, 84);
    carrier.add (1149);
    EXPECT_EQ (getCatalogueIndicesForNode (26), carrier);
    EXPECT_EQ (getCatalogueIndicesForNode (32), makeRun (90, 98));
    EXPECT_EQ (getCatalogueIndicesForNode (38), makeRun (140, 162));
    EXPECT_EQ (getCatalogueIndicesForNode (39), makeRun (163, 177));
    EXPECT_EQ (getCatalogueIndicesForNode (153), makeRun (1058, 1066));
    EXPECT_EQ (getCatalogueIndicesForNode (160), makeRun (1131, 1145));
    EXPECT_EQ (getCatalogueIndicesForNode (163), makeRun (1146, 1147));
}

TEST (ParameterSpec, EveryIndexBelongsToTheNodeItNames)
{
    // Counts how often each index turns up over all nodes. In the check after the loop, 0 would
    // mean an index without a node and 2 one claimed twice.
    std::vector<int> seen (static_cast<size_t> (numCatalogueParameters), 0);

    for (int node = 1; node <= 165; ++node)
    {
        const auto indices = getCatalogueIndicesForNode (node);

        for (int position = 0; position < indices.size(); ++position)
        {
            const auto index = indices[position];
            ++seen[static_cast<size_t> (index)];
            const auto spec = getParameterSpec (index);

            EXPECT_EQ (spec.nodeID, node) << index;
            EXPECT_EQ (spec.parameterID, TVKConstants::allParameterIDs[index]);
            // The key is the tail of the identifier: "InputGain" ends
            // "TVKCrushDistortionNode_SlotA_InputGain".
            EXPECT_TRUE (spec.parameterID.endsWith ("_" + spec.key)) << spec.parameterID;

            // These two change places in node 24: the list gives 62 before 1148, but their rows
            // are 3 and 2. The end of this test checks them by number.
            if (index != 62 && index != 1148)
            {
                EXPECT_EQ (spec.indexInNode, position) << index;
            }
        }
    }

    for (int index = 0; index < numCatalogueParameters; ++index)
        EXPECT_EQ (seen[static_cast<size_t> (index)], 1) << index;

    EXPECT_EQ (getParameterSpec (1148).indexInNode, 2);
    EXPECT_EQ (getParameterSpec (62).indexInNode, 3);
}

TEST (ParameterSpec, ModulationAndMappingFactsHoldForTheWholeCatalogue)
{
    int notModulatable = 0;
    int severalMappings = 0;

    for (int index = 0; index < numCatalogueParameters; ++index)
    {
        const auto spec = getParameterSpec (index);
        // An ASSERT, because the bounds check on defaultMapping makes sense only if there is at
        // least one mapping.
        ASSERT_FALSE (spec.mappings.isEmpty()) << index;
        EXPECT_TRUE (spec.modulationSlotKeys.empty());
        EXPECT_GE (spec.defaultMapping, 0);
        EXPECT_LT (spec.defaultMapping, spec.mappings.size());
        EXPECT_EQ (spec.hasMultipleMappings, spec.mappings.size() > 1);

        for (const auto& mapping : spec.mappings)
        {
            EXPECT_TRUE (mapping.valueToText != nullptr && mapping.textToValue != nullptr);
            // The one default below its range: the LFO rate's whole divisions of slots 1 to 4 (0, read as 8).
            const auto lowest =
                index <= 37 && mapping.kind == TVKConverterKinds::syncRateWholeInverted ? 0.0f : mapping.start;
            EXPECT_GE (mapping.defaultValue, lowest) << index;
            EXPECT_LE (mapping.defaultValue, mapping.end) << index;
        }

        if (spec.hasMultipleMappings)
        {
            ++severalMappings;
            EXPECT_TRUE (spec.isModulatable);
            // The name is built from the key, so "Rate" gives "RateCurrentMapping". A parameter
            // with a single mapping has nothing to choose and leaves it null.
            EXPECT_EQ (spec.currentMappingKey.toString(), spec.key + "CurrentMapping");
        }
        else
        {
            EXPECT_TRUE (spec.currentMappingKey.isNull());
        }

        if (spec.isModulatable)
        {
            EXPECT_GE (spec.firstModulationChannel, 0);
            EXPECT_EQ (spec.modAmountKey, spec.key + "ModAmount");
            EXPECT_EQ (spec.depthModRangeKey, spec.key + "DepthModRange");
        }
        else
        {
            ++notModulatable;
            EXPECT_EQ (spec.firstModulationChannel, -1);
            EXPECT_TRUE (spec.modAmountKey.isEmpty() && spec.modBypassKey.isEmpty() && spec.modBiPolarKey.isEmpty() &&
                         spec.modRemapSkewKey.isEmpty() && spec.depthModRangeKey.isEmpty());
        }
    }

    // Totals over the whole catalogue. They catch an entry whose flags changed together, which the
    // checks of each spec on its own would let through.
    EXPECT_EQ (notModulatable, 171);
    EXPECT_EQ (severalMappings, 60);
}

TEST (ParameterSpec, FirstModulationChannels)
{
    // Channels go up in steps of 40 within a node, as with 2, 42 and 82 for indices 60, 61 and
    // 1148. The multiple is not simply the row: index 162 is row 22 of its node but has 2 + 40 * 8
    // = 322. A parameter that can't be modulated, such as 62, has -1.
    const struct
    {
        int index;
        int channel;
    } cases[] = { { 90, 2 },
                  { 91, 42 },
                  { 0, 0 },
                  { 2, 0 },
                  { 3, 40 },
                  { 8, 2 },
                  { 58, 2 },
                  { 59, 42 },
                  { 60, 2 },
                  { 61, 42 },
                  { 1148, 82 },
                  { 62, -1 },
                  { 63, 6 },
                  { 1149, 6 + 40 * 22 },
                  { 85, 3 },
                  { 89, 4 },
                  { 1146, 4 },
                  { 1147, 44 },
                  { 140 + 22, 2 + 40 * 8 } };

    for (const auto& c : cases)
        EXPECT_EQ (getParameterSpec (c.index).firstModulationChannel, c.channel) << c.index;
}

TEST (ParameterSpec, KnownMappings)
{
    const auto freezeRate = getParameterSpec (59);
    ASSERT_EQ (freezeRate.mappings.size(), 2);
    // The second mapping is the default, so the starting value of 12 is a step of the sync rate
    // and not a time.
    EXPECT_EQ (freezeRate.defaultMapping, 1);
    EXPECT_EQ (freezeRate.mappings[0].kind, TVKConverterKinds::time);
    EXPECT_EQ (freezeRate.mappings[1].kind, TVKConverterKinds::syncRate);
    EXPECT_FLOAT_EQ (freezeRate.mappings[1].defaultValue, 12.0f);

    const auto lfoRate = getParameterSpec (2);
    ASSERT_EQ (lfoRate.mappings.size(), 5);
    EXPECT_EQ (lfoRate.mappings[4].kind, TVKConverterKinds::syncRateDottedInverted);
    EXPECT_EQ (lfoRate.currentMappingKey.toString(), "RateCurrentMapping");

    const auto glide = getParameterSpec (1148);
    EXPECT_EQ (glide.key, "GlideTime");
    EXPECT_EQ (glide.mappings[0].kind, TVKConverterKinds::timeInverted);
    EXPECT_FLOAT_EQ (glide.mappings[0].skew, 1.204f);
    EXPECT_EQ (glide.mappings[0].interval, 0.0f);

    const auto interval = getParameterSpec (64);
    EXPECT_EQ (interval.key, "Osc1Interval");
    ASSERT_EQ (interval.mappings.size(), 2);
    EXPECT_EQ (interval.mappings[0].kind, TVKConverterKinds::scaleDegrees);
    EXPECT_EQ (interval.currentMappingKey.toString(), "Osc1IntervalCurrentMapping");

    const auto inputGain = getParameterSpec (90);
    EXPECT_EQ (inputGain.parameterID, "TVKCrushDistortionNode_SlotA_InputGain");
    EXPECT_EQ (inputGain.mappings[0].kind, TVKConverterKinds::decibel);
    EXPECT_FLOAT_EQ (inputGain.mappings[0].start, -48.0f);
    // The bottom of the range is written as minus infinity and not as -48. The literal holds a
    // character outside ASCII, hence fromUTF8.
    EXPECT_EQ (inputGain.mappings[0].valueToText (-48.0f, true), juce::String::fromUTF8 ("-∞ dB"));
}

TEST (ParameterSpec, CopiedMappingsOwnTheirConverters)
{
    // Declared outside the block so that it outlives the spec it is copied from; the converters
    // are called only after that spec is gone.
    TVKParameterMapping copy;

    {
        const auto spec = getParameterSpec (90);
        copy = spec.mappings[0];
    }

    EXPECT_EQ (copy.valueToText (-6.0f, true), "-6.0 dB");
    // Text without a unit is accepted too.
    EXPECT_FLOAT_EQ (copy.textToValue ("-6"), -6.0f);
    // target gives a pointer only if the function holds exactly this type, so the converter must
    // be stored directly and not wrapped in a lambda.
    EXPECT_NE (copy.valueToText.target<TVKTextToValue_Decibel>(), nullptr);
}
