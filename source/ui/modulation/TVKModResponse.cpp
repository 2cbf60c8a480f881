/*
 * Shows one modulator's recent output as a scrolling trace and handles the mouse and menu actions
 * on it. Each frame recounts the destinations if the graph changed, moves new history values into
 * the trace and repaints only when the picture differs. With no destinations and no open popup it
 * shows an icon and leaves the frame clock, so whatever can make it active again must go through
 * `resumeFrames()`. A press opens the menu, opens or closes the matrix, or waits for the release
 * to tell a click from a drag, which is passed on to the drag handle.
 */
#include "ui/modulation/TVKModResponse.h"

#include <algorithm>

#include "constants/TVKMessageNames.h"
#include "constants/TVKParameterIdentifiers.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "parameters/TVKParameterSpec.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKEditorInterface.h"
#include "ui/modulation/TVKModulationDragSource.h"

namespace
{
const char sineIcon[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="19" height="15" fill="none">)"
                        R"(<path stroke="#fff" d="m1 7.5c2.833-8.667 5.667-8.667 8.5 0s5.667 8.667 8.5 0"/></svg>)";

// The response display owns the first history; the follower view reads the second.
constexpr int responseHistory = 0;

// The catalogue builds a whole spec per call, too slow for six displays each
// frame; which parameters take modulation never changes.
const std::vector<int>& modulatableParameters()
{
    // Built on the first call and then shared by all responses. The indices are added in rising
    // order, which gives the destination lists and menus their order.
    static const std::vector<int> parameters = []
    {
        std::vector<int> list;

        for (int p = 0; p < TVKConstants::numHostParameters; ++p)
            if (getParameterSpec (p).isModulatable)
                list.push_back (p);

        return list;
    }();

    return parameters;
}
} // namespace

// The icon length leaves out the null that ends the string literal.
TVKModResponse::TVKModResponse (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), icon (sineIcon, sizeof (sineIcon) - 1)
{
    setRepaintsOnMouseActivity (true);
    // Sized once for a full history, so the frame callback can empty the ring without allocating.
    incoming.resize (TVKModulationSourceReadout::historyCapacity);

    if (auto* graph = processor->getGraphFace())
        graph->addGraphListener (this);
}

TVKModResponse::~TVKModResponse()
{
    if (auto* graph = processor->getGraphFace())
        graph->removeGraphListener (this);
}

void TVKModResponse::audioGraphRebuilt()
{
    // Only marks the count as stale; the counting waits for the next frame, so several rebuilds
    // between two frames cost one count. The clock must be resumed too, since a resting response
    // gets no frames.
    connectionsChanged = true;
    resumeFrames();
}

void TVKModResponse::popupOpenChanged()
{
    resumeFrames();
}

void TVKModResponse::resumeFrames()
{
    // Acts only if this class itself left the clock. If the callback was already off for another
    // reason, the flag was never set and the callback stays off.
    if (! restingOffClock)
        return;

    restingOffClock = false;
    setCallVBlankCallback (true);
}

void TVKModResponse::setModulator (int m, int group)
{
    // The index must be set before `history()` is called below, since that looks up the ring by
    // it. Only unread values are discarded; points already in the trace scroll out as new ones
    // arrive.
    modulatorIndex = m;
    groupIndex = group;
    connectionsChanged = true;
    resumeFrames();

    // A new node's history holds values from before we looked: start afresh.
    if (auto* ring = history())
        ring->discardAll();
}

void TVKModResponse::setIcon (const char* svg, size_t size)
{
    icon = TVKSVGIcon (svg, size);
    repaint();
}

// Gives null when there is no readout provider or no readout for the node. Callers check for this
// on each use, and the pointer is not kept.
TVKSpscRing<float>* TVKModResponse::history() const
{
    if (auto* readouts = processor->getReadoutProvider())
        if (auto* source = readouts->getReadout<TVKModulationSourceReadout> (modulatorIndex + 3))
            return source->getHistory (responseHistory);

    return nullptr;
}

std::vector<int> TVKModResponse::getDestinations() const
{
    std::vector<int> destinations;

    // An index of -1 means that no modulator is bound yet, so the manager is not asked.
    if (modulatorIndex < 0)
        return destinations;

    auto* manager = processor->getModulationManager();

    for (const auto p : modulatableParameters())
        if (manager->isModulatorConnected (p, modulatorIndex))
            destinations.push_back (p);

    return destinations;
}

int TVKModResponse::countDestinations() const
{
    if (modulatorIndex < 0)
        return 0;

    auto* manager = processor->getModulationManager();
    const auto& parameters = modulatableParameters();
    // This test must stay the same as the one in `getDestinations()`, or the trace could show for
    // a modulator whose menu lists nothing.
    return static_cast<int> (std::count_if (parameters.begin(), parameters.end(),
                                            [&] (int p) { return manager->isModulatorConnected (p, modulatorIndex); }));
}

// An empty list counts as all bypassed. The menu asks only when there are destinations, and for
// the bypass choice an empty list leaves nothing to loop over.
bool TVKModResponse::areAllDestinationsBypassed (const std::vector<int>& destinations) const
{
    auto* manager = processor->getModulationManager();

    for (auto p : destinations)
        if (! manager->isModulationBypassed (p, modulatorIndex))
            return false;

    return true;
}

bool TVKModResponse::isActive() const
{
    // Uses the count from the last frame, not a fresh one, so it is cheap enough for painting but
    // can lag behind a graph change until the next frame. The popup callback may be unset.
    return connectionCount > 0 || (isPopupOpen && isPopupOpen());
}

juce::Colour TVKModResponse::traceColour() const
{
    auto* manager = processor->getModulationManager();
    return modulatorIndex == manager->highlightState->getEffectiveModulator() ? manager->shownColours.first
                                                                              : manager->normalColours.first;
}

void TVKModResponse::vBlankCallback()
{
    // While hidden, `connectionsChanged` stays set, so a graph change made in that time is counted
    // on the first frame after the response shows again.
    if (! isShowingOnDisplay())
        return;

    // Every modulatable parameter is asked: only after the graph changed.
    if (connectionsChanged)
    {
        connectionsChanged = false;
        connectionCount = countDestinations();
    }

    if (! isActive())
    {
        // A still icon can be drawn from a cached image. The trace below changes often, so
        // buffering is turned off for it.
        TVKCachedComponentImage::setBuffered (*this, true);

        // Repaints once on the change from trace to icon, not on each idle frame.
        if (wasActive)
        {
            wasActive = false;
            repaint();
        }

        // The icon stands still: nothing to read until the connections, the
        // modulator or the popup change, which each take the clock up again.
        if (isCallingVBlankCallback())
        {
            restingOffClock = true;
            setCallVBlankCallback (false);
        }

        return;
    }

    TVKCachedComponentImage::setBuffered (*this, false);
    const auto h = static_cast<float> (getHeight());

    if (auto* ring = history())
    {
        const auto n = ring->pop (incoming.data(), static_cast<int> (incoming.size()));

        // Each value drops the oldest point and adds one at the right, so the length stays at what
        // `resized()` set. Before the first layout the trace is empty and the popped values are
        // simply dropped.
        for (int i = 0; i < n && ! trace.empty(); ++i)
        {
            trace.pop_front();
            // Leaves five pixels free at top and bottom for values from 0 to 1. At height 40, 0
            // lands at y = 35, 0.5 at 20 and 1 at 5.
            trace.push_back ((h - 5.0f) - incoming[static_cast<size_t> (i)] * (h - 10.0f));
        }
    }

    // A steady signal gives the same points again and costs no repaint. The second test covers the
    // change from icon to trace, where the points may be equal but the picture is not.
    if (trace != paintedTrace || ! wasActive)
    {
        paintedTrace = trace;
        repaint();
    }

    wasActive = true;
}

void TVKModResponse::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    outline.clear();
    outline.addRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 8.0f, 8.0f, topLeft,
                                 topRight, bottomLeft, bottomRight);
    // One point for each x from 0 to the width inclusive, so a width of 100 needs 101. All start
    // on the bottom edge.
    trace.assign (static_cast<size_t> (getWidth() + 1), h);
}

void TVKModResponse::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);
    // The trace and its fill run to the square edges, so the clip is what gives them the rounded
    // corners.
    g.reduceClipRegion (outline);
    g.setColour (TVKColours::grey10);
    g.fillPath (outline);
    const auto colour = traceColour();

    // If the popup has opened but no frame has filled `paintedTrace` yet, this falls through to
    // the icon.
    if (isActive() && ! paintedTrace.empty())
    {
        if (isMouseOver() || dragHover)
        {
            g.setColour (colour.withAlpha (static_cast<juce::uint8> (0x40)));
            g.fillPath (outline);
        }

        const auto w = static_cast<float> (getWidth());
        const auto h = static_cast<float> (getHeight());
        juce::Path path;
        path.startNewSubPath (0.0f, paintedTrace.front());

        for (size_t x = 1; x < paintedTrace.size(); ++x)
            path.lineTo (static_cast<float> (x), paintedTrace[x]);

        g.setColour (colour);
        // The line is stroked before the path is extended down to the bottom edge. Otherwise the
        // sides and base of the fill would be stroked as well.
        g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        path.lineTo (w, h);
        path.lineTo (0.0f, h);
        path.lineTo (0.0f, paintedTrace.front());
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (static_cast<juce::uint8> (0xBF)), 0.0f, 0.0f,
                                                 colour.withAlpha (0.0f), 0.0f, h, false));
        g.fillPath (path);
        return;
    }

    const auto lit = isMouseOverOrDragging() || dragHover;

    if (lit)
    {
        g.setColour (colour.withAlpha (static_cast<juce::uint8> (0x40)));
        g.fillPath (outline);
    }

    icon.setColour ((lit ? TVKColours::grey4 : TVKColours::grey7));
    icon.drawAtScale (g, getLocalBounds().toFloat(), juce::Justification::centred, 1.0f);
}

void TVKModResponse::mouseEnter (const juce::MouseEvent&)
{
    if (auto* parent = getParentComponent())
        setMouseCursor (parent->getMouseCursor());

    // Kept in the shared highlight state, not in a local flag, because the trace colour and the
    // drag handles read it from there.
    processor->getModulationManager()->highlightState->setHighlightedModulator (modulatorIndex);
}

void TVKModResponse::mouseExit (const juce::MouseEvent&)
{
    processor->getModulationManager()->highlightState->unhighlightModulator (modulatorIndex);
}

void TVKModResponse::selectInMatrix()
{
    auto area = getLocalBounds().toFloat();
    auto scale = 1.0f;

    if (auto* editor = findParentComponentOfClass<TVKEditorInterface>())
    {
        scale = static_cast<float> (editor->getEditorScaleFactor());

        if (auto* editorComponent = dynamic_cast<juce::Component*> (editor))
            area = editorComponent->getLocalArea (this, area);
    }

    // The position comes from the conversion to editor coordinates, but the size is set from our
    // own size and the editor scale: 100 by 40 at scale 1.5 becomes 150 by 60. Without an editor
    // above us, the local bounds and scale 1 are used. Callers post the open message after this.
    area.setSize (static_cast<float> (getWidth()) * scale, static_cast<float> (getHeight()) * scale);
    processor->getModulationManager()->matrixState->setSelectedModulator (
        modulatorIndex, area, getSelectionShape ? getSelectionShape() : juce::Path());
}

void TVKModResponse::mouseDown (const juce::MouseEvent& e)
{
    pendingQuickView = false;
    draggingSource = false;
    auto* bus = processor->getMessageManager();

    if (e.mods.isPopupMenu() && ! e.mods.isAltDown())
    {
        // The menu answers later, when this component may already be deleted; the safe pointer is
        // then null and the choice is dropped.
        juce::Component::SafePointer<TVKModResponse> safe (this);
        buildMenu().showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                   [safe] (int result)
                                   {
                                       if (safe != nullptr)
                                           safe->handleMenuResult (result);
                                   });
        return;
    }

    auto* matrix = processor->getModulationManager()->matrixState.get();

    // With no matrix selection and no control key, the press may still become a drag, so the quick
    // view waits for `mouseUp()`. In the other cases the press acts at once: it closes the matrix
    // if this modulator is selected there, or else selects it and opens the matrix.
    if (matrix->selectedModulator == -1 && ! e.mods.isCtrlDown() && ! matrix->globalMatrixSelected)
    {
        pendingQuickView = true;
        return;
    }

    if (matrix->selectedModulator == modulatorIndex)
    {
        bus->postMessage (TVKMessageNames::CLOSE_MOD_MATRIX);
        return;
    }

    selectInMatrix();
    bus->postMessage (TVKMessageNames::OPEN_MOD_MATRIX);
    bus->postMessage (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, modulatorIndex, 1);
}

void TVKModResponse::mouseDrag (const juce::MouseEvent& e)
{
    if (dragSource == nullptr || ! e.source.hasMovedSignificantlySincePressed() ||
        processor->getModulationManager()->matrixState->selectedModulator != -1)
        return;

    if (auto* parent = getParentComponent())
        setMouseCursor (parent->getMouseCursor());

    // The handle never saw the real press, so the first drag event is also sent to it as a press,
    // which starts its drag. Events are converted because the handle expects its own coordinates.
    if (! draggingSource)
    {
        draggingSource = true;
        dragSource->mouseDown (e.getEventRelativeTo (dragSource));
    }

    dragSource->mouseDrag (e.getEventRelativeTo (dragSource));
    repaint();
}

void TVKModResponse::mouseUp (const juce::MouseEvent& e)
{
    // Handled first and left early, so the end of a drag is not also taken for a click.
    if (draggingSource)
    {
        draggingSource = false;

        if (dragSource != nullptr)
            dragSource->mouseUp (e.getEventRelativeTo (dragSource));

        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    // A press held still is a click however long it lasts; the framework's
    // dragged flag also counts a press longer than 300 ms.
    if (e.mods.isPopupMenu() || e.source.hasMovedSignificantlySincePressed() || e.getNumberOfClicks() > 1)
        return;

    auto* bus = processor->getMessageManager();

    if (processor->getModulationManager()->matrixState->selectedModulator == modulatorIndex)
        bus->postMessage (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, modulatorIndex, 1);
    else if (pendingQuickView)
        bus->postMessage (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, modulatorIndex);
}

juce::PopupMenu TVKModResponse::buildMenu() const
{
    juce::PopupMenu menu;
    const auto destinations = getDestinations();
    auto* manager = processor->getModulationManager();

    if (manager->matrixViewAvailable)
    {
        menu.addItem (viewInMatrixId, "View in Mod Matrix");
        menu.addSeparator();
    }

    if (destinations.empty())
    {
        menu.addSeparator();
    }
    else
    {
        juce::PopupMenu bypass, remove;
        bypass.addItem (bypassAllId,
                        juce::String (areAllDestinationsBypassed (destinations) ? "Enable" : "Bypass") + " All");
        bypass.addSeparator();
        remove.addItem (removeAllId, "Remove all");
        remove.addSeparator();

        for (auto p : destinations)
        {
            const auto name = getParameterSpec (p).name;
            // The item id carries the parameter index: parameter 10 becomes 13 here and 1164 in
            // the remove menu. Each id range holds 1150 values, so an index of 1150 or more would
            // run into the next id.
            bypass.addItem (firstBypassId + p, name, true, manager->isModulationBypassed (p, modulatorIndex));
            remove.addItem (firstRemoveId + p, name);
        }

        menu.addSubMenu ("Bypass destination", bypass);
        menu.addSubMenu ("Remove destination", remove);
        menu.addSeparator();
    }

    menu.addItem (resetId, "Reset modulator");
    return menu;
}

// Undoes the id offsets used in `buildMenu()`. A dismissed menu gives 0, which matches no branch,
// so nothing happens.
void TVKModResponse::handleMenuResult (int result)
{
    auto* manager = processor->getModulationManager();
    auto* bus = processor->getMessageManager();
    const auto m = modulatorIndex;

    if (result == viewInMatrixId)
    {
        // The menu ran asynchronously: the matrix may have gone meanwhile.
        if (! manager->matrixViewAvailable)
            return;

        selectInMatrix();
        bus->postMessage (TVKMessageNames::OPEN_MOD_MATRIX);
        const auto& listed = manager->quickViewState->quickViewModulators;

        if (std::find (listed.begin(), listed.end(), m) != listed.end())
            bus->postMessage (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, m);
    }
    else if (result == bypassAllId)
    {
        const auto destinations = getDestinations();
        // Worked out again the same way as the menu label. With three destinations and one
        // bypassed, all three become bypassed; only when all are bypassed does the choice enable
        // them.
        const auto bypass = ! areAllDestinationsBypassed (destinations);

        for (auto p : destinations)
        {
            manager->setModulationBypassed (p, m, bypass);
            manager->sendConnectionBypassChangedMessage (p, m);
        }
    }
    else if (result >= firstBypassId && result < removeAllId)
    {
        const auto p = result - firstBypassId;

        // The menu ran asynchronously: the connection may be gone by now.
        if (manager->isModulatorConnected (p, m))
        {
            manager->setModulationBypassed (p, m, ! manager->isModulationBypassed (p, m));
            manager->sendConnectionBypassChangedMessage (p, m);
        }
    }
    else if (result == removeAllId)
    {
        // The loop runs over a separate list of indices, so disconnecting does not disturb it.
        for (auto p : getDestinations())
            manager->disconnectModulator (p, m);

        manager->highlightState->unhighlightModulator (m);
    }
    else if (result >= firstRemoveId && result < resetId)
    {
        // Checked again because the connection may have gone while the menu was open. Result 1164
        // stands for parameter 10.
        if (manager->isModulatorConnected (result - firstRemoveId, m))
            manager->disconnectModulator (result - firstRemoveId, m);
    }
    else if (result == resetId)
    {
        manager->resetModulator (m);
    }
}
