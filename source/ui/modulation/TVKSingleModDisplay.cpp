/*
 * Ties one processor group to a cell: a header row with drag handle, type chooser and slot number,
 * and a response picture below. refreshFromActiveNode() is the central step, reached from group
 * changes, type choices, drops, popup messages and preset loads; it rebinds handle and response
 * when the group's active node stands for another modulator than modulatorIndex. Type changes by
 * chooser or by drop run inside one graph edit and use swapModulatorNode() to carry the
 * connections over. Popup messages drive the highlight.
 */
#include "ui/modulation/TVKSingleModDisplay.h"

#include "constants/TVKMessageNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/interface/TVKProcessorGroupFace.h"
#include "graph/modulation/TVKModulationManager.h"
#include "messaging/TVKMessage.h"
#include "services/TVKLogger.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKEditorInterface.h"
#include "ui/kit/TVKFonts.h"

namespace
{
// The modulator node kinds a slot holds.
constexpr int curveKind = 16;
constexpr int followerKind = 17;
constexpr int lfoKind = 19;

const char lfoIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="14" viewBox="0 0 26 14" fill="none">)"
    R"(<path stroke="#4e5766" stroke-width="1.5" stroke-linecap="round" d="m1 6.71429c.51064-2.85715 )"
    R"(1.14823-5.71429 3.3283-5.71429s2.21823 3.22333 2.94574 6.31293c.73366 3.11567.73366 5.68707 )"
    R"(2.81766 5.68707s2.5622-3.51726 2.9458-5.68707c.4677-2.64626.9257-6.31293 2.9457-6.31293s2.5197 )"
    R"(3.66667 2.8177 6.31293c.3461 3.07457 1.0204 5.68707 3.2005 5.68707 2.18 0 2.4988-3.07483 )"
    R"(2.9986-5.14286"/></svg>)";

const char curveIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="14" viewBox="0 0 29 14" fill="none">)"
    R"(<path stroke="#4e5766" stroke-width="1.5" stroke-linecap="round" )"
    R"(d="m27.5 12-9-9v8.5s-4.25-8.5-9-8.5 0 8.5 0 8.5l-8.5-8.5"/>)"
    R"(<circle cx="18" cy="2" r="1.53613" fill="#4e5766"/>)"
    R"(<circle cx="9.14551" cy="2" r="1.53613" fill="#4e5766"/>)"
    R"(<circle cx="19" cy="12.3674" r="1.53613" fill="#4e5766"/>)"
    R"(<circle cx="9.86523" cy="12.3674" r="1.53613" fill="#4e5766"/></svg>)";

const char followerIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="15" viewBox="0 0 29 15" fill="none">)"
    R"(<rect x="0" y="2.85712" width="2" height="9.28571" fill="#4e5766"/>)"
    R"(<rect x="6" y="2.85712" width="2" height="9.28571" fill="#4e5766"/>)"
    R"(<rect x="15" y="2.85712" width="2" height="9.28571" fill="#4e5766"/>)"
    R"(<rect x="21" y="2.85712" width="2" height="9.28571" fill="#4e5766"/>)"
    R"(<rect x="12" y="5.71429" width="2" height="3.57143" fill="#4e5766"/>)"
    R"(<rect x="27" y="5.71429" width="2" height="3.57143" fill="#4e5766"/>)"
    R"(<rect x="3" y="0" width="2" height="15" fill="#4e5766"/>)"
    R"(<rect x="18" y="0" width="2" height="15" fill="#4e5766"/>)"
    R"(<rect x="9" y="4.28571" width="2" height="6.42857" fill="#4e5766"/>)"
    R"(<rect x="24" y="4.28571" width="2" height="6.42857" fill="#4e5766"/></svg>)";

// These names are the first element of a drag's description array and tell the two kinds of drag
// apart; the cell accepts only the copy kind as a drop.
const juce::String copySourceName { "modulation copy source" };
const juce::String modulationSourceName { "modulation source" };

// Divides the presses between two gestures: Alt without Shift or Ctrl starts a copy drag from the
// cell, while other presses on the handle start a modulation drag.
bool altAlone (const juce::ModifierKeys& mods)
{
    return mods.isAltDown() && ! mods.isShiftDown() && ! mods.isCtrlDown();
}

bool dragUnderWay (juce::Component& component)
{
    // A component outside any drag container counts as having no drag under way.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&component);
    return container != nullptr && container->isDragAndDropActive();
}
} // namespace

//==============================================================================
void TVKSingleModDisplay::DragSource::mouseEnter (const juce::MouseEvent& e)
{
    TVKModulationDragSource::mouseEnter (e);

    // The cell decides the cursor: a copy drag, a pointing hand or the drag hand.
    if (auto* parent = getParentComponent())
        setMouseCursor (parent->getMouseCursor());
}

void TVKSingleModDisplay::DragSource::mouseDown (const juce::MouseEvent& e)
{
    // An Alt press is left to the cell, which hears it as a mouse listener of the handle. Without
    // this return one press would start both drags.
    if (altAlone (e.mods) || dragUnderWay (*this))
        return;

    TVKModulationDragSource::mouseDown (e);
}

//==============================================================================
TVKSingleModDisplay::TVKSingleModDisplay (TVKProcessorInterface* processorToUse, Size, bool, int chooserXToUse)
    : TVKComponent (processorToUse), TVKModulationHighlightState::Listener (processorToUse), chooserX (chooserXToUse)
{
    chooser = std::make_unique<TVKDropdown> (processor);
    chooser->setStyle (TVKDropdownStyles::flatTextWithLabel);
    chooser->style->justification = juce::Justification (33);
    chooser->style->textColour = juce::Colour (chooserColour);
    chooser->applyStyle();
    chooser->comboBox->setTooltip ("Modulator Type\n\nChoose from a variety of modulator types for this slot.\n\n"
                                   "Changing the type will preserve all existing modulation assignments.");
    // The code in this class selects items with dontSendNotification, so this callback answers the
    // user's choice and not a refresh.
    chooser->comboBox->onChange = [this] { chooseType (chooser->comboBox->getSelectedId()); };

    response = std::make_unique<TVKModResponse> (processor);
    // The response pulls this state through callbacks instead of keeping a copy, so popupOpen has
    // to be current before the response is told of a change.
    response->isPopupOpen = [this] { return popupOpen; };
    response->getSelectionShape = [this] { return getSelectionShape(); };

    dragSource = std::make_unique<DragSource> (processor);
    dragSource->setShadowPreset (false, 10);
    dragSource->setSourceStyle (0);
    dragSource->setCircleDiameter (13.0f);
    // A plain pointer for the response's use; the cell keeps ownership of the handle.
    response->dragSource = dragSource.get();

    setRepaintsOnMouseActivity (true);

    for (juce::Component* child :
         { static_cast<juce::Component*> (response.get()), static_cast<juce::Component*> (chooser.get()),
           static_cast<juce::Component*> (dragSource.get()) })
    {
        addAndMakeVisible (child);
        // The children cover most of the cell, so it listens to them and, through the true, to
        // their own children. This is how an Alt press or a hover on the response reaches the
        // cell's mouse handlers.
        child->addMouseListener (this, true);
    }

    subscribe (TVKMessageNames::MODULATOR_POPUP_OPENED);
    subscribe (TVKMessageNames::MODULATOR_POPUP_CLOSED);
    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    subscribe (TVKMessageNames::GLOBAL_DRAG_FINISHED);
}

TVKSingleModDisplay::~TVKSingleModDisplay()
{
    for (juce::Component* child :
         { static_cast<juce::Component*> (response.get()), static_cast<juce::Component*> (chooser.get()),
           static_cast<juce::Component*> (dragSource.get()) })
        child->removeMouseListener (this);
}

TVKProcessorGroupFace* TVKSingleModDisplay::group() const
{
    // Null before a group is set or without a graph; callers treat that as an unbound cell and do
    // nothing.
    auto* graph = processor->getGraphFace();
    return graph != nullptr && groupIndex >= 0 ? graph->getProcessorGroupFace (groupIndex) : nullptr;
}

void TVKSingleModDisplay::setGroup (int newGroup)
{
    if (newGroup == groupIndex)
        return;

    groupIndex = newGroup;
    auto& box = *chooser->comboBox;
    // Silent, because a notification here would run chooseType() in the middle of the rebuild.
    box.clearItems (juce::dontSendNotification);

    if (auto* g = group())
    {
        const auto& nodes = g->getNodeFaces();

        for (int i = 0; i < nodes.size(); ++i)
        {
            // "LFO 3" reads "LFO": the slot number shows beside the chooser.
            const auto text = nodes[i]->getDisplayName().upToFirstOccurrenceOf (" ", false, false);

            // Item ids are the slot plus one because a combo box uses id 0 for no selection. Slot
            // 2 becomes item 3, and chooseType() subtracts the one again.
            if (text.isNotEmpty())
                box.addItem (text, i + 1);
        }
    }

    chooser->setVisible (true);
    modulatorIndex = -2; // forces the refresh to bind handle and response
    refreshFromActiveNode();
    repaint();
}

void TVKSingleModDisplay::chooseType (int itemId)
{
    auto* g = group();

    // Id 0 means that nothing is selected, so there is no slot to switch to.
    if (g == nullptr || itemId < 1)
        return;

    // Read before setActiveSlot(), since afterwards the group reports the new node and the
    // connections' old owner would be lost.
    const auto oldNode = g->getActiveNodeId();

    // Picking the type that is already active starts no graph edit.
    if (itemId - 1 == g->getActiveSlot())
        return;

    // One rebuild for the new routing and every connection moved with it.
    const auto edit = processor->getGraphFace()->beginEdit();
    g->setActiveSlot (itemId - 1);
    // Still within the lifetime of the edit object, which ends with this method, so slot change
    // and connection move belong to the same edit.
    swapModulatorNode (oldNode, g->getActiveNodeId(), g->getActiveSlot());
}

void TVKSingleModDisplay::swapModulatorNode (int a, int b, int k)
{
    // The manager comes first: the connections are moved from node a to node b before the cell
    // rebinds itself to b.
    processor->getModulationManager()->swapModulatorNode (a, b);
    refreshFromActiveNode();
    chooser->comboBox->setSelectedId (k + 1, juce::dontSendNotification);
}

void TVKSingleModDisplay::refreshFromActiveNode()
{
    auto* g = group();

    if (g == nullptr)
        return;

    const auto nodeId = g->getActiveNodeId();
    // Done before the early return below, so the chooser matches the active slot even when the
    // modulator has not changed.
    chooser->comboBox->setSelectedItemIndex (g->getActiveSlot(), juce::dontSendNotification);
    const auto m = TVKModulation::modulatorForNode (nodeId);

    // Repeated messages for the same modulator end here without rebinding. setGroup() sets
    // modulatorIndex to -2 to get past this test.
    if (m == modulatorIndex)
        return;

    modulatorIndex = m;
    dragSource->setSourceIndex (m);
    // Handle and response must name the same modulator, so both are set together from m.
    response->setModulator (m, groupIndex);

    if (auto* node = processor->getGraphFace()->getNodeFace (nodeId))
    {
        const auto kind = node->getNodeKind();

        if (kind == lfoKind)
        {
            response->setIcon (lfoIcon, sizeof (lfoIcon) - 1);
            response->setTooltip ("View Morphing LFO");
        }
        else if (kind == curveKind)
        {
            response->setIcon (curveIcon, sizeof (curveIcon) - 1);
            response->setTooltip ("View Curve Sequencer");
        }
        else if (kind == followerKind)
        {
            response->setIcon (followerIcon, sizeof (followerIcon) - 1);
            response->setTooltip ("View Envelope Follower");
        }
        else
        {
            // An unknown kind is logged, and the response keeps the icon and tooltip it had.
            processor->log() << TVKLogLevel::error << "TVKModResponse was passed a node with invalid type: " << kind;
        }

        // The callback is started once, with the first node found, and later type changes leave it
        // running.
        if (! vBlankStarted)
        {
            vBlankStarted = true;
            response->setCallVBlankCallback (true);
        }
    }

    response->repaint();
    repaint();
}

juce::Path TVKSingleModDisplay::getSelectionShape() const
{
    // Stays empty when the cell is not inside an editor; the shape then has no size.
    juce::Rectangle<float> area;

    if (auto* editor = findParentComponentOfClass<TVKEditorInterface>())
    {
        const auto scale = static_cast<float> (editor->getEditorScaleFactor());

        if (auto* editorComponent = dynamic_cast<juce::Component*> (editor))
            area = editorComponent->getLocalArea (this, getLocalBounds().toFloat());

        // The position comes from the editor's coordinates, but the size is the cell's own times
        // the editor scale: 101 x 80 at scale 1.5 gives 151.5 x 120, and the shape below 150.5 x
        // 119.
        area.setSize (static_cast<float> (getWidth()) * scale, static_cast<float> (getHeight()) * scale);
    }

    juce::Path shape;
    // The half-pixel inset centres a one-pixel line on whole pixels instead of straddling two.
    shape.addRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, std::max (area.getWidth() - 1.0f, 0.0f),
                               std::max (area.getHeight() - 1.0f, 0.0f), 8.0f, 8.0f, topLeft, topRight, bottomLeft,
                               bottomRight);
    return shape;
}

//==============================================================================
void TVKSingleModDisplay::updateMouseCursor()
{
    auto* node = processor->getGraphFace()->getNodeFace (TVKModulation::nodeForModulator (modulatorIndex));

    // Only a modulator that belongs to a processor group can be copied, so for others the cursor
    // stays as it is.
    if (node == nullptr || node->getProcessorGroupIndex() < 0)
        return;

    const auto mods = juce::ModifierKeys::getCurrentModifiers();
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // With no drag active this is a void var, which is not an array, so the modifier keys decide
    // below.
    const auto description =
        container != nullptr && container->isDragAndDropActive() ? container->getCurrentDragDescription() : juce::var();
    auto* parent = getParentComponent();
    juce::MouseCursor chosen (juce::MouseCursor::DraggingHandCursor);

    // A running drag takes precedence over the modifiers: Alt pressed during a modulation drag
    // does not switch to the copy cursor. For other array descriptions Ctrl gives the pointing
    // hand, and otherwise the parent's cursor applies.
    if (description.isArray())
    {
        const auto name = description[0].toString();

        if (name == copySourceName)
            chosen = juce::MouseCursor::CopyingCursor;
        else if (name == modulationSourceName)
            chosen = juce::MouseCursor::DraggingHandCursor;
        else if (mods.isCtrlDown())
            chosen = juce::MouseCursor::PointingHandCursor;
        else if (parent != nullptr)
            chosen = parent->getMouseCursor();
    }
    else if (altAlone (mods))
    {
        chosen = juce::MouseCursor::CopyingCursor;
    }
    else if (mods.isCtrlDown())
    {
        chosen = juce::MouseCursor::PointingHandCursor;
    }

    setMouseCursor (chosen);
}

void TVKSingleModDisplay::mouseEnter (const juce::MouseEvent&)
{
    updateMouseCursor();
}

void TVKSingleModDisplay::mouseExit (const juce::MouseEvent&)
{
    // Moving onto a child leaves the cell's own area but not the cell.
    if (getLocalBounds().contains (getMouseXYRelative()))
        updateMouseCursor();
    else if (auto* parent = getParentComponent())
        setMouseCursor (parent->getMouseCursor());
}

void TVKSingleModDisplay::modifierKeysChanged (const juce::ModifierKeys&)
{
    // Lets the cursor follow Alt and Ctrl while the mouse rests on the cell.
    updateMouseCursor();
}

juce::var TVKSingleModDisplay::makeCopyDescription() const
{
    juce::var description;
    // The first append turns the void var into an array. The order, name then modulator index, is
    // what copySourceNode() reads back.
    description.append (juce::var (copySourceName));
    description.append (juce::var (modulatorIndex));
    return description;
}

void TVKSingleModDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Also runs for presses on the children. The Alt test is the counterpart of the one in the
    // handle's mouseDown(), so one press starts at most one of the two drags.
    if (! altAlone (e.mods) || dragUnderWay (*this))
        return;

    auto* node = processor->getGraphFace()->getNodeFace (TVKModulation::nodeForModulator (modulatorIndex));

    if (node == nullptr || node->getProcessorGroupIndex() < 0)
        return;

    startDragWithSnapshot (*this, makeCopyDescription(), e);
}

//==============================================================================
void TVKSingleModDisplay::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    outline.clear();
    outline.addRoundedRectangle (0.5f, 0.5f, static_cast<float> (std::max (w - 1, 0)),
                                 static_cast<float> (std::max (h - 1, 0)), 8.0f, 8.0f, topLeft, topRight, bottomLeft,
                                 bottomRight);
    // The shadow follows the same path as fill and border, so the three agree on which corners are
    // rounded.
    shadow->setShadowPath (outline);

    dragSource->setBounds (1, 1, 19, 19);
    chooser->setBounds (chooserX, 1, 58, 19);
    // The list opens at the cell's left edge, one pixel above the cell.
    chooser->style->popupOffset = { -chooser->getX(), -(chooser->getY() + 1) };
    // The offset is taken from the chooser's position, so the bounds must be set first. With
    // chooserX 25 and y = 1 it is { -25, -2 }.
    chooser->applyStyle();

    // Shares row 20 with the top row of the response; it stays visible because paintOverChildren()
    // draws it after the children.
    separator = { 0, 20, w, 1 };
    response->setBounds (0, 20, w, h - 20);
}

void TVKSingleModDisplay::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (outline);
    g.setColour (TVKColours::grey10);
    g.fillPath (outline);
}

void TVKSingleModDisplay::paintOverChildren (juce::Graphics& g)
{
    // The colour or gradient chosen here serves both the border and the separator, so the
    // separator keeps its look when drawBorder is off.
    if (popupOpen)
        g.setColour (TVKColours::grey4);
    else
        g.setGradientFill (juce::ColourGradient (TVKColours::grey5, 0.0f, 0.0f, TVKColours::grey7, 0.0f,
                                                 static_cast<float> (getHeight()), false));

    if (drawBorder)
        g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.fillRect (separator);
    g.setColour (juce::Colour (popupOpen ? openChooserColour : chooserColour));
    g.setFont (TVKFonts::inter10().withExtraKerningFactor (0.02f));
    // The 19-pixel box ends one pixel inside the right edge, mirroring the handle's place on the
    // left.
    g.drawText (juce::String (slotNumber), juce::Rectangle<int> (getWidth() - 20, 1, 19, 19),
                juce::Justification::centred, true);
}

//==============================================================================
void TVKSingleModDisplay::setPopupOpen (bool open)
{
    // A repeated message with the same state must not call onPopupOpened again or restyle the
    // chooser.
    if (open == popupOpen)
        return;

    // Set before popupOpenChanged(), because the response reads it back through isPopupOpen.
    popupOpen = open;
    response->popupOpenChanged();

    if (open && onPopupOpened)
        onPopupOpened();

    chooser->style->textColour = juce::Colour (open ? openChooserColour : chooserColour);
    chooser->applyStyle();
    chooser->repaint();
}

void TVKSingleModDisplay::handleMessage (const TVKMessage* message)
{
    const auto& name = message->name;

    if (name == TVKMessageNames::MODULATOR_POPUP_OPENED)
    {
        // Refreshed before the comparison below: after a type change the message carries the new
        // modulator, which would not match an outdated modulatorIndex.
        if (groupIndex >= 0)
            refreshFromActiveNode();

        // Every cell gets the message, so the one whose modulator matches opens and the one left
        // behind closes.
        setPopupOpen (static_cast<int> (message->arg1) == modulatorIndex);
        response->repaint();
        repaint();
    }
    else if (name == TVKMessageNames::MODULATOR_POPUP_CLOSED)
    {
        setPopupOpen (false);
        response->repaint();
        repaint();
    }
    else if (name == TVKMessageNames::PRESET_LOAD_FINISHED)
    {
        if (groupIndex >= 0)
        {
            // The loaded preset may have made another type active in this slot. The popup
            // highlight is left alone here and changes with the popup's own messages.
            refreshFromActiveNode();
            repaint();
        }
    }
}

//==============================================================================
TVKNodeFace* TVKSingleModDisplay::copySourceNode (const juce::var& description) const
{
    // Anything but a copy description with a name and an index gives null, so a modulation drag
    // over the cell is never taken as a drop.
    if (! description.isArray() || description.size() < 2 || description[0].toString() != copySourceName)
        return nullptr;

    const auto s = static_cast<int> (description[1]);
    return processor->getGraphFace()->getNodeFace (TVKModulation::nodeForModulator (s));
}

bool TVKSingleModDisplay::paste (TVKNodeFace& source, bool checkOnly)
{
    auto* graph = processor->getGraphFace();
    auto* target = group();

    if (target == nullptr)
        return false;

    // A source inside a group is pasted as a whole group; a node without one falls through to the
    // paste of a single processor.
    if (auto* sourceGroup = graph->getProcessorGroupFace (source.getProcessorGroupIndex());
        sourceGroup != nullptr && source.getProcessorGroupIndex() >= 0)
        return target->pasteGroupSettings (*this, *sourceGroup, checkOnly);

    return target->pasteProcessorSettings (&source, checkOnly);
}

bool TVKSingleModDisplay::isInterestedInDragSource (const SourceDetails& details)
{
    auto* source = copySourceNode (details.description);

    // A modulator cannot be dropped on its own cell.
    if (source == nullptr || source->getNodeId() == TVKModulation::nodeForModulator (modulatorIndex))
        return false;

    // Asks with checkOnly set, so the answer comes from the same route that the drop takes later.
    return paste (*source, true);
}

void TVKSingleModDisplay::itemDragEnter (const SourceDetails&)
{
    // The response draws the hover state, so the flag lives there and needs its repaint.
    response->dragHover = true;
    response->repaint();
}

void TVKSingleModDisplay::itemDragExit (const SourceDetails&)
{
    response->dragHover = false;
    response->repaint();
}

void TVKSingleModDisplay::itemDropped (const SourceDetails& details)
{
    auto* source = copySourceNode (details.description);
    auto* target = group();

    if (source != nullptr && target != nullptr &&
        source->getNodeId() != TVKModulation::nodeForModulator (modulatorIndex))
    {
        // Remembered before the paste, which may switch the slot to the source's type.
        const auto before = target->getActiveNodeId();
        // Held to the end of this block, so the paste and a following connection move fall into
        // one graph edit.
        const auto edit = processor->getGraphFace()->beginEdit();

        // If the paste changed the active node, the slot's connections move to the new one just as
        // after a choice in the chooser. With the same type, or a failed paste, a refresh is
        // enough.
        if (paste (*source, false) && target->getActiveNodeId() != before)
            swapModulatorNode (before, target->getActiveNodeId(), target->getActiveSlot());
        else
            refreshFromActiveNode();
    }

    // A drop ends the hover without a call to itemDragExit(), so the flag is cleared here too,
    // even if nothing was pasted.
    response->dragHover = false;
    response->repaint();
}
