/*
 * Tests the chorus and compressor panels of the effect rack against a real processor: their
 * controls write the node's state and follow it, and their displays draw and repaint as the node's
 * readout changes. Most cases activate an effect in the slot, bind a panel to its node, then
 * change state, readout or audio and look at the widgets or at rendered pixels. Two cases put
 * their own function in the readout to feed the display exact voice delays, and put the saved one
 * back at the end. The repaint cases call the frame callback by hand, and the last case runs the
 * audio on a second thread while the displays read. Slot, bypass and state changes reach beyond a
 * single panel, so cases undo them.
 */
#include <cmath>
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "CompressorChorusTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/readouts/TVKEffectReadout.h"
#include "support/BlockCounts.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/kit/FramePaintProbe.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKDropdownBase.h"

namespace
{
using namespace orvia::test::comppanel;
using orvia::test::countDiffering;
using orvia::test::countInked;
using orvia::test::dispatchPendingMessages;
using orvia::test::renderImage;

class ChorusCompressorPanels : public EffectSuite
{
protected:
    void TearDown() override
    {
        // The voice and band counts are properties of the nodes' state, not of a panel, so
        // destroying the panel does not undo them. The next case starts from 2 voices and 3 bands.
        stateOf (chorusNode).setProperty (TVKConstants::SimpleChorusKeys::voiceCountOption, 2, nullptr);
        stateOf (compressorNode).setProperty (TVKConstants::MultiBandCompressorKeys::numberOfBands, 3, nullptr);
        EffectSuite::TearDown();
    }

    static TVKEffectReadout& readoutOf (int node)
    {
        // The result is dereferenced unchecked, so the node must be one that has an effect
        // readout.
        return *processor().getReadoutProvider()->getReadout<TVKEffectReadout> (node);
    }

    static juce::Image paintOf (TVKSimpleChorusResponse& response)
    {
        // Calls paint directly, so the picture holds the display's own drawing without its parent
        // or children, and no window is needed.
        return renderImage (response.getWidth(), response.getHeight(), [&] (juce::Graphics& g) { response.paint (g); });
    }
};

TEST_F (ChorusCompressorPanels, TheFactoryBuildsBothPanelsUnbound)
{
    for (const auto& [kind, name] : { std::pair { 11, "Chorus" }, std::pair { 14, "Compressor" } })
    {
        auto first = createMiniEffectPanel (kind, &processor());
        // Both panels are alive at once, so different addresses prove that the factory built two
        // objects.
        auto second = createMiniEffectPanel (kind, &processor());
        ASSERT_NE (first, nullptr) << kind;
        EXPECT_EQ (first->getEffectName(), name);
        EXPECT_NE (first.get(), second.get());
    }

    // Built by its concrete type to reach its members, and not bound to a node, so these are the
    // values the constructor leaves.
    auto compressor = std::make_unique<TVKMiniCompressorPanel> (&processor());
    for (auto& readout : compressor->bandGainReadouts)
        EXPECT_TRUE (readout->isEnabled()) << "all three enabled right after construction";
    EXPECT_FALSE (compressor->hasLeftDivider());
    EXPECT_EQ (compressor->leftSectionTitle, "Bands");

    auto chorus = std::make_unique<TVKMiniChorusPanel> (&processor());
    EXPECT_EQ (chorus->voicesDropdown->comboBox->getNumItems(), 4);
    EXPECT_EQ (chorus->leftSectionTitle, "Voices");
}

TEST_F (ChorusCompressorPanels, TheVoicesDropdownWritesAndShowsTheNumber)
{
    activate (chorusIndex);
    auto panel = makeBound<TVKMiniChorusPanel> (chorusNode);
    auto& box = *panel->voicesDropdown->comboBox;

    // The item id is the voice count itself. The synchronous notification runs the box's listeners
    // before the call returns, so the property can be read on the next line.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (static_cast<int> (stateOf (chorusNode).getProperty (TVKConstants::SimpleChorusKeys::voiceCountOption)),
               3);

    // The other direction: the state changes without the box, as a preset would change it, and the
    // box is read after the pending messages have run.
    stateOf (chorusNode).setProperty (TVKConstants::SimpleChorusKeys::voiceCountOption, 2, nullptr);
    dispatchPendingMessages();
    EXPECT_EQ (box.getText(), "2");

    // Left to right: Size, Feedback, Width, Rate.
    const std::vector<std::pair<TVKKnobContainer*, int>> order { { panel->sizeKnob.get(), 3 },
                                                                 { panel->feedbackKnob.get(), 4 },
                                                                 { panel->widthKnob.get(), 5 },
                                                                 { panel->rateKnob.get(), 6 } };
    for (size_t k = 0; k < order.size(); ++k)
    {
        // A knob holds its parameter's catalogue index, not the row within the node, so the row is
        // looked up first. The positions are then compared pairwise to prove the order on screen.
        EXPECT_EQ (order[k].first->parameterIndex, rowOf (chorusNode, order[k].second).getCatalogueIndex()) << k;
        if (k > 0)
            EXPECT_GT (order[k].first->getX(), order[k - 1].first->getX()) << k;
    }
}

TEST_F (ChorusCompressorPanels, TheBandCountEnablesTheReadoutsUpToIt)
{
    activate (compressorIndex);
    auto panel = makeBound<TVKMiniCompressorPanel> (compressorNode);
    auto& box = *panel->bandsDropdown->comboBox;

    // The count is one-based and the arrays are zero-based: with n = 2, bands[1] shows, readouts 0
    // and 1 are enabled and readout 2 is not.
    for (int n = 1; n <= 3; ++n)
    {
        box.setSelectedId (n, juce::sendNotificationSync);
        EXPECT_EQ (static_cast<int> (
                       stateOf (compressorNode).getProperty (TVKConstants::MultiBandCompressorKeys::numberOfBands)),
                   n);
        EXPECT_EQ (panel->display->bands[1]->isVisible(), n > 1);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ (panel->bandGainReadouts[static_cast<size_t> (k - 1)]->isEnabled(), n >= k) << n << " " << k;

        // The panel paints the band numbers itself, so its paint alone is enough. The strip is the
        // 24 px left of the third readout, and its strongest alpha tells the states apart: at most
        // 0xBF (191 of 255) for n = 1 and 2, above that for n = 3.
        const auto image = renderImage (994, 76, [&] (juce::Graphics& g) { panel->paint (g); });
        const auto& third = *panel->bandGainReadouts[2];
        const auto numberArea = juce::Rectangle<int> (third.getX() - 24, third.getY(), 24, third.getHeight());
        int maxAlpha = 0;
        for (int y = numberArea.getY(); y < numberArea.getBottom(); ++y)
            for (int x = numberArea.getX(); x < numberArea.getRight(); ++x)
                maxAlpha = std::max (maxAlpha, static_cast<int> (image.getPixelAt (x, y).getAlpha()));
        EXPECT_EQ (maxAlpha <= 0xBF, n < 3) << "the third number is faded while its readout is off";
    }

    // From a preset, and after an un-bypass.
    stateOf (compressorNode).setProperty (TVKConstants::MultiBandCompressorKeys::numberOfBands, 1, nullptr);
    dispatchPendingMessages();
    EXPECT_FALSE (panel->bandGainReadouts[1]->isEnabled());

    // The graph has to settle before the panel is told of the rebuild, so that it finds the slot's
    // new state. The count is 1 here, so the first readout going off is due to the bypass and not
    // to the count.
    setSlotBypassed (true);
    settleGraph();
    panel->audioGraphRebuilt();
    for (auto& readout : panel->bandGainReadouts)
        EXPECT_FALSE (readout->isEnabled());
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FALSE (panel->bandGainReadouts[0]->isEnabled()) << "nothing enabled while bypassed";

    // The count becomes 2 while the slot is bypassed. It differs from the earlier 1 and 3, so the
    // two checks below fail for a panel that kept an old count or simply enabled everything.
    stateOf (compressorNode).setProperty (TVKConstants::MultiBandCompressorKeys::numberOfBands, 2, nullptr);
    setSlotBypassed (false);
    settleGraph();
    panel->audioGraphRebuilt();
    EXPECT_TRUE (panel->bandGainReadouts[1]->isEnabled());
    EXPECT_FALSE (panel->bandGainReadouts[2]->isEnabled()) << "an un-bypass keeps the count";
}

TEST_F (ChorusCompressorPanels, TheChorusDisplayWeighsTailsByVoicesAndLeavesThePlotOutOfRange)
{
    activate (chorusIndex);
    auto panel = makeBound<TVKMiniChorusPanel> (chorusNode);
    auto& response = *panel->response;
    auto& readout = readoutOf (chorusNode);
    const auto saved = readout.readChorusVoices;
    TVKChorusVoices voices;
    // The function holds a reference to the local voices, so later changes to them are seen at the
    // next paint. It must be replaced before voices goes out of scope, which the last line of the
    // case does.
    readout.readChorusVoices = [&voices] { return voices; };

    struct Case
    {
        std::uint64_t count;
        float weight;
    };
    // More voices give fainter tails: 0.25 for one voice and 0.25 / 1.58 = 0.158 for four, which
    // is 40 of 255 as checked after the loop.
    for (const auto& c : { Case { 1, 0.25f }, Case { 4, 0.25f / std::sqrt (2.5f) } })
    {
        voices = {};
        voices.voiceCount = c.count;
        voices.delayLeft.fill (0.02f);
        voices.delayRight.fill (0.02f);
        voices.feedback = 0.5f;
        // Paint fetches the voices itself, since no frame callback runs here, so the weight is
        // checked after the picture is made.
        const auto image = paintOf (response);
        EXPECT_NEAR (response.voiceWeight, c.weight, 1e-6f);
        const auto plot = response.plotArea;
        // The plot spans 5 to 70 ms over its width less 2 px. A delay of 20 ms lies at 15 / 65 =
        // 0.23 of that: with a plot 402 px wide, 0.23 x 400 puts the bar about 92 px from the
        // left.
        const auto barX = juce::roundToInt (plot.getX() + (0.02f - 0.005f) / 0.065f * (plot.getWidth() - 2.0f));
        EXPECT_EQ (image.getPixelAt (barX, plot.getY() + 5).getARGB(), 0xFF57A7E1U) << "left bar above";
        EXPECT_EQ (image.getPixelAt (barX, plot.getBottom() - 5).getARGB(), 0xFFE69EFFU) << "right bar below";
        // The area starts 4 px right of the bar, so the bar's own pixels are not counted as a
        // tail.
        EXPECT_GT (countInked (image, { barX + 4, plot.getY(), 20, 10 }), 0) << "a tail with feedback";
    }
    EXPECT_EQ (juce::roundToInt (TVKSimpleChorusResponse::weightForVoices (4) * 255.0f), 40);

    // The voices are still those of the loop's last pass, four of them at 20 ms, so the feedback
    // is the one thing that changes.
    voices.feedback = 0.0f;
    const auto plot = response.plotArea;
    const auto barX = juce::roundToInt (plot.getX() + (0.02f - 0.005f) / 0.065f * (plot.getWidth() - 2.0f));
    EXPECT_EQ (countInked (paintOf (response), { barX + 4, plot.getY(), 20, 10 }), 0) << "no tails without feedback";
    // Not even the tail's shortest stub, which starts a pixel left of the bar.
    const auto barLeft = plot.getX() + (0.02f - 0.005f) / 0.065f * (static_cast<float> (plot.getWidth()) - 2.0f);
    // With the bar's left edge at 102.3, for example, the column is 102 - 1 = 101. The tiny
    // feedback below must put ink there, or finding none at zero would prove nothing.
    const auto stubColumn = static_cast<int> (std::floor (barLeft)) - 1;
    EXPECT_EQ (countInked (paintOf (response), { stubColumn, plot.getY(), 1, 10 }), 0);
    voices.feedback = 0.001f;
    EXPECT_GT (countInked (paintOf (response), { stubColumn, plot.getY(), 1, 10 }), 0) << "the probe sees a stub";
    voices.feedback = 0.0f;

    // With one voice, index 0 is the one drawn. A delay of 1 ms falls 4 / 65 of the width left of
    // the plot, and 90 ms lies at 85 / 65 = 1.3 widths, well past its right end.
    voices.voiceCount = 1;
    voices.delayLeft[0] = voices.delayRight[0] = 0.001f;
    EXPECT_EQ (countInked (paintOf (response), plot), 0) << "below 5 ms the bar leaves the plot";
    voices.delayLeft[0] = voices.delayRight[0] = 0.09f;
    EXPECT_EQ (countInked (paintOf (response), plot.withTrimmedRight (1)), 0) << "above 70 ms too";

    readout.readChorusVoices = saved;
}

TEST_F (ChorusCompressorPanels, TheChorusRepaintsOnlyWhenItsVoicesMove)
{
    activate (chorusIndex);
    auto panel = makeBound<TVKMiniChorusPanel> (chorusNode);
    showInEditor (*panel);
    EXPECT_TRUE (panel->response->isCallingVBlankCallback());

    // Over the transparent display and beside it: what its repaints reach, and the sentinel.
    orvia::test::PaintCounter over, sentinel;
    over.setBounds (panel->response->getLocalBounds());
    panel->response->addAndMakeVisible (over);
    sentinel.setBounds (0, 0, 4, 4);
    panel->addAndMakeVisible (sentinel);
    // Frames are driven by hand to control what happens between them. The first result is dropped,
    // because the newly shown display and counters owe a paint whatever the voices do.
    const auto frame = [&] { panel->response->vBlankCallback(); };
    (void) orvia::test::frameAsksPaint (over, sentinel, frame);

    // Running: blocks move the voices, a frame without blocks finds them where they were drawn.
    runBlocks (8);
    EXPECT_TRUE (orvia::test::frameAsksPaint (over, sentinel, frame));
    EXPECT_FALSE (orvia::test::frameAsksPaint (over, sentinel, frame));

    // Opaque over its picture of what lies beneath, it shows what it shows
    // when everything beneath paints.
    const auto shown = [this, &panel] { return editor->createComponentSnapshot (panel->getBounds()); };
    ASSERT_TRUE (panel->response->isOpaque());
    const auto overPicture = shown();
    // Giving up the opacity makes everything beneath paint for the second snapshot. Nothing in the
    // case sets it back: the display does so itself while it is drawn.
    panel->response->setOpaque (false);
    EXPECT_EQ (countDiffering (overPicture, shown()), 0);
    EXPECT_TRUE (panel->response->isOpaque());

    // Bypassed: nothing is drawn, and once that is shown no frame asks for more.
    const auto bypass = [&]
    {
        setSlotBypassed (true);
        settleGraph();
    };

    // The bypass is handed over as a function so that the helper can make the change itself and
    // then run the frame that has to show it.
    EXPECT_TRUE (orvia::test::changeShownByNextFrame (over, sentinel, bypass, frame)) << "the voices went";
    ASSERT_FALSE (readoutOf (chorusNode).prepared.get());
    // Faded with its slot, the display gives its opacity up, which repaints it once.
    (void) orvia::test::frameAsksPaint (over, sentinel, [] {});
    EXPECT_FALSE (panel->response->isOpaque());

    for (int f = 0; f < 3; ++f)
        EXPECT_FALSE (orvia::test::frameAsksPaint (over, sentinel, frame)) << f;

    // The window shows with the display what it shows without it.
    const auto withDisplay = shown();
    // Hiding the display must change no pixel, which shows that a bypassed chorus leaves nothing
    // behind, neither voices nor an old picture of its background.
    panel->response->setVisible (false);
    EXPECT_EQ (countDiffering (withDisplay, shown()), 0);
    panel->response->setVisible (true);

    panel->response->removeChildComponent (&over);
    panel->removeChildComponent (&sentinel);
    setSlotBypassed (false);
    settleGraph();
}

// The chorus's sweep moves its voices at every block, mostly by a fraction of
// a pixel: a frame repaints only for a move of a visible step from where a
// voice is drawn, and there only the voices that moved; a change of feedback
// or voice count repaints it all.
TEST_F (ChorusCompressorPanels, TheChorusRepaintsOnlyForAVisibleMove)
{
    activate (chorusIndex);
    auto panel = makeBound<TVKMiniChorusPanel> (chorusNode);
    showInEditor (*panel);
    auto& response = *panel->response;
    auto& readout = readoutOf (chorusNode);
    const auto saved = readout.readChorusVoices;
    TVKChorusVoices voices;
    voices.voiceCount = 2;
    voices.delayLeft.fill (0.02f);
    voices.delayRight.fill (0.03f);
    readout.readChorusVoices = [&voices] { return voices; };

    // Over the whole display, over its right end where no voice goes, and the sentinel.
    orvia::test::PaintCounter over, farRight, sentinel;
    over.setBounds (response.getLocalBounds());
    response.addAndMakeVisible (over);
    const auto plot = response.plotArea;
    farRight.setBounds (plot.getRight() - 20, plot.getY(), 16, plot.getHeight());
    response.addAndMakeVisible (farRight);
    sentinel.setBounds (0, 0, 4, 4);
    panel->addAndMakeVisible (sentinel);
    const auto frame = [&] { response.vBlankCallback(); };
    (void) orvia::test::frameAsksPaint (over, sentinel, frame);
    // Voices that stand still must ask for nothing. Without this starting point, the cases below
    // that expect no repaint would mean little.
    ASSERT_FALSE (orvia::test::frameAsksPaint (over, sentinel, frame));

    // Turns the display's threshold from pixels into seconds of delay, so the cases can be written
    // as fractions of a visible step whatever the plot's width.
    const auto secondsPerPixel = TVKSimpleChorusResponse::delaySpan / (plot.getWidth() - 2.0f);
    const auto step = TVKSimpleChorusResponse::visibleMovePx * secondsPerPixel;

    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool repaints, whole;
    };

    // The changes add up, so the order matters. The left voice goes 0.2, then 0.8, then 1.3 steps
    // from where it was drawn, and the third move alone passes the threshold, though it is just
    // 0.5 itself. The right voice goes back 0.5 and then 4.5 steps, so direction does not matter.
    const Case cases[] {
        { "a fifth of the step", [&] { voices.delayLeft[1] += step / 5.0f; }, false, false },
        { "four fifths of the step, from where it is drawn", [&] { voices.delayLeft[1] += 0.6f * step; }, false,
          false },
        { "past the step", [&] { voices.delayLeft[1] += 0.5f * step; }, true, false },
        { "the right voice a little back", [&] { voices.delayRight[0] -= step / 2.0f; }, false, false },
        { "the right voice a whole pixel", [&] { voices.delayRight[0] -= 4.0f * step; }, true, false },
        { "the feedback", [&] { voices.feedback = 0.25f; }, true, true },
        { "a voice more", [&] { voices.voiceCount = 3; }, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto farBefore = farRight.paints;
        c.change();
        EXPECT_EQ (orvia::test::frameAsksPaint (over, sentinel, frame), c.repaints);
        // The counter at the right end lies away from the voices, so it paints when the whole
        // display is invalidated and stays still when just the moved voices are.
        EXPECT_EQ (farRight.paints != farBefore, c.whole);
    }

    response.removeChildComponent (&over);
    response.removeChildComponent (&farRight);
    panel->removeChildComponent (&sentinel);
    readout.readChorusVoices = saved;
}

// What a new user sees: audio through a chorus slot moves its drawn voices.
TEST_F (ChorusCompressorPanels, WithAudioRunningTheDrawnVoicesMove)
{
    activate (chorusIndex);
    // Goes through the factory and binds the panel step by step: the node id is set before the two
    // calls that attach the panel to that node.
    auto panel = createMiniEffectPanel (11, &processor());
    panel->nodeID = chorusNode;
    panel->audioGraphRebuilt();
    panel->connectToNode();
    panel->setSize (994, 76);
    showInEditor (*panel);
    // A cast to a reference throws if the factory returned another type, so no null check is
    // needed.
    auto& chorus = *dynamic_cast<TVKMiniChorusPanel&> (*panel).response;

    runBlocks (4);
    const auto first = paintOf (chorus);
    runBlocks (200);
    const auto later = paintOf (chorus);
    // The first picture must already hold ink, or the difference could be no more than a blank
    // display getting its first bars.
    EXPECT_GT (countInked (first), 0);
    EXPECT_FALSE (orvia::test::samePixels (first, later));
}

TEST_F (ChorusCompressorPanels, MeterAndVoiceReadsLeaveTheAudioThreadAlone)
{
    // Slot A plays the chorus, slot B the compressor (group 7, node 49).
    constexpr int slotBGroup = 7, slotBCompressorNode = 49;
    activate (chorusIndex);
    auto& slotB = *graph().getProcessorGroup (slotBGroup);
    // Slot B's state is kept so it can be put back, since this case changes a second slot.
    const auto wasBypassed = slotB.isBypassed();
    const auto wasActive = slotB.getActiveSlot();
    slotB.setBypassed (false);
    slotB.setActiveSlot (compressorIndex);
    settleGraph();
    // Makes sure that node 49 is a compressor before a compressor panel is bound to it.
    ASSERT_EQ (nodeAt (slotBCompressorNode).getNodeKind(), 14);

    auto chorus = makeBound<TVKMiniChorusPanel> (chorusNode);
    auto compressor = makeBound<TVKMiniCompressorPanel> (slotBCompressorNode);
    juce::Component both;
    both.setSize (994, 160);
    both.addAndMakeVisible (*chorus);
    both.addAndMakeVisible (*compressor);
    compressor->setTopLeftPosition (0, 80);
    showInEditor (both);
    // Declared before the thread that writes to it, so it outlives that thread. The 20 is the
    // number of warm-up blocks.
    orvia::test::BlockCounts counts;
    orvia::test::BlockThread audio (processor(), orvia::test::rackBlockSize, orvia::test::BlockThread::noise (7),
                                    { 20, &counts });

    orvia::test::pumpUntil (
        [&]
        {
            // Meters take a frame and the chorus paints on this thread while blocks run on the
            // other, so the reads and the audio overlap.
            for (auto& band : compressor->display->bands)
                band->meter->vBlankCallback();
            paintOf (*chorus->response);
            compressor->repaint();
            return audio.getBlocks() > 200;
        },
        20000);
    // The counts are read after the thread has stopped, when no block can change them any more.
    audio.stop();
    EXPECT_EQ (counts.allocations, 0);
    // A peak above zero and a drawn chorus show that the displays did receive data, so the zero
    // allocations were not measured with the readouts idle.
    EXPECT_GT (compressor->display->bands[0]->meter->smoothed.inputPeakLeft, 0.0f);
    EXPECT_GT (countInked (paintOf (*chorus->response)), 0);

    // The editor closes before slot B changes back, so the panels are no longer shown when their
    // effect leaves the slot.
    closeEditor();
    slotB.setActiveSlot (wasActive);
    slotB.setBypassed (wasBypassed);
    settleGraph();
}
} // namespace
