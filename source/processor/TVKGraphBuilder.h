#pragma once

#include <array>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

class TVKAudioGraphManager;
class TVKProcessorInterface;

/** Node numbers whose classes are still to come. The builder leaves their
    slots empty and skips every fixed connection that touches them; a node
    comes off this list when its row of the node table names its class. */
inline constexpr std::array<int, 0> nodesNotYetBuilt {};

[[nodiscard]] constexpr bool isNodeNotYetBuilt (int nodeNumber) noexcept
{
    for (const auto node : nodesNotYetBuilt)
        if (node == nodeNumber)
            return true;

    return false;
}

/** The processor at node number 1 to 165 as the node table gives it: the
    graph's input and output processors at 1, 2, 164 and 165, a node of its
    class elsewhere; null outside 1 to 165 and for a node not yet built. */
[[nodiscard]] std::unique_ptr<juce::AudioProcessor> makeGraphNode (int nodeNumber,
                                                                   TVKProcessorInterface* processorInterface);

/** One fixed connection of the voice chain; stereo also joins both channels one higher. */
struct TVKFixedConnection
{
    int source = 0;
    int sourceChannel = 0;
    int destination = 0;
    int destinationChannel = 0;
    bool stereo = false;
};

/** The voice chain's fixed connections, in the order the builder makes them. */
extern const std::array<TVKFixedConnection, 18> fixedVoiceChainConnections;

/** Assembles the whole graph of a new processor: the 165 nodes in number
    order, the six modulator-slot groups, the twelve effect-slot groups and
    the effects bank, every parameter bound to its row, the modulation
    sources' inputs, the fixed voice-chain connections and the macro names.

    Message thread, once per processor, before the graph is first prepared. */
void buildAudioGraph (TVKAudioGraphManager& manager);
