/*
 * Runs the matrix list and its rows against the real modulation manager and graph. Most cases make
 * connections, call rebuild(), then compare the list's records with the row components showing
 * them; others drive a row through applyMenuResult(), as a menu choice would, and read the outcome
 * from the manager. The list keeps a placeholder after its connections, from which a new
 * connection is made. Menu results share one code: 0 is a dismissed menu, 1 the "none" entry, and
 * an index is sent plus 2.
 */
#include "MatrixTestSupport.h"
#include "ui/modulation/matrix/TVKModMatrixListBox.h"
#include "ui/modulation/matrix/TVKModMatrixRow.h"

namespace orvia::test
{
// The list on the real processor, laid out so that its rows exist.
class ModMatrixListBoxTest : public MatrixSuite
{
protected:
    void SetUp() override
    {
        MatrixSuite::SetUp();
        list = std::make_unique<TVKModMatrixListBox> (realInterface());
        // Room for six rows of 49 px. A list box only creates components for rows near its visible
        // area, and rowAt() needs them to exist.
        list->setBounds (0, 0, 803, 49 * 6);
        list->listBox.setRowHeight (49);
    }

    void TearDown() override
    {
        list.reset();
        MatrixSuite::TearDown();
    }

    // Emptying the records first makes the refresh start from the connections alone, so no
    // half-filled placeholder survives from an earlier step.
    void rebuild()
    {
        list->rows.clear();
        list->refreshRows();
    }

    TVKModMatrixRow& rowAt (int index)
    {
        auto* row = dynamic_cast<TVKModMatrixRow*> (list->listBox.getComponentForRowNumber (index));
        if (row == nullptr)
        {
            ADD_FAILURE() << "no row component " << index;
            static TVKModMatrixRow* none = nullptr;
            return *none;
        }
        return *row;
    }

    // A placeholder is a record that is not valid; `m` and `p` name the half that may already be
    // chosen, with -1 for nothing chosen.
    static bool isPlaceholder (const TVKModulationConnection& r, int m = -1, int p = -1)
    {
        return ! r.valid && r.modulator == m && r.parameter == p;
    }

    std::unique_ptr<TVKModMatrixListBox> list;
};

TEST_F (ModMatrixListBoxTest, WithoutConnectionsOnePlaceholderRowShowsNothingChosen)
{
    rebuild();
    ASSERT_EQ (list->getNumRows(), 1);
    EXPECT_TRUE (isPlaceholder (list->rows[0]));
    auto& row = rowAt (0);
    EXPECT_EQ (row.sourceButton->getButtonText(), "---");
    EXPECT_EQ (row.destinationButton->getButtonText(), "---");

    // These refreshes run on a list that already holds its placeholder, which must be reused and
    // not added to.
    list->refreshRows();
    list->refreshRows();
    EXPECT_EQ (list->getNumRows(), 1) << "refreshing again keeps one placeholder";
}

TEST_F (ModMatrixListBoxTest, ModulatorFilterKeepsItsConnectionsAndDepthUsesUnlessBypassed)
{
    const auto targets = reachableParameters ({ macro1, macro2, lfo1 }, 3);
    ASSERT_EQ (targets.size(), 3u);
    // LFO 1 is used once as a source and once as a depth source, while macro 2 has nothing to do
    // with it. The filter should keep the first two and drop the third.
    connect (targets[0], lfo1);
    connectWithDepth (targets[1], macro1, lfo1);
    connect (targets[2], macro2);

    matrix().setModulatorIDFilter (lfo1);
    rebuild();
    // Two matches plus the placeholder. The placeholder already carries the filtered modulator, so
    // a connection made from it would pass the filter.
    ASSERT_EQ (list->getNumRows(), 3);
    EXPECT_EQ (list->rows[0].modulator, macro1) << "a depth use of LFO 1, by modulator index";
    EXPECT_EQ (list->rows[0].depthModulator, lfo1);
    EXPECT_EQ (list->rows[1].modulator, lfo1);
    EXPECT_TRUE (isPlaceholder (list->rows[2], lfo1, -1));
    EXPECT_EQ (rowAt (2).sourceButton->getButtonText(), "LFO 1");

    // The filter's value stays set and only its effect is suspended: all three connections return,
    // and the placeholder goes back to being blank.
    matrix().filtersBypassed = true;
    rebuild();
    ASSERT_EQ (list->getNumRows(), 4);
    EXPECT_TRUE (isPlaceholder (list->rows[3]));
}

TEST_F (ModMatrixListBoxTest, ConnectionsMadeOrRemovedElsewhereFollowWithoutARebuild)
{
    const auto targets = reachableParameters ({ macro1, macro2 }, 2);
    ASSERT_EQ (targets.size(), 2u);
    connect (targets[0], macro1);
    rebuild();
    ASSERT_EQ (list->getNumRows(), 2);

    // rebuild() is not called from here on; the list has to learn of the change by itself.
    connect (targets[1], macro2);
    ASSERT_EQ (list->getNumRows(), 3);
    EXPECT_EQ (list->rows[1].parameter, targets[1]) << "the new one stands before the placeholder";
    EXPECT_TRUE (isPlaceholder (list->rows[2]));

    (void) manager().disconnectModulator (targets[0], macro1);
    ASSERT_EQ (list->getNumRows(), 2);
    EXPECT_EQ (list->rows[0].parameter, targets[1]);
}

TEST_F (ModMatrixListBoxTest, ModulatorsHiddenInTheirSlotAreNeitherListedNorOffered)
{
    // One modulator that its slot currently hides and one that it shows. Either index is negative
    // if none was found, which the assertions below catch.
    const auto hidden = inactiveSlotModulator();
    const auto shown = activeSlotModulator();
    ASSERT_GE (hidden, 0);
    ASSERT_GE (shown, 0);
    const auto p = findParameter ({ macro1 });
    ASSERT_GE (p, 0);
    // Only the graph can hold a connection of a hidden modulator.
    const auto& spec = realProcessor().getParameterManager()->getParameter (p)->getSpec();
    graph().addConnection (TVKModulation::nodeForModulator (hidden), 0, spec.nodeID,
                           spec.firstModulationChannel + hidden, false);
    touched.push_back (p);

    rebuild();
    // Only the placeholder is left, although the graph really holds the connection.
    EXPECT_EQ (list->getNumRows(), 1);

    const auto entries = entriesOf (list->sourceMenu->menu);
    const auto has = [&] (int id)
    { return std::any_of (entries.begin(), entries.end(), [id] (const MenuEntry& e) { return e.id == id; }); };
    // The visible modulators are checked as well, since an empty menu would also pass the first
    // expectation.
    EXPECT_FALSE (has (hidden + 2));
    EXPECT_TRUE (has (shown + 2));
    EXPECT_TRUE (has (macro1 + 2));
    // Made directly on the graph, the connection is taken away the same way, with the same node
    // and channel.
    graph().removeConnection (TVKModulation::nodeForModulator (hidden), 0, spec.nodeID,
                              spec.firstModulationChannel + hidden, false);
}

TEST_F (ModMatrixListBoxTest, SectionMenusOfferOnlyNamesWithTheirPrefix)
{
    // Node 26 holds both "Resynth" and "Voice" parameters.
    list->destinationMenu->sections.add ({ "Voices", "Voice", { 26 }, false });
    list->destinationMenu->sections.add ({ {}, {}, {}, true });
    list->destinationMenu->sections.add ({ "Nothing", "Nothing", { 26 }, false });
    // The sections were added after the list was built, so the menu is read only after a rebuild.
    rebuild();

    const auto entries = entriesOf (list->destinationMenu->menu);
    const auto* voices = findEntry (entries, "Voices");
    ASSERT_NE (voices, nullptr);
    EXPECT_EQ (findEntry (entries, "Nothing"), nullptr) << "an empty section adds no submenu";

    int offered = 0;
    // Starts empty, which sorts before any text, so the first item passes the order check.
    juce::String previous;
    for (const auto& item : entriesOf (*voices->subMenu))
    {
        EXPECT_TRUE (item.text.startsWith ("Voice")) << item.text;
        EXPECT_EQ (getParameterSpec (item.id - 2).nodeID, 26);
        EXPECT_LE (previous.compare (item.text), 0) << "sorted by text";
        previous = item.text;
        ++offered;
    }
    // Without this the loop's checks would pass on a submenu that offers nothing.
    EXPECT_GT (offered, 0);

    // Shows that the prefix had something to exclude: if every name on the node began with
    // "Voice", the checks above could not tell a filtered menu from an unfiltered one.
    bool anyOther = false;
    for (const auto p : getCatalogueIndicesForNode (26))
        anyOther = anyOther || ! getParameterSpec (p).name.startsWith ("Voice");
    EXPECT_TRUE (anyOther) << "the node has names the prefix leaves out";
}

TEST_F (ModMatrixListBoxTest, PreparedMenusTickTheChoiceAndFollowTheFilter)
{
    juce::PopupMenu menu;
    menu.addItem (1, "x");
    menu.addSeparator();
    menu.addItem (4, "a");
    juce::PopupMenu sub;
    sub.addItem (7, "b");
    sub.addItem (8, "c");
    menu.addSubMenu ("S", sub);

    // Item 8 inside the submenu is the current choice, and the test function refuses 4 and 7. The
    // first item takes the given text.
    TVKModMatrixListBox::prepareModMatrixMenu (
        menu, 8, [] (int id) { return id != 7 && id != 4; }, "All");
    // The separator counts as an entry, so index 2 is item 4 and index 3 is the submenu.
    auto entries = entriesOf (menu);
    EXPECT_EQ (entries[0].text, "All");
    EXPECT_FALSE (entries[0].ticked);
    EXPECT_FALSE (entries[2].enabled);
    EXPECT_TRUE (entries[3].ticked) << "a submenu is ticked with its item";
    EXPECT_TRUE (entries[3].enabled);
    const auto inner = entriesOf (*entries[3].subMenu);
    EXPECT_FALSE (inner[0].enabled);
    EXPECT_TRUE (inner[1].ticked);

    // Prepares the same menu again, so text, ticks and enabled states from the first call must be
    // replaced. Nothing is allowed this time, yet the first item has to stay available.
    TVKModMatrixListBox::prepareModMatrixMenu (
        menu, 1, [] (int) { return false; }, "---");
    entries = entriesOf (menu);
    EXPECT_TRUE (entries[0].ticked);
    EXPECT_TRUE (entries[0].enabled) << "the first item keeps its state";
    EXPECT_FALSE (entries[3].enabled) << "a submenu without enabled items";
}

//==============================================================================
// Rows.
TEST_F (ModMatrixListBoxTest, DestinationFirstThenSourceMakesAConnectionAtAQuarter)
{
    const auto p = findParameter ({ lfo1 });
    ASSERT_GE (p, 0);
    touched.push_back (p);
    rebuild();

    // Half a choice connects nothing yet: the row keeps the destination as a partly filled
    // placeholder, and a new blank one follows it.
    rowAt (0).applyMenuResult (TVKModMatrixRow::Chooser::destination, p + 2);
    ASSERT_EQ (list->getNumRows(), 2);
    EXPECT_TRUE (isPlaceholder (list->rows[0], -1, p));
    EXPECT_TRUE (isPlaceholder (list->rows[1]));
    EXPECT_EQ (rowAt (0).sourceButton->getButtonText(), "---");
    EXPECT_EQ (rowAt (0).destinationButton->getButtonText(), TVKModMatrixRow::getDestinationText (p));

    // The second half completes the pair. The record in row 0 turns into the real connection, so
    // the count stays at 2.
    rowAt (0).applyMenuResult (TVKModMatrixRow::Chooser::source, lfo1 + 2);
    ASSERT_TRUE (manager().isModulatorConnected (p, lfo1));
    EXPECT_FLOAT_EQ (manager().getModulationAmount (p, lfo1), 0.25f);
    EXPECT_TRUE (list->rows[0].valid);
    EXPECT_EQ (rowAt (0).sourceButton->getButtonText(), "LFO 1");
    EXPECT_EQ (list->getNumRows(), 2);

    rowAt (0).applyMenuResult (TVKModMatrixRow::Chooser::source, 0);
    EXPECT_TRUE (manager().isModulatorConnected (p, lfo1)) << "a dismissed menu changes nothing";
}

TEST_F (ModMatrixListBoxTest, DepthSourceTakesTheAmountAsRangeAndGivesItBack)
{
    const auto p = findParameter ({ macro1, lfo1 });
    ASSERT_GE (p, 0);
    connect (p, macro1, 0.5f);
    rebuild();

    // The fixed amount of 0.5 moves into the depth range and leaves 0 behind, so the depth source
    // alone now decides how far the modulation reaches.
    rowAt (0).applyMenuResult (TVKModMatrixRow::Chooser::depthSource, lfo1 + 2);
    EXPECT_FLOAT_EQ (manager().getModulationAmount (p, macro1), 0.0f);
    EXPECT_FLOAT_EQ (manager().getDepthModulationRange (p, macro1), 0.5f);
    EXPECT_EQ (manager().getConnection (p, macro1).depthModulator, lfo1);
    EXPECT_EQ (rowAt (0).depthSourceButton->getButtonText(), "LFO 1");

    // Id 1 removes the depth source, and the range moves back into the amount; the original 0.5
    // must survive the round trip.
    rowAt (0).applyMenuResult (TVKModMatrixRow::Chooser::depthSource, 1);
    EXPECT_FLOAT_EQ (manager().getModulationAmount (p, macro1), 0.5f);
    EXPECT_FLOAT_EQ (manager().getDepthModulationRange (p, macro1), 0.0f);
    EXPECT_EQ (manager().getConnection (p, macro1).depthModulator, -1);
}

TEST_F (ModMatrixListBoxTest, PopupsDisableChoicesThatWouldChainOrLoop)
{
    const auto p = findParameter ({ macro1, lfo2 });
    ASSERT_GE (p, 0);
    // The row under test has macro 1 as source and LFO 2 as its depth source, so both are already
    // taken in one role.
    connectWithDepth (p, macro1, lfo2);
    rebuild();
    auto& row = rowAt (0);
    ASSERT_EQ (row.connection.depthModulator, lfo2);

    using Chooser = TVKModMatrixRow::Chooser;
    EXPECT_FALSE (row.isItemEnabled (Chooser::source, lfo2 + 2)) << "the depth source";
    EXPECT_TRUE (row.isItemEnabled (Chooser::source, 1));
    EXPECT_FALSE (row.isItemEnabled (Chooser::depthSource, macro1 + 2)) << "the row's own modulator";
    EXPECT_TRUE (row.isItemEnabled (Chooser::depthSource, 1));

    // The parameters that belong to LFO 2 itself. Choosing one as destination would let LFO 2
    // control the depth of a modulation acting on LFO 2.
    const auto lfo2Parameters = getCatalogueIndicesForNode (TVKModulation::nodeForModulator (lfo2));
    ASSERT_FALSE (lfo2Parameters.isEmpty());
    EXPECT_FALSE (row.isItemEnabled (Chooser::destination, lfo2Parameters[0] + 2)) << "the depth source's own node";

    // Checks that the prepared popup shows the same answers as isItemEnabled() and ticks the
    // current source.
    const auto entries = entriesOf (row.prepareMenu (Chooser::source));
    const auto* lfo2Entry = findEntry (entries, "LFO 2");
    ASSERT_NE (lfo2Entry, nullptr);
    EXPECT_FALSE (lfo2Entry->enabled);
    const auto* macroEntry = findEntry (entries, nameOf (macro1));
    ASSERT_NE (macroEntry, nullptr);
    EXPECT_TRUE (macroEntry->ticked);
}

TEST_F (ModMatrixListBoxTest, BypassGreysTheRowAndTellsTheConnectionsOtherViews)
{
    const auto p = findParameter ({ macro1 });
    ASSERT_GE (p, 0);
    connect (p, macro1);
    rebuild();
    auto& row = rowAt (0);
    // A second row component bound to the same record but not created by the list box; it can only
    // change if it hears of the bypass itself.
    TVKModMatrixRow other (realInterface(), *list);
    other.bindToRow (0);
    ASSERT_TRUE (row.backplate->lit);
    ASSERT_TRUE (row.backplate->isShadowShown());

    row.bypassButton->setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (manager().isModulationBypassed (p, macro1));
    // The bypass button has to stay enabled while the other controls are disabled, or the row
    // could not be switched back on.
    EXPECT_TRUE (row.bypassButton->isEnabled());
    for (auto* control : std::initializer_list<juce::Component*> { row.sourceButton.get(), row.destinationButton.get(),
                                                                   row.bipolarButton.get(), row.skewWidget.get(),
                                                                   row.amountSlider.get() })
        EXPECT_FALSE (control->isEnabled());
    EXPECT_FALSE (row.backplate->lit);
    EXPECT_FALSE (row.backplate->isShadowShown());
    EXPECT_FALSE (other.amountSlider->isEnabled()) << "the other view heard of it";

    row.bypassButton->setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (row.amountSlider->isEnabled());
    EXPECT_TRUE (row.backplate->lit);
}

TEST_F (ModMatrixListBoxTest, MacroOwnParameterShowsTheTextBeforeTheLastMacro)
{
    // Parameter 0 contains "Macro" twice. Cutting at the last one leaves "Macro 1 " with its
    // trailing space; cutting at the first would leave nothing.
    ASSERT_EQ (getParameterSpec (0).name, "Macro 1 Macro");
    EXPECT_EQ (TVKModMatrixRow::getDestinationText (0), "Macro 1 ");
    EXPECT_EQ (TVKModMatrixRow::getDestinationText (-1), "---");
}

TEST_F (ModMatrixListBoxTest, AMenuOutlivingItsRowIsAnsweredSafely)
{
    QuietWindow window ({ 803, 300 });
    window.addAndMakeVisible (*list);
    rebuild();

    rowAt (0).showMenu (TVKModMatrixRow::Chooser::source);
    dispatchPendingMessages();
    window.removeChildComponent (list.get());
    // Destroys the list and its rows while the popup is still on screen. Closing the menu
    // afterwards delivers its result with no row left to receive it, and the true return confirms
    // that a menu was really open until then.
    list.reset();
    EXPECT_TRUE (closeOpenMenus()) << "the menu was open";
}
} // namespace orvia::test
