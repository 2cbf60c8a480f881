/*
 * Runs the slot-1 views and the response trace against a processor whose blocks are rendered by a
 * BlockThread, while the test body works the knobs and reads the results. The fixture prepares the
 * processor before a test and releases it afterwards, and startAudio() and stopAudio() bracket the
 * stretch in which blocks run. Two clocks are in play: runBlocks() waits for rendered blocks, and
 * pumpUntil() keeps calling a view's frame callback until a condition holds. Views are built, laid
 * out and destroyed by the test body, and the processor is their link to the audio thread.
 */
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "graph/TVKNodeHandler_Parameters.h"
#include "graph/TVKProcessorGroup.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "orvia_test/BlockThread.h"
#include "ui/modulation/ModulatorViewTestSupport.h"
#include "ui/modulation/TVKModResponse.h"
#include "ui/modulation/TVKSingleCurveView.h"
#include "ui/modulation/TVKSingleEnvFollowView.h"
#include "ui/modulation/TVKSingleMorphLFOView.h"

// Slot 1's views while the assembled processor's blocks run on a thread of
// their own, as a host's audio thread runs them: the LFO display and the
// follower history follow what the nodes publish, and edits made in the LFO
// view reach the LFO.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

class ModulatorViewsWithAudio : public orvia::test::ModulatorViewSuite
{
protected:
    void SetUp() override
    {
        // The base opens the window first. Preparing uses the same rate and block size that
        // startAudio() later hands to the block thread, so the engine never gets a block larger
        // than it prepared for.
        ModulatorViewSuite::SetUp();
        realProcessor().setRateAndBufferSizeDetails (sampleRate, blockSize);
        realProcessor().prepareToPlay (sampleRate, blockSize);
    }

    void TearDown() override
    {
        // The thread must end before the resources it renders with are released. This also covers
        // a test that left early on a fatal assertion; after a test that stopped the audio itself,
        // the reset does nothing.
        stopAudio();
        realProcessor().releaseResources();
        ModulatorViewSuite::TearDown();
    }

    // A loud 220 Hz tone at the input, so the engine has a voice to render.
    void startAudio()
    {
        audio.emplace (realProcessor(), blockSize, orvia::test::BlockThread::sine (220.0, sampleRate, 0.5f));
    }

    void stopAudio() { audio.reset(); }

    // Needs startAudio() first, since the optional is dereferenced here. A timeout marks the test
    // as failed but lets the body go on to its clean-up.
    void runBlocks (int count) { EXPECT_TRUE (audio->waitForBlocks (count, 20000)); }

    TVKModulationSourceReadout& readoutOf (int node)
    {
        return *realProcessor().getReadoutProvider()->getReadout<TVKModulationSourceReadout> (node);
    }

    std::optional<orvia::test::BlockThread> audio;
};

TEST_F (ModulatorViewsWithAudio, LfoDisplayMovesAndFollowsRateAndShapeEdits)
{
    auto view = std::make_unique<TVKSingleMorphLFOView> (interface(), orvia::test::slotOneLfoNode);
    show (*view);
    // Synchronous notification runs the listeners before each call returns, so mode, rate and
    // shape are set before the first block renders.
    view->rateModeDropdown.comboBox->setSelectedId (1, juce::sendNotificationSync);
    view->rateKnob.knob.setValue (view->rateKnob.knob.getMaximum(), juce::sendNotificationSync);
    view->shapeKnob.knob.setValue (view->shapeKnob.knob.getMinimum(), juce::sendNotificationSync);

    startAudio();
    runBlocks (4);
    const auto first = view->display.createComponentSnapshot (view->display.getLocalBounds());
    auto& readout = readoutOf (orvia::test::slotOneLfoNode);
    const auto before = readout.cyclePosition.get();
    // Three blocks are 768 samples, or 16 ms at 48 kHz. The rate stands at its maximum so that the
    // position moves visibly in that short time.
    runBlocks (3);
    EXPECT_NE (readout.cyclePosition.get(), before);
    const auto later = view->display.createComponentSnapshot (view->display.getLocalBounds());
    auto differs = false;

    // Both loop conditions test the flag, so the first differing pixel ends the whole scan.
    for (int x = 0; x < first.getWidth() && ! differs; ++x)
        for (int y = 0; y < first.getHeight() && ! differs; ++y)
            differs = first.getPixelAt (x, y) != later.getPixelAt (x, y);

    EXPECT_TRUE (differs) << "the position line did not move";

    // Square: the LFO's output takes only its two levels.
    view->shapeKnob.knob.setValue (view->shapeKnob.knob.getMaximum(), juce::sendNotificationSync);
    // Eight blocks, about 43 ms, let the shape edit reach the published value before sampling
    // begins.
    runBlocks (8);

    for (int i = 0; i < 20; ++i)
    {
        runBlocks (1);
        const auto v = readout.cycleValue.get();
        EXPECT_TRUE (v < 0.02f || v > 0.98f) << v;
    }

    stopAudio();
    view->shapeKnob.knob.setValue (view->shapeKnob.knob.getMinimum(), juce::sendNotificationSync);
}

TEST_F (ModulatorViewsWithAudio, FollowerHistoryFollowsTheRenderedLevel)
{
    auto& group = *realProcessor().getAudioGraphManager()->getProcessorGroup (0);
    // Position 2 in the slot is the follower: node 5 is at 0, node 6 at 1 and node 7 at 2.
    group.setActiveSlot (2);
    auto view = std::make_unique<TVKSingleEnvFollowView> (interface(), orvia::test::slotOneFollowerNode);
    show (*view);
    auto& history = view->container.history;
    // Pixel rows grow downwards, so a silent history rests on the last row and a louder level has
    // a smaller y.
    const auto bottom = static_cast<float> (history.getHeight() - 1);

    startAudio();
    const auto rose = orvia::test::pumpUntil (
        [&]
        {
            // The frame callback is called by hand, so the history advances without relying on the
            // display's own refresh.
            history.vBlankCallback();
            return history.getLevels().back() < bottom - 1.0f;
        },
        20000);
    stopAudio();
    group.setActiveSlot (0);

    EXPECT_TRUE (rose) << "the history stayed at the bottom";
    EXPECT_GT (history.getScroll(), 0u);
}

TEST_F (ModulatorViewsWithAudio, ResponseTraceFollowsTheRunningLfo)
{
    // Open as if its popup were: the trace runs without a destination.
    TVKModResponse response (interface());
    // The response takes a modulator index, which lies three below the node number: node 5 is
    // modulator 2.
    response.setModulator (orvia::test::slotOneLfoNode - 3, 0);
    response.isPopupOpen = [] { return true; };
    response.setBounds (0, 0, 120, 60);
    window->addAndMakeVisible (response);
    orvia::test::dispatchPendingMessages();
    const auto h = static_cast<float> (response.getHeight());

    startAudio();
    const auto moved = orvia::test::pumpUntil (
        [&]
        {
            response.vBlankCallback();
            return response.getTrace().back() < h;
        },
        20000);
    runBlocks (20);
    response.vBlankCallback();
    stopAudio();

    EXPECT_TRUE (moved) << "the trace stayed at the bottom";

    // Entries still at h are skipped as not yet drawn. With h = 60 the others must lie between 5
    // and 55, give or take a rounding error; the check of moved above shows that there was at
    // least one to test.
    for (const auto y : response.getTrace())
        if (y < h)
            EXPECT_TRUE (y >= 5.0f - 1.0e-3f && y <= h - 5.0f + 1.0e-3f) << y;
}

TEST_F (ModulatorViewsWithAudio, SnapshotsOfTheThreeViewsForReview)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("review")
                            .getChildFile ("modulator-views");
    ASSERT_TRUE (folder.createDirectory());
    startAudio();

    // A fatal assertion in here leaves just this lambda, so the remaining views are still saved.
    const auto save = [&] (juce::Component& view, const char* name)
    {
        show (view);
        runBlocks (8);
        const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 2.0f);
        // The view is 994 pixels wide and drawn at twice its size.
        EXPECT_EQ (image.getWidth(), 1988);
        const auto file = folder.getChildFile (juce::String (name) + ".png");
        // A JUCE file stream opens an existing file at its end, so an image from an earlier run
        // would stay in front of the new one.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    };

    {
        TVKSingleMorphLFOView lfo (interface(), orvia::test::slotOneLfoNode);
        save (lfo, "lfo");
    }
    {
        // This view is given modulator 3, which is node 6, whereas the other two take node
        // numbers.
        TVKSingleCurveView curve (interface(), 3);
        save (curve, "curve");
    }
    {
        // The follower renders only while it is its slot's active modulator.
        auto& group = *realProcessor().getAudioGraphManager()->getProcessorGroup (0);
        group.setActiveSlot (2);
        TVKSingleEnvFollowView follower (interface(), orvia::test::slotOneFollowerNode);
        save (follower, "follower");
        group.setActiveSlot (0);
    }

    stopAudio();
    std::cout << "modulator view snapshots: " << folder.getFullPathName() << std::endl;
}
} // namespace
