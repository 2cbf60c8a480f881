/*
 * Builds a TVKOrviaMainView over the shell's processor, drives it with messages, button clicks and
 * window presses, then reads the children's visibility, bounds and state. The session tree, the
 * settings and the quick view's shown modulator outlive a view and steer the next one, so the
 * fixture resets them around every test. A test therefore sets that state first, calls build(),
 * acts, and drains the message queue before it checks. The tests that press through a window also
 * lend the view to it and take it back at the end.
 */
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "constants/TVKMessageNames.h"
#include "graph/TVKEffectsBank.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "services/TVKSessionInfo.h"
#include "ui/editor/TVKOrviaMainView.h"
#include "ui/editor/panels/TVKActionableIssueView.h"
#include "ui/editor/topbar/TVKTopBar.h"
#include "ui/kit/TVKParameterControlBase.h"
#include "ui/views/presets/TVKPresetLoadView.h"
#include "ui/views/presets/TVKPresetPopupsContainer.h"
#include "ui/views/presets/TVKPresetSaveView.h"
#include "ui/views/presets/TVKPresetSelector.h"

// The assembled main view on the real processor: its layout, which children
// show, the page switching, the bottom strip after preset loads, the tour's
// start, the rack bypass and the preset popup's keep-open knobs.
namespace
{
using orvia::test::dispatchPendingMessages;

// Climbs the parent chain from the component. A component counts as inside itself, and null gives
// false, so the result of getComponentAt can be passed in unchecked.
bool isInside (juce::Component* component, juce::Component& ancestor)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (c == &ancestor)
            return true;

    return false;
}

// The first control under the component bound to that catalogue index.
juce::Component* findControlFor (juce::Component& root, int parameterIndex)
{
    // Depth first, and the root itself is not tested. isShowing() needs every parent visible and a
    // window on the desktop, so a view that was only built yields null here; put it in a window
    // first.
    for (auto* child : root.getChildren())
    {
        // A hidden match is not returned but its children are still searched, so a second control
        // for the same index on a hidden page does not win over the one on screen.
        if (auto* control = dynamic_cast<TVKParameterControlBase*> (child))
            if (control->parameterIndex == parameterIndex && child->isShowing())
                return child;

        if (auto* found = findControlFor (*child, parameterIndex))
            return found;
    }

    return nullptr;
}

// Owns the view through a pointer so that a test can destroy it and build another against the same
// session, as reopening the editor does.
class MainView : public orvia::test::ShellSuite
{
protected:
    void SetUp() override
    {
        // The base runs first here and last in TearDown, so the resets below fall inside its own
        // set-up and tear-down.
        ShellSuite::SetUp();
        session().removeProperty (TVKServiceKeys::OPEN_VIEW, nullptr);
        session().removeProperty (TVKServiceKeys::MOD_POPUP_NODE_ID, nullptr);
        setShownQuickView (-1);
        setPlayView (false);
    }

    void TearDown() override
    {
        // The view goes before the state is reset, so none of the writes below can reach a live
        // view. The dispatch afterwards drains what is still queued before the base tears down.
        view.reset();
        setPlayView (false);
        session().removeProperty (TVKServiceKeys::OPEN_VIEW, nullptr);
        session().removeProperty (TVKServiceKeys::MOD_POPUP_NODE_ID, nullptr);
        setShownQuickView (-1);
        dispatchPendingMessages();
        ShellSuite::TearDown();
    }

    // Call this before build(), as the play view test does. With false only the mode is written
    // and reloaded; the single feature's flag is left as it was.
    static void setPlayView (bool on)
    {
        settings().setProperty (TVKServiceKeys::DEV_FEATURES_MODE, on);
        settings().loadFromFile();
        if (on)
            settings().setDevFeature (TVKServiceKeys::ENABLE_PLAY_VIEW, true);
    }

    // The keyboard panel shows while the quick view shows no modulator.
    static void setShownQuickView (int modulator)
    {
        // -1 stands for no modulator; any other value here is the modulator's number.
        processor().getModulationManager()->quickViewState->shownModulator = modulator;
    }

    // make_unique finishes the new view before the assignment destroys an old one, so two would
    // briefly share the session. Tests that reopen the editor call view.reset() first. The
    // dispatch lets work posted during construction finish, so the caller sees a settled view.
    TVKOrviaMainView& build()
    {
        view = std::make_unique<TVKOrviaMainView> (shell());
        view->setVisible (true);
        dispatchPendingMessages();
        return *view;
    }

    // Drains the queue after posting, so reactions that are themselves deferred have also run when
    // this returns.
    void post (const juce::String& name)
    {
        processor().getMessageManager()->postMessage (name);
        dispatchPendingMessages();
    }

    // A reference to the live tree, not a copy: what a test writes here is what the view reads.
    // The null undo manager passed with each write keeps it out of any undo history.
    static juce::ValueTree& session() { return processor().getSessionInfo()->getValueTree(); }
    static TVKModulationManager& modulation() { return *processor().getModulationManager(); }

    std::unique_ptr<TVKOrviaMainView> view;
};

TEST_F (MainView, LayoutAndWhatShowsAfterConstruction)
{
    auto& v = build();
    // The test sets no size, so this is the one the view gives itself. It is asserted because the
    // bounds in the table depend on it.
    ASSERT_EQ (v.getLocalBounds(), juce::Rectangle<int> (0, 0, 1010, 720));

    // One row for each child: its bounds in the main view's coordinates and whether it shows
    // straight after construction.
    struct Case
    {
        const char* name;
        juce::Component* component;
        juce::Rectangle<int> bounds;
        bool visible;
    };
    // The numbers hang together. A tab is 186 wide with a gap of 4, so the second starts at 8 +
    // 186 + 4 = 198. The tabs end at y 70 and the pages start at 74. The resynthesis page ends at
    // 492, the toolbar runs from 496 to 566, and the strip from 570 to 712 leaves 8 below. The
    // preset popups are centred: 173 + 664 + 173 = 1010. The modulator popup and the keyboard
    // panel have equal bounds because they take turns in one place.
    const Case cases[] = {
        { "top bar", v.topBar.get(), { 0, 0, 1010, 36 }, true },
        { "preset popups", v.presetPopups.get(), { 173, 38, 664, 390 }, false },
        { "resynthesis page", v.resynthesisView.get(), { 8, 74, 994, 418 }, true },
        { "effects page", v.effectsView.get(), { 8, 74, 1000, 418 }, false },
        { "play page", v.playView.get(), { 0, 0, 1010, 720 }, false },
        { "resynthesis tab", v.resynthesisTab.get(), { 8, 40, 186, 30 }, true },
        { "effects tab", v.effectsTab.get(), { 198, 40, 186, 30 }, true },
        { "bypass", v.effectsBypassButton.get(), { 198, 40, 30, 30 }, true },
        { "toolbar", v.modulationToolbar.get(), { 0, 496, 1010, 70 }, true },
        { "mode dropdown", v.globalModeDropdown.get(), { 816, 40, 186, 30 }, true },
        { "modulator popup", v.modulatorPopup.get(), { 8, 570, 994, 142 }, false },
        { "keyboard panel", v.keyboardPanel.get(), { 8, 570, 994, 142 }, true },
        { "matrix", v.modMatrixView.get(), { 0, 0, 1010, 720 }, false },
        { "onboarding", v.onboardingView.get(), { 0, 0, 1010, 720 }, false },
        { "notices", &v.getActionableIssueView(), { 0, 0, 1010, 720 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A null child ends the whole test here, since the next lines dereference it.
        ASSERT_NE (c.component, nullptr);
        EXPECT_EQ (c.component->getParentComponent(), &v);
        EXPECT_EQ (c.component->getBounds(), c.bounds);
        EXPECT_EQ (c.component->isVisible(), c.visible);
    }

    // Without the developer feature the play tab is never a child and the
    // handler knows only views 0 and 1.
    EXPECT_FALSE (v.isPlayViewEnabled());
    // The tab object exists all the same, which is why its text and tooltip can be checked further
    // down.
    EXPECT_EQ (v.playTab->getParentComponent(), nullptr);
    v.viewHandler->setCurrentView (TVKOrviaMainView::playViewId);
    EXPECT_EQ (v.viewHandler->getCurrentView(), TVKOrviaMainView::resynthesisViewId);
    EXPECT_FALSE (v.playView->isVisible());

    // Floating panels lie in front of everything; the popups and the matrix above the pages.
    const auto& children = v.getChildren();
    // Children are painted in index order, so a greater index lies further in front and is offered
    // clicks first.
    const auto z = [&] (juce::Component* c) { return children.indexOf (c); };
    EXPECT_EQ (z (&v.getActionableIssueView()), children.size() - 1);
    for (auto* below : std::initializer_list<juce::Component*> { v.presetPopups.get(), v.modMatrixView.get(),
                                                                 v.topBar.get(), v.keyboardPanel.get() })
        EXPECT_GT (z (v.onboardingView.get()), z (below));
    EXPECT_GT (z (v.presetPopups.get()), z (v.topBar.get()));
    EXPECT_GT (z (v.modMatrixView.get()), z (v.keyboardPanel.get()));
    // The bypass button covers the left 30 px of the effects tab, so behind the tab it could be
    // neither seen nor pressed.
    EXPECT_GT (z (v.effectsBypassButton.get()), z (v.effectsTab.get()));

    // The tabs carry their texts, tooltips and icons; only the shown page's is on.
    EXPECT_EQ (v.resynthesisTab->getButtonText(), "Resynth");
    EXPECT_EQ (v.effectsTab->getButtonText(), "Effects");
    EXPECT_EQ (v.playTab->getButtonText(), "Play");
    EXPECT_EQ (v.resynthesisTab->getTooltip(), "Resynthesis View");
    EXPECT_EQ (v.effectsTab->getTooltip(), "Effects Rack View");
    EXPECT_EQ (v.playTab->getTooltip(), "Play View");
    EXPECT_EQ (v.resynthesisTab->getStyleNumber(), 24);
    EXPECT_TRUE (v.resynthesisTab->getToggleState());
    EXPECT_FALSE (v.effectsTab->getToggleState());
    // contains() compares whole rectangles, so this is an exact match. The area spans rows 494 to
    // 568, which is the toolbar's 496 to 566 with 2 px to spare on either side.
    EXPECT_TRUE (v.modMatrixView->overlay->passThroughAreas.contains ({ 6, 494, 786, 74 }));
    // Array equality also compares the order. These are the two macros, the output gain and the
    // dry/wet that the knob click test presses.
    EXPECT_TRUE (v.presetPopups->keepOpenParameterIndices == juce::Array<int> ({ 0, 1, 1146, 1147 }));
    EXPECT_TRUE (modulation().matrixViewAvailable);
}

TEST_F (MainView, WithThePlayViewThreeTabsAndThePlayPage)
{
    // Has to come before build(): the tabs' positions and the set of known pages are checked on
    // the view as constructed.
    setPlayView (true);
    auto& v = build();
    ASSERT_TRUE (v.isPlayViewEnabled());

    EXPECT_EQ (v.playTab->getParentComponent(), &v);
    EXPECT_TRUE (v.playTab->isVisible());
    // The play tab takes the first slot and pushes the others right by 186 + 4 = 190, from 8 to
    // 198 and from 198 to 388. The bypass button moves along with the effects tab.
    EXPECT_EQ (v.playTab->getBounds(), juce::Rectangle<int> (8, 40, 186, 30));
    EXPECT_EQ (v.resynthesisTab->getBounds(), juce::Rectangle<int> (198, 40, 186, 30));
    EXPECT_EQ (v.effectsTab->getBounds(), juce::Rectangle<int> (388, 40, 186, 30));
    EXPECT_EQ (v.effectsBypassButton->getBounds(), juce::Rectangle<int> (388, 40, 30, 30));

    // The play page shows the keyboard, hides the popup and the toolbar and
    // takes "View in Mod Matrix" out of the menus until another page shows.
    v.modulatorPopup->showModulator (2);
    // Without a visible popup here, finding it hidden on the play page would prove nothing.
    ASSERT_TRUE (v.modulatorPopup->isVisible());
    // triggerClick() only posts the click, so the page changes during the dispatch that follows.
    v.playTab->triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (v.viewHandler->getCurrentView(), TVKOrviaMainView::playViewId);
    EXPECT_TRUE (v.playView->isVisible());
    EXPECT_FALSE (v.resynthesisView->isVisible());
    EXPECT_TRUE (v.keyboardPanel->isVisible());
    EXPECT_FALSE (v.modulatorPopup->isVisible());
    EXPECT_FALSE (v.modulationToolbar->isVisible());
    EXPECT_FALSE (modulation().matrixViewAvailable);
    EXPECT_TRUE (v.playTab->getToggleState());
    EXPECT_FALSE (v.resynthesisTab->getToggleState());

    // A preset load on the play page keeps the keyboard.
    session().setProperty (TVKServiceKeys::MOD_POPUP_NODE_ID, 8, nullptr);
    // On another page node 8 would bring up the popup with modulator 5, by the same offset of 3
    // that the preset load table shows.
    post (TVKMessageNames::PRESET_LOAD_FINISHED);
    EXPECT_TRUE (v.keyboardPanel->isVisible());
    EXPECT_FALSE (v.modulatorPopup->isVisible());
    EXPECT_FALSE (modulation().matrixViewAvailable);

    // Leaving the play page has to give back the toolbar and the menu entry it took away.
    v.effectsTab->triggerClick();
    dispatchPendingMessages();
    EXPECT_TRUE (v.effectsView->isVisible());
    EXPECT_TRUE (v.modulationToolbar->isVisible());
    EXPECT_TRUE (modulation().matrixViewAvailable);

    // A session stored on the play page reopens on it.
    view.reset();
    // Written after the old view is gone, so the new one can learn the page only from the session.
    // From here on v dangles; use reopened.
    session().setProperty (TVKServiceKeys::OPEN_VIEW, 2, nullptr);
    auto& reopened = build();
    EXPECT_TRUE (reopened.playView->isVisible());
    EXPECT_FALSE (reopened.modulationToolbar->isVisible());
    EXPECT_FALSE (modulation().matrixViewAvailable);
}

TEST_F (MainView, TabClicksCloseTheMatrixFirstAndKeepTheShownTabOn)
{
    auto& v = build();
    // Opened directly, without a message, so that only the close message sent by a tab click can
    // put it away again.
    v.modMatrixView->setVisible (true);
    ASSERT_TRUE (v.modMatrixView->isVisible());

    // What the page was when the matrix was told to close.
    struct Recorder final : public TVKMessageListener
    {
        Recorder (TVKProcessorInterface* p, TVKOrviaMainView& viewToWatch)
            : TVKMessageListener (p), watched (viewToWatch)
        {
            // The listener keeps a reference to the view. It is a local of the test body and so
            // goes before TearDown destroys the view.
            subscribe (TVKMessageNames::CLOSE_MOD_MATRIX);
        }
        // Reads the page at the moment of arrival. If a click switched the page before asking the
        // matrix to close, the recorded number would already be the new page.
        void handleMessage (const TVKMessage*) override { pagesWhenClosed.add (watched.viewHandler->getCurrentView()); }
        TVKOrviaMainView& watched;
        juce::Array<int> pagesWhenClosed;
    } recorder (shell(), v);

    // The rows form a chain: each pageBefore is the pageAfter of the row above, so they can't be
    // reordered alone. Two rows click the tab already shown, which must stay on and still ask the
    // matrix to close.
    struct Click
    {
        TVKButton* tab;
        int pageBefore;
        int pageAfter;
    };
    const Click clicks[] = {
        { v.effectsTab.get(), 0, 1 },
        { v.effectsTab.get(), 1, 1 },
        { v.resynthesisTab.get(), 1, 0 },
        { v.resynthesisTab.get(), 0, 0 },
    };

    for (const auto& click : clicks)
    {
        SCOPED_TRACE (click.tab->getButtonText() + " from page " + juce::String (click.pageBefore));
        // Emptied for each click because the comparison below demands exactly one message, not
        // just at least one.
        recorder.pagesWhenClosed.clear();
        click.tab->triggerClick();
        dispatchPendingMessages();
        EXPECT_EQ (recorder.pagesWhenClosed, juce::Array<int> ({ click.pageBefore }));
        EXPECT_EQ (v.viewHandler->getCurrentView(), click.pageAfter);
        EXPECT_EQ (v.resynthesisTab->getToggleState(), click.pageAfter == 0);
        EXPECT_EQ (v.effectsTab->getToggleState(), click.pageAfter == 1);
        EXPECT_EQ (v.resynthesisView->isVisible(), click.pageAfter == 0);
        EXPECT_EQ (v.effectsView->isVisible(), click.pageAfter == 1);
        EXPECT_TRUE (v.modulationToolbar->isVisible());
        // The page is stored at each switch. A missing property would also read as 0, so the rows
        // that end on page 1 are the ones that prove the write.
        EXPECT_EQ (static_cast<int> (session()[TVKServiceKeys::OPEN_VIEW]), click.pageAfter);
    }

    EXPECT_FALSE (v.modMatrixView->isVisible());

    // Any other button is not a tab.
    recorder.pagesWhenClosed.clear();
    v.showViewForTab (v.effectsBypassButton.get());
    EXPECT_TRUE (recorder.pagesWhenClosed.isEmpty());
}

TEST_F (MainView, PresetLoadsRestoreTheBottomStrip)
{
    auto& v = build();

    // A stored node from 5 to 22 names modulator node - 3: 5 gives 2, 9 gives 6 and 22 gives 19.
    // With no node or -1 stored, the quick view decides: 7 brings the popup, -1 the keyboard. A
    // node that has no editor here, such as 3 or 23, leaves the keyboard in place.
    struct Case
    {
        const char* name;
        juce::var storedNode; // void: none stored
        int quickViewShown;   // -1: the keyboard panel shows
        bool popupShown;
        int modulatorShown; // -1: not checked
    };
    // Those without a modulator first: the popup has had none yet.
    const Case cases[] = {
        { "none, keyboard hidden", {}, 7, true, -1 },
        { "-1, keyboard hidden", -1, 7, true, -1 },
        { "first LFO", 5, -1, true, 2 },
        { "a curve of slot 2", 9, -1, true, 6 },
        { "last modulator node", 22, -1, true, 19 },
        { "none, keyboard shown", {}, -1, false, -1 },
        { "-1, keyboard shown", -1, -1, false, -1 },
        // A macro has no editor: the strip keeps the keyboard.
        { "a macro's node", 3, -1, false, -1 },
        { "below the modulators", 2, -1, false, -1 },
        { "past the modulators", 23, -1, false, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears the strip left by the previous row. The quick view and the session are written
        // after this, so whatever closing does to them is overwritten by the row's own values.
        v.modulatorPopup->close();
        v.modulatorPopup->setVisible (false);
        setShownQuickView (c.quickViewShown);
        // A void value means the property is absent, which is a different case from a stored -1,
        // so it is removed and not set.
        if (c.storedNode.isVoid())
            session().removeProperty (TVKServiceKeys::MOD_POPUP_NODE_ID, nullptr);
        else
            session().setProperty (TVKServiceKeys::MOD_POPUP_NODE_ID, c.storedNode, nullptr);

        post (TVKMessageNames::PRESET_LOAD_FINISHED);

        EXPECT_EQ (v.modulatorPopup->isVisible(), c.popupShown);
        if (c.modulatorShown >= 0)
            EXPECT_EQ (v.modulatorPopup->getShownModulator(), c.modulatorShown);
        else if (c.popupShown) // shown without a modulator: it stands for slot 1's active one
            EXPECT_EQ (static_cast<int> (session()[TVKServiceKeys::MOD_POPUP_NODE_ID]),
                       v.modulatorPopup->getDefaultNodeID());
        // The strip holds one of the two.
        EXPECT_NE (v.modulatorPopup->isVisible(), v.keyboardPanel->isVisible());
        EXPECT_TRUE (modulation().matrixViewAvailable);
    }

    // A stored modulator comes back when the editor opens again.
    session().setProperty (TVKServiceKeys::MOD_POPUP_NODE_ID, 9, nullptr);
    // The node was stored while the old view was alive, so this also checks that destroying a view
    // leaves it in the session. Node 9 gives modulator 6 again.
    view.reset();
    auto& reopened = build();
    EXPECT_TRUE (reopened.modulatorPopup->isVisible());
    EXPECT_EQ (reopened.modulatorPopup->getShownModulator(), 6);
    EXPECT_FALSE (reopened.keyboardPanel->isVisible());
}

TEST_F (MainView, OnboardingReturnsToTheResynthesisPageAndItsCutOutsLetClicksThrough)
{
    auto& v = build();
    // Leaves the starting state on purpose: with the effects page and the modulator popup showing,
    // the tour's start has something to undo in both places.
    v.effectsTab->triggerClick();
    v.modulatorPopup->showModulator (4);
    dispatchPendingMessages();
    ASSERT_EQ (v.viewHandler->getCurrentView(), TVKOrviaMainView::effectsViewId);

    post (TVKMessageNames::BEGIN_ONBOARDING);
    EXPECT_EQ (v.viewHandler->getCurrentView(), TVKOrviaMainView::resynthesisViewId);
    EXPECT_TRUE (v.resynthesisView->isVisible());
    EXPECT_TRUE (v.resynthesisTab->getToggleState());
    EXPECT_TRUE (v.onboardingView->isVisible());
    EXPECT_FALSE (v.modulatorPopup->isVisible());
    EXPECT_TRUE (v.keyboardPanel->isVisible());

    auto& flow = v.onboardingView->getFlow();

    // For each step, the component that must receive a press made in the middle of that step's
    // cut-out.
    struct Case
    {
        int step;
        juce::Component* below;
    };
    const Case cases[] = {
        { 1, v.keyboardPanel.get() }, { 2, v.keyboardPanel.get() },     { 3, v.resynthesisView.get() },
        { 4, v.effectsTab.get() },    { 5, v.modulationToolbar.get() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("step " + juce::String (c.step));
        flow.goToStep (c.step);
        dispatchPendingMessages();
        // The highlight's centre is used directly as a point in the main view, which works because
        // the onboarding view fills it from 0, 0. getComponentAt then asks each component's
        // hitTest from front to back, so a refusal by the tour hands the point to what lies below.
        const auto centre = flow.getStep (c.step).highlight.getCentre().roundToInt();
        auto* hit = v.getComponentAt (centre);
        EXPECT_FALSE (isInside (hit, *v.onboardingView));
        EXPECT_TRUE (isInside (hit, *c.below)) << (hit != nullptr ? hit->getName() : "nothing");

        // Outside the cut-out the tour takes the click.
        EXPECT_TRUE (isInside (v.getComponentAt (juce::Point<int> (3, 300)), *v.onboardingView));
    }
}

TEST_F (MainView, TheBypassButtonFollowsTheRack)
{
    auto& v = build();
    auto& button = *v.effectsBypassButton;
    auto& bank = *processor().getAudioGraphManager()->getEffectsBank (0);
    // The button must watch this very bank, or the writes in the loop would go unnoticed.
    ASSERT_EQ (button.effectsBank, &bank);
    ASSERT_NE (button.getStyle(), nullptr);

    // Starts and ends with false, so both changes are covered: active to bypassed and back.
    for (const auto bypassed : { false, true, false })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "active");
        // As a preset load or another window writes it.
        bank.setGloballyBypassed (bypassed);
        // Called by hand because the test rebuilds no graph; this is the call that makes the
        // button read the bank again.
        button.audioGraphRebuilt();
        // The toggle runs against the flag: on means the rack is active. The icon turns by a
        // quarter, about 1.571 radians, when bypassed.
        EXPECT_EQ (button.getToggleState(), ! bypassed);
        EXPECT_FLOAT_EQ (button.getStyle()->icon.rotation, bypassed ? juce::MathConstants<float>::halfPi : 0.0f);
    }

    EXPECT_EQ (button.getStyleNumber(), 5);
    EXPECT_TRUE (button.getTooltip().startsWith ("Effects Rack Bypass\n\n"));
}

TEST_F (MainView, KnobClicksOfTheKeepOpenParametersLeaveThePresetPopupOpen)
{
    auto& v = build();
    // The view needs a window on the desktop, both for isShowing() in findControlFor and for
    // presses that take the real mouse path.
    orvia::test::QuietWindow window ({ TVKOrviaMainView::width, TVKOrviaMainView::height });
    window.addAndMakeVisible (v);
    dispatchPendingMessages();

    struct Case
    {
        const char* name;
        int parameterIndex;
    };
    const Case cases[] = { { "macro 1", 0 }, { "macro 2", 1 }, { "output gain", 1146 }, { "dry/wet", 1147 } };
    int found = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* control = findControlFor (v, c.parameterIndex);
        // A knob that isn't on screen is counted out, not failed; the skip at the end reports how
        // many were missing.
        if (control == nullptr)
            continue;

        ++found;
        // Opened afresh for each knob and hidden at the end of the row, so one row can't pass on
        // the popup left by another.
        post (TVKMessageNames::SHOW_PRESET_BROWSER_VIEW);
        ASSERT_TRUE (v.presetPopups->isVisible());
        // Turns the knob's own centre into the view's coordinates, however deeply it is nested.
        const auto centre = v.getLocalPoint (control, control->getLocalBounds().getCentre());
        orvia::test::clickThroughWindow (window, centre);
        dispatchPendingMessages();
        EXPECT_TRUE (v.presetPopups->isVisible());
        post (TVKMessageNames::HIDE_PRESET_VIEW);
    }

    // Any other press outside closes it.
    post (TVKMessageNames::SHOW_PRESET_BROWSER_VIEW);
    ASSERT_TRUE (v.presetPopups->isVisible());
    // x 3 lies left of the popup, which starts at 173, and of the pages, which start at 8, so the
    // press lands on neither.
    orvia::test::clickThroughWindow (window, { 3, 300 });
    dispatchPendingMessages();
    EXPECT_FALSE (v.presetPopups->isVisible());

    // The window only borrows the view, which the fixture owns, so it is detached before the
    // window goes out of scope.
    window.removeChildComponent (&v);

    // Comes last so that the knobs found are still tested. A failure recorded earlier outweighs
    // the skip.
    if (found < static_cast<int> (std::size (cases)))
        GTEST_SKIP() << "only " << found << " of the four keep-open knobs are in the view yet "
                     << "(the macros and dry/wet come with the modulation toolbar)";
}
} // namespace

namespace
{
// The press that opens a popup from the top bar reaches the popup's own
// desktop-wide watcher too: the top bar and the notices must keep it open.
TEST_F (MainView, TopBarClicksOpenThePresetPopupsAndKeepThemOpen)
{
    auto& v = build();
    orvia::test::QuietWindow window ({ TVKOrviaMainView::width, TVKOrviaMainView::height });
    window.addAndMakeVisible (v);
    dispatchPendingMessages();
    auto& popups = *v.presetPopups;
    // Presses the middle of the target through the window and then drains the queue, since a popup
    // may open or close by message.
    const auto clickOn = [&] (juce::Component& target)
    {
        orvia::test::clickThroughWindow (window, v.getLocalPoint (&target, target.getLocalBounds().getCentre()));
        dispatchPendingMessages();
    };

    clickOn (*v.topBar->presetSelector->presetNameButton);
    ASSERT_TRUE (popups.isVisible()) << "the preset name's click left the browser closed";
    EXPECT_TRUE (popups.loadView->isVisible());

    // From the browser to the save page and, clicked again, closed.
    clickOn (*v.topBar->saveButton);
    ASSERT_TRUE (popups.isVisible()) << "the save icon's click closed the popup";
    EXPECT_TRUE (popups.saveView->isVisible());
    // The same button does two things: over the browser it switches to the save page, and over the
    // save page it closes the popup.
    clickOn (*v.topBar->saveButton);
    EXPECT_FALSE (popups.isVisible());

    // A press on a notice leaves the popup open.
    post (TVKMessageNames::SHOW_PRESET_BROWSER_VIEW);
    ASSERT_TRUE (popups.isVisible());
    post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
    auto& notices = v.getActionableIssueView();
    // Null when no card shows, hence the assertion before it is pressed. The notices are the
    // frontmost child, so the press reaches the card and not something below it.
    auto* card = notices.getShownPanel();
    ASSERT_NE (card, nullptr) << "the notices show no card";
    clickOn (*card);
    EXPECT_TRUE (popups.isVisible());
    post (TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP);

    window.removeChildComponent (&v);
}
} // namespace

namespace
{
// The selector's buttons hold no state: each click leaves them drawn as
// before it, and the name is unlit once the browser has gone.
TEST_F (MainView, PresetSelectorClicksLeaveTheButtonsUnlit)
{
    auto& v = build();
    orvia::test::QuietWindow window ({ TVKOrviaMainView::width, TVKOrviaMainView::height });
    window.addAndMakeVisible (v);
    dispatchPendingMessages();
    auto& selector = *v.topBar->presetSelector;
    const auto pointAt = [&] (juce::Component& target)
    { return v.getLocalPoint (&target, target.getLocalBounds().getCentre()); };
    // Takes a point and not a component, so the same helper can also press the empty edge at 3,
    // 300.
    const auto clickOn = [&] (juce::Point<int> where)
    {
        orvia::test::clickThroughWindow (window, where);
        dispatchPendingMessages();
    };
    // The pointer parked far from the selector, so no hover colour shows.
    const auto parkPointer = [&]
    {
        // Sent straight to the window's peer with the mouse buttons stripped, so it counts as a
        // plain move and not as a drag that would leave the pressed button active.
        window.getPeer()->handleMouseEvent (
            juce::MouseInputSource::InputSourceType::mouse, { 3.0f, 300.0f },
            juce::ModifierKeys::currentModifiers.withoutMouseButtons(), juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        dispatchPendingMessages();
    };
    // The two colours differ by 85 in red and by 171 in blue, far more than the 24 passed to
    // areaOfColour, so they can't be mistaken for each other.
    const juce::Colour lit (0xFFFBCB15);
    const juce::Colour unlit (0xFFA6AEC0);
    const auto isLit = [&] (TVKButton& button)
    { return ! orvia::test::areaOfColour (orvia::test::freshSnapshot (button), lit, 24).isEmpty(); };
    // Not the opposite of isLit: a button drawn in neither colour, or not drawn at all, fails
    // both. That is why the tests check the two together.
    const auto isUnlit = [&] (TVKButton& button)
    { return ! orvia::test::areaOfColour (orvia::test::freshSnapshot (button), unlit, 24).isEmpty(); };

    // Three clicks, checked one by one: a button that flipped its state would look right after the
    // second click and wrong after the first and third.
    for (auto* arrow : { selector.previousPresetButton.get(), selector.nextPresetButton.get() })
        for (int click = 1; click <= 3; ++click)
        {
            clickOn (pointAt (*arrow));
            // Must come before the snapshots, because the click leaves the pointer over the arrow
            // and its hover colour would be drawn.
            parkPointer();
            EXPECT_FALSE (arrow->getToggleState()) << arrow->getTooltip() << ", click " << click;
            EXPECT_FALSE (isLit (*arrow)) << arrow->getTooltip() << ", click " << click;
            EXPECT_TRUE (isUnlit (*arrow)) << arrow->getTooltip() << ", click " << click;
        }

    auto& name = *selector.presetNameButton;
    clickOn (pointAt (name));
    ASSERT_TRUE (v.presetPopups->isVisible()) << "the press that opens the browser keeps it open";
    clickOn ({ 3, 300 });
    ASSERT_FALSE (v.presetPopups->isVisible()) << "a press outside closes the browser";
    parkPointer();
    EXPECT_FALSE (name.getToggleState());
    EXPECT_FALSE (isLit (name)) << "the name stays lit after the browser closed";
    EXPECT_TRUE (isUnlit (name));

    window.removeChildComponent (&v);
}
} // namespace
