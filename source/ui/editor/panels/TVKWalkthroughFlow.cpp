/*
 * Shows a tour one step at a time and computes the whole geometry of a step in one place. Every
 * move, by button, by cross or by the owner, ends up in goToStep or finish; goToStep stores the
 * index, runs the step's onEnter and calls _updateFromCurrentStep. That method turns the step into
 * the box, the paths and the button bounds, which paint, paintOverChildren and hitTest then read
 * without working them out again. Steps live in a map by index, but painting compares the index
 * with the number of steps, so indices have to run from 0 without gaps.
 */
#include "ui/editor/panels/TVKWalkthroughFlow.h"

#include "ui/editor/TVKShellIcons.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/styles/TVKButtonStylesFlat.h"
#include "ui/kit/styles/TVKButtonStylesText.h"

namespace
{
constexpr float bodyLineSpacing = 2.5f;
constexpr float highlightStroke = 2.0f;
// Twice textSideMargin, one margin for each side of the text: a 340 pixel box wraps its text at
// 260. Change the two together.
constexpr int textWidthMargin = 80;
// Covers 20 pixels above the text, where paint starts it under a title bar, and 20 below it.
constexpr float boxTextPadding = 40.0f;

std::unique_ptr<TVKButton> makeBoxButton (TVKProcessorInterface* processor)
{
    auto button = std::make_unique<TVKButton> (processor);
    button->setStyle (TVKButtonStyles::actionableIssuePanelButton);

    // The rounding flags exist only in this style class; if the button has another style the cast
    // gives null and the corners stay as they are.
    if (auto* style = dynamic_cast<TVKBS_ActionableIssuePanelButton*> (button->getStyle()))
    {
        style->roundBottomLeft = true;
        style->roundBottomRight = true;
    }

    return button;
}

// Only the bottom corners vary, since the buttons sit in the box's lowest row and have to follow
// its rounded outline.
void setBottomRounding (TVKButton& button, bool left, bool right)
{
    if (auto* style = dynamic_cast<TVKBS_ActionableIssuePanelButton*> (button.getStyle()))
    {
        style->roundBottomLeft = left;
        style->roundBottomRight = right;
    }
}

void addRoundedRect (juce::Path& path, juce::Rectangle<float> area, float corner, bool topLeft, bool topRight,
                     bool bottomLeft, bool bottomRight)
{
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner, topLeft,
                              topRight, bottomLeft, bottomRight);
}
} // namespace

TVKWalkthroughFlow::TVKWalkthroughFlow (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), primaryButton (makeBoxButton (processorToUse)),
      secondaryButton (makeBoxButton (processorToUse)), closeButton (std::make_unique<TVKButton> (processorToUse))
{
    // These two handlers hold until the first layout, which replaces them with versions that run
    // the step's own callback first.
    primaryButton->onClick = [this] { goToNextStep(); };
    secondaryButton->onClick = [this] { goToNextStep(); };

    closeButton->setStyle (TVKButtonStyles::flatSvg);
    closeButton->setClickingTogglesState (false);

    if (auto* style = closeButton->getStyle())
    {
        const auto cross = TVKShellIcons::cross();
        style->icon = TVKSVGIcon (cross.data, cross.size);
    }

    closeButton->onClick = [this] { handleClose(); };

    addAndMakeVisible (*primaryButton);
    addAndMakeVisible (*secondaryButton);
    addAndMakeVisible (*closeButton);
}

TVKWalkthroughFlow::~TVKWalkthroughFlow() = default;

void TVKWalkthroughFlow::addStep (int index, const Step& step)
{
    steps.set (index, step);
}

TVKWalkthroughFlow::Step TVKWalkthroughFlow::getStep (int index) const
{
    // Gives a copy, so changing the result doesn't change the stored step. The default step has
    // nextStep -1, which goToStep ignores, so asking for the next step from an index without one
    // does nothing.
    return steps.contains (index) ? steps[index] : Step();
}

// Hides the flow before telling the owner. When goToStep calls this, currentStep still holds the
// step being left, because the new index is stored afterwards.
void TVKWalkthroughFlow::finish()
{
    setVisible (false);

    if (onFinished)
        onFinished();

    repaint();
}

void TVKWalkthroughFlow::goToStep (int index)
{
    // Also catches a step whose nextStep was never set, as its default is -1; the button then
    // leaves the tour where it is.
    if (index < 0)
        return;

    // There is no return after the end: the missing index is still stored and laid out as a
    // default step, which clears the last step's highlights and hides its two box buttons.
    if (! steps.contains (index))
        finish();

    currentStep = index;

    // The same three buttons serve each step and may move or vanish under the pointer, so a hover
    // or pressed look left from the last click is cleared.
    for (auto* button : { primaryButton.get(), secondaryButton.get(), closeButton.get() })
        button->setState (juce::Button::buttonNormal);

    if (steps.contains (index))
    {
        const auto step = steps[index];

        // Called before the layout, which fetches the step again, so a change that onEnter makes
        // with addStep is shown straight away.
        if (step.onEnter)
            step.onEnter();
    }

    _updateFromCurrentStep();
}

void TVKWalkthroughFlow::goToNextStep()
{
    goToStep (getStep (currentStep).nextStep);
}

void TVKWalkthroughFlow::handleClose()
{
    // The cross leads to the final step first rather than out of the tour: with finalStep 6,
    // closing at step 2 shows step 6. From the final step on it ends the flow.
    if (currentStep < finalStep)
        goToStep (finalStep);
    else
        finish();
}

// Works from the inside out, and the order matters: the text gives the box height, the height is
// needed to place the box above or beside a highlight, and the final box position gives the button
// row, the cross and the outline.
void TVKWalkthroughFlow::_updateFromCurrentStep()
{
    const auto step = getStep (currentStep);
    // This is the height left by the previous layout, since the buttons get their bounds further
    // down. After one pass it equals buttonRowHeight.
    const auto h = static_cast<float> (primaryButton->getHeight());
    const auto flowWidth = static_cast<float> (getWidth());
    const auto flowHeight = static_cast<float> (getHeight());

    juce::AttributedString body;
    body.append (step.text, TVKFonts::inter12(), juce::Colour (textColour));
    body.setLineSpacing (bodyLineSpacing);
    body.setJustification (juce::Justification::left);
    body.setWordWrap (juce::AttributedString::byWord);
    textLayout.createLayout (body, static_cast<float> (step.calloutWidth - textWidthMargin));

    // Text 60 pixels high with a title and a primary button gives 60 + 40 + 40 + 40 = 180. A
    // secondary button beside the primary one shares its row and adds nothing.
    boxHeight = textLayout.getHeight() + boxTextPadding;

    if (step.headerKind == 0 && step.title.isNotEmpty())
        boxHeight += h;

    if (step.headerKind == 1)
        boxHeight += logoHeaderHeight;

    if (step.showPrimaryButton)
        boxHeight += h;

    boxWidth = static_cast<float> (step.calloutWidth);

    highlightPath.clear();
    cutOutPath.clear();
    extraHighlightPaths.clear();

    for (const auto& extra : step.extraHighlights)
    {
        // An area without width or height is skipped, so it gets neither an outline nor a hole in
        // the dimming.
        if (extra.area.getWidth() <= 0.0f || extra.area.getHeight() <= 0.0f)
            continue;

        juce::Path path;
        addRoundedRect (path, extra.area, extra.cornerSize, extra.roundTopLeft, extra.roundTopRight,
                        extra.roundBottomLeft, extra.roundBottomRight);
        extraHighlightPaths.add (path);
        cutOutPath.addPath (path);
    }

    const auto centreBox = [&]
    {
        boxX = (flowWidth - boxWidth) / 2.0f;
        boxY = (flowHeight - boxHeight) / 2.0f;
    };

    const auto& highlight = step.highlight;

    if (highlight.getWidth() <= 0.0f || highlight.getHeight() <= 0.0f)
    {
        centreBox();
    }
    else
    {
        juce::Path main;
        addRoundedRect (main, highlight, step.highlightCornerSize, step.highlightRoundTopLeft,
                        step.highlightRoundTopRight, step.highlightRoundBottomLeft, step.highlightRoundBottomRight);
        highlightPath.addPath (main);
        // The cut-out takes the rectangle alone. The connector line is added later to
        // highlightPath only, so it takes no part in the dimming or in hit testing.
        cutOutPath.addPath (main);

        if (step.calloutGap <= 0.0f)
        {
            centreBox();
        }
        else
        {
            const auto x = highlight.getX();
            const auto y = highlight.getY();
            const auto w = highlight.getWidth();
            const auto hh = highlight.getHeight();
            const auto g = step.calloutGap;
            const auto f = step.anchorFraction;
            juce::Point<float> from, to;

            // Placements 0 and 1 measure anchorFraction along the width, 2 and 3 along the height.
            // For a highlight at 197, 39 sized 184 by 32, placement 0 anchors at x = 197 + 92 =
            // 289; a 340 wide box then starts at x = 119 and y = 39 + 32 + 60 = 131, with the
            // connector running from y 71 to 131.
            switch (step.calloutPlacement)
            {
                case 0:
                    boxX = x + w * f - boxWidth / 2.0f;
                    boxY = y + hh + g;
                    from = { x + w * f, y + hh };
                    to = { x + w * f, y + hh + g };
                    break;
                case 1:
                    boxX = x + w * f - boxWidth / 2.0f;
                    boxY = y - g - boxHeight;
                    from = { x + w * f, y };
                    to = { x + w * f, y - g };
                    break;
                case 2:
                    boxX = x + w + g;
                    boxY = y + hh * f - boxHeight / 2.0f;
                    from = { x + w + g, y + hh * f };
                    to = { x + w, y + hh * f };
                    break;
                case 3:
                    boxX = x - g - boxWidth;
                    boxY = y + hh * f - boxHeight / 2.0f;
                    from = { x - g, y + hh * f };
                    to = { x, y + hh * f };
                    break;
                // Any other value would leave the box where the previous layout put it, so steps
                // have to use 0 to 3.
                default:
                    break;
            }

            // From here on only the box is moved; the connector's ends are already fixed and stay
            // at the anchor. A 360 wide box centred on x = 164 would start at -16 and moves to 16,
            // while one starting at 5 stays there.
            if (boxX < 0.0f)
                boxX = edgeMargin;

            if (boxY < 0.0f)
                boxY = edgeMargin;

            // For a flow 1010 wide, a 340 wide box centred on 898 would span 728 to 1068, so it
            // moves to 1010 - 16 - 340 = 654. This comes after the left check, so a box wider than
            // the flow runs off the left side.
            if (boxX + boxWidth >= flowWidth)
                boxX = flowWidth - edgeMargin - boxWidth;

            if (boxY + boxHeight >= flowHeight)
                boxY = flowHeight - edgeMargin - boxHeight;

            highlightPath.startNewSubPath (from);
            highlightPath.lineTo (to);
        }
    }

    if (primaryButton->getButtonText() != step.primaryButtonText)
        primaryButton->setButtonText (step.primaryButtonText);

    primaryButton->setVisible (step.showPrimaryButton);
    // The step is looked up at the click, and the next one only after the callback. A callback
    // that itself calls goToStep therefore makes the flow advance from the step it went to.
    primaryButton->onClick = [this]
    {
        const auto clicked = getStep (currentStep);

        if (clicked.onPrimary)
            clicked.onPrimary();

        goToNextStep();
    };

    secondaryButton->setButtonText (step.secondaryButtonText);
    secondaryButton->setVisible (step.showSecondaryButton);
    secondaryButton->onClick = [this]
    {
        const auto clicked = getStep (currentStep);

        if (clicked.onSecondary)
            clicked.onSecondary();

        goToNextStep();
    };

    const auto rowY = static_cast<int> (boxY + boxHeight - static_cast<float> (buttonRowHeight));

    if (step.showPrimaryButton && step.showSecondaryButton)
    {
        // Leaves two pixels between the halves: a 340 wide box at x = 335 gives a primary button
        // from 335 to 504 and a secondary one from 506 to 675, the box's right edge.
        const auto halfWidth = static_cast<int> (boxWidth / 2.0f - 1.0f);
        primaryButton->setBounds (static_cast<int> (boxX), rowY, halfWidth, buttonRowHeight);
        secondaryButton->setBounds (static_cast<int> ((boxWidth * 0.5f + boxX) + 1.0f), rowY, halfWidth,
                                    buttonRowHeight);
        setBottomRounding (*primaryButton, true, false);
        setBottomRounding (*secondaryButton, false, true);
    }
    else
    {
        // Both get the full row although at most one is visible here, so it doesn't matter which
        // one the step shows.
        for (auto* button : { primaryButton.get(), secondaryButton.get() })
        {
            button->setBounds (static_cast<int> (boxX), rowY, static_cast<int> (boxWidth), buttonRowHeight);
            setBottomRounding (*button, true, true);
        }
    }

    closeButton->setVisible (step.showCloseButton);
    closeButton->setBounds (static_cast<int> (boxX + boxWidth - 30.0f), static_cast<int> (boxY + 10.0f), 20, 20);

    // The outline is rebuilt just below, so a shadow kept for the old shape must not be used
    // again.
    boxShadow.cacheValid = false;
    boxShadow.setShadowType (boxShadowType);
    boxPath.clear();
    boxPath.addRoundedRectangle (boxX, boxY, boxWidth, boxHeight, boxCornerSize);
    repaint();
}

// True means the flow takes the click. JUCE asks a parent before its children, so the callout's
// buttons can be clicked only where this returns true.
bool TVKWalkthroughFlow::hitTest (int x, int y)
{
    const auto point = juce::Point<int> (x, y).toFloat();

    if (! cutOutPath.contains (point))
        return true;

    if (currentStep >= steps.size())
        return false;

    // Inside a cut-out the click goes through to the editor, except in the blocked area; the
    // default empty rectangle contains no point and so blocks nothing.
    return getStep (currentStep).blockedArea.contains (point);
}

void TVKWalkthroughFlow::paint (juce::Graphics& g)
{
    // Holds once the flow has ended, when a seven-step tour leaves currentStep at 7, and also
    // before any step has been added.
    if (currentStep >= steps.size())
        return;

    const auto step = getStep (currentStep);
    const auto h = static_cast<float> (primaryButton->getHeight());

    boxShadow.drawShadow (g, getBoundsInParent(), boxPath);

    g.setColour (juce::Colour (dimColour));

    if (step.dimWithoutCutOut)
    {
        g.fillAll();
    }
    else
    {
        juce::Path dim;
        dim.addRectangle (getLocalBounds().toFloat());
        dim.addPath (cutOutPath);
        // The even-odd rule turns the cut-outs into holes: a point in one lies inside two shapes
        // and stays clear. Where two cut-outs overlap it lies inside three and is dimmed again, so
        // highlights shouldn't overlap.
        dim.setUsingNonZeroWinding (false);
        g.fillPath (dim);

        const juce::PathStrokeType stroke (highlightStroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        g.setColour (juce::Colour (highlightColour));
        g.strokePath (highlightPath, stroke);

        for (const auto& path : extraHighlightPaths)
            g.strokePath (path, stroke);
    }

    const auto box = juce::Rectangle<float> (boxX, boxY, boxWidth, boxHeight).toNearestInt();
    drawGradientPanel (g, box, boxCornerSize);

    if (step.headerKind == 0)
    {
        juce::Path titleBar;
        titleBar.addRoundedRectangle (boxX, boxY, boxWidth, h, boxCornerSize, boxCornerSize, true, true, false, false);
        g.setColour (juce::Colour (titleBarColour));
        g.fillPath (titleBar);

        g.setColour (juce::Colour (textColour));
        g.setFont (TVKFonts::inter14());
        g.drawText (step.title, juce::Rectangle<float> (boxX, boxY, boxWidth, h), juce::Justification::centred, true);
        textLayout.draw (g, { boxX + static_cast<float> (textSideMargin), boxY + h + 20.0f, textLayout.getWidth(),
                              textLayout.getHeight() });
    }
    else if (step.headerKind == 1)
    {
        // The title takes 20 to 60 pixels below the box top, the logo is placed at 76, the line at
        // 126, and with 40 pixel buttons the text starts at 160. logoHeaderHeight reserves the
        // room for this, so these offsets and that constant belong together.
        g.setColour (juce::Colour (textColour));
        g.setFont (TVKFonts::inter14());
        g.drawText (step.title, juce::Rectangle<float> (boxX, boxY + 20.0f, boxWidth, 40.0f),
                    juce::Justification::centred, true);
        drawFadedLine (g, boxY + 126.0f, boxX + 20.0f, boxX + boxWidth - 20.0f, juce::Colour (0x006F788A));

        logo.setColour (juce::Colour (logoColour));
        TVKFlatStylePainting::drawIconAtNaturalSize (g, logo, boxX + boxWidth / 2.0f, boxY + 76.0f);
        textLayout.draw (g, { boxX + static_cast<float> (textSideMargin), boxY + h + 120.0f, textLayout.getWidth(),
                              textLayout.getHeight() });
    }
}

// The border is drawn after the children because the buttons reach the box's edges and would cover
// it. Before the first layout there is no outline to draw.
void TVKWalkthroughFlow::paintOverChildren (juce::Graphics& g)
{
    if (boxPath.isEmpty())
        return;

    g.setGradientFill (
        juce::ColourGradient (TVKColours::grey5, 0.0f, boxY, TVKColours::grey7, 0.0f, boxY + boxHeight, false));
    g.strokePath (boxPath, juce::PathStrokeType (1.0f));
}

void TVKWalkthroughFlow::resized()
{
    // Centring and edge limits depend on the flow's size, so a new size needs the full layout
    // again.
    _updateFromCurrentStep();
}
