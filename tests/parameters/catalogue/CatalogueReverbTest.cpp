/*
 * Checks the ten catalogue parameters of the reverb in each of its twelve slots. A constant table
 * feeds both the entry check and the host parameter check, while a second list pins chosen entries
 * by literal index. The remaining tests cover float precision, converter limits and whether a
 * record's converters still work once another record is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CatalogueTestSupport.h"

namespace
{
using namespace orvia::test::catalogue;

namespace Kinds = TVKConverterKinds;

// Slot A starts at index 99 on node 33, and each later slot adds 88 indices and 11 nodes. Slot L
// starts at 99 + 11 * 88 = 1067 on node 154, so its row 9 is index 1076.
constexpr SlotLayout reverb { 99, 33 };
// Both row constants are positions in the table below and must follow its order.
constexpr int decayRow = 4;
constexpr int filterRow = 8;

const SingleMappingKind& reverbKind()
{
    // Built once, on the first call, and before kind, whose initialiser reads it.
    static const std::vector<SingleMappingRow> rows {
        gainRow ("InputGain", "Input"),
        gainRow ("OutputGain", "Output"),
        { "ReverbMix", "Mix", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.5f, 0.5, "50%", "0%", "100%" },
        { "ReverbSize", "Size", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.5f, 0.5, "50%", "0%", "100%" },
        { "ReverbDecay", "Decay", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.3f, 0.3, "30%", "0%", "100%" },
        { "ReverbModulation", "Modulation", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.5f, 0.5, "50%", "0%", "100%" },
        { "ReverbDuckAmount", "Duck Amount", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.0f, 0.0, "0%", "0%", "100%" },
        { "ReverbDuckTime", "Duck Time", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.5f, 0.5, "50%", "0%", "100%" },
        { "ReverbFilterHz", "Freq", Kinds::hz, 20.0f, 20000.0f, 3.0f, 650.0f, 0.50396, "650 Hz", "20.0 Hz",
          "20.0 kHz" },
        { "ReverbFilterWidth", "Width", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.5f, 0.5, "50%", "0%", "100%" },
    };
    // The key pointer comes from a shared constant array. The totals are per kind over twelve
    // slots: seven percent rows give 84, two gain rows 24 and the filter frequency 12.
    static const SingleMappingKind kind { "TVKSimpleReverbNode",
                                          "Reverb",
                                          reverb,
                                          rows,
                                          TVKConstants::simpleReverbModulationKeys.data(),
                                          1.0e-5,
                                          { { "Decibel", 24 }, { "Percent", 84 }, { "Hz", 12 } } };
    return kind;
}

} // namespace

// Slots A to D and E to L carry the same ten rows.
TEST (CatalogueReverb, EveryEntryOfEverySlot)
{
    expectEveryEntryOfEverySlot (reverbKind());
}

TEST (CatalogueReverb, QuotedEntries)
{
    // Modulation channels depend on the row and not on the slot: 2 + 40 * 7 = 282 for Duck Time.
    // That this equals its catalogue index in slot C is a coincidence.
    const struct
    {
        int index;
        const char* parameterID;
        const char* name;
        int nodeID, indexInNode, firstModulationChannel;
    } entries[] = {
        { 99, "TVKSimpleReverbNode_SlotA_InputGain", "Reverb A Input", 33, 0, 2 },
        { 187, "TVKSimpleReverbNode_SlotB_InputGain", "Reverb B Input", 44, 0, 2 },
        { 282, "TVKSimpleReverbNode_SlotC_ReverbDuckTime", "Reverb C Duck Time", 55, 7, 282 },
        { 372, "TVKSimpleReverbNode_SlotD_ReverbFilterWidth", "Reverb D Width", 66, 9, 362 },
        { 451, "TVKSimpleReverbNode_SlotE_InputGain", "Reverb E Input", 77, 0, 2 },
        { 539, "TVKSimpleReverbNode_SlotF_InputGain", "Reverb F Input", 88, 0, 2 },
        { 1076, "TVKSimpleReverbNode_SlotL_ReverbFilterWidth", "Reverb L Width", 154, 9, 362 },
    };

    for (const auto& e : entries)
    {
        SCOPED_TRACE (e.index);
        const auto spec = getParameterSpec (e.index);
        EXPECT_EQ (spec.parameterID, e.parameterID);
        EXPECT_EQ (spec.name, e.name);
        EXPECT_EQ (spec.nodeID, e.nodeID);
        EXPECT_EQ (spec.indexInNode, e.indexInNode);
        EXPECT_EQ (spec.firstModulationChannel, e.firstModulationChannel);
    }

    // Modulation keys carry no slot letter, so the same row in slots A and B has the same key.
    EXPECT_EQ (getParameterSpec (187).modAmountKey, getParameterSpec (99).modAmountKey);
    EXPECT_EQ (getParameterSpec (282).modRemapSkewKey, "ReverbDuckTimeModRemapSkew");
    // The entries just before and just after slot A's ten rows belong to other effects.
    EXPECT_EQ (getParameterSpec (98).parameterID, "TVKCrushDistortionNode_SlotA_CrushFilterBandWidth");
    EXPECT_EQ (getParameterSpec (109).parameterID, "TVKSimpleChorusNode_SlotA_InputGain");
}

TEST (CatalogueReverb, DefaultsAndConverterTexts)
{
    // The decay default is the float nearest 0.3.
    const auto decay = getParameterSpec (reverb.index (5, decayRow)).mappings[0];
    EXPECT_EQ (static_cast<double> (decay.defaultValue), static_cast<double> (0.3f));
    // A default kept as the double 0.3 would differ by about 1.2e-8, too little for the usual
    // tolerances to notice.
    EXPECT_NE (static_cast<double> (decay.defaultValue), 0.3);
    EXPECT_NEAR (static_cast<double> (decay.defaultValue), 0.300000011920929, 1.0e-15);

    const auto gain = getParameterSpec (reverb.index (0, 1)).mappings[0];
    // The escaped bytes are the UTF-8 form of the infinity sign. fromUTF8 is needed because a
    // plain juce::String literal is expected to be ASCII.
    EXPECT_EQ (gain.valueToText (-48.0f, false), juce::String::fromUTF8 ("-\xe2\x88\x9e"));
    EXPECT_EQ (gain.valueToText (-47.96f, true), "-48.0 dB");
    EXPECT_FLOAT_EQ (gain.textToValue ("6 dB"), 6.0f);
    EXPECT_FLOAT_EQ (gain.textToValue ("100"), 12.0f);
    EXPECT_FLOAT_EQ (gain.textToValue ("-100"), -48.0f);

    const auto duckTime = getParameterSpec (reverb.index (9, 7)).mappings[0];
    EXPECT_EQ (duckTime.valueToText (0.25f, true), "25%");
    EXPECT_FLOAT_EQ (duckTime.textToValue ("150"), 1.0f);
    EXPECT_FLOAT_EQ (duckTime.textToValue ("-5"), 0.0f);

    const auto filter = getParameterSpec (reverb.index (0, filterRow)).mappings[0];
    EXPECT_FLOAT_EQ (filter.textToValue ("1.5 kHz"), 1500.0f);
    EXPECT_FLOAT_EQ (filter.textToValue ("abc"), 20.0f);
    EXPECT_NEAR (filter.range.convertFrom0to1 (0.0), 20.0, 1.0e-3);
    EXPECT_NEAR (filter.range.convertFrom0to1 (0.5), 632.46, 0.01);
    EXPECT_NEAR (filter.range.convertFrom0to1 (1.0), 20000.0, 0.01);
    // With a range of 20 to 20000 the position is log10(hz / 20) / 3, and 650 / 20 is 32.5, giving
    // about 0.50396.
    EXPECT_NEAR (filter.range.convertTo0to1 (650.0), std::log10 (32.5) / 3.0, 1.0e-5);
}

TEST (CatalogueReverb, HostParametersAtTheirDefaults)
{
    // Slots A, D, E and L are the first and last of the two slot groups, A to D and E to L.
    expectHostParametersAtTheirDefaults (reverbKind(), { 0, 3, 4, numSlots - 1 });
}

TEST (CatalogueReverb, RecordsShareNoConverter)
{
    // Both the kept record and the copy are used after the first record is dropped. A converter
    // shared with that record, or owned by it, would fail here, so text output, text input and the
    // range are each tried.
    const auto records = buildTwoRecordsAndDropTheFirst<TVKTextToValue_Hz> (reverb.index (7, filterRow));
    EXPECT_EQ (records.kept().valueToText (20000.0f, true), "20.0 kHz");
    EXPECT_FLOAT_EQ (records.copy.textToValue ("650 Hz"), 650.0f);
    EXPECT_NEAR (records.copy.range.convertTo0to1 (650.0), 0.50396, 1.0e-5);
}
