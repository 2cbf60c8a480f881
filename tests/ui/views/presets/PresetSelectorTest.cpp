/*
 * Checks the top bar's preset selector, along with the display-name formatting and the pill-shaped
 * text field of the preset views. The selector's name button follows the processor's current
 * preset record, while its arrows load neighbours from the list the model currently shows. Most
 * steps therefore act on the model or click a button, pump the queue, and then compare the button
 * text or the record. The repaint test needs a real window on the desktop, whereas the text field
 * is painted straight into an image.
 */
#include "X11Screen.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/views/presets/PresetViewsTestSupport.h"
#include "ui/views/presets/TVKPresetSelector.h"

namespace
{
using namespace orvia::test;

using PresetSelector = PresetViewsTest;

TEST (PresetDisplayNames, TitleCaseAndTheTwoLetterOpening)
{
    struct Case
    {
        const char* stored;
        const char* shown;
    };
    // QZ stays in capitals where " - " follows it, even in mid-name. In "qz-lead" there are no
    // spaces round the hyphen, so it gets plain title case, with a capital after the hyphen too.
    // Input in capitals is lowered first: BRIGHT becomes Bright.
    const Case cases[] = {
        { "qz - bright lead", "QZ - Bright Lead" },
        { "QZ - BRIGHT LEAD", "QZ - Bright Lead" },
        { "dark pad", "Dark Pad" },
        { "pad qz - two", "Pad QZ - Two" },
        { "qz-lead", "Qz-Lead" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatPresetDisplayName (c.stored), c.shown) << c.stored;
}

TEST_F (PresetSelector, ShowsTheRecordsNameAndFollowsLoadsAndSaves)
{
    TVKPresetSelector selector (processor.get(), &model());
    // Nothing has been loaded through the model yet; the text comes from the record, which the
    // fixture reset to its defaults.
    EXPECT_EQ (selector.presetNameButton->getButtonText(), "Default");

    load ("qz - bright lead");
    EXPECT_EQ (selector.presetNameButton->getButtonText(), "QZ - Bright Lead");

    // Loading it again leaves the text as it is.
    load ("qz - bright lead");
    EXPECT_EQ (selector.presetNameButton->getButtonText(), "QZ - Bright Lead");

    // A save renames the button when its message arrives, without waiting for the model.
    actions().saveCurrentPreset ("night drive", {}, "User");
    // There is no pump between the save and this check, so the rename has to happen within the
    // save call itself.
    EXPECT_EQ (selector.presetNameButton->getButtonText(), "Night Drive");
}

// Counts the name button's paints.
class CountingStyle final : public TVKButtonStyleBase
{
public:
    explicit CountingStyle (TVKButton* owner) : TVKButtonStyleBase (owner) {}
    // Draws nothing; the count is its whole effect.
    void paint (juce::Graphics&, bool, bool) override { ++paints; }
    int paints = 0;
};

TEST_F (PresetSelector, LoadingTheSamePresetAgainDoesNotRepaintTheName)
{
    TVKPresetSelector selector (processor.get(), &model());
    auto& button = *selector.presetNameButton;
    auto counting = std::make_unique<CountingStyle> (&button);
    // The button takes ownership of the style below, so this raw pointer is good only while the
    // button keeps that style.
    auto* style = counting.get();
    button.style = std::move (counting);
    selector.setBounds (TVKPresetSelector::getBoundsInTopBar (1010));
    // A component gets paint calls from the system only once it has a window, hence the desktop
    // and visibility steps.
    selector.addToDesktop (0);
    selector.setVisible (true);
    // The condition never comes true, so messages run for the whole timeout, leaving time for
    // paints that arrive later than a single pump would catch.
    const auto settle = [&] { (void) pumpUntil ([] { return false; }, 150); };

    load ("Piano");
    settle();
    // Proves that paints are counted at all; otherwise the zero expected below would also pass on
    // a window that never painted.
    ASSERT_GT (style->paints, 0);

    style->paints = 0;
    load ("Piano");
    settle();
    EXPECT_EQ (style->paints, 0);

    load ("Organ");
    settle();
    EXPECT_GT (style->paints, 0);
    selector.removeFromDesktop();
}

TEST_F (PresetSelector, NameButtonAsksForThePopupAndArrowsStepThroughTheShownList)
{
    TVKPresetSelector selector (processor.get(), &model());
    MessageRecorder messages (processor.get(), { "CLOSE_MOD_MATRIX", "SHOW_PRESET_BROWSER_VIEW" });

    selector.presetNameButton->triggerClick();
    pump();
    EXPECT_EQ (messages.received.joinIntoString (","), "CLOSE_MOD_MATRIX,SHOW_PRESET_BROWSER_VIEW");

    // The arrows step through the shown list, so the pack is selected before its preset is loaded.
    model().selectPack (packNamed ("Keys"));
    load ("Organ");
    const auto list = model().getPackPresets ("Keys");
    ASSERT_EQ (list.size(), 3u);
    // Gives the index of the name, or the list's size if it is absent.
    const auto at = [&] (const std::string& name)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name)
                return i;
        return list.size();
    };
    const auto start = at ("Organ");

    selector.nextPresetButton->triggerClick();
    pump();
    // The remainder wraps past the end: from index 2 of 3, next is (2 + 1) % 3 = 0.
    EXPECT_EQ (record().name.toStdString(), list[(start + 1) % list.size()].name);

    selector.previousPresetButton->triggerClick();
    pump();
    selector.previousPresetButton->triggerClick();
    pump();
    // One step forward and two back end one before the start. Adding the size first keeps the
    // unsigned subtraction from wrapping below zero: from index 0, (0 + 3 - 1) % 3 = 2.
    EXPECT_EQ (record().name.toStdString(), list[(start + list.size() - 1) % list.size()].name);
}

TEST_F (PresetSelector, LayoutInTheTopBar)
{
    TVKPresetSelector selector (processor.get(), &model());
    selector.setBounds (TVKPresetSelector::getBoundsInTopBar (1010));

    // Centred in the bar: (1010 - 250) / 2 = 380. The odd width 1011 gives 380.5, which is cut to
    // 380 below.
    EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (380, 4, 250, 28));
    EXPECT_EQ (selector.previousPresetButton->getBounds(), juce::Rectangle<int> (0, 0, 16, 28));
    EXPECT_EQ (selector.nextPresetButton->getBounds(), juce::Rectangle<int> (234, 0, 16, 28));
    EXPECT_EQ (selector.presetNameButton->getBounds(), juce::Rectangle<int> (16, 0, 218, 28));
    EXPECT_EQ (TVKPresetSelector::getBoundsInTopBar (1011).getX(), 380);
}

TEST (PresetViewTextField, CornerSizeRoundsTheHalfHeightUp)
{
    struct Case
    {
        int height;
        float corner;
    };
    // Half the height, rounded up, less the half pixel of the outline: 27 gives 14 - 0.5 = 13.5,
    // the same as 28. Height 0 gives 0, not -0.5.
    const Case cases[] = { { 28, 13.5f }, { 27, 13.5f }, { 30, 14.5f }, { 1, 0.5f }, { 0, 0.0f } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (TVKPresetViewTextEditor::getCornerSize (c.height), c.corner) << c.height;

    // An empty field yields a pill of zero size, not a negative one.
    EXPECT_EQ (TVKPresetViewTextEditor::makePill (0, 0).getBounds(), juce::Rectangle<float> (0.5f, 0.5f, 0.0f, 0.0f));
}

TEST_F (PresetSelector, TextFieldPaintsAFilledPillWithAHalfPixelOutline)
{
    TVKPresetViewTextEditor field (processor.get());
    field.setBounds (0, 0, 120, 28);
    const auto image = renderImage (120, 28, [&] (juce::Graphics& g) { field.paint (g); });

    EXPECT_TRUE (coloursMatch (image.getPixelAt (60, 14), juce::Colour (0xFF282C33)));
    // The outline lies on the half pixel, so it is one crisp column, not two blurred ones.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (0, 14), juce::Colour (0xFF6F788A), 12));
    // The next column already has the fill colour, so the outline is one pixel wide.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (1, 14), juce::Colour (0xFF282C33), 12));
    // The pill's rounded corners leave the corner pixels empty.
    EXPECT_EQ (alphaAt (image, 0, 0), 0);
    EXPECT_EQ (alphaAt (image, 119, 27), 0);
}
} // namespace
