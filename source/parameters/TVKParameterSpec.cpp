/*
 * Derives a parameter's secondary property names from its key and translates node numbers into
 * catalogue indices. The two setters read the key, the modulatable flag and the mappings, so those
 * must be filled in first. The node lookup tries macros, modulator slots, single nodes and effect
 * slots in turn, and gives an empty array for a node that owns no parameters.
 */
#include "parameters/TVKParameterSpec.h"

#include "constants/TVKNodeNames.h"
#include "constants/TVKParameterIdentifiers.h"
#include "parameters/catalogue/TVKParameterCatalogue.h"

juce::String TVKParameterSpec::getModulationKey (int kind) const
{
    // The kinds follow the order of the array that setModulationKeysFromKey unpacks, so both must
    // change together.
    switch (kind)
    {
        case 0:
            return modAmountKey;
        case 1:
            return modBypassKey;
        case 2:
            return modBiPolarKey;
        case 3:
            return modRemapSkewKey;
        case 4:
            return depthModRangeKey;
        default:
            return {};
    }
}

void TVKParameterSpec::setModulationKeysFromKey()
{
    // A parameter that cannot be modulated gets a default-constructed set, which also clears keys
    // left from an earlier call.
    const auto keys = isModulatable ? TVKConstants::makeModulationKeys (key) : TVKConstants::TVKModulationKeys {};

    modAmountKey = keys[0];
    modBypassKey = keys[1];
    modBiPolarKey = keys[2];
    modRemapSkewKey = keys[3];
    depthModRangeKey = keys[4];
}

void TVKParameterSpec::setMappingFactsFromMappings()
{
    hasMultipleMappings = mappings.size() > 1;
    // With a single mapping there is no choice to store, so the identifier stays null.
    currentMappingKey =
        hasMultipleMappings ? juce::Identifier (key + TVKConstants::currentMappingSuffix) : juce::Identifier();
}

TVKParameterSpec getParameterSpec (int catalogueIndex)
{
    // Tested as unsigned, so negative indices fall outside too.
    if (static_cast<unsigned int> (catalogueIndex) >= static_cast<unsigned int> (numCatalogueParameters))
        return {};

    return TVKParameterCatalogue::makeParameterSpec (catalogueIndex);
}

juce::Array<int> getCatalogueIndicesForNode (int nodeNumber)
{
    using namespace TVKConstants;

    juce::Array<int> indices;
    const auto addRun = [&indices] (int first, int count)
    {
        for (int index = first; index < first + count; ++index)
            indices.add (index);
    };

    if (nodeNumber >= firstMacroNode && nodeNumber < firstMacroNode + numMacros)
    {
        indices.add (firstMacroParameter + nodeNumber - firstMacroNode);
        return indices;
    }

    const auto lastModulatorSlotNode = firstModulatorSlotNode + numModulatorSlots * nodesPerModulatorSlot;

    if (nodeNumber >= firstModulatorSlotNode && nodeNumber < lastModulatorSlotNode)
    {
        // Division gives the slot and the remainder the node within it: the second node of the
        // second slot has slot 1 and nodeInSlot 1, so its run starts one whole slot plus lfoCount
        // entries after the first modulator parameter.
        const auto slot = (nodeNumber - firstModulatorSlotNode) / nodesPerModulatorSlot;
        const auto nodeInSlot = (nodeNumber - firstModulatorSlotNode) % nodesPerModulatorSlot;
        const auto first = firstModulatorSlotParameter + parametersPerModulatorSlot * slot;
        const auto lfoCount = getKeyCount (morphingLFOParameterKeys);
        const auto envelopeCount = getKeyCount (clickableEnvelopeParameterKeys);

        // A slot's parameters lie in the catalogue as three adjoining runs, so each start is the
        // sum of the counts before it. A changed key list moves the runs behind it.
        if (nodeInSlot == 0)
            addRun (first, lfoCount);
        else if (nodeInSlot == 1)
            addRun (first + lfoCount, envelopeCount);
        else
            addRun (first + lfoCount + envelopeCount, getKeyCount (envelopeFollowerParameterKeys));

        return indices;
    }

    // The first runs adjoin: 56 to 59, 60 to 62, 63 to 84, 85 to 88, then 89. Indices 1146 to 1149
    // lie apart from them, which is why two nodes add a single index after their run.
    constexpr int modulatorInputFirst = 56;
    constexpr int pitchDetectionFirst = 60;
    constexpr int carrierFirst = 63;
    constexpr int carrierCount = 22;
    constexpr int modulatorProcessorFirst = 85;
    constexpr int lpcVocoderIndex = 89;
    constexpr int glideTimeIndex = 1148;
    constexpr int unvoicedAmountIndex = 1149;
    constexpr int vocoderOutputFirst = 1146;

    switch (nodeNumber)
    {
        case modulatorInputNode:
            addRun (modulatorInputFirst, 4);
            return indices;
        case pitchDetectionNode:
            addRun (pitchDetectionFirst, 3);
            indices.add (glideTimeIndex);
            return indices;
        case carrierProcessorNode:
            addRun (carrierFirst, carrierCount);
            indices.add (unvoicedAmountIndex);
            return indices;
        case modulatorProcessorNode:
            addRun (modulatorProcessorFirst, 4);
            return indices;
        case lpcVocoderNode:
            indices.add (lpcVocoderIndex);
            return indices;
        case vocoderOutputNode:
            addRun (vocoderOutputFirst, 2);
            return indices;
        default:
            break;
    }

    const auto lastEffectSlotNode = firstEffectSlotNode + numEffectSlots * nodesPerEffectSlot;

    if (nodeNumber >= firstEffectSlotNode && nodeNumber < lastEffectSlotNode)
    {
        const auto slot = (nodeNumber - firstEffectSlotNode) / nodesPerEffectSlot;
        // Distance from the slot's first effect node. The check below leaves the array empty for
        // nodes of the slot that belong to no effect kind.
        const auto effectKind = (nodeNumber - getEffectNode (slot, 0));

        if (effectKind < 0 || effectKind >= numEffectKinds)
            return indices;

        const auto first = getEffectParameterIndex (slot, effectKind, 0);
        // The run's length is the distance to the next kind's first index; the last kind has no
        // successor and ends where the next slot's parameters begin.
        const auto next = effectKind + 1 < numEffectKinds
                              ? getEffectParameterIndex (slot, effectKind + 1, 0)
                              : firstEffectSlotParameter + parametersPerEffectSlot * (slot + 1);
        addRun (first, next - first);
    }

    return indices;
}
