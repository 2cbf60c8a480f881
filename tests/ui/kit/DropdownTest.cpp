/*
 * Exercises the whole dropdown: a combo box between two arrow buttons, with a style object that
 * sets colours, layout and list placement. The arrows change the selection at once, but a bound
 * property follows later through the message loop. Style fields are plain data that take effect
 * through applyStyle(), while setStyle() installs a numbered style. Mouse tests send clicks
 * through a window, and the last test asks the look and feel for its menu options without opening
 * a list.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "KitTestSupport.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKLabel.h"

namespace
{
class DropdownTest : public orvia::test::KitSuite
{
protected:
    // Returns the first label among the box's direct children, or null. Tests look it up again
    // after applying a style instead of relying on an earlier pointer.
    static TVKLabel* textBoxOf (TVKDropdown& dropdown)
    {
        for (auto* child : dropdown.comboBox->getChildren())
            if (auto* label = dynamic_cast<TVKLabel*> (child))
                return label;

        return nullptr;
    }
};

// The arrows step to the previous or next enabled item, wrapping at the ends.
struct StepCase
{
    const char* name;
    std::vector<int> ids;
    // These items are switched off outright, whereas `skipped` items are passed over by the arrows
    // and must still be enabled afterwards.
    std::set<int> disabled;
    std::set<int> skipped;
    int selected; // 0: none
    bool forwards;
    // The ID selected after one click. It equals `selected` where the arrow has nowhere to go.
    int expected;
};

class DropdownSteps : public DropdownTest, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P (DropdownSteps, ArrowStepsToTheNextEnabledItem)
{
    const auto& param = GetParam();
    TVKDropdown dropdown (&processor());

    for (const auto id : param.ids)
        dropdown.comboBox->addItem ("Item " + juce::String (id), id);

    for (const auto id : param.disabled)
        dropdown.comboBox->setItemEnabled (id, false);

    dropdown.comboBox->arrowSkippedItemIds = param.skipped;
    // Set silently, so the click below is the first change that notifies. ID 0 leaves nothing
    // selected.
    dropdown.comboBox->setSelectedId (param.selected, juce::dontSendNotification);

    (param.forwards ? dropdown.rightArrowButton : dropdown.leftArrowButton)->onClick();
    // Read without pumping messages: the selection itself has moved by the time onClick() returns.
    EXPECT_EQ (dropdown.comboBox->getSelectedId(), param.expected);

    // A skipped item stays choosable from the list.
    for (const auto id : param.skipped)
        EXPECT_TRUE (dropdown.comboBox->isItemEnabled (id)) << id;
}

// With nothing selected, forwards starts at the first item and backwards at the last. If all items
// are disabled the selection stays at 2 in both directions. Stepping relies on IDs numbered 1 to
// N: with 10, 20 and 30 a step from 20 stays at 20.
INSTANTIATE_TEST_SUITE_P (Cases, DropdownSteps,
                          ::testing::Values (StepCase { "next", { 1, 2, 3 }, {}, {}, 2, true, 3 },
                                             StepCase { "nextWraps", { 1, 2, 3 }, {}, {}, 3, true, 1 },
                                             StepCase { "previousWraps", { 1, 2, 3 }, {}, {}, 1, false, 3 },
                                             StepCase { "overDisabled", { 1, 2, 3 }, { 2 }, {}, 1, true, 3 },
                                             StepCase { "overSkipped", { 1, 2, 3 }, {}, { 2 }, 1, true, 3 },
                                             StepCase { "noneSelectedNext", { 1, 2, 3 }, {}, {}, 0, true, 1 },
                                             StepCase { "noneSelectedPrevious", { 1, 2, 3 }, {}, {}, 0, false, 3 },
                                             StepCase { "allDisabled", { 1, 2, 3 }, { 1, 2, 3 }, {}, 2, true, 2 },
                                             StepCase {
                                                 "allDisabledPrevious", { 1, 2, 3 }, { 1, 2, 3 }, {}, 2, false, 2 },
                                             StepCase { "idsOutsideOneToN", { 10, 20, 30 }, {}, {}, 20, true, 20 }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (DropdownTest, AStepReachesTheBindingAfterTheMessageLoop)
{
    const juce::Identifier property { "KIT_TEST_DROPDOWN" };
    auto& session = processor().getSessionInfo()->getValueTree();
    TVKDropdown dropdown (&processor());
    dropdown.comboBox->addItemList ({ "A", "B", "C" }, 1);
    dropdown.comboBox->attachToValueTree (101010101, property);
    // Synchronous, so the property already holds index 0 before the arrow is clicked.
    dropdown.comboBox->setSelectedId (1, juce::sendNotificationSync);

    dropdown.rightArrowButton->onClick();
    // The step has selected ID 2, but the property still shows the old index. It becomes 1 once
    // messages are dispatched, so code that reads the binding right after a click sees the
    // previous value.
    EXPECT_EQ (static_cast<int> (session[property]), 0);
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return static_cast<int> (session[property]) == 1; }));
    // This fixture has no clean-up of its own, so the test removes the property from the session
    // itself.
    session.removeProperty (property, nullptr);
}

// Where the parts go at 200 x 24 by style.
struct LayoutCase
{
    const char* name;
    int style; // 0: the default
    // In the dropdown's own coordinates, so the three rectangles can be compared along one
    // 200-pixel row.
    juce::Rectangle<int> left, right, combo;
    bool arrowsShown;
};

class DropdownLayout : public DropdownTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (DropdownLayout, PartsLieWhereTheStyleSays)
{
    const auto& param = GetParam();
    TVKDropdown dropdown (&processor());

    // Style 0 makes no setStyle() call and so tests what the constructor installs.
    if (param.style != 0)
        dropdown.setStyle (param.style);

    dropdown.setSize (200, 24);
    EXPECT_EQ (dropdown.leftArrowButton->getBounds(), param.left);
    EXPECT_EQ (dropdown.rightArrowButton->getBounds(), param.right);
    EXPECT_EQ (dropdown.comboBox->getBounds(), param.combo);
    EXPECT_EQ (dropdown.leftArrowButton->isVisible(), param.arrowsShown);
    EXPECT_EQ (dropdown.rightArrowButton->isVisible(), param.arrowsShown);
}

// The layouts are symmetrical. In the default style the arrows cover 5 to 20 and 180 to 195 and
// the box 35 to 165, which leaves 15 pixels of bare face on either side of the text. Styles 3 and
// 6 shrink the arrows to zero width and give the box all 200 pixels.
INSTANTIATE_TEST_SUITE_P (
    Styles, DropdownLayout,
    ::testing::Values (
        LayoutCase { "darkPrimary", 0, { 5, 0, 15, 24 }, { 180, 0, 15, 24 }, { 35, 0, 130, 24 }, true },
        LayoutCase { "flatTextWithLabel", 3, { 0, 0, 0, 24 }, { 200, 0, 0, 24 }, { 0, 0, 200, 24 }, false },
        LayoutCase { "flatTextCentered", 4, { 0, 0, 15, 24 }, { 185, 0, 15, 24 }, { 15, 0, 170, 24 }, true },
        LayoutCase { "darkMini", 5, { 2, 0, 15, 24 }, { 183, 0, 15, 24 }, { 17, 0, 166, 24 }, true },
        LayoutCase { "solidDownArrow", 6, { 0, 0, 0, 24 }, { 200, 0, 0, 24 }, { 0, 0, 200, 24 }, false }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST_F (DropdownTest, OutlineIsAPillInsideTheBounds)
{
    TVKDropdown dropdown (&processor());
    dropdown.setSize (200, 24);
    EXPECT_EQ (dropdown.outline.getBounds(), juce::Rectangle<float> (0.5f, 0.5f, 199.0f, 23.0f));
    // Corners of half the height: the ends are half circles.
    EXPECT_TRUE (dropdown.outline.contains (12.5f, 12.0f));
    // The left end is an arc of radius 11.5 around (12, 12). The point (2, 2) is about 14.1 away
    // and so falls outside, and (198, 22) mirrors it at the other end.
    EXPECT_FALSE (dropdown.outline.contains (2.0f, 2.0f));
    EXPECT_FALSE (dropdown.outline.contains (198.0f, 22.0f));
    // Halfway along, the top edge is straight and lies at 0.5, so y = 1 is already inside.
    EXPECT_TRUE (dropdown.outline.contains (100.0f, 1.0f));
}

TEST_F (DropdownTest, StyleFieldsShowOnlyAfterApplyStyle)
{
    TVKDropdown dropdown (&processor());
    dropdown.setSize (200, 24);
    auto* before = textBoxOf (dropdown);
    ASSERT_NE (before, nullptr);
    EXPECT_EQ (before->textColour.getARGB(), 0xFFF2F2F5u);

    // Writing fields alone must not alter what is shown, so several can be set before one
    // applyStyle() puts them all into effect.
    dropdown.style->textColour = juce::Colour (0xFF22D47E);
    dropdown.style->labelText = "Key";
    dropdown.style->showArrows = false;
    EXPECT_EQ (textBoxOf (dropdown)->textColour.getARGB(), 0xFFF2F2F5u);
    EXPECT_TRUE (dropdown.leftArrowButton->isVisible());

    dropdown.applyStyle();
    // Looked up afresh, because applying a style may leave the box with a different label object.
    auto* after = textBoxOf (dropdown);
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (after->textColour.getARGB(), 0xFF22D47Eu);
    EXPECT_EQ (after->prefixText, "Key");
    EXPECT_FALSE (dropdown.leftArrowButton->isVisible());
    // Hiding the arrows also widens the box, from 35 to 165 with arrows to 15 to 185 without.
    EXPECT_EQ (dropdown.comboBox->getBounds(), juce::Rectangle<int> (15, 0, 170, 24));
}

// The value follows the label text, each in its colour, on a transparent face.
TEST_F (DropdownTest, LabelTextPrecedesTheValueInItsColour)
{
    const juce::Colour labelColour (0xFFFF4647), valueColour (0xFF72E0E7);
    TVKDropdown dropdown (&processor());
    // The style is chosen before its fields are set, since setStyle() installs another style
    // object and would lose them.
    dropdown.setStyle (6);
    dropdown.style->labelText = "Key";
    dropdown.style->labelColour = labelColour;
    dropdown.style->textColour = valueColour;
    dropdown.style->justification = juce::Justification::centredLeft;
    dropdown.applyStyle();
    dropdown.setSize (200, 24);
    dropdown.comboBox->addItemList ({ "Minor" }, 1);
    dropdown.comboBox->setSelectedId (1, juce::dontSendNotification);

    const auto image = orvia::test::freshSnapshot (dropdown);
    const auto label = orvia::test::areaOfColour (image, labelColour, 40);
    const auto value = orvia::test::areaOfColour (image, valueColour, 40);
    // Both areas must be found first: an empty rectangle could satisfy the position check below
    // without anything being drawn.
    ASSERT_FALSE (label.isEmpty());
    ASSERT_FALSE (value.isEmpty());
    // The whole label has to end before the value begins, so the two may not overlap.
    EXPECT_LT (label.getRight(), value.getX());

    // Without label text only the value is drawn.
    dropdown.style->labelText = {};
    dropdown.applyStyle();
    EXPECT_TRUE (orvia::test::areaOfColour (orvia::test::freshSnapshot (dropdown), labelColour, 40).isEmpty());
}

TEST_F (DropdownTest, NumberedStylesSetHoverDarkeningAndNoneClearsIt)
{
    TVKDropdown dropdown (&processor());
    EXPECT_FALSE (dropdown.comboBox->darkenTextOnHover);
    // Style 5 leaves the flag as it finds it: still false here, and still true further down after
    // style 3 has set it. The result therefore depends on the order in which styles were applied.
    dropdown.setStyle (5);
    EXPECT_FALSE (dropdown.comboBox->darkenTextOnHover);
    dropdown.setStyle (3);
    EXPECT_TRUE (dropdown.comboBox->darkenTextOnHover);
    // The flag has to reach the label too, as well as the box.
    EXPECT_TRUE (textBoxOf (dropdown)->darkenTextOnHover);
    dropdown.setStyle (5);
    EXPECT_TRUE (dropdown.comboBox->darkenTextOnHover);
    // Confirms that the style really changed while the hover flag stayed on.
    EXPECT_NE (dynamic_cast<TVKDD_DarkMini*> (dropdown.style.get()), nullptr);
}

TEST_F (DropdownTest, PressesOnTheArrowsNeverReachOnMouseDown)
{
    // Declared before the dropdown, so the dropdown is destroyed first and detaches itself from a
    // window that still exists.
    orvia::test::QuietWindow window ({ 200, 24 });
    TVKDropdown dropdown (&processor());
    dropdown.setBounds (0, 0, 200, 24);
    dropdown.comboBox->addItemList ({ "A", "B" }, 1);
    window.addAndMakeVisible (dropdown);
    // The framework asks the display where the pointer is: it is kept off the window.
    orvia::test::PointerLock pointer;
    // Fifty pixels beyond the bottom right corner, so the real pointer cannot interfere with the
    // simulated clicks.
    juce::Desktop::setMousePosition (window.getScreenBounds().getBottomRight() + juce::Point<int> (50, 50));
    int presses = 0;
    juce::Component* pressed = nullptr;
    dropdown.onMouseDown = [&] (const juce::MouseEvent& e)
    {
        ++presses;
        pressed = e.originalComponent;
    };

    // With the default layout, x = 12 falls in the left arrow (5 to 20) and x = 187 in the right
    // one (180 to 195).
    orvia::test::clickThroughWindow (window, { 12, 12 });  // left arrow
    orvia::test::clickThroughWindow (window, { 187, 12 }); // right arrow
    EXPECT_EQ (presses, 0);

    // The text: after the box opened its list.
    orvia::test::clickThroughWindow (window, { 100, 12 });
    EXPECT_EQ (presses, 1);
    EXPECT_TRUE (dropdown.comboBox->isPopupActive());
    // The press may land on the label inside the box, so a child of the box is accepted as the
    // source as well.
    EXPECT_TRUE (pressed == dropdown.comboBox.get() || dropdown.comboBox->isParentOf (pressed));
    // The list has to be closed before the next click, which an open menu could otherwise take as
    // its dismissal.
    dropdown.comboBox->hidePopup();
    orvia::test::closeMenus();

    // The face between an arrow and the text: once.
    orvia::test::clickThroughWindow (window, { 27, 12 });
    // x = 27 lies in the gap between the left arrow's end at 20 and the box's start at 35, so the
    // dropdown itself is the source. The count rises by exactly one.
    EXPECT_EQ (presses, 2);
    EXPECT_EQ (pressed, &dropdown);
}

TEST_F (DropdownTest, ListOpensWhereTheStyleSays)
{
    orvia::test::QuietWindow window ({ 200, 24 });
    TVKDropdown dropdown (&processor());
    dropdown.setBounds (0, 0, 200, 24);
    window.addAndMakeVisible (dropdown);
    dropdown.style->popupOffset = { 10, -4 };
    dropdown.style->popupDirection = 0;
    // Needed for the new offset and direction to take effect, as with other style fields.
    dropdown.applyStyle();

    auto& box = *dropdown.comboBox;
    juce::Label label;
    // Calls the look and feel directly, so placement is checked without showing a menu. The label
    // is there because the call requires one.
    const auto options = dropdown.dropdownLookAndFeel->getOptionsForComboBoxPopupMenu (box, label);
    // The offset shifts the box's screen area 10 right and 4 up and leaves its size alone.
    EXPECT_EQ (options.getTargetScreenArea(), box.getScreenBounds() + juce::Point<int> (10, -4));
    // Direction 0 in the style means upwards.
    EXPECT_EQ (options.getPreferredPopupDirection(), juce::PopupMenu::Options::PopupDirection::upwards);
    EXPECT_EQ (options.getMinimumWidth(), 156); // 1.2 x 130
    EXPECT_EQ (options.getTargetComponent(), &box);
}
} // namespace
