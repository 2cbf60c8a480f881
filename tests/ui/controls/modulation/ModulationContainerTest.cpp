/*
 * Each case builds a fresh container on the processor that the suite supplies, binds it with
 * setParameterID and then drives it through its component callbacks or through mouse events sent
 * to a window. Results are read back from shared state: the manager's connections, the highlight's
 * selection and listeners, and the matrix's selected parameter and bounds. Bus messages are
 * counted by a MessageCounter that has to exist before the action, and pending messages are
 * dispatched before the count is read. Tests that loop over a table call reset() at the start of
 * each pass, because the passes share one manager.
 */
#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ModulationTestSupport.h"
#include "TestEnvironment.h"
#include "ui/controls/modulation/TVKModulationAssignmentDropdown.h"
#include "ui/controls/modulation/TVKModulationContainer.h"
#include "ui/controls/modulation/TVKModulationSlider.h"
#include "ui/kit/KitMouseEvents.h"
#include "ui/kit/KitTestSupport.h"

// The modulation container laid over a control on a real processor: which
// clicks it takes, the drops it accepts and what they connect, and how its
// renderer follows the shown modulator.
namespace
{
using SourceDetails = juce::DragAndDropTarget::SourceDetails;

// The control under the container: it only counts the presses it gets.
class CoveredControl final : public juce::Component
{
public:
    void mouseDown (const juce::MouseEvent&) override { ++presses; }

    int presses = 0;
};

juce::var arrayOf (std::initializer_list<juce::var> items)
{
    juce::var array;
    // Turns the void var into an array at once, so that an empty list gives an empty array and not
    // a void value.
    array.resize (0);

    for (const auto& item : items)
        array.append (item);

    return array;
}

// Builds the two-element drag description the container looks for, a tag and a modulator index,
// such as "modulation source" followed by 20.
juce::var sourceDescription (int modulator)
{
    return arrayOf ({ "modulation source", modulator });
}

// Sets the framework's record of held keys and buttons for a scope.
class HeldKeys final
{
public:
    // The member initialiser copies the old flags before the body overwrites the global, so the
    // destructor has the earlier state to put back.
    explicit HeldKeys (int flags) : saved (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags);
    }

    // Restoring in the destructor also covers a scope left early by a failed assertion; otherwise
    // the held keys would leak into later cases.
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = saved; }

private:
    juce::ModifierKeys saved;
};

class ModulationContainer : public orvia::test::ModulationSuite
{
protected:
    // Returns an unbound container, so callers bind it with setParameterID when the case needs a
    // parameter. Passing false hands over a null renderer, which the container has to tolerate.
    std::unique_ptr<TVKModulationContainer> makeContainer (bool withRenderer = true)
    {
        auto container = std::make_unique<TVKModulationContainer> (
            interface(), withRenderer ? std::make_unique<TVKModulationRenderer> (interface()) : nullptr);
        container->setBounds (0, 0, 60, 40);
        return container;
    }

    // Calls itemDropped directly, without asking isInterestedInDragSource first, so a case can
    // deliver a drop the container would have refused. The source component is null, so only the
    // description, the position and the held keys reach the container.
    void drop (TVKModulationContainer& container, int modulator, int keys = 0)
    {
        const HeldKeys held (keys);
        container.itemDropped (SourceDetails (sourceDescription (modulator), nullptr, { 5, 5 }));
    }
};

//==============================================================================
// Clicks: Ctrl-clicks land on the container, every other click on the control.
struct ClickCase
{
    const char* name;
    int keys;
    bool matrixAvailable;
    // Also decides who gets the press: when true the control must count none, when false exactly
    // one.
    bool opensMatrix;
};

TEST_F (ModulationContainer, CtrlClickOpensTheMatrixOnTheParameterAndLeavesTheControlAlone)
{
    const ClickCase cases[] = {
        { "Ctrl-click", juce::ModifierKeys::ctrlModifier, true, true },
        { "plain click", 0, true, false },
        { "Shift-click", juce::ModifierKeys::shiftModifier, true, false },
        { "Ctrl-click without a matrix", juce::ModifierKeys::ctrlModifier, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        reset();
        manager().matrixViewAvailable = c.matrixAvailable;
        orvia::test::TestEditor editor;
        // The editor is 200 x 100, so the 60 x 40 control at (30, 20) lies wholly inside it.
        editor.setBounds ({ orvia::test::QuietWindow::corner, { 200, 100 } });
        CoveredControl control;
        control.setBounds (30, 20, 60, 40);
        editor.addAndMakeVisible (control);
        auto container = makeContainer();
        container->setBounds (control.getBounds());
        container->setParameterID (target);
        // Added after the control and with the same bounds, so the container is in front and is
        // asked first whether it takes a click.
        editor.addAndMakeVisible (*container);
        // Mouse events arrive through a native window, so the editor needs one of its own before
        // the click.
        editor.addToDesktop (0);
        editor.setVisible (true);
        orvia::test::MessageCounter opened (interface(), "OPEN_MOD_MATRIX");

        // Clear of the renderer's slider in the corner.
        orvia::test::WindowMouse mouse;
        // The point is local to the container: (40, 30) is (70, 50) in the editor, which is over
        // the control too.
        mouse.click (*container, juce::ModifierKeys::leftButtonModifier | c.keys, juce::Point<int> { 40, 30 });
        orvia::test::dispatchPendingMessages();

        EXPECT_EQ (opened.count, c.opensMatrix ? 1 : 0);
        EXPECT_EQ (control.presses, c.opensMatrix ? 0 : 1);
        // -1 is the matrix's value for no selection, so this also shows that a click passed on to
        // the control selects nothing.
        EXPECT_EQ (matrix().selectedParameter, c.opensMatrix ? target : -1);

        // The container's area in the editor, its size at the editor's scale.
        if (c.opensMatrix)
        {
            // Position and size are treated differently: the origin stays at (30, 20) while 60 x
            // 40 is doubled to 120 x 80.
            EXPECT_EQ (matrix().selectedBounds, juce::Rectangle<float> (30, 20, 120, 80));
            EXPECT_EQ (matrix().rowBounds, juce::Rectangle<float> (30, 20, 120, 80));
        }
    }
}

TEST_F (ModulationContainer, TakesClicksOnlyWithCtrlOrOverItsRenderersControls)
{
    manager().matrixViewAvailable = true;
    // A connection is needed first, since the renderer stays hidden without one and a hidden
    // slider could not take the click.
    connect (amountModulator, 0.3f);
    auto container = makeContainer();
    container->setParameterID (target);
    ASSERT_TRUE (container->modulationRenderer->isVisible());
    // The slider's bounds are relative to the renderer. They serve as container coordinates
    // because the renderer fills the container from its origin.
    const auto onSlider = container->modulationRenderer->modulationSlider->getBounds().getCentre();

    // Inside the container's bounds but beside the slider, so without Ctrl the hit is declined and
    // the click falls through to what lies below.
    EXPECT_FALSE (container->hitTest (40, 30));
    EXPECT_TRUE (container->hitTest (onSlider.x, onSlider.y));
    {
        // hitTest gets no modifiers as arguments, so Ctrl has to be set in the framework's global
        // record. The block releases it before the next check.
        const HeldKeys ctrl (juce::ModifierKeys::ctrlModifier);
        EXPECT_TRUE (container->hitTest (40, 30));
    }

    // With a null renderer there are no controls to hit. The point (5, 5) would lie on the
    // slider's corner if there were one, and must be declined here.
    auto bare = makeContainer (false);
    bare->setParameterID (target);
    EXPECT_FALSE (bare->hitTest (5, 5));
}

TEST_F (ModulationContainer, PressWhileUnboundDoesNothing)
{
    // The matrix is made available so that the missing parameter, and not a missing matrix, is
    // what keeps the press without effect.
    manager().matrixViewAvailable = true;
    auto container = makeContainer();
    orvia::test::MessageCounter opened (interface(), "OPEN_MOD_MATRIX");

    container->mouseDown (orvia::test::pressOn (*container, { 5.0f, 5.0f }));
    orvia::test::dispatchPendingMessages();

    EXPECT_EQ (opened.count, 0);
    EXPECT_EQ (matrix().selectedParameter, -1);
}

//==============================================================================
// Drops.
struct InterestCase
{
    const char* name;
    juce::var description;
    bool interested;
};

TEST_F (ModulationContainer, AcceptsOnlyModulationSourcesTheManagerLetsConnect)
{
    // Connected before the questions are asked, so that one row can offer a source the parameter
    // already has.
    connect (otherModulator, 0.3f);
    auto container = makeContainer();
    container->setParameterID (target);

    // The rows fail one condition at a time: the tag, the element count, the array type, then the
    // manager's answer. The row with 20 is well formed and is refused for its index alone.
    const InterestCase cases[] = {
        { "a free modulator", sourceDescription (amountModulator), true },
        { "one already connected", sourceDescription (otherModulator), false },
        { "another kind of drag", arrayOf ({ "preset", amountModulator }), false },
        { "three elements", arrayOf ({ "modulation source", amountModulator, 1 }), false },
        { "not an array", "modulation source", false },
        { "no such modulator", sourceDescription (20), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (container->isInterestedInDragSource (SourceDetails (c.description, nullptr, {})), c.interested)
            << c.name;

    // The description is the one the bound container accepted above, so the missing parameter is
    // the sole difference.
    auto unbound = makeContainer();
    EXPECT_FALSE (unbound->isInterestedInDragSource (SourceDetails (sourceDescription (amountModulator), nullptr, {})));
}

struct DropCase
{
    const char* name;
    int keys;
    bool bipolar;
};

TEST_F (ModulationContainer, DropConnectsBipolarOnlyWithShiftAndAltAlone)
{
    // The manager's polarity for a new connection.
    manager().connectModulator (target, amountModulator, false);
    // Read from a connection made straight through the manager, so that the rows below compare
    // with its real default. If that default were bipolar, every row would expect true and the
    // Shift and Alt rule would go untested, hence the assertion.
    const auto managersPolarity = manager().isModulationBipolar (target, amountModulator);
    ASSERT_FALSE (managersPolarity);

    // The right-button row holds Shift and Alt as well, yet expects the default polarity. The held
    // flags must therefore equal that pair exactly; merely containing both is not enough.
    const DropCase cases[] = {
        { "Shift and Alt", juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier, true },
        { "Shift, Alt and the right button",
          juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier | juce::ModifierKeys::rightButtonModifier,
          managersPolarity },
        { "Shift alone", juce::ModifierKeys::shiftModifier, managersPolarity },
        { "Alt alone", juce::ModifierKeys::altModifier, managersPolarity },
        { "no keys", 0, managersPolarity },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears the connection left by the previous row or by the polarity check, since dropping
        // a source that is already connected changes nothing.
        reset();
        auto container = makeContainer();
        container->setParameterID (target);
        drop (*container, amountModulator, c.keys);

        EXPECT_TRUE (manager().isModulatorConnected (target, amountModulator));
        EXPECT_EQ (manager().isModulationBipolar (target, amountModulator), c.bipolar);
        EXPECT_EQ (container->shownModulator, amountModulator) << "the new connection is shown";
    }
}

TEST_F (ModulationContainer, DropOpensTheMatrixOnlyWhenAskedTo)
{
    manager().matrixViewAvailable = true;

    for (const auto openOnDrop : { false, true })
    {
        SCOPED_TRACE (openOnDrop ? "value readout" : "plain control");
        reset();
        // Set again after reset() so that both passes start with an available matrix, whatever the
        // reset leaves behind.
        manager().matrixViewAvailable = true;
        auto container = makeContainer();
        // Chosen before the drop, since itemDropped acts on it. The connection is made either way,
        // and the flag only adds the opening of the matrix.
        container->openMatrixOnDrop = openOnDrop;
        container->setParameterID (target);
        orvia::test::MessageCounter opened (interface(), "OPEN_MOD_MATRIX");

        drop (*container, amountModulator);
        orvia::test::dispatchPendingMessages();

        EXPECT_TRUE (manager().isModulatorConnected (target, amountModulator));
        EXPECT_EQ (opened.count, openOnDrop ? 1 : 0);
        EXPECT_EQ (matrix().selectedParameter, openOnDrop ? target : -1);
    }
}

TEST_F (ModulationContainer, DropWhileUnboundOrOfAConnectedSourceChangesNothing)
{
    auto unbound = makeContainer();
    drop (*unbound, amountModulator);
    EXPECT_FALSE (manager().isModulatorConnected (target, amountModulator));

    // Connected meanwhile, bipolar: a late drop must not touch it.
    connect (amountModulator, 0.4f, true);
    // A drop without keys would create a connection that is not bipolar. Finding the bipolar flag
    // and the amount 0.4 untouched shows that the drop did not connect again.
    auto container = makeContainer();
    container->setParameterID (target);
    drop (*container, amountModulator);
    EXPECT_NEAR (manager().getModulationAmount (target, amountModulator), 0.4f, 1.0e-6f);
    EXPECT_TRUE (manager().isModulationBipolar (target, amountModulator));
}

//==============================================================================
// The renderer on the shown modulator.
TEST_F (ModulationContainer, RendererShowsWithAConnectionAndItsDropdownFromTwo)
{
    auto container = makeContainer();
    container->setParameterID (target);
    auto& renderer = *container->modulationRenderer;

    // Binding alone, before any connection exists, must size the renderer and pass the parameter
    // index down to the slider and the dropdown. Visibility waits for a connection.
    EXPECT_EQ (renderer.getBounds(), container->getLocalBounds());
    EXPECT_EQ (renderer.parameterIndex, target);
    EXPECT_EQ (renderer.modulationSlider->parameterIndex, target);
    EXPECT_EQ (renderer.assignmentDropdown->parameterIndex, target);
    EXPECT_FALSE (renderer.isVisible());

    // Nothing calls the container between this connection and the checks, so it has to follow the
    // manager's change by itself.
    connect (amountModulator, 0.3f);
    EXPECT_TRUE (renderer.isVisible());
    EXPECT_FALSE (renderer.assignmentDropdown->isVisible());
    EXPECT_EQ (renderer.modulationSlider->shownModulator, amountModulator);
    EXPECT_EQ (renderer.modulationSlider->propertyId,
               parameterAt (target).getModulationPropertyID (0, amountModulator));

    // The newest connection becomes the shown one, and with two to choose from the dropdown
    // appears. Disconnecting it below moves the display back to the one that remains, then to -1
    // when none is left.
    connect (otherModulator, 0.2f);
    EXPECT_TRUE (renderer.assignmentDropdown->isVisible());
    EXPECT_EQ (container->shownModulator, otherModulator);

    (void) manager().disconnectModulator (target, otherModulator);
    EXPECT_FALSE (renderer.assignmentDropdown->isVisible());
    EXPECT_EQ (container->shownModulator, amountModulator);

    (void) manager().disconnectModulator (target, amountModulator);
    EXPECT_FALSE (renderer.isVisible());
    EXPECT_EQ (container->shownModulator, -1);
}

TEST_F (ModulationContainer, HighlightNoticeRebindsOnlyWhenTheShownModulatorChanges)
{
    connect (amountModulator, 0.3f);
    connect (otherModulator, 0.2f);
    // Selected before binding, so the container starts on this modulator even though the other one
    // was connected last.
    highlight().setSelectedModulator (amountModulator);
    auto container = makeContainer();
    container->setParameterID (target);
    auto& slider = *container->modulationRenderer->modulationSlider;
    ASSERT_EQ (slider.shownModulator, amountModulator);

    // A binding the container would have to make again.
    slider.detachFromValueTrees();
    container->modulationHighlightChanged();
    EXPECT_TRUE (slider.propertyId.isNull()) << "an unchanged shown modulator rebound the slider";

    // This time the change travels through the highlight's own listeners, which include the bound
    // container, and not through a direct call.
    highlight().setSelectedModulator (otherModulator);
    EXPECT_EQ (container->shownModulator, otherModulator);
    EXPECT_EQ (slider.shownModulator, otherModulator);
    EXPECT_EQ (slider.propertyId, parameterAt (target).getModulationPropertyID (0, otherModulator));
}

TEST_F (ModulationContainer, ListensToTheHighlightOnlyWhileBound)
{
    connect (amountModulator, 0.3f);
    auto container = makeContainer();
    EXPECT_FALSE (highlight().listeners.contains (container.get()));

    container->setParameterID (target);
    EXPECT_TRUE (highlight().listeners.contains (container.get()));
    // Binding the same parameter a second time must keep the shown modulator.
    container->setParameterID (target);
    EXPECT_EQ (container->shownModulator, amountModulator);

    // Unbound, the renderer no longer shows or edits the old parameter.
    container->setParameterID (-1);
    EXPECT_FALSE (container->isBound());
    EXPECT_FALSE (highlight().listeners.contains (container.get()));
    EXPECT_FALSE (container->modulationRenderer->isVisible());
    EXPECT_EQ (container->modulationRenderer->parameterIndex, -1);
    EXPECT_TRUE (container->modulationRenderer->modulationSlider->propertyId.isNull());

    // No parameter of that index: unbound as well.
    container->setParameterID (5000);
    EXPECT_FALSE (container->isBound());
    EXPECT_FALSE (highlight().listeners.contains (container.get()));
}

TEST_F (ModulationContainer, WithoutARendererOnlyTheShownModulatorIsKept)
{
    auto container = makeContainer (false);
    container->setParameterID (target);
    connect (amountModulator, 0.3f);
    EXPECT_EQ (container->shownModulator, amountModulator);
    // Called directly to show that laying out without a renderer does not touch the null pointer.
    container->resized();
}

//==============================================================================
class ModulationContainerLifetime : public ModulationContainer
{
};

TEST_F (ModulationContainerLifetime, ConnectionAndHighlightChangesAfterABoundContainerIsGone)
{
    auto container = makeContainer();
    container->setParameterID (target);
    connect (amountModulator, 0.3f);
    // Destroyed while still bound, so the destructor has to take the container off every list it
    // joined. The changes that follow would otherwise be reported to a dead object.
    container.reset();

    connect (otherModulator, 0.2f);
    highlight().setSelectedModulator (amountModulator);
    (void) manager().disconnectModulator (target, amountModulator);
    orvia::test::dispatchPendingMessages();

    // The manager goes on working without the container: two connections were made, one was
    // removed, and only the later one is left.
    EXPECT_EQ (manager().getConnectedModulators (target), std::vector<int> { otherModulator });
}
} // namespace
