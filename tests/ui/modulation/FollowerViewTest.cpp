/*
 * Checks that queued level values come out as scrolled heights, grid marks and pixels, and that
 * the controls around them stay in step with the node's state. One fixture builds a bare display
 * on a ring it fills itself: a test pushes values, runs a frame by calling vBlankCallback()
 * directly and reads the levels, the scroll count or a snapshot. The other shows the whole view on
 * the real node, where clicks and posted messages take effect once the pending messages have been
 * dispatched. Both fixtures destroy their component before the base class tears down the rest.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/KitMouseEvents.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/RepaintRequests.h"
#include "ui/modulation/ModulatorViewTestSupport.h"
#include "ui/modulation/TVKSingleEnvFollowView.h"

// The envelope follower's history display, container and view, on the
// assembled processor's slot-1 follower (node 7).
namespace
{
using History = TVKSynthEnvelopeFollowerContainer::TVKWaveformDisplay;
using orvia::test::slotOneFollowerNode;

// Holds a display of 10 by 40 pixels, small enough to compare entry by entry: width 10 gives 11
// column edges, and heights run from 0 for a full level to 39 for silence.
class FollowerHistoryTest : public orvia::test::ModulatorViewSuite
{
protected:
    void SetUp() override
    {
        ModulatorViewSuite::SetUp();
        // The capacity has to hold what a test queues between two frames. The largest burst is the
        // 61 values of the drawing test, which fit into 64.
        ring.setCapacity (64);
        history = std::make_unique<History> (interface());
        // The display is given a pointer to the ring. The ring is declared before the display and
        // so destroyed after it, which keeps the pointer valid for the display's whole life.
        history->setHistory (&ring);
        history->setSize (10, 40);
    }

    void TearDown() override
    {
        history.reset();
        ModulatorViewSuite::TearDown();
    }

    // Queues the whole list first and then runs a single frame, so several values are taken by one
    // vBlankCallback() and the last of them ends up rightmost.
    void feed (std::initializer_list<float> values)
    {
        for (const auto v : values)
            ring.push (v);

        history->vBlankCallback();
    }

    // Copies the levels out, so a list taken before a frame or a resize still holds the old
    // entries when it is compared with the new ones.
    std::vector<float> levels() const { return { history->getLevels().begin(), history->getLevels().end() }; }

    TVKSpscRing<float> ring;
    std::unique_ptr<History> history;
};

TEST_F (FollowerHistoryTest, StartsAtTheBottomWithOneEntryPerColumnEdge)
{
    // Eleven entries for 10 pixels, each at height - 1 = 39, the row that a silent value maps to.
    EXPECT_EQ (levels(), std::vector<float> (11, 39.0f));
}

struct LevelCase
{
    // Becomes part of the test's name, so it must be unique in its table and free of spaces and
    // punctuation.
    std::string name;
    float value;
    float y;
};

class FollowerLevelRows : public FollowerHistoryTest, public ::testing::WithParamInterface<LevelCase>
{
};

TEST_P (FollowerLevelRows, NewestValueEntersAtTheRightAtItsRow)
{
    const auto before = levels();
    feed ({ GetParam().value });
    const auto after = levels();

    // Asserted before the shifted comparison, which needs lists of equal length: entries 0 to 9
    // afterwards are held against entries 1 to 10 from before.
    ASSERT_EQ (after.size(), before.size());
    EXPECT_FLOAT_EQ (after.back(), GetParam().y);
    // The oldest entry went: everything moved one to the left.
    EXPECT_EQ (std::vector<float> (after.begin(), after.end() - 1),
               std::vector<float> (before.begin() + 1, before.end()));
    EXPECT_EQ (history->getScroll(), 1u);
}

// The rows fit (1 - value) * (height - 1): 0.5 gives 0.5 * 39 = 19.5, which also shows that
// heights are not rounded to whole pixels.
INSTANTIATE_TEST_SUITE_P (Rows, FollowerLevelRows,
                          ::testing::Values (LevelCase { "FullAtTheTop", 1.0f, 0.0f },
                                             LevelCase { "SilentAtTheBottom", 0.0f, 39.0f },
                                             LevelCase { "HalfInBetween", 0.5f, 19.5f }),
                          [] (const auto& testCase) { return testCase.param.name; });

TEST_F (FollowerHistoryTest, TakesEveryQueuedValueInOrderOncePerFrame)
{
    feed ({ 1.0f, 0.5f, 0.0f });
    const auto l = levels();
    // First pushed is furthest left: 1.0 lands third from the end at 0, then 0.5 at 19.5, then 0.0
    // at 39. The scroll counts values and not frames, so this one frame adds 3.
    EXPECT_FLOAT_EQ (l[l.size() - 3], 0.0f);
    EXPECT_FLOAT_EQ (l[l.size() - 2], 19.5f);
    EXPECT_FLOAT_EQ (l[l.size() - 1], 39.0f);
    EXPECT_EQ (history->getScroll(), 3u);

    // Nothing new: nothing moves.
    history->vBlankCallback();
    EXPECT_EQ (levels(), l);
    EXPECT_EQ (history->getScroll(), 3u);
}

TEST_F (FollowerHistoryTest, ResizingAddsAndDropsAtTheNewestEnd)
{
    feed ({ 1.0f, 0.5f });
    const auto before = levels();

    // Width 14 needs 15 entries: the 11 old ones keep their indices and 4 silent ones at 39 are
    // appended on the right.
    history->setSize (14, 40);
    auto grown = levels();
    ASSERT_EQ (grown.size(), 15u);
    EXPECT_EQ (std::vector<float> (grown.begin(), grown.begin() + 11), before);
    EXPECT_EQ (std::vector<float> (grown.begin() + 11, grown.end()), std::vector<float> (4, 39.0f));

    // Width 6 leaves 7 entries, the oldest ones. The two values fed above sat at indices 9 and 10,
    // so they are cut off together with the appended ones.
    history->setSize (6, 40);
    EXPECT_EQ (levels(), std::vector<float> (before.begin(), before.begin() + 7));
}

struct GridCase
{
    std::string name;
    int width;
    int divisions;
    std::vector<int> marks;
};

class FollowerGridMarks : public FollowerHistoryTest, public ::testing::WithParamInterface<GridCase>
{
};

TEST_P (FollowerGridMarks, MarksSitAtMultiplesOfTheSpacing)
{
    history->setGridDivisions (GetParam().divisions);
    history->setSize (GetParam().width, 40);
    // There is one flag per column edge, as with the levels, so a width of 15 gives 16 flags. The
    // loop below turns them into a list of indices to compare with the table.
    const auto& marks = history->getGridMarks();
    ASSERT_EQ (marks.size(), static_cast<size_t> (GetParam().width + 1));

    std::vector<int> set;

    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i])
            set.push_back (static_cast<int> (i));

    EXPECT_EQ (set, GetParam().marks);

    // Every width draws, also those too narrow for a mark.
    const auto image = history->createComponentSnapshot (history->getLocalBounds());
    EXPECT_EQ (image.getWidth(), GetParam().width);
}

// With 16 entries, halving the divisions from 8 to 4 doubles the spacing from 4 to 8. Three
// entries are too few for 8 divisions and each gets a mark, while a single pixel, with two
// entries, gets none.
INSTANTIATE_TEST_SUITE_P (Widths, FollowerGridMarks,
                          ::testing::Values (GridCase { "SixteenEntriesEightDivisions", 15, 8, { 0, 4, 8, 12 } },
                                             GridCase { "FourDivisions", 15, 4, { 0, 8 } },
                                             GridCase { "ThreeEntriesMarkEach", 2, 8, { 0, 1, 2 } },
                                             GridCase { "OnePixelHasNone", 1, 8, {} }),
                          [] (const auto& testCase) { return testCase.param.name; });

TEST_F (FollowerHistoryTest, DrawsTheLevelLineAtItsRow)
{
    history->setSize (60, 40);

    // Width 60 has 61 edges, so 61 values replace the whole history in one frame and the line is
    // flat from side to side.
    for (int i = 0; i < 61; ++i)
        ring.push (1.0f);

    history->vBlankCallback();
    auto image = history->createComponentSnapshot (history->getLocalBounds());
    // The 2-pixel stroke at y 0 shows in the top row, the fill fades below
    // (column 33 is clear of the grid marks and row 35 of the guides).
    EXPECT_GT (image.getPixelAt (33, 0).getAlpha(), 0x80);
    // Alpha alone says that something was drawn here; the excess of blue over green ties the pixel
    // to a bluish colour.
    EXPECT_GT (image.getPixelAt (33, 0).getBlue(), image.getPixelAt (33, 0).getGreen());
    EXPECT_LT (image.getPixelAt (33, 35).getAlpha(), 0x20);

    // Another full set, now silent, moves the flat line from row 0 to row 39, and the upper rows
    // have to be clear again.
    for (int i = 0; i < 61; ++i)
        ring.push (0.0f);

    history->vBlankCallback();
    image = history->createComponentSnapshot (history->getLocalBounds());
    EXPECT_GT (image.getPixelAt (33, 39).getAlpha(), 0x80);
    EXPECT_LT (image.getPixelAt (33, 5).getAlpha(), 0x20);
}

TEST_F (FollowerHistoryTest, RepaintsOnlyForNewValues)
{
    history->setBounds (10, 10, 60, 40);
    auto& requests = orvia::test::RepaintRequests::install (*history);
    window->addAndMakeVisible (*history);

    // Read after the display was sized and shown, since either may ask for a repaint of its own.
    // Only the change from this count on matters.
    const auto quiet = requests.count;
    history->vBlankCallback();
    EXPECT_EQ (requests.count, quiet);

    feed ({ 0.5f });
    EXPECT_GT (requests.count, quiet);
}

//==============================================================================
class FollowerContainerTest : public orvia::test::ModulatorViewSuite
{
protected:
    void SetUp() override
    {
        ModulatorViewSuite::SetUp();
        // Both mappings are switched off before the view is built, so the toggle starts from a
        // known state; the sync test relies on finding it off.
        auto state = nodeState (slotOneFollowerNode);
        state.setProperty (TVKSynthEnvelopeFollowerContainer::attackMappingProperty, false, nullptr);
        state.setProperty (TVKSynthEnvelopeFollowerContainer::releaseMappingProperty, false, nullptr);
        view = std::make_unique<TVKSingleEnvFollowView> (interface(), slotOneFollowerNode);
        show (*view);
    }

    void TearDown() override
    {
        // The view goes while the processor it is bound to is still there, before the base class
        // takes its turn.
        view.reset();
        ModulatorViewSuite::TearDown();
    }

    TVKSynthEnvelopeFollowerContainer& container() { return view->container; }
    std::unique_ptr<TVKSingleEnvFollowView> view;
};

TEST_F (FollowerContainerTest, ChildrenSitAtTheirPlaces)
{
    auto& c = container();
    EXPECT_EQ (c.getBounds(), view->getLocalBounds());
    EXPECT_EQ (c.history.getBounds(), juce::Rectangle<int> (427, 1, 566, 140));
    EXPECT_EQ (c.sourceDropdown.getBounds(), juce::Rectangle<int> (170, 4, 87, 15));

    for (const auto& [knob, x] : { std::pair<TVKKnobContainer*, int> { &c.attackKnob, 13 },
                                   std::pair<TVKKnobContainer*, int> { &c.releaseKnob, 159 },
                                   std::pair<TVKKnobContainer*, int> { &c.levelKnob, 305 } })
    {
        EXPECT_EQ (knob->getX(), x);
        // Centres the knob on a height of 142 with integer halves: a knob 60 high would sit at 71
        // - 30 = 41.
        EXPECT_EQ (knob->getY(), 142 / 2 - knob->getHeight() / 2);
    }

    // Left edge of a button 80 wide that is centred over the knob: the knob's middle less 40.
    const auto over = [] (const TVKKnobContainer& k) { return k.getX() + k.getWidth() / 2 - 40; };
    EXPECT_EQ (c.mappingToggle.getBounds(), juce::Rectangle<int> (over (c.attackKnob), 4, 80, 15));
    EXPECT_EQ (c.invertButton.getBounds(), juce::Rectangle<int> (over (c.levelKnob), 4, 80, 15));
}

TEST_F (FollowerContainerTest, ViewIsNamedAndKeepsTheSourceChooserHiddenButBound)
{
    EXPECT_EQ (view->getComponentID(), "Follower");
    EXPECT_FALSE (container().sourceDropdown.isVisible());
    EXPECT_EQ (container().mappingToggle.getButtonText(), "Sync");
    EXPECT_EQ (container().invertButton.getButtonText(), "Invert");

    auto& box = *container().sourceDropdown.comboBox;
    const std::vector<std::pair<int, juce::String>> items {
        { 1, "Engine out" }, { 2, "  Osc A Post" },   { 3, "  Osc B Post" }, { 4, "  Grains Post" },
        { 5, "  Sub Post" }, { 6, "  Sampler Post" }, { 7, "Osc A Pre" },    { 8, "Osc B Pre" },
        { 9, "Grains Pre" }, { 10, "Sub Pre" },       { 11, "Sampler Pre" }, { 13, "Sidechain" }
    };

    // Items are looked up by id and not by position, because the ids skip 12. The leading spaces
    // in some texts are part of the comparison.
    for (const auto& [id, text] : items)
        EXPECT_EQ (box.getItemText (box.indexOfItemId (id)), text) << id;

    EXPECT_EQ (box.indexOfItemId (12), -1);

    // The synchronous notification runs the listeners before the call returns, so the node can be
    // read at once. The id is stored unshifted, 13 as 13.
    box.setSelectedId (13, juce::sendNotificationSync);
    EXPECT_EQ (static_cast<int> (nodeState (slotOneFollowerNode)["FollowerSource"]), 13);
    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (static_cast<int> (nodeState (slotOneFollowerNode)["FollowerSource"]), 1);
}

TEST_F (FollowerContainerTest, SyncToggleSwitchesBothMappingsAndPresetLoadsReadTheAttacksOnly)
{
    auto& toggle = container().mappingToggle;
    EXPECT_FALSE (toggle.getToggleState());

    // One click has to write both properties, although the toggle reads back just one of them
    // after a preset load.
    orvia::test::WindowMouse mouse;
    mouse.click (toggle);
    orvia::test::dispatchPendingMessages();
    auto state = nodeState (slotOneFollowerNode);
    EXPECT_TRUE (static_cast<bool> (state[TVKSynthEnvelopeFollowerContainer::attackMappingProperty]));
    EXPECT_TRUE (static_cast<bool> (state[TVKSynthEnvelopeFollowerContainer::releaseMappingProperty]));

    // A preset that disagrees: the toggle shows the attack's mapping.
    state.setProperty (TVKSynthEnvelopeFollowerContainer::attackMappingProperty, false, nullptr);
    state.setProperty (TVKSynthEnvelopeFollowerContainer::releaseMappingProperty, true, nullptr);
    // The message is only queued here; the toggle may be read after the dispatch that follows.
    realProcessor().getMessageManager()->postMessage (TVKMessageNames::PRESET_LOAD_FINISHED);
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE (toggle.getToggleState());

    // The opposite pairing. A toggle that followed the release mapping would fail in both rounds,
    // one that needed both mappings on would fail here, and one content with either would have
    // failed above.
    state.setProperty (TVKSynthEnvelopeFollowerContainer::attackMappingProperty, true, nullptr);
    state.setProperty (TVKSynthEnvelopeFollowerContainer::releaseMappingProperty, false, nullptr);
    realProcessor().getMessageManager()->postMessage (TVKMessageNames::PRESET_LOAD_FINISHED);
    orvia::test::dispatchPendingMessages();
    EXPECT_TRUE (toggle.getToggleState());
}

TEST_F (FollowerContainerTest, KnobsEditTheFollowersParametersInOrder)
{
    auto& handler =
        realProcessor().getAudioGraphManager()->getNodeProcessor (slotOneFollowerNode)->getParameterHandler();
    // The handler counts the node's own parameters from 0, while a knob keeps the index in the
    // overall catalogue, so the two are compared through getCatalogueIndex().
    EXPECT_EQ (container().attackKnob.parameterIndex, handler.getParameter (0)->getCatalogueIndex());
    EXPECT_EQ (container().releaseKnob.parameterIndex, handler.getParameter (1)->getCatalogueIndex());
    EXPECT_EQ (container().levelKnob.parameterIndex, handler.getParameter (2)->getCatalogueIndex());
}

TEST_F (FollowerContainerTest, HistoryReadsTheFollowersOwnFeed)
{
    auto* readout = realProcessor().getReadoutProvider()->getReadout<TVKModulationSourceReadout> (slotOneFollowerNode);
    ASSERT_NE (readout, nullptr);
    auto* feed = readout->getHistory (TVKSynthEnvelopeFollowerContainer::historyIndex);
    ASSERT_NE (feed, nullptr);
    // Drops values queued earlier, so the one pushed below is the only one waiting and the scroll
    // can be exactly 1.
    feed->discardAll();
    // The response display's feed is not this view's.
    readout->getHistory (0)->push (1.0f);

    feed->push (1.0f);
    container().history.vBlankCallback();
    EXPECT_FLOAT_EQ (container().history.getLevels().back(), 0.0f);
    // One value taken in one frame; a display that drained both feeds would have scrolled by 2.
    EXPECT_EQ (container().history.getScroll(), 1u);
    // The view left this value in its queue, so it is removed here and does not wait there for a
    // later reader.
    readout->getHistory (0)->discardAll();
}
} // namespace
