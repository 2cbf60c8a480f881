#pragma once

#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "KnobTestSupport.h"
#include "TestEnvironment.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "messaging/TVKMessageListener.h"
#include "parameters/TVKParameterManager.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/labels/TVKParameterLabel.h"
#include "ui/controls/labels/TVKPropertyLabel.h"
#include "ui/controls/modulation/TVKModulationAssignmentDropdown.h"
#include "ui/controls/modulation/TVKModulationSlider.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/kit/TVKEditorInterface.h"

namespace orvia::test
{
// The part of an editor the containers look for: its scale factor.
class EditorArea final : public juce::Component, public TVKEditorInterface
{
public:
    double getEditorScaleFactor() override { return scale; }
    double scale = 1.0;
};

// A drag description of the given items (a braced list of a string and a
// number would pick juce::Array's constructor from a character buffer).
inline juce::var dragDescription (std::initializer_list<juce::var> items)
{
    juce::Array<juce::var> array;

    for (const auto& item : items)
        array.add (item);

    return array;
}

// Records the messages of the names it is given, in order.
class MessageLog final : public TVKMessageListener
{
public:
    MessageLog (TVKProcessorInterface* processor, const juce::StringArray& names) : TVKMessageListener (processor)
    {
        for (const auto& name : names)
            subscribe (name);
    }

    void handleMessage (const TVKMessage* message) override { messages.push_back (*message); }

    juce::StringArray names() const
    {
        juce::StringArray seen;

        for (const auto& message : messages)
            seen.add (message.name);

        return seen;
    }

    std::vector<TVKMessage> messages;
};

// Knob containers in an editor area of a window on the virtual display,
// bound to the real processor's parameters, with the modulation connections,
// matrix and highlight state of each case undone afterwards.
class KnobContainerSuite : public EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        ORVIA_SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE (pointerLock.isHeld());
        // Keep the real pointer off the window: only the cases' own events
        // say where the mouse is.
        juce::Desktop::setMousePosition ({ 1900, 1060 });
        window = std::make_unique<DesktopWindow> (juce::Rectangle<int> { 50, 50, 800, 500 });
        window->addAndMakeVisible (editor);
        editor.setBounds (window->getLocalBounds());
        dispatchPendingMessages();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        dispatchPendingMessages();
        containers.clear();
        window.reset();

        for (const auto p : touched)
        {
            for (const auto m : manager().getConnectedModulators (p))
            {
                if (const auto connection = manager().getConnection (p, m); connection.hasDepthModulation)
                    (void) manager().disconnectDepthModulator (p, connection.depthModulator, m);

                (void) manager().disconnectModulator (p, m);
            }
        }

        manager().matrixViewAvailable = false;
        manager().matrixState->setParameterIDFilter (-1);
        manager().matrixState->setSelectedParameter (-1, {}, {});
        manager().matrixState->setSelectedModulator (-1, {}, {});
        manager().highlightState->setSelectedModulator (-1);
        (void) manager().highlightState->unhighlightModulator (manager().highlightState->getHighlightedModulator());
        dispatchPendingMessages();
    }

    static TVKModulationManager& manager() { return *processor().getModulationManager(); }
    static TVKParameter& parameterAt (int index) { return *processor().getParameterManager()->getParameter (index); }

    // Modulatable parameters of nodes other than the modulators' that
    // modulator m and both macros may reach, in catalogue order.
    static std::vector<int> connectableParameters (int m, int wanted)
    {
        std::vector<int> found;
        auto* parameters = processor().getParameterManager();

        for (int i = 0; i < parameters->getNumParameters() && (int) found.size() < wanted; ++i)
        {
            const auto& spec = parameters->getParameter (i)->getSpec();

            if (spec.isModulatable && TVKModulation::modulatorForNode (spec.nodeID) < 0 &&
                manager().canConnect (i, m) && manager().canConnect (i, 0) && manager().canConnect (i, 1))
                found.push_back (i);
        }

        return found;
    }

    static int unmodulatableParameter()
    {
        auto* parameters = processor().getParameterManager();

        for (int i = 0; i < parameters->getNumParameters(); ++i)
            if (! parameters->getParameter (i)->getSpec().isModulatable)
                return i;

        return -1;
    }

    // The value parameter of modulator node `node` (a macro's knob binds it).
    static int parameterOfNode (int node)
    {
        auto* parameters = processor().getParameterManager();

        for (int i = 0; i < parameters->getNumParameters(); ++i)
            if (parameters->getParameter (i)->getSpec().nodeID == node)
                return i;

        return -1;
    }

    // A container of `style` bound to `index` (unbound for -1), its centre
    // at `centre` in the editor area.
    TVKKnobContainer& addContainer (int style, int index, juce::Point<int> centre = { 200, 150 })
    {
        containers.push_back (std::make_unique<TVKKnobContainer> (&processor()));
        auto& container = *containers.back();
        container.setStyle (style);

        if (index >= 0)
        {
            container.setParameter (index);
            touched.insert (index);
        }

        container.setCentrePosition (centre);
        editor.addAndMakeVisible (container);
        dispatchPendingMessages();
        return container;
    }

    // Moves the real pointer there too: the framework asks the display where
    // the mouse is when it tells whether a component is under it.
    void hover (juce::Component& target, juce::Point<int> local)
    {
        juce::Desktop::setMousePosition (target.localPointToGlobal (local));
        mouse.moveTo (target, local);
        dispatchPendingMessages();
    }

    void hoverCentre (juce::Component& target) { hover (target, target.getLocalBounds().getCentre()); }

    void connect (int p, int m)
    {
        touched.insert (p);
        manager().connectModulator (p, m, true);
        dispatchPendingMessages();
    }

    // The container made by addContainer, taken out of the suite's list so
    // the case destroys it when it wants.
    std::unique_ptr<TVKKnobContainer> takeContainer (int style, int index)
    {
        addContainer (style, index);
        auto taken = std::move (containers.back());
        containers.pop_back();
        return taken;
    }

    PointerLock pointerLock;
    std::unique_ptr<DesktopWindow> window;
    EditorArea editor;
    std::vector<std::unique_ptr<TVKKnobContainer>> containers;
    std::set<int> touched;
    KnobMouse mouse;
    MessageLog matrixLog { &processor(), { "OPEN_MOD_MATRIX", "CLOSE_MOD_MATRIX" } };
};

// Every file's cases share one suite, so one processor serves them all.
using KnobContainer = KnobContainerSuite;
} // namespace orvia::test
