/*
 * Edits one parameter's connection to one modulator as a small rotary slider that rests at 0 and
 * returns there after each drag. A drag adds the slider's travel to the value stored when it began
 * and writes the result to the watched value tree, either as the connection's amount or, when
 * another modulator drives its depth, as the depth range. Holding Shift switches such a drag back
 * to the amount, and the highlight and the ring widths follow the same rule. Graph facts are read
 * again through readConnection at each use, so painting, menus and drops see the connection as it
 * is at that moment. Menu choices come back asynchronously and are checked against the current
 * state before they act.
 */
#include "ui/controls/modulation/TVKModulationSlider.h"

#include <algorithm>

#include "constants/TVKMessageNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/interface/TVKProcessorGroupFace.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
// The slider's own range: symmetric skew 0.5 makes its value grow with the
// square of the drag distance from the middle.
constexpr double rangeEnd = 2.0;
// A drag halfway from the middle to either end gives 0.5 squared times 2, so 0.5; a quarter of the
// way gives only 0.125. Small movements near the resting point are therefore fine adjustments.
constexpr double rangeSkew = 0.5;

constexpr float ringThicknessFactor = 0.3f;
// Applied twice in paint: once to get the outer ring's full thickness from the single ring's, and
// again to thin that ring while a drag would edit the inner one.
constexpr float depthRingsFactor = 0.6f;
constexpr float innerRingGapFactor = 0.9f;
constexpr float innerRingInsetFactor = 1.2f;
constexpr float thinInnerRingFactor = 0.65f;

constexpr auto amountKind = (int) TVKModulationPropertyKind::amount;
constexpr auto depthRangeKind = (int) TVKModulationPropertyKind::depthRange;

// Label for menu entries; the fallback text keeps an entry readable when the modulator has no node
// in the graph.
juce::String nodeName (TVKGraphFace& graph, int modulator)
{
    if (auto* node = graph.getNodeFace (TVKModulation::nodeForModulator (modulator)))
        return node->getDisplayName();

    return "ERROR";
}

bool listContains (const std::vector<int>& list, int value)
{
    return std::find (list.begin(), list.end(), value) != list.end();
}

float proportionOf (float value)
{
    return (value + 1.0f) * 0.5f;
}
} // namespace

TVKModulationSlider::TVKModulationSlider (TVKProcessorInterface* processorToUse, juce::Component* ownerToUse)
    // Built rotary from the start: a slider first laid out as a horizontal one
    // keeps that layout's zero width as its drag region, which a Ctrl drag
    // divides by.
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      TVKValueTreeControlBase (processorToUse),
      TVKMessageListener (processorToUse), TVKModulationHighlightState::Listener (processorToUse), owner (ownerToUse)
{
    setComponentID ("ModSlider");
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The value is an offset, not the amount itself. Amounts span -1 to 1, so an offset of up to 2
    // either way lets a single drag cross the whole span from any start.
    setNormalisableRange (juce::NormalisableRange<double> (-rangeEnd, rangeEnd, 0.0, rangeSkew, true));
    // An Alt press makes the JUCE slider return to 0 instead of starting a normal drag. The slider
    // already rests at 0, so the amount stays as it is, which leaves Alt free for the double-click
    // that disconnects.
    setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
}

TVKModulationSlider::~TVKModulationSlider() = default;

//==============================================================================
TVKModulationManager& TVKModulationSlider::manager()
{
    return *processor->getModulationManager();
}

// Collects what the graph says about parameter p and modulator m. It stops early with the
// remaining fields at their defaults: for an unknown parameter the pointer stays null, and for an
// invalid m only the parameter and its modulatable flag are filled. It does not tell whether m is
// connected to p; callers that need this ask the manager.
TVKModulationSlider::Shown TVKModulationSlider::readConnection (int p, int m)
{
    Shown shown;
    shown.parameter = processor->getParameterManager()->getParameter (p);

    if (shown.parameter == nullptr)
        return shown;

    const auto& spec = shown.parameter->getSpec();
    shown.modulatable = spec.isModulatable;

    if (! shown.modulatable || ! TVKModulation::isModulator (m))
        return shown;

    auto* graph = processor->getGraphFace();
    // The parameter's node has one depth input per modulator, laid out in modulator order after
    // the offset: modulator 3 uses the input three places after that of modulator 0. An input
    // connected here means that something modulates the depth of m.
    const auto depthChannel = spec.firstModulationChannel + TVKModulation::depthChannelOffset + m;
    shown.depthConnected = graph->isInputConnected (spec.nodeID, depthChannel);

    if (shown.depthConnected)
        shown.depthSource = TVKModulation::modulatorForNode (graph->getInputSourceNode (spec.nodeID, depthChannel));

    return shown;
}

// A null identifier stands for "no such property"; readProperty and writeProperty both test for
// it, so an unknown parameter or a shown modulator of -1 reads the fallback and writes nothing.
juce::Identifier TVKModulationSlider::propertyFor (int kind, int p, int m)
{
    auto* parameter = processor->getParameterManager()->getParameter (p);

    if (parameter == nullptr || ! TVKModulation::isModulator (m))
        return {};

    return parameter->getModulationPropertyID (kind, m);
}

float TVKModulationSlider::readProperty (int kind, float fallback)
{
    const auto id = propertyFor (kind, parameterIndex, shownModulator);

    if (id.isNull() || watchedTreeIds.isEmpty())
        return fallback;

    const auto& tree = getValueTree (watchedTreeIds.getFirst());
    return tree.hasProperty (id) ? (float) tree.getProperty (id) : fallback;
}

void TVKModulationSlider::writeProperty (int kind, const juce::var& value)
{
    const auto id = propertyFor (kind, parameterIndex, shownModulator);

    if (id.isNull() || watchedTreeIds.isEmpty())
        return;

    // No undo manager is passed, so the many writes of one drag add no undo steps through the
    // tree.
    getValueTree (watchedTreeIds.getFirst()).setProperty (id, value, nullptr);
}

// Names the modulator to highlight for this slider: normally the depth source if there is one,
// since that is what a plain drag edits, otherwise the shown modulator. The answer also depends on
// the present highlight: once the shown modulator is the effective one, it is returned even
// without Shift.
int TVKModulationSlider::getHighlightModulator()
{
    const auto shown = readConnection (parameterIndex, shownModulator);

    if (! shown.modulatable || ! shown.depthConnected || shiftHeld ||
        manager().highlightState->getEffectiveModulator() == shownModulator)
        return shownModulator;

    return shown.depthSource;
}

// Tells whether modulator i may drive the depth of the shown connection. The connection must exist
// and have no depth source yet, and a modulator cannot drive the depth of its own connection. The
// menu, the drop test and the menu's result handler share this check.
bool TVKModulationSlider::canAddDepthSource (int i)
{
    const auto p = parameterIndex;
    const auto m = shownModulator;

    if (! TVKModulation::isModulator (i) || i == m || ! manager().isModulatorConnected (p, m))
        return false;

    const auto shown = readConnection (p, m);

    if (shown.depthConnected)
        return false;

    auto* graph = processor->getGraphFace();
    const auto parameterNode = shown.parameter->getSpec().nodeID;
    const auto sourceNode = TVKModulation::nodeForModulator (i);
    auto* source = graph->getNodeFace (sourceNode);

    // A source fed by the parameter's own node would close a loop in the graph.
    if (source == nullptr || sourceNode == parameterNode || graph->feedsDirectly (parameterNode, sourceNode))
        return false;

    const auto groupIndex = source->getProcessorGroupIndex();

    // In the modulator slot groups only the group's active node can be a source, so a modulator
    // that is not the one chosen in its slot is refused. Nodes with a negative or higher group
    // index skip this test.
    if (groupIndex >= 0 && groupIndex < TVKProcessorGroupFace::numModulatorSlotGroups)
        if (auto* group = graph->getProcessorGroupFace (groupIndex))
            return group->getActiveNodeId() == sourceNode;

    return true;
}

//==============================================================================
void TVKModulationSlider::startedDragging()
{
    // Recentres before the start value is taken, and without notification, so valueChanged does
    // not run for the reset.
    setValue (0.0, juce::dontSendNotification);
    dragStartValue = (float) getValue();
    // Both stored values are captured, whichever one is edited first, because valueChanged chooses
    // its target again at every step and Shift may change during the drag.
    dragStartAmount = readProperty (amountKind, 0.0f);
    dragStartDepthRange = readProperty (depthRangeKind, 0.0f);
    isDragging = true;
}

void TVKModulationSlider::valueChanged()
{
    // Writes only between startedDragging and stoppedDragging; outside a drag the captured start
    // values are stale.
    if (! isDragging)
        return;

    // The start value is 0, so start minus delta is start plus the slider's value. With a stored
    // 0.3 and the slider at 0.5, delta is -0.5 and 0.8 is written; at 1.0 the sum 1.3 is limited
    // to 1. Each step counts from the start of the drag, so steps do not accumulate rounding.
    const auto delta = dragStartValue - (float) getValue();
    const auto shiftNow = juce::ModifierKeys::currentModifiers.isShiftDown();
    const auto editsDepth = readConnection (parameterIndex, shownModulator).depthConnected && ! shiftNow;
    const auto start = editsDepth ? dragStartDepthRange : dragStartAmount;
    const auto written = juce::jlimit (-1.0f, 1.0f, start - delta);

    writeProperty (editsDepth ? depthRangeKind : amountKind, (double) written);
}

void TVKModulationSlider::stoppedDragging()
{
    setValue (0.0, juce::dontSendNotification);
    isDragging = false;

    // When the pointer ended up outside the slider, the highlight is released here. The modulator
    // is looked up before shiftHeld is cleared, because the lookup depends on it.
    if (! isMouseOver (false))
    {
        manager().highlightState->unhighlightModulator (getHighlightModulator());
        shiftHeld = false;
    }
}

void TVKModulationSlider::propertyChangedOnMessageThread (const juce::Identifier&)
{
    // The owner repaints the slider once per frame.
}

//==============================================================================
void TVKModulationSlider::mouseDown (const juce::MouseEvent& event)
{
    const auto& mods = event.mods;

    // The order of these tests decides the gesture. The cases that return early never reach the
    // base class, so they start no drag and write no amount.
    if (mods.isRightButtonDown() && ! mods.isAltDown())
    {
        showMenu (event.getPosition());
        return;
    }

    // The owner opens or closes the matrix on Ctrl-click.
    if (mods.isCtrlDown() && manager().matrixViewAvailable)
        return;

    // Shift and Alt together flip the connection between unipolar and bipolar; without a
    // connection the press does nothing.
    if (mods.isShiftDown() && mods.isAltDown() && ! mods.isRightButtonDown())
    {
        auto& modulation = manager();

        if (! modulation.isModulatorConnected (parameterIndex, shownModulator))
            return;

        modulation.setModulationBipolar (parameterIndex, shownModulator,
                                         ! modulation.isModulationBipolar (parameterIndex, shownModulator));
        repaint();
        return;
    }

    juce::Slider::mouseDown (event);
}

// A plain double-click sets amount and depth range to 0 but keeps the connection, while Alt alone
// removes it. Combinations with Shift, Ctrl or the right button are ignored. The base class is not
// called, so its own return to a default value does not run.
void TVKModulationSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto& mods = event.mods;
    const auto others = mods.isShiftDown() || mods.isCtrlDown() || mods.isRightButtonDown();

    if (! manager().isModulatorConnected (parameterIndex, shownModulator))
        return;

    if (mods.isAltDown() && ! others)
    {
        manager().disconnectModulator (parameterIndex, shownModulator);
        return;
    }

    if (mods.isAltDown() || others)
        return;

    writeProperty (amountKind, 0.0);
    writeProperty (depthRangeKind, 0.0);
}

void TVKModulationSlider::mouseEnter (const juce::MouseEvent&)
{
    if (isEnabled())
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    // Must be refreshed before the highlight is set, because getHighlightModulator reads it and
    // Shift may have changed while the pointer was elsewhere.
    shiftHeld = juce::ModifierKeys::currentModifiers.isShiftDown();
    manager().highlightState->setHighlightedModulator (getHighlightModulator());

    const auto depthConnected = readConnection (parameterIndex, shownModulator).depthConnected;
    setTooltip (depthConnected ? TVKHelpText::depthModulationSlider : TVKHelpText::modulationSlider);
}

void TVKModulationSlider::mouseExit (const juce::MouseEvent&)
{
    if (isEnabled())
        setMouseCursor (juce::MouseCursor::NormalCursor);

    // An open menu keeps its connection highlighted.
    if (! menuOpen)
        manager().highlightState->unhighlightModulator (getHighlightModulator());
}

void TVKModulationSlider::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    if (! (isMouseOver (false) || isDragging) || modifiers.isShiftDown() == shiftHeld)
        return;

    shiftHeld = modifiers.isShiftDown();
    const auto shown = readConnection (parameterIndex, shownModulator);
    // Worked out directly instead of through getHighlightModulator, which would stick. With
    // modulator 2 shown and 5 as its depth source, holding Shift highlights 2; on release that
    // method would still find 2 effective and return 2, whereas this gives 5.
    const auto b = ! shiftHeld && shown.depthConnected ? shown.depthSource : shownModulator;
    manager().highlightState->setHighlightedModulator (b);
    repaint();
}

void TVKModulationSlider::modulationHighlightChanged()
{
    // The test for -1 keeps a slider with no shown modulator from counting as emphasised when the
    // effective modulator is -1 as well.
    const auto emphasised = shownModulator != -1 && manager().highlightState->getEffectiveModulator() == shownModulator;

    if (emphasised == isEmphasisedModulator)
        return;

    isEmphasisedModulator = emphasised;
    repaint();
}

//==============================================================================
bool TVKModulationSlider::isInterestedInDragSource (const SourceDetails& details)
{
    // Accepts an array whose first element is the source tag and whose second is the modulator
    // index; further elements are ignored. The connection rules are then the same as for the menu.
    const auto& description = details.description;

    if (! description.isArray() || description.size() < 2 || description[0].toString() != "modulation source")
        return false;

    return canAddDepthSource ((int) description[1]);
}

void TVKModulationSlider::itemDropped (const SourceDetails& details)
{
    manager().connectDepthModulator (parameterIndex, (int) details.description[1], shownModulator, true, true);
}

//==============================================================================
juce::PopupMenu TVKModulationSlider::createMenu()
{
    // Builds the menu from the state at this moment. The polarity and bypass entries name the
    // state they switch to, so each pair shows one entry.
    const auto p = parameterIndex;
    const auto m = shownModulator;
    auto& modulation = manager();
    auto& graph = *processor->getGraphFace();
    const auto shown = readConnection (p, m);

    juce::PopupMenu menu;

    if (modulation.isModulationBipolar (p, m))
        menu.addItem (setUnipolarId, "Set unipolar");
    else
        menu.addItem (setBipolarId, "Set bipolar");

    if (modulation.isModulationBypassed (p, m))
        menu.addItem (setActiveId, "Set active");
    else
        menu.addItem (setBypassedId, "Set bypassed");

    menu.addSeparator();

    if (modulation.matrixViewAvailable)
    {
        menu.addItem (viewInMatrixId, "View in Mod Matrix");
        menu.addSeparator();
    }

    menu.addItem (removeId, "Remove: " + nodeName (graph, m));

    if (shown.depthConnected)
    {
        menu.addItem (removeDepthId, "Remove Depth Mod: " + nodeName (graph, shown.depthSource));
    }
    else
    {
        juce::PopupMenu sources;

        // The modulator index is carried in the item id, and performMenuItem subtracts
        // addDepthFirstId to get it back. The ids from addDepthFirstId upwards, one per modulator,
        // must therefore stay clear of the other menu ids.
        for (int i = 0; i < TVKModulation::numModulators; ++i)
            if (canAddDepthSource (i))
                sources.addItem (addDepthFirstId + i, nodeName (graph, i));

        // An empty submenu shows disabled.
        menu.addSubMenu ("Add depth mod", sources);
    }

    // Panel entries appear only for modulators on the quick view list, so the menu may offer the
    // shown modulator, its depth source, both or neither.
    const auto& panels = modulation.quickViewState->quickViewModulators;
    const auto hasPanel = listContains (panels, m);
    const auto hasDepthPanel = shown.depthConnected && listContains (panels, shown.depthSource);

    if (hasPanel || hasDepthPanel)
    {
        menu.addSeparator();

        if (hasPanel)
            menu.addItem (showModulatorPanelId, "Show modulator panel");

        if (hasDepthPanel)
            menu.addItem (showDepthPanelId, "Show depth mod panel");
    }

    return menu;
}

void TVKModulationSlider::showModulatorPanel (int c)
{
    if (processor->getGraphFace()->getNodeFace (TVKModulation::nodeForModulator (c)) == nullptr)
        return;

    manager().highlightState->setHighlightedModulator (c);
    processor->getMessageManager()->postMessage (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, c, 1);
}

// Carries out a menu result for the p and m captured when the menu opened, which may differ from
// what the slider shows now. An id of 0 means the menu was dismissed. The matrix entry is handled
// before the connection test because it does not need a connection.
void TVKModulationSlider::performMenuItem (int id, int p, int m)
{
    if (id == 0)
        return;

    auto& modulation = manager();

    if (id == viewInMatrixId)
    {
        // The matrix may have gone while the menu was open.
        if (! modulation.matrixViewAvailable)
            return;

        if (onViewInModMatrix)
            onViewInModMatrix();

        processor->getMessageManager()->postMessage (TVKMessageNames::OPEN_MOD_MATRIX);
        return;
    }

    // The matrix or a preset load may have removed the connection meanwhile.
    if (! modulation.isModulatorConnected (p, m))
        return;

    // Read again rather than taken from menu time, so removing or showing the depth source acts on
    // the one connected now, and does nothing if its index is -1.
    const auto shown = readConnection (p, m);

    switch (id)
    {
        case setBipolarId:
        case setUnipolarId:
            modulation.setModulationBipolar (p, m, id == setBipolarId);
            break;
        case setBypassedId:
        case setActiveId:
            modulation.setModulationBypassed (p, m, id == setBypassedId);
            modulation.sendConnectionBypassChangedMessage (p, m);
            break;
        case removeId:
            modulation.disconnectModulator (p, m);
            return;
        case removeDepthId:
            if (shown.depthSource != -1)
                modulation.disconnectDepthModulator (p, shown.depthSource, m);
            break;
        case showModulatorPanelId:
            showModulatorPanel (m);
            break;
        case showDepthPanelId:
            if (shown.depthSource != -1)
                showModulatorPanel (shown.depthSource);
            break;
        default:
        {
            // Modulator 3 was added as addDepthFirstId + 3, so the subtraction gives 3.
            // canAddDepthSource tests the slider's current parameter and modulator, not p and m,
            // which is why both pairs must match before its answer applies.
            const auto source = id - addDepthFirstId;

            // Acts only while the slider still shows the connection the menu was built for.
            if (p == parameterIndex && m == shownModulator && canAddDepthSource (source))
                modulation.connectDepthModulator (p, source, m, true, true);
            break;
        }
    }

    repaint();
}

void TVKModulationSlider::showMenu (juce::Point<int> position)
{
    // Set before the menu appears, so that a mouseExit caused by moving onto the menu leaves the
    // highlight alone.
    menuOpen = true;
    manager().highlightState->setHighlightedModulator (getHighlightModulator());

    // An invisible, zero-sized child at the click position gives the menu a target there instead
    // of at the slider's edge. It is a member because it has to outlive this call while the menu
    // is open.
    menuAnchor = std::make_unique<juce::Component>();
    menuAnchor->setBounds (position.x, position.y, 0, 0);
    addChildComponent (*menuAnchor);

    const auto p = parameterIndex;
    const auto m = shownModulator;
    // The menu is asynchronous and the slider can be deleted before it closes; the callback then
    // finds a null pointer and leaves.
    juce::Component::SafePointer<TVKModulationSlider> safeThis (this);

    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (menuAnchor.get()),
                                [safeThis, p, m] (int result)
                                {
                                    auto* slider = safeThis.getComponent();

                                    if (slider == nullptr)
                                        return;

                                    // Dismissal also arrives here, with 0, so the anchor, the
                                    // menuOpen flag and the highlight are reset whether or not an
                                    // item was chosen.
                                    slider->performMenuItem (result, p, m);
                                    slider->menuAnchor.reset();
                                    slider->menuOpen = false;
                                    slider->manager().highlightState->unhighlightModulator (
                                        slider->getHighlightModulator());
                                });
}

//==============================================================================
void TVKModulationSlider::drawModulationRing (juce::Graphics& g, juce::Rectangle<float> area, float proportion,
                                              float thickness, bool bipolar, juce::Colour trackColour,
                                              juce::Colour valueColour, juce::Colour ringTickColour)
{
    // Draws a track, a value arc on it and a tick at the value. The area describes the middle of
    // the stroke, so the ring extends half the thickness beyond it on both sides. JUCE measures
    // these angles clockwise from twelve o'clock.
    const auto centre = area.getCentre();
    const auto radiusX = area.getWidth() / 2.0f;
    const auto radiusY = area.getHeight() / 2.0f;
    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radiusX, radiusY, 0.0f, trackStartAngle, trackStartAngle + trackSweep,
                         true);
    g.setColour (trackColour);
    g.strokePath (track, stroke);

    const auto valueAngle = trackStartAngle + proportion * trackSweep;
    // A bipolar arc is mirrored about the middle of the track: proportion 0.8 runs from 0.2 to
    // 0.8, and 0.3 runs backwards from 0.7 to 0.3. A unipolar arc starts at a full turn, which is
    // twelve o'clock, and ends at the value.
    const auto startAngle =
        bipolar ? trackStartAngle + (1.0f - proportion) * trackSweep : juce::MathConstants<float>::twoPi;

    juce::Path value;
    value.addCentredArc (centre.x, centre.y, radiusX, radiusY, 0.0f, startAngle, valueAngle, true);
    g.setColour (valueColour);
    g.strokePath (value, stroke);

    juce::Path trackOutline;
    stroke.createStrokedPath (trackOutline, track);

    juce::Path tick;
    tick.startNewSubPath (centre);
    // Sine for x and minus cosine for y, since angle 0 points up and y grows downwards. The line
    // runs past the ring's outer edge, and the clip below keeps only the part that crosses the
    // track.
    tick.lineTo (centre.x + std::sin (valueAngle) * area.getWidth(),
                 centre.y - std::cos (valueAngle) * area.getWidth());

    // Restores the clip on return; otherwise a second ring drawn with the same graphics context
    // would be cut to this track.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (trackOutline);
    g.setColour (ringTickColour);
    g.strokePath (tick, juce::PathStrokeType (1.0f));
}

void TVKModulationSlider::paint (juce::Graphics& g)
{
    const auto p = parameterIndex;
    const auto m = shownModulator;
    const auto shown = readConnection (p, m);

    if (! shown.modulatable || ! TVKModulation::isModulator (m))
        return;

    auto& modulation = manager();
    const auto emphasised = modulation.highlightState->getEffectiveModulator();
    const auto tickFor = [emphasised] (int c)
    { return juce::Colour (c == emphasised ? emphasisedTickColour : tickColour); };

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Ring sizes scale with the width. At 20 pixels e is 6, so a single ring is inset by 3 and its
    // stroke covers radii 4 to 10, just touching the bounds.
    const auto e = ringThicknessFactor * w;
    const auto amount = modulation.getModulationAmount (p, m);
    const auto bipolar = modulation.isModulationBipolar (p, m);
    const auto& colours = modulation.getConnectionColours (p, m);

    if (! shown.depthConnected)
    {
        drawModulationRing (g, { e / 2.0f, e / 2.0f, w - e, h - e }, proportionOf (amount), e, bipolar, colours.second,
                            colours.first, tickFor (m));
        return;
    }

    const auto shift = shiftHeld;
    // With a depth source the outer ring shows the amount and the inner one the depth range; the
    // ring a drag would edit is drawn thicker. At width 20 outer is 3.6: with Shift the outer ring
    // is 3.6 thick, without it 2.16.
    const auto outer = depthRingsFactor * e;
    drawModulationRing (g, { outer / 2.0f, outer / 2.0f, w - outer, h - outer }, proportionOf (amount),
                        shift ? outer : depthRingsFactor * outer, bipolar, colours.second, colours.first, tickFor (m));

    const auto gap = innerRingGapFactor * outer;
    const auto inset = innerRingInsetFactor * outer;
    // Half the inner ring's own thickness plus the inset, so the two rings stay apart. At width
    // 20, gap is 3.24 and inset 4.32, which gives 5.94 and a middle radius of 4.06. Without Shift
    // the inner ring ends at radius 5.68 and the outer one begins at 7.12.
    const auto i = gap / 2.0f + inset;
    const auto& depthColours = modulation.getConnectionColoursFor (p, m, shown.depthSource);
    drawModulationRing (g, { i, i, w - gap - 2.0f * inset, h - gap - 2.0f * inset },
                        proportionOf (modulation.getDepthModulationRange (p, m)),
                        shift ? thinInnerRingFactor * gap : gap, bipolar, depthColours.second, depthColours.first,
                        tickFor (shown.depthSource));
}
