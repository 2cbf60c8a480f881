/*
 * Runs the whole processor with a synthetic voice on the main input and noise on the sidechain, to
 * check the latency it reports. The figure must be right straight after prepareToPlay and the same
 * once audio has run. In external mode the noise starts late, and the delay until it is heard in
 * the output must agree with that figure.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/TVKProcessorNodeBase.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "orvia_test/Signals.h"
#include "processor/OrviaAudioProcessor.h"

using namespace orvia::test;

namespace
{
constexpr int blockSize = 512;
// Used as the tolerance, in samples, when the measured onset is compared with the expected one.
constexpr int lpcHop = 341;

void setMode (OrviaAudioProcessor& processor, int mode)
{
    auto* detector = processor.getGraph().getNodeProcessor (TVKConstants::pitchDetectionNode);
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_NE (detector, nullptr);
    detector->getState().setProperty (TVKConstants::PitchDetectionKeys::globalSynthMode, mode, nullptr);
}

/** Runs main (the voice) and sidechain (the carrier) through the processor; returns the left output. */
std::vector<float> run (OrviaAudioProcessor& processor, const std::vector<float>& voice,
                        const std::vector<float>& carrier)
{
    std::vector<float> out (voice.size(), 0.0f);
    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::MidiBuffer midi;

    for (size_t start = 0; start < voice.size(); start += blockSize)
    {
        const auto length = static_cast<int> (std::min<size_t> (blockSize, voice.size() - start));
        // A view onto the first samples of buffer, not a copy. It lets the last block be shorter:
        // 20000 samples make 39 full blocks and one of 32.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 4, length);
        for (int i = 0; i < length; ++i)
        {
            const auto at = start + static_cast<size_t> (i);
            // Channels 0 and 1 carry the voice, 2 and 3 the carrier. Processing is in place, so
            // channel 0 holds the output afterwards.
            block.setSample (0, i, voice[at]);
            block.setSample (1, i, voice[at]);
            block.setSample (2, i, carrier[at]);
            block.setSample (3, i, carrier[at]);
        }
        midi.clear();
        processor.processBlock (block, midi);
        for (int i = 0; i < length; ++i)
            out[start + static_cast<size_t> (i)] = block.getSample (0, i);
    }

    return out;
}
} // namespace

TEST (AssembledProcessor, ReportsTheVoiceChainsLatencyAndAnOnsetArrivesThatLate)
{
    struct Case
    {
        int mode;
        double rate;
        int latency;
    };

    for (const auto& c : { Case { TVKPitchDetectionNode::external, 44100.0, 2323 },
                           Case { TVKPitchDetectionNode::midiInstrument, 44100.0, 2323 },
                           Case { TVKPitchDetectionNode::external, 48000.0, 2531 },
                           Case { TVKPitchDetectionNode::midiInstrument, 48000.0, 2531 } })
    {
        SCOPED_TRACE (juce::String (c.mode) + " at " + juce::String (c.rate));
        OrviaAudioProcessor processor;
        // The mode is set before preparing, because the latency is read right after prepareToPlay.
        setMode (processor, c.mode);
        processor.prepareToPlay (c.rate, blockSize);
        // Hosts read the latency once prepared, before any block.
        EXPECT_EQ (processor.getLatencySamples(), c.latency);

        constexpr int onset = 8000;
        int count = 0;
        const auto voice = renderVowel ([] (double) { return 220.0; }, getVowels (count)[0], c.rate, 20000,
                                        [] (double) { return true; });
        auto carrier = renderWhiteNoise (20000, 0.3f, 3);
        std::fill (carrier.begin(), carrier.begin() + onset, 0.0f);
        const auto out = run (processor, voice, carrier);
        EXPECT_EQ (processor.getLatencySamples(), c.latency);

        // No notes are sent in run, so for the MIDI mode just the latency figure is checked.
        if (c.mode != TVKPitchDetectionNode::external)
            continue;

        // The carrier's onset under a steady voice: the wet path is silent before it.
        int first = -1;
        for (size_t i = 0; i < out.size() && first < 0; ++i)
            if (std::abs (out[i]) > 1.0e-4f)
                first = static_cast<int> (i);
        EXPECT_NEAR (first, onset + c.latency, lpcHop);
    }
}
