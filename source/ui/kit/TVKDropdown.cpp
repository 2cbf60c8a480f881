/*
 * Builds a combo box between two arrow buttons and keeps both in step with one style object.
 * Applying a style hands its fields to a fresh look-and-feel and to the button painters, then lays
 * out and repaints everything; the style also paints the face. The arrows change the selection
 * through the combo box, whose own change callback writes the bound value, so nothing is written
 * here. Presses on the children come back through a nested mouse listener that filters out the
 * arrows.
 */
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKCachedComponentImage.h"

TVKDropdown::TVKDropdown (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    comboBox = std::make_unique<TVKDropdownBase> (processorToUse);
    // Both binding bases have a flag of this name, so each is set by its qualified name. The box's
    // right-press menus read them.
    comboBox->TVKValueTreeControlBase::isLockable = true;
    comboBox->TVKParameterControlBase::isLockable = true;
    addAndMakeVisible (*comboBox);

    leftArrowButton = std::make_unique<TVKButton> (processorToUse);
    rightArrowButton = std::make_unique<TVKButton> (processorToUse);

    for (auto* button : { leftArrowButton.get(), rightArrowButton.get() })
    {
        button->setClickingTogglesState (false);
        addAndMakeVisible (*button);
    }

    leftArrowButton->onClick = [this] { stepToPreviousItem(); };
    rightArrowButton->onClick = [this] { stepToNextItem(); };

    style = std::make_unique<TVKDD_DarkPrimary>();
    applyStyle();

    // True also delivers presses on nested children; the box and the arrows would otherwise keep
    // theirs to themselves.
    addMouseListener (&pressListener, true);
    TVKCachedComponentImage::setBuffered (*this, true);
}

TVKDropdown::~TVKDropdown()
{
    // The listener is a member and is destroyed before the Component base that holds a pointer to
    // it.
    removeMouseListener (&pressListener);
    // The box lets go of the look-and-feel before it is deleted.
    comboBox->setLookAndFeel (nullptr);
}

void TVKDropdown::giveArrowIcon (TVKButton& button, TVKSvgData svg, TVKSvgData& given)
{
    auto* buttonStyle = button.getStyle();

    // `given` remembers the last icon handed over, so applying a style again doesn't build the
    // same icon twice. Without a painter nothing is recorded, and the next call tries again.
    if (buttonStyle == nullptr || svg == given)
        return;

    TVKSVGIcon fresh (svg.data, svg.size);
    // The new icon replaces the whole old one, so the recolouring and rotation set by the button's
    // style are carried across first.
    fresh.recolourMode = buttonStyle->icon.recolourMode;
    fresh.rotation = buttonStyle->icon.rotation;
    buttonStyle->icon = fresh;
    given = svg;
}

void TVKDropdown::applyStyle()
{
    // Detach before the move below deletes the old look-and-feel, which the box would otherwise
    // still point to.
    comboBox->setLookAndFeel (nullptr);

    auto fresh = std::make_unique<TVKDD_LookAndFeel> (processor);
    // Must come before the box gets the look-and-feel: the label made at that moment takes its
    // colour and prefix from these settings.
    fresh->takeSettingsFrom (*style);
    dropdownLookAndFeel = std::move (fresh);
    // The framework box makes its text label again here.
    comboBox->setLookAndFeel (dropdownLookAndFeel.get());

    for (auto* button : { leftArrowButton.get(), rightArrowButton.get() })
    {
        const auto before = button->getStyleNumber();
        button->setStyle (style->arrowButtonStyle);

        // Another number means a fresh painter, which has no icon yet.
        if (button->getStyleNumber() != before)
            (button == leftArrowButton.get() ? leftIconGiven : rightIconGiven) = {};
    }

    giveArrowIcon (*leftArrowButton, style->leftArrowSvg, leftIconGiven);
    giveArrowIcon (*rightArrowButton, style->rightArrowSvg, rightIconGiven);

    for (auto* button : { leftArrowButton.get(), rightArrowButton.get() })
    {
        // Set on every call, not just for a new painter, so colours changed in `style` take effect
        // under the same button style number.
        if (auto* buttonStyle = button->getStyle())
        {
            buttonStyle->colourOff = style->arrowColour;
            buttonStyle->colourOffHover = style->arrowHoverColour;
            buttonStyle->colourOn = style->arrowOnColour;
            buttonStyle->colourOnHover = style->arrowOnHoverColour;
        }

        button->setVisible (style->showArrows);
        button->repaint();
    }

    shadow->setShadowVisible (style->showShadow, false);
    shadow->setShadowType (style->shadowType);

    resized();
    repaint();
}

// Replaces the style object, so changes made to fields of the old one are lost. An unknown number
// leaves the current style in place.
void TVKDropdown::setStyle (int number)
{
    std::unique_ptr<TVKDropdownStyleBase> numbered;

    switch (number)
    {
        case TVKDropdownStyles::flatTextWithLabel:
            numbered = std::make_unique<TVKDD_FlatTextWithLabel>();
            break;
        case TVKDropdownStyles::flatTextCentered:
            numbered = std::make_unique<TVKDD_FlatTextCentered>();
            break;
        case TVKDropdownStyles::darkMini:
            numbered = std::make_unique<TVKDD_DarkMini>();
            break;
        case TVKDropdownStyles::flatTextWithSolidDownArrow:
            numbered = std::make_unique<TVKDD_FlatTextWithSolidDownArrow>();
            break;
        default:
            jassertfalse;
            return;
    }

    style = std::move (numbered);

    // Set before applyStyle, because the label reads the flag only when it is made. The darkMini
    // style leaves the flag as it stands.
    if (number != TVKDropdownStyles::darkMini)
        comboBox->darkenTextOnHover = true;

    applyStyle();
}

void TVKDropdown::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    leftArrowButton->setBounds (style->arrowInset, 0, style->arrowWidth, h);
    rightArrowButton->setBounds (w - style->arrowInset - style->arrowWidth, 0, style->arrowWidth, h);

    // The same margin is used on both sides, which keeps the text centred. With width 100, text
    // inset 2, arrow inset 4 and arrow width 12, the box starts at 18 and is 64 wide; with arrows
    // hidden it starts at 2 and is 96 wide.
    const auto x = style->textInset + (style->showArrows ? style->arrowInset + style->arrowWidth : 0);
    comboBox->setBounds (x, 0, w - 2 * x, h);

    outline.clear();
    // The half-pixel inset centres a 1-pixel stroke on the edge pixels, and jmax keeps the size
    // from going negative before the first layout.
    outline.addRoundedRectangle (0.5f, 0.5f, static_cast<float> (juce::jmax (0, w - 1)),
                                 static_cast<float> (juce::jmax (0, h - 1)), static_cast<float> (h) * 0.5f,
                                 static_cast<float> (h) * 0.5f, true, true, true, true);
    shadow->setShadowPath (outline);
}

void TVKDropdown::paint (juce::Graphics& g)
{
    // True counts the children as well; they cover much of the face, and hovering over them must
    // still light it.
    style->drawDropdown (g, getLocalBounds(), outline, isMouseOver (true), comboBox->getText());
}

void TVKDropdown::handlePress (const juce::MouseEvent& e)
{
    const auto* pressed = e.originalComponent;

    for (auto* arrow : { leftArrowButton.get(), rightArrowButton.get() })
        if (pressed == arrow || arrow->isParentOf (pressed))
            return;

    if (onMouseDown)
        onMouseDown (e);
}

void TVKDropdown::stepToPreviousItem()
{
    step (false);
}

void TVKDropdown::stepToNextItem()
{
    step (true);
}

void TVKDropdown::step (bool forwards)
{
    // Skipped items are disabled just for the search below and enabled again at the end, also when
    // nothing could be selected.
    const auto skipped = comboBox->disableArrowSkippedItems();
    const auto count = comboBox->getNumItems();
    auto anyEnabled = false;

    for (int id = 1; id <= count && ! anyEnabled; ++id)
        anyEnabled = comboBox->isItemEnabled (id);

    if (anyEnabled)
    {
        auto index = comboBox->getSelectedItemIndex();

        // At most one full round, so the search ends even if the current item is the sole enabled
        // one. With 4 items, forwards from index 3 gives 0 and backwards from 0 gives 3. With no
        // selection (-1), forwards starts at the first item and backwards at the last.
        for (int tries = 0; tries < count; ++tries)
        {
            if (forwards)
                index = index >= count - 1 ? 0 : index + 1;
            else
                index = (index <= 0 ? count : index) - 1;

            if (comboBox->isItemEnabled (comboBox->getItemId (index)))
                break;
        }

        // The asynchronous notification arrives after this method has returned, when the skipped
        // items are enabled again.
        comboBox->setSelectedId (comboBox->getItemId (index), juce::sendNotificationAsync);
    }

    for (const auto id : skipped)
        comboBox->setItemEnabled (id, true);
}
