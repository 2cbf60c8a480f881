#include <iostream>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "nodes/effects/TVKEffectAnalyzers.h"
#include "nodes/readouts/TVKEffectReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "support/BlockCounts.h"
#include "ui/editor/topbar/TVKTopBar.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKVariableBandpassDisplay.h"
#include "ui/kit/TVKCpuMeter.h"
#include "ui/resynthesis/TVKKeyboardPanel.h"

// The assembled processor's blocks run on a thread of their own, as a host's
// audio thread runs them, while the editor draws frames, edits parameters
// and meters the load on the message thread, and the rack's band-pass and
// spectrum displays read slot A's delay and the top bar meters the output:
// the blocks still take nothing from the heap and take no lock, so never wait
// on the editor, measuring and publishing included.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int warmUpBlocks = 8;
constexpr int framesToDraw = 30;
constexpr int framesPerPage = 5;
constexpr int blocksToRun = 200;
// Slot A (group 6) with its delay (node 35, slot index 4) switched on.
constexpr int slotAGroup = 6;
constexpr int slotADelayNode = 35;
constexpr int slotADelayIndex = 4;

// Counts the editor's frames: a pixel-sized child that the window's paints
// reach.
class PaintProbe final : public juce::Component
{
public:
    PaintProbe()
    {
        setInterceptsMouseClicks (false, false);
        setOpaque (false);
    }

    void paint (juce::Graphics&) override { ++paints; }

    int paints = 0;
};

class EditorAudioThread : public orvia::test::EditorSuite
{
};

// The engine's blocks take no mutex at all, so they never wait on the editor.
void expectNoLockOrWait (const orvia::test::WaitCounter::Counts& counts)
{
    if (! orvia::test::WaitCounter::isAvailable())
    {
        std::cout << "locks and waits not counted: the sanitizer's interceptors own those calls" << std::endl;
        return;
    }
    EXPECT_EQ (counts.locks, 0);
    EXPECT_EQ (counts.waits, 0);
}

TEST_F (EditorAudioThread, BlocksAllocateNothingWhileTheEditorDrawsAndEdits)
{
    orvia::test::storeScaleFactor (processor(), 1.0);
    processor().setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor().prepareToPlay (sampleRate, blockSize);

    // The developer feature that lets the meter measure; the mode is read when the file loads.
    auto* settings = processor().getGlobalInfo();
    settings->setProperty (TVKServiceKeys::DEV_FEATURES_MODE, true);
    settings->loadFromFile();
    settings->setDevFeature (TVKServiceKeys::PROCESSOR_PROFILING, true);

    auto* slotA = processor().getAudioGraphManager()->getProcessorGroup (slotAGroup);
    slotA->setBypassed (false);
    slotA->setActiveSlot (slotADelayIndex);
    auto* delayReadout = processor().getReadoutProvider()->getReadout<TVKEffectReadout> (slotADelayNode);
    ASSERT_NE (delayReadout, nullptr);

    auto editor = orvia::test::openEditor (processor());
    ASSERT_NE (editor, nullptr);
    TVKVariableBandpassDisplay bandpassDisplay (&processor());
    bandpassDisplay.bandpass = delayReadout;
    bandpassDisplay.setBounds (100, 100, 264, 74);
    editor->addAndMakeVisible (bandpassDisplay);
    auto analyzers = std::make_unique<TVKEffectAnalyzers> (&processor(), *delayReadout);
    auto spectrum = std::make_unique<TVKMiniEffectAnalyzerDisplay> (&processor(), nullptr,
                                                                    analyzers->get (TVKEffectReadout::inputSpectrum));
    spectrum->analyzerOwner = analyzers.get();
    spectrum->setBounds (100, 180, 264, 74);
    editor->addAndMakeVisible (*spectrum);
    PaintProbe probe;
    probe.setBounds (0, 0, 1, 1);
    editor->addAndMakeVisible (probe);
    auto meter = std::make_unique<TVKCPUMeter> (&processor());
    meter->setBounds (2, 2, 60, 16);
    editor->addAndMakeVisible (*meter);
    // The top bar's output gain slider draws the output level it reads.
    auto topBar = std::make_unique<TVKOrviaTopBar> (&processor(), nullptr);
    topBar->setBounds (0, 400, 1010, 36);
    editor->addAndMakeVisible (*topBar);
    orvia::test::X11Screen screen;
    ASSERT_TRUE (orvia::test::showOnDesktopAndWaitForPaint (*editor, screen, 1.0));

    auto* macro = processor().getParameterManager()->getParameter (0);
    ASSERT_NE (macro, nullptr);

    orvia::test::BlockCounts counts (true);
    orvia::test::BlockThread audio (processor(), blockSize, orvia::test::BlockThread::noise (3),
                                    { warmUpBlocks, &counts });

    // Each frame the editor has drawn, macro 1 moves (a whole gesture each
    // time, so its knobs follow), every fifth the page changes, and the
    // editor asks for the next frame.
    auto lastPaints = probe.paints;
    auto step = 0;
    editor->repaint();
    const auto ran = orvia::test::pumpUntil (
        [&]
        {
            if (probe.paints != lastPaints)
            {
                lastPaints = probe.paints;
                macro->beginChangeGesture();
                macro->setValueNotifyingHost (static_cast<float> (++step % 10) / 10.0f);
                macro->endChangeGesture();
                // Both pages take their turn at drawing.
                if (step % framesPerPage == 0)
                    editor->getMainView().viewHandler->setCurrentView ((step / framesPerPage) % 2);
                bandpassDisplay.vBlankCallback();
                spectrum->vBlankCallback();
                editor->repaint();
            }

            return probe.paints >= framesToDraw && audio.getBlocks() >= blocksToRun;
        },
        30000);

    const auto measuredLoad = processor().getCpuLoad();
    audio.stop();
    const auto spectrumRan = analyzers->get (TVKEffectReadout::inputSpectrum)->isRunning();
    editor->removeChildComponent (&probe);
    editor->removeChildComponent (&bandpassDisplay);
    spectrum.reset();
    analyzers.reset();
    slotA->setBypassed (true);
    topBar.reset();
    meter.reset();
    const auto loadWithoutMeter = processor().getCpuLoad();
    editor.reset();
    processor().releaseResources();
    settings->setDevFeature (TVKServiceKeys::PROCESSOR_PROFILING, false);

    ASSERT_TRUE (ran) << probe.paints << " frames, " << audio.getBlocks() << " blocks";
    EXPECT_EQ (counts.allocations, 0);
    expectNoLockOrWait (counts.waited);
    EXPECT_GT (measuredLoad, 0.0f);
    EXPECT_EQ (loadWithoutMeter, 0.0f);
    EXPECT_TRUE (spectrumRan) << "the spectrum's analyser read the delay meanwhile";
}

// The keyboard reads what the carrier shows once per frame while the blocks
// run: in MIDI Track the notes held reach its keys, and the blocks still take
// nothing from the heap.
TEST_F (EditorAudioThread, KeyboardFramesReadTheCarrierWhileBlocksRun)
{
    namespace PitchKeys = TVKConstants::PitchDetectionKeys;
    orvia::test::storeScaleFactor (processor(), 1.0);
    processor().setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor().prepareToPlay (sampleRate, blockSize);
    auto nodeState = processor().getAudioGraphManager()->getNodeProcessor (24)->getState();
    nodeState.setProperty (PitchKeys::globalSynthMode, 3, nullptr);

    auto editor = orvia::test::openEditor (processor());
    ASSERT_NE (editor, nullptr);
    auto panel = std::make_unique<TVKKeyboardPanel> (&processor());
    // Clear of the points where the editor's own paint is probed.
    panel->setBounds (8, 300, 994, 142);
    editor->addAndMakeVisible (*panel);
    orvia::test::X11Screen screen;
    ASSERT_TRUE (orvia::test::showOnDesktopAndWaitForPaint (*editor, screen, 1.0));

    // The note arrives with the last block before the counting starts.
    orvia::test::BlockCounts counts (true);
    orvia::test::BlockThread audio (
        [&, block = 0] (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) mutable
        {
            if (block++ == warmUpBlocks)
                midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 0);

            processor().processBlock (buffer, midi);
        },
        processor().getTotalNumInputChannels(), blockSize, { warmUpBlocks + 1, &counts });

    auto& keyE = *panel->vocoderKeyboard->keys[4];
    const auto shown =
        orvia::test::pumpUntil ([&] { return keyE.getToggleState() && audio.getBlocks() >= blocksToRun; }, 30000);
    audio.stop();

    EXPECT_TRUE (shown);
    EXPECT_FALSE (panel->vocoderKeyboard->keys[0]->getToggleState());
    EXPECT_EQ (counts.allocations, 0);
    expectNoLockOrWait (counts.waited);

    panel.reset();
    editor.reset();
    nodeState.setProperty (PitchKeys::globalSynthMode, 0, nullptr);
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 64), 0);
    juce::AudioBuffer<float> buffer (processor().getTotalNumInputChannels(), blockSize);
    processor().processBlock (buffer, off);
    processor().releaseResources();
}
} // namespace
