/*
 * Translates graph connections between node and channel numbers and the names stored in a value
 * tree. A node number leads through getNodeKind to a kind, and the kind selects a layout and the
 * maps generated from it at start-up, which the four name and index functions search. The rule for
 * numbering channels stands twice, in makeChannelNameTables, which fills the maps, and in
 * getFirstModulationChannel, which computes a channel directly, so both must change together.
 * Failed lookups give an error value, which readSavedConnection turns into no connection.
 */
#include "parameters/channel_maps/TVKChannelNameTables.h"

#include <limits>

namespace TVKChannelMaps
{
namespace
{
using namespace TVKConstants;

// Both suffixes become part of the channel names in saved connections. With other text here, the
// names in existing saves would no longer be found and those connections would be dropped on load.
constexpr const char* modInSuffix = "ModIn";
constexpr const char* modDepthInSuffix = "ModDepthIn";

// Plain channel lists shared by several classes.
constexpr std::array<const char*, 2> audioIns { "AudioIn0", "AudioIn1" };
constexpr std::array<const char*, 2> audioOuts { "AudioOut0", "AudioOut1" };
constexpr std::array<const char*, 2> modulatorIns { "ModulatorIn0", "ModulatorIn1" };
constexpr std::array<const char*, 1> modulationSourceOuts { "ModOut" };

constexpr std::array<const char*, 1> macroOuts { "MacroOut" };

// The position in a list is the channel number and the text is what gets saved: FreezeOut is
// output channel 8 here. Reordering moves the numbers but leaves saved connections readable, while
// renaming an entry makes readSavedConnection reject the connections that use it.
constexpr std::array<const char*, 9> modulatorInputOuts {
    "AudioOutModProc0",        "AudioOutModProc1",        "AudioOutCarrierProc0",
    "AudioOutCarrierProc1",    "AudioOutPitchDetector0",  "AudioOutPitchDetector1",
    "AudioOutPitchCorrector0", "AudioOutPitchCorrector1", "FreezeOut"
};

constexpr std::array<const char*, 2> pitchDetectionOuts { "PitchOutModulatorProcessor", "PitchOutPitchCorrector" };

// A name has a number only within its own list: PitchIn is channel 2 here and channel 4 in
// carrierProcessorIns.
constexpr std::array<const char*, 3> pitchCorrectionIns { "ModulatorIn0", "ModulatorIn1", "PitchIn" };
constexpr std::array<const char*, 4> pitchCorrectionOuts { "AudioOut0", "AudioOut1", "GlobalDryOut0", "GlobalDryOut1" };

// The carrier lists its carrier inputs first, the LPC vocoder its modulator inputs.
constexpr std::array<const char*, 6> carrierProcessorIns { "CarrierIn0",   "CarrierIn1", "ModulatorIn0",
                                                           "ModulatorIn1", "PitchIn",    "FreezeIn" };
constexpr std::array<const char*, 3> modulatorProcessorIns { "ModulatorIn0", "ModulatorIn1", "FreezeIn" };
constexpr std::array<const char*, 4> lpcVocoderIns { "ModulatorIn0", "ModulatorIn1", "CarrierIn0", "CarrierIn1" };
constexpr std::array<const char*, 2> lpcVocoderOuts { "VocoderOut0", "VocoderOut1" };

constexpr std::array<const char*, 4> vocoderOutputIns { "AudioIn0", "AudioIn1", "GlobalDryAudioIn0",
                                                        "GlobalDryAudioIn1" };

// A TVKNameList keeps just a pointer and a size, so the lists given here and in channelLayouts
// need static storage; a temporary array would leave the table with a dangling pointer.
constexpr TVKChannelLayout effectLayout (TVKNameList keys) noexcept
{
    return { audioIns, keys, audioOuts };
}

// By node kind, in the order of NodeKind.
constexpr std::array<TVKChannelLayout, numNodeKinds> channelLayouts {
    TVKChannelLayout { audioIns, modulatorInputModulatableKeys, modulatorInputOuts },
    TVKChannelLayout { modulatorIns, pitchDetectionModulatableKeys, pitchDetectionOuts },
    TVKChannelLayout { pitchCorrectionIns, {}, pitchCorrectionOuts },
    TVKChannelLayout { carrierProcessorIns, carrierProcessorModulatableKeys, audioOuts },
    TVKChannelLayout { modulatorProcessorIns, modulatorProcessorModulatableKeys, audioOuts },
    TVKChannelLayout { lpcVocoderIns, lpcVocoderModulatableKeys, lpcVocoderOuts },
    TVKChannelLayout { vocoderOutputIns, vocoderOutputModulatableKeys, audioOuts },
    TVKChannelLayout { audioIns, {}, audioOuts },
    effectLayout (simpleDelayParameterKeys),
    effectLayout (crushDistortionParameterKeys),
    effectLayout (simpleReverbParameterKeys),
    effectLayout (simpleChorusParameterKeys),
    effectLayout (simpleEQParameterKeys),
    effectLayout (morphingFilterParameterKeys),
    effectLayout (multiBandCompressorModulatableKeys),
    effectLayout (ringShiftParameterKeys),
    TVKChannelLayout { {}, clickableEnvelopeParameterKeys, modulationSourceOuts },
    TVKChannelLayout { audioIns, envelopeFollowerParameterKeys, modulationSourceOuts },
    TVKChannelLayout { {}, macroParameterKeys, macroOuts },
    TVKChannelLayout { {}, morphingLFOParameterKeys, modulationSourceOuts },
};

// Effect-slot positions 0 to 10 (input send, pass-through, the eight effects, output send).
constexpr std::array<NodeKind, nodesPerEffectSlot> effectSlotKinds {
    stereoSendKind, stereoSendKind,     crushDistortionKind,     simpleReverbKind, simpleChorusKind, simpleDelayKind,
    ringShiftKind,  morphingFilterKind, multiBandCompressorKind, simpleEQKind,     stereoSendKind
};

// Insert in ascending index order, each at the end; a repeated key keeps its first value.
template <typename Map, typename Key, typename Value>
void appendPair (Map& map, Key&& key, Value&& value)
{
    // The end position is exact for the maps ordered by index. For the maps ordered by name it is
    // often a wrong hint, which costs a normal search but still puts the entry in its sorted
    // place.
    map.emplace_hint (map.end(), std::forward<Key> (key), std::forward<Value> (value));
}

// Enters the pair in both maps of one direction. They mirror each other only while names are
// unique within that direction: with a repeated name, both indices would give the name, but the
// name would lead back to the first index only.
void addChannel (TVKChannelNameTables& tables, bool isInput, int index, const juce::String& name)
{
    auto& names = isInput ? tables.inputChannelNames : tables.outputChannelNames;
    auto& indices = isInput ? tables.inputChannelIndices : tables.outputChannelIndices;
    appendPair (names, index, name);
    appendPair (indices, name, index);
}

bool isGraphIONode (int nodeNumber) noexcept
{
    return nodeNumber == audioInputNode || nodeNumber == midiInputNode || nodeNumber == audioOutputNode ||
           nodeNumber == midiOutputNode;
}

bool isNodeNumber (int nodeNumber) noexcept
{
    return nodeNumber >= 1 && nodeNumber <= numGraphNodes;
}

// Only a plain decimal number names a channel of the graph's own nodes.
int parseChannelNumber (const juce::String& text)
{
    // Ten digits for a 32-bit int, enough for its largest value. The limit also keeps the text
    // well within 64 bits, so the conversion below cannot overflow before the range check.
    constexpr int maxDigits = std::numeric_limits<int>::digits10 + 1;

    if (text.isEmpty() || text.length() > maxDigits || ! text.containsOnly ("0123456789"))
        return -1;

    // 2147483647 is accepted and 2147483648 gives -1. Leading zeros are allowed within the length
    // limit, so 007 is read as 7.
    const auto value = text.getLargeIntValue();
    return value <= std::numeric_limits<int>::max() ? static_cast<int> (value) : -1;
}

juce::String lookUpName (int nodeNumber, int channel, bool isInput)
{
    // The order of the checks matters: the graph's own nodes must be answered before the table
    // lookup, which gives null for them.
    if (! isNodeNumber (nodeNumber))
        return errorChannelName;

    if (isGraphIONode (nodeNumber))
        return juce::String (channel);

    // Relies on getNodeKind knowing every node number that gets this far. A new node number needs
    // a kind there first, as the assertion does not stop a release build from using a null
    // pointer.
    const auto* tables = getChannelNameTables (nodeNumber);
    jassert (tables != nullptr);

    const auto& names = isInput ? tables->inputChannelNames : tables->outputChannelNames;
    const auto found = names.find (channel);
    return found != names.end() ? found->second : juce::String (errorChannelName);
}

// The reverse of lookUpName. The text ERROR, which lookUpName writes for an unknown channel, is
// neither a decimal number nor a name in the maps, so it comes back as -1.
int lookUpIndex (int nodeNumber, const juce::String& channelName, bool isInput)
{
    if (! isNodeNumber (nodeNumber))
        return -1;

    if (isGraphIONode (nodeNumber))
        return parseChannelNumber (channelName);

    const auto* tables = getChannelNameTables (nodeNumber);
    jassert (tables != nullptr);

    const auto& indices = isInput ? tables->inputChannelIndices : tables->outputChannelIndices;
    const auto found = indices.find (channelName);
    return found != indices.end() ? found->second : -1;
}
} // namespace

const TVKChannelLayout& getChannelLayout (int kind) noexcept
{
    jassert (kind >= 0 && kind < numNodeKinds);
    // In a release build a kind out of range is clamped instead of refused: -1 gives the first
    // layout and 25 the last. Callers that need to detect a bad kind must check it themselves.
    return channelLayouts[static_cast<size_t> (juce::jlimit (0, numNodeKinds - 1, kind))];
}

TVKChannelNameTables makeChannelNameTables (const TVKChannelLayout& layout)
{
    TVKChannelNameTables tables;
    // One running index numbers the plain inputs and then the modulation channels, so the blocks
    // follow without gaps. With two plain inputs, the first key takes channels 2 to 41 and the
    // second starts at 42.
    int index = 0;

    for (int i = 0; i < layout.plainInputs.size; ++i)
        addChannel (tables, true, index++, layout.plainInputs[i]);

    for (int j = 0; j < layout.modulatableKeys.size; ++j)
    {
        const juce::String key (layout.modulatableKeys[j]);

        // The order of the suffixes fixes the halves of a block: all ModIn channels come first,
        // then all ModDepthIn channels. Swapping them would make getFirstModulationChannel point
        // at a depth channel.
        for (const auto* suffix : { modInSuffix, modDepthInSuffix })
            for (int source = 0; source < numModulationSources; ++source)
                addChannel (tables, true, index++, key + suffix + juce::String (source));
    }

    // Comes last because 4096 must lie above every index handed out so far. Six plain inputs and
    // 102 keys end at 4085; a 103rd key would run across 4096, and that number would keep the
    // key's name instead of this one.
    addChannel (tables, true, midiChannelIndex, midiChannelName);

    for (int i = 0; i < layout.outputs.size; ++i)
        addChannel (tables, false, i, layout.outputs[i]);

    addChannel (tables, false, midiChannelIndex, midiChannelName);
    return tables;
}

// Fills channelNameTables during static initialisation. This depends on channelLayouts being
// constexpr and thus in place before such code runs; a table filled at run time might still be
// empty at that point.
std::array<TVKChannelNameTables, numNodeKinds> makeAllChannelNameTables()
{
    std::array<TVKChannelNameTables, numNodeKinds> all;

    for (int kind = 0; kind < numNodeKinds; ++kind)
        all[static_cast<size_t> (kind)] = makeChannelNameTables (getChannelLayout (kind));

    return all;
}

// Tests the repeated groups by range first and then the single nodes by number. Within a slot, the
// remainder of the offset is the position that selects the kind.
int getNodeKind (int nodeNumber) noexcept
{
    constexpr int firstModulatorSlotNodeEnd = firstModulatorSlotNode + numModulatorSlots * nodesPerModulatorSlot;
    constexpr int effectSlotNodesEnd = firstEffectSlotNode + numEffectSlots * nodesPerEffectSlot;
    constexpr std::array<NodeKind, nodesPerModulatorSlot> modulatorSlotKinds { morphingLFOKind, clickableEnvelopeKind,
                                                                               envelopeFollowerKind };

    if (nodeNumber >= firstMacroNode && nodeNumber < firstMacroNode + numMacros)
        return macroKind;

    if (nodeNumber >= firstModulatorSlotNode && nodeNumber < firstModulatorSlotNodeEnd)
        return modulatorSlotKinds[static_cast<size_t> ((nodeNumber - firstModulatorSlotNode) % nodesPerModulatorSlot)];

    // For example, offset 14 lies in the second slot, as a slot has 11 nodes; 14 % 11 is 3, which
    // selects simpleReverbKind.
    if (nodeNumber >= firstEffectSlotNode && nodeNumber < effectSlotNodesEnd)
        return effectSlotKinds[static_cast<size_t> ((nodeNumber - firstEffectSlotNode) % nodesPerEffectSlot)];

    switch (nodeNumber)
    {
        case modulatorInputNode:
            return modulatorInputKind;
        case pitchDetectionNode:
            return pitchDetectionKind;
        case pitchCorrectionNode:
            return pitchCorrectionKind;
        case carrierProcessorNode:
            return carrierProcessorKind;
        case modulatorProcessorNode:
            return modulatorProcessorKind;
        case lpcVocoderNode:
            return lpcVocoderKind;
        case effectsBankInputNode:
        case effectsBankOutputNode:
            return stereoSendKind;
        case vocoderOutputNode:
            return vocoderOutputKind;
        default:
            return -1;
    }
}

const TVKChannelNameTables* getChannelNameTables (int nodeNumber) noexcept
{
    const auto kind = getNodeKind (nodeNumber);
    return kind >= 0 ? &channelNameTables[static_cast<size_t> (kind)] : nullptr;
}

int getFirstModulationChannel (int kind, int modulatableIndex) noexcept
{
    if (kind < 0 || kind >= numNodeKinds)
        return -1;

    const auto& layout = channelLayouts[static_cast<size_t> (kind)];

    if (modulatableIndex < 0 || modulatableIndex >= layout.modulatableKeys.size)
        return -1;

    // For example, a kind with two plain inputs has the first channel of key index 3 at 2 + 40 * 3
    // = 122, and that key's depth channels start 20 higher, at 142.
    return layout.plainInputs.size + channelsPerModulatableKey * modulatableIndex;
}

int getNodeIndexForName (const juce::String& nodeName)
{
    return getNodeNumberForName (nodeName);
}

juce::String getInputChannelName (int nodeNumber, int channel)
{
    return lookUpName (nodeNumber, channel, true);
}

juce::String getOutputChannelName (int nodeNumber, int channel)
{
    return lookUpName (nodeNumber, channel, false);
}

int getInputChannelIndex (int nodeNumber, const juce::String& channelName)
{
    return lookUpIndex (nodeNumber, channelName, true);
}

int getOutputChannelIndex (int nodeNumber, const juce::String& channelName)
{
    return lookUpIndex (nodeNumber, channelName, false);
}

juce::ValueTree makeSavedConnection (const TVKConnectionEnds& connection)
{
    juce::ValueTree saved (connectionId);
    saved.setProperty (sourceNodeId, getNodeName (connection.sourceNode), nullptr);
    // Source channels are outputs and destination channels are inputs, so the same number gets
    // different names: channel 0 of an effect node is saved as AudioOut0 at the source and
    // AudioIn0 at the destination.
    saved.setProperty (sourceChannelId, getOutputChannelName (connection.sourceNode, connection.sourceChannel),
                       nullptr);
    saved.setProperty (destinationNodeId, getNodeName (connection.destinationNode), nullptr);
    saved.setProperty (destinationChannelId,
                       getInputChannelName (connection.destinationNode, connection.destinationChannel), nullptr);
    return saved;
}

std::optional<TVKConnectionEnds> readSavedConnection (const juce::ValueTree& savedConnection)
{
    if (! savedConnection.hasType (connectionId))
        return std::nullopt;

    // The nodes are resolved before the channels because a channel name has a meaning only within
    // its node. A missing property reads as empty text, which no channel lookup accepts.
    TVKConnectionEnds connection;
    connection.sourceNode = getNodeIndexForName (savedConnection[sourceNodeId].toString());
    connection.destinationNode = getNodeIndexForName (savedConnection[destinationNodeId].toString());

    if (connection.sourceNode < 0 || connection.destinationNode < 0)
        return std::nullopt;

    connection.sourceChannel =
        getOutputChannelIndex (connection.sourceNode, savedConnection[sourceChannelId].toString());
    connection.destinationChannel =
        getInputChannelIndex (connection.destinationNode, savedConnection[destinationChannelId].toString());

    if (connection.sourceChannel < 0 || connection.destinationChannel < 0)
        return std::nullopt;

    return connection;
}
} // namespace TVKChannelMaps
