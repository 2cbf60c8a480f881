/*
 * Exercises a dropdown button that lists the modulators of one parameter and selects the one
 * chosen. Most tests need no window: they call createMenu() and compare its entries, pass an id to
 * performMenuItem(), or paint into an image. The click, lifetime and hover tests use a desktop
 * window and are skipped without a display. The selection lives in the highlight state and moves
 * to a modulator when it is connected, so the order of the connections decides what a test starts
 * from.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ModulationControlTestSupport.h"
#include "ui/controls/modulation/TVKModulationAssignmentDropdown.h"
#include "ui/kit/KitImageProbes.h"

// The assignment dropdown on the real processor's modulation: its arrow, the
// menu of a parameter's connected modulators and what a choice selects.
namespace
{
using orvia::test::entriesOf;

// Modulator indices. The menu id is the index plus 1 and the node id the index plus 3, so 2 gives
// 3 and 5, and 7 gives 8 and 10.
constexpr int lfo = 2;
constexpr int other = 7;

class AssignmentDropdown : public orvia::test::ModulationControlSuite
{
protected:
    void SetUp() override
    {
        // The manager connects a slot modulator its slot does not show as well.
        p = findParameter ({ lfo });
        ASSERT_GE (p, 0);
        dropdown = std::make_unique<TVKModulationAssignmentDropdown> (realInterface());
        dropdown->setSize (24, 24);
        dropdown->parameterIndex = p;
    }

    void TearDown() override
    {
        // The dropdown goes before the base class takes down what it was working on.
        dropdown.reset();
        ModulationControlSuite::TearDown();
    }

    // Modulators 2 and 7 connected, 7 last and so selected.
    void connectBoth()
    {
        connect (p, lfo);
        connect (p, other);
        // The tests start from 7 being selected, so that a change to 2, or no change, can be told
        // apart.
        ASSERT_EQ (highlight().getSelectedModulator(), other);
    }

    juce::Image paint()
    {
        // Calls paint() directly, so no window is needed. The image stays 24 x 24 whatever the
        // dropdown's size.
        return orvia::test::renderImage (24, 24, [this] (juce::Graphics& g) { dropdown->paint (g); });
    }

    int p = -1;
    std::unique_ptr<TVKModulationAssignmentDropdown> dropdown;
};

TEST_F (AssignmentDropdown, TheArrowIsARoundedTriangleInsetBySixthOfTheWidth)
{
    struct Case
    {
        int width, height;
        juce::Point<float> a, b, c;
        // For 30 x 18 the margin is 5 and the inner area 20 x 8. That gives (5, 5), (25, 5) and a
        // tip at (15, 5 + 8 - 2 = 11), with a corner of 20 / 5 = 4.
        float corner;
    };

    // Margin w/6; corners (m, m), (m + iw, m), (m + iw/2, m + ih - 2); corner iw/5.
    const Case cases[] = {
        { 24, 24, { 4.0f, 4.0f }, { 20.0f, 4.0f }, { 12.0f, 18.0f }, 3.2f },
        { 30, 18, { 5.0f, 5.0f }, { 25.0f, 5.0f }, { 15.0f, 11.0f }, 4.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        dropdown->setSize (c.width, c.height);

        juce::Path triangle;
        triangle.addTriangle (c.a, c.b, c.c);
        const auto expected = triangle.createPathWithRoundedCorners (c.corner);

        const auto fill = [&] (const juce::Path& path)
        {
            return orvia::test::renderImage (c.width, c.height,
                                             [&] (juce::Graphics& g)
                                             {
                                                 g.setColour (juce::Colours::white);
                                                 g.fillPath (path);
                                             });
        };

        // Compares filled pixels instead of path elements, so the path may be built in another way
        // as long as it looks the same.
        EXPECT_TRUE (orvia::test::samePixels (fill (dropdown->arrowPath), fill (expected)));
        EXPECT_TRUE (dropdown->arrowPath.isUsingNonZeroWinding());
        // The tip points down and the corners are rounded off.
        EXPECT_TRUE (dropdown->arrowPath.contains (c.a.x + c.corner, c.a.y + 1.0f));
        EXPECT_FALSE (dropdown->arrowPath.contains (c.a.x + 0.2f, c.a.y + 0.2f));
        // The tip is rounded too, so the probe sits one corner radius above it: 18 - 3.2 = 14.8 in
        // the first case.
        EXPECT_TRUE (dropdown->arrowPath.contains ((c.a.x + c.b.x) / 2.0f, c.c.y - c.corner));
    }

    // An empty size must give an empty arrow and still paint without trouble.
    dropdown->setSize (0, 0);
    EXPECT_EQ (orvia::test::countInked (paint()), 0);
}

TEST_F (AssignmentDropdown, TheMenuListsTheConnectedModulatorsWithTheSelectedOneTicked)
{
    connectBoth();

    struct Case
    {
        const char* name;
        bool matrix;
        int connected;
    };

    const Case cases[] = { { "matrix available", true, 2 }, { "no matrix", false, 2 }, { "unbound", true, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        manager().matrixViewAvailable = c.matrix;
        // The modulators stay connected to `p`; -1 merely unbinds the dropdown, which then has
        // none to list.
        dropdown->parameterIndex = c.connected > 0 ? p : -1;
        const auto entries = entriesOf (dropdown->createMenu());

        std::vector<orvia::test::MenuEntry> expected;

        if (c.connected > 0)
        {
            expected.push_back ({ 3, nameOf (lfo), true, false, false, nullptr });
            // Ticked because connectBoth() connects it last.
            expected.push_back ({ 8, nameOf (other), true, true, false, nullptr });
        }

        // A menu never starts with a separator.
        if (c.matrix && c.connected > 0)
            expected.push_back ({ 0, "", true, false, true, nullptr });

        if (c.matrix)
        {
            expected.push_back ({ -1, "View in Mod Matrix", true, false, false, nullptr });
        }

        // Stops on a length mismatch, as the loop below indexes both lists by the expected size.
        ASSERT_EQ (entries.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (entries[i].id, expected[i].id);
            EXPECT_EQ (entries[i].text, expected[i].text);
            EXPECT_EQ (entries[i].ticked, expected[i].ticked);
            EXPECT_EQ (entries[i].separator, expected[i].separator);
            // Separators are exempt, since they cannot be chosen anyway.
            EXPECT_TRUE (entries[i].enabled || entries[i].separator);
        }
    }

    EXPECT_EQ (nameOf (lfo), graph().getNodeProcessor (5)->getDisplayName());
    EXPECT_EQ (nameOf (other), graph().getNodeProcessor (10)->getDisplayName());
}

TEST_F (AssignmentDropdown, ChoosingAModulatorSelectsItAndTheMatrixItemOpensTheMatrix)
{
    connectBoth();
    orvia::test::BusRecorder bus (realInterface(), { "OPEN_MOD_MATRIX" });
    juce::StringArray order;
    // Callback and message write to one list, so their order can be compared as well.
    bus.callback = [&order] (const TVKMessage* message) { order.add (message->name); };
    dropdown->onViewInModMatrix = [&order] { order.add ("select in matrix"); };

    dropdown->performMenuItem (lfo + 1, p);
    EXPECT_EQ (highlight().getSelectedModulator(), lfo);
    EXPECT_EQ (highlight().getShownModulatorForParameter (p), lfo);

    // 0 is what JUCE reports for a menu closed without a choice; the selection must stay where it
    // was.
    dropdown->performMenuItem (0, p);
    EXPECT_EQ (highlight().getSelectedModulator(), lfo);

    manager().matrixViewAvailable = true;
    dropdown->performMenuItem (TVKModulationAssignmentDropdown::viewInMatrixId, p);
    // The message arrives only when dispatched, whereas the callback has already run inside
    // performMenuItem().
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (order, juce::StringArray ({ "select in matrix", "OPEN_MOD_MATRIX" }));

    // Without a callback the matrix still opens.
    order.clear();
    dropdown->onViewInModMatrix = nullptr;
    dropdown->performMenuItem (TVKModulationAssignmentDropdown::viewInMatrixId, p);
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (order, juce::StringArray ({ "OPEN_MOD_MATRIX" }));

    // A modulator disconnected while the menu was open is not selected.
    (void) manager().disconnectModulator (p, other);
    // Id 8 still names modulator 7, but the connection is checked again at the time of the choice,
    // so 2 stays selected.
    dropdown->performMenuItem (other + 1, p);
    EXPECT_EQ (highlight().getSelectedModulator(), lfo);
}

TEST_F (AssignmentDropdown, AClickOpensTheMenu)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    connectBoth();
    orvia::test::DesktopWindow window ({ 60, 60, 120, 120 });
    window.addAndMakeVisible (*dropdown);
    dropdown->setTopLeftPosition (48, 48);
    orvia::test::dispatchPendingMessages();

    orvia::test::ModulationMouse mouse;
    mouse.click (*dropdown);
    // True proves that the click really opened a menu; closing it then leaves the selection alone.
    EXPECT_TRUE (orvia::test::closeOpenMenus());
    EXPECT_EQ (highlight().getSelectedModulator(), other);
    // The dropdown belongs to the fixture and outlives this window, so it is taken out first.
    window.removeChildComponent (dropdown.get());
}

TEST_F (AssignmentDropdown, MenuClosingAfterTheDropdownIsGoneLifetime)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    connectBoth();
    orvia::test::DesktopWindow window ({ 60, 60, 120, 120 });
    window.addAndMakeVisible (*dropdown);
    orvia::test::dispatchPendingMessages();

    orvia::test::ModulationMouse mouse;
    mouse.click (*dropdown);
    // Destroyed while its menu is open, so the closing menu reports back when there is no dropdown
    // to receive it.
    dropdown.reset();
    orvia::test::closeOpenMenus();

    EXPECT_EQ (highlight().getSelectedModulator(), other);
}

TEST_F (AssignmentDropdown, TheArrowDarkensOnHoverAndFadesWhenDisabled)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    // Held to the end of the test, because the hover cases depend on where the pointer is.
    orvia::test::PointerLock pointerLock;
    ASSERT_TRUE (pointerLock.isHeld());
    EXPECT_EQ (dropdown->getTooltip(), "View Modulation Connections");

    orvia::test::DesktopWindow window ({ 60, 60, 120, 120 });
    window.addAndMakeVisible (*dropdown);
    dropdown->setTopLeftPosition (48, 48);
    orvia::test::dispatchPendingMessages();
    // A point well inside the arrow, which at this size runs from y = 4 to 18 around x = 12, so
    // its pixel shows the fill and no edge.
    const juce::Point<int> inside { 12, 8 };

    struct Case
    {
        const char* name;
        bool hovered;
        bool enabled;
        // ARGB. Disabled keeps the idle colour and lowers only the alpha, from 255 to 191, and
        // takes precedence over hovering.
        juce::uint32 colour;
    };

    const Case cases[] = {
        { "idle", false, true, 0xFFA6AEC0 },
        { "hovered", true, true, 0xFF4E5765 },
        { "disabled", false, false, 0xBFA6AEC0 },
        { "disabled under the pointer", true, false, 0xBFA6AEC0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Disabling the parent is enough, since a JUCE component counts as enabled only if its
        // parents are.
        window.setEnabled (c.enabled);
        // Either the middle of the dropdown or a window corner at (5, 5), clear of the dropdown
        // placed at (48, 48).
        const auto target = c.hovered ? dropdown->localPointToGlobal (juce::Point<int> { 12, 12 })
                                      : window.localPointToGlobal (juce::Point<int> { 5, 5 });
        orvia::test::movePointerOnto (c.hovered ? static_cast<juce::Component&> (*dropdown) : window, target);
        EXPECT_EQ (dropdown->isMouseOver (false), c.hovered);

        const auto seen = paint().getPixelAt (inside.x, inside.y);
        const juce::Colour wanted (c.colour);
        EXPECT_EQ (seen.getAlpha(), wanted.getAlpha());
        // The small tolerance allows for rounding, as a translucent pixel is stored with its
        // colour multiplied by its alpha.
        EXPECT_NEAR (seen.getRed(), wanted.getRed(), 2);
        EXPECT_NEAR (seen.getGreen(), wanted.getGreen(), 2);
        EXPECT_NEAR (seen.getBlue(), wanted.getBlue(), 2);
    }

    window.setEnabled (true);
    window.removeChildComponent (dropdown.get());
}
} // namespace
