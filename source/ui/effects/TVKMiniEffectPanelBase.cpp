/*
 * Lays out and paints what the effect panels share, binds the common controls, and follows the
 * bypass of the slot and the rack. Nodes are looked up by nodeID at each use, so nothing here
 * holds a node across a graph rebuild. The two display tabs hang on areDisplayTogglesValid, which
 * steers painting, layout and switching alike. The chosen tab lives in the session's value tree
 * under a key made from the node id; a click writes it there and the view is then set from the
 * stored value.
 */
#include "ui/effects/TVKMiniEffectPanelBase.h"

#include <algorithm>

#include "graph/interface/TVKEffectsBankFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/interface/TVKProcessorGroupFace.h"
#include "services/TVKSessionInfo.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/labels/TVKParameterLabel.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
// The readout methods below repeat these edges as plain numbers: their boxes end at x 222, which
// is 142 + 80.
constexpr int leftSectionX = 142, leftSectionWidth = 80;
constexpr int rightSectionX = 764, rightSectionWidth = 72;
constexpr int underlineY = 23;
// The rows' y positions and height also appear as numbers in the two readout methods, and the 36
// in placeLeftSectionControl is 52 + 16 - 32. Change them together.
constexpr int firstRowY = 32, secondRowY = 52, rowHeight = 16, rowLabelWidth = 60;
constexpr float boxCornerSize = 4.0f;
constexpr float screwSize = 5.0f;

void fixLabelText (TVKKnobContainer& slider, const juce::String& text)
{
    // A container without a parameter label is left as it is. The mode handed back is the one the
    // label already has.
    if (auto& label = slider.parameterLabel)
    {
        label->setFixedText (text);
        label->setDisplayMode (label->displayMode, -1, 1.0f);
    }
}

void drawSection (juce::Graphics& g, const juce::String& title, const std::array<juce::String, 2>& rows, int x,
                  int width)
{
    // A display's frame repaints only its strip: the sections beside it stay.
    if (title.isEmpty() || ! g.clipRegionIntersects ({ x, 1, width, secondRowY + rowHeight - 1 }))
        return;

    // An empty title has already ended the method, so row labels without a title are not drawn.
    // The tested area reaches from y 1 to 68, where the second row ends. The underline fades from
    // full colour at x to clear at the section's right edge.
    const auto start = juce::Colour (TVKMiniEffectPanelBase::underlineColour);
    g.setGradientFill ({ start, static_cast<float> (x), static_cast<float> (underlineY), start.withAlpha (0.0f),
                         static_cast<float> (x + width), static_cast<float> (underlineY), false });
    g.fillRect (x, underlineY, width, 1);

    g.setColour (juce::Colour (TVKMiniEffectPanelBase::textColour));
    g.setFont (TVKFonts::inter10());
    g.drawText (title, x, 1, width, 24, juce::Justification::centredLeft, true);
    g.drawText (rows[0], x, firstRowY, rowLabelWidth, rowHeight, juce::Justification::centredLeft, true);
    g.drawText (rows[1], x, secondRowY, rowLabelWidth, rowHeight, juce::Justification::centredLeft, true);
}
} // namespace

TVKMiniEffectPanelBase::TVKMiniEffectPanelBase (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    mixKnob = std::make_unique<TVKKnobContainer> (processorToUse);
    mixKnob->setStyle (mixKnobStyle);
    addAndMakeVisible (*mixKnob);

    inputGainSlider = std::make_unique<TVKKnobContainer> (processorToUse);
    inputGainSlider->setStyle (gainSliderStyle);
    addAndMakeVisible (*inputGainSlider);
    fixLabelText (*inputGainSlider, "In");

    outputGainSlider = std::make_unique<TVKKnobContainer> (processorToUse);
    outputGainSlider->setStyle (gainSliderStyle);
    addAndMakeVisible (*outputGainSlider);
    fixLabelText (*outputGainSlider, "Out");

    // The listener is registered while nodeID is still -1, so a rebuild may arrive before the
    // owner has set a node; audioGraphRebuilt then returns if no node is found.
    if (auto* graph = processor->getGraphFace())
        graph->addGraphListener (this);

    setInterceptsMouseClicks (false, true);

    mixKnob->knob.setTooltip (TVKHelpText::effectMix);
    inputGainSlider->knob.setTooltip (TVKHelpText::effectInputGain);
    outputGainSlider->knob.setTooltip (TVKHelpText::effectOutputGain);
}

TVKMiniEffectPanelBase::~TVKMiniEffectPanelBase()
{
    if (auto* graph = processor->getGraphFace())
        graph->removeGraphListener (this);

    // The buttons' onClick captures this, so they are deleted while the tab lists and the key that
    // a click uses still exist.
    displayToggleButtons[1].reset();
    displayToggleButtons[0].reset();
}

juce::Identifier TVKMiniEffectPanelBase::displayTabKeyFor (int node)
{
    // Node 7 gives "EFFECT_PANEL_7_DISPLAY_TAB", so two effects of the same type keep separate
    // choices.
    return juce::Identifier ("EFFECT_PANEL_" + juce::String (node) + "_DISPLAY_TAB");
}

TVKNodeFace* TVKMiniEffectPanelBase::getNode() const
{
    // Null when there is no graph or it finds no node for the id; callers have to test for it.
    auto* graph = processor->getGraphFace();
    return graph != nullptr ? graph->getNodeFace (nodeID) : nullptr;
}

TVKParameter* TVKMiniEffectPanelBase::getNodeParameter (int row) const
{
    auto* node = getNode();

    if (node == nullptr)
        return nullptr;

    // A negative row or one equal to the number of rows gives null: with three rows, 0 to 2 are
    // valid.
    const auto& rows = node->getRowParameters();
    return juce::isPositiveAndBelow (row, static_cast<int> (rows.size())) ? rows[static_cast<size_t> (row)] : nullptr;
}

void TVKMiniEffectPanelBase::bindControlsToRows (
    std::initializer_list<std::pair<TVKParameterControlBase*, int>> bindings) const
{
    // The control is given the parameter's catalogue index, not its row. When the row is missing
    // the control is not touched, so a binding it already had remains. The controls themselves
    // must not be null.
    for (const auto& [control, row] : bindings)
        if (auto* parameter = getNodeParameter (row))
            control->setParameter (parameter->getCatalogueIndex());
}

void TVKMiniEffectPanelBase::connectCommonControls()
{
    // nodeID has to be set before this, or no row is found and nothing is bound.
    bindControlsToRows ({ { inputGainSlider.get(), 0 }, { outputGainSlider.get(), 1 }, { mixKnob.get(), 2 } });
}

void TVKMiniEffectPanelBase::audioGraphRebuilt()
{
    auto* graph = processor->getGraphFace();
    auto* node = getNode();

    // If the node, its group or the bank cannot be found, or the bank does not hold the group, the
    // method leaves the last known bypass state in place.
    if (graph == nullptr || node == nullptr || node->getProcessorGroupIndex() == TVKNodeFace::noProcessorGroup)
        return;

    auto* group = graph->getProcessorGroupFace (node->getProcessorGroupIndex());
    auto* bank = graph->getEffectsBankFace (0);

    if (group == nullptr || bank == nullptr || ! bank->holdsSlotGroup (group->getGroupIndex()))
        return;

    // Either bypass is enough: with the slot on and the rack bypassed, the panel is disabled.
    isBypassed = group->isBypassed() || bank->isGloballyBypassed();
    applyBypassToChildren();
}

void TVKMiniEffectPanelBase::applyBypassToChildren()
{
    // Reaches just the direct children present now. Children added later need another call, which
    // is why setDisplayToggleData ends with one.
    for (auto* child : getChildren())
        child->setEnabled (! isBypassed);

    // The panel itself never takes clicks; while bypassed its children do not either, so a click
    // goes to what lies beneath the panel.
    setInterceptsMouseClicks (false, ! isBypassed);
}

bool TVKMiniEffectPanelBase::areDisplayTogglesValid() const
{
    if (displayToggleButtons[0] == nullptr || displayToggleButtons[1] == nullptr)
        return false;

    // The lists hold safe pointers, which turn null when their component is deleted. One deleted
    // component or one empty list makes both tabs invalid, so code that passes this test may use
    // each pointer directly.
    for (const auto& list : displayComponents)
        if (list.empty() || std::any_of (list.begin(), list.end(), [] (const auto& c) { return c == nullptr; }))
            return false;

    return true;
}

void TVKMiniEffectPanelBase::paint (juce::Graphics& g)
{
    // The boxes turn partly transparent under bypass, at 0xBF of 0xFF or about 75 percent.
    auto box = juce::Colour (boxColour);
    g.setColour (isBypassed ? box.withAlpha (bypassedBoxAlpha) : box);

    for (const auto& rectangle : controlBoxes)
        if (g.clipRegionIntersects (rectangle))
            g.fillRoundedRectangle (rectangle.toFloat(), boxCornerSize);

    if (areDisplayTogglesValid())
    {
        // The line fills the gap between the tab buttons, which end at x 254, and the display,
        // which then starts at 257.
        g.setColour (juce::Colour (separatorColour));
        g.fillRect (256, 1, 1, 74);
    }

    // The lower screw ends at h - 9.5 + 5 = h - 4.5, so it keeps the same 4.5 margin as the upper
    // one at any height.
    const auto h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (screwColour));

    for (const auto& [draw, x] :
         { std::pair { hasLeftDivider(), leftScrewX }, std::pair { hasRightDivider(), rightScrewX } })
    {
        // Each screw's ring is a path: drawn only when a paint reaches it.
        if (! draw || ! g.clipRegionIntersects (
                          juce::Rectangle<float> (x - 1.0f, 0.0f, screwSize + 2.0f, h).getSmallestIntegerContainer()))
            continue;

        g.drawEllipse (x, 4.5f, screwSize, screwSize, 1.0f);
        g.drawEllipse (x, h - 9.5f, screwSize, screwSize, 1.0f);
    }

    drawSection (g, leftSectionTitle, leftRowLabels, leftSectionX, leftSectionWidth);
    drawSection (g, rightSectionTitle, rightRowLabels, rightSectionX, rightSectionWidth);
}

void TVKMiniEffectPanelBase::resized()
{
    inputGainSlider->setBounds (854, 12, 30, 55);
    outputGainSlider->setBounds (890, 12, 30, 55);
    // Just the position is set here; the knob keeps the size it has.
    mixKnob->setTopLeftPosition (914, 3);

    if (areDisplayTogglesValid())
    {
        displayToggleButtons[0]->setBounds (233, 3, 21, 34);
        displayToggleButtons[1]->setBounds (233, 39, 21, 34);
    }
}

void TVKMiniEffectPanelBase::addControlBox (juce::Rectangle<int> box)
{
    // Layout may run many times with the same boxes. A box listed twice would be filled twice,
    // which shows under bypass, where the fill is translucent. A box with other bounds is added
    // beside the old one, which stays.
    if (std::find (controlBoxes.begin(), controlBoxes.end(), box) == controlBoxes.end())
        controlBoxes.push_back (box);
}

void TVKMiniEffectPanelBase::placeLeftSectionControl (juce::Component& component)
{
    const juce::Rectangle<int> area { leftSectionX, firstRowY, leftSectionWidth, 36 };
    component.setBounds (area);
    addControlBox (area);
}

void TVKMiniEffectPanelBase::placeDisplay (juce::Component& component)
{
    const auto h = getHeight() - 2;

    // Both variants end at x 521 (257 + 264 and 231 + 290); without tabs the display also takes
    // the room of the buttons and the separator. The choice holds for the moment of the call, so a
    // change of the tabs needs a new layout.
    if (areDisplayTogglesValid())
        component.setBounds (257, 1, 264, h);
    else
        component.setBounds (231, 1, 290, h);
}

void TVKMiniEffectPanelBase::placeLeftRowReadout1 (juce::Component& component)
{
    // Both widths end at x 222; a button is narrower and starts further right.
    const auto area = dynamic_cast<TVKButton*> (&component) != nullptr ? juce::Rectangle<int> { 194, 32, 28, 16 }
                                                                       : juce::Rectangle<int> { 170, 32, 52, 16 };
    component.setBounds (area);
    addControlBox (area);
}

void TVKMiniEffectPanelBase::placeLeftRowReadout2 (juce::Component& component)
{
    // As in the first row, both variants end at x 222, but the readout that is not a button is 38
    // wide instead of 52.
    const auto area = dynamic_cast<TVKButton*> (&component) != nullptr ? juce::Rectangle<int> { 194, 52, 28, 16 }
                                                                       : juce::Rectangle<int> { 184, 52, 38, 16 };
    component.setBounds (area);
    addControlBox (area);
}

void TVKMiniEffectPanelBase::setDisplayToggleData (std::array<DisplayToggleData, 2> data)
{
    // The key is built from the node id, so the owner must set nodeID first.
    if (nodeID == -1)
        return;

    const auto key = displayTabKeyFor (nodeID);

    if (displayTabPropertyID != key)
        displayTabPropertyID = key;

    for (int tab = 0; tab < 2; ++tab)
    {
        const auto i = static_cast<size_t> (tab);

        // Tested afresh for each tab. At the first call both buttons are missing, so both are
        // made. Later, valid tabs keep their buttons. If just a component of tab 0 has died,
        // button 0 is remade, its list is replaced below, and tab 1 finds everything valid and
        // keeps its button.
        if (! areDisplayTogglesValid())
        {
            displayToggleButtons[i] = std::make_unique<TVKButton> (processor);
            displayToggleButtons[i]->setStyle (tabButtonStyle);
            displayToggleButtons[i]->setTooltip (tab == 1 ? juce::String ("Filter Display")
                                                          : getEffectName() + " Display");
            addAndMakeVisible (*displayToggleButtons[i]);
            // A new button has no icon yet; forgetting the old one makes the comparison below load
            // it, provided there is icon data.
            installedIconData[i] = nullptr;
            installedIconSize[i] = 0;
        }

        auto& button = *displayToggleButtons[i];

        // Compares the address and size of the icon text, not its contents, which spares parsing
        // the SVG again.
        if (auto* style = button.getStyle();
            style != nullptr && (installedIconData[i] != data[i].iconData || installedIconSize[i] != data[i].iconSize))
        {
            style->icon = TVKSVGIcon (data[i].iconData, data[i].iconSize);
            installedIconData[i] = data[i].iconData;
            installedIconSize[i] = data[i].iconSize;
        }

        displayComponents[i] = std::move (data[i].components);
        button.onClick = [this, tab] { clickTab (tab); };
    }

    // Runs after both lists are in place, so the layout sees valid tabs. The call is virtual, so a
    // derived panel's own layout runs too. Visibility and bypass follow for the new buttons and
    // components.
    resized();
    showStoredDisplayTab();
    applyBypassToChildren();
}

void TVKMiniEffectPanelBase::clickTab (int tab)
{
    // The null undo manager keeps a change of tab out of the undo history.
    if (auto* session = processor->getSessionInfo())
        session->getValueTree().setProperty (displayTabPropertyID, tab, nullptr);

    showStoredDisplayTab();
}

void TVKMiniEffectPanelBase::showStoredDisplayTab()
{
    if (! areDisplayTogglesValid())
        return;

    auto* session = processor->getSessionInfo();
    // A missing session or property counts as tab 0.
    const auto stored =
        session != nullptr ? static_cast<int> (session->getValueTree().getProperty (displayTabPropertyID, 0)) : 0;

    // A stored 2, for example, leaves buttons and components as they were.
    if (stored != 0 && stored != 1)
        return;

    for (int tab = 0; tab < 2; ++tab)
    {
        // With 1 stored, button 0 goes off and its components are hidden, while button 1 goes on
        // and its components appear. No notification is sent, so setting the buttons does not
        // count as a click.
        const auto shown = stored == tab;
        displayToggleButtons[static_cast<size_t> (tab)]->setToggleState (shown, juce::dontSendNotification);

        for (auto& component : displayComponents[static_cast<size_t> (tab)])
            component->setVisible (shown);
    }
}

void TVKMiniEffectPanelBase::showDisplayTab (bool showSecond)
{
    if (! areDisplayTogglesValid())
        return;

    if (! showSecond)
    {
        showStoredDisplayTab();
        return;
    }

    // The session value is left alone, so this view is temporary: with 0 stored, the next
    // showStoredDisplayTab, from a click or from new tab data, goes back to what is stored then.
    displayToggleButtons[0]->setToggleState (false, juce::dontSendNotification);
    displayToggleButtons[1]->setToggleState (true, juce::dontSendNotification);

    for (auto& component : displayComponents[0])
        component->setVisible (false);

    for (auto& component : displayComponents[1])
        component->setVisible (true);
}
