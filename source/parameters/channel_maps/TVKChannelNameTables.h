#pragma once

#include <array>
#include <map>
#include <optional>

#include <juce_data_structures/juce_data_structures.h>

#include "constants/TVKModulationKeys.h"

/** Names of every node's input and output channels, by which saved graph
    connections address channels so that they survive renumbering.

    Each of the twenty node classes (indexed by node kind, the order of
    TVKConstants::nodeKindNames) has four maps, generated from its channel
    layout by one rule: plain channels from 0; on the input side one block of 40
    per modulatable key, key + "ModIn" + m at first + m and key + "ModDepthIn" +
    m at first + 20 + m; "MidiChannelIndex" at 4096 in every map. The graph's
    own input and output nodes (1, 2, 164, 165) have no maps: their channels are
    written as decimal numbers.

    Threads: the tables are built during static initialisation and read-only
    afterwards; every function here may be called from any thread. */
namespace TVKChannelMaps
{
inline constexpr int midiChannelIndex = 4096;
inline constexpr const char* midiChannelName = "MidiChannelIndex";

/** What a channel lookup by index answers when it finds nothing. */
inline constexpr const char* errorChannelName = "ERROR";

inline constexpr int numModulationSources = TVKConstants::numModulationSources;
inline constexpr int channelsPerModulatableKey = 2 * numModulationSources;

/** Node kinds, numbered as TVKConstants::nodeKindNames; each kind is one node class. */
enum NodeKind : int
{
    modulatorInputKind = 0,
    pitchDetectionKind,
    pitchCorrectionKind,
    carrierProcessorKind,
    modulatorProcessorKind,
    lpcVocoderKind,
    vocoderOutputKind,
    stereoSendKind,
    simpleDelayKind,
    crushDistortionKind,
    simpleReverbKind,
    simpleChorusKind,
    simpleEQKind,
    morphingFilterKind,
    multiBandCompressorKind,
    ringShiftKind,
    clickableEnvelopeKind,
    envelopeFollowerKind,
    macroKind,
    morphingLFOKind,
    numNodeKinds
};

/** A view of a constant list of names. */
struct TVKNameList
{
    const char* const* names = nullptr;
    int size = 0;

    template <size_t numNames>
    constexpr TVKNameList (const std::array<const char*, numNames>& list) noexcept
        : names (list.data()), size (static_cast<int> (numNames))
    {
    }

    constexpr TVKNameList() noexcept = default;

    [[nodiscard]] constexpr const char* operator[] (int i) const noexcept { return names[i]; }
};

/** Channel layout of one node class: plain inputs, modulatable keys in node
    order, outputs. */
struct TVKChannelLayout
{
    TVKNameList plainInputs;
    TVKNameList modulatableKeys;
    TVKNameList outputs;
};

/** The four maps of one node class; the two maps of a direction hold the same
    pairs. Names compare exactly (code point by code point). */
struct TVKChannelNameTables
{
    std::map<int, juce::String> inputChannelNames;
    std::map<juce::String, int> inputChannelIndices;
    std::map<int, juce::String> outputChannelNames;
    std::map<juce::String, int> outputChannelIndices;
};

/** The layout of node kind k (0 to 19). */
[[nodiscard]] const TVKChannelLayout& getChannelLayout (int kind) noexcept;

[[nodiscard]] TVKChannelNameTables makeChannelNameTables (const TVKChannelLayout& layout);
[[nodiscard]] std::array<TVKChannelNameTables, numNodeKinds> makeAllChannelNameTables();

/** By node kind; every node of a class shares its class's tables. */
inline const std::array<TVKChannelNameTables, numNodeKinds> channelNameTables = makeAllChannelNameTables();

/** Node kind of node number 3 to 163; -1 for the graph's input and output
    nodes and for numbers outside 1 to 165. */
[[nodiscard]] int getNodeKind (int nodeNumber) noexcept;

/** Null where getNodeKind is -1. */
[[nodiscard]] const TVKChannelNameTables* getChannelNameTables (int nodeNumber) noexcept;

/** Input channel of key + "ModIn0" for the modulatable key at block j of node
    kind k: the parameter's first modulation channel; -1 when k or j is out of range. */
[[nodiscard]] int getFirstModulationChannel (int kind, int modulatableIndex) noexcept;

/** The node number of a node name (exact match), -1 when it names no node. */
[[nodiscard]] int getNodeIndexForName (const juce::String& nodeName);

/** "ERROR" for a node outside 1 to 165 or a channel the node does not have;
    the decimal number for nodes 1, 2, 164 and 165. */
[[nodiscard]] juce::String getInputChannelName (int nodeNumber, int channel);
[[nodiscard]] juce::String getOutputChannelName (int nodeNumber, int channel);

/** -1 for a node outside 1 to 165 or a name the node does not have. Nodes 1, 2,
    164 and 165 take a plain decimal number; any other text there is unknown (-1),
    so that a damaged entry never lands on channel 0. */
[[nodiscard]] int getInputChannelIndex (int nodeNumber, const juce::String& channelName);
[[nodiscard]] int getOutputChannelIndex (int nodeNumber, const juce::String& channelName);

/** One mono graph connection by node and channel number. */
struct TVKConnectionEnds
{
    int sourceNode = 0;
    int sourceChannel = 0;
    int destinationNode = 0;
    int destinationChannel = 0;

    bool operator== (const TVKConnectionEnds& other) const noexcept
    {
        return sourceNode == other.sourceNode && sourceChannel == other.sourceChannel &&
               destinationNode == other.destinationNode && destinationChannel == other.destinationChannel;
    }
};

/** A "Connection" child naming both nodes and channels by text, its four
    properties set in saving order; unknown numbers are written as "ERROR". */
[[nodiscard]] juce::ValueTree makeSavedConnection (const TVKConnectionEnds& connection);

/** The connection a saved child names, or nothing when the child is no
    "Connection" or names a node or channel that does not exist; such entries
    are skipped on load. */
[[nodiscard]] std::optional<TVKConnectionEnds> readSavedConnection (const juce::ValueTree& savedConnection);
} // namespace TVKChannelMaps
