/*
 * Keeps one table from effect node kind to the function that builds that kind's panel, and builds
 * the child controls that the panels are made of. A request for a panel goes through getCreator
 * and then calls the creator found, while setCreator swaps an entry in the same table, so a change
 * is seen by the next request. The make functions hand ownership to the caller and leave the panel
 * only a child link, so the caller must keep the returned pointer for as long as the control is to
 * be on screen.
 */
#include "ui/effects/TVKMiniEffectPanelFactory.h"

#include <array>
#include <cstring>

#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/effects/TVKMiniChorusPanel.h"
#include "ui/effects/TVKMiniCompressorPanel.h"
#include "ui/effects/TVKMiniDelayPanel.h"
#include "ui/effects/TVKMiniDistortionPanel.h"
#include "ui/effects/TVKMiniEQPanel.h"
#include "ui/effects/TVKMiniEffectPanelBase.h"
#include "ui/effects/TVKMiniFilterPanel.h"
#include "ui/effects/TVKMiniReverbPanel.h"
#include "ui/effects/TVKMiniShifterPanel.h"
#include "ui/effects/TVKVariableBandpassDisplay.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKDropdownBase.h"
#include "ui/kit/TVKDropdownStyles.h"

namespace
{
// These two bounds give the table its length, 15 - 8 + 1 = 8 rows. A kind added outside them is
// refused by isEffectKind until a bound moves.
constexpr int firstKind = TVKEffectNodeKinds::delay;
constexpr int lastKind = TVKEffectNodeKinds::shifter;

using CreatorTable = std::array<TVKMiniEffectPanelFactory::Creator, lastKind - firstKind + 1>;

// Valid only for kinds within the bounds: filter, 13, gives row 5, but 7 would give -1, which the
// cast turns into a huge index.
constexpr size_t rowOf (int kind) noexcept
{
    return static_cast<size_t> (kind - firstKind);
}

// Kinds 8 to 15; the panels fill in their rows as they are built.
CreatorTable& creators()
{
    // Filled at the first call, whichever function makes it, so the order in which static objects
    // are constructed does not matter and a creator set later is not overwritten.
    static CreatorTable table = []
    {
        // The braces set every row to null, so a kind without a line below would give no panel
        // instead of a call through a wild pointer.
        CreatorTable t {};
        t[rowOf (TVKEffectNodeKinds::filter)] = TVKMiniFilterPanel::create;
        t[rowOf (TVKEffectNodeKinds::shifter)] = TVKMiniShifterPanel::create;
        t[rowOf (TVKEffectNodeKinds::chorus)] = TVKMiniChorusPanel::create;
        t[rowOf (TVKEffectNodeKinds::compressor)] = TVKMiniCompressorPanel::create;
        t[rowOf (TVKEffectNodeKinds::delay)] = TVKMiniDelayPanel::create;
        t[rowOf (TVKEffectNodeKinds::distortion)] = TVKMiniDistortionPanel::create;
        t[rowOf (TVKEffectNodeKinds::reverb)] = TVKMiniReverbPanel::create;
        t[rowOf (TVKEffectNodeKinds::equalizer)] = TVKMiniEQPanel::create;
        return t;
    }();
    return table;
}

// Both table functions ask this before they index, because std::array's operator[] does not check
// its range.
bool isEffectKind (int kind) noexcept
{
    return kind >= firstKind && kind <= lastKind;
}

// An array and not a pointer, so that sizeof below gives the length of the text.
const char syncIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"15\" height=\"15\" viewBox=\"0 0 15 15\">"
    "<path fill=\"#6C788C\" d=\"M7.5 1.5a6 6 0 0 1 5.6 3.9l1.4-.8-.6 3.6-3.3-1.4 1.2-.7A4.3 4.3 0 0 0 3.4 6L1.8 "
    "5.5A6 6 0 0 1 7.5 1.5z\"/>"
    "<path fill=\"#6C788C\" d=\"M7.5 13.5a6 6 0 0 1-5.6-3.9l-1.4.8.6-3.6 3.3 1.4-1.2.7a4.3 4.3 0 0 0 8.4-.9l1.6.5a6 "
    "6 0 0 1-5.7 5z\"/>"
    "</svg>";
} // namespace

const char* const TVKMiniEffectPanelFactory::syncIconData = syncIcon;
// sizeof also counts the terminating zero, which is not part of the SVG text.
const std::size_t TVKMiniEffectPanelFactory::syncIconSize = sizeof (syncIcon) - 1;

std::unique_ptr<TVKMiniEffectPanelBase> createMiniEffectPanel (int nodeKind, TVKProcessorInterface* processorToUse)
{
    const auto creator = TVKMiniEffectPanelFactory::getCreator (nodeKind);
    // Null comes back both for a kind out of range and for an empty row, so the caller has to test
    // the result.
    return creator != nullptr ? creator (processorToUse) : nullptr;
}

TVKMiniEffectPanelFactory::Creator TVKMiniEffectPanelFactory::getCreator (int nodeKind)
{
    return isEffectKind (nodeKind) ? creators()[static_cast<size_t> (nodeKind - firstKind)] : nullptr;
}

TVKMiniEffectPanelFactory::Creator TVKMiniEffectPanelFactory::setCreator (int nodeKind, Creator creator)
{
    if (! isEffectKind (nodeKind))
        return nullptr;

    auto& slot = creators()[static_cast<size_t> (nodeKind - firstKind)];
    // Copied before the row is overwritten; passing the returned value to a second call puts the
    // old creator back. A null creator is stored like any other and empties the row.
    const auto previous = slot;
    slot = creator;
    return previous;
}

std::unique_ptr<TVKKnobContainer> TVKMiniEffectPanelFactory::makeEffectKnob (TVKMiniEffectPanelBase& panel,
                                                                             const juce::String& tooltip)
{
    auto knob = std::make_unique<TVKKnobContainer> (panel.getProcessorInterface());
    knob->setStyle (effectKnobStyle);
    knob->knob.setTooltip (tooltip);
    panel.addAndMakeVisible (*knob);
    return knob;
}

std::unique_ptr<TVKValueReadoutSlider> TVKMiniEffectPanelFactory::makeReadout (TVKMiniEffectPanelBase& panel,
                                                                               const juce::String& tooltip,
                                                                               bool isBandFilterReadout)
{
    auto readout = std::make_unique<TVKValueReadoutSlider> (panel.getProcessorInterface());
    readout->slider.setTooltip (tooltip);
    panel.addAndMakeVisible (*readout);

    if (isBandFilterReadout)
    {
        // The panel outlives its readouts; without installed tabs both do nothing.
        readout->slider.onDragStart = [&panel] { panel.showDisplayTab (true); };
        readout->slider.onDragEnd = [&panel] { panel.showStoredDisplayTab(); };
    }

    return readout;
}

std::unique_ptr<TVKDropdown> TVKMiniEffectPanelFactory::makeLeftSectionDropdown (TVKMiniEffectPanelBase& panel,
                                                                                 const juce::String& tooltip,
                                                                                 const juce::Font* font)
{
    auto dropdown = std::make_unique<TVKDropdown> (panel.getProcessorInterface());
    dropdown->setStyle (dropdownStyle);
    dropdown->comboBox->setTooltip (tooltip);

    // The font goes into the dropdown's present style, so this has to follow setStyle. The font is
    // copied, so the pointer need only be valid during this call.
    if (font != nullptr && dropdown->style != nullptr)
    {
        dropdown->style->font = *font;
        dropdown->applyStyle();
    }

    panel.addAndMakeVisible (*dropdown);
    return dropdown;
}

std::unique_ptr<TVKVariableBandpassDisplay>
TVKMiniEffectPanelFactory::makeBandpassDisplay (TVKMiniEffectPanelBase& panel, bool visible)
{
    auto display = std::make_unique<TVKVariableBandpassDisplay> (panel.getProcessorInterface());
    const juce::Colour curve (bandpassCurveColour);
    display->curveColour = curve;
    display->curveThickness = bandpassCurveThickness;
    // Both fills use the curve's own hue, from about half opacity (128 of 255) to fully
    // transparent. The casts choose the 8-bit overload of withAlpha; a plain int would be
    // ambiguous with the float one.
    display->fillTopColour = curve.withAlpha (static_cast<juce::uint8> (0x80));
    display->fillBottomColour = curve.withAlpha (static_cast<juce::uint8> (0));
    display->cornerSize = 8.0f;
    display->roundTopLeft = display->roundTopRight = display->roundBottomLeft = display->roundBottomRight = false;
    display->xyPad->thumbStyle = bandpassThumbStyle;
    // Unlike addAndMakeVisible, this leaves the visible flag alone, so a display asked for as
    // hidden is not shown first.
    panel.addChildComponent (*display);
    display->setVisible (visible);
    return display;
}

std::unique_ptr<TVKButton> TVKMiniEffectPanelFactory::makeSyncButton (TVKMiniEffectPanelBase& panel,
                                                                      const juce::String& tooltip)
{
    auto button = std::make_unique<TVKButton> (panel.getProcessorInterface());
    button->setStyle (syncButtonStyle);

    // The icon belongs to the style object, so it can be set only once setStyle has run, and a
    // button without a style goes without it.
    if (auto* style = button->getStyle())
        style->icon = TVKSVGIcon (syncIconData, syncIconSize);

    button->setTooltip (tooltip);
    panel.addAndMakeVisible (*button);
    return button;
}
