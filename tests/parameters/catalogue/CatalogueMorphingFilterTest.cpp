/*
 * Checks the seven catalogue parameters of the morphing filter in each of its twelve slots. One
 * table describes a slot row by row and a shared helper compares the catalogue with it; the other
 * tests pin literal indices, the cutoff curve, the text conversions and the host defaults. Literal
 * indices stand beside the layout arithmetic on purpose, so a shifted block shows up even where
 * the table still fits. The tests share nothing but constant data and can run in any order.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "CatalogueTestSupport.h"

namespace
{
using namespace orvia::test::catalogue;

namespace Kinds = TVKConverterKinds;

// First catalogue index and first node, both for slot A. Each later slot adds 88 indices and 11
// nodes: slot H starts at 133 + 7 * 88 = 749 on node 37 + 77 = 114, so its row 6 is index 755.
constexpr SlotLayout filter { 133, 37 };
// Position of FilterCutoff in the table below; it has to follow any reordering there.
constexpr int cutoffRow = 3;

// The filter builds its own modulation key strings.
const SingleMappingKind& filterKind()
{
    // Row order is the expected index within the node. The numbers are start, end, skew, default
    // and normalised default, then come the texts at default, start and end. Spread's default 0 in
    // -1 to 1 lies at (0 + 1) / 2 = 0.5.
    static const std::vector<SingleMappingRow> rows {
        gainRow ("InputGain", "Input"),
        gainRow ("OutputGain", "Output"),
        { "FilterMix", "Mix", Kinds::percent, 0.0f, 1.0f, 1.0f, 1.0f, 1.0, "100%", "0%", "100%" },
        { "FilterCutoff", "Cutoff", Kinds::hz, 20.0f, 20000.0f, 3.0f, 2500.0f, 0.69897, "2.50 kHz", "20.0 Hz",
          "20.0 kHz" },
        { "FilterResonanceNorm", "Resonance", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.1f, 0.1, "10%", "0%", "100%" },
        { "FilterSpread", "Spread", Kinds::percent, -1.0f, 1.0f, 1.0f, 0.0f, 0.5, "0%", "-100%", "100%" },
        { "FilterMorph", "Morph", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.0f, 0.0, "0%", "0%", "100%" },
    };
    // The closing totals cover twelve slots: two gain rows give 24, four percent rows 48, the
    // cutoff 12. Adding a row changes them too.
    static const SingleMappingKind kind { "TVKMorphingFilterNode",
                                          "Filter",
                                          filter,
                                          rows,
                                          nullptr,
                                          1.0e-5,
                                          { { "Decibel", 24 }, { "Percent", 48 }, { "Hz", 12 } } };
    return kind;
}
} // namespace

// Slots A to L share one template; only the letter and the node differ.
TEST (CatalogueMorphingFilter, EverySlotFollowsTheTemplate)
{
    expectEveryEntryOfEverySlot (filterKind());
}

TEST (CatalogueMorphingFilter, SlotSpotChecks)
{
    const struct
    {
        int index;
        const char* parameterID;
        const char* name;
        int node;
        int row;
    } cases[] = { { 221, "TVKMorphingFilterNode_SlotB_InputGain", "Filter B Input", 48, 0 },
                  { 755, "TVKMorphingFilterNode_SlotH_FilterMorph", "Filter H Morph", 114, 6 },
                  { 837, "TVKMorphingFilterNode_SlotI_InputGain", "Filter I Input", 125, 0 },
                  { 925, "TVKMorphingFilterNode_SlotJ_InputGain", "Filter J Input", 136, 0 },
                  { 1015, "TVKMorphingFilterNode_SlotK_FilterMix", "Filter K Mix", 147, 2 },
                  { 1105, "TVKMorphingFilterNode_SlotL_FilterResonanceNorm", "Filter L Resonance", 158, 4 },
                  { 1107, "TVKMorphingFilterNode_SlotL_FilterMorph", "Filter L Morph", 158, 6 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        const auto spec = getParameterSpec (c.index);
        EXPECT_EQ (spec.parameterID, c.parameterID);
        EXPECT_EQ (spec.name, c.name);
        EXPECT_EQ (spec.nodeID, c.node);
        EXPECT_EQ (spec.indexInNode, c.row);
    }

    // The neighbours of a filter block belong to other effects.
    for (const auto index : { 836, 844, 924, 932 })
        EXPECT_FALSE (getParameterSpec (index).parameterID.startsWith ("TVKMorphingFilterNode")) << index;
}

TEST (CatalogueMorphingFilter, CutoffIsLogarithmic)
{
    // The points follow 20 * 1000^p, so p = 1/3 gives 200 Hz. The 3 in the table's skew column is
    // therefore a power of ten, not a JUCE skew factor.
    const auto cutoff = getParameterSpec (filter.index (9, cutoffRow)).mappings[0];

    const struct
    {
        double proportion;
        double hz;
        const char* text;
    } points[] = { { 0.0, 20.0, "20.0 Hz" },    { 0.25, 112.47, "112 Hz" },        { 1.0 / 3.0, 200.0, "200 Hz" },
                   { 0.5, 632.46, "632 Hz" },   { 2.0 / 3.0, 2000.0, "2.00 kHz" }, { 0.75, 3556.56, "3.56 kHz" },
                   { 1.0, 20000.0, "20.0 kHz" } };

    for (const auto& p : points)
    {
        SCOPED_TRACE (p.proportion);
        const auto hz = cutoff.range.convertFrom0to1 (p.proportion);
        EXPECT_NEAR (hz, p.hz, p.hz * 1.0e-4);
        EXPECT_EQ (cutoff.valueToText (static_cast<float> (hz), true), p.text);
    }

    // A k multiplies by 1000; results outside 20 to 20000 land on the nearer end.
    EXPECT_FLOAT_EQ (cutoff.textToValue ("2k"), 2000.0f);
    EXPECT_FLOAT_EQ (cutoff.textToValue ("50000"), 20000.0f);
    EXPECT_FLOAT_EQ (cutoff.textToValue ("5"), 20.0f);
}

TEST (CatalogueMorphingFilter, GainAndPercentTextsAndHostDefaults)
{
    const auto gain = getParameterSpec (filter.index (0, 1)).mappings[0];
    EXPECT_EQ (gain.valueToText (-48.0f, true), juce::String::fromUTF8 ("-∞ dB"));
    EXPECT_EQ (gain.valueToText (-48.0f, false), juce::String::fromUTF8 ("-∞"));
    EXPECT_FLOAT_EQ (gain.textToValue ("13 dB"), 12.0f);

    // Typed numbers are percentages: 150 becomes 1.5 and is held at 1.0.
    EXPECT_FLOAT_EQ (getParameterSpec (filter.index (0, 2)).mappings[0].textToValue ("150"), 1.0f);

    const auto spread = getParameterSpec (filter.index (11, 5)).mappings[0];
    EXPECT_FLOAT_EQ (spread.textToValue ("-50"), -0.5f);
    EXPECT_EQ (spread.valueToText (-1.0f, true), "-100%");
    EXPECT_EQ (spread.valueToText (1.0f, true), "100%");

    const struct
    {
        int row;
        float normalisedDefault;
    } defaults[] = { { 0, 0.8f }, { 1, 0.8f }, { 2, 1.0f }, { 3, 0.69897f }, { 4, 0.1f }, { 5, 0.5f }, { 6, 0.0f } };

    for (const auto& d : defaults)
    {
        TVKParameter parameter (filter.index (8, d.row), nullptr);
        EXPECT_NEAR (parameter.getDefaultValue(), d.normalisedDefault, 1.0e-5f) << d.row;
        // The largest int is JUCE's step count for a continuous parameter.
        EXPECT_EQ (parameter.getNumSteps(), std::numeric_limits<int>::max()) << d.row;
    }
}
