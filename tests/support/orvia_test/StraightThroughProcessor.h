#pragma once

#include "processor/OrviaAudioProcessor.h"

namespace orvia::test
{
/** Wires a processor built with only its input and output nodes straight
    through: the main input to the output and MIDI in to MIDI out, so that what
    block processing does around the graph (buses, oversampling, MIDI
    re-timing, fades, latency) shows on the output unchanged by any node.

        OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
        wireStraightThrough (processor);

    True when all three connections were made. Message thread, before the
    processor is prepared. */
inline bool wireStraightThrough (OrviaAudioProcessor& processor)
{
    constexpr auto midi = TolvaneAudio::AudioProcessorGraph::midiChannelIndex;
    auto& graph = processor.getGraph();
    auto made = true;

    for (int channel = 0; channel < 2; ++channel)
        made = graph.addGraphConnection (
                   { TVKProcessorBase::audioInputNodeId, channel, TVKProcessorBase::audioOutputNodeId, channel }) &&
               made;

    return graph.addGraphConnection (
               { TVKProcessorBase::midiInputNodeId, midi, TVKProcessorBase::midiOutputNodeId, midi }) &&
           made;
}
} // namespace orvia::test
