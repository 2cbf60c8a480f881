/*
 * Completes one equalizer parameter record from two small tables: the leading rows, and one set of
 * band rows reused for every band. resolveEqRow expands a position in the node into its row, full
 * key and host name words, and fillEqEntry accepts the result only if that key equals the record's
 * own. The filler also marks the row as modulatable and works out its first modulation channel.
 */
#include "parameters/catalogue/TVKCatalogueEntries.h"
#include "parameters/catalogue/TVKCatalogueMappings.h"

#include <iterator>

namespace TVKParameterCatalogue
{
namespace
{
struct EqRow
{
    const char* keySuffix; // the key, or what follows "Filter<band>" in a band row's key
    const char* shortName;
    const char* words; // the host name after the slot letter; empty in band rows
    TVKCatalogueMappingData mapping;
};

constexpr float bandRangeDb = 36.0f; // band Q (in dB of Q) and band gain

using C = TVKCatalogueConverter;

constexpr EqRow leadingRows[] {
    { "InputGain", "Input", "Input", { C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f } },
    { "OutputGain", "Output", "Output", { C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f } },
    { "Mix", "Mix", "EQ Mix", { C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f } },
};

// One band's rows; the frequency default is per band.
constexpr EqRow bandRows[] {
    { "Freq", "Freq", "", { C::hzCurve, audioBandLowHz, audioBandHighHz, 0.0f, hertzCurveExponent, 0.0f } },
    { "Q", "Q", "", { C::percentScaledBipolar, -bandRangeDb, bandRangeDb, 0.0f, 1.0f, 0.0f } },
    { "Gain", "Gain", "", { C::decibelNoSilence, -bandRangeDb, bandRangeDb, 0.0f, 1.0f, 0.0f } },
};

// The length of this list also sets the number of bands, and with it the row count checked below.
constexpr float bandFrequencyDefaults[] { 100.0f, 350.0f, 1500.0f, 6000.0f };

constexpr int numLeadingRows = static_cast<int> (std::size (leadingRows));
constexpr int rowsPerBand = static_cast<int> (std::size (bandRows));
constexpr int numBands = static_cast<int> (std::size (bandFrequencyDefaults));
// 3 leading rows + 3 rows for each of 4 bands = 15.
constexpr int numEqRows = numLeadingRows + rowsPerBand * numBands;
static_assert (numEqRows == TVKConstants::getKeyCount (TVKConstants::simpleEQParameterKeys));

constexpr int audioInputChannels = 2;
constexpr int channelsPerModulatableRow = 40;

struct ResolvedEqRow
{
    EqRow row;
    juce::String key;
    juce::String words;
};

// Needs a position from 0 to numEqRows - 1, as it indexes the tables unchecked. Position 7 gives
// (7 - 3) / 3 = 1 and remainder 1, the second band's Q: key "Filter2Q", words "Filter 2 Q".
ResolvedEqRow resolveEqRow (int position)
{
    if (position < numLeadingRows)
    {
        const auto& row = leadingRows[position];
        return { row, row.keySuffix, row.words };
    }

    const auto band = (position - numLeadingRows) / rowsPerBand;
    // A copy, because the default is replaced per band while the table stays constant.
    auto row = bandRows[(position - numLeadingRows) % rowsPerBand];
    const juce::String bandNumber (band + 1);

    // The curve converter is what marks the frequency row here; another band row using it would
    // take the frequency default too.
    if (row.mapping.converter == C::hzCurve)
        row.mapping.defaultValue = bandFrequencyDefaults[band];

    return { row, "Filter" + bandNumber + row.keySuffix, "Filter " + bandNumber + " " + row.shortName };
}
} // namespace

void fillEqEntry (TVKParameterSpec& spec, int slot)
{
    jassert (juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots));

    if (! juce::isPositiveAndBelow (spec.indexInNode, numEqRows))
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    const auto resolved = resolveEqRow (spec.indexInNode);

    // Catches a table order that has drifted from the order of the node's keys.
    if (spec.key != resolved.key)
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    const auto& keys = TVKConstants::simpleEQModulationKeys[static_cast<size_t> (spec.indexInNode)];

    spec.shortName = resolved.row.shortName;
    spec.name = makeEffectEntryName ("Equalizer", slot, resolved.words);
    // Must come before setSharedModulationKeys, which copies nothing for a record that is not
    // modulatable.
    spec.isModulatable = true;
    // Blocks of 40 channels follow the two audio inputs: row 0 starts at channel 2, row 5 at 2 +
    // 40 * 5 = 202.
    spec.firstModulationChannel = audioInputChannels + channelsPerModulatableRow * spec.indexInNode;
    setSharedModulationKeys (spec, keys);
    spec.mappings.add (makeCatalogueMapping (resolved.row.mapping));
}
} // namespace TVKParameterCatalogue
