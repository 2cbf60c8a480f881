/*
 * Runs a page switcher and the play page against the test processor and checks what they leave
 * behind. The switcher cases hand four bare components to a handler, then compare its page id, the
 * components' visibility, the page stored in the session and the recorded callback pairs. The
 * session property is both input and output: a case may store an id before build(), and the
 * handler writes its choice back. The play page case checks the pad's wiring and then samples
 * pixels of the outline painted around it.
 */
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "services/TVKSessionInfo.h"
#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/TVKPlayView.h"
#include "ui/editor/TVKViewHandler.h"
#include "ui/kit/KitImageProbes.h"

// The page switch behind the main view: one page at a time by view id, the
// open page kept in the session, shared components shown with their pages.
namespace
{
using orvia::test::coloursMatch;
const auto& openView = TVKServiceKeys::OPEN_VIEW;

class ViewHandler : public orvia::test::ShellSuite
{
protected:
    void SetUp() override
    {
        ShellSuite::SetUp();
        // The fixture does not own the processor, so a page id stored earlier would decide which
        // page build() opens.
        session().removeProperty (openView, nullptr);
    }

    void TearDown() override
    {
        session().removeProperty (openView, nullptr);
        ShellSuite::TearDown();
    }

    static juce::ValueTree& session() { return processor().getSessionInfo()->getValueTree(); }

    // Pages 0 and 1, and 2 when the play page is on; the toolbar on 0 and 1.
    void build (bool withPlayPage)
    {
        // A case may call build() again: the new handler is constructed before the assignment
        // destroys the old one.
        handler = std::make_unique<TVKViewHandler> (shell(), openView, 0);
        std::map<int, juce::Component*> pages { { 0, &resynthesis }, { 1, &effects } };

        if (withPlayPage)
            pages[2] = &play;

        // The callback gets the new id first and the former one second. Opening the first page
        // calls it too, with -1 as the former id.
        handler->setViews (pages, [this] (int now, int before) { switches.emplace_back (now, before); });
        handler->addGroupedComponent (&toolbar, { 0, 1 });
    }

    std::vector<bool> visibility() const
    {
        // The order is resynthesis, effects, play, toolbar, and the expected lists depend on it.
        return { resynthesis.isVisible(), effects.isVisible(), play.isVisible(), toolbar.isVisible() };
    }

    // Declared before the handler, so they are destroyed after it and the pointers it was given
    // outlive it.
    juce::Component resynthesis, effects, play, toolbar;
    std::unique_ptr<TVKViewHandler> handler;
    std::vector<std::pair<int, int>> switches;
};

TEST_F (ViewHandler, OpensOnTheStoredPageOrTheDefault)
{
    struct Case
    {
        const char* what;
        std::optional<int> stored;
        bool playPage;
        int shown;
        std::vector<bool> visible; // resynthesis, effects, play, toolbar
    };

    // With the play page off the map holds 0 and 1, so a stored 2 is as unknown as 7: page 0 opens
    // and replaces it in the session.
    const Case cases[] {
        { "a new session", std::nullopt, false, 0, { true, false, false, true } },
        { "the effects rack stored", 1, false, 1, { false, true, false, true } },
        { "the play page stored and on", 2, true, 2, { false, false, true, false } },
        { "the play page stored but off", 2, false, 0, { true, false, false, true } },
        { "an unknown page stored", 7, true, 0, { true, false, false, true } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        session().removeProperty (openView, nullptr);

        if (testCase.stored.has_value())
            session().setProperty (openView, *testCase.stored, nullptr);

        // Shown beforehand, so a false in the expected list means the handler hid the component.
        for (auto* component : { &resynthesis, &effects, &toolbar })
            component->setVisible (true);

        // Not a page without the developer switch: nobody shows it then.
        play.setVisible (testCase.playPage);

        // The list outlives a row, and the row expects exactly one pair from its own build().
        switches.clear();
        build (testCase.playPage);

        EXPECT_EQ (handler->getCurrentView(), testCase.shown);
        EXPECT_EQ (visibility(), testCase.visible);
        EXPECT_EQ (static_cast<int> (session()[openView]), testCase.shown);
        ASSERT_EQ (switches.size(), 1u);
        EXPECT_EQ (switches.front(), std::make_pair (testCase.shown, -1));
    }
}

TEST_F (ViewHandler, SwitchesTellTheCallbackAndUnknownIdsChangeNothing)
{
    build (false);
    // Drops the pair { 0, -1 } that build() has just recorded.
    switches.clear();

    handler->setCurrentView (1);
    EXPECT_EQ (visibility(), (std::vector<bool> { false, true, false, true }));
    EXPECT_EQ (static_cast<int> (session()[openView]), 1);

    handler->setCurrentView (7);
    EXPECT_EQ (handler->getCurrentView(), 1);
    EXPECT_EQ (visibility(), (std::vector<bool> { false, true, false, true }));
    EXPECT_EQ (static_cast<int> (session()[openView]), 1);

    // Choosing the open page again still calls back, as { 1, 1 }, while the unknown 7 added no
    // pair.
    handler->setCurrentView (1);
    EXPECT_EQ (switches, (std::vector<std::pair<int, int>> { { 1, 0 }, { 1, 1 } }));
}

TEST_F (ViewHandler, AComponentGroupedLaterFollowsTheCurrentPage)
{
    build (true);
    handler->setCurrentView (2);

    juce::Component shared;
    shared.setVisible (true);
    // Page 2 is open and the component belongs to 0, so it must be hidden at once, without waiting
    // for a switch.
    handler->addGroupedComponent (&shared, { 0 });
    EXPECT_FALSE (shared.isVisible());

    handler->setCurrentView (0);
    EXPECT_TRUE (shared.isVisible());
    EXPECT_TRUE (toolbar.isVisible());
}

class PlayView : public orvia::test::ShellSuite
{
};

TEST_F (PlayView, ThePadMovesBothMacrosAndSitsInItsOutline)
{
    TVKPlayView view (shell());
    view.setBounds (0, 0, 1010, 720);

    auto& pad = view.getPad();
    auto* parameters = processor().getParameterManager();
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (309, 74, 392, 392));
    EXPECT_EQ (pad.xParameter, parameters->getParameter (0));
    EXPECT_EQ (pad.yParameter, parameters->getParameter (1));
    EXPECT_EQ (pad.thirdParameter, nullptr);
    EXPECT_TRUE (pad.isCircular);
    EXPECT_EQ (pad.xRange, juce::Range<float> (0.0f, 1.0f));
    EXPECT_EQ (pad.yRange, juce::Range<float> (0.0f, 1.0f));
    EXPECT_EQ (pad.thumbStyle, 2);
    EXPECT_LE (pad.readoutWidth, 0.0f);

    // Paints just the layer over the children, so pixels off the outline stay fully transparent.
    const auto image = orvia::test::renderImage (1010, 720, [&] (juce::Graphics& g) { view.paintOverChildren (g); });
    const juce::Colour outline (TVKPlayView::outlineColour);

    // The frame is one pixel outside the pad on every side: x 308 and 701, y 73 and 466.
    for (const auto point : { juce::Point<int> (308, 73), juce::Point<int> (701, 270), juce::Point<int> (505, 466),
                              juce::Point<int> (308, 270), juce::Point<int> (505, 73) })
        EXPECT_TRUE (coloursMatch (image.getPixelAt (point.x, point.y), outline, 2)) << point.toString();

    // One pixel beyond the frame and one inside it: 702 and 467 lie past it, 309 is the pad's
    // first column, 307 lies before the frame.
    for (const auto point : { juce::Point<int> (702, 270), juce::Point<int> (505, 467), juce::Point<int> (309, 270),
                              juce::Point<int> (307, 270) })
        EXPECT_EQ (image.getPixelAt (point.x, point.y).getAlpha(), 0) << point.toString();
}
} // namespace
