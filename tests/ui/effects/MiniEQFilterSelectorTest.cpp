#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "EQPanelTestSupport.h"
#include "ui/controls/pads/PadMouse.h"
#include "ui/effects/TVKMiniEQFilterSelector.h"
#include "ui/kit/KitImageProbes.h"

// The band type chooser bound to slot A's EQ band 2 type, in an editor window.
namespace
{
namespace Keys = orvia::test::eqpanel::Keys;

const std::map<int, juce::String> names { { 0, "Low Pass" }, { 1, "Band Pass" }, { 2, "High Pass" }, { 3, "Notch" },
                                          { 4, "Peak" },     { 5, "Low Shelf" }, { 6, "High Shelf" } };

// Counts the changes the tree reports of one property.
class PropertyChanges final : public juce::ValueTree::Listener
{
public:
    PropertyChanges (juce::ValueTree treeToHear, juce::Identifier id) : tree (treeToHear), property (id)
    {
        tree.addListener (this);
    }

    ~PropertyChanges() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& changed) override
    {
        count += changed == property ? 1 : 0;
    }

    int count = 0;

private:
    juce::ValueTree tree;
    juce::Identifier property;
};

juce::Component* showingMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isShowing())
            return c;

    return nullptr;
}

class MiniEQFilterSelector : public orvia::test::eqpanel::EQSuite
{
protected:
    void SetUp() override
    {
        EQSuite::SetUp();
        selector = std::make_unique<TVKMiniEQFilterSelector> (&processor(), names);
        selector->setSize (66, 36);
        selector->attachToValueTree (orvia::test::eqpanel::slotAEQNode, Keys::filterType[1]);
        selector->onSelectionChanged = [this] { ++selections; };
    }

    void TearDown() override
    {
        selector.reset();
        EQSuite::TearDown();
    }

    std::unique_ptr<TVKMiniEQFilterSelector> selector;
    int selections = 0;
};

// A menu result writes its type (the one already set too, which the tree
// does not report as a change) and tells the panel; a dismissed menu does
// neither; a result past the list takes the last type.
TEST_F (MiniEQFilterSelector, AChosenItemWritesItsTypeAndTellsThePanel)
{
    struct Case
    {
        int result, type, treeChanges, selectionCalls;
    };

    for (const auto& c :
         { Case { 5, TVKIIRFilter::peak, 0, 1 }, Case { 4, 3, 1, 1 }, Case { 0, 4, 0, 0 }, Case { 12, 6, 1, 1 } })
    {
        SCOPED_TRACE (c.result);
        state().setProperty (Keys::filterType[1], TVKIIRFilter::peak, nullptr);
        selections = 0;
        PropertyChanges changes (state(), Keys::filterType[1]);

        selector->menuItemChosen (c.result);

        EXPECT_EQ (static_cast<int> (state()[Keys::filterType[1]]), c.type);
        EXPECT_EQ (changes.count, c.treeChanges);
        EXPECT_EQ (selections, c.selectionCalls);
        EXPECT_EQ (selector->shownIconType, c.type);
    }
}

// Seven items, ids type + 1, the current type ticked; none for a foreign type.
TEST_F (MiniEQFilterSelector, TheMenuListsTheTypesWithTheCurrentOneTicked)
{
    for (const int current : { 3, 9 })
    {
        SCOPED_TRACE (current);
        state().setProperty (Keys::filterType[1], current, nullptr);
        auto menu = selector->createMenu();
        juce::PopupMenu::MenuItemIterator it (menu);
        int id = 0;

        while (it.next())
        {
            const auto& item = it.getItem();
            ++id;
            EXPECT_EQ (item.itemID, id);
            EXPECT_EQ (item.text, names.at (id - 1));
            EXPECT_TRUE (item.isEnabled);
            EXPECT_EQ (item.isTicked, id - 1 == current);
        }

        EXPECT_EQ (id, 7);
    }
}

// Types set elsewhere (a preset, the EQ display) change the icon at once;
// a type outside 0 to 6 shows the Peak icon.
TEST_F (MiniEQFilterSelector, ATypeChangedElsewhereChangesTheIcon)
{
    state().setProperty (Keys::filterType[1], 0, nullptr);
    const auto lowPass = orvia::test::freshSnapshot (*selector);

    for (const auto& [type, shown] :
         { std::pair { 3, 3 }, std::pair { 6, 6 }, std::pair { 11, 4 }, std::pair { -2, 4 } })
    {
        SCOPED_TRACE (type);
        state().setProperty (Keys::filterType[1], type, nullptr);
        EXPECT_EQ (selector->shownIconType, shown);
        EXPECT_FALSE (orvia::test::samePixels (orvia::test::freshSnapshot (*selector), lowPass));
    }
}

// Every type icon and the arrow draw in the light grey at their natural
// size; the line icons stay lines (the Peak's bump is hollow).
TEST_F (MiniEQFilterSelector, TheIconsDrawAsLightGreyLines)
{
    for (int type = -1; type <= 7; ++type)
    {
        SCOPED_TRACE (type);
        auto icon = type == 7 ? TVKMiniEQFilterSelector::makeArrowIcon() : TVKMiniEQFilterSelector::makeTypeIcon (type);
        icon.setColour (juce::Colour (TVKMiniEQFilterSelector::iconColour));
        const auto image = orvia::test::renderImage (40, 40,
                                                     [&] (juce::Graphics& g) {
                                                         icon.drawWithin (g, { 7.0f, 13.0f, 26.0f, 14.0f });
                                                     });
        EXPECT_GT (orvia::test::countInked (image), 10);
        EXPECT_EQ (orvia::test::solidInkColour (image), juce::Colour (TVKMiniEQFilterSelector::iconColour));
    }

    auto peak = TVKMiniEQFilterSelector::makeTypeIcon (TVKMiniEQFilterSelector::peakType);
    const auto image = orvia::test::renderImage (26, 14,
                                                 [&] (juce::Graphics& g) {
                                                     peak.drawWithin (g, { 0.0f, 0.0f, 26.0f, 14.0f });
                                                 });
    EXPECT_EQ (orvia::test::alphaAt (image, 13, 9), 0) << "inside the bump";
    EXPECT_GT (orvia::test::alphaAt (image, 13, 1), 0) << "on its top";
}

// Enabled, a press opens the menu and the hovered icons turn hover grey;
// disabled (a bypassed slot), neither.
TEST_F (MiniEQFilterSelector, ADisabledSelectorOpensNoMenuAndShowsNoHover)
{
    orvia::test::PointerLock lock;
    ASSERT_TRUE (lock.isHeld());
    orvia::test::RestoredPointer restored;
    orvia::test::PadMouse pad;
    showInEditor (*selector);

    for (const bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled);
        selector->setEnabled (enabled);
        pad.moveTo (*selector, { 33, 18 });
        EXPECT_EQ (selector->getIconColour(),
                   juce::Colour (enabled ? TVKMiniEQFilterSelector::hoverColour : TVKMiniEQFilterSelector::iconColour));
        pad.press (*selector, { 33, 18 });
        pad.release (*selector, { 33, 18 });
        orvia::test::dispatchPendingMessages();
        EXPECT_EQ (orvia::test::closeMenus(), enabled);
    }

    EXPECT_EQ (selections, 0) << "dismissed menus choose nothing";
}

// Through the real menu: a press opens it, a click on "Notch" writes 3 and
// tells the panel once the menu has gone.
TEST_F (MiniEQFilterSelector, PickingAnItemOfTheOpenMenuWritesItsType)
{
    orvia::test::PointerLock lock;
    ASSERT_TRUE (lock.isHeld());
    orvia::test::RestoredPointer restored;
    orvia::test::PadMouse pad;
    state().setProperty (Keys::filterType[1], TVKIIRFilter::peak, nullptr);
    showInEditor (*selector);

    pad.press (*selector, { 33, 18 });
    pad.release (*selector, { 33, 18 });
    ASSERT_TRUE (orvia::test::pumpUntil ([] { return showingMenuWindow() != nullptr; }));
    auto* menu = showingMenuWindow();
    std::vector<juce::Component*> items;

    for (auto* child : menu->getChildren())
        if (child->isVisible() && child->getHeight() > 10)
            items.push_back (child);

    std::sort (items.begin(), items.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    ASSERT_EQ (items.size(), 7u);
    juce::Thread::sleep (300);
    const auto centre = items[3]->getLocalBounds().getCentre();
    pad.moveTo (*items[3], centre);
    pad.press (*items[3], centre);
    pad.release (*items[3], centre);

    EXPECT_TRUE (orvia::test::pumpUntil ([this] { return selections == 1; }));
    EXPECT_EQ (static_cast<int> (state()[Keys::filterType[1]]), TVKIIRFilter::notch);
    EXPECT_EQ (selector->shownIconType, TVKIIRFilter::notch);
}
} // namespace
