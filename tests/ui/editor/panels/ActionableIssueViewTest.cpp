/*
 * Checks the notice popup view, its cards and the fitting of their texts. Most tests queue notices
 * on the shell's processor, build a view over it, post named messages and read the card that
 * results. The queue is the shared state: a view already holds cards for what was queued before it
 * was built, while a later change may need the queue-changed message before the cards match it.
 * Button presses act on the queue as well as on the view. The text tests call the view's static
 * functions or build a card on its own.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "base/TVKAppFolders.h"
#include "constants/TVKMessageNames.h"
#include "interface/TVKPresetManagerInterface.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "presets/TVKPackActions.h"
#include "presets/TVKPresetActions.h"
#include "services/TVKRequestManager.h"
#include "services/TVKUpdateIssues.h"
#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/panels/TVKActionableIssueView.h"
#include "ui/editor/topbar/TVKTopBarButtons.h"
#include "ui/kit/TVKFonts.h"

// The notice popup over the real processor's queue: which card shows, its
// buttons and navigator, and how the view follows the queue's messages.
namespace
{
using orvia::test::pressInWindow;
using Button = orvia::test::TestIssue::Button;
using Panel = TVKActionableIssueView::Panel;

class IssueView : public orvia::test::ShellSuite
{
protected:
    std::unique_ptr<TVKActionableIssueView> makeView()
    {
        // Tests that read cards without posting a message have to queue their notices before this
        // call. The expected card bounds are worked out from the size of 1010 by 720, so changing
        // it moves them.
        auto view = std::make_unique<TVKActionableIssueView> (shell());
        view->setBounds (0, 0, 1010, 720);
        return view;
    }

    // The tests read the view on the very next line, so they count on it having reacted by the
    // time this returns.
    static void post (const juce::String& name) { shell()->getMessageManager()->postMessage (name); }

    // Presses a child of the view through a window that holds the view.
    static void pressOnView (TVKActionableIssueView& view, juce::Component& child)
    {
        // The centre is in the child's own coordinates and is converted up through the parents in
        // between, because a button's bounds are relative to its card, not to the view.
        pressInWindow (view, view.getLocalPoint (&child, child.getLocalBounds().getCentre()));
    }
};

TEST_F (IssueView, AnEmptyQueueShowsTheDefaultCardWhoseCloseHidesTheView)
{
    auto view = makeView();
    EXPECT_FALSE (view->isVisible()) << "nothing active is queued";

    post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
    ASSERT_TRUE (view->isVisible());

    auto* card = view->getShownPanel();
    ASSERT_EQ (card, &view->getDefaultPanel());
    EXPECT_EQ (card->getTitleText(), "Orvia v1.2.0");
    EXPECT_EQ (card->getMessageText(), "You're up to date!");
    EXPECT_EQ (card->getPromptText(), "");
    // The card is centred in the view: (1010 - 332) / 2 = 339 across and (720 - 340) / 2 = 190
    // down.
    EXPECT_EQ (card->getBounds(), juce::Rectangle<int> (339, 190, 332, 340));
    ASSERT_EQ (card->actionButtons.size(), 1);
    EXPECT_EQ (card->actionButtons[0]->getButtonText(), "Close");

    pressOnView (*view, *card->actionButtons[0]);
    EXPECT_FALSE (view->isVisible());

    post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
    // On an empty queue the two messages act differently: the first shows the default card, the
    // second hides the view. Showing first gives the second something to hide.
    post (TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED);
    EXPECT_FALSE (view->isVisible()) << "an update that finds no notice hides it";
}

TEST_F (IssueView, TheNavigatorCountsAndWrapsThroughTheQueue)
{
    for (const auto* title : { "First", "Second", "Third" })
        queueIssue (title);

    auto view = makeView();
    post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);

    // Positions count in the queue's own order.
    juce::StringArray order;

    for (const auto& issue : notices().getIssues())
        order.add (issue->getTitle());

    // Both lambdas ask for the shown panel on each call, since a step brings another card forward
    // and a stored pointer would go on reading the old one.
    const auto shownTitle = [&] { return view->getShownPanel()->getTitleText(); };
    const auto counter = [&] { return view->getShownPanel()->navigator->getCounterText(); };
    const auto step = [&] (bool next)
    {
        auto& navigator = *view->getShownPanel()->navigator;
        (next ? navigator.nextButton : navigator.previousButton)->triggerClick();
        // triggerClick only posts the click; without this the counter would be read before the
        // step had happened.
        orvia::test::dispatchPendingMessages();
    };

    ASSERT_EQ (order.size(), 3);
    // Issue numbers count from 1 and the array from 0, hence the - 1. Which notice is current
    // after queueing is left open; the next line chooses the first.
    ASSERT_EQ (shownTitle(), order[notices().getCurrentIssueNumber() - 1]);
    notices().setCurrentIssue (notices().getIssues().front());
    EXPECT_EQ (counter(), "1/3");
    EXPECT_EQ (shownTitle(), order[0]);

    step (true);
    EXPECT_EQ (counter(), "2/3");
    EXPECT_EQ (shownTitle(), order[1]);

    // From 2/3 the first step back gives 1/3, and the second wraps round the front to 3/3.
    step (false);
    step (false);
    EXPECT_EQ (counter(), "3/3");
    EXPECT_EQ (shownTitle(), order[2]);
    EXPECT_EQ (view->getIssuePanels().size(), 3) << "cards are kept while their notices are queued";
}

// With one ordinary notice the navigator component stays visible but blank: no counter text and
// both arrows hidden. An urgent notice hides the component itself, and the close button too.
// isVisible reads a component's own flag, so the arrows are checked apart from their parent.
TEST_F (IssueView, OneNoticeHasNoNavigatorAndAnUrgentOneNoCloseButton)
{
    struct Case
    {
        const char* what;
        bool urgent;
        bool closeShown;
        bool navigatorShown;
    };

    for (const auto& testCase : { Case { "ordinary", false, true, true }, Case { "urgent", true, false, false } })
    {
        SCOPED_TRACE (testCase.what);
        // Without this the second pass would start with the ordinary notice still queued, and two
        // notices are enough for a counter and arrows.
        clearNotices();
        queueIssue ("Only", { { "OK" } }, testCase.urgent);
        auto view = makeView();
        post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);

        auto* card = view->getShownPanel();
        ASSERT_NE (card, nullptr);
        EXPECT_EQ (card->closeButton->isVisible(), testCase.closeShown);
        EXPECT_EQ (card->navigator->isVisible(), testCase.navigatorShown);
        EXPECT_EQ (card->navigator->getCounterText(), "");
        EXPECT_FALSE (card->navigator->previousButton->isVisible()) << "fewer than two notices";
        EXPECT_FALSE (card->navigator->nextButton->isVisible());
    }
}

TEST_F (IssueView, ButtonsShareTheCardsWidth)
{
    struct Case
    {
        std::vector<Button> buttons;
        int width;
        std::vector<int> xs;
    };

    // The row leaves 1 pixel at the left edge of a card 332 wide and 2 between buttons. Two
    // buttons: (330 - 2) / 2 = 164, so the second starts at 1 + 164 + 2 = 167. Three: (330 - 4) /
    // 3 is 108 in whole pixels, with starts at 1, 111 and 221. The last then ends at 329, and the
    // pixels lost to rounding stay at the right.
    const Case cases[] {
        { { { "One" } }, 330, { 1 } },
        { { { "One" }, { "Two" } }, 164, { 1, 167 } },
        { { { "One" }, { "Two" }, { "Three" } }, 108, { 1, 111, 221 } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.xs.size());
        clearNotices();
        queueIssue ("Buttons", testCase.buttons);
        auto view = makeView();
        auto* card = view->getIssuePanels()[0];
        ASSERT_EQ (card->getWidth(), 332);
        ASSERT_EQ (card->actionButtons.size(), static_cast<int> (testCase.xs.size()));

        // The row starts at 300 and is 39 high, so it ends at 339, one pixel above the bottom of a
        // card 340 high.
        for (int i = 0; i < card->actionButtons.size(); ++i)
            EXPECT_EQ (card->actionButtons[i]->getBounds(),
                       juce::Rectangle<int> (testCase.xs[static_cast<size_t> (i)], 300, testCase.width, 39));
    }
}

TEST_F (IssueView, AnActionThatFinishesRemovesItsNotice)
{
    // The flag beside a button's text decides whether its press finishes the notice: the first
    // leaves it queued, the second takes it out.
    auto issue = queueIssue ("Two ways", { { "Keep", false }, { "Done", true } });
    auto view = makeView();
    post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
    auto* card = view->getShownPanel();
    ASSERT_EQ (card->getIssue(), issue);

    pressOnView (*view, *card->actionButtons[0]);
    EXPECT_EQ (issue->pressCount, 1);
    EXPECT_TRUE (notices().containsIssue (issue));

    pressOnView (*view, *card->actionButtons[1]);
    EXPECT_EQ (issue->pressCount, 2);
    // The notice leaves the queue during the press, but its card owns the button whose handler is
    // running. Deleting the card then would destroy the button under its own call, so the card is
    // still there now and gone after the queue-changed message.
    EXPECT_FALSE (notices().containsIssue (issue));
    EXPECT_EQ (view->getIssuePanels().size(), 1) << "a card lives through its own action";

    post (TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED);
    EXPECT_EQ (view->getIssuePanels().size(), 0);
}

TEST_F (IssueView, UpdateNoticesGetTheChangelogCard)
{
    notices().addIssue (std::make_shared<TVKIssues::DownloadNewVersion> (shell(), "1.3.0", false), false, true);
    auto view = makeView();
    auto* card = view->getIssuePanels()[0];
    EXPECT_EQ (card->getLocalBounds(), juce::Rectangle<int> (420, 440)) << "in a view of 720";
    ASSERT_NE (card->changelog, nullptr);
    EXPECT_EQ (card->changelog->getBounds(), juce::Rectangle<int> (8, 170, 404, 214));

    // Resizing lays out the same card again, so the pointer taken above is still good. A view 400
    // high leaves 400 - 24 = 376 for the card instead of 440. The changelog takes most of that
    // loss of 64: its height falls by 49, its top rises by 6 and the strip below it shrinks by 9.
    view->setSize (1010, 400);
    EXPECT_EQ (card->getLocalBounds(), juce::Rectangle<int> (420, 376));
    EXPECT_EQ (card->changelog->getBounds(), juce::Rectangle<int> (8, 164, 404, 165));

    queueIssue ("Plain");
    post (TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED);
    EXPECT_EQ (view->getIssuePanels()[1]->changelog, nullptr);
}

TEST_F (IssueView, HideMessagesHideTheView)
{
    auto view = makeView();

    for (const auto& name : { TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP, TVKMessageNames::HIDE_ALL_FLOATING_PANELS })
    {
        SCOPED_TRACE (name);
        // Shown again in each pass, or the second message would be tried on a view already hidden.
        post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
        ASSERT_TRUE (view->isVisible());
        post (name);
        EXPECT_FALSE (view->isVisible());
    }
}

TEST_F (IssueView, SmallerFontsForLongerTexts)
{
    EXPECT_EQ (TVKActionableIssueView::chooseFittingFont ("Short", 300.0f).getHeight(),
               TVKFonts::inter12().getHeight());

    const juce::String longer ("A message long enough to need a smaller font");
    // The widths are measured, so the limits follow the fonts. One pixel less than the text needs
    // rules a size out: at12 - 1 forces Inter 10, and at10 - 1 forces Inter 8. The first of these
    // also needs the text to be at least a pixel narrower at 10 than at 12.
    const auto at12 = TVKFonts::inter12().getStringWidthFloat (longer);
    const auto at10 = TVKFonts::inter10().getStringWidthFloat (longer);
    EXPECT_EQ (TVKActionableIssueView::chooseFittingFont (longer, at12 - 1.0f).getHeight(),
               TVKFonts::inter10().getHeight());
    EXPECT_EQ (TVKActionableIssueView::chooseFittingFont (longer, at10 - 1.0f).getHeight(),
               TVKFonts::inter8().getHeight());
}

// A 95-character sentence at Inter 8 on a 284-pixel line: two lines at full
// width, where the framework's fitted text would squash it onto one.
TEST_F (IssueView, ALongMessageWrapsAtFullWidth)
{
    const juce::String sentence (TVKTopBarRandomPresetButton::noOtherPresetMessage);
    const auto& font = TVKFonts::inter8();
    ASSERT_GT (font.getStringWidthFloat (sentence), 284.0f) << "the case needs a sentence longer than a line";

    const auto lines = TVKActionableIssueView::layoutMessage (sentence, font, 284.0f, 48.0f);
    ASSERT_GE (lines.size(), 2);
    EXPECT_EQ (lines.joinIntoString (" "), sentence);

    for (const auto& line : lines)
        EXPECT_LE (font.getStringWidthFloat (line), 284.0f) << line;

    // The card draws those lines: its light ink in the message area runs
    // over more than one line's height.
    Panel card (shell(),
                std::make_shared<TVKIssues::Notification> (shell(), TVKTopBarRandomPresetButton::noOtherPresetTitle,
                                                           sentence, TVKTopBarRandomPresetButton::noOtherPresetPrompt));
    // No view lays this card out, so the test sizes it. The message area depends on that: 332 - 2
    // * 24 = 284, the line width used above.
    card.setSize (TVKActionableIssueView::cardWidth, TVKActionableIssueView::cardHeight);
    ASSERT_EQ (card.getMessageLines(), lines);
    // The image starts out transparent, so light pixels can come only from the painting. Calling
    // paint directly leaves child components out, and with them the button texts.
    juce::Image picture (juce::Image::ARGB, card.getWidth(), card.getHeight(), true);
    {
        juce::Graphics g (picture);
        card.paint (g);
    }

    const auto area = card.getMessageArea();
    int firstInk = -1, lastInk = -1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (picture.getPixelAt (x, y).getBrightness() > 0.7f)
            {
                // The first row with ink is kept once set, while lastInk moves down with each
                // later one. One light pixel settles a row, so the break goes on to the next.
                firstInk = firstInk < 0 ? y : firstInk;
                lastInk = y;
                break;
            }

    ASSERT_GE (firstInk, 0) << "no message drawn";
    // Both end rows count, hence the + 1: ink from row 180 to row 199 is 20 rows. One line's ink
    // stays near one font height, so a taller span means a second line was drawn.
    EXPECT_GT (static_cast<float> (lastInk - firstInk + 1), 1.5f * font.getHeight());
}

// More than the card's lines hold: the last one that fits ends with an
// ellipsis, still at full width; a line break starts a line of its own.
TEST_F (IssueView, AMessageLongerThanTheCardEndsWithAnEllipsis)
{
    const auto& font = TVKFonts::inter8();
    const auto lines =
        TVKActionableIssueView::layoutMessage (juce::String::repeatedString ("word ", 200), font, 284.0f, 48.0f);
    // The text is 200 * 5 = 1000 characters, far more than the lines hold, so the count reached is
    // the cap itself.
    ASSERT_EQ (lines.size(), TVKActionableIssueView::maximumMessageLines);
    EXPECT_TRUE (lines[lines.size() - 1].endsWith ("..."));

    for (const auto& line : lines)
        EXPECT_LE (font.getStringWidthFloat (line), 284.0f) << line;

    EXPECT_EQ (TVKActionableIssueView::layoutMessage ("One\n\nTwo", font, 284.0f, 48.0f),
               juce::StringArray ({ "One", "", "Two" }));
    EXPECT_EQ (TVKActionableIssueView::layoutMessage ("One two", TVKFonts::inter12(), 284.0f, 10.0f).size(), 1)
        << "always one line";
}

// Every notice the product queues, made as the product makes it (the preset
// actions' own by the mistakes that queue them), with a user's paths where a
// text names one: on its card the title and the prompt fit one line and the
// message fits the message area in whole lines at full width, nothing cut.
TEST_F (IssueView, EveryNoticeTheProductQueuesFitsItsCardUnsquashed)
{
    using namespace TVKIssues;
    auto* p = shell();
    const juce::File dataFolder ("/home/marta/.local/share/Tolvane/Orvia");
    const auto userPresets = dataFolder.getChildFile ("Presets/User");

    // Queued by the preset actions themselves.
    auto& presets = *p->getPresetManager()->getPresetActions();
    // Six mistakes, one notice each: an empty name, a name holding a slash, a name of 80 * 4 = 320
    // characters, a default preset that does not exist, a preset file that is missing and a file
    // whose content is no preset.
    presets.saveCurrentPreset ("", {}, "User");
    presets.saveCurrentPreset ("Lead/Vocal", {}, "User");
    presets.saveCurrentPreset (juce::String::repeatedString ("Long", 80), {}, "User");
    presets.loadInitPreset ("Missing Default");
    presets.loadDiskBasedPresetFile (getPresetsFolder().getChildFile ("User/Bright Lead Vocal.xml"), "User");
    const auto broken = orvia::test::getTestDataHome().getChildFile ("Bright Lead Vocal.xml");
    ASSERT_TRUE (broken.replaceWithText ("not a preset"));
    presets.loadDiskBasedPresetFile (broken, "User");
    // This is a copy of the list, so the notices added to it below are measured without being
    // queued.
    auto made = notices().getIssues();
    ASSERT_EQ (made.size(), 6u) << "each mistake queues its notice";

    // A preset list naming presets that are not there, and one that cannot be read.
    const auto list = orvia::test::getTestDataHome().getChildFile ("Favourite Leads.txt");
    ASSERT_TRUE (list.replaceWithText ("Factory/Bright Lead.xml\nFactory/Soft Choir Pad.xml\n"));
    auto& packs = *p->getPresetManager()->getPackActions();

    for (const auto& listFile : { list, dataFolder.getChildFile ("Presets/Favourite Leads.txt") })
        made.push_back (std::make_shared<Notification> (p, "Alert", packs.readVirtualPackFile (listFile).message,
                                                        juce::String(), getWarningIcon()));

    const std::vector<std::shared_ptr<IssueBase>> built {
        std::make_shared<NoDiskAccess> (p),
        std::make_shared<ConnectionFailed> (p),
        std::make_shared<MaintenanceMode> (p),
        std::make_shared<DownloadNewVersion> (p, "1.3.0", false),
        std::make_shared<DownloadNewVersion> (p, "1.3.0", true),
        std::make_shared<InstallNewVersion> (p, dataFolder.getChildFile ("Updates/1.3.0/Orvia-1.3.0.run"), "1.3.0",
                                             false),
        std::make_shared<InstallNewVersion> (p, dataFolder.getChildFile ("Updates/1.3.0/Orvia-1.3.0.run"), "1.3.0",
                                             true),
        std::make_shared<InstallNewVersionConfirm> (p, juce::File(), "1.3.0", false),
        std::make_shared<InstallNewVersionConfirm> (p, juce::File(), "1.3.0", true),
        std::make_shared<ForcedVersionDownloadNotification> (p),
        std::make_shared<ForcedVersionInstallerPopup> (p, true, false),
        std::make_shared<ForcedVersionInstallerPopup> (p, false, true),
        std::make_shared<DiskPermissionsFailed> (p, userPresets),
        std::make_shared<DiskPermissionsFailed> (p, dataFolder.getChildFile ("global.settings")),
        makeSaveFailedNotice (p, userPresets.getChildFile ("Bright Lead Vocal.xml")),
        makeNameTooLongNotice (p),
        std::make_shared<Notification> (p, TVKTopBarRandomPresetButton::noOtherPresetTitle,
                                        TVKTopBarRandomPresetButton::noOtherPresetMessage,
                                        TVKTopBarRandomPresetButton::noOtherPresetPrompt),
        // Texts the product writes out where it queues them.
        std::make_shared<YesNo> (p, "Support info collected", "A .zip file has been saved and opened for you.",
                                 "Please share it with support.", nullptr, nullptr, "Contact support", "Done"),
        std::make_shared<Notification> (p, "Success", "Successfully verified preset list \"Favourite Leads\"",
                                        juce::String(), getBellIcon()),
        std::make_shared<Notification> (p, "Update required", "This preset requires Orvia v2 or later to load.",
                                        "Please update and try again.", getBellIcon()),
        std::make_shared<YesNo> (p, "Overwrite existing preset", "\"Bright Lead Vocal\"", "Would you like to continue?",
                                 nullptr, nullptr, "Yes", "No"),
        std::make_shared<Notification> (p, "Invalid preset location",
                                        "Please select a valid location such as the \"User\" folder.", juce::String()),
        std::make_shared<Notification> (p, "Invalid preset tag", "Cannot use \"Favourites\" as a tag.",
                                        "If this issue persists, please contact support."),
        std::make_shared<Notification> (p, "Presets with the same name",
                                        "Only one preset of each name is listed in a pack:\nUser/Bright Lead (Bright "
                                        "Lead.xml, Leads/Bright Lead.xml)",
                                        "Rename or move one of them to see both.", getWarningIcon()),
    };
    made.insert (made.end(), built.begin(), built.end());

    // What a text says, whitespace aside (lines may also break inside a long word).
    const auto words = [] (const juce::String& text) { return text.removeCharacters (" \n\r"); };

    for (const auto& issue : made)
    {
        SCOPED_TRACE ((issue->getTitle() + " / " + issue->getMessage()).toStdString());
        Panel card (p, issue);
        const auto changelog = issue->hasChangelog();
        card.setSize (changelog ? TVKActionableIssueView::changelogCardWidth : TVKActionableIssueView::cardWidth,
                      changelog ? TVKActionableIssueView::changelogCardTallHeight : TVKActionableIssueView::cardHeight);
        const auto w = static_cast<float> (card.getWidth());
        const auto& titleFont = TVKFonts::inter14();
        // The title is measured in Inter 14 alone, with no smaller font to fall back on: 332 - 24
        // = 308 pixels on a plain card, 420 - 24 = 396 on one with a changelog.
        EXPECT_LE (titleFont.getStringWidthFloat (issue->getTitle()), w - 24.0f) << "the title";

        // With a changelog the message is held to one line in the title's font, 420 - 48 = 372
        // pixels wide. The checks after this belong to the plain card's layout and are skipped.
        if (changelog)
        {
            EXPECT_LE (titleFont.getStringWidthFloat (issue->getMessage()), w - 48.0f) << "the message";
            continue;
        }

        const auto prompt = issue->getPrompt();
        EXPECT_LE (TVKActionableIssueView::chooseFittingFont (prompt, w - 24.0f).getStringWidthFloat (prompt),
                   w - 24.0f)
            << "the prompt";

        const auto font = card.getMessageFont();
        const auto lines = card.getMessageLines();
        const auto area = card.getMessageArea();
        EXPECT_EQ (area, juce::Rectangle<int> (24, 172, 284, 48));
        EXPECT_LE (font.getHeight() * static_cast<float> (lines.size()), static_cast<float> (area.getHeight()));
        // A shortened message fails here, since the missing words and the added dots both change
        // the text. A break in place of a space does not, as both are stripped.
        EXPECT_EQ (words (lines.joinIntoString ("\n")), words (issue->getMessage()))
            << "the message was cut: " << lines.joinIntoString (" | ");

        for (const auto& line : lines)
            EXPECT_LE (font.getStringWidthFloat (line), static_cast<float> (area.getWidth())) << line;
    }

    // Texts that no notice in the list above carries. Each has to stay one unchanged line; the
    // dots ending the second are its own, not the mark of a cut.
    for (const auto* message : { "You're up to date!", "Downloading update..." })
        EXPECT_EQ (TVKActionableIssueView::layoutMessage (
                       message, TVKActionableIssueView::chooseFittingFont (message, 284.0f), 284.0f, 48.0f),
                   juce::StringArray (message));
}
} // namespace
