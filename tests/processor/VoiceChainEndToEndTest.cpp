/*
 * Wires the voice chain's nodes into a test graph, renders synthetic voice and carrier signals
 * through it and measures the result. VoiceChainGraph builds and prepares the graph in its
 * constructor, and render then feeds it four input channels. The tests measure harmonics and an
 * LPC envelope on the output, find the first non-zero sample to confirm the reported latency, and
 * read the balance figures the vocoder holds after a render.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "dsp/TVKDspMath.h"
#include "dsp/TVKLPCAnalyzer.h"
#include "nodes/TVKLPCVocoderNode.h"
#include "nodes/TVKModulatorInputNode.h"
#include "nodes/TVKModulatorProcessorNode.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "nodes/TVKVocoderOutputNode.h"
#include "nodes/TVKVocoderPitchCorrectionNode.h"
#include "nodes/carrier/TVKCarrierProcessorNode.h"
#include "orvia_test/NodeTestGraph.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
namespace Nodes = TVKConstants;

/** The voice chain as the graph builder wires it, the LPC vocoder feeding the
    vocoder output directly where the effects bank would sit. The main input
    is the voice, the sidechain the external carrier. */
struct VoiceChainGraph
{
    // The initialisers add the nodes and keep references to them; the body then sets the mode,
    // makes the connections and prepares the graph. A chain is therefore ready to render once
    // constructed, at the rate given here and with blocks of 512 samples.
    VoiceChainGraph (int globalMode, double rate)
        : modulatorInput (graph.add (std::make_unique<TVKModulatorInputNode> (graph.interface()))),
          detector (graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface()))),
          correction (graph.add (std::make_unique<TVKVocoderPitchCorrectionNode> (graph.interface()))),
          carrier (graph.add (std::make_unique<TVKCarrierProcessorNode> (graph.interface()))),
          modulatorProcessor (graph.add (std::make_unique<TVKModulatorProcessorNode> (graph.interface()))),
          vocoder (graph.add (std::make_unique<TVKLPCVocoderNode> (graph.interface()))),
          output (graph.add (std::make_unique<TVKVocoderOutputNode> (graph.interface())))
    {
        // Written to the detector's state before the graph is prepared, so the mode is in place by
        // the time the nodes are prepared and the latency is read.
        detector.getState().setProperty (Nodes::PitchDetectionKeys::globalSynthMode, globalMode, nullptr);

        constexpr int in = NodeTestGraph::audioInput;
        constexpr int freeze = TVKModulatorInputNode::freezeEventChannel;
        graph.connectStereo (in, 0, Nodes::modulatorInputNode, 0);
        // The dry path: channels 2 and 3 of the pitch correction go straight to the output node
        // and bypass the vocoder.
        graph.connectStereo (Nodes::pitchCorrectionNode, 2, Nodes::vocoderOutputNode, TVKVocoderOutputNode::dryChannel);
        graph.connectStereo (Nodes::modulatorInputNode, 0, Nodes::modulatorProcessorNode, 0);
        graph.connectStereo (Nodes::modulatorInputNode, 4, Nodes::pitchDetectionNode, 0);
        graph.connect (Nodes::modulatorInputNode, freeze, Nodes::modulatorProcessorNode,
                       TVKModulatorProcessorNode::freezeEventChannel);
        graph.connect (Nodes::modulatorInputNode, freeze, Nodes::carrierProcessorNode,
                       TVKCarrierProcessorNode::freezeInputChannel);
        graph.connectStereo (in, 2, Nodes::carrierProcessorNode, 0);
        graph.connectStereo (Nodes::modulatorInputNode, 2, Nodes::carrierProcessorNode, 2);
        graph.connectMidi (NodeTestGraph::midiInput, Nodes::carrierProcessorNode);
        graph.connectMidi (NodeTestGraph::midiInput, Nodes::pitchCorrectionNode);
        graph.connectStereo (Nodes::modulatorInputNode, 6, Nodes::pitchCorrectionNode, 0);
        graph.connect (Nodes::pitchDetectionNode, 0, Nodes::carrierProcessorNode,
                       TVKCarrierProcessorNode::pitchInputChannel);
        graph.connect (Nodes::pitchDetectionNode, 1, Nodes::pitchCorrectionNode,
                       TVKVocoderPitchCorrectionNode::pitchInputChannel);
        graph.connectStereo (Nodes::modulatorProcessorNode, 0, Nodes::lpcVocoderNode, 0);
        graph.connectStereo (Nodes::carrierProcessorNode, 0, Nodes::lpcVocoderNode, TVKLPCVocoderNode::carrierChannel);
        graph.connectStereo (Nodes::lpcVocoderNode, 0, Nodes::vocoderOutputNode, 0);
        graph.connectStereo (Nodes::vocoderOutputNode, 0, NodeTestGraph::audioOutput, 0);
        graph.prepare (rate, 512);
        NodeTestGraph::pumpMessages();
    }

    // The voice sets the length, and the carrier is indexed without a check, so it must be at
    // least as long. Both are mono and are copied to a stereo pair: the voice to channels 0 and 1,
    // the carrier to 2 and 3, matching the offsets 0 and 2 that the constructor connects from the
    // graph input.
    juce::AudioBuffer<float> render (const std::vector<float>& voice, const std::vector<float>& carrierSignal)
    {
        const auto n = static_cast<int> (voice.size());
        juce::AudioBuffer<float> input (4, n);
        for (int i = 0; i < n; ++i)
        {
            const auto v = voice[static_cast<size_t> (i)];
            const auto c = carrierSignal[static_cast<size_t> (i)];
            input.setSample (0, i, v);
            input.setSample (1, i, v);
            input.setSample (2, i, c);
            input.setSample (3, i, c);
        }
        return graph.render (input);
    }

    // Must stay declared ahead of the references: members are initialised in declaration order,
    // and each reference below is bound to a node that this graph has just been given.
    NodeTestGraph graph;
    TVKModulatorInputNode& modulatorInput;
    TVKPitchDetectionNode& detector;
    TVKVocoderPitchCorrectionNode& correction;
    TVKCarrierProcessorNode& carrier;
    TVKModulatorProcessorNode& modulatorProcessor;
    TVKLPCVocoderNode& vocoder;
    TVKVocoderOutputNode& output;
};

// Copies the samples of channel 0, so the result stays valid after the buffer is gone. The right
// channel is not looked at.
std::vector<float> leftOf (const juce::AudioBuffer<float>& buffer)
{
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

/** The all-pole envelope (dB) of a stretch of signal at the given frequencies. */
std::vector<float> envelopeDb (const std::vector<float>& x, size_t start, double rate, std::vector<double> hz)
{
    // The signal must hold at least 8192 samples from start, as the loop below does not check. The
    // test starts at 40000 and so reads up to 48191 of 120000. An order of 40 allows up to 20
    // conjugate pole pairs, enough to follow several formants.
    constexpr int frame = 8192;
    constexpr size_t order = 40;
    std::vector<float> windowed (frame);
    // A Hann window: the weight is 0 at i = 0 and 1 at i = 4096. Fading the frame's ends keeps the
    // cut edges from smearing the envelope.
    for (int i = 0; i < frame; ++i)
        windowed[static_cast<size_t> (i)] =
            x[start + static_cast<size_t> (i)] *
            static_cast<float> (0.5 - 0.5 * std::cos (TVKDspMath::twoPi<double> * i / frame));

    TVKLPCAnalyzer analyzer;
    analyzer.prepare (order, rate);
    analyzer.frameLength = frame;
    TVKLPCAnalyzer::Settings settings;
    settings.order = order;
    TVKLPCAnalyzer::Result result;
    analyzer.analyze (windowed.data(), settings, result);

    // Each frequency becomes a point on the unit circle, where the filter's response is evaluated.
    // At 44100 Hz, 800 Hz gives an angle of 2 * pi * 800 / 44100, about 0.114 radians.
    std::vector<std::complex<float>> points;
    for (const auto f : hz)
        points.push_back (std::polar (1.0f, static_cast<float> (TVKDspMath::twoPi<double> * f / rate)));
    std::vector<float> db (points.size());
    // The analyzer is local and no other thread sees it; the lock is there only because
    // getResponseDb takes one.
    juce::CriticalSection lock;
    analyzer.getResponseDb (points, db, result.gain, lock);
    return db;
}
} // namespace

TEST (VoiceChainEndToEnd, AnExternalCarrierTakesTheVoicesFormantsAndKeepsItsOwnPitch)
{
    constexpr double rate = 44100.0;
    constexpr int length = 120000;
    VoiceChainGraph chain (TVKPitchDetectionNode::external, rate);

    int count = 0;
    const auto& vowel = getVowels (count)[0]; // "a": 800, 1200, 2500 Hz
    // A constant 220 Hz voice has harmonics at 660 and 880 Hz but none at 770 Hz. The carrier at
    // half that pitch has all three, which is what tells the two pitches apart in the output.
    const auto voice = renderVowel ([] (double) { return 220.0; }, vowel, rate, length, [] (double) { return true; });
    const auto carrier = renderPulseTrain ([] (double) { return 110.0; }, rate, length, 0.3f);
    const auto out = leftOf (chain.render (voice, carrier));

    // The carrier's pitch: the odd harmonics of 110 Hz that the voice lacks are there.
    constexpr size_t from = 40000;
    // Measuring starts at sample 40000, about 0.9 s in, far past the chain's latency and the
    // start-up of the signals. Energy off the multiples of 110 Hz must stay low, so noise or a
    // foreign pitch in the output would fail here.
    EXPECT_LT (offHarmonicEnergyDb (out, from, rate, 110.0), -15.0);
    // 770 Hz is the 7th harmonic of the carrier and lies between two voice harmonics; 880 Hz is
    // the 8th and belongs to both. If the output had the voice's pitch, the first would be far
    // more than 12 dB below the second.
    EXPECT_GT (toneDb (out, from, 770.0, rate), toneDb (out, from, 880.0, rate) - 12.0);

    // The voice's formants on the flat carrier: the envelopes agree at the
    // three peaks, each taken against the peaks' mean (the frame-wise
    // synthesis from rest and the bandwidth expansion soften the voice's
    // steep tilt by a few dB), and the valley between the second and the
    // third stays deep.
    const std::vector<double> formants { vowel.formants[0], vowel.formants[1], vowel.formants[2], 1800.0 };
    // Indices 0 to 2 are the formant peaks and index 3 is 1800 Hz, the valley between 1200 and
    // 2500 Hz.
    const auto in = envelopeDb (voice, from, rate, formants);
    const auto result = envelopeDb (out, from, rate, formants);
    const auto meanIn = (in[0] + in[1] + in[2]) / 3.0f;
    const auto meanOut = (result[0] + result[1] + result[2]) / 3.0f;
    // Subtracting each mean removes the overall level, so only the relative heights of the peaks
    // are compared and a change of gain in the chain does not matter.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR (result[k] - meanOut, in[k] - meanIn, 5.0f) << formants[k];
    EXPECT_GT (result[1] - result[3], 8.0f);
    // The control for the check above: the raw carrier shows no such valley, so the one in the
    // output must have come from the voice.
    EXPECT_LT (envelopeDb (carrier, from, rate, formants)[1] - envelopeDb (carrier, from, rate, formants)[3], 2.0f);
}

TEST (VoiceChainEndToEnd, TheReportedLatencyIsTheDelayOfAnOnsetThroughTheChain)
{
    struct Case
    {
        int mode;
        double rate;
        int latency;
    };

    for (const auto& c : { Case { TVKPitchDetectionNode::external, 44100.0, 2323 },
                           Case { TVKPitchDetectionNode::midiInstrument, 44100.0, 2323 },
                           Case { TVKPitchDetectionNode::external, 48000.0, 2531 } })
    {
        VoiceChainGraph chain (c.mode, c.rate);
        // Latency is counted in samples and so depends on the rate: 2323 at 44100 Hz and 2531 at
        // 48000 Hz are both about 52.7 ms. A change in any node's delay on this path means
        // updating these figures.
        EXPECT_EQ (chain.graph.getProcessor().getLatencySamples(), c.latency) << c.mode << " " << c.rate;

        // For the MIDI instrument mode only the reported figure is checked; the onset is measured
        // in external mode, where the sidechain is the carrier.
        if (c.mode != TVKPitchDetectionNode::external)
            continue;

        // A carrier onset under a steady voice leaves the chain exactly that late.
        constexpr int onset = 8000;
        int count = 0;
        const auto voice = renderVowel ([] (double) { return 220.0; }, getVowels (count)[0], c.rate, 20000,
                                        [] (double) { return true; });
        auto carrier = renderWhiteNoise (20000, 0.3f, 3);
        // Exact zeros up to the onset, while the voice sounds from the start. Output before the
        // carrier arrives would therefore show that the voice leaks through.
        std::fill (carrier.begin(), carrier.begin() + onset, 0.0f);
        const auto out = chain.render (voice, carrier);
        // The search compares with exactly zero, so the chain must be digitally silent until the
        // onset arrives; even a tiny residue would be taken for it. The expected indices are 8000
        // + 2323 = 10323 and 8000 + 2531 = 10531, both inside the 20000 samples rendered. If
        // nothing comes out, first stays -1 and the check fails.
        int first = -1;
        for (int i = 0; i < out.getNumSamples() && first < 0; ++i)
            if (out.getSample (0, i) != 0.0f)
                first = i;
        EXPECT_EQ (first, onset + c.latency) << c.rate;
    }
}

TEST (VoiceChainEndToEnd, TheVocoderBalancesByTheCarriersOwnVoiceSettings)
{
    VoiceChainGraph chain (TVKPitchDetectionNode::pitchTrack, 44100.0);

    for (int voice = 0; voice < 4; ++voice)
    {
        chain.carrier.getState().setProperty (Nodes::CarrierProcessorKeys::oscEnabled[static_cast<size_t> (voice)],
                                              true, nullptr);
        // Parameters are laid out with a stride of four per voice: voice 0 uses 65 and 67, voice 3
        // uses 77 and 79.
        for (const auto& [index, plain] : { std::pair { 65 + 4 * voice, 0.0f }, std::pair { 67 + 4 * voice, 1.0f } })
        {
            auto& p = chain.graph.parameter (index);
            p.setPlainValueNotifyingHost (plain);
            // Has to follow the new value, since it ends the ramp there; otherwise the short
            // render could still run on values between the old and the new.
            p.jumpRampToValue();
        }
    }

    int count = 0;
    const auto voice =
        renderVowel ([] (double) { return 220.0; }, getVowels (count)[0], 44100.0, 8192, [] (double) { return true; });
    // The audio is discarded; the render is there so that the vocoder processes blocks with these
    // settings before its figures are read. The sidechain is silent, so the settings of the
    // carrier's own voices are what counts.
    chain.render (voice, std::vector<float> (voice.size(), 0.0f));
    const auto gains = chain.vocoder.getBalanceGainTargets();
    EXPECT_NEAR (gains.left, 1.6f, 2.0e-3f);
    EXPECT_NEAR (gains.right, 1.6f, 2.0e-3f);
    // Works out at -3 + 2.5 * 0.398, about -2.005 dB.
    EXPECT_NEAR (chain.vocoder.getMakeupGainDb(), -3.0f + 2.5f * std::log10 (2.5f), 1.0e-3f);
}
