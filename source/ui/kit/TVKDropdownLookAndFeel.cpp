/*
 * Supplies the combo box with its text label, font, text placement and popup options from settings
 * copied out of a style. The copy must be filled before the box receives the look-and-feel, since
 * the box makes its label at once and some settings are read only then.
 */
#include "ui/kit/TVKDropdownLookAndFeel.h"

#include "ui/kit/TVKDropdownBase.h"
#include "ui/kit/TVKDropdownStyles.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKLabel.h"

TVKDD_LookAndFeel::TVKDD_LookAndFeel (TVKProcessorInterface* processorToUse)
    : TVKProcessorAccess (processorToUse), font (TVKFonts::inter10())
{
}

void TVKDD_LookAndFeel::takeSettingsFrom (const TVKDropdownStyleBase& style)
{
    labelText = style.labelText;
    labelColour = style.labelColour;
    popupOffset = style.popupOffset;
    popupDirection = style.popupDirection;
    font = style.font;
    justification = style.justification;
    textColour = style.textColour;
}

void TVKDD_LookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
    // The dropdown's style paints the face.
}

juce::Font TVKDD_LookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return font;
}

juce::Label* TVKDD_LookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    // The combo box takes ownership of the returned label.
    auto* label = new TVKLabel (processor);
    label->textColour = textColour;
    label->darkenTextOnHover = true;
    label->setRepaintsOnMouseActivity (true);

    if (auto* dropdownBox = dynamic_cast<TVKDropdownBase*> (&box))
    {
        // Read once, as the label is made: a later change on the box shows after the style is
        // applied again.
        label->darkenTextOnHover = dropdownBox->darkenTextOnHover;
        label->hiddenTextParts = dropdownBox->hiddenTextParts;
    }

    if (label->getFont() != font)
    {
        label->setFont (font);
        label->repaint();
    }

    label->prefixText = labelText;
    label->prefixColour = labelColour;
    label->upperCase = false;
    return label;
}

void TVKDD_LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label fills the whole box, as no framework arrow is drawn that would need room.
    label.setBounds (0, 0, box.getWidth(), box.getHeight());

    if (const auto boxFont = getComboBoxFont (box); label.getFont() != boxFont)
    {
        label.setFont (boxFont);
        label.repaint();
    }

    // Placement is set here and not when the label is made; the box calls this whenever it is laid
    // out.
    if (label.getJustificationType() != justification)
    {
        label.setJustificationType (justification);
        label.repaint();
    }
}

juce::PopupMenu::Options TVKDD_LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    return TVKLookAndFeel::getOptionsForComboBoxPopupMenu (box, label)
        .withPreferredPopupDirection (static_cast<juce::PopupMenu::Options::PopupDirection> (popupDirection))
        .withTargetScreenArea (box.getScreenBounds() + popupOffset);
}
