/*
 * Shows and edits an envelope follower node, with a scrolling history of its level. The
 * constructor only builds the controls; setNodeID() then binds them to the node and hands the
 * display its history queue. On each vertical blank the display drains that queue into a
 * fixed-length list of y positions, one per pixel column, and paint() draws the list over a grid
 * moving at the same pace. The sync toggle is kept by hand: it writes two state properties on a
 * click and is read back after binding and after a preset load.
 */
#include "ui/modulation/TVKSynthEnvelopeFollowerContainer.h"

#include <array>
#include <cmath>

#include "constants/TVKMessageNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "ui/controls/knobs/TVKKnobStyleLayouts.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKDropdownStyles.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
constexpr int topMargin = 4;
constexpr int toggleWidth = 80;
constexpr int toggleHeight = 15;

// Ids as the follower node reads "FollowerSource"; 12 is not used.
void fillSourceItems (juce::ComboBox& box)
{
    // Ids are part of the stored value, so keep them when items are added or moved. "Sidechain" is
    // the twelfth selectable item but has id 13, so position and id can't stand in for each other.
    auto* root = box.getRootMenu();
    root->addItem (1, "Engine out");
    root->addSeparator();

    juce::PopupMenu post;
    const std::array<const char*, 5> names { "Osc A", "Osc B", "Grains", "Sub", "Sampler" };

    for (size_t i = 0; i < names.size(); ++i)
        post.addItem (static_cast<int> (i) + 2, juce::String ("  ") + names[i] + " Post");

    juce::PopupMenu pre;

    for (size_t i = 0; i < names.size(); ++i)
        pre.addItem (static_cast<int> (i) + 7, juce::String (names[i]) + " Pre");

    root->addSubMenu ("Post Level", post);
    root->addSubMenu ("Pre Level", pre);
    root->addSeparator();
    root->addItem (13, "Sidechain");
}

// The conversion flag is only ever switched on here; passing false leaves the parameter's setting
// as it is.
void bindKnob (TVKKnobContainer& knob, TVKNodeFace& node, int row, bool convertOnMappingChange)
{
    if (auto* parameter = node.getRowParameter (row))
    {
        if (convertOnMappingChange)
            parameter->setConvertValueOnMappingChange (true);

        knob.setParameter (parameter->getCatalogueIndex());
    }
}
} // namespace

//==============================================================================
TVKSynthEnvelopeFollowerContainer::TVKWaveformDisplay::TVKWaveformDisplay (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse)
{
    // Lets mouse events through to whatever lies behind, as the display has nothing to click.
    setInterceptsMouseClicks (false, false);
}

void TVKSynthEnvelopeFollowerContainer::TVKWaveformDisplay::setGridDivisions (int divisions)
{
    // At least 1, because computeGridMarks() and paint() both divide by it. Before the first
    // resized() there are no marks to compute, and resized() computes them later from the stored
    // number.
    gridDivisions = juce::jmax (1, divisions);
    computeGridMarks();
    repaint();
}

// Marks every second division; paint() draws the ones between by shifting the same pattern. With
// 567 entries and 8 divisions the spacing is 567 / 4 = 141.75, rounded to 142, so the marks are at
// 0, 142, 284 and 426.
void TVKSynthEnvelopeFollowerContainer::TVKWaveformDisplay::computeGridMarks()
{
    const auto count = static_cast<int> (gridMarks.size());
    const auto spacing = juce::roundToInt (static_cast<double> (count) / (gridDivisions * 0.5));

    // A display too narrow for one spacing step has no marks (and no divisor).
    for (int i = 0; i < count; ++i)
        gridMarks[static_cast<size_t> (i)] = spacing > 0 && i % spacing == 0;
}

void TVKSynthEnvelopeFollowerContainer::TVKWaveformDisplay::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    clipShape.clear();
    // The four flags round the two right corners and leave the left ones square.
    clipShape.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h), 8.0f, 8.0f, false, true,
                                   false, true);

    // One entry for each x from 0 to w inclusive, hence w + 1. The line then reaches the right
    // edge, and paint()'s loop up to and including w matches.
    const auto count = static_cast<size_t> (juce::jmax (0, w + 1));

    // The newest end is the right: growing adds silent entries there, shrinking
    // drops the newest.
    while (levels.size() < count)
        levels.push_back (static_cast<float> (h - 1));

    while (levels.size() > count)
        levels.pop_back();

    // Cleared and recomputed together, since the spacing depends on the entry count.
    gridMarks.assign (count, false);
    computeGridMarks();
}

// Empties the queue even while the display is hidden, so the history is up to date when it is
// shown again; only the repaint depends on visibility.
void TVKSynthEnvelopeFollowerContainer::TVKWaveformDisplay::vBlankCallback()
{
    // The check for an empty list matters: pop_front() on an empty container is undefined
    // behaviour, and the list is empty until the first resized().
    if (queue == nullptr || levels.empty())
        return;

    const auto bottom = static_cast<float> (getHeight() - 1);
    auto any = false;
    float value = 0.0f;

    while (queue->pop (value))
    {
        // One out and one in keeps the length at w + 1, which the path relies on to span the
        // width.
        levels.pop_front();
        // Stored as a y position, with 1 at the top and 0 on the bottom row. At a height of 140 a
        // level of 0.25 becomes 139 * 0.75 = 104.25.
        levels.push_back (bottom * (1.0f - value));
        // Advances by one per value, just as the list moves by one pixel, so the grid stays locked
        // to the curve.
        ++scroll;
        any = true;
    }

    if (any && isVisible())
        repaint();
}

// Left open on purpose: paint() strokes it as a line first and only then closes it for the fill.
juce::Path TVKSynthEnvelopeFollowerContainer::TVKWaveformDisplay::makeLevelPath() const
{
    juce::Path path;

    if (levels.empty())
        return path;

    path.startNewSubPath (0.0f, levels.front());

    for (size_t x = 1; x < levels.size(); ++x)
        path.lineTo (static_cast<float> (x), levels[x]);

    return path;
}

void TVKSynthEnvelopeFollowerContainer::TVKWaveformDisplay::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = static_cast<float> (getHeight());

    if (w <= 0 || levels.empty())
        return;

    g.reduceClipRegion (clipShape);

    g.setColour (guideColour);

    for (const auto proportion : { 0.25f, 0.75f, 0.5f })
        g.drawHorizontalLine (static_cast<int> (h * proportion), 0.0f, static_cast<float> (w));

    const auto count = static_cast<unsigned int> (gridMarks.size());

    if (count > 0)
    {
        // The pattern repeats after count entries, so the reduction changes nothing on screen and
        // keeps the sum with x small.
        scroll %= count;
        // About half the mark spacing: 567 / 8 gives 70 against 142, which puts a guide line
        // roughly midway between two marks.
        const auto offset = count / static_cast<unsigned int> (gridDivisions);

        for (int x = 0; x <= w; ++x)
        {
            // Adding scroll moves the grid left: a mark drawn at x = 142 with scroll 0 is at x =
            // 141 with scroll 1.
            const auto k = static_cast<unsigned int> (x) + scroll;

            if (gridMarks[k % count])
            {
                g.setColour (markColour);
                g.drawVerticalLine (x, 0.0f, h);
            }

            if (gridMarks[(k + offset) % count])
            {
                g.setColour (guideColour);
                g.drawVerticalLine (x, 0.0f, h);
            }
        }
    }

    auto path = makeLevelPath();
    g.setColour (lineColour);
    g.strokePath (path, juce::PathStrokeType (2.0f));

    // Extends the outline 5 pixels past the sides and the bottom so that the fill's closing edges
    // fall outside the clip. This must follow the stroke, or those edges would be drawn as lines.
    const auto right = static_cast<float> (w) + 5.0f;
    path.lineTo (right, levels.back());
    path.lineTo (right, h + 5.0f);
    path.lineTo (-5.0f, h + 5.0f);
    path.lineTo (-5.0f, levels.front());
    path.closeSubPath();

    // The fill fades out quickly from the top: at a height of 140 it is down to alpha 0x26 near y
    // = 46 and fully clear from about y = 76.
    juce::ColourGradient fill (lineColour.withAlpha (static_cast<juce::uint8> (0x8C)), 0.0f, 0.0f,
                               lineColour.withAlpha (static_cast<juce::uint8> (0x00)), 0.0f, h, false);
    fill.addColour (0.33, lineColour.withAlpha (static_cast<juce::uint8> (0x26)));
    fill.addColour (0.54, lineColour.withAlpha (static_cast<juce::uint8> (0x00)));
    g.setGradientFill (fill);
    g.fillPath (path);
}

//==============================================================================
TVKSynthEnvelopeFollowerContainer::TVKSynthEnvelopeFollowerContainer (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), history (processorToUse), attackKnob (processorToUse),
      releaseKnob (processorToUse), levelKnob (processorToUse), invertButton (processorToUse),
      mappingToggle (processorToUse), sourceDropdown (processorToUse)
{
    mappingToggle.setStyle (TVKButtonStyles::textOne);
    mappingToggle.setButtonText ("Sync");
    mappingToggle.setTooltip (TVKHelpText::followerSync);
    // Not attached to a property like the invert button, because one click has to write two of
    // them.
    mappingToggle.onClick = [this] { writeMappings (mappingToggle.getToggleState()); };
    addAndMakeVisible (mappingToggle);

    sourceDropdown.style->showArrows = false;
    sourceDropdown.setStyle (TVKDropdownStyles::flatTextCentered);
    sourceDropdown.comboBox->valuesAreItemIds = true;
    fillSourceItems (*sourceDropdown.comboBox);
    sourceDropdown.comboBox->setTooltip (TVKHelpText::followerSource);
    addAndMakeVisible (sourceDropdown);

    for (auto* knob : { &attackKnob, &releaseKnob, &levelKnob })
        knob->setStyle (TVKKnobStyles::rotaryGear);

    addAndMakeVisible (attackKnob);
    addAndMakeVisible (releaseKnob);

    history.setCallVBlankCallback (true);
    history.setGridDivisions (8);
    addAndMakeVisible (history);

    addAndMakeVisible (levelKnob);

    invertButton.setStyle (TVKButtonStyles::textOne);
    invertButton.setButtonText ("Invert");
    invertButton.setTooltip (TVKHelpText::invertLevel);
    addAndMakeVisible (invertButton);

    attackKnob.knob.setTooltip (TVKHelpText::attackTime);
    releaseKnob.knob.setTooltip (TVKHelpText::releaseTime);
    levelKnob.knob.setTooltip (TVKHelpText::followerLevel);

    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
}

TVKSynthEnvelopeFollowerContainer::~TVKSynthEnvelopeFollowerContainer() = default;

void TVKSynthEnvelopeFollowerContainer::setNodeID (int nodeID)
{
    // Stored before the lookup, because nodeState() finds the node by this number.
    nodeNumber = nodeID;
    auto* graph = processor->getGraphFace();
    auto* node = graph != nullptr ? graph->getNodeFace (nodeID) : nullptr;

    if (node == nullptr)
        return;

    // Attack and release can switch between time and sync, so their values are converted on a
    // change of mapping. The level has no such switch here.
    bindKnob (attackKnob, *node, 0, true);
    bindKnob (releaseKnob, *node, 1, true);
    bindKnob (levelKnob, *node, 2, false);

    sourceDropdown.comboBox->attachToValueTree (nodeID, sourceProperty);
    invertButton.attachToValueTree (nodeID, invertProperty);

    if (auto* readouts = processor->getReadoutProvider())
        if (auto* source = readouts->getReadout<TVKModulationSourceReadout> (nodeID))
            history.setHistory (source->getHistory (historyIndex));

    updateAttackMappingButton();
}

// Gives an invalid tree when the graph or node is missing. Reading a property from it yields the
// default; writers must test isValid() first.
juce::ValueTree TVKSynthEnvelopeFollowerContainer::nodeState()
{
    auto* graph = processor->getGraphFace();

    if (auto* node = graph != nullptr ? graph->getNodeFace (nodeNumber) : nullptr)
        return node->getState();

    return {};
}

void TVKSynthEnvelopeFollowerContainer::updateAttackMappingButton()
{
    const auto state = nodeState();
    // No notification is sent, so showing the state doesn't trigger onClick and write the same
    // value back. The attack mapping stands for both, as writeMappings() sets them together.
    mappingToggle.setToggleState (static_cast<bool> (state.getProperty (attackMappingProperty, false)),
                                  juce::dontSendNotification);
}

void TVKSynthEnvelopeFollowerContainer::writeMappings (bool synced)
{
    // A ValueTree is a handle to shared data, so setting properties on this local copy changes the
    // tree it was taken from. The null undo manager keeps the change out of any undo history.
    auto state = nodeState();

    if (! state.isValid())
        return;

    // Attack and release switch between time and sync together.
    state.setProperty (attackMappingProperty, synced, nullptr);
    state.setProperty (releaseMappingProperty, synced, nullptr);
}

void TVKSynthEnvelopeFollowerContainer::resized()
{
    history.setBounds (427, 1, 566, 140);

    const auto h = getHeight();
    const std::array<std::pair<TVKKnobContainer*, int>, 3> knobs {
        { { &attackKnob, 13 }, { &releaseKnob, 159 }, { &levelKnob, 305 } }
    };

    // Must come before the buttons are placed, because centredOver() reads the knobs' new
    // positions.
    for (const auto& [knob, x] : knobs)
        knob->setTopLeftPosition (x, h / 2 - knob->getHeight() / 2);

    const auto centredOver = [] (const TVKKnobContainer& knob)
    { return knob.getX() + knob.getWidth() / 2 - toggleWidth / 2; };

    // A knob at x = 13 and 120 wide would put the toggle at 13 + 60 - 40 = 33.
    mappingToggle.setBounds (centredOver (attackKnob), topMargin, toggleWidth, toggleHeight);
    invertButton.setBounds (centredOver (levelKnob), topMargin, toggleWidth, toggleHeight);
    sourceDropdown.setBounds (170, topMargin, 87, toggleHeight);
}

// The toggle isn't attached to the state, so it has to be read again once a preset has loaded.
void TVKSynthEnvelopeFollowerContainer::handleMessage (const TVKMessage* message)
{
    if (message != nullptr && message->name == TVKMessageNames::PRESET_LOAD_FINISHED)
        updateAttackMappingButton();
}
