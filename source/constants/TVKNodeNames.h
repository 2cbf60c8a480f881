#pragma once

#include <array>
#include <map>

#include <juce_core/juce_core.h>

/** Names of the 165 graph node slots, their display names and kinds, and the
    keys of a saved connection. Stored presets, states and connections carry
    these texts, so they never change.

    Threads: built during static initialisation, read-only afterwards; any
    thread may read them without a lock. */
namespace TVKConstants
{
inline constexpr int numGraphNodes = 165;

inline constexpr int audioInputNode = 1;
inline constexpr int midiInputNode = 2;
inline constexpr int firstMacroNode = 3;
inline constexpr int numMacros = 2;
inline constexpr int firstModulatorSlotNode = 5;
inline constexpr int numModulatorSlots = 6;
inline constexpr int nodesPerModulatorSlot = 3;
inline constexpr int modulatorInputNode = 23;
inline constexpr int pitchDetectionNode = 24;
inline constexpr int pitchCorrectionNode = 25;
inline constexpr int carrierProcessorNode = 26;
inline constexpr int modulatorProcessorNode = 27;
inline constexpr int lpcVocoderNode = 28;
inline constexpr int effectsBankInputNode = 29;
inline constexpr int firstEffectSlotNode = 30;
inline constexpr int numEffectSlots = 12;
inline constexpr int nodesPerEffectSlot = 11;
inline constexpr int effectsBankOutputNode = 162;
inline constexpr int vocoderOutputNode = 163;
inline constexpr int audioOutputNode = 164;
inline constexpr int midiOutputNode = 165;

/** The twenty modulation sources are nodes 3 to 22: source m is node m + 3. */
inline constexpr int numModulationSources = numMacros + numModulatorSlots * nodesPerModulatorSlot;

/** Position of each node inside an effect slot (node 30 + 11 slot + position). */
enum class TVKEffectSlotPosition
{
    inputSend = 0,
    passThrough,
    distortion,
    reverb,
    chorus,
    delay,
    ringShift,
    morphingFilter,
    multiBandCompressor,
    eq,
    outputSend
};

inline constexpr int numEffectKinds = 8;

/** Node number of position j (0 to 10) of effect slot s (0 to 11 for A to L). */
constexpr int getEffectSlotNode (int slot, int position) noexcept
{
    return firstEffectSlotNode + nodesPerEffectSlot * slot + position;
}

/** Node number of the effect of kind k (0 distortion to 7 EQ) in slot s. */
constexpr int getEffectNode (int slot, int effectKind) noexcept
{
    return getEffectSlotNode (slot, static_cast<int> (TVKEffectSlotPosition::distortion) + effectKind);
}

/** Node numbers of modulator slot k (1 to 6). */
constexpr int getMorphingLFONode (int modulatorSlot) noexcept
{
    return firstModulatorSlotNode + nodesPerModulatorSlot * (modulatorSlot - 1);
}

constexpr int getClickableEnvelopeNode (int modulatorSlot) noexcept
{
    return getMorphingLFONode (modulatorSlot) + 1;
}
constexpr int getEnvelopeFollowerNode (int modulatorSlot) noexcept
{
    return getMorphingLFONode (modulatorSlot) + 2;
}

/** Built by rule, node number n at position n - 1. */
std::array<juce::String, numGraphNodes> makeNodeNames();
std::array<juce::String, numGraphNodes> makeNodeDisplayNames();
std::map<juce::String, int> makeNodeNumbersByName();

inline const std::array<juce::String, numGraphNodes> nodeNames = makeNodeNames();

/** Empty for nodes 23 to 29, 162 and 163. */
inline const std::array<juce::String, numGraphNodes> nodeDisplayNames = makeNodeDisplayNames();

/** Each node name mapped to its node number; exact, case-sensitive keys. */
inline const std::map<juce::String, int> nodeNumbersByName = makeNodeNumbersByName();

/** Class name of node kind k (0 to 19); the kind order is not the node order. */
inline const juce::StringArray nodeKindNames { "TVKModulatorInputNode",
                                               "TVKPitchDetectionNode",
                                               "TVKVocoderPitchCorrectionNode",
                                               "TVKCarrierProcessorNode",
                                               "TVKModulatorProcessorNode",
                                               "TVKLPCVocoderNode",
                                               "TVKVocoderOutputNode",
                                               "TVKStereoSendNode",
                                               "TVKSimpleDelayNode",
                                               "TVKCrushDistortionNode",
                                               "TVKSimpleReverbNode",
                                               "TVKSimpleChorusNode",
                                               "TVKSimpleEQNode",
                                               "TVKMorphingFilterNode",
                                               "TVKMultiBandCompressorNode",
                                               "TVKRingShiftNode",
                                               "TVKSynthClickableEnvelopeNode",
                                               "TVKSynthEnvelopeFollowerNode",
                                               "TVKMacroNode",
                                               "TVKSynthMorphingLFONode" };

/** The saved connection: child type and its four properties, in writing order. */
inline const juce::Identifier connectionId { "Connection" };
inline const juce::Identifier sourceNodeId { "SourceNode" };
inline const juce::Identifier sourceChannelId { "SourceChannel" };
inline const juce::Identifier destinationNodeId { "DestinationNode" };
inline const juce::Identifier destinationChannelId { "DestinationChannel" };

/** Type of the session tree and tag of its element in the plug-in state; a
    plain string, not an identifier. */
inline const juce::String sessionInfoName { "SessionInfo" };

/** "ERROR" outside 1 to 165. */
[[nodiscard]] juce::String getNodeName (int nodeNumber);
[[nodiscard]] juce::String getNodeDisplayName (int nodeNumber);

/** -1 when the name is not a node name. */
[[nodiscard]] int getNodeNumberForName (const juce::String& nodeName);

/** Name of node kind k; empty outside 0 to 19. */
[[nodiscard]] juce::String getNodeKindName (int kind);
} // namespace TVKConstants
