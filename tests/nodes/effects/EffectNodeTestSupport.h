#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "constants/TVKNodeNames.h"
#include "orvia_test/NodeTestGraph.h"
#include "parameters/TVKParameter.h"
#include "services/TVKGlobalInfo.h"

// One effect node in the assembled processor, fed by the main input and
// feeding the main output, with its slot's catalogue parameters.
namespace orvia::test
{
/** First catalogue index of effect k's rows within a slot. */
constexpr std::array<int, 8> effectRowOffsets { 0, 9, 19, 26, 36, 43, 50, 73 };
constexpr int firstEffectParameter = 90;
constexpr int parametersPerSlot = 88;

constexpr int effectParameterIndex (int slot, int effectKind, int row)
{
    return firstEffectParameter + parametersPerSlot * slot + effectRowOffsets[static_cast<size_t> (effectKind)] + row;
}

template <typename Node>
class EffectGraph
{
public:
    explicit EffectGraph (double rate = 44100.0, int blockSize = 256, int slotToUse = 0) : slot (slotToUse)
    {
        node = &graph.add (
            std::make_unique<Node> (TVKConstants::getEffectNode (slot, Node::effectKind), graph.interface()));
        graph.connectStereo (NodeTestGraph::audioInput, 0, node->getNodeId(), 0);
        graph.connectStereo (node->getNodeId(), 0, NodeTestGraph::audioOutput, 0);
        graph.prepare (rate, blockSize);
        sampleRate = rate;
    }

    TVKParameter& parameter (int row) { return graph.parameter (effectParameterIndex (slot, Node::effectKind, row)); }

    /** A row's plain value in its current mapping, ramp ended. */
    void set (int row, float plainValue)
    {
        auto& p = parameter (row);
        p.setValueNotifyingHost (p.convertToNormalised (plainValue));
        p.jumpRampToValue();
    }

    void setText (int row, const juce::String& text)
    {
        graph.setParameterText (effectParameterIndex (slot, Node::effectKind, row), text);
    }

    /** The values reach the node's DSP without ramps at the next block, as after a transport start. */
    void applyNow() { node->requestUpdate (1); }

    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input) { return graph.render (input); }

    /** The input block by block, with `beforeBlock (index)` run before each one. */
    template <typename BeforeBlock>
    juce::AudioBuffer<float> renderBlocks (const juce::AudioBuffer<float>& input, int blockSize,
                                           BeforeBlock&& beforeBlock)
    {
        const auto numSamples = input.getNumSamples();
        juce::AudioBuffer<float> output (2, numSamples);
        juce::AudioBuffer<float> block (4, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0, index = 0; start < numSamples; start += blockSize, ++index)
        {
            const auto length = juce::jmin (blockSize, numSamples - start);
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 4, length);
            view.clear();

            for (int channel = 0; channel < 2; ++channel)
                view.copyFrom (channel, 0, input, channel, start, length);

            beforeBlock (index);
            midi.clear();
            graph.process (view, midi);

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, view, channel, 0, length);
        }

        return output;
    }

    NodeTestGraph graph;
    Node* node = nullptr;
    int slot = 0;
    double sampleRate = 44100.0;
};

inline juce::AudioBuffer<float> stereoOf (const std::vector<float>& left, const std::vector<float>& right)
{
    juce::AudioBuffer<float> buffer (2, static_cast<int> (left.size()));

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        buffer.setSample (0, i, left[static_cast<size_t> (i)]);
        buffer.setSample (1, i, right[static_cast<size_t> (i)]);
    }

    return buffer;
}

inline juce::AudioBuffer<float> stereoOf (const std::vector<float>& both)
{
    return stereoOf (both, both);
}

inline std::vector<float> channelOf (const juce::AudioBuffer<float>& buffer, int channel, int from = 0, int to = -1)
{
    const auto end = to < 0 ? buffer.getNumSamples() : to;
    return { buffer.getReadPointer (channel) + from, buffer.getReadPointer (channel) + end };
}

inline std::vector<float> sineOf (double frequency, double rate, int numSamples, float amplitude)
{
    std::vector<float> signal (static_cast<size_t> (numSamples));

    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * frequency *
                                                              static_cast<double> (i) / rate));

    return signal;
}

inline std::vector<float> impulseAt (int position, int numSamples, float height = 1.0f)
{
    std::vector<float> signal (static_cast<size_t> (numSamples), 0.0f);
    signal[static_cast<size_t> (position)] = height;
    return signal;
}

/** Index of the largest magnitude. */
inline int peakIndex (const std::vector<float>& signal)
{
    int best = 0;

    for (size_t i = 1; i < signal.size(); ++i)
        if (std::abs (signal[i]) > std::abs (signal[static_cast<size_t> (best)]))
            best = static_cast<int> (i);

    return best;
}

/** One echo of an impulse: where it starts and the sum of its samples (an
    interpolated fractional delay spreads one echo over neighbouring samples,
    keeping the sum). */
struct Tap
{
    int position = 0;
    double sum = 0.0;
};

/** The runs of samples above the threshold, split where `gap` samples in a row fall below it. */
inline std::vector<Tap> tapsOf (const std::vector<float>& signal, float threshold, int gap = 8)
{
    std::vector<Tap> taps;
    int quiet = gap;

    for (size_t i = 0; i < signal.size(); ++i)
    {
        if (std::abs (signal[i]) > threshold)
        {
            if (quiet >= gap)
                taps.push_back ({ static_cast<int> (i), 0.0 });

            quiet = 0;
        }
        else
        {
            ++quiet;
        }

        if (! taps.empty() && quiet < gap)
            taps.back().sum += signal[i];
    }

    return taps;
}

/** A play head the test moves: playing or stopped, the position advancing while playing. */
struct TestTransport final : juce::AudioPlayHead
{
    bool playing = true;
    juce::int64 time = 0;
    double bpm = 120.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (time);
        info.setBpm (bpm);
        return info;
    }
};

/** A machine-wide setting for one test, restored afterwards. */
class ScopedGlobalSetting
{
public:
    ScopedGlobalSetting (TVKProcessorInterface* processor, const juce::Identifier& keyToSet, const juce::var& value)
        : info (*processor->getGlobalInfo()), key (keyToSet), previous (info.getProperty (key, {}))
    {
        info.setProperty (key, value);
    }

    ~ScopedGlobalSetting() { info.setProperty (key, previous); }

private:
    TVKGlobalInfo& info;
    juce::Identifier key;
    juce::var previous;
};
} // namespace orvia::test
