/*
 * Drives the character dropdown through its menu, arrows, direct tree writes and a preset message,
 * and checks the stored mode, the fades around each choice and the queue of sliding pictures. Time
 * is a counter that frame advances before painting a snapshot, so slides progress by known
 * amounts. The newest picture sits at the back of the queue, and older ones stay ahead of it until
 * they have slid out. Clicks and messages take effect when the pending messages are dispatched, so
 * cases do that before reading the result.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "parameters/TVKParameterManager.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/kit/KitProcessorForTests.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TVKDropdownBase.h"
#include "ui/resynthesis/TVKSynthModeDropdown.h"

// The character dropdown at its size in the view, on the real processor's
// carrier node (26), with the fades reported to the case and the clock
// driven by it.
namespace
{
constexpr int width = 168;
constexpr int height = 110;

class SynthModeDropdownTest : public orvia::test::EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        ORVIA_SKIP_WITHOUT_DISPLAY();
        fades = std::make_unique<orvia::test::FadeWatchingProcessor> (processor());
        // The preset case posts through the real processor and expects a dropdown built on the
        // wrapper to react, so both use one message manager.
        fades->messageManager = processor().getMessageManager();
        // Records the mode stored at the moment of each fade, which lets a case prove that the
        // write falls between the two: "fade out at 1" and then "fade in at 9".
        fades->onFade = [this] (const juce::String& what)
        { events.push_back (what.toStdString() + " at " + std::to_string ((int) tree()["OscillatorMode"])); };
        saved = tree()["OscillatorMode"];
        window = std::make_unique<orvia::test::DesktopWindow> (juce::Rectangle<int> { 60, 60, width, height });
        dropdown = makeDropdown();
        window->addAndMakeVisible (*dropdown);
        orvia::test::dispatchPendingMessages();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        orvia::test::dispatchPendingMessages();
        // Removed before the old mode is written back, so the restore starts no slide.
        dropdown.reset();
        window.reset();
        tree().setProperty ("OscillatorMode", saved, nullptr);
        orvia::test::dispatchPendingMessages();
    }

    std::unique_ptr<TVKSynthModeDropdown> makeDropdown()
    {
        auto made = std::make_unique<TVKSynthModeDropdown> (fades.get());
        // Reads the member at each call, so the dropdown's time stands still until frame moves it.
        made->clock = [this] { return now; };
        made->setBounds (0, 0, width, height);
        return made;
    }

    static juce::ValueTree& tree() { return processor().getParameterManager()->getNodeValueTree (26); }

    // Writes past the dropdown, as a change from elsewhere would. Storing the value already there
    // notifies nobody, because a ValueTree reports only real changes.
    void store (int mode)
    {
        tree().setProperty ("OscillatorMode", mode, nullptr);
        orvia::test::dispatchPendingMessages();
    }

    int stored() { return (int) tree()["OscillatorMode"]; }

    // Painting is what moves the pictures here, as no messages are dispatched. With 0 ms it
    // repaints without letting any time pass.
    void frame (juce::int64 ms = 16)
    {
        now += ms;
        (void) dropdown->createComponentSnapshot (dropdown->getLocalBounds(), true, 1.0f);
    }

    // Lets every slide finish.
    void settle()
    {
        // 20 frames of 16 ms make 320 ms.
        for (int i = 0; i < 20; ++i)
            frame();
    }

    juce::int64 now = 7000000;
    juce::var saved;
    std::vector<std::string> events;
    // The dropdown gets a raw pointer to this wrapper. Members are destroyed in reverse order, so
    // being declared first keeps it alive longer.
    std::unique_ptr<orvia::test::FadeWatchingProcessor> fades;
    std::unique_ptr<orvia::test::DesktopWindow> window;
    std::unique_ptr<TVKSynthModeDropdown> dropdown;
};

TEST_F (SynthModeDropdownTest, MenuGroupsTheCharactersByTheirIds)
{
    // The items are vectors, so their order counts as well as their ids, and the ids do not
    // ascend. The map sorts its group names, so the order of the groups is checked separately at
    // the end.
    const std::map<juce::String, std::vector<std::pair<int, juce::String>>> expected {
        { "Natural", { { 1, "Unison" }, { 4, "Choral" }, { 10, "Contour" }, { 9, "Oracle" } } },
        { "Synthetic",
          { { 2, "Poly-Sync" },
            { 3, "Pulsar" },
            { 6, "Harmonic" },
            { 5, "Vocoid" },
            { 7, "Droid" },
            { 8, "Mecha" },
            { 11, "Corrupt" } } },
        { "Texture", { { 12, "Static" }, { 13, "Liquid" }, { 14, "Alloy" }, { 15, "Data" } } },
    };

    juce::StringArray groups;

    for (juce::PopupMenu::MenuItemIterator it (*dropdown->dropdown->comboBox->getRootMenu()); it.next();)
    {
        const auto& group = it.getItem();
        // Fatal, because the inner loop dereferences the submenu.
        ASSERT_NE (group.subMenu, nullptr);
        groups.add (group.text);
        std::vector<std::pair<int, juce::String>> items;

        for (juce::PopupMenu::MenuItemIterator inner (*group.subMenu); inner.next();)
        {
            EXPECT_TRUE (inner.getItem().isEnabled);
            items.emplace_back (inner.getItem().itemID, inner.getItem().text);
        }

        EXPECT_EQ (items, expected.at (group.text)) << group.text;
    }

    EXPECT_EQ (groups, (juce::StringArray { "Natural", "Synthetic", "Texture" }));
}

TEST_F (SynthModeDropdownTest, ChoosingAnItemWritesItsIdInsideAFade)
{
    store (1);
    events.clear();
    // The synchronous notification runs the combo box's listeners before the call returns.
    dropdown->dropdown->comboBox->setSelectedId (9, juce::sendNotificationSync);
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (stored(), 9);
    EXPECT_EQ (events, (std::vector<std::string> { "fade out at 1", "fade in at 9" }));
    EXPECT_EQ (dropdown->dropdown->comboBox->getText(), "Oracle");

    // A write from outside must update the shown name too, without a choice in the menu.
    store (6);
    EXPECT_EQ (dropdown->dropdown->comboBox->getText(), "Harmonic");
}

// The arrows step in menu order, wrapping, and the new picture comes from
// below when stepping forwards and from above when stepping back.
struct StepCase
{
    const char* name;
    int from;
    bool next;
    int to;
    bool fromBelow;
};

class SynthModeStepTest : public SynthModeDropdownTest, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P (SynthModeStepTest, StepsAndSlides)
{
    const auto& c = GetParam();
    store (c.from);
    // Leaves one picture at rest, so what is queued afterwards comes from the click.
    settle();
    events.clear();
    (c.next ? dropdown->rightArrow : dropdown->leftArrow)->triggerClick();
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (stored(), c.to);
    EXPECT_EQ (events, (std::vector<std::string> { "fade out at " + std::to_string (c.from),
                                                   "fade in at " + std::to_string (c.to) }));

    ASSERT_FALSE (dropdown->queue.empty());
    const auto& incoming = dropdown->queue.back();
    EXPECT_EQ (incoming.mode, c.to);
    // No frame has been painted since the click, so the start is compared directly: 66 + 83 = 149
    // when coming from below, 66 - 83 = -17 from above.
    EXPECT_FLOAT_EQ (incoming.startPosition.y, 66.0f + (c.fromBelow ? 83.0f : -83.0f));

    if (dropdown->queue.size() > 1)
    {
        // The entry just before the newest is the picture being replaced.
        const auto& outgoing = dropdown->queue[dropdown->queue.size() - 2];
        EXPECT_TRUE (outgoing.animating);
        EXPECT_EQ (outgoing.forward, incoming.forward) << "both move the same way";
    }

    settle();
    ASSERT_EQ (dropdown->queue.size(), 1u);
    EXPECT_EQ (dropdown->queue.back().drawnPosition, juce::Point<float> (84.0f, 66.0f));
    // At rest the per-frame callback must be off again.
    EXPECT_FALSE (dropdown->isCallingVBlankCallback());
}

// The menu order runs 1, 4, 10, 9, 2, 3 and so on to 15. Hence 15 steps on to 1, and stepping from
// 9 to 2 crosses from the Natural group into Synthetic.
INSTANTIATE_TEST_SUITE_P (Arrows, SynthModeStepTest,
                          ::testing::Values (StepCase { "NextFromDataWraps", 15, true, 1, true },
                                             StepCase { "PreviousFromUnisonWraps", 1, false, 15, false },
                                             StepCase { "NextInMenuOrder", 9, true, 2, true },
                                             StepCase { "PreviousInMenuOrder", 2, false, 9, false }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// An id outside the list has neither picture nor name; the arrows step from
// it as from before the first entry.
TEST_F (SynthModeDropdownTest, UnknownIdShowsNothingAndStepsIntoTheList)
{
    // Counting the unknown id as position -1 of 15 entries, next gives position 0, which is id 1.
    // Previous gives -2, which wraps to position 13, id 14 and not the last entry, 15.
    for (const auto& [next, expected] : { std::pair { true, 1 }, std::pair { false, 14 } })
    {
        store (0);
        // The previous picture has to slide out before the queue can be empty, as nothing replaces
        // it.
        settle();
        EXPECT_TRUE (dropdown->queue.empty());
        EXPECT_TRUE (dropdown->dropdown->comboBox->getText().isEmpty());
        (next ? dropdown->rightArrow : dropdown->leftArrow)->triggerClick();
        orvia::test::dispatchPendingMessages();
        EXPECT_EQ (stored(), expected);
    }

    // One above the highest id in the menu, to cover the other end of the range.
    store (16);
    settle();
    EXPECT_TRUE (dropdown->queue.empty());
}

TEST_F (SynthModeDropdownTest, QuickClicksKeepEveryPictureMovingUntilItLeavesTheBand)
{
    store (1);
    settle();

    for (int click = 0; click < 3; ++click)
    {
        dropdown->rightArrow->triggerClick();
        orvia::test::dispatchPendingMessages();
        // Only 10 ms pass between clicks, so no earlier slide has finished when the next begins.
        frame (10);
    }

    EXPECT_EQ (stored(), 9);
    // The starting picture and one for each click: modes 1, 4, 10 and 9.
    ASSERT_EQ (dropdown->queue.size(), 4u);

    for (const auto& icon : dropdown->queue)
        EXPECT_TRUE (icon.animating) << icon.mode;

    // Each frame: a picture leaves the queue only once it has gone more than
    // half the band beyond its edges, and the newest never does.
    std::map<int, float> lastY;

    for (int i = 0; i < 30; ++i)
    {
        // Modes are noted before the frame because a picture dropped during it can no longer be
        // asked for its position.
        std::vector<int> before;
        for (const auto& icon : dropdown->queue)
            before.push_back (icon.mode);

        frame();
        ASSERT_FALSE (dropdown->queue.empty());
        EXPECT_EQ (dropdown->queue.back().mode, 9);

        for (const auto mode : before)
        {
            const auto stillThere = std::any_of (dropdown->queue.begin(), dropdown->queue.end(),
                                                 [mode] (const auto& icon) { return icon.mode == mode; });

            // The position is the one from the frame before, so the limit of 26 - 41.5 = -15.5 is
            // loosened by 16, to 0.5.
            if (! stillThere)
                EXPECT_TRUE (lastY[mode] < 26.0f - 41.5f + 16.0f) << mode << " left at " << lastY[mode];
        }

        for (const auto& icon : dropdown->queue)
            lastY[icon.mode] = icon.drawnPosition.y;
    }

    ASSERT_EQ (dropdown->queue.size(), 1u);
    EXPECT_FALSE (dropdown->queue.back().animating);
}

TEST_F (SynthModeDropdownTest, PresetLoadKeepsOnlyTheNewestPicture)
{
    store (1);
    settle();
    dropdown->rightArrow->triggerClick();
    dropdown->rightArrow->triggerClick();
    orvia::test::dispatchPendingMessages();
    // Guards the case itself: with a single picture queued, the preset message would have nothing
    // to drop.
    ASSERT_GT (dropdown->queue.size(), 1u);

    orvia::test::busOf (processor()).postMessage ("PRESET_LOAD_FINISHED");
    orvia::test::dispatchPendingMessages();
    ASSERT_EQ (dropdown->queue.size(), 1u);
    EXPECT_EQ (dropdown->queue.back().mode, 10);
    // No frame has run since the message, so handling it must itself put the picture at its
    // resting place.
    EXPECT_EQ (dropdown->queue.back().drawnPosition, juce::Point<float> (84.0f, 66.0f));

    // The frames after the load leave it at rest: the slide does not resume.
    frame();
    frame();
    ASSERT_EQ (dropdown->queue.size(), 1u);
    EXPECT_FALSE (dropdown->queue.back().animating);
    EXPECT_EQ (dropdown->queue.back().drawnPosition, juce::Point<float> (84.0f, 66.0f));
}

TEST_F (SynthModeDropdownTest, NewEditorShowsTheModeAtRest)
{
    store (13);
    // Destroyed first, so that the old and the new dropdown do not exist side by side.
    dropdown.reset();
    dropdown = makeDropdown();
    window->addAndMakeVisible (*dropdown);
    // No time passes, so a picture found at rest was placed there and did not slide in.
    frame (0);
    ASSERT_EQ (dropdown->queue.size(), 1u);
    EXPECT_EQ (dropdown->queue.back().mode, 13);
    EXPECT_FALSE (dropdown->queue.back().animating);
    EXPECT_EQ (dropdown->queue.back().drawnPosition, juce::Point<float> (84.0f, 66.0f));
    EXPECT_EQ (dropdown->dropdown->comboBox->getText(), "Liquid");

    // The picture in the accent colour in the middle of the band.
    const auto image = dropdown->createComponentSnapshot (dropdown->getLocalBounds(), true, 1.0f);
    // Counts strongly blue pixels with a middling red part around the resting point (84, 66). A
    // minimum count leaves room for the picture's exact shape and its smoothed edges.
    auto accent = 0;
    for (int y = 40; y < 90; ++y)
        for (int x = 40; x < 128; ++x)
            if (const auto c = image.getPixelAt (x, y); c.getBlue() > 0xE0 && c.getRed() > 0x70 && c.getRed() < 0xA0)
                ++accent;
    EXPECT_GT (accent, 20);
}

TEST_F (SynthModeDropdownTest, OnlyAPressOnThePictureOpensTheMenu)
{
    struct PressCase
    {
        juce::Point<float> at;
        bool opens;
    };
    // The points bracket the edges of the active area. Across, 36 and 131 open the menu while 35
    // and 132 do not, which makes 96 pixels centred on 84. Downwards, 73 is the last row that
    // opens it.
    const PressCase cases[] {
        { { 84.0f, 50.0f }, true },   { { 84.0f, 73.0f }, true },   { { 84.0f, 74.0f }, false },
        { { 84.0f, 100.0f }, false }, { { 36.0f, 50.0f }, true },   { { 35.0f, 50.0f }, false },
        { { 131.0f, 50.0f }, true },  { { 132.0f, 50.0f }, false }, { { 84.0f, 35.0f }, false },
    };

    for (const auto& c : cases)
    {
        // Handed straight to the dropdown, so the result depends on its own position check and not
        // on which child lies under the pointer.
        dropdown->mouseDown (orvia::test::pressOn (*dropdown, c.at));
        orvia::test::dispatchPendingMessages();
        // Closing the menu here also leaves none open for the next point.
        EXPECT_EQ (orvia::test::closeMenus(), c.opens) << c.at.toString();
    }

    EXPECT_TRUE (dropdown->getTooltip().startsWith ("Resynth Character\n\n"));
    // The child controls must carry the same text, or the tooltip would change as the pointer
    // crosses them.
    EXPECT_EQ (dropdown->dropdown->comboBox->getTooltip(), dropdown->getTooltip());
    EXPECT_EQ (dropdown->leftArrow->getTooltip(), dropdown->getTooltip());
    EXPECT_EQ (dropdown->rightArrow->getTooltip(), dropdown->getTooltip());
}
} // namespace
