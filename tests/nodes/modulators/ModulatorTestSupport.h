#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "interface/TVKProcessingSettings.h"
#include "orvia_test/NodeTestGraph.h"

namespace orvia::test
{
/** A host play head with a position the test sets. */
class TestPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! present)
            return {};

        return info;
    }

    /** Playing at the tempo, at a position given in any of the host's units. */
    void set (double bpm, std::optional<juce::int64> samples, std::optional<double> seconds,
              std::optional<double> beats = {})
    {
        info = {};
        info.setBpm (bpm);
        info.setIsPlaying (true);

        if (samples)
            info.setTimeInSamples (*samples);
        if (seconds)
            info.setTimeInSeconds (*seconds);
        if (beats)
            info.setPpqPosition (*beats);
    }

    PositionInfo info;
    bool present = true;
};

/** One modulation source in a NodeTestGraph, its output channel 0 on the
    processor's left output, MIDI from the MIDI input. */
template <typename Node>
struct SourceGraph
{
    explicit SourceGraph (int number, int oversamplingExponent = 0)
        : node (graph.add (std::make_unique<Node> (number, graph.interface())))
    {
        graph.connect (number, 0, NodeTestGraph::audioOutput, 0);
        graph.connectMidi (NodeTestGraph::midiInput, number);
        graph.getProcessor().getProcessingSettings()->settingsTree.setProperty (
            TVKProcessingSettings::oversamplingFactorId, oversamplingExponent, nullptr);
    }

    void prepare (double sampleRate = 44100.0, int blockSize = 512)
    {
        graph.getProcessor().setPlayHead (&playHead);
        graph.prepare (sampleRate, blockSize);
    }

    /** Output channel 0 over this many samples of silent input. */
    std::vector<float> render (int numSamples, const juce::MidiBuffer& midi = {})
    {
        juce::AudioBuffer<float> input (2, numSamples);
        input.clear();
        const auto output = graph.render (input, midi);
        return { output.getReadPointer (0), output.getReadPointer (0) + numSamples };
    }

    /** Sets a node-state property as the editor does. */
    void setProperty (const juce::Identifier& key, const juce::var& value)
    {
        node.getState().setProperty (key, value, nullptr);
    }

    NodeTestGraph graph;
    TestPlayHead playHead;
    Node& node;
};

/** Seconds between upward crossings of `level`, from the first to the last,
    per cycle; the crossing points are interpolated between samples. */
inline double measurePeriodSeconds (const std::vector<float>& signal, float level, double sampleRate)
{
    std::vector<double> crossings;

    for (size_t i = 1; i < signal.size(); ++i)
    {
        const auto a = signal[i - 1] - level;
        const auto b = signal[i] - level;

        if (a < 0.0f && b >= 0.0f)
            crossings.push_back (static_cast<double> (i - 1) + static_cast<double> (a / (a - b)));
    }

    if (crossings.size() < 2)
        return 0.0;

    return (crossings.back() - crossings.front()) / static_cast<double> (crossings.size() - 1) / sampleRate;
}

/** A note-on, note-off or controller event in a MIDI buffer of one block. */
inline juce::MidiBuffer midiAt (const juce::MidiMessage& message, int samplePosition)
{
    juce::MidiBuffer midi;
    midi.addEvent (message, samplePosition);
    return midi;
}
} // namespace orvia::test
