/*
 * Checks when a modulator's response shows its icon or a trace, what its menu does to the
 * connections and which messages its clicks send. The fixture puts the response into a desktop
 * window, and tests change connections through the modulation manager instead of the component.
 * Such changes arrive over the message loop and frames are run by hand, so the usual order is
 * change, dispatch, vBlankCallback(), then read or render. The menu is never opened: buildMenu()
 * is inspected and handleMenuResult() is called with an id. The matrix state outlives the
 * response, so the teardown clears its selection.
 */
#include "ui/modulation/TVKModResponse.h"

#include "constants/TVKMessageNames.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "ui/controls/modulation/ModulationControlTestSupport.h"
#include "ui/kit/KitImageProbes.h"

namespace orvia::test::response
{
namespace
{
constexpr juce::uint32 normalColour = 0xFF8D7AFF;
constexpr juce::uint32 activeColour = 0xFFFBCB15;
constexpr juce::uint32 idleIconColour = 0xFF434C5A;

int countColour (const juce::Image& image, juce::uint32 colour)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += near (image.getPixelAt (x, y), colour, 10) ? 1 : 0;

    return count;
}

// The menu's items by id, submenus included.
std::map<int, juce::PopupMenu::Item> itemsOf (const juce::PopupMenu& menu)
{
    // Keyed by id for direct lookup. Entries with id 0, such as separators and submenu titles, are
    // left out. Note that operator[] on the result adds an empty item for an unknown id, so
    // presence is checked with count().
    std::map<int, juce::PopupMenu::Item> items;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID != 0)
            items[it.getItem().itemID] = it.getItem();

    return items;
}
} // namespace

class ModResponseTest : public ModulationControlSuite
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        m = activeSlotModulator();
        ASSERT_GE (m, 2);
        window = std::make_unique<DesktopWindow> (juce::Rectangle<int> { 30, 30, 200, 120 });
        response = std::make_unique<TVKModResponse> (realInterface());
        response->setModulator (m, 0);
        // The size sets the numbers used below: 120 pixels give 121 trace entries, and the height
        // of 60 gives value positions from 5 to 55.
        response->setBounds (10, 10, 120, 60);
        window->addAndMakeVisible (*response);
        dispatchPendingMessages();
    }

    void TearDown() override
    {
        // Runs after a skipped or failed setup too, when both pointers may still be null, which
        // reset() accepts. The response goes before the window that shows it.
        response.reset();
        window.reset();
        auto& matrix = *manager().matrixState;
        matrix.selectedModulator = -1;
        matrix.globalMatrixSelected = false;
        ModulationControlSuite::TearDown();
    }

    // Modulator m belongs to graph node m + 3, so that node's readout holds the feed. Index 0 is
    // the feed the response reads.
    TVKSpscRing<float>& history()
    {
        auto* readout = realProcessor().getReadoutProvider()->getReadout<TVKModulationSourceReadout> (m + 3);
        return *readout->getHistory (0);
    }

    // Three parameters this modulator reaches, connected.
    std::vector<int> connectThree()
    {
        std::vector<int> parameters;
        auto* all = realProcessor().getParameterManager();

        // Walks the parameters in ascending order and stops at three. The list can be shorter if
        // too few accept this modulator, so callers assert its size before they index it.
        for (int p = 0; p < all->getNumParameters() && parameters.size() < 3; ++p)
            if (auto* parameter = all->getParameter (p);
                parameter != nullptr && parameter->getSpec().isModulatable && manager().canConnect (p, m))
            {
                connect (p, m);
                parameters.push_back (p);
            }

        return parameters;
    }

    // Draws the component into an image synchronously, whether or not the window has been painted
    // yet.
    juce::Image render() { return response->createComponentSnapshot (response->getLocalBounds()); }

    int m = -1;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<TVKModResponse> response;
};

TEST_F (ModResponseTest, ShowsTheIconUntilConnectedAndReturnsToItWhenTheLastGoes)
{
    response->vBlankCallback();
    EXPECT_FALSE (response->isActive());
    EXPECT_GT (countColour (render(), idleIconColour), 0) << "no icon";

    const auto p = findParameter ({ m });
    ASSERT_GE (p, 0);
    connect (p, m);
    // The graph tells of its new connection on the message loop, before the next frame.
    dispatchPendingMessages();
    // Empties the queue after the connection is made, so the frame below starts with the values
    // pushed next.
    history().discardAll();

    // A level whose line covers one pixel row of the 60 px high response whole.
    for (int i = 0; i < 60; ++i)
        history().push (0.49f);

    // A value v sits at 55 - 50 * v, so 0.49 gives 30.5, the middle of pixel row 30. A line there
    // covers the whole row in full colour, while 0.5 would fall on the edge between two rows and
    // blend.
    response->vBlankCallback();
    EXPECT_TRUE (response->isActive());
    EXPECT_EQ (response->getConnectionCount(), 1);
    const auto trace = render();
    EXPECT_EQ (countColour (trace, idleIconColour), 0) << "icon left under the trace";
    // The trace takes the active colour when the new connection made it the active modulator.
    const auto expected = highlight().getEffectiveModulator() == m ? activeColour : normalColour;
    EXPECT_GT (countColour (trace, expected), 0) << "no trace";

    (void) manager().disconnectModulator (p, m);
    // The same two steps as for the connection: the dispatch delivers the change and the frame
    // turns it into a state, after which the icon must be drawn again.
    dispatchPendingMessages();
    response->vBlankCallback();
    EXPECT_FALSE (response->isActive());
    EXPECT_GT (countColour (render(), idleIconColour), 0);
}

TEST_F (ModResponseTest, OpenPopupShowsTheTraceWithoutDestinations)
{
    auto open = false;
    // The response asks this function during a frame, so changing the captured flag has no effect
    // until the next vBlankCallback().
    response->isPopupOpen = [&open] { return open; };
    response->vBlankCallback();
    EXPECT_FALSE (response->isActive());
    open = true;
    response->vBlankCallback();
    EXPECT_TRUE (response->isActive());
}

// Showing the still icon it leaves the frame clock; a connection, a new
// modulator and the popup each take it up again.
TEST_F (ModResponseTest, AnIdleResponseRestsOffTheFrameClockUntilSomethingMayChangeIt)
{
    auto open = false;
    response->isPopupOpen = [&open] { return open; };
    response->setCallVBlankCallback (true);
    // Runs one frame and tells whether the response has left the frame clock after it. The frame
    // is part of the check, since the decision to rest is made there.
    const auto rests = [this]
    {
        response->vBlankCallback();
        return ! response->isCallingVBlankCallback();
    };

    ASSERT_TRUE (rests());
    const auto p = findParameter ({ m });
    ASSERT_GE (p, 0);
    connect (p, m);
    dispatchPendingMessages();
    // Checked before any further frame is run: the change itself must put the response back on the
    // clock, because no frame would reach it while it rests.
    EXPECT_TRUE (response->isCallingVBlankCallback()) << "a connection";
    EXPECT_FALSE (rests());
    EXPECT_TRUE (response->isActive());

    (void) manager().disconnectModulator (p, m);
    dispatchPendingMessages();
    // It was still on the clock when the connection went, so a single frame is enough to notice
    // that and to rest again.
    EXPECT_TRUE (rests());
    EXPECT_FALSE (response->isActive());

    // The same modulator is set once more; even without a change of index this has to wake the
    // response.
    response->setModulator (m, 0);
    EXPECT_TRUE (response->isCallingVBlankCallback()) << "a new modulator";
    EXPECT_TRUE (rests());

    open = true;
    // The flag alone cannot wake a resting response, which no longer gets the frames in which it
    // would ask. This call tells it to look again.
    response->popupOpenChanged();
    EXPECT_TRUE (response->isCallingVBlankCallback()) << "the popup";
    EXPECT_FALSE (rests());
    EXPECT_TRUE (response->isActive());
    open = false;
    // Closing needs no such call: with the popup open the response stays on the clock, so its next
    // frame sees the flag.
    EXPECT_TRUE (rests());
}

TEST_F (ModResponseTest, TraceScrollsInTheHistoryValuesAtTheirHeights)
{
    // An open popup makes the response show its trace, so no connection is needed in this test.
    response->isPopupOpen = [] { return true; };
    const auto h = static_cast<float> (response->getHeight());
    ASSERT_EQ (response->getTrace().size(), static_cast<size_t> (response->getWidth() + 1));

    // After a resize every entry lies below the lowest position a value reaches.
    for (const auto y : response->getTrace())
        EXPECT_GT (y, h - 5.0f);

    struct Case
    {
        float value;
        float y;
    };

    // Values keep 5 pixels from the top and the bottom. With a height of 60, silence lies at 55,
    // full level at 5 and a half at 30.
    const Case cases[] = { { 0.0f, h - 5.0f }, { 1.0f, 5.0f }, { 0.5f, h / 2.0f } };
    history().discardAll();

    for (const auto& c : cases)
        history().push (c.value);

    response->vBlankCallback();
    const auto& trace = response->getTrace();
    ASSERT_EQ (trace.size(), static_cast<size_t> (response->getWidth() + 1));

    // The three values fill the last places in the order they were pushed: of 121 entries they
    // take indices 118, 119 and 120.
    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_FLOAT_EQ (trace[trace.size() - std::size (cases) + i], cases[i].y) << cases[i].value;

    // The entry just before them, index 117, still has the resting height of 60, so exactly three
    // entries came in.
    EXPECT_FLOAT_EQ (trace[trace.size() - std::size (cases) - 1], h) << "older entries moved";

    // Nothing new: the trace stays.
    const auto before = std::vector<float> (trace.begin(), trace.end());
    response->vBlankCallback();
    EXPECT_EQ (std::vector<float> (trace.begin(), trace.end()), before);
}

TEST_F (ModResponseTest, BypassItemsActOnAllOrOneDestination)
{
    const auto destinations = connectThree();
    ASSERT_EQ (destinations.size(), 3u);
    // Also pins the order: destinations are listed by ascending parameter index, just as
    // connectThree() collected them.
    EXPECT_EQ (response->getDestinations(), destinations);

    struct Case
    {
        const char* what;
        std::vector<bool> before;
        int choice; // -1: bypass all; otherwise the destination toggled
        const char* allText;
        std::vector<bool> after;
    };

    // The wording depends on all three: one bypassed destination still offers Bypass All, and
    // Enable All appears only when none is left enabled. The last two rows flip a single
    // destination, one in each direction, and leave the others alone.
    const Case cases[] = {
        { "one bypassed", { false, true, false }, -1, "Bypass All", { true, true, true } },
        { "all bypassed", { true, true, true }, -1, "Enable All", { false, false, false } },
        { "toggle the bypassed one", { false, true, false }, 1, "Bypass All", { false, false, false } },
        { "toggle an enabled one", { false, false, false }, 2, "Bypass All", { false, false, true } },
    };

    for (const auto& c : cases)
    {
        // All three flags are set anew in each round, since the connections are shared and the
        // round before has changed them.
        for (size_t i = 0; i < 3; ++i)
            manager().setModulationBypassed (destinations[i], m, c.before[i]);

        auto items = itemsOf (response->buildMenu());
        EXPECT_EQ (items[TVKModResponse::bypassAllId].text, c.allText) << c.what;

        for (size_t i = 0; i < 3; ++i)
        {
            // Item ids are a base plus the parameter's index, with separate bases for bypassing
            // and removing, so one destination is found in both groups.
            const auto& item = items[TVKModResponse::firstBypassId + destinations[i]];
            EXPECT_EQ (item.text, getParameterSpec (destinations[i]).name) << c.what;
            EXPECT_EQ (item.isTicked, c.before[i]) << c.what;
            EXPECT_EQ (items[TVKModResponse::firstRemoveId + destinations[i]].text, item.text) << c.what;
        }

        // Stands for the user's choice: a negative number takes the item for all, any other picks
        // one of the three destinations.
        response->handleMenuResult (c.choice < 0
                                        ? TVKModResponse::bypassAllId
                                        : TVKModResponse::firstBypassId + destinations[static_cast<size_t> (c.choice)]);

        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (manager().isModulationBypassed (destinations[i], m), c.after[i]) << c.what << " " << i;
    }
}

TEST_F (ModResponseTest, MenuOffersTheMatrixOnlyWhenItExistsAndResetAlways)
{
    struct Case
    {
        bool matrix;
        bool connected;
        std::vector<int> present, absent;
    };

    // The rows build on each other. Nothing disconnects between them, so the connected row has to
    // come last, or the rows that expect no connection items would find some.
    const Case cases[] = {
        { false, false, { TVKModResponse::resetId }, { 1, 2, 1153 } },
        { true, false, { 1, TVKModResponse::resetId }, { 2, 1153 } },
        { true, true, { 1, 2, 1153, TVKModResponse::resetId }, {} },
    };

    // Only looked up here; the connection is made in the loop, by the row that asks for it.
    const auto p = findParameter ({ m });
    ASSERT_GE (p, 0);

    for (const auto& c : cases)
    {
        manager().matrixViewAvailable = c.matrix;

        if (c.connected)
            connect (p, m);

        auto items = itemsOf (response->buildMenu());

        for (const auto id : c.present)
            EXPECT_EQ (items.count (id), 1u) << id;

        for (const auto id : c.absent)
            EXPECT_EQ (items.count (id), 0u) << id;
    }

    EXPECT_EQ (itemsOf (response->buildMenu())[1].text, "View in Mod Matrix");
    EXPECT_EQ (itemsOf (response->buildMenu())[TVKModResponse::resetId].text, "Reset modulator");
}

TEST_F (ModResponseTest, RemoveItemsDisconnectOneOrAll)
{
    auto destinations = connectThree();
    ASSERT_EQ (destinations.size(), 3u);

    response->handleMenuResult (TVKModResponse::firstRemoveId + destinations[1]);
    // Read without a dispatch in between: the list of destinations is up to date as soon as the
    // choice has been handled.
    EXPECT_EQ (response->getDestinations(), (std::vector<int> { destinations[0], destinations[2] }));

    // Chosen again after it went (the menu is asynchronous): nothing happens.
    response->handleMenuResult (TVKModResponse::firstRemoveId + destinations[1]);
    // The stale bypass choice is tried too, since neither may bring the removed connection back.
    response->handleMenuResult (TVKModResponse::firstBypassId + destinations[1]);
    EXPECT_FALSE (manager().isModulatorConnected (destinations[1], m));

    // Highlighted first, because removing the last connections must also take the highlight away
    // from this modulator.
    highlight().setHighlightedModulator (m);
    response->handleMenuResult (TVKModResponse::removeAllId);
    EXPECT_TRUE (response->getDestinations().empty());
    EXPECT_NE (highlight().getHighlightedModulator(), m);
}

TEST_F (ModResponseTest, ResetRestoresTheNodeAndPostsItsIndex)
{
    auto* node = graph().getNodeProcessor (m + 3);
    ASSERT_NE (node, nullptr);
    auto state = node->getState();
    // A property the test itself adds. If it is still there afterwards, the node's state was not
    // restored.
    const juce::Identifier probe ("responseResetProbe");
    state.setProperty (probe, 1, nullptr);

    BusRecorder bus (realInterface(), { TVKMessageNames::MODULATOR_RESET });
    response->handleMenuResult (TVKModResponse::resetId);
    dispatchPendingMessages();
    // Asks the node for its state again and does not use the tree held above, so the check also
    // works if the reset replaces the tree.
    EXPECT_FALSE (node->getState().hasProperty (probe)) << "the node was not reset";
    ASSERT_EQ (bus.names, juce::StringArray ({ TVKMessageNames::MODULATOR_RESET }));
    // The message carries the node's index, m + 3, and not the modulator's own index m.
    EXPECT_EQ ((int) bus.arguments[0][0], m + 3);
}

TEST_F (ModResponseTest, ClicksOpenTheQuickViewOrTheMatrix)
{
    const juce::StringArray heard { TVKMessageNames::OPEN_MOD_MATRIX, TVKMessageNames::CLOSE_MOD_MATRIX,
                                    TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW };

    struct Case
    {
        const char* what;
        int keys;
        // The -2 is replaced by m in the loop; -1 means that no modulator is selected.
        int selectedBefore; // -2: this modulator
        // Both lists are cumulative: one recorder runs through press and release, so afterRelease
        // repeats what the press already sent.
        juce::StringArray onPress, afterRelease;
        int quickViewArgument; // the last quick view's second argument; 0: void
        bool selectedAfter;
        int heldMs = 0; // between press and release, the pointer still
    };

    // A plain click acts on release. With ctrl, or when the matrix already shows this modulator,
    // the press switches the matrix first and the release then asks for the quick view with a
    // second argument of 1.
    const Case cases[] = {
        { "matrix closed", 0, -1, {}, { TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW }, 0, false },
        // The framework counts a press over 300 ms as dragged; held still, it is a click.
        { "matrix closed, press held", 0, -1, {}, { TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW }, 0, false, 900 },
        { "ctrl",
          juce::ModifierKeys::ctrlModifier,
          -1,
          { TVKMessageNames::OPEN_MOD_MATRIX, TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW },
          { TVKMessageNames::OPEN_MOD_MATRIX, TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW,
            TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW },
          1,
          true },
        { "matrix shows it",
          0,
          -2,
          { TVKMessageNames::CLOSE_MOD_MATRIX },
          { TVKMessageNames::CLOSE_MOD_MATRIX, TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW },
          1,
          true },
    };

    for (const auto& c : cases)
    {
        auto& matrix = *manager().matrixState;
        matrix.selectedModulator = c.selectedBefore == -2 ? m : c.selectedBefore;
        // A new recorder in each round, so no messages from an earlier row are counted. It listens
        // only to the three names above.
        BusRecorder bus (realInterface(), heard);
        ModulationMouse mouse;
        const auto centre = response->getLocalBounds().getCentre();
        mouse.press (*response, centre, c.keys);
        // Delivers what the press has sent before the release is made; otherwise the two steps
        // could not be told apart.
        dispatchPendingMessages();
        EXPECT_EQ (bus.names, c.onPress) << c.what;
        mouse.wait (c.heldMs);
        mouse.release (*response, centre, c.keys);
        dispatchPendingMessages();
        EXPECT_EQ (bus.names, c.afterRelease) << c.what;
        // Ends the test if nothing was recorded, since back() on an empty list is undefined.
        ASSERT_FALSE (bus.arguments.empty()) << c.what;
        EXPECT_EQ ((int) bus.arguments.back()[0], m) << c.what;
        // A plain click sends no second argument at all, so the row with 0 expects a void value
        // and not the number 0.
        EXPECT_EQ (c.quickViewArgument == 0 ? bus.arguments.back()[1].isVoid() : (int) bus.arguments.back()[1] == 1,
                   true)
            << c.what;
        EXPECT_EQ (matrix.selectedModulator == m, c.selectedAfter) << c.what;
        matrix.selectedModulator = -1;
    }
}
} // namespace orvia::test::response
