/*
 * Posts modulator messages on the processor's bus and checks what the popup makes of them: the
 * view it builds, the node it records in the session, and the opened and closed messages it sends
 * back. Quick view requests name a modulator by index while slot swaps name graph nodes, so the
 * cases keep checking one against the other. The popup starts hidden in the suite's window. A
 * message takes effect once the queue is dispatched; the posting helper does that itself, while
 * cases that press the close button or post directly must dispatch before they look.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "constants/TVKMessageNames.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKSessionInfo.h"
#include "ui/controls/modulation/ModulationTestSupport.h"
#include "ui/modulation/ModulatorViewTestSupport.h"
#include "ui/modulation/TVKSingleCurveView.h"
#include "ui/modulation/TVKSingleEnvFollowView.h"
#include "ui/modulation/TVKSingleMorphLFOView.h"
#include "ui/resynthesis/TVKVocoderModulatorPopupView.h"

// The editor's modulator popup on the assembled processor's bus, graph and
// session: opening, toggling, following slot swaps and preset loads, closing.
namespace
{
using orvia::test::MessageCounter;
using Popup = TVKVocoderModulatorPopupView;

// Slot 2's LFO is modulator 5 (node 8); slot 1's LFO and follower are 2 and 4.
constexpr int slotTwoLfo = 5;
// Indices as the quick view request takes them; the recorded node is three higher, so 2 gives node
// 5 and 4 gives node 7.
constexpr int slotOneLfo = 2;
constexpr int slotOneFollower = 4;

// The two counters are built with the fixture, so they exist before SetUp creates the popup, and
// they start afresh for each case.
class ModulatorPopupTest : public orvia::test::ModulatorViewSuite
{
protected:
    void SetUp() override
    {
        ModulatorViewSuite::SetUp();
        // Position 0 holds the LFO, 1 the curve and 2 the follower; starting from the LFO gives
        // the cases a known active node.
        slotOne().setActiveSlot (0);
        popup = std::make_unique<Popup> (interface());
        popup->setBounds (0, 0, 994, 142);
        // As the main view adds it: a hidden child.
        window->addChildComponent (*popup);
        orvia::test::dispatchPendingMessages();
    }

    void TearDown() override
    {
        // The popup goes before the slot is put back, so it sees no late change, and before the
        // suite's own teardown. The preset case leaves the slot at 2, hence the return to 0.
        popup.reset();
        slotOne().setActiveSlot (0);
        ModulatorViewSuite::TearDown();
    }

    TVKProcessorGroup& slotOne() { return *realProcessor().getAudioGraphManager()->getProcessorGroup (0); }

    void post (const juce::String& name, juce::var a = {}, juce::var b = {})
    {
        realProcessor().getMessageManager()->postMessage (name, a, b);
        orvia::test::dispatchPendingMessages();
    }

    // A missing property would convert to 0, not to the -1 that stands for no node, so the two can
    // be told apart.
    int recordedNode()
    {
        return static_cast<int> (realProcessor().getSessionInfo()->getValueTree()[Popup::popupNodeKey]);
    }
    TVKModulationManager& modulation() { return *realProcessor().getModulationManager(); }

    // Null both when there is no view and when the view is of another type; cases that mean the
    // former ask the popup itself.
    template <typename View>
    View* shownView()
    {
        return dynamic_cast<View*> (popup->getModulatorView());
    }

    std::unique_ptr<Popup> popup;
    MessageCounter opened { interface(), TVKMessageNames::MODULATOR_POPUP_OPENED };
    MessageCounter closed { interface(), TVKMessageNames::MODULATOR_POPUP_CLOSED };
};

TEST_F (ModulatorPopupTest, BuiltHiddenAndShownWithoutAModulatorRecordsSlotOnesActiveNode)
{
    EXPECT_FALSE (popup->isVisible());
    EXPECT_FALSE (popup->hasModulator());
    EXPECT_EQ (popup->getModulatorView(), nullptr);
    EXPECT_EQ (popup->closeButton.getTooltip(), "Close Modulator Popup");

    // Shown directly, without a request: with no modulator of its own the popup falls back on the
    // node active in slot one, and hiding it clears the record to -1.
    popup->setVisible (true);
    EXPECT_EQ (recordedNode(), slotOne().getActiveNodeId());
    EXPECT_EQ (recordedNode(), orvia::test::slotOneLfoNode);

    popup->setVisible (false);
    EXPECT_EQ (recordedNode(), -1);
}

TEST_F (ModulatorPopupTest, QuickViewOpensThenASecondRequestCloses)
{
    post (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, slotTwoLfo);
    ASSERT_NE (shownView<TVKSingleMorphLFOView>(), nullptr);
    EXPECT_EQ (shownView<TVKSingleMorphLFOView>()->getNodeID(), 8);
    EXPECT_TRUE (popup->isVisible());
    EXPECT_EQ (recordedNode(), 8);
    EXPECT_EQ (opened.count, 1);
    EXPECT_EQ (modulation().highlightState->getSelectedModulator(), slotTwoLfo);
    EXPECT_EQ ((*realProcessor().getAnalyticsManager()->getSessionContext())["last_panel_opened"], "LFO");
    // The close button stays in front of the view, at the top right.
    EXPECT_EQ (popup->getIndexOfChildComponent (&popup->closeButton), popup->getNumChildComponents() - 1);
    // JUCE paints children in index order, the last on top. The view fills the whole popup, so a
    // button behind it would be covered and could not be clicked.
    EXPECT_LT (popup->getIndexOfChildComponent (popup->getModulatorView()),
               popup->getIndexOfChildComponent (&popup->closeButton));
    EXPECT_EQ (popup->closeButton.getBounds(), juce::Rectangle<int> (994 - 23, 1, 20, 20));
    EXPECT_EQ (popup->getModulatorView()->getBounds(), popup->getLocalBounds());

    // The same request toggles: it closes because modulator 5 is already shown, and the selection
    // and the shown modulator both return to -1.
    post (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, slotTwoLfo);
    EXPECT_FALSE (popup->isVisible());
    EXPECT_EQ (recordedNode(), -1);
    EXPECT_EQ (closed.count, 1);
    EXPECT_EQ (modulation().highlightState->getSelectedModulator(), -1);
    EXPECT_EQ (modulation().quickViewState->shownModulator, -1);
}

TEST_F (ModulatorPopupTest, KeepOpenFlagLeavesTheShownModulatorOpen)
{
    post (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, slotTwoLfo);
    auto* first = popup->getModulatorView();
    // The second argument turns the toggle off. The unchanged pointer shows that the view was not
    // rebuilt, and no second opened message goes out.
    post (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, slotTwoLfo, 1);
    EXPECT_TRUE (popup->isVisible());
    EXPECT_EQ (popup->getModulatorView(), first);
    EXPECT_EQ (opened.count, 1);
    EXPECT_EQ (closed.count, 0);
}

TEST_F (ModulatorPopupTest, FollowsItsSlotWhenTheSlotSwapsItsType)
{
    post (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, slotOneLfo);
    ASSERT_NE (shownView<TVKSingleMorphLFOView>(), nullptr);

    // Another slot's swap leaves the popup alone.
    post (TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED, 8, 10);
    EXPECT_NE (shownView<TVKSingleMorphLFOView>(), nullptr);

    // The arguments are the old node and the new one. The case never moves the graph's active slot
    // from 0, so the popup has to go by the message.
    post (TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED, orvia::test::slotOneLfoNode, orvia::test::slotOneCurveNode);
    ASSERT_NE (shownView<TVKSingleCurveView>(), nullptr);
    EXPECT_EQ (shownView<TVKSingleCurveView>()->getNodeID(), orvia::test::slotOneCurveNode);
    EXPECT_EQ (popup->getShownModulator(), 3);

    // The old node is now the curve's, so this swap is followed only if the popup has updated the
    // node it compares with.
    post (TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED, orvia::test::slotOneCurveNode,
          orvia::test::slotOneFollowerNode);
    ASSERT_NE (shownView<TVKSingleEnvFollowView>(), nullptr);
    EXPECT_EQ (shownView<TVKSingleEnvFollowView>()->getNodeID(), orvia::test::slotOneFollowerNode);
    EXPECT_EQ (popup->getShownModulator(), slotOneFollower);
    EXPECT_EQ (recordedNode(), orvia::test::slotOneFollowerNode);
}

TEST_F (ModulatorPopupTest, FollowsAPresetThatChangedTheSlotsType)
{
    post (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, slotOneLfo);
    // The slot is moved first and the message sent after it, since the popup turns to the active
    // node when the load is reported finished.
    slotOne().setActiveSlot (1);
    post (TVKMessageNames::PRESET_LOAD_FINISHED);
    ASSERT_NE (shownView<TVKSingleCurveView>(), nullptr);
    EXPECT_EQ (popup->getShownModulator(), 3);

    slotOne().setActiveSlot (2);
    post (TVKMessageNames::PRESET_LOAD_FINISHED);
    ASSERT_NE (shownView<TVKSingleEnvFollowView>(), nullptr);
    EXPECT_EQ (popup->getShownModulator(), slotOneFollower);

    // The same type again: the view is kept.
    auto* kept = popup->getModulatorView();
    post (TVKMessageNames::PRESET_LOAD_FINISHED);
    EXPECT_EQ (popup->getModulatorView(), kept);
}

TEST_F (ModulatorPopupTest, ClosingRecordsNoNodeAndPostsOnceAndAHiddenPopupNothing)
{
    post (TVKMessageNames::CLOSE_MODULATOR_POPUP);
    EXPECT_EQ (closed.count, 0);

    post (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, slotOneFollower);
    // The handler is called directly, so its closed message waits in the queue until the dispatch
    // on the next line.
    popup->closeButton.onClick();
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE (popup->isVisible());
    EXPECT_EQ (recordedNode(), -1);
    EXPECT_EQ (closed.count, 1);
    // The view stays a child until the next one replaces it.
    EXPECT_NE (popup->getModulatorView(), nullptr);

    post (TVKMessageNames::CLOSE_MODULATOR_POPUP);
    EXPECT_EQ (closed.count, 1);
}

TEST_F (ModulatorPopupTest, HidingByTheOwnerKeepsTheModulatorsNode)
{
    post (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, slotOneFollower);
    // Unlike closing, plain hiding leaves the follower's node 7 recorded and sends nothing.
    // Without a modulator the same call records -1.
    popup->setVisible (false);
    EXPECT_EQ (recordedNode(), 7);
    EXPECT_TRUE (popup->hasModulator());
    EXPECT_EQ (closed.count, 0);
}

TEST_F (ModulatorPopupTest, AMacroGetsNoViewAndTheOldViewGoes)
{
    post (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, slotOneLfo);
    ASSERT_NE (popup->getModulatorView(), nullptr);

    for (const auto macro : { 0, 1 })
    {
        post (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, macro);
        EXPECT_EQ (popup->getModulatorView(), nullptr);
        EXPECT_EQ (popup->getShownModulator(), macro);
        EXPECT_EQ (opened.count, 1) << macro;
        EXPECT_EQ (popup->getNumChildComponents(), 1);
    }
}
struct KindCase
{
    std::string name;
    int modulator;
    // Checked against both the view's component ID and the panel name kept for analytics.
    const char* viewName;
};

class ModulatorPopupKinds : public ModulatorPopupTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P (ModulatorPopupKinds, OpenAndCloseEachKindsView)
{
    const auto& c = GetParam();
    post (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, c.modulator);
    ASSERT_NE (popup->getModulatorView(), nullptr);
    EXPECT_EQ (popup->getModulatorView()->getComponentID(), c.viewName);
    EXPECT_TRUE (popup->getModulatorView()->isVisible());
    EXPECT_EQ (recordedNode(), c.modulator + 3);
    EXPECT_EQ ((*realProcessor().getAnalyticsManager()->getSessionContext())["last_panel_opened"], c.viewName);

    // Drawn without a fault at the panel's size, then closed by its button.
    const auto image = popup->createComponentSnapshot (popup->getLocalBounds());
    EXPECT_EQ (image.getWidth(), 994);
    popup->closeButton.onClick();
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE (popup->isVisible());
    EXPECT_EQ (closed.count, 1);
}

INSTANTIATE_TEST_SUITE_P (SlotOne, ModulatorPopupKinds,
                          ::testing::Values (KindCase { "Lfo", slotOneLfo, "LFO" }, KindCase { "Curve", 3, "Curve" },
                                             KindCase { "Follower", slotOneFollower, "Follower" }),
                          [] (const auto& testCase) { return testCase.param.name; });

TEST_F (ModulatorPopupTest, LifetimeOfViewsReplacedWhileMessagesArrive)
{
    // Each request replaces the view the one before built; messages queued
    // for the old views must find them gone, not dangling.
    for (const auto m : { 2, 3, 4, 5, 6, 7, 2, 4 })
        realProcessor().getMessageManager()->postMessage (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, m);

    // Nine messages are now waiting and are delivered in one go. No two neighbouring requests name
    // the same modulator, so none of them toggles the popup shut.
    realProcessor().getMessageManager()->postMessage (TVKMessageNames::PRESET_LOAD_FINISHED);
    orvia::test::dispatchPendingMessages();
    ASSERT_NE (popup->getModulatorView(), nullptr);
    // The follower (4) was last asked for; the preset load then moved the
    // popup to the slot's active node, the LFO (2).
    EXPECT_EQ (popup->getShownModulator(), slotOneLfo);
    // With the popup gone, one more load message checks that it no longer listens. TearDown then
    // resets an empty pointer, which does nothing.
    popup.reset();
    realProcessor().getMessageManager()->postMessage (TVKMessageNames::PRESET_LOAD_FINISHED);
    orvia::test::dispatchPendingMessages();
}
} // namespace
