/*
 * Gives the carrier tests two ways to run node 26, and the means to measure what comes out.
 * CarrierTestGraph renders whole signals through nodes 23, 24 and 26 wired together, with
 * parameters set by the indices in CarrierIndex; DirectCarrierBlocks skips the graph and calls the
 * node's processBlock() with a constant pitch and voice level. The results go through channelOf()
 * into plain vectors, which measurePitch() and rmsOf() turn into single numbers.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/TVKModulatorInputNode.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "nodes/carrier/TVKCarrierProcessorNode.h"
#include "orvia_test/NodeTestGraph.h"

namespace orvia::test
{
namespace CarrierIndex
{
inline constexpr int blur = 63;
inline constexpr int firstVoice = 64; // interval, pan, octave, weight of voice 1, then voice 2 ...
inline constexpr int shape = 80;
inline constexpr int color = 81;
inline constexpr int width = 82;
inline constexpr int intervalShift = 83;
inline constexpr int drift = 84;
inline constexpr int unvoiced = 1149;
inline constexpr int retuneAmount = 60;
inline constexpr int retuneSpeed = 61;

// Voices count from 0 and take four entries each: interval (3) is 76 and weight (3) is 79, the
// last before shape at 80. A voice of 4 would run into shape, so only 0 to 3 are valid.
inline constexpr int interval (int voice)
{
    return firstVoice + 4 * voice;
}
inline constexpr int pan (int voice)
{
    return firstVoice + 4 * voice + 1;
}
inline constexpr int octave (int voice)
{
    return firstVoice + 4 * voice + 2;
}
inline constexpr int weight (int voice)
{
    return firstVoice + 4 * voice + 3;
}
} // namespace CarrierIndex

/** Node 26 wired as the graph builder joins it, fed by nodes 23 and 24: the
    processor's main input is the voice, its sidechain the carrier input, its
    MIDI the MIDI; node 26's two outputs are the processor's output. */
struct CarrierTestGraph
{
    explicit CarrierTestGraph (int globalMode, double rate = 44100.0, int blockSize = 512)
        : sampleRate (rate), input (graph.add (std::make_unique<TVKModulatorInputNode> (graph.interface()))),
          detector (graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface()))),
          carrier (graph.add (std::make_unique<TVKCarrierProcessorNode> (graph.interface())))
    {
        constexpr int n23 = TVKConstants::modulatorInputNode;
        constexpr int n24 = TVKConstants::pitchDetectionNode;
        constexpr int n26 = TVKConstants::carrierProcessorNode;
        detector.getState().setProperty (TVKConstants::PitchDetectionKeys::globalSynthMode, globalMode, nullptr);
        graph.connectStereo (NodeTestGraph::audioInput, 0, n23, 0);
        // Node 26 takes the voice on 2-3 and the sidechain on 0-1, the reverse of the processor's
        // input order.
        graph.connectStereo (n23, 2, n26, 2);
        graph.connectStereo (n23, 4, n24, 0);
        graph.connect (n23, TVKModulatorInputNode::freezeEventChannel, n26,
                       TVKCarrierProcessorNode::freezeInputChannel);
        graph.connectStereo (NodeTestGraph::audioInput, 2, n26, 0);
        graph.connectMidi (NodeTestGraph::midiInput, n26);
        graph.connect (n24, 0, n26, TVKCarrierProcessorNode::pitchInputChannel);
        graph.connectStereo (n26, 0, NodeTestGraph::audioOutput, 0);
        set (CarrierIndex::retuneSpeed, 0.0f);
        graph.prepare (rate, blockSize);
    }

    // Takes the value in the parameter's own units; the jump skips the ramp, so that the next
    // render starts at the new value.
    void set (int catalogueIndex, float plainValue)
    {
        auto& parameter = graph.parameter (catalogueIndex);
        parameter.setPlainValueNotifyingHost (plainValue);
        parameter.jumpRampToValue();
    }

    void setCarrierProperty (const juce::Identifier& key, const juce::var& value)
    {
        carrier.getState().setProperty (key, value, nullptr);
    }

    void setDetectorProperty (const juce::Identifier& key, const juce::var& value)
    {
        detector.getState().setProperty (key, value, nullptr);
    }

    /** Main input (the voice, on both channels), sidechain, MIDI; both outputs. */
    juce::AudioBuffer<float> render (const std::vector<float>& voice, const juce::MidiBuffer& midi = {},
                                     const std::vector<float>& sidechain = {})
    {
        const auto n = static_cast<int> (voice.size());
        juce::AudioBuffer<float> in (4, n);
        in.clear();
        in.copyFrom (0, 0, voice.data(), n);
        in.copyFrom (1, 0, voice.data(), n);
        if (! sidechain.empty())
        {
            // The sidechain must be at least as long as the voice, as n samples are read from it;
            // an empty one leaves these channels silent.
            in.copyFrom (2, 0, sidechain.data(), n);
            in.copyFrom (3, 0, sidechain.data(), n);
        }
        return graph.render (in, midi);
    }

    juce::AudioBuffer<float> renderSilence (int numSamples, const juce::MidiBuffer& midi = {})
    {
        return render (std::vector<float> (static_cast<size_t> (numSamples), 0.0f), midi);
    }

    double sampleRate;
    // Declared before the node references, since their initialisers add the nodes to it.
    NodeTestGraph graph;
    TVKModulatorInputNode& input;
    TVKPitchDetectionNode& detector;
    TVKCarrierProcessorNode& carrier;
};

// Copies from the first index up to, but not including, the second; a negative end means the end
// of the buffer.
inline std::vector<float> channelOf (const juce::AudioBuffer<float>& buffer, int channel, int from = 0, int to = -1)
{
    const auto end = to < 0 ? buffer.getNumSamples() : to;
    std::vector<float> out;
    for (int i = from; i < end; ++i)
        out.push_back (buffer.getSample (channel, i));
    return out;
}

/** The fundamental of a periodic signal in Hz (the cumulative mean normalised
    difference's first dip below 0.2, parabolically refined), or 0 when none. */
inline double measurePitch (const std::vector<float>& x, double rate, double lowestHz = 60.0, double highestHz = 2000.0)
{
    // At 44100 Hz the default limits give lags of 22 to 735, so at least 1472 samples are needed;
    // a shorter signal also returns 0.
    const auto minLag = static_cast<size_t> (rate / highestHz);
    const auto maxLag = static_cast<size_t> (rate / lowestHz);
    if (x.size() < 2 * maxLag + 2)
        return 0.0;

    // The largest index read below is (window - 1) + (maxLag + 1), exactly the last sample. Each
    // lag sums over the same number of samples, so the sums can be compared.
    const auto window = x.size() - maxLag - 1;
    std::vector<double> d (maxLag + 2, 0.0);
    for (size_t lag = 1; lag <= maxLag + 1; ++lag)
        for (size_t i = 0; i < window; ++i)
        {
            const auto diff = static_cast<double> (x[i]) - static_cast<double> (x[i + lag]);
            d[lag] += diff * diff;
        }

    std::vector<double> cmnd (d.size(), 1.0);
    auto running = 0.0;
    for (size_t lag = 1; lag < d.size(); ++lag)
    {
        running += d[lag];
        // Divides by the mean difference up to this lag. Silence keeps the running sum at 0 and
        // gets 1, hence no dip and a result of 0.
        cmnd[lag] = running > 0.0 ? d[lag] * static_cast<double> (lag) / running : 1.0;
    }

    // Taking the first dip rather than the deepest avoids lags of two or more periods, which match
    // just as well. Starting at 2 or above and stopping before maxLag keeps both neighbours in
    // range.
    for (size_t lag = std::max<size_t> (minLag, 2); lag < maxLag; ++lag)
    {
        if (cmnd[lag] < 0.2)
        {
            while (lag + 1 < maxLag && cmnd[lag + 1] < cmnd[lag])
                ++lag;
            const auto a = cmnd[lag - 1], b = cmnd[lag], c = cmnd[lag + 1];
            const auto denominator = a - 2.0 * b + c;
            // With a = 0.3, b = 0.1 and c = 0.2 the offset is 0.5 x 0.1 / 0.3 = 0.167, so lag 100
            // at 44100 Hz gives 440.3 Hz. The guard covers three points on a line, which have no
            // vertex.
            const auto offset = std::abs (denominator) > 1.0e-12 ? 0.5 * (a - c) / denominator : 0.0;
            return rate / (static_cast<double> (lag) + offset);
        }
    }

    return 0.0;
}

inline double rmsOf (const std::vector<float>& x)
{
    if (x.empty())
        return 0.0;
    auto sum = 0.0;
    for (const auto v : x)
        sum += static_cast<double> (v) * static_cast<double> (v);
    return std::sqrt (sum / static_cast<double> (x.size()));
}
} // namespace orvia::test

namespace orvia::test
{
/** Blocks straight through node 26's own block processing, on a buffer of its
    channel count: the voice on 2-3, the pitch on 4 and the freeze events on 5
    as given, the sidechain on 0-1. */
struct DirectCarrierBlocks
{
    explicit DirectCarrierBlocks (TVKCarrierProcessorNode& nodeToRun, int maxBlock = 512)
        : node (nodeToRun), buffer (TVKCarrierProcessorNode::numInputs, maxBlock)
    {
    }

    /** One block; returns channels 0 and 1 of it. */
    juce::AudioBuffer<float>& process (int numSamples, juce::MidiBuffer& midi, float pitchHz = -1.0f,
                                       float voiceLevel = 0.0f)
    {
        // The view shares the buffer's memory, so numSamples must not exceed maxBlock, and the
        // next call overwrites the block returned.
        view.setDataToReferTo (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
        // Output comes back in channels 0 and 1, which are also the sidechain input, so without
        // this the last block's output would be fed in again.
        view.clear();
        for (int i = 0; i < numSamples; ++i)
        {
            view.setSample (2, i, voiceLevel);
            view.setSample (3, i, voiceLevel);
            view.setSample (TVKCarrierProcessorNode::pitchInputChannel, i, pitchHz);
        }
        node.processBlock (view, midi);
        return view;
    }

    // Neither owned nor prepared here; the caller sees to both.
    TVKCarrierProcessorNode& node;
    juce::AudioBuffer<float> buffer;
    juce::AudioBuffer<float> view;
};
} // namespace orvia::test
