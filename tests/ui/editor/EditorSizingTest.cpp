#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "EditorTestSupport.h"
#include "constants/TVKMessageNames.h"
#include "ui/editor/menu/TVKGlobalSettingsPopupMenu.h"

// The size an editor opens at and keeps: the stored scale factor, fitted to
// the display it sits on, and the resizes the bus asks for.
namespace
{
using orvia::test::displayWithUserArea;
using orvia::test::openEditor;
using orvia::test::storedScaleFactor;
using orvia::test::storeScaleFactor;
using Display = TVKEditorEnvironment::Display;

class EditorSizing : public orvia::test::EditorSuite
{
protected:
    void useDisplays (std::vector<Display> displays)
    {
        // Scopes end in the reverse order of their start.
        environment.reset();
        environment = std::make_unique<TVKEditorEnvironment::Scope> (
            TVKEditorEnvironment::Overrides { [displays] { return displays; }, {}, {} });
    }

    std::unique_ptr<TVKEditorEnvironment::Scope> environment;
};

struct OpeningCase
{
    const char* name;
    std::vector<Display> displays;
    std::optional<double> stored;
    int expectedWidth;
    int expectedHeight;
    double expectedStored;
};

TEST_F (EditorSizing, OpeningSizeAndStoredFactor)
{
    const OpeningCase cases[] = {
        // 1.0 fits 1920 x 1040 (limits 1.88 and 1.37) and is stored.
        { "none stored, large display", displayWithUserArea (1920, 1040), std::nullopt, 1010, 720, 1.0 },
        // 720 is more than 0.95 x 720: the nearest factor that fits is 0.9,
        // and the choice stays stored for a larger display.
        { "stored 1.0, 1280 x 720", displayWithUserArea (1280, 720), 1.0, 909, 648, 1.0 },
        // The height limit is 0.897, so neither 1.0 nor 0.9 fits.
        { "none stored, 1280 x 680", displayWithUserArea (1280, 680), std::nullopt, 808, 576, 0.8 },
        // Nothing fits: the smallest factor.
        { "none stored, 480 x 320", displayWithUserArea (480, 320), std::nullopt, 505, 360, 0.5 },
        // Opening truncates 1262.5 and leaves the stored factor as it was.
        { "stored 1.25", displayWithUserArea (1920, 1040), 1.25, 1262, 900, 1.25 },
        { "stored 1262 / 1010 opens a pixel lower", displayWithUserArea (1920, 1040), 1262.0 / 1010.0, 1262, 899,
          1262.0 / 1010.0 },
        // 0.7 x 720 is 503.99999999999994 in double precision.
        { "stored 0.7", displayWithUserArea (1920, 1040), 0.7, 707, 503, 0.7 },
        // A stored factor is used unchanged, allowed or not.
        { "stored 1.33", displayWithUserArea (1920, 1040), 1.33, 1343, 957, 1.33 },
        // Without a display every factor fits and nothing is fitted.
        { "no display, none stored", {}, std::nullopt, 1010, 720, 1.0 },
        { "no display, stored 3.0", {}, 3.0, 3030, 2160, 3.0 },
        // The editor sits on the display whose area holds its centre.
        { "two displays, the one holding the editor is small",
          { { { 0, 0, 1280, 720 }, { 0, 0, 1280, 720 } }, { { 1280, 0, 3840, 2160 }, { 1280, 0, 3840, 2160 } } },
          1.0,
          909,
          648,
          1.0 },
        { "centre on no display: the nearest one's centre decides",
          { { { 3000, 0, 1280, 720 }, { 3000, 0, 1280, 720 } },
            { { 2000, 2000, 3840, 2160 }, { 2000, 2000, 3840, 2160 } } },
          1.0,
          909,
          648,
          1.0 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        useDisplays (testCase.displays);
        storeScaleFactor (processor(), testCase.stored);

        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);

        EXPECT_EQ (editor->getWidth(), testCase.expectedWidth);
        EXPECT_EQ (editor->getHeight(), testCase.expectedHeight);
        ASSERT_TRUE (storedScaleFactor (processor()).has_value());
        EXPECT_DOUBLE_EQ (*storedScaleFactor (processor()), testCase.expectedStored);

        // The main view keeps its design size and fills the editor through its transform.
        auto& mainView = editor->getMainView();
        EXPECT_EQ (mainView.getWidth(), 1010);
        EXPECT_EQ (mainView.getHeight(), 720);
        EXPECT_NEAR (mainView.getBoundsInParent().getWidth(), editor->getWidth(), 1);
    }
}

struct NearestCase
{
    const char* name;
    std::vector<Display> displays;
    double wanted;
    double expected;
};

TEST_F (EditorSizing, NearestAllowedFactor)
{
    const NearestCase cases[] = {
        { "between two that fit: the smaller", displayWithUserArea (3840, 2160), 1.625, 1.5 },
        { "only the lower neighbour fits", displayWithUserArea (1920, 1200), 1.625, 1.5 },
        { "neither neighbour fits: the nearest that does", displayWithUserArea (1920, 1040), 1.625, 1.25 },
        { "below the list", displayWithUserArea (3840, 2160), 0.3, 0.5 },
        { "above the list", displayWithUserArea (3840, 2160), 3.0, 2.0 },
        { "an allowed factor that fits", displayWithUserArea (1920, 1040), 1.1, 1.1 },
        { "none fits", displayWithUserArea (480, 320), 1.0, 0.5 },
        { "no display: every factor fits", {}, 1.75, 1.75 },
    };

    useDisplays (displayWithUserArea (1920, 1040));
    storeScaleFactor (processor(), 1.0);
    auto editor = openEditor (processor());
    ASSERT_NE (editor, nullptr);

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        useDisplays (testCase.displays);
        EXPECT_DOUBLE_EQ (editor->getNearestAllowedScaleFactor (testCase.wanted), testCase.expected);
    }
}

struct ResizeMessageCase
{
    const char* name;
    const juce::String& message;
    double stored;
    int expectedWidth;
    int expectedHeight;
};

TEST_F (EditorSizing, MessagesResizeToTheStoredFactorRoundingHalvesUp)
{
    const ResizeMessageCase cases[] = {
        { "preset loaded at 1.25", TVKMessageNames::PRESET_LOAD_FINISHED, 1.25, 1263, 900 },
        { "factor changed to 1.25", TVKMessageNames::EDITOR_SCALE_FACTOR_CHANGED, 1.25, 1263, 900 },
        // 1260 is more than 0.95 x 1040: as at opening, the nearest allowed factor that fits.
        { "factor changed to 1.75, too tall for the display", TVKMessageNames::EDITOR_SCALE_FACTOR_CHANGED, 1.75, 1263,
          900 },
        { "factor changed to 1.45, too tall for the display", TVKMessageNames::EDITOR_SCALE_FACTOR_CHANGED, 1.45, 1263,
          900 },
        // 503.99999999999994 + 0.5 still rounds to 504.
        { "factor changed to 0.7", TVKMessageNames::EDITOR_SCALE_FACTOR_CHANGED, 0.7, 707, 504 },
    };

    useDisplays (displayWithUserArea (1920, 1040));

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        storeScaleFactor (processor(), 1.0);
        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (40, 30);
        editor->setSize (1111, 792);

        processor().getGlobalInfo()->setProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, testCase.stored);
        processor().getMessageManager()->postMessage (testCase.message);

        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (40, 30, testCase.expectedWidth, testCase.expectedHeight));
    }
}

TEST_F (EditorSizing, HostResizeStoresTheFactorAndDrawsTheMainViewScaled)
{
    useDisplays (displayWithUserArea (1920, 1040));
    storeScaleFactor (processor(), std::nullopt);
    auto editor = openEditor (processor());
    ASSERT_NE (editor, nullptr);

    const auto atOne = editor->createComponentSnapshot (editor->getLocalBounds());
    editor->setSize (2020, 1440);
    EXPECT_DOUBLE_EQ (*storedScaleFactor (processor()), 2.0);
    EXPECT_EQ (editor->getMainView().getBoundsInParent(), juce::Rectangle<int> (0, 0, 2020, 1440));

    const auto atTwo = editor->createComponentSnapshot (editor->getLocalBounds());
    ASSERT_EQ (atTwo.getWidth(), 2020);
    ASSERT_EQ (atTwo.getHeight(), 1440);
    EXPECT_TRUE (orvia::test::showsMainView (atOne, 1.0));
    EXPECT_TRUE (orvia::test::showsMainView (atTwo, 2.0));

    // The top bar's line (35 in the design) moves to 70 and 71, the view's
    // fill below it to 74.
    const juce::Colour line (orvia::test::topBarLineColour);
    const juce::Colour background (TVKOrviaMainView::backgroundColour);
    EXPECT_TRUE (orvia::test::coloursMatch (atOne.getPixelAt (505, 35), line));
    EXPECT_TRUE (orvia::test::coloursMatch (atOne.getPixelAt (505, 37), background));
    EXPECT_TRUE (orvia::test::coloursMatch (atTwo.getPixelAt (1010, 70), line));
    EXPECT_TRUE (orvia::test::coloursMatch (atTwo.getPixelAt (1010, 71), line));
    EXPECT_TRUE (orvia::test::coloursMatch (atTwo.getPixelAt (1010, 74), background));

    // The rest at twice the size: the tabs' outer edges (x 8 and 193 of the
    // resynthesis tab, 198 of the effects tab) with the fill beside them, and
    // the keyboard's white and black keys.
    const juce::Point<int> chosen[] = { { 8, 55 },    { 7, 55 },    { 193, 55 },  { 194, 55 }, { 300, 48 },
                                        { 260, 620 }, { 300, 600 }, { 760, 620 }, { 3, 300 } };
    for (const auto& point : chosen)
    {
        SCOPED_TRACE (point.toString());
        const auto one = atOne.getPixelAt (point.x, point.y);
        EXPECT_TRUE (orvia::test::coloursMatch (atTwo.getPixelAt (point.x * 2, point.y * 2), one, 12) ||
                     orvia::test::coloursMatch (atTwo.getPixelAt (point.x * 2 + 1, point.y * 2 + 1), one, 12))
            << one.toDisplayString (true) << " " << atTwo.getPixelAt (point.x * 2, point.y * 2).toDisplayString (true);
    }
}

// Behind the scaled main view the editor fills nothing, but what the view
// leaves uncovered (a window taller than the aspect ratio) shows its fill.
TEST_F (EditorSizing, TheEditorFillsWhatTheScaledMainViewLeavesUncovered)
{
    useDisplays (displayWithUserArea (1920, 1040));
    storeScaleFactor (processor(), std::nullopt);
    auto editor = openEditor (processor());
    ASSERT_NE (editor, nullptr);

    editor->setSize (2020, 1500);
    ASSERT_EQ (editor->getMainView().getBoundsInParent(), juce::Rectangle<int> (0, 0, 2020, 1440));
    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_TRUE (orvia::test::showsMainView (picture, 2.0));

    const juce::Colour background (TVKEditorBase::backgroundColour);
    for (const auto& point : { juce::Point<int> { 0, 1440 }, { 1010, 1470 }, { 2019, 1499 } })
        EXPECT_TRUE (orvia::test::coloursMatch (picture.getPixelAt (point.x, point.y), background, 0))
            << point.toString() << " " << picture.getPixelAt (point.x, point.y).toDisplayString (true);
}

TEST_F (EditorSizing, ResizeLimitsAndAspectRatioForTheHost)
{
    useDisplays (displayWithUserArea (1920, 1040));
    storeScaleFactor (processor(), 1.0);
    auto editor = openEditor (processor());
    ASSERT_NE (editor, nullptr);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 505);
    EXPECT_EQ (constrainer->getMinimumHeight(), 360);
    EXPECT_EQ (constrainer->getMaximumWidth(), 4040);
    EXPECT_EQ (constrainer->getMaximumHeight(), 2880);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1010.0 / 720.0);
    EXPECT_TRUE (editor->isResizable());

    // A host dragging the corner to a size off the ratio gets one on it.
    editor->setBoundsConstrained ({ 0, 0, 1500, 800 });
    EXPECT_NEAR (static_cast<double> (editor->getWidth()) / editor->getHeight(), 1010.0 / 720.0, 0.01);
    editor->setBoundsConstrained ({ 0, 0, 100, 70 });
    EXPECT_EQ (editor->getWidth(), 505);
}

juce::PopupMenu::Item* findItem (juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID != 0 && it.getItem().text == text)
            return &it.getItem();

    return nullptr;
}

// The standalone app holds the editor in a window of its own, placed in the
// middle of the screen. A size from the settings menu that the screen cannot
// hold opens as the nearest allowed one that does, and the window grows about
// its centre without leaving the screen, as the X server shows it.
TEST_F (EditorSizing, AnAppWindowStaysOnTheScreenForEveryChosenSize)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    orvia::test::X11Screen screen;
    ASSERT_TRUE (screen.isOpen());
    environment.reset(); // the display's own screens
    const auto userArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    storeScaleFactor (processor(), 1.0);
    auto editor = openEditor (processor());
    ASSERT_NE (editor, nullptr);

    juce::DocumentWindow window ("Orvia sizing", juce::Colours::black, juce::DocumentWindow::closeButton, false);
    window.setUsingNativeTitleBar (false);
    window.setContentNonOwned (editor.get(), true);
    window.centreWithSize (window.getWidth(), window.getHeight());
    window.addToDesktop();
    window.setVisible (true);

    TVKGlobalSettingsPopupMenu menu (&processor());
    menu.populateOrviaTree();

    for (const auto* text : { "150%", "200%", "175%", "100%", "200%" })
    {
        SCOPED_TRACE (text);
        auto* item = findItem (menu, text);
        ASSERT_NE (item, nullptr);
        item->action();
        orvia::test::dispatchPendingMessages();

        EXPECT_LE (editor->getWidth(), 0.99 * userArea.getWidth());
        EXPECT_LE (editor->getHeight(), 0.95 * userArea.getHeight());
        EXPECT_TRUE (userArea.contains (window.getBounds())) << window.getBounds().toString();

        const auto handle = reinterpret_cast<unsigned long> (window.getPeer()->getNativeHandle());
        EXPECT_TRUE (screen.waitUntil (
            [&]
            {
                const auto origin = screen.windowOrigin (handle);
                const auto picture = screen.capture (handle);
                return origin.has_value() && userArea.contains (juce::Rectangle<int> (
                                                 origin->x, origin->y, picture.getWidth(), picture.getHeight()));
            },
            20000))
            << "the window is not inside the screen";
    }

    // The largest that fits 1080 lines is 1.25; the 200 % item leaves the window
    // showing the editor at that size with the tick on 125 %.
    if (userArea.getHeight() == 1080)
    {
        EXPECT_EQ (editor->getBounds().getWidth(), 1263);
        menu.updateTickStates();
        EXPECT_TRUE (findItem (menu, "125%")->isTicked);
        EXPECT_FALSE (findItem (menu, "200%")->isTicked);
    }

    window.clearContentComponent();
}

// The window size items of a menu built once, as the top bar keeps it.
class WindowSizeMenu
{
public:
    explicit WindowSizeMenu (TVKProcessorInterface& processor) : menu (&processor) { menu.populateOrviaTree(); }

    void choose (const juce::String& text)
    {
        auto* item = findItem (menu, text);
        ASSERT_NE (item, nullptr);
        item->action();
        orvia::test::dispatchPendingMessages();
    }

    juce::StringArray ticked()
    {
        menu.updateTickStates();
        juce::StringArray texts;

        for (const auto factor : TVKGlobalSettingsPopupMenu::getWindowScaleFactors())
        {
            const auto text = juce::String (juce::roundToInt (factor * 100.0)) + "%";

            if (auto* item = findItem (menu, text); item != nullptr && item->isTicked)
                texts.add (text);
        }

        return texts;
    }

    TVKGlobalSettingsPopupMenu menu;
};

struct ChoiceCase
{
    const char* name;
    std::vector<Display> displays;
    double openedAt;
    const char* chosen;
    int expectedWidth;
    int expectedHeight;
    const char* expectedTick;
    double expectedStored;
};

// The fit rule decides the size the editor takes; the menu ticks that size
// and the setting keeps the menu's own value of what was chosen.
TEST_F (EditorSizing, AWindowSizeTicksTheFactorInUseAndStoresTheMenusValue)
{
    const ChoiceCase cases[] = {
        // 0.95 x 1200 / 720 holds 1.5, not 1.75.
        { "200 % on 1920 x 1200", displayWithUserArea (1920, 1200), 1.0, "200%", 1515, 1080, "150%", 2.0 },
        { "200 % at 150 % already", displayWithUserArea (1920, 1200), 1.5, "200%", 1515, 1080, "150%", 2.0 },
        // 1263 / 1010 is 1.2504950495...; the setting keeps 1.25.
        { "125 % on 1920 x 1200", displayWithUserArea (1920, 1200), 1.0, "125%", 1263, 900, "125%", 1.25 },
        { "175 % on 1920 x 1040", displayWithUserArea (1920, 1040), 1.0, "175%", 1263, 900, "125%", 1.75 },
        { "100 % on 1280 x 680", displayWithUserArea (1280, 680), 0.8, "100%", 808, 576, "80%", 1.0 },
        { "nothing fits 480 x 320", displayWithUserArea (480, 320), 0.5, "60%", 505, 360, "50%", 0.6 },
        { "70 % on 3840 x 2160", displayWithUserArea (3840, 2160), 1.0, "70%", 707, 504, "70%", 0.7 },
        { "no display, 200 %", {}, 1.0, "200%", 2020, 1440, "200%", 2.0 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        useDisplays (testCase.displays);
        storeScaleFactor (processor(), testCase.openedAt);
        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);
        WindowSizeMenu menu (processor());

        menu.choose (testCase.chosen);
        EXPECT_EQ (editor->getWidth(), testCase.expectedWidth);
        EXPECT_EQ (editor->getHeight(), testCase.expectedHeight);
        EXPECT_EQ (menu.ticked(), juce::StringArray (testCase.expectedTick));
        EXPECT_EQ (*storedScaleFactor (processor()), testCase.expectedStored) << "the menu's own value, exactly";
        EXPECT_DOUBLE_EQ (editor->getEditorScaleFactor(), testCase.expectedWidth / 1010.0);
    }
}

// The stored choice is what the user asked for: the next opening on a
// display that holds it takes it, one on the small display fits again.
TEST_F (EditorSizing, TheChosenSizeComesBackOnADisplayThatHoldsIt)
{
    useDisplays (displayWithUserArea (1920, 1200));
    storeScaleFactor (processor(), 1.0);
    {
        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);
        WindowSizeMenu (processor()).choose ("200%");
        ASSERT_EQ (editor->getWidth(), 1515);
    }

    struct Reopening
    {
        const char* name;
        std::vector<Display> displays;
        int expectedWidth;
        const char* expectedTick;
    };

    for (const auto& reopening :
         { Reopening { "a large display", displayWithUserArea (3840, 2160), 2020, "200%" },
           Reopening { "the small one again", displayWithUserArea (1920, 1200), 1515, "150%" } })
    {
        SCOPED_TRACE (reopening.name);
        useDisplays (reopening.displays);
        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), reopening.expectedWidth);
        EXPECT_EQ (WindowSizeMenu (processor()).ticked(), juce::StringArray (reopening.expectedTick));
        EXPECT_EQ (*storedScaleFactor (processor()), 2.0);
    }
}

struct TooltipCase
{
    const char* name;
    std::optional<bool> stored;
    bool expectedOn;
};

TEST_F (EditorSizing, TooltipSwitchFollowsTheSetting)
{
    const TooltipCase cases[] = {
        { "absent", std::nullopt, false },
        { "on", true, true },
        { "off", false, false },
    };

    useDisplays (displayWithUserArea (1920, 1040));
    auto* settings = processor().getGlobalInfo();

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        settings->getValueTree().removeProperty (TVKServiceKeys::TOOLTIP_STATE, nullptr);
        if (testCase.stored.has_value())
            settings->setProperty (TVKServiceKeys::TOOLTIP_STATE, *testCase.stored);
        settings->saveToFile();

        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getTooltipWindow().areTipsEnabled(), testCase.expectedOn);
        EXPECT_FALSE (editor->getTooltipWindow().isOpaque());

        // The tooltip button posts the change after storing it.
        settings->setProperty (TVKServiceKeys::TOOLTIP_STATE, ! testCase.expectedOn);
        processor().getMessageManager()->postMessage (TVKMessageNames::TOOLTIP_STATE_CHANGED);
        EXPECT_EQ (editor->getTooltipWindow().areTipsEnabled(), ! testCase.expectedOn);
    }
}
} // namespace
