/*
 * Tests the tour overlay on its own, with steps made up for each case instead of the product's
 * real ones. A step goes in through addStep and is laid out by goToStep; the tests then read back
 * the callout box, the highlight path and the button bounds, or probe pixels of a painted image.
 * Button tests follow currentStep, the visibility and the onFinished callback through a short
 * chain of steps. The click test puts the overlay above a counting component in a window, since
 * which component gets a press depends on real hit testing.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/panels/TVKWalkthroughFlow.h"
#include "ui/kit/KitImageProbes.h"

// The tour overlay: where the callout box goes for a highlight, what the
// buttons and the close cross do, and which clicks reach the editor below.
namespace
{
using Step = TVKWalkthroughFlow::Step;
using orvia::test::coloursMatch;

// Expected centres and the right-hand limit of the box are computed from this size.
constexpr int flowWidth = 1010;
constexpr int flowHeight = 720;

// Lies under the flow and counts the presses that the flow lets through.
class PressWitness final : public juce::Component
{
public:
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

class WalkthroughFlow : public orvia::test::ShellSuite
{
protected:
    void SetUp() override
    {
        ShellSuite::SetUp();
        flow = std::make_unique<TVKWalkthroughFlow> (shell());
        flow->setBounds (0, 0, flowWidth, flowHeight);
    }

    // Sets neither width nor gap, so those keep the step's defaults; a test changes just the
    // fields it is about.
    static Step textStep (juce::Rectangle<float> highlight = {})
    {
        Step step;
        step.title = "Title";
        step.text = "A body text that wraps over a line or two inside the callout box of the step.";
        step.showPrimaryButton = true;
        step.highlight = highlight;
        return step;
    }

    // Lays the step out as the owner does when it starts the flow.
    void show (const Step& step)
    {
        // Step 0 is written anew at each call, so one test can show several steps in turn on the
        // same flow.
        flow->addStep (0, step);
        flow->goToStep (0);
        flow->goToStep (0);
        flow->setVisible (true);
    }

    juce::Image painted()
    {
        // Calls paint directly, which leaves out the child buttons, and puts no fill beneath. A
        // dimmed pixel can therefore be compared with the dim colour itself, as isDimmed does, and
        // not with a blend.
        return orvia::test::renderImage (flowWidth, flowHeight, [this] (juce::Graphics& g) { flow->paint (g); });
    }

    static bool isDimmed (const juce::Image& image, juce::Point<int> point)
    {
        return coloursMatch (image.getPixelAt (point.x, point.y), juce::Colour (TVKWalkthroughFlow::dimColour), 2);
    }

    std::unique_ptr<TVKWalkthroughFlow> flow;
};

TEST_F (WalkthroughFlow, TheBoxIsPlacedByItsHighlight)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<float> highlight;
        float gap;
        int placement;
        // Expected box position; NAN for centred.
        float x, y;
        bool connector;
    };

    // NaN compares unequal even to itself, so the checks below have to ask std::isnan.
    const auto centred = std::numeric_limits<float>::quiet_NaN();
    // Below, the box is centred under the highlight: x = 300 + 100 - 340 / 2 = 230 and y = 100 +
    // 50 + 60 = 210. To the right, x = 100 + 100 + 30 = 230. The last two rows hit the 16 pixel
    // margin: 20 - 170 = -150 is raised to 16, and 995 - 170 = 825 would end at 1165, so x drops
    // to 1010 - 16 - 340 = 654. A gap of 0 centres the box in the flow even though there is a
    // highlight.
    const Case cases[] {
        { "no highlight", {}, 60.0f, 0, centred, centred, false },
        { "a highlight with no gap", { 300, 300, 100, 50 }, 0.0f, 0, centred, centred, false },
        { "below", { 300, 100, 200, 50 }, 60.0f, 0, 230.0f, 210.0f, true },
        { "right of", { 100, 200, 100, 100 }, 30.0f, 2, 230.0f, centred, true },
        { "would stick out left", { 0, 100, 40, 40 }, 60.0f, 0, 16.0f, 200.0f, true },
        { "would reach the right edge", { 980, 100, 30, 30 }, 60.0f, 0, flowWidth - 16.0f - 340.0f, 190.0f, true },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        auto step = textStep (testCase.highlight);
        step.calloutGap = testCase.gap;
        step.calloutPlacement = testCase.placement;
        show (step);

        const auto box = flow->getBoxBounds();
        EXPECT_FLOAT_EQ (box.getWidth(), 340.0f);
        EXPECT_FLOAT_EQ (box.getX(), std::isnan (testCase.x) ? (flowWidth - 340.0f) / 2.0f : testCase.x);

        // Centred has two meanings for y: a box beside its highlight is centred on the highlight,
        // any other on the flow's height.
        if (std::isnan (testCase.y) && testCase.placement == 2)
            EXPECT_FLOAT_EQ (box.getCentreY(), testCase.highlight.getCentreY());
        else
            EXPECT_FLOAT_EQ (box.getY(), std::isnan (testCase.y) ? (flowHeight - box.getHeight()) / 2.0f : testCase.y);

        // The outline alone, or the outline and the connector line beside it.
        const auto outline = flow->getHighlightPath().getBounds();

        // With no highlight there is nothing to outline. A connector makes the path's bounds
        // larger than the highlight, so unequal bounds are the sign that the line was added.
        if (testCase.highlight.isEmpty())
            EXPECT_TRUE (flow->getHighlightPath().isEmpty());
        else if (! testCase.connector)
            EXPECT_EQ (outline, testCase.highlight);
        else
            EXPECT_NE (outline, testCase.highlight);

        const auto image = painted();

        if (! testCase.highlight.isEmpty())
        {
            EXPECT_FALSE (isDimmed (image, testCase.highlight.getCentre().toInt())) << "the cut-out stays clear";
            // Probes the top edge 20 pixels in from the left corner, which is still on the edge of
            // the narrowest highlight, 30 pixels wide.
            EXPECT_TRUE (coloursMatch (image.getPixelAt (static_cast<int> (testCase.highlight.getX()) + 20,
                                                         static_cast<int> (testCase.highlight.getY())),
                                       juce::Colour (TVKWalkthroughFlow::highlightColour), 40))
                << "the outline";
        }
    }
}

TEST_F (WalkthroughFlow, WithoutAHighlightAllButTheExtraHighlightsIsDimmed)
{
    auto step = textStep();
    // Spans x 20 to 120 and y 20 to 80. Of the points probed below, (70, 50) is its centre, (70,
    // 20) lies on its top edge and (200, 30) is outside it.
    step.extraHighlights.add ({ { 20.0f, 20.0f, 100.0f, 60.0f } });
    show (step);

    const auto image = painted();
    EXPECT_TRUE (isDimmed (image, { 200, 30 }));
    EXPECT_FALSE (isDimmed (image, { 70, 50 }));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (70, 20), juce::Colour (TVKWalkthroughFlow::highlightColour), 40));

    // The extra highlight stays in the step, so this shows that the flag overrides it.
    step.dimWithoutCutOut = true;
    show (step);
    EXPECT_TRUE (isDimmed (painted(), { 70, 50 })) << "dimmed everywhere";
}

TEST_F (WalkthroughFlow, TheBoxReservesRowsForTheHeaderAndThePrimaryButton)
{
    struct Case
    {
        const char* what;
        int headerKind;
        bool primary;
        float extra;
    };

    // The smallest box is the yardstick: no header row and no button row, just the text and 40
    // pixels around it. The other cases keep the same text and width, so a difference in height
    // comes from the rows alone.
    auto base = textStep();
    base.headerKind = 2;
    base.showPrimaryButton = false;
    show (base);
    const auto textOnly = flow->getBoxBounds().getHeight();
    EXPECT_FLOAT_EQ (textOnly, flow->getTextLayout().getHeight() + 40.0f);

    // The rows add up independently: 40 for a title bar, 158 for the logo header and 40 for the
    // primary button, so logo and button give 158 + 40 = 198.
    for (const auto& testCase :
         { Case { "title bar", 0, false, 40.0f }, Case { "title bar and button", 0, true, 80.0f },
           Case { "logo header", 1, false, 158.0f }, Case { "logo and button", 1, true, 198.0f },
           Case { "no header, button", 2, true, 40.0f } })
    {
        SCOPED_TRACE (testCase.what);
        auto step = base;
        step.headerKind = testCase.headerKind;
        step.showPrimaryButton = testCase.primary;
        show (step);
        EXPECT_FLOAT_EQ (flow->getBoxBounds().getHeight(), textOnly + testCase.extra);
        EXPECT_EQ (flow->primaryButton->isVisible(), testCase.primary);
    }
}

TEST_F (WalkthroughFlow, ButtonsWalkTheStepsAndTheCrossJumpsToTheFinalStep)
{
    int finished = 0;
    std::vector<int> entered;
    flow->onFinished = [&] { ++finished; };
    flow->finalStep = 3;

    for (int index = 0; index < 4; ++index)
    {
        auto step = textStep();
        // There are steps 0 to 3, so 9 names no step and the primary button of the last one ends
        // the flow.
        step.nextStep = index == 3 ? 9 : index + 1;
        step.onEnter = [&entered, index] { entered.push_back (index); };
        flow->addStep (index, step);
    }

    const auto press = [] (TVKButton& button)
    {
        button.triggerClick();
        orvia::test::dispatchPendingMessages();
    };

    flow->goToStep (0);
    flow->setVisible (true);
    press (*flow->primaryButton);
    EXPECT_EQ (flow->currentStep, 1);

    // Step 1 lies before finalStep, so the cross jumps to 3 and passes over step 2, whose onEnter
    // must not run.
    press (*flow->closeButton);
    EXPECT_EQ (flow->currentStep, 3) << "the cross before the final step shows it";
    EXPECT_EQ (finished, 0);
    EXPECT_TRUE (flow->isVisible());

    press (*flow->closeButton);
    EXPECT_EQ (finished, 1) << "on the final step it ends the flow";
    EXPECT_FALSE (flow->isVisible());

    // Again from the final step: its button leads nowhere, after its callback.
    auto last = textStep();
    last.nextStep = 9;
    // The count is still 1 from the first ending. Had onFinished run before this callback, it
    // would already be 2.
    last.onPrimary = [&] { EXPECT_EQ (finished, 1) << "the callback runs first"; };
    flow->addStep (3, last);
    flow->goToStep (3);
    flow->setVisible (true);
    press (*flow->primaryButton);
    EXPECT_EQ (finished, 2);
    EXPECT_FALSE (flow->isVisible());
    // Step 2 was jumped over, and the second entry into step 3 leaves no mark because its
    // replacement has no onEnter.
    EXPECT_EQ (entered, (std::vector<int> { 0, 1, 3 }));

    // Ending through the button left the target index 9 in currentStep, so an unchanged 9 shows
    // that the call did nothing.
    flow->goToStep (-1);
    EXPECT_EQ (flow->currentStep, 9) << "a negative index is ignored";
}

TEST_F (WalkthroughFlow, TwoButtonsSplitTheRow)
{
    auto step = textStep();
    step.showSecondaryButton = true;
    show (step);

    const auto box = flow->getBoxBounds();
    // The buttons take up the bottom 40 pixels of the box. Its 340 pixels of width split into 169
    // + 2 + 169, so the second button starts 171 from the left edge. The cross is 20 x 20 and sits
    // 10 pixels in from the top and right edges: its x is the right edge less 30.
    const auto rowY = static_cast<int> (box.getBottom() - 40.0f);
    EXPECT_EQ (flow->primaryButton->getBounds(), juce::Rectangle<int> (static_cast<int> (box.getX()), rowY, 169, 40));
    EXPECT_EQ (flow->secondaryButton->getBounds(),
               juce::Rectangle<int> (static_cast<int> (box.getX() + 171.0f), rowY, 169, 40));
    EXPECT_EQ (flow->closeButton->getBounds(), juce::Rectangle<int> (static_cast<int> (box.getRight() - 30.0f),
                                                                     static_cast<int> (box.getY() + 10.0f), 20, 20));
}

TEST_F (WalkthroughFlow, ClicksReachTheEditorOnlyInsideTheHighlight)
{
    orvia::test::QuietWindow window ({ 600, 400 });
    PressWitness below;
    below.setBounds (0, 0, 600, 400);
    window.addAndMakeVisible (below);
    flow->setBounds (0, 0, 600, 400);
    window.addAndMakeVisible (*flow);

    auto step = textStep ({ 100.0f, 100.0f, 200.0f, 100.0f });
    // Covers the top left corner of the highlight, x and y from 100 to 150, so (120, 120) is
    // inside both areas while (250, 150) is in the highlight alone.
    step.blockedArea = { 100.0f, 100.0f, 50.0f, 50.0f };
    show (step);
    orvia::test::dispatchPendingMessages();

    struct Case
    {
        const char* what;
        juce::Point<int> point;
        int presses;
    };

    // The witness is not reset between cases, so this is a running total: 1 after the first click,
    // and still 1 after the two that must be swallowed.
    int expected = 0;

    for (const auto& testCase :
         { Case { "inside the highlight", { 250, 150 }, 1 }, Case { "in its blocked part", { 120, 120 }, 0 },
           Case { "outside it", { 450, 50 }, 0 } })
    {
        SCOPED_TRACE (testCase.what);
        orvia::test::clickThroughWindow (window, testCase.point);
        orvia::test::dispatchPendingMessages();
        expected += testCase.presses;
        EXPECT_EQ (below.presses, expected);
    }

    // The flow belongs to the fixture and outlives the local window, so it is detached before the
    // window is destroyed.
    window.removeChildComponent (flow.get());
}
} // namespace
