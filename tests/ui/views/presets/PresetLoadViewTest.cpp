/*
 * Checks the page that holds the pack, tag and preset browsers and the switch between the first
 * two. The model's view decides which left browser is visible; a click on the switch changes the
 * model, and the page follows after the queue has run. Layout and painting are checked at the
 * fixed size of 664 by 390.
 */
#include "ui/kit/TVKHelpText.h"
#include "ui/views/presets/PresetViewsTestSupport.h"
#include "ui/views/presets/TVKPresetLoadView.h"

namespace
{
using namespace orvia::test;

using PresetLoadView = PresetViewsTest;

TEST_F (PresetLoadView, BuiltInTheSaveViewItShowsNeitherLeftBrowser)
{
    // Set before the page is built, so the right visibility must come from construction alone; no
    // change notification reaches this page.
    model().view = TVKPresetViewModel::Save;
    TVKPresetLoadView view (processor.get(), &model());

    EXPECT_FALSE (view.packBrowser->isVisible());
    EXPECT_FALSE (view.tagBrowser->isVisible());
    EXPECT_TRUE (view.presetBrowser->isVisible());
    EXPECT_FALSE (view.viewSwitch->getToggleState());
    EXPECT_EQ (view.viewSwitch->optionAText, "Packs");
    EXPECT_EQ (view.viewSwitch->optionBText, "Tags");
    EXPECT_EQ (view.viewSwitch->getTooltip(), TVKHelpText::browserView);
    ASSERT_NE (dynamic_cast<TVKTORB_HorizontalPresetPopup*> (view.viewSwitch->style.get()), nullptr);
    EXPECT_FLOAT_EQ (view.viewSwitch->style->cornerRadius, 15.0f);
}

TEST_F (PresetLoadView, TheSwitchSetsTheViewAndReadsTheTagsFirst)
{
    TVKPresetLoadView view (processor.get(), &model());
    view.setBounds (0, 0, 664, 390);
    EXPECT_TRUE (view.packBrowser->isVisible());
    // Put back to false so that the click itself has to bring the tags in; otherwise an earlier
    // load could fill the buttons.
    model().tagsLoaded = false;

    view.viewSwitch->triggerClick();
    pump();
    EXPECT_TRUE (model().tagsLoaded);
    EXPECT_EQ (model().view, TVKPresetViewModel::Tags);
    // Both fields must move together: view is what shows now, lastLoadView is what remains known
    // while the save view is open.
    EXPECT_EQ (model().lastLoadView, TVKPresetViewModel::Tags);
    EXPECT_TRUE (view.tagBrowser->isVisible());
    EXPECT_FALSE (view.packBrowser->isVisible());
    EXPECT_FALSE (view.tagBrowser->tagButtons.empty());

    view.viewSwitch->triggerClick();
    pump();
    EXPECT_EQ (model().view, TVKPresetViewModel::Packs);
    EXPECT_EQ (model().lastLoadView, TVKPresetViewModel::Packs);
    EXPECT_TRUE (view.packBrowser->isVisible());
    EXPECT_FALSE (view.tagBrowser->isVisible());
    EXPECT_FALSE (view.viewSwitch->getToggleState());
}

TEST_F (PresetLoadView, LayoutAndPanel)
{
    TVKPresetLoadView view (processor.get(), &model());
    view.setBounds (0, 0, 664, 390);

    // Centred: (664 - 184) / 2 = 240.
    EXPECT_EQ (view.viewSwitch->getBounds(), juce::Rectangle<int> (240, 10, 184, 32));
    // Ends at 333 + 330 = 663 and 52 + 337 = 389, one pixel short of the page's right and bottom
    // edges. The left browsers reach to 338 and so overlap it by 5 px.
    EXPECT_EQ (view.presetBrowser->getBounds(), juce::Rectangle<int> (333, 52, 330, 337));
    EXPECT_EQ (view.tagBrowser->getBounds(), juce::Rectangle<int> (0, 52, 338, 337));
    EXPECT_EQ (view.packBrowser->getBounds(), juce::Rectangle<int> (0, 52, 338, 337));

    // Starts out transparent, so an alpha of 0 later means that nothing was painted there. Calling
    // paint directly leaves out the child components.
    juce::Image image (juce::Image::ARGB, 664, 390, true);
    {
        juce::Graphics g (image);
        view.paint (g);
    }
    // The dark panel behind the preset list, square at the top left, rounded at the bottom right.
    EXPECT_EQ (image.getPixelAt (334, 53), juce::Colour (0xFF1C1F24));
    EXPECT_EQ (image.getPixelAt (333, 388), juce::Colour (0xFF1C1F24));
    // The last pixel inside the list's bounds, 333 + 330 - 1 = 662 and 52 + 337 - 1 = 388, stays
    // empty because the corner is rounded.
    EXPECT_EQ (image.getPixelAt (662, 388).getAlpha(), 0);
    // The divider fades out to both ends.
    EXPECT_GT (image.getPixelAt (332, 51).getAlpha(), 240);
    EXPECT_LT (image.getPixelAt (13, 51).getAlpha(), 10);
    EXPECT_LT (image.getPixelAt (651, 51).getAlpha(), 10);
}
} // namespace
