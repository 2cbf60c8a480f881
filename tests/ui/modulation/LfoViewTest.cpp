/*
 * Checks the LFO view through its controls and the node's state, and its display through rendered
 * pixels and evaluated cycles. The fixture writes trigger, fade and phase into the node before it
 * builds the view, so a test starts from Free, the middle fade and phase zero. Controls are set
 * with synchronous notifications and their effect is read at once; values written straight into
 * the node stand for a preset and are read back after a load message has been dispatched. Two
 * rules run through the cases: the trigger chooser counts from 1 but the node from 0, and a fade
 * below 31 is a fade-out.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"
#include "graph/TVKNodeHandler_Parameters.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/modulation/ModulatorViewTestSupport.h"
#include "ui/modulation/TVKSingleMorphLFOView.h"

// The morphing LFO's view and its waveform display, on the assembled
// processor's slot-1 LFO (node 5).
namespace
{
using orvia::test::slotOneLfoNode;
using View = TVKSingleMorphLFOView;

// Counts the pixels in the area whose red, green and blue each lie within the tolerance and which
// are nearly opaque. The alpha limit keeps faint, half-covered edge pixels out, so the tests ask
// for a minimum count and not an exact one. Right and bottom edges are exclusive.
int countColour (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 10)
{
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            // The 8-bit channels widen to int before the subtraction, so 5 against 10 gives -5 and
            // a distance of 5 instead of wrapping round.
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance &&
                std::abs (p.getGreen() - colour.getGreen()) <= tolerance &&
                std::abs (p.getBlue() - colour.getBlue()) <= tolerance && p.getAlpha() > 0xF0)
                ++n;
        }

    return n;
}

class LfoViewTest : public orvia::test::ModulatorViewSuite
{
protected:
    void SetUp() override
    {
        ModulatorViewSuite::SetUp();
        auto state = nodeState (slotOneLfoNode);
        // Written before the view exists, so its controls are built from these values. Trigger 0
        // in the node is item 1, Free, in the chooser.
        state.setProperty (View::triggerProperty, 0, nullptr);
        state.setProperty (View::fadeProperty, View::fadeMiddle, nullptr);
        state.setProperty (View::phaseProperty, 0.0, nullptr);
        view = std::make_unique<View> (interface(), slotOneLfoNode);
        show (*view);
    }

    void TearDown() override
    {
        view.reset();
        ModulatorViewSuite::TearDown();
    }

    // Rows count the node's own parameters: 0 rate, 1 shape, 2 randomize, 3 level, as the binding
    // test below pins down.
    TVKParameter& lfoParameter (int row)
    {
        return *realProcessor()
                    .getAudioGraphManager()
                    ->getNodeProcessor (slotOneLfoNode)
                    ->getParameterHandler()
                    .getParameter (row);
    }

    // Reads the caption from the slider's look-and-feel, where the view puts it, so no rendering
    // is needed to check the text.
    juce::String fadeCaption() const { return view->fadeSlider.readoutLookAndFeel.caption; }

    std::unique_ptr<View> view;
};

TEST_F (LfoViewTest, ChildrenSitAtTheirPlaces)
{
    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> placed {
        { &view->rateModeDropdown, { 26, 4, 90, 15 } }, { &view->triggerDropdown, { 229, 9, 87, 17 } },
        { &view->snapButton, { 423, 4, 89, 15 } },      { &view->display, { 544, 1, 448, 119 } },
        { &view->phaseSlider, { 551, 126, 185, 12 } },  { &view->fadeSlider, { 757, 126, 236, 12 } }
    };

    for (const auto& [child, bounds] : placed)
        EXPECT_EQ (child->getBounds(), bounds) << child->getName();

    // The knobs differ only in x; each is centred on a height of 142, as in the follower's view.
    for (const auto& [knob, x] : { std::pair<TVKKnobContainer*, int> { &view->rateKnob, 16 },
                                   std::pair<TVKKnobContainer*, int> { &view->randomizeKnob, 152 },
                                   std::pair<TVKKnobContainer*, int> { &view->levelKnob, 282 },
                                   std::pair<TVKKnobContainer*, int> { &view->shapeKnob, 413 } })
        EXPECT_EQ (knob->getPosition(), juce::Point<int> (x, 142 / 2 - knob->getHeight() / 2));

    EXPECT_EQ (view->getComponentID(), "LFO");
}

TEST_F (LfoViewTest, ChoosersOfferTheirItems)
{
    // Joins ids and texts in menu order into one string, so a wrong id, text or position shows up
    // in a single comparison that prints the whole list.
    const auto itemsOf = [] (juce::ComboBox& box)
    {
        juce::StringArray texts;

        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (juce::String (box.getItemId (i)) + " " + box.getItemText (i));

        return texts.joinIntoString ("|");
    };

    EXPECT_EQ (itemsOf (*view->rateModeDropdown.comboBox), "1 Hz|2 Sync|3 Normal|4 Triplet|5 Dotted");
    EXPECT_EQ (itemsOf (*view->triggerDropdown.comboBox), "1 Free|2 Trigger|3 One-Shot");
    EXPECT_EQ (view->snapButton.getButtonText(), "Snap");
}

struct FadeCase
{
    std::string name;
    // The chooser's id, counted from 1; the node stores one less, so One-Shot is 3 here and 2
    // there.
    int triggerId;
    int fade;
    bool enabled;
    // Compared with a juce::String, so the characters are compared and not the pointers.
    const char* caption;
};

class LfoFadeTitles : public LfoViewTest, public ::testing::WithParamInterface<FadeCase>
{
};

TEST_P (LfoFadeTitles, FollowTheTriggerModeAndTheFadeAtOnceAndAfterAPresetLoad)
{
    const auto& c = GetParam();
    // First path: the controls themselves. Both notifications are synchronous, so the enabled
    // state and the caption must be right without any dispatch.
    view->triggerDropdown.comboBox->setSelectedId (c.triggerId, juce::sendNotificationSync);
    view->fadeSlider.slider.setValue (c.fade, juce::sendNotificationSync);
    EXPECT_EQ (view->fadeSlider.isEnabled(), c.enabled);
    EXPECT_EQ (fadeCaption(), c.caption);
    EXPECT_EQ (view->fadeSlider.readoutLookAndFeel.captionColour, View::captionColour);

    // Back to the defaults through the controls, then the case's values as a
    // preset leaves them in the node.
    view->triggerDropdown.comboBox->setSelectedId (1, juce::sendNotificationSync);
    view->fadeSlider.slider.setValue (View::fadeMiddle, juce::sendNotificationSync);
    // Second path: the node. The controls were put back to Free and the middle first, because
    // otherwise they would still show the case's result and the checks after the load would pass
    // without anything being read.
    auto state = nodeState (slotOneLfoNode);
    state.setProperty (View::triggerProperty, c.triggerId - 1, nullptr);
    state.setProperty (View::fadeProperty, c.fade, nullptr);
    realProcessor().getMessageManager()->postMessage (TVKMessageNames::PRESET_LOAD_FINISHED);
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (view->fadeSlider.isEnabled(), c.enabled);
    EXPECT_EQ (fadeCaption(), c.caption);
}

// The caption turns between 30 and 31: 31 is the middle and still reads Fade In, 30 reads Fade
// Out. In Free mode the slider is disabled even at 50, and the caption keeps following the fade.
INSTANTIATE_TEST_SUITE_P (Modes, LfoFadeTitles,
                          ::testing::Values (FadeCase { "FreeDisablesWhateverTheFade", 1, 50, false, "Fade In" },
                                             FadeCase { "TriggerEnables", 2, 31, true, "Fade In" },
                                             FadeCase { "OneShotEnables", 3, 62, true, "Fade In" },
                                             FadeCase { "BelowTheMiddleFadesOut", 2, 30, true, "Fade Out" },
                                             FadeCase { "LowestFadesOut", 3, 0, true, "Fade Out" }),
                          [] (const auto& testCase) { return testCase.param.name; });

TEST_F (LfoViewTest, ReadoutsResetTypeAndWriteTheNode)
{
    view->fadeSlider.slider.setValue (10.0, juce::sendNotificationSync);
    view->phaseSlider.slider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (static_cast<int> (nodeState (slotOneLfoNode)[View::fadeProperty]), 10);
    EXPECT_DOUBLE_EQ (static_cast<double> (nodeState (slotOneLfoNode)[View::phaseProperty]), 0.5);

    // The fade stood at 10, a fade-out, so the reset has to bring back the caption as well as the
    // value 31.
    view->fadeSlider.resetProperty();
    view->phaseSlider.resetProperty();
    EXPECT_EQ (view->fadeSlider.slider.getValue(), 31.0);
    EXPECT_EQ (view->phaseSlider.slider.getValue(), 0.0);
    EXPECT_EQ (fadeCaption(), "Fade In");

    auto& phase = view->phaseSlider.readoutLookAndFeel;
    // The phase is stored as a fraction of a cycle but shown in degrees: 90 / 360 = 0.25, and the
    // same value turns back into 90.
    EXPECT_FLOAT_EQ (phase.textToValue ("90"), 0.25f);
    EXPECT_EQ (phase.valueToText (0.25f, false), "90");
    // 720 degrees would be 2 cycles; typed values are limited to one full cycle.
    EXPECT_FLOAT_EQ (phase.textToValue ("720"), 1.0f);

    auto& fade = view->fadeSlider.readoutLookAndFeel;
    // Text that names no division gives 0 and not the previous value.
    EXPECT_FLOAT_EQ (fade.textToValue ("no such division"), 0.0f);
    // A round trip through the displayed text, so the check does not depend on how division 40 is
    // worded.
    EXPECT_FLOAT_EQ (fade.textToValue (fade.valueToText (40.0f, true)), 40.0f);
}

TEST_F (LfoViewTest, FadeCyclesFollowRateAndFadeAndVanishAtZero)
{
    auto& rate = lfoParameter (0);
    const auto savedRate = rate.getValue();
    // Fixes the mode to Hz, so the comparisons of slower and faster below do not depend on the
    // mode the node happened to be in.
    view->rateModeDropdown.comboBox->setSelectedId (1, juce::sendNotificationSync);

    view->fadeSlider.slider.setValue (View::fadeMiddle, juce::sendNotificationSync);
    // The middle is the point without a fade: the computed value and the display's copy are both
    // exactly 0. Above it the count is positive, below it negative.
    EXPECT_EQ (view->computeFadeCycles(), 0.0f);
    EXPECT_EQ (view->display.fadeCycles, 0.0f);

    view->fadeSlider.slider.setValue (50, juce::sendNotificationSync);
    // Kept as the reference for the slower rate further down, which is measured at the same fade
    // of 50.
    const auto fadeIn = view->display.fadeCycles;
    EXPECT_GT (fadeIn, 0.0f);
    view->fadeSlider.slider.setValue (12, juce::sendNotificationSync);
    EXPECT_LT (view->display.fadeCycles, 0.0f);

    // A slower rate fits fewer cycles into the same fade.
    view->fadeSlider.slider.setValue (50, juce::sendNotificationSync);
    // The normalised value is lowered by 0.2 but held at 0 or above, since parameter values run
    // from 0 to 1.
    rate.setValueNotifyingHost (juce::jmax (0.0f, rate.getValue() - 0.2f));
    EXPECT_LT (view->computeFadeCycles(), fadeIn);

    rate.setValueNotifyingHost (0.0f);

    // The lowest setting need not be a plain value of 0, so the claim is made only where it is: a
    // rate of zero gives no cycles.
    if (rate.getPlainValue() == 0.0f)
        EXPECT_EQ (view->computeFadeCycles(), 0.0f);

    rate.setValueNotifyingHost (savedRate);
}

TEST_F (LfoViewTest, BindsTheNodesParametersAndConvertsTheRateOnMappingChanges)
{
    EXPECT_EQ (view->rateKnob.parameterIndex, lfoParameter (0).getCatalogueIndex());
    EXPECT_EQ (view->shapeKnob.parameterIndex, lfoParameter (1).getCatalogueIndex());
    EXPECT_EQ (view->randomizeKnob.parameterIndex, lfoParameter (2).getCatalogueIndex());
    EXPECT_EQ (view->levelKnob.parameterIndex, lfoParameter (3).getCatalogueIndex());
    // Marks the rate as a parameter whose value is converted when its mapping changes, as it does
    // when the rate mode is switched.
    EXPECT_TRUE (lfoParameter (0).getConvertValueOnMappingChange());
}

TEST_F (LfoViewTest, RebuiltViewShowsTheSameValues)
{
    view->triggerDropdown.comboBox->setSelectedId (3, juce::sendNotificationSync);
    view->fadeSlider.slider.setValue (20, juce::sendNotificationSync);
    view->phaseSlider.slider.setValue (0.75, juce::sendNotificationSync);
    view->rateModeDropdown.comboBox->setSelectedId (4, juce::sendNotificationSync);
    orvia::test::dispatchPendingMessages();

    // The new view is built before the assignment destroys the old one, so for a moment both are
    // bound to the same node.
    view = std::make_unique<View> (interface(), slotOneLfoNode);
    show (*view);
    EXPECT_EQ (view->triggerDropdown.comboBox->getSelectedId(), 3);
    EXPECT_EQ (view->fadeSlider.slider.getValue(), 20.0);
    EXPECT_EQ (view->phaseSlider.slider.getValue(), 0.75);
    EXPECT_EQ (view->rateModeDropdown.comboBox->getSelectedId(), 4);
    // No control was touched in the new view; the caption has to come from the stored fade of 20,
    // which lies below 31.
    EXPECT_EQ (fadeCaption(), "Fade Out");

    // Puts the rate mode back to Hz, the item with id 1.
    view->rateModeDropdown.comboBox->setSelectedId (1, juce::sendNotificationSync);
}

//==============================================================================
TEST_F (LfoViewTest, DisplayDrawsTheCycleThePositionAndThePreview)
{
    auto* readout = realProcessor().getReadoutProvider()->getReadout<TVKModulationSourceReadout> (slotOneLfoNode);
    ASSERT_NE (readout, nullptr);
    // These readout values are what the display draws from: halfway through the cycle, at full
    // value, with the fade fully open.
    readout->cyclePosition.set (0.5f);
    readout->cycleValue.set (1.0f);
    readout->fadeGain.set (1.0f);

    auto& display = view->display;
    auto image = display.createComponentSnapshot (display.getLocalBounds());
    const auto w = display.getWidth();
    const auto h = display.getHeight();
    // The curve has to show in more pixels than half the width, which leaves room for edge pixels
    // that miss the colour tolerance.
    EXPECT_GT (countColour (image, TVKWaveformDisplay::strokeColour, { 0, 0, w, h }), w / 2);
    // The position line at half the width, the dot on the cycle's top.
    EXPECT_GT (countColour (image, TVKWaveformDisplay::positionColour, { w / 2 - 1, 0, 3, h }), h / 2);
    EXPECT_EQ (countColour (image, TVKWaveformDisplay::previewColour, { 0, 0, w, h }), 0);

    // The slider's drag callbacks are called directly, without a mouse. The value is set first, so
    // the preview opens at a quarter of the cycle.
    view->phaseSlider.slider.setValue (0.25, juce::sendNotificationSync);
    view->phaseSlider.slider.onDragStart();
    image = display.createComponentSnapshot (display.getLocalBounds());
    // The strip is 2 columns wide and the display 119 high, 238 pixels in all. More than 119 of
    // them means that the bar fills more than a single column.
    EXPECT_GT (countColour (image, TVKWaveformDisplay::previewColour, { w / 4 - 1, 0, 2, h }), h);

    view->phaseSlider.slider.onDragEnd();
    image = display.createComponentSnapshot (display.getLocalBounds());
    // Ending the drag must remove the preview completely, hence an exact 0 and not a small count.
    EXPECT_EQ (countColour (image, TVKWaveformDisplay::previewColour, { 0, 0, w, h }), 0);
    view->phaseSlider.slider.setValue (0.0, juce::sendNotificationSync);
}

struct WedgeCase
{
    std::string name;
    int triggerId;
    // The sign gives the direction: positive for a fade-in, negative for a fade-out, 0 for none.
    float fadeCycles;
    bool wedge;
};

class LfoFadeWedge : public LfoViewTest, public ::testing::WithParamInterface<WedgeCase>
{
};

TEST_P (LfoFadeWedge, ShowsOnlyForAFadeOutsideFreeMode)
{
    view->triggerDropdown.comboBox->setSelectedId (GetParam().triggerId, juce::sendNotificationSync);
    auto& display = view->display;
    // The display's fields are written after the mode was chosen, so nothing that the chooser's
    // callback sets can replace them. The preview at 0.5 puts the bar at half the width, 224 of
    // 448.
    display.previewActive = true;
    display.phasePreview = 0.5f;
    display.fadeCycles = GetParam().fadeCycles;

    const auto image = display.createComponentSnapshot (display.getLocalBounds());
    const auto w = display.getWidth();
    // Beside the bar, on the fade's side, near the top (fade-in) or the bottom (fade-out).
    const auto x = GetParam().fadeCycles >= 0.0f ? w / 2 + 4 : w / 2 + 4;
    // Near the top for a fade-in, at 3, and near the bottom for a fade-out, at 119 - 3 = 116.
    const auto y = GetParam().fadeCycles >= 0.0f ? 3 : display.getHeight() - 3;
    const auto plain = display.createComponentSnapshot (display.getLocalBounds());
    display.previewActive = false;
    // The same picture without the preview is the baseline. The pixel lies beside the bar, so the
    // bar alone does not change it and a difference there means the wedge.
    const auto without = display.createComponentSnapshot (display.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (x, y) != without.getPixelAt (x, y), GetParam().wedge);
    (void) plain;
}

// The last two rows take away one condition each: the third has a fade but is in Free mode, the
// fourth is in trigger mode but its fade is 0.
INSTANTIATE_TEST_SUITE_P (Fades, LfoFadeWedge,
                          ::testing::Values (WedgeCase { "FadeInInTriggerMode", 2, 0.5f, true },
                                             WedgeCase { "FadeOutInOneShotMode", 3, -0.5f, true },
                                             WedgeCase { "NoneInFreeMode", 1, 0.5f, false },
                                             WedgeCase { "NoneForAZeroFade", 2, 0.0f, false }),
                          [] (const auto& testCase) { return testCase.param.name; });

TEST_F (LfoViewTest, CycleFollowsShapeAndLevel)
{
    auto& display = view->display;
    TVKWaveformDisplay::Settings sine;
    // Takes the view's settings away from the display, so the cycles below rest on the settings
    // handed to setSettings().
    display.settingsSource = nullptr;
    display.setSettings (sine);
    auto cycle = display.evaluateCycle (8);
    // A sine cycle from the middle: up, top at a quarter, down, bottom at three quarters.
    EXPECT_NEAR (cycle[0], 0.5f, 0.02f);
    // With 8 points, index i lies at phase i / 8: index 2 is the quarter, where the sine peaks,
    // and index 6 is three quarters, its lowest point.
    EXPECT_GT (cycle[2], 0.95f);
    EXPECT_LT (cycle[6], 0.05f);

    auto inverted = sine;
    inverted.level = -1.0f;
    display.setSettings (inverted);
    cycle = display.evaluateCycle (8);
    // A level of -1 mirrors the cycle around 0.5, so the peak at index 2 becomes the bottom.
    EXPECT_LT (cycle[2], 0.05f);

    auto square = sine;
    square.shape = 1.0f;
    display.setSettings (square);
    cycle = display.evaluateCycle (8);

    // At shape 1 the values sit at either end and none in between, whichever index the edge falls
    // on.
    for (const auto v : cycle)
        EXPECT_TRUE (v < 0.05f || v > 0.95f) << v;
}
} // namespace
