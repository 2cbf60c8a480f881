/*
 * Checks the delay and distortion mini panels from construction to binding: which displays show,
 * where the controls sit, what the panel paints, and which node row each control drives. Cases
 * about the unbound state build panels with freshDelay or freshDistortion, while the others take a
 * connected one from makePanel. Cases that use the mouse also put the panel in an editor window
 * first, so that clicks and drags arrive as window events.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "BandFilterPanelTestSupport.h"
#include "constants/TVKConverterAndSessionKeys.h"
#include "constants/TVKNodePropertyKeys.h"
#include "dsp/TVKTempoSync.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/effects/TVKCrushDistortionResponse.h"
#include "ui/effects/TVKMiniDelayPanel.h"
#include "ui/effects/TVKMiniDistortionPanel.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKSimpleDelayResponse.h"
#include "ui/effects/TVKVariableBandpassDisplay.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponentShadow.h"

namespace
{
using namespace orvia::test::bandfx;

class MiniDelayDistortionPanels : public BandFilterSuite
{
protected:
    // Sets no nodeID and does not connect, so a case sees the panel as its constructor left it.
    static std::unique_ptr<TVKMiniDelayPanel> freshDelay()
    {
        auto panel = std::make_unique<TVKMiniDelayPanel> (&processor());
        panel->setSize (994, 76);
        return panel;
    }

    static std::unique_ptr<TVKMiniDistortionPanel> freshDistortion()
    {
        auto panel = std::make_unique<TVKMiniDistortionPanel> (&processor());
        panel->setSize (994, 76);
        return panel;
    }

    // Calls the panel's paint() directly, which leaves its child components out: ink found in the
    // image comes from the panel itself, not from a knob or display lying there.
    static juce::Image paintOf (juce::Component& panel)
    {
        return orvia::test::renderImage (panel.getWidth(), panel.getHeight(),
                                         [&] (juce::Graphics& g) { panel.paint (g); });
    }
};

TEST_F (MiniDelayDistortionPanels, TheFactoryMakesBothPanelsWithTheirNames)
{
    struct Case
    {
        int kind;
        const char* name;
    };

    for (const auto& c :
         { Case { TVKEffectNodeKinds::delay, "Delay" }, Case { TVKEffectNodeKinds::distortion, "Distortion" },
           Case { TVKEffectNodeKinds::reverb, "Reverb" } })
    {
        auto panel = createMiniEffectPanel (c.kind, &processor());
        // Ends the case at the first kind without a panel, since the next line uses it.
        ASSERT_NE (panel, nullptr) << c.name;
        EXPECT_EQ (panel->getEffectName(), c.name);
    }
}

TEST_F (MiniDelayDistortionPanels, BeforeBindingTheDelayShowsBothDisplaysAndTheDistortionOnlyItsResponse)
{
    auto delayPanel = freshDelay();
    auto distortionPanel = freshDistortion();

    EXPECT_TRUE (delayPanel->bandpassDisplay->isVisible());
    EXPECT_TRUE (delayPanel->response->isVisible());
    EXPECT_TRUE (distortionPanel->response->isVisible());
    EXPECT_FALSE (distortionPanel->bandpassDisplay->isVisible());
    // Hidden but already a child, so showing it later takes no more than a visibility change.
    EXPECT_EQ (distortionPanel->bandpassDisplay->getParentComponent(), distortionPanel.get());

    // A filter drag has no tabs to switch yet.
    for (auto* readout : { delayPanel->filterFrequencyReadout.get(), delayPanel->filterWidthReadout.get(),
                           distortionPanel->filterFrequencyReadout.get(), distortionPanel->filterWidthReadout.get() })
    {
        // These are std::function members, and calling an empty one throws, so the panels have to
        // set them before any node is bound. The checks below repeat those above to show that the
        // calls changed nothing.
        readout->slider.onDragStart();
        readout->slider.onDragEnd();
    }

    EXPECT_TRUE (delayPanel->bandpassDisplay->isVisible());
    EXPECT_TRUE (delayPanel->response->isVisible());
    EXPECT_FALSE (distortionPanel->bandpassDisplay->isVisible());
    EXPECT_TRUE (distortionPanel->response->isVisible());
    // Toggle buttons and spectrum are still null before binding, so code that can run on an
    // unbound panel must allow for that.
    EXPECT_EQ (delayPanel->displayToggleButtons[0], nullptr);
    EXPECT_EQ (distortionPanel->analyser, nullptr);
}

TEST_F (MiniDelayDistortionPanels, SectionsAndScrewsFollowTheEffect)
{
    auto delayPanel = makePanel<TVKMiniDelayPanel> (delay);
    ASSERT_NE (delayPanel, nullptr);
    const auto delayImage = paintOf (*delayPanel);
    auto distortionPanel = makePanel<TVKMiniDistortionPanel> (distortion);
    ASSERT_NE (distortionPanel, nullptr);
    const auto distortionImage = paintOf (*distortionPanel);

    EXPECT_EQ (delayPanel->leftSectionTitle, "Filter");
    EXPECT_EQ (delayPanel->rightSectionTitle, "Ducking");
    EXPECT_EQ (delayPanel->rightRowLabels[1], "Time");
    EXPECT_EQ (distortionPanel->leftSectionTitle, "Filter");
    EXPECT_TRUE (distortionPanel->rightSectionTitle.isEmpty());

    // The two areas are expected to be inked the opposite way round. The delay has a right section
    // title, hence an underline, but no right divider and so no screws there; the distortion has
    // the divider and its screws but no title.
    const juce::Rectangle<int> rightScrew { 834, 4, 7, 7 };
    const juce::Rectangle<int> rightUnderline { 764, 23, 30, 1 };
    EXPECT_EQ (orvia::test::countInked (delayImage, rightScrew), 0) << "no screws at 834.5";
    EXPECT_GT (orvia::test::countInked (distortionImage, rightScrew), 0);
    EXPECT_GT (orvia::test::countInked (delayImage, rightUnderline), 0);
    EXPECT_EQ (orvia::test::countInked (distortionImage, rightUnderline), 0);
}

TEST_F (MiniDelayDistortionPanels, KnobsSitInARowAndTheSyncButtonInTheTimeKnobsCorner)
{
    auto delayPanel = makePanel<TVKMiniDelayPanel> (delay);
    auto distortionPanel = makePanel<TVKMiniDistortionPanel> (distortion);
    ASSERT_NE (delayPanel, nullptr);
    ASSERT_NE (distortionPanel, nullptr);

    struct Case
    {
        TVKKnobContainer* knob;
        int x;
    };

    // The knobs step by 76 pixels from 525: 525, 601, 677, and 753 for the distortion's fourth.
    // All share a y of 3.
    const Case cases[] { { delayPanel->timeKnob.get(), 525 },       { delayPanel->feedbackKnob.get(), 601 },
                         { delayPanel->widthKnob.get(), 677 },      { distortionPanel->driveKnob.get(), 525 },
                         { distortionPanel->crushKnob.get(), 601 }, { distortionPanel->biasKnob.get(), 677 },
                         { distortionPanel->toneKnob.get(), 753 } };

    for (const auto& c : cases)
        EXPECT_EQ (c.knob->getPosition(), juce::Point<int> (c.x, 3)) << c.x;

    const auto& time = *delayPanel->timeKnob;
    // getBounds is relative to the parent, so the button is expected to be the knob's sibling, not
    // its child. Starting 26 pixels before the knob's right edge and 16 wide, it leaves 10 pixels
    // free on the right.
    EXPECT_EQ (delayPanel->syncButton->getBounds(),
               juce::Rectangle<int> (time.getRight() - 26, time.getY() + 1, 16, 16));
    EXPECT_TRUE (time.getBounds().contains (delayPanel->syncButton->getBounds()));
    EXPECT_TRUE (delayPanel->hasLeftDivider() && ! delayPanel->hasRightDivider());
    EXPECT_TRUE (distortionPanel->hasLeftDivider() && distortionPanel->hasRightDivider());
}

TEST_F (MiniDelayDistortionPanels, TheSyncButtonSwitchesTheTimeBetweenSecondsAndTempoKeepingIt)
{
    auto panel = makePanel<TVKMiniDelayPanel> (delay);
    ASSERT_NE (panel, nullptr);
    showInEditor (*panel);
    auto& time = row (delay, TVKMiniDelayPanel::timeRow);
    // The mode comes before the value, because a plain value is read in the current mapping: 0.5
    // means half a second only once sync is off.
    setDelaySynced (false);
    setPlain (delay, TVKMiniDelayPanel::timeRow, 0.5f);
    ASSERT_EQ (time.getCurrentMapping().kind, TVKConstants::ConverterKinds::time);
    // Taken before the click, to be compared with the text in the new unit.
    const auto secondsText = panel->timeKnob->knob.getTextFromValue (panel->timeKnob->knob.getValue());

    mouse.click (*panel->syncButton);
    // The node's state stores which mapping is in use: 1 after this click, 0 after the second.
    const auto property = node (delay).getState().getProperty (TVKConstants::SimpleDelayKeys::delayTimeCurrentMapping);
    EXPECT_EQ (static_cast<int> (property), 1);
    // An ASSERT, because the conversion below makes sense only for a tempo-based kind.
    ASSERT_NE (time.getCurrentMapping().kind, TVKConstants::ConverterKinds::time);
    // Half a second at 120 bpm is a quarter note: the synced value still means it.
    EXPECT_NEAR (syncValueToSeconds (time.getPlainValue(), time.getCurrentMapping().kind, 120.0), 0.5, 1.0e-3);
    EXPECT_NE (panel->timeKnob->knob.getTextFromValue (panel->timeKnob->knob.getValue()), secondsText)
        << "the knob shows the new unit";

    // Keeps the clicks apart, as JUCE counts two quick ones as a double click.
    mouse.pause();
    mouse.click (*panel->syncButton);
    EXPECT_EQ (
        static_cast<int> (node (delay).getState().getProperty (TVKConstants::SimpleDelayKeys::delayTimeCurrentMapping)),
        0);
    EXPECT_EQ (time.getCurrentMapping().kind, TVKConstants::ConverterKinds::time);
    // The round trip through tempo must bring back the time set at the start, not a default.
    EXPECT_NEAR (time.getPlainValue(), 0.5f, 1.0e-3f);
}

TEST_F (MiniDelayDistortionPanels, DraggingTheDelaysFreqShowsTheBandOverTheSpectrumUntilRelease)
{
    auto panel = makePanel<TVKMiniDelayPanel> (delay);
    ASSERT_NE (panel, nullptr);
    showInEditor (*panel);
    ASSERT_NE (panel->analyser, nullptr);
    // Behind every control and display (only the kit's shadow may sit further back).
    for (auto* child : panel->getChildren())
        if (child != panel->analyser.get() && dynamic_cast<TVKComponentShadow*> (child) == nullptr)
            EXPECT_LT (panel->getIndexOfChildComponent (panel->analyser.get()),
                       panel->getIndexOfChildComponent (child));
    ASSERT_TRUE (panel->response->isVisible());

    auto& readout = *panel->filterFrequencyReadout;
    const auto centre = readout.getLocalBounds().getCentre();
    mouse.press (readout, juce::ModifierKeys::leftButtonModifier, centre);
    // With the button still held, the second press 12 pixels higher acts as the drag that starts
    // the display switch.
    mouse.press (readout, juce::ModifierKeys::leftButtonModifier, centre.translated (0, -12));
    EXPECT_TRUE (panel->bandpassDisplay->isVisible());
    EXPECT_TRUE (panel->analyser->isVisible());
    EXPECT_FALSE (panel->response->isVisible());
    // Band and spectrum share the same bounds, so that one is drawn exactly over the other.
    EXPECT_EQ (panel->analyser->getBounds(), panel->bandpassDisplay->getBounds());

    mouse.release (readout, juce::ModifierKeys::leftButtonModifier, centre.translated (0, -12));
    mouse.pause();
    // The response was showing before the drag, so the release has to bring it back and hide both
    // the band and the spectrum.
    EXPECT_TRUE (panel->response->isVisible());
    EXPECT_FALSE (panel->bandpassDisplay->isVisible());
    EXPECT_FALSE (panel->analyser->isVisible());
}

TEST_F (MiniDelayDistortionPanels, BindingReachesTheNodesOwnRows)
{
    auto delayPanel = makePanel<TVKMiniDelayPanel> (delay);
    ASSERT_NE (delayPanel, nullptr);
    // Each control is paired with the row it must drive; the row number is printed on a failure,
    // which tells which pair is wrong.
    const std::pair<TVKParameterControlBase*, int> delayBindings[] {
        { delayPanel->timeKnob.get(), TVKMiniDelayPanel::timeRow },
        { delayPanel->feedbackKnob.get(), TVKMiniDelayPanel::feedbackRow },
        { delayPanel->widthKnob.get(), TVKMiniDelayPanel::widthRow },
        { delayPanel->filterFrequencyReadout.get(), TVKMiniDelayPanel::filterFrequencyRow },
        { delayPanel->filterWidthReadout.get(), TVKMiniDelayPanel::filterBandWidthRow },
        { delayPanel->duckingDepthReadout.get(), TVKMiniDelayPanel::duckAmountRow },
        { delayPanel->duckingTimeReadout.get(), TVKMiniDelayPanel::duckTimeRow },
    };

    // Compares addresses, not values: the control must hold this node's own parameter, and one
    // with equal settings from another node would fail.
    for (const auto& [control, index] : delayBindings)
        EXPECT_EQ (control->parameter, &row (delay, index)) << index;

    // The pad's x axis and the frequency readout share one parameter, so moving either moves the
    // other.
    EXPECT_EQ (delayPanel->bandpassDisplay->xyPad->xParameter, &row (delay, TVKMiniDelayPanel::filterFrequencyRow));

    auto distortionPanel = makePanel<TVKMiniDistortionPanel> (distortion);
    ASSERT_NE (distortionPanel, nullptr);
    const std::pair<TVKParameterControlBase*, int> distortionBindings[] {
        { distortionPanel->driveKnob.get(), TVKMiniDistortionPanel::driveRow },
        { distortionPanel->crushKnob.get(), TVKMiniDistortionPanel::crushRow },
        { distortionPanel->biasKnob.get(), TVKMiniDistortionPanel::biasRow },
        { distortionPanel->toneKnob.get(), TVKMiniDistortionPanel::toneRow },
        { distortionPanel->filterFrequencyReadout.get(), TVKMiniDistortionPanel::filterFrequencyRow },
        { distortionPanel->filterWidthReadout.get(), TVKMiniDistortionPanel::filterBandWidthRow },
    };

    for (const auto& [control, index] : distortionBindings)
        EXPECT_EQ (control->parameter, &row (distortion, index)) << index;

    EXPECT_EQ (distortionPanel->response->node, &node (distortion));
    EXPECT_TRUE (distortionPanel->areDisplayTogglesValid());
    EXPECT_TRUE (distortionPanel->response->isVisible()) << "tab 0 by default";
    EXPECT_FALSE (distortionPanel->bandpassDisplay->isVisible());

    // A second binding replaces the spectrum and keeps one.
    juce::Component::SafePointer<juce::Component> first (distortionPanel->analyser.get());
    distortionPanel->connectToNode();
    EXPECT_EQ (first, nullptr) << "the old spectrum went";
    int spectra = 0;

    // Counts the children instead of looking at the analyser member, which would not show a second
    // spectrum left in the panel.
    for (auto* child : distortionPanel->getChildren())
        spectra += dynamic_cast<TVKMiniEffectAnalyzerDisplay*> (child) != nullptr ? 1 : 0;

    EXPECT_EQ (spectra, 1);
}

TEST_F (MiniDelayDistortionPanels, ANodeOfAnotherClassLeavesThePanelsUnbound)
{
    activate (delay);
    auto delayPanel = freshDelay();
    // The ID leads to a node of the wrong class. Rows are found by number, and the same number can
    // mean another parameter on another node, so connectToNode has to leave the controls unbound
    // instead of attaching them to whatever row is there.
    delayPanel->nodeID = slotADistortionNode;
    delayPanel->connectToNode();
    EXPECT_EQ (delayPanel->analyser, nullptr);
    EXPECT_EQ (delayPanel->timeKnob->parameter, nullptr);
    // The tabs stay unset as well, so the panel is in the same state as before any binding.
    EXPECT_FALSE (delayPanel->areDisplayTogglesValid());

    auto distortionPanel = freshDistortion();
    // The reverse pairing, since each panel makes its own check of the node's class.
    distortionPanel->nodeID = slotADelayNode;
    distortionPanel->connectToNode();
    EXPECT_EQ (distortionPanel->response->node, nullptr);
    EXPECT_EQ (distortionPanel->driveKnob->parameter, nullptr);
}
} // namespace
