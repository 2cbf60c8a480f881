/*
 * Draws a row of eight buttons, one for each effect, and reports a press through a callback with
 * the effect's node kind. The row builds its buttons from a fixed table and gives each its own
 * copy of the callback. The buttons store no hover or press state: each mouse handler just asks
 * for a repaint, and paint then reads the mouse afresh to choose the face colour.
 */
#include "ui/effects/TVKMiniEffectSelectorRow.h"

#include "ui/effects/TVKEffectIcons.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
struct Entry
{
    // Handed to the icon lookup and to the callback. The numbers below are those of
    // TVKEffectNodeKinds written out, 11 for chorus for instance, and must stay equal to them.
    int kind;
    const char* name;
    const juce::String& description;
};

// Left to right, in name order.
const Entry entries[] = {
    { 11, "Chorus", TVKHelpText::chorusDescription }, { 14, "Compressor", TVKHelpText::compressorDescription },
    { 8, "Delay", TVKHelpText::delayDescription },    { 9, "Distortion", TVKHelpText::distortionDescription },
    { 12, "Equalizer", TVKHelpText::eqDescription },  { 13, "Filter", TVKHelpText::filterDescription },
    { 10, "Reverb", TVKHelpText::reverbDescription }, { 15, "Shifter", TVKHelpText::shifterDescription },
};

// Made at the first paint and then shared by the buttons, so the kerned variant is not built again
// on each repaint.
const juce::Font& headerFont()
{
    static const juce::Font font = TVKFonts::inter12().withExtraKerningFactor (0.0167f);
    return font;
}
} // namespace

//==============================================================================
TVKMiniEffectSelectorRow::Button::Button (TVKProcessorInterface* processorToUse, int kind, const juce::String& name,
                                          AddEffect onAdd)
    : TVKComponent (processorToUse), nodeType (kind), effectName (name), addEffectCallback (std::move (onAdd))
{
    const auto svg = TVKEffectIcons::effectIcon (kind);
    effectIcon = TVKSVGIcon (svg.data, svg.size);
    // The same colour that paint uses for the name under the icon.
    effectIcon.setColour (juce::Colour (contentColour), true);
}

TVKMiniEffectSelectorRow::Button::~Button() = default;

// Acts on the press and not on the release, so moving off the button before letting go does not
// cancel the effect.
void TVKMiniEffectSelectorRow::Button::mouseDown (const juce::MouseEvent&)
{
    repaint();

    // The row is deleted by the rebuild this causes, which arrives later
    // through the message queue, never inside this handler.
    if (addEffectCallback)
        addEffectCallback (nodeType);
}

void TVKMiniEffectSelectorRow::Button::mouseUp (const juce::MouseEvent&)
{
    repaint();
}

void TVKMiniEffectSelectorRow::Button::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void TVKMiniEffectSelectorRow::Button::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

// The press is tested first because the mouse is normally over a pressed button too, and the hover
// colour would win otherwise.
juce::Colour TVKMiniEffectSelectorRow::Button::getFaceColour() const
{
    if (isMouseButtonDown())
        return juce::Colour (pressedFaceColour);

    if (isMouseOver())
    {
        // A touch hovers only while it presses.
        const auto source = juce::Desktop::getInstance().getMainMouseSource();

        if (! source.isTouch() || source.isDragging())
            return juce::Colour (hoverFaceColour);
    }

    return juce::Colour (faceColour);
}

void TVKMiniEffectSelectorRow::Button::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto face = getFaceColour();
    // Half a pixel of inset puts the 1 px outline on whole pixels: a width of 91 runs from 0.5 to
    // 90.5. The max calls keep a button smaller than a pixel from getting a negative size.
    const juce::Rectangle<float> outline (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f));

    g.setColour (face);
    g.fillRoundedRectangle (outline, 7.5f);
    g.drawRoundedRectangle (outline, 7.5f, 1.0f);

    // The icon's box is as large as the button but centred 8 px higher, which leaves the strip
    // from h - 18 to h - 4 for the name.
    effectIcon.drawAtScale (g, juce::Rectangle<float> (w, h).withCentre ({ w * 0.5f, h * 0.5f - 8.0f }),
                            juce::Justification::horizontallyCentred, 1.0f);

    g.setColour (juce::Colour (contentColour));
    g.setFont (headerFont());
    g.drawText (effectName, juce::Rectangle<float> (0.0f, h - 18.0f, w, 14.0f), juce::Justification::centred, true);
}

//==============================================================================
TVKMiniEffectSelectorRow::TVKMiniEffectSelectorRow (TVKProcessorInterface* processorToUse,
                                                    TVKDraggableSlotContainer& owner, AddEffect addEffect)
    : TVKDraggableSlot (processorToUse, owner)
{
    effectButtons.reserve (8);

    for (const auto& entry : entries)
    {
        // The callback is copied here and must not be moved, or the buttons after the first would
        // get an empty function.
        effectButtons.push_back (std::make_unique<Button> (processor, entry.kind, entry.name, addEffect));
        auto& button = *effectButtons.back();
        button.setTooltip (entry.description);
        addAndMakeVisible (button);
    }
}

TVKMiniEffectSelectorRow::~TVKMiniEffectSelectorRow() = default;

void TVKMiniEffectSelectorRow::resized()
{
    // Steps of 95 with a width of 91 leave gaps of 4 px. The first button starts at 230 and the
    // eighth at 895, ending at 986, whatever the row's width.
    for (size_t i = 0; i < effectButtons.size(); ++i)
        effectButtons[i]->setBounds (230 + 95 * (int) i, 8, 91, getHeight() - 16);
}

void TVKMiniEffectSelectorRow::paint (juce::Graphics& g)
{
    const auto background = TVKEffectIcons::selectorRowBackground();
    // The cache keeps the decoded image between paints, so a repaint does not normally decode it
    // again.
    const auto image = juce::ImageCache::getFromMemory (background.data, background.size);

    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat());
}
