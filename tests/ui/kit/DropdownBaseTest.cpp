/*
 * Exercises the combo box inside a dropdown while it is bound to a host parameter, to a property
 * of a value tree, or to both. The fixture picks its parameters by the shape of their range, fills
 * the box with six items and puts the processor's state back after the test. Selections made with
 * a synchronous notification are checked straight after the call, while changes that come from
 * outside are awaited by pumping the message loop. The later tests cover the lock and reset menus,
 * the ticks in nested menus and the items that the arrows pass over.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "constants/TVKParameterIdentifiers.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "parameters/TVKParameterManager.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKLabel.h"

namespace
{
// Attaching with this ID binds the box to the tree that getSessionInfo()->getValueTree() returns,
// so the tests read results there.
constexpr int sessionTree = 101010101;
// Attaching with a node's ID binds to that node's own tree instead, and the write then involves
// the node's render gate.
constexpr int pitchDetectionNode = 24;
const juce::Identifier testProperty { "KIT_TEST_DROPDOWN" };

// Records, in order, what the host hears of one parameter and every write of
// the test property to one tree.
class WriteRecorder final : private juce::AudioProcessorParameter::Listener, private juce::ValueTree::Listener
{
public:
    // A juce::ValueTree is a handle to shared data, but listeners belong to the handle they were
    // added to. The copy kept in the member therefore has to live as long as the recorder, and
    // removal must go through the same handle.
    WriteRecorder (juce::AudioProcessorParameter& parameterToWatch, juce::ValueTree treeToWatch)
        : parameter (parameterToWatch), tree (std::move (treeToWatch))
    {
        parameter.addListener (this);
        tree.addListener (this);
    }

    // A recorder is local to a test body, so it stops listening before TearDown resets parameters
    // and removes the property.
    ~WriteRecorder() override
    {
        parameter.removeListener (this);
        tree.removeListener (this);
    }

    // Holds "begin", "value", "end" and "property" in order of arrival, so one comparison checks
    // both the order and the number of writes.
    std::vector<std::string> events;
    // The normalised value last heard. The start value of -1 lies outside 0 to 1 and so cannot be
    // mistaken for a real one.
    float lastValue = -1.0f;

private:
    void parameterValueChanged (int, float newValue) override
    {
        events.push_back ("value");
        lastValue = newValue;
    }

    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    // JUCE also reports changes in subtrees here, and the filter looks at the property name, not
    // at the tree it changed in.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property == testProperty)
            events.push_back ("property");
    }

    // Held by reference: the parameter must outlive the recorder, whose destructor still uses it.
    juce::AudioProcessorParameter& parameter;
    juce::ValueTree tree;
};

class DropdownBaseTest : public orvia::test::KitSuite
{
protected:
    // Both lookups must succeed before the dropdown is built, since the tests index parameters
    // with their results. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        KitSuite::SetUp();
        parameterIndex = findParameter (1.0);
        continuousIndex = findParameter (0.0);
        ASSERT_GE (parameterIndex, 0);
        ASSERT_GE (continuousIndex, 0);
        dropdown = std::make_unique<TVKDropdown> (&processor());
        dropdown->setSize (200, 24);
        // IDs start at 1, so the item at index i has ID i + 1: "Three" is at index 3 with ID 4. ID
        // 0 stays free for "nothing selected".
        box().addItemList ({ "Zero", "One", "Two", "Three", "Four", "Five" }, 1);
    }

    // Undoes whatever a test may have left on the processor: parameter values, locks, and the
    // property in both trees. Removing a property that was not set does nothing.
    void TearDown() override
    {
        // The box goes first, so the resets below do not reach a dropdown that is still bound.
        dropdown.reset();
        for (auto index : { parameterIndex, continuousIndex })
        {
            auto* parameter = processor().getParameterManager()->getParameter (index);
            // Both calls use the normalised scale, so the default needs no conversion.
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
        }

        auto* session = processor().getSessionInfo();
        session->setParameterLocked (TVKConstants::getParameterID (parameterIndex), false);
        session->setPropertyLocked (sessionTree, testProperty, false);
        session->getValueTree().removeProperty (testProperty, nullptr);
        processor().getParameterManager()->getNodeValueTree (pitchDetectionNode).removeProperty (testProperty, nullptr);
        KitSuite::TearDown();
    }

    // A linear parameter whose plain values run from 0 to at least 5, in
    // steps of `interval` (0: continuous).
    static int findParameter (double interval)
    {
        for (int i = 0; i < 1150; ++i)
            if (auto* parameter = processor().getParameterManager()->getParameter (i))
            {
                const auto& range = parameter->getCurrentMapping().range;

                // Starting at 0 with no skew lets a plain value be compared with an item index
                // directly, and an end of 5 or more leaves room for all six items. The interval is
                // compared exactly, so 1.0 finds a stepped parameter and 0.0 a continuous one.
                if (range.start == 0.0 && range.end >= 5.0 && range.interval == interval && range.skew == 1.0)
                    return i;
            }

        return -1;
    }

    TVKDropdownBase& box() { return *dropdown->comboBox; }
    TVKParameter& parameter() { return *processor().getParameterManager()->getParameter (parameterIndex); }

    // Looks at direct children and returns the first label, or null if there is none, so callers
    // check the result first.
    static TVKLabel* textBoxOf (TVKDropdownBase& comboBox)
    {
        for (auto* child : comboBox.getChildren())
            if (auto* label = dynamic_cast<TVKLabel*> (child))
                return label;

        return nullptr;
    }

    // Gives one string per entry, ID then text, such as "2 Reset", so a single comparison covers
    // IDs, wording and order. The iterator stays on the top level and does not enter submenus.
    static juce::StringArray itemsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);

        return items;
    }

    int parameterIndex = -1;
    int continuousIndex = -1;
    std::unique_ptr<TVKDropdown> dropdown;
};

// A plain value selects the index nearest to it, ties to even.
struct PlainCase
{
    float plain;
    int index;
};

// Uses WithParamInterface rather than TestWithParam because the fixture already brings in the test
// base class.
class DropdownBasePlainValues : public DropdownBaseTest, public ::testing::WithParamInterface<PlainCase>
{
};

TEST_P (DropdownBasePlainValues, PlainValueSelectsTheNearestIndex)
{
    // The continuous parameter is needed here: a stepped one would snap 2.5 to a whole number
    // before the box could round it.
    box().setParameter (continuousIndex);
    processor().getParameterManager()->getParameter (continuousIndex)->setPlainValueNotifyingHost (GetParam().plain);
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return box().getSelectedItemIndex() == GetParam().index; }))
        << box().getSelectedItemIndex();
}

// The two ties tell the rounding rules apart: rounding halves up would turn 2.5 into 3, and
// cutting off the fraction would turn 3.5 into 3.
INSTANTIATE_TEST_SUITE_P (Values, DropdownBasePlainValues,
                          ::testing::Values (PlainCase { 2.0f, 2 }, PlainCase { 2.5f, 2 }, PlainCase { 3.5f, 4 },
                                             PlainCase { 4.4f, 4 }));

TEST_F (DropdownBaseTest, AValueBeyondTheItemsDeselects)
{
    box().setParameter (parameterIndex);
    // Calls the handler directly with the plain value as second argument. The first is 0 in both
    // calls, so the second alone decides the outcome.
    box().parameterValueChanged (0.0f, 2.0f);
    EXPECT_EQ (box().getSelectedItemIndex(), 2);
    box().parameterValueChanged (0.0f, 9.0f);
    // Index 9 has no item among six, so the box ends with ID 0, which in JUCE means no selection,
    // rather than keeping index 2.
    EXPECT_EQ (box().getSelectedId(), 0);
}

TEST_F (DropdownBaseTest, OneSelectionWritesParameterThenPropertyInOneGesture)
{
    box().setParameter (parameterIndex);
    box().attachToValueTree (sessionTree, testProperty);
    // Created after both bindings, so anything they cause is not recorded.
    WriteRecorder recorder (parameter(), processor().getSessionInfo()->getValueTree());

    box().setSelectedItemIndex (3, juce::sendNotificationSync);

    // The exact list rules out a second gesture or a repeated write, and shows that the gesture is
    // closed before the property is touched.
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin", "value", "end", "property" }));
    // Index 3 is the plain value 3, and the host hears it normalised: on a range of 0 to 12 that
    // would be 0.25.
    EXPECT_FLOAT_EQ (recorder.lastValue,
                     static_cast<float> (parameter().getCurrentMapping().range.convertTo0to1 (3.0)));
    EXPECT_EQ (static_cast<int> (processor().getSessionInfo()->getValueTree()[testProperty]), 3);
}

// What a selection writes to the property: the index or the ID.
struct WriteCase
{
    const char* name;
    bool valuesAreItemIds;
    int selectIndex;
    int written;
};

class DropdownBaseWrites : public DropdownBaseTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P (DropdownBaseWrites, SelectionWritesIndexOrId)
{
    const auto param = GetParam();
    box().clear (juce::dontSendNotification);
    // Starting at 11 gives A, B and C the IDs 11, 12 and 13, so no index can pass for an ID.
    box().addItemList ({ "A", "B", "C" }, 11);
    box().valuesAreItemIds = param.valuesAreItemIds;
    box().attachToValueTree (sessionTree, testProperty);
    // 99 is neither an index nor an ID here. Without it the "firstIndex" row could pass with no
    // write at all, because an unset property also converts to 0.
    processor().getSessionInfo()->getValueTree().setProperty (testProperty, 99, nullptr);

    box().setSelectedItemIndex (param.selectIndex, juce::sendNotificationSync);
    EXPECT_EQ (static_cast<int> (processor().getSessionInfo()->getValueTree()[testProperty]), param.written);
}

// Selecting index 2 writes 2 as an index, or 11 + 2 = 13 as an ID.
INSTANTIATE_TEST_SUITE_P (Cases, DropdownBaseWrites,
                          ::testing::Values (WriteCase { "firstIndex", false, 0, 0 },
                                             WriteCase { "lastIndex", false, 2, 2 },
                                             WriteCase { "firstId", true, 0, 11 }, WriteCase { "lastId", true, 2, 13 }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (DropdownBaseTest, ClearingWithNotificationWritesNoSelection)
{
    box().attachToValueTree (sessionTree, testProperty);
    box().setParameter (parameterIndex);
    // Moves both bindings away from what clearing should leave, so the checks below see a real
    // change.
    box().setSelectedItemIndex (2, juce::sendNotificationSync);
    box().arrowSkippedItemIds = { 2, 3 };

    box().clearItems (juce::sendNotificationSync);
    // With nothing selected the index is -1, and the property receives it unclamped, unlike the
    // parameter.
    EXPECT_EQ (static_cast<int> (processor().getSessionInfo()->getValueTree()[testProperty]), -1);
    EXPECT_FLOAT_EQ (parameter().getValue(), 0.0f); // -1 clamped into the range
    EXPECT_TRUE (box().arrowSkippedItemIds.empty());
}

TEST_F (DropdownBaseTest, OutsideChangesSelectWithoutWritingBack)
{
    box().setParameter (parameterIndex);
    box().attachToValueTree (sessionTree, testProperty);
    WriteRecorder recorder (parameter(), processor().getSessionInfo()->getValueTree());

    processor().getSessionInfo()->getValueTree().setProperty (testProperty, 4, nullptr);
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return box().getSelectedItemIndex() == 4; }));
    // Lets messages still in the queue run, so a late write back would be recorded before the
    // comparison.
    orvia::test::dispatchPendingMessages();
    // The single entry is the test's own write. The parameter is bound as well, yet it hears
    // neither a gesture nor a value.
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "property" }));
}

TEST_F (DropdownBaseTest, NodePropertyIsWrittenWhileTheNodeIsHeld)
{
    box().attachToValueTree (pitchDetectionNode, testProperty);
    auto& gate = processor().getAudioGraphManager()->getNodeProcessor (pitchDetectionNode)->getRenderGate();
    auto heldDuringCallback = false;
    auto propertyDuringCallback = -1;
    // The callback samples the state in the middle of the write: the gate must be held and the
    // tree must already contain 5. The start values false and -1 make the test fail if the
    // callback does not run.
    box().onPropertyWriteLocked = [&]
    {
        heldDuringCallback = gate.isHeld();
        propertyDuringCallback = processor().getParameterManager()->getNodeValueTree (pitchDetectionNode)[testProperty];
    };

    box().setSelectedItemIndex (5, juce::sendNotificationSync);
    EXPECT_TRUE (heldDuringCallback);
    EXPECT_EQ (propertyDuringCallback, 5);
    // The gate must be free again once the selection call returns.
    EXPECT_FALSE (gate.isHeld());
}

TEST_F (DropdownBaseTest, LockedPropertyOffersUnlockAndUnlockingDropsTheBrackets)
{
    orvia::test::QuietWindow window ({ 220, 40 });
    // The window does not own the dropdown. As a local it is destroyed first, and the fixture
    // deletes the dropdown later.
    window.addAndMakeVisible (*dropdown);
    box().attachToValueTree (sessionTree, testProperty);
    box().setSelectedItemIndex (1, juce::sendNotificationSync);
    processor().getSessionInfo()->setPropertyLocked (sessionTree, testProperty, true);
    auto* label = textBoxOf (box());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getShownText(), "[One]");

    box().mouseDown (orvia::test::rightPressOn (box(), { 20.0f, 10.0f }));
    // A right press must open the lock menu in place of the item list. closeMenus() returning true
    // shows that a menu was up.
    EXPECT_FALSE (box().isPopupActive());
    EXPECT_TRUE (orvia::test::closeMenus());
    EXPECT_EQ (itemsOf (box().createPropertyMenu()), juce::StringArray ({ "1 Unlock" }));

    // Feeds in the result a click on the entry would give, so no real menu has to be operated.
    box().performPropertyMenuResult (TVKDropdownBase::lockPropertyItemId);
    EXPECT_FALSE (processor().getSessionInfo()->isPropertyLocked (sessionTree, testProperty));
    EXPECT_EQ (label->getShownText(), "One");
    EXPECT_EQ (itemsOf (box().createPropertyMenu()), juce::StringArray ({ "1 Lock" }));

    // A dismissed menu changes nothing.
    box().performPropertyMenuResult (0);
    EXPECT_FALSE (processor().getSessionInfo()->isPropertyLocked (sessionTree, testProperty));
}

TEST_F (DropdownBaseTest, ParameterOnlyOffersResetAndLock)
{
    orvia::test::QuietWindow window ({ 220, 40 });
    window.addAndMakeVisible (*dropdown);
    box().setParameter (parameterIndex);
    const auto id = TVKConstants::getParameterID (parameterIndex);

    box().mouseDown (orvia::test::rightPressOn (box(), { 20.0f, 10.0f }));
    EXPECT_FALSE (box().isPopupActive());
    EXPECT_TRUE (orvia::test::closeMenus());
    // The property menu uses ID 1 and the parameter menu 2 and 3, so the entries of the two do not
    // collide.
    EXPECT_EQ (itemsOf (box().createParameterMenu()), juce::StringArray ({ "2 Reset", "3 Lock" }));

    // The same ID locks and unlocks, depending on the current state, and the entry's text names
    // the action that comes next.
    box().performParameterMenuResult (TVKDropdownBase::lockParameterItemId);
    EXPECT_TRUE (processor().getSessionInfo()->isParameterLocked (id));
    EXPECT_EQ (itemsOf (box().createParameterMenu()), juce::StringArray ({ "2 Reset", "3 Unlock" }));
    box().performParameterMenuResult (TVKDropdownBase::lockParameterItemId);
    EXPECT_FALSE (processor().getSessionInfo()->isParameterLocked (id));

    // 1.0 is normalised and so means the top of the range.
    parameter().setValueNotifyingHost (1.0f);
    box().performParameterMenuResult (TVKDropdownBase::resetItemId);
    EXPECT_FLOAT_EQ (parameter().getValue(), parameter().getDefaultValue());
}

// Without the lock menu a right press is the framework's: no menu, no list;
// with neither binding there is nothing to offer.
TEST_F (DropdownBaseTest, RightPressWithoutLockMenuOrBindingShowsNothing)
{
    orvia::test::QuietWindow window ({ 220, 40 });
    window.addAndMakeVisible (*dropdown);

    // The first press happens with no binding, the second with a binding but the lock menu
    // switched off, so either condition alone is enough to suppress the menu.
    box().mouseDown (orvia::test::rightPressOn (box(), { 20.0f, 10.0f }));
    EXPECT_FALSE (orvia::test::closeMenus());

    box().setParameter (parameterIndex);
    box().lockMenuEnabled = false;
    box().mouseDown (orvia::test::rightPressOn (box(), { 20.0f, 10.0f }));
    EXPECT_FALSE (box().isPopupActive());
    EXPECT_FALSE (orvia::test::closeMenus());
}

TEST_F (DropdownBaseTest, TickFollowsTheTopLevelAncestorOfTheSelection)
{
    orvia::test::QuietWindow window ({ 220, 40 });
    window.addAndMakeVisible (*dropdown);
    box().clear (juce::dontSendNotification);
    juce::PopupMenu inner, outer, other;
    // addSubMenu takes its menu by value, so the inner menus must be filled before they are added.
    // Item 7 ends up two levels below "Outer".
    inner.addItem (7, "Seven");
    outer.addSubMenu ("Inner", inner);
    other.addItem (9, "Nine");
    box().getRootMenu()->addSubMenu ("Outer", outer);
    box().getRootMenu()->addSubMenu ("Other", other);
    box().addItem ("Plain", 3);

    // Reads the box's own root menu without entering submenus, so it reports ticks on top-level
    // entries.
    const auto ticks = [&]
    {
        juce::StringArray ticked;

        for (juce::PopupMenu::MenuItemIterator it (*box().getRootMenu(), false); it.next();)
            if (it.getItem().isTicked)
                ticked.add (it.getItem().text);

        return ticked;
    };

    box().setSelectedId (7, juce::dontSendNotification);
    // Opening the list is what brings the ticks up to date, so each selection is followed by
    // showPopup() before the ticks are read.
    box().showPopup();
    EXPECT_EQ (ticks(), juce::StringArray ({ "Outer" }));
    box().hidePopup();
    orvia::test::closeMenus();

    box().setSelectedId (9, juce::dontSendNotification);
    box().showPopup();
    // The exact match also shows that the earlier tick on "Outer" was taken away.
    EXPECT_EQ (ticks(), juce::StringArray ({ "Other" }));
    box().hidePopup();
    orvia::test::closeMenus();

    // Off, the ticks stay as they were.
    box().tickParentOfSelection = false;
    box().setSelectedId (7, juce::dontSendNotification);
    box().showPopup();
    EXPECT_EQ (ticks(), juce::StringArray ({ "Other" }));
    box().hidePopup();
}

TEST_F (DropdownBaseTest, SkippedItemsAreDisabledForAStepAndReported)
{
    box().arrowSkippedItemIds = { 4, 2, 40 };
    box().setItemEnabled (4, false);
    // Item 4 was disabled already and 40 does not exist, so 2 is the one item this call changed.
    // Returning just those lets the caller enable them again without touching items that were
    // disabled for another reason.
    EXPECT_EQ (box().disableArrowSkippedItems(), (std::vector<int> { 2 }));
    EXPECT_FALSE (box().isItemEnabled (2));
}
} // namespace
