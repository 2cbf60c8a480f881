/*
 * Assembles the complete record of one parameter from its catalogue index. A table built once
 * turns the index into a node and row; makeParameterSpec derives the key, provisional names and
 * modulation channels from these, then hands the record to the filler for its node. Effect nodes
 * go through a dispatch table, with mappings guessed from the key's wording as fallback. Mapping
 * facts are computed last, because they depend on what the filler added.
 */
#include "parameters/catalogue/TVKParameterCatalogue.h"

#include "parameters/catalogue/TVKCatalogueEntries.h"
#include "parameters/catalogue/TVKCatalogueVoiceChain.h"

#include <vector>

#include "constants/TVKNodeNames.h"
#include "constants/TVKParameterIdentifiers.h"
#include "parameters/TVKTextToValue.h"

namespace TVKParameterCatalogue
{
namespace
{
namespace Kinds = TVKConverterKinds;

// Named "Retune Glide Time" by the voice-chain table; the next index appears there as "Resynth
// Breath".
constexpr int glideTimeIndex = 1148;
constexpr int unvoicedAmountIndex = 1149;
// JUCE uses a higher version hint for parameters added later, so that Audio Unit hosts keep the
// order of the existing ones.
constexpr int appendedVersionHint = 2;
constexpr int modulationChannelsPerParameter = 40;

constexpr float hzCurve = 3.0f;
constexpr float audioLowHz = 20.0f;
constexpr float audioHighHz = 20000.0f;
constexpr float defaultFilterHz = 1000.0f;

struct CatalogueSlot
{
    int nodeID = 0;
    int indexInNode = 0;
};

// Node and row of every index, inverted from the node lists once.
const std::vector<CatalogueSlot>& getCatalogueSlots()
{
    // Initialised on first use; C++ makes other threads wait until the lambda is done. The lambda
    // must not call getCatalogueSlots itself, directly or through getModulatablePosition.
    static const std::vector<CatalogueSlot> slots = []
    {
        std::vector<CatalogueSlot> table (static_cast<size_t> (numCatalogueParameters));

        // Node numbers start at 1, so a nodeID of 0 in the table means that no node list named
        // that index.
        for (int node = 1; node <= TVKConstants::numGraphNodes; ++node)
        {
            const auto indices = getCatalogueIndicesForNode (node);

            for (int position = 0; position < indices.size(); ++position)
                table[static_cast<size_t> (indices[position])] = { node, position };
        }

        // Glide time was appended to the pitch detection node as its row 2.
        constexpr int referenceNoteShiftIndex = 62;
        // Both assignments have to follow the loop, which writes plain list positions. They belong
        // together: the reference note moves to row 3 to make way for glide time at row 2. The new
        // rows also decide the channel numbers, since getModulatablePosition compares them.
        table[static_cast<size_t> (glideTimeIndex)].indexInNode = 2;
        table[static_cast<size_t> (referenceNoteShiftIndex)].indexInNode = 3;
        return table;
    }();

    return slots;
}

bool isEffectNode (int node) noexcept
{
    using namespace TVKConstants;

    // Each effect slot owns a run of numEffectKinds nodes from its first one; the upper bound is
    // exclusive.
    for (int slot = 0; slot < numEffectSlots; ++slot)
        if (node >= getEffectNode (slot, 0) && node < getEffectNode (slot, 0) + numEffectKinds)
            return true;

    return false;
}

// Counts the input channels that come before a node's modulation channels, which makes it the base
// of every firstModulationChannel computed in makeParameterSpec. A wrong count shifts all
// modulation inputs of that node.
int getFixedInputCount (int node) noexcept
{
    using namespace TVKConstants;

    constexpr int twoFixedInputs = 2;
    constexpr int modulatorProcessorInputs = 3;
    constexpr int lpcAndOutputInputs = 4;
    constexpr int carrierInputs = 6;

    switch (node)
    {
        case modulatorInputNode:
        case pitchDetectionNode:
            return twoFixedInputs;
        case modulatorProcessorNode:
            return modulatorProcessorInputs;
        case lpcVocoderNode:
        case vocoderOutputNode:
            return lpcAndOutputInputs;
        case carrierProcessorNode:
            return carrierInputs;
        default:
            break;
    }

    // One past the final slot's last node despite its name, hence the strict comparison below.
    const auto lastModulatorNode = firstModulatorSlotNode + numModulatorSlots * nodesPerModulatorSlot;

    if (node >= firstModulatorSlotNode && node < lastModulatorNode)
    {
        // The third node of a slot is the follower, matching "Follow" in the modulation source
        // tables; the LFO and curve nodes have no fixed inputs.
        const auto isFollower = (node - firstModulatorSlotNode) % nodesPerModulatorSlot == 2;
        return isFollower ? twoFixedInputs : 0;
    }

    return isEffectNode (node) ? twoFixedInputs : 0;
}

// Everything is modulatable unless listed here. The answer feeds both the record's own flag and
// the channel numbers of later rows in the same node, so excluding a key moves those rows down by
// 40 channels.
bool isModulatableKey (int node, const juce::String& key)
{
    using namespace TVKConstants;

    if (node == modulatorInputNode)
        return key != "InputGain" && key != "GateAmount";

    if (node == pitchDetectionNode)
        return key != "ReferenceNoteShift";

    // Matches by wording to cover all bands and both directions at once: "Ratio_Band" catches
    // UpwardRatio_Band0 as well as DownwardRatio_Band2. It counts only on effect nodes.
    const auto isCompressorFixed =
        key.startsWith ("CrossoverFreq") || key.contains ("Threshold_Band") || key.contains ("Ratio_Band");
    return ! (isEffectNode (node) && isCompressorFixed);
}

TVKParameterMapping percent (float start = 0.0f, float end = 1.0f, float defaultValue = 0.0f)
{
    return makeParameterMapping<TVKTextToValue_Percent> (Kinds::percent, start, end, 0.0f, 1.0f, defaultValue);
}

TVKParameterMapping hzCurveMapping (float start, float end, float defaultValue)
{
    return makeCurveParameterMapping<TVKTextToValue_Hz, TVKParameterCustomCurve_Hz> (Kinds::hz, start, end, hzCurve,
                                                                                     defaultValue);
}

// Interval 1 and no skew, for values that are positions in a list; continuous below differs only
// in its interval of 0.
template <typename Converter>
TVKParameterMapping stepped (const juce::Identifier& kind, float start, float end, float defaultValue)
{
    return makeParameterMapping<Converter> (kind, start, end, 1.0f, 1.0f, defaultValue);
}

template <typename Converter>
TVKParameterMapping continuous (const juce::Identifier& kind, float start, float end, float defaultValue)
{
    return makeParameterMapping<Converter> (kind, start, end, 0.0f, 1.0f, defaultValue);
}

// Effect k of slot s is node firstEffectNode + 11 s + k.
void fillEffectEntry (TVKParameterSpec& spec)
{
    constexpr int firstEffectNode = 32;
    constexpr int nodesPerSlot = 11;
    using Filler = void (*) (TVKParameterSpec&, int);
    // The position is the effect kind, so the order must follow the node order within a slot.
    // Kinds 8 to 10 have no filler and take the provisional mappings.
    static constexpr Filler fillers[] { fillCrushDistortionEntry,
                                        fillReverbEntry,
                                        fillChorusEntry,
                                        fillDelayEntry,
                                        fillRingShiftEntry,
                                        fillMorphingFilterEntry,
                                        fillMultiBandCompressorEntry,
                                        fillEqEntry };

    // Node 48 gives offset 16, so slot 1 and kind 5, the morphing filter.
    const auto offset = spec.nodeID - firstEffectNode;
    const auto slot = offset / nodesPerSlot;
    const auto kind = offset % nodesPerSlot;

    // The offset needs its own test: node 21 would give -11, whose remainder is 0, and would pass
    // as kind 0.
    if (offset >= 0 && juce::isPositiveAndBelow (kind, static_cast<int> (std::size (fillers))))
        fillers[kind](spec, slot);
    else
        addProvisionalEffectMappings (spec);
}

// Counts the modulatable parameters of a node that stand in rows before the given one. Each takes
// 40 channels, so with two of them ahead, a parameter on a node with two fixed inputs starts at 2
// + 40 * 2 = 82.
int getModulatablePosition (int node, int row)
{
    int position = 0;

    for (const auto index : getCatalogueIndicesForNode (node))
    {
        const auto& slot = getCatalogueSlots()[static_cast<size_t> (index)];

        // Compares stored rows instead of loop positions, because the list order and the row order
        // differ for the pitch detection node.
        if (slot.indexInNode < row)
        {
            const auto id = TVKConstants::allParameterIDs[index];
            const auto key = id.fromFirstOccurrenceOf (TVKConstants::getNodeName (node) + "_", false, false);

            if (isModulatableKey (node, key))
                ++position;
        }
    }

    return position;
}
} // namespace

// Chooses mappings from the key's wording alone, for effects without a filler and for keys a
// filler does not know. Tests run from exact names to loose patterns and the first match wins, so
// RingShiftFrequency has to be caught before the general "Freq" test. Names are left as they are.
void addProvisionalEffectMappings (TVKParameterSpec& spec)
{
    auto& mappings = spec.mappings;
    const auto& key = spec.key;

    if (key == "InputGain" || key == "OutputGain")
        mappings.add (continuous<TVKTextToValue_Decibel> (Kinds::decibel, -48.0f, 12.0f, 0.0f));
    else if (key == "DelayTime")
    {
        constexpr float longestDelaySeconds = 2.0f;
        mappings.add (continuous<TVKTextToValue_Time> (Kinds::time, 0.001f, longestDelaySeconds, 0.25f));
        mappings.add (stepped<TVKTextToValue_SyncRate> (Kinds::syncRate, 0.0f, 30.0f, 15.0f));
        // Starts on the synced divisions, the second mapping added; branches that do not set this
        // leave the default mapping as it was.
        spec.defaultMapping = 1;
    }
    else if (key == "RingShiftFrequency")
    {
        constexpr float widestShiftHz = 5000.0f;
        constexpr float lastBipolarDivision = 56.0f;
        constexpr float zeroBipolarDivision = 28.0f;
        mappings.add (hzCurveMapping (-widestShiftHz, widestShiftHz, 0.0f));
        // Evenly spaced steps, whereas the ring shifter's own filler skews the same 0 to 56 range
        // about its middle.
        mappings.add (stepped<TVKTextToValue_SyncRateBipolar> (Kinds::syncRateBipolar, 0.0f, lastBipolarDivision,
                                                               zeroBipolarDivision));
    }
    else if (key == "ChorusRate")
        mappings.add (hzCurveMapping (0.0f, 20.0f, 1.0f));
    else if (key.contains ("Freq") || key.endsWith ("Hz") || key == "FilterCutoff")
        mappings.add (hzCurveMapping (audioLowHz, audioHighHz, defaultFilterHz));
    else if (key.contains ("Threshold_Band"))
        mappings.add (continuous<TVKTextToValue_DecibelNoSilence> (Kinds::decibelNoSilence, -60.0f, 0.0f, 0.0f));
    else if (key.contains ("Ratio_Band"))
        mappings.add (continuous<TVKTextToValue_ValueOverOne> (Kinds::valueOverOne, 1.0f, 64.0f, 1.0f));
    else if (key.startsWith ("MakeupGain") || (key.startsWith ("Filter") && key.endsWith ("Gain")))
        mappings.add (continuous<TVKTextToValue_DecibelNoSilence> (Kinds::decibelNoSilence, -24.0f, 24.0f, 0.0f));
    else if (key == "DriveDb")
        mappings.add (continuous<TVKTextToValue_DecibelNoSilence> (Kinds::decibelNoSilence, 0.0f, 24.0f, 0.0f));
    else if (key == "AttackSec" || key == "ReleaseSec" || key.endsWith ("DuckTime"))
        mappings.add (continuous<TVKTextToValue_Time> (Kinds::time, 0.001f, 1.0f, 0.1f));
    else if (key.startsWith ("Filter") && key.endsWith ("Q"))
        mappings.add (continuous<TVKTextToValue_PercentScaledBipolar> (Kinds::percentScaledBipolar, -1.0f, 1.0f, 0.0f));
    else
        mappings.add (percent (0.0f, 1.0f, key.endsWith ("Mix") ? 1.0f : 0.0f));
}

TVKParameterSpec makeParameterSpec (int catalogueIndex)
{
    // The index must lie between 0 and numCatalogueParameters - 1, as it is used directly on the
    // table and the identifier list.
    const auto& slot = getCatalogueSlots()[static_cast<size_t> (catalogueIndex)];
    const auto nodeName = TVKConstants::getNodeName (slot.nodeID);

    TVKParameterSpec spec;
    spec.parameterID = TVKConstants::allParameterIDs[catalogueIndex];
    spec.nodeID = slot.nodeID;
    spec.indexInNode = slot.indexInNode;
    // The key is what follows the node name and underscore, so "InputGain" remains of an
    // identifier ending in that. JUCE returns an empty string if the node name is not found.
    spec.key = spec.parameterID.fromFirstOccurrenceOf (nodeName + "_", false, false);
    // Both names are placeholders that fillers replace; they remain for effects that only get
    // provisional mappings.
    spec.shortName = spec.key;
    spec.name = (TVKConstants::getNodeDisplayName (slot.nodeID).trim() + " " + spec.key).trim();
    spec.versionHint =
        (catalogueIndex == glideTimeIndex || catalogueIndex == unvoicedAmountIndex) ? appendedVersionHint : 1;
    spec.isModulatable = isModulatableKey (slot.nodeID, spec.key);

    if (spec.isModulatable)
        spec.firstModulationChannel =
            getFixedInputCount (slot.nodeID) +
            modulationChannelsPerParameter * getModulatablePosition (slot.nodeID, slot.indexInNode);

    // Needs the key and the modulation flag set above. The compressor filler calls it again after
    // settling its own flag.
    spec.setModulationKeysFromKey();

    const auto lastModulatorNode =
        TVKConstants::firstModulatorSlotNode + TVKConstants::numModulatorSlots * TVKConstants::nodesPerModulatorSlot;

    // Sources are recognised by node and the voice chain by index; whatever neither claims is
    // treated as an effect.
    if (slot.nodeID >= TVKConstants::firstMacroNode && slot.nodeID < lastModulatorNode)
        fillModulationSourceEntry (spec);
    else if (! fillVoiceChainEntry (spec, catalogueIndex))
        fillEffectEntry (spec);

    // Has to stay after the fillers, since before them the mapping list is empty and the default
    // mapping not yet chosen.
    spec.setMappingFactsFromMappings();
    return spec;
}
} // namespace TVKParameterCatalogue
