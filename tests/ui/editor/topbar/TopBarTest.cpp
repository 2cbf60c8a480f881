/*
 * Checks the editor's top bar against exact pixels: its children's bounds at widths 1010 and 500,
 * its dividers and painted wordmark, and the settings menu behind its button. Layout cases set the
 * bar's bounds and read positions back, while paint cases render the whole bar over a known ground
 * and sample it. A bar given no view model has no preset selector, yet its side groups stay where
 * they were. OneButtonBar replaces the left group with a single entry, which shows how gaps close
 * up and what the base class's own menu holds.
 */
#include <memory>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "presets/TVKPresetViewDataProvider.h"
#include "presets/TVKPresetViewModel.h"
#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/topbar/TVKTopBar.h"
#include "ui/kit/KitImageProbes.h"

// The product's top bar on the real processor: where each child sits at the
// main view's width and at a narrow one, the dividers, and the settings menu
// built once however often the button is pressed.
namespace
{
// A bar whose left group holds only the notification button.
class OneButtonBar final : public TVKTopBarBase
{
public:
    explicit OneButtonBar (TVKProcessorInterface* processorToUse) : TVKTopBarBase (processorToUse, nullptr, 0)
    {
        // Lays the bar out once this class exists: while the base constructor runs, a virtual call
        // cannot reach the getLeftButtons below.
        resized();
    }

protected:
    ButtonGroup getLeftButtons() override { return { nullptr, nullptr, notificationButton.get() }; }
};

class TopBar : public orvia::test::ShellSuite
{
protected:
    void TearDown() override
    {
        // Also runs after an ASSERT has ended a case early, so a menu left open there does not
        // reach the next case.
        orvia::test::closeMenus();
        ShellSuite::TearDown();
    }

    std::unique_ptr<TVKPresetViewModel> makeViewModel()
    {
        // The bar takes the model as a raw pointer, so the case declares the model first and it is
        // destroyed after the bar.
        return std::make_unique<TVKPresetViewModel> (
            shell(), std::make_unique<TVKDiskPresetViewDataProvider> (processor().getPresetManager()));
    }
};

TEST_F (TopBar, LaysOutTheMainViewWidth)
{
    const auto model = makeViewModel();
    TVKOrviaTopBar bar (shell(), model.get());
    bar.setBounds (0, 0, 1010, 36);

    ASSERT_NE (bar.centreComponent, nullptr);
    EXPECT_EQ (bar.centreComponent, bar.presetSelector.get());

    struct Case
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    // The selector is centred, (1010 - 250) / 2 = 380, and a 24 px button sits at y = (36 - 24) /
    // 2 = 6. Neighbours are 29 px apart, 24 plus a gap of 5: 225 and 254, then 703, 732 and 761.
    for (const auto& c : { Case { "selector", bar.presetSelector.get(), { 380, 4, 250, 28 } },
                           Case { "tooltip", bar.tooltipButton.get(), { 225, 6, 24, 24 } },
                           Case { "notification", bar.notificationButton.get(), { 254, 6, 24, 24 } },
                           Case { "save", bar.saveButton.get(), { 703, 6, 24, 24 } },
                           Case { "random", bar.randomPresetButton.get(), { 732, 6, 24, 24 } },
                           Case { "settings", bar.settingsButton.get(), { 761, 6, 24, 24 } },
                           Case { "limiter", bar.limiterModeButton.get(), { 968, 6, 24, 24 } },
                           Case { "cpu meter", bar.cpuMeter.get(), { 157, 10, 60, 16 } } })
    {
        SCOPED_TRACE (c.what);
        ASSERT_NE (c.component, nullptr);
        EXPECT_EQ (c.component->getBounds(), c.bounds);
        EXPECT_TRUE (c.component->isVisible());
    }

    const auto gain = bar.outputGainControl->getBounds();
    EXPECT_GT (gain.getWidth(), 0) << "the gain slider takes its size from its style";
    EXPECT_EQ (gain.getRight(), 968 - 8);
    EXPECT_EQ (gain.getCentreY(), 18);
    // A group's pair lies 2 px after its first button and 2 px before its last. Left: 225 + 24 + 2
    // = 251 and 254 - 2 = 252; right: 703 + 24 + 2 = 729 and 761 - 2 = 759.
    EXPECT_EQ (bar.getDividerPositions(), (std::vector<int> { 251, 252, 729, 759 }));
}

TEST_F (TopBar, NarrowBarAndNoViewModel)
{
    TVKOrviaTopBar bar (shell(), nullptr);
    bar.setBounds (0, 0, 500, 36);

    // The side groups keep their distance from the bar's middle. The tooltip button is 505 - 225 =
    // 280 left of it, so 250 - 280 = -30, and save is 198 right of it, so 448. The meter would
    // land at -98 but is held at 8.
    EXPECT_EQ (bar.centreComponent, nullptr);
    EXPECT_EQ (bar.presetSelector, nullptr);
    EXPECT_EQ (bar.tooltipButton->getX(), -30);
    EXPECT_EQ (bar.cpuMeter->getX(), 8);
    EXPECT_EQ (bar.saveButton->getX(), 448);
}

TEST_F (TopBar, PaintsTheDividersAndTheBottomLine)
{
    TVKOrviaTopBar bar (shell(), nullptr);
    bar.setBounds (0, 0, 1010, 36);
    const auto image = orvia::test::renderImage (1010, 36,
                                                 [&] (juce::Graphics& g)
                                                 {
                                                     g.fillAll (juce::Colours::black);
                                                     bar.paintEntireComponent (g, false);
                                                 });

    // Half height, y = 18, crosses a divider, while y = 2 lies above its 18 px. The bottom line is
    // on the last row, 35, with x = 505 as its middle.
    const juce::Colour line (0xFF434C5A);
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (729, 18), line, 8)) << "divider";
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (505, 35), line, 24)) << "bottom line, opaque middle";
    EXPECT_LT (image.getPixelAt (2, 35).getBrightness(), 0.05f) << "the line fades out at the ends";
    EXPECT_LT (image.getPixelAt (729, 2).getBrightness(), 0.05f) << "dividers are 18 px high";
}

// The wordmark shows in the bar's grey on the page's dark colour.
TEST_F (TopBar, TheWordmarkDrawsInTheBarsGrey)
{
    TVKOrviaTopBar bar (shell(), nullptr);
    bar.setBounds (0, 0, 1010, 36);
    const juce::Colour page (0xFF1C1F24);
    const auto image = orvia::test::renderImage (1010, 36,
                                                 [&] (juce::Graphics& g)
                                                 {
                                                     g.fillAll (page);
                                                     bar.paintEntireComponent (g, false);
                                                 });

    // 87 x 14 from the left margin, vertically centred.
    const juce::Rectangle<int> wordmark (14, 11, 87, 14);
    const auto grey = orvia::test::areaOfColour (image.getClippedImage (wordmark), juce::Colour (0xFFA6AEC0), 6);
    EXPECT_GT (grey.getWidth(), 60) << "the wordmark's letters in #a6aec0";
    EXPECT_GT (grey.getHeight(), 12);

    // Light letters blended onto this page can only brighten it, so a darker pixel would mean
    // something dark was drawn with them. The 0.02 allows for rounding.
    int dark = 0;
    for (int y = wordmark.getY(); y < wordmark.getBottom(); ++y)
        for (int x = wordmark.getX(); x < wordmark.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < page.getBrightness() - 0.02f)
                ++dark;

    EXPECT_EQ (dark, 0) << "no pixel of the wordmark darker than the page";
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (15, 18), juce::Colour (0xFFA6AEC0), 6))
        << "the ring's left side " << image.getPixelAt (15, 18).toDisplayString (true);
}

TEST_F (TopBar, SettingsButtonBuildsTheMenuOnce)
{
    TVKOrviaTopBar bar (shell(), nullptr);
    bar.setBounds (0, 0, 1010, 36);
    orvia::test::QuietWindow window ({ 1010, 36 });
    window.addAndMakeVisible (bar);
    orvia::test::dispatchPendingMessages();

    EXPECT_EQ (bar.getSettingsMenu(), nullptr);
    // Calling the handler directly builds the menu before the call returns; until then the getter
    // gives null.
    bar.settingsButton->onClick();
    const auto* built = bar.getSettingsMenu();
    ASSERT_NE (built, nullptr);
    const auto items = built->getNumItems();
    orvia::test::closeMenus();

    bar.settingsButton->onClick();
    EXPECT_EQ (bar.getSettingsMenu(), built);
    // The same address alone would not reveal a second filling of the same menu.
    EXPECT_EQ (bar.getSettingsMenu()->getNumItems(), items) << "filled only once";
    orvia::test::closeMenus();
    window.removeChildComponent (&bar);
}
TEST_F (TopBar, LoneGroupButtonGetsDividersOnBothSides)
{
    OneButtonBar bar (shell());
    bar.setBounds (0, 0, 1010, 36);

    EXPECT_EQ (bar.notificationButton->getX(), 225) << "an absent entry takes no room";
    EXPECT_TRUE (bar.cpuMeter->getBounds().isEmpty()) << "without a first entry the meter is not placed";
    // The lone button is both first and last, so the pair lies around it: 225 + 24 + 2 = 251 and
    // 225 - 2 = 223. On the right, settings moves up to 732, which gives 730.
    EXPECT_EQ (bar.getDividerPositions(), (std::vector<int> { 251, 223, 729, 730 }))
        << "the base bar's right group has no random-preset button";
    EXPECT_EQ (bar.settingsButton->getX(), 732);
}

TEST_F (TopBar, BaseBarFillsTheMenuWithoutInstanceSettings)
{
    OneButtonBar bar (shell());
    bar.settingsButton->onClick();
    ASSERT_NE (bar.getSettingsMenu(), nullptr);
    orvia::test::closeMenus();

    juce::StringArray texts;
    // Passing true makes the iterator enter submenus, so the absent texts are ruled out there too.
    for (juce::PopupMenu::MenuItemIterator it (*bar.getSettingsMenu(), true); it.next();)
        texts.add (it.getItem().text);

    for (const auto* present : { "Initialize preset", "View manual", "Collect support info", "Enable OpenGL" })
        EXPECT_TRUE (texts.contains (present)) << present;

    for (const auto* absent : { "Walkthrough", "Internal BPM", "MIDI pitch bend range", "0.25x" })
        EXPECT_FALSE (texts.contains (absent)) << absent;
}
} // namespace
