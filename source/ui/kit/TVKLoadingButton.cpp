/*
 * Wraps a kit button and a spinner and switches both between an idle and a loading state. A click
 * enters the loading state before the stored action runs, and only stopLoading leaves it. The
 * button's own caption is blank while loading; the loading text is painted by this component on
 * top, beside the spinner that resized has placed.
 */
#include "ui/kit/TVKLoadingButton.h"

#include <cmath>

#include "ui/kit/TVKFonts.h"

namespace
{
constexpr int neumorphicV2 = 4;

// Rounds halves upwards for either sign: 7.5 becomes 8 and -2.5 becomes -2.
int nearest (float value)
{
    return static_cast<int> (std::floor (value + 0.5f));
}
} // namespace

TVKLoadingButton::TVKLoadingButton (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    button = std::make_unique<TVKButton> (processorToUse);
    button->setStyle (neumorphicV2);
    button->setClickingTogglesState (false);

    if (auto* buttonStyle = button->getStyle())
        buttonStyle->attachShadowToOwner (false, buttonStyle->shadow->getShadowType());

    addAndMakeVisible (*button);

    spinner = std::make_unique<TVKLoadingAnimation> (processorToUse);
    spinner->dotSize = spinnerDotSize;
    // Added without being made visible; startLoading shows it.
    addChildComponent (*spinner);

    // Shown also while disabled: the button stays a raised face while it loads.
    shadow->setShadowVisible (true, false);
}

TVKLoadingButton::~TVKLoadingButton()
{
    loadingText = {};
    text = {};
    spinner.reset();
    button.reset();
}

void TVKLoadingButton::setCaption (const juce::String& caption)
{
    if (button->getButtonText() != caption)
    {
        button->setButtonText (caption);
        button->repaint();
    }
}

// The spinner's position depends on the width of the loading text, so a new text needs a new
// layout even when the size is unchanged.
void TVKLoadingButton::setText (juce::String newText, juce::String newLoadingText)
{
    text = std::move (newText);
    loadingText = std::move (newLoadingText);
    setCaption (isLoading ? juce::String() : text);
    resized();
}

void TVKLoadingButton::setOnClick (std::function<void()> action)
{
    jassert (action != nullptr);
    button->onClick = [this, action = std::move (action)]
    {
        // Loading starts first, so an action that finishes at once can call stopLoading itself and
        // leave the button idle. The other order would leave it loading for good.
        startLoading();
        action();
    };
}

void TVKLoadingButton::startLoading()
{
    // A repeated call must not send the running animation back to its first dot.
    if (isLoading)
        return;

    isLoading = true;
    spinner->setVisible (true);
    spinner->start();
    setCaption ({});
    button->setEnabled (false);
    // A disabled kit button would dim itself; this one stays a solid face.
    button->setAlpha (1.0f);
    repaint();
}

void TVKLoadingButton::stopLoading()
{
    if (! isLoading)
        return;

    if (spinner->isCallingVBlankCallback())
        spinner->setCallVBlankCallback (false);

    spinner->setVisible (false);
    // Read only now, so a text set during loading is the one that appears.
    setCaption (text);
    button->setEnabled (true);
    isLoading = false;
}

void TVKLoadingButton::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    button->setBounds (getLocalBounds());
    spinner->setSize (spinnerSize, spinnerSize);

    // With nothing beside it, the spinner takes the exact centre, without the shift to the left.
    if (loadingText.isEmpty())
    {
        spinner->setCentrePosition (nearest (w / 2.0f), nearest (h / 2.0f));
        return;
    }

    const auto font = button->getStyle() != nullptr ? button->getStyle()->font : TVKFonts::inter12();
    const auto tw = font.getStringWidthFloat (loadingText);
    const auto sw = static_cast<float> (spinner->getWidth());
    // Spinner and text are centred as one group, then the spinner moves left by the shift. For a
    // width of 200, a text of 60 and a spinner of 16, the group starts at 62 and the spinner's
    // centre lands at 66.
    spinner->setCentrePosition (nearest (sw / 2.0f + (w / 2.0f - (tw + sw) / 2.0f) - static_cast<float> (spinnerShift)),
                                nearest (h / 2.0f));
}

// Drawn after the children because the button fills the whole component and would cover anything
// drawn in paint.
void TVKLoadingButton::paintOverChildren (juce::Graphics& g)
{
    if (! isLoading || loadingText.isEmpty())
        return;

    const auto& font = TVKFonts::inter12();
    g.setFont (font);
    g.setColour (loadingTextColour);

    const auto w = static_cast<float> (getWidth());
    const auto tw = font.getStringWidthFloat (loadingText);
    const auto sw = static_cast<float> (spinner->getWidth());
    // Repeats the arithmetic of resized and must change with it. In the same example the spinner
    // ends at 74 and the text starts at 82, which is the text gap of 8.
    const auto x = static_cast<int> (w / 2.0f - (tw + sw) / 2.0f + sw / 2.0f - static_cast<float> (spinnerShift) +
                                     sw / 2.0f + static_cast<float> (textGap));
    g.drawText (loadingText, x, 0, getWidth(), getHeight(), juce::Justification::centredLeft, true);
}
