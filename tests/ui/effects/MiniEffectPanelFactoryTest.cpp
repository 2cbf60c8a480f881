/*
 * Checks how effect kinds are mapped to functions that create their panels, and how the shared
 * make functions style and attach a panel's children. The mapping is static and outlives a test,
 * so the fixture swaps the delay's creator for makeTestPanel and puts the former one back
 * afterwards. Creating a panel and binding it are separate steps: a new panel has no node, no
 * parameters and no tabs until its nodeID is set and connectToNode is called.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "EffectPanelTestSupport.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/effects/TVKVariableBandpassDisplay.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKDropdownBase.h"
#include "ui/kit/TVKDropdownStyles.h"
#include "ui/kit/TVKFonts.h"

namespace
{
using orvia::test::TestEffectPanel;

// Has the signature of a Creator, so it can be registered by name; the caller owns the panel it
// returns.
std::unique_ptr<TVKMiniEffectPanelBase> makeTestPanel (TVKProcessorInterface* processorToUse)
{
    return std::make_unique<TestEffectPanel> (processorToUse);
}

// The test panel stands in for the delay's until that panel is built.
class MiniEffectPanelFactory : public orvia::test::RackSuite
{
protected:
    void SetUp() override
    {
        RackSuite::SetUp();
        // setCreator returns the creator it replaces, which is kept for TearDown.
        previous = TVKMiniEffectPanelFactory::setCreator (TVKEffectNodeKinds::delay, makeTestPanel);
    }

    void TearDown() override
    {
        // Without this, later tests in the same process would get the test panel for the delay.
        TVKMiniEffectPanelFactory::setCreator (TVKEffectNodeKinds::delay, previous);
        RackSuite::TearDown();
    }

    // May be null if the delay had no creator; putting null back leaves the kind without a panel
    // again.
    TVKMiniEffectPanelFactory::Creator previous = nullptr;
};

TEST_F (MiniEffectPanelFactory, KindsOutsideTheRacksEffectsGiveNoPanel)
{
    // The rack's effects are kinds 8 to 15, so 7 and 16 are the nearest ones outside. setCreator
    // gives null for a refusal and also for a kind that had no creator before, which is why
    // getCreator is asked as well.
    for (const int kind : { -1, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20 })
    {
        SCOPED_TRACE (kind);
        EXPECT_EQ (TVKMiniEffectPanelFactory::setCreator (kind, makeTestPanel), nullptr);
        EXPECT_EQ (TVKMiniEffectPanelFactory::getCreator (kind), nullptr) << "refused";
        EXPECT_EQ (createMiniEffectPanel (kind, &processor()), nullptr);
    }

    EXPECT_NE (createMiniEffectPanel (TVKEffectNodeKinds::delay, &processor()), nullptr);
}

TEST_F (MiniEffectPanelFactory, TwoCallsForOneKindGiveIndependentPanels)
{
    auto first = createMiniEffectPanel (TVKEffectNodeKinds::delay, &processor());
    auto second = createMiniEffectPanel (TVKEffectNodeKinds::delay, &processor());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    ASSERT_NE (first.get(), second.get());

    for (auto* child : first->getChildren())
        EXPECT_FALSE (second->getChildren().contains (child));

    // The node has to be set before connectToNode, which looks up the parameters of the node named
    // here.
    first->nodeID = orvia::test::slotADelayNode;
    first->connectToNode();
    EXPECT_NE (first->mixKnob->parameter, nullptr);
    EXPECT_EQ (second->mixKnob->parameter, nullptr) << "binding one leaves the other alone";
}

TEST_F (MiniEffectPanelFactory, AFreshPanelIsUnboundAndHasNoTabs)
{
    auto panel = createMiniEffectPanel (TVKEffectNodeKinds::delay, &processor());
    // A cast to a reference throws if the factory made another type, which fails the test at this
    // point instead of passing on a null pointer.
    auto& test = dynamic_cast<TestEffectPanel&> (*panel);

    for (auto* control : { panel->mixKnob.get(), panel->inputGainSlider.get(), panel->outputGainSlider.get() })
    {
        EXPECT_EQ (control->parameter, nullptr);
        EXPECT_TRUE (control->isVisible());
    }

    EXPECT_EQ (test.filterReadout->parameter, nullptr);
    EXPECT_EQ (panel->displayToggleButtons[0], nullptr);
    EXPECT_FALSE (panel->areDisplayTogglesValid());
    EXPECT_EQ (panel->nodeID, -1);

    // The drag callbacks are called directly, without a mouse. With the tab buttons still null
    // they must do nothing, neither on the start nor on the end of a drag.
    test.filterReadout->slider.onDragStart();
    EXPECT_FALSE (test.secondTab.isVisible()) << "no tabs to show during a drag";
    test.filterReadout->slider.onDragEnd();
    EXPECT_FALSE (test.firstTab.isVisible());
}

TEST_F (MiniEffectPanelFactory, TheSharedConstructionRulesStyleTheChildren)
{
    TestEffectPanel panel (&processor());

    auto knob = TVKMiniEffectPanelFactory::makeEffectKnob (panel, "Drive");
    EXPECT_EQ (knob->getStyle(), TVKMiniEffectPanelFactory::effectKnobStyle);
    EXPECT_EQ (knob->knob.getTooltip(), "Drive");
    EXPECT_EQ (knob->getParentComponent(), &panel);
    EXPECT_TRUE (knob->isVisible());

    for (const bool visible : { true, false })
    {
        // The flag decides just the starting visibility; the display is made a child of the panel
        // either way.
        auto display = TVKMiniEffectPanelFactory::makeBandpassDisplay (panel, visible);
        EXPECT_EQ (display->isVisible(), visible);
        EXPECT_EQ (display->getParentComponent(), &panel);
        EXPECT_EQ (display->curveColour, juce::Colour (0xFFA68BFA));
        EXPECT_EQ (display->curveThickness, 2.0f);
        // Both fill colours have the curve's RGB and differ in alpha alone, 0x80 above and 0x00
        // below, so the fill fades from half strength to nothing without a shift in hue.
        EXPECT_EQ (display->fillTopColour, juce::Colour (0x80A68BFA));
        EXPECT_EQ (display->fillBottomColour, juce::Colour (0x00A68BFA));
        EXPECT_EQ (display->xyPad->thumbStyle, 4);
        EXPECT_EQ (display->bandpass, nullptr) << "bound later";
    }

    auto dropdown = TVKMiniEffectPanelFactory::makeLeftSectionDropdown (panel, "Voices", &TVKFonts::inter14());
    ASSERT_NE (dropdown->style, nullptr);
    EXPECT_NE (dynamic_cast<TVKDD_FlatTextWithSolidDownArrow*> (dropdown->style.get()), nullptr);
    EXPECT_EQ (dropdown->style->font, TVKFonts::inter14());
    EXPECT_EQ (dropdown->comboBox->getTooltip(), "Voices");
    EXPECT_TRUE (dropdown->isVisible());

    auto sync = TVKMiniEffectPanelFactory::makeSyncButton (panel, "Time Sync");
    EXPECT_EQ (sync->getStyleNumber(), TVKMiniEffectPanelFactory::syncButtonStyle);
    EXPECT_EQ (sync->getTooltip(), "Time Sync");
    ASSERT_NE (sync->getStyle(), nullptr);
    // The icon is loaded on demand, so it is asked for before its drawable is read.
    sync->getStyle()->icon.ensureLoaded();
    EXPECT_NE (sync->getStyle()->icon.getDrawable(), nullptr) << "the icon parses";

    auto readout = TVKMiniEffectPanelFactory::makeReadout (panel, "Width", false);
    EXPECT_EQ (readout->slider.getTooltip(), "Width");
    // An empty std::function converts to false: a readout made with false as its last argument has
    // no callback at all, rather than one that does nothing.
    EXPECT_FALSE (readout->slider.onDragStart) << "only band filter readouts switch tabs";
}
} // namespace
