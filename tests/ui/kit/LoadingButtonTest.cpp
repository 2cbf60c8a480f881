/*
 * Checks how a loading button drives its two children, the inner button and the spinner. Starting
 * blanks the caption, disables the inner button and shows and runs the spinner; stopping undoes
 * all of that and brings back the latest caption. A click goes through the inner button's onClick,
 * which starts loading before it runs the caller's action. The remaining tests check where the
 * spinner and the loading text lie, and that the face and the shadow keep their look while
 * loading.
 */
#include <string>

#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "KitTestSupport.h"
#include "ui/kit/TVKLoadingButton.h"

namespace
{
class LoadingButtonTest : public orvia::test::KitSuite
{
};

// The caption given during loading must be stored without reaching the inner button, or it would
// be drawn together with the spinner. Stopping then has to apply the stored caption, not the one
// that was there when loading began.
TEST_F (LoadingButtonTest, ACaptionSetWhileLoadingShowsOnlyAfterStopping)
{
    TVKLoadingButton button (&processor());
    button.setSize (120, 32);
    button.setText ("Save", {});
    EXPECT_EQ (button.button->getButtonText(), "Save");

    button.startLoading();
    EXPECT_EQ (button.button->getButtonText(), "");
    button.setText ("Save again", "Saving");
    // The loading text does not go into the inner button either: its own caption stays empty
    // throughout.
    EXPECT_EQ (button.button->getButtonText(), "");

    button.stopLoading();
    EXPECT_EQ (button.button->getButtonText(), "Save again");
    EXPECT_TRUE (button.button->isEnabled());
}

// Both calls may be repeated: a second start must leave the running spinner alone, and a second
// stop must leave the button idle.
TEST_F (LoadingButtonTest, StartingTwiceStartsOneSpinnerAndStoppingEndsIt)
{
    TVKLoadingButton button (&processor());
    button.setSize (120, 32);
    EXPECT_FALSE (button.spinner->isVisible());

    button.startLoading();
    // A marker: the spinner's start() sets the phase back to 0, so 300 can survive the next call
    // only if the spinner is not started again. The button is on no window, so no frame moves the
    // phase either.
    button.spinner->phaseMs = 300.0f;
    button.startLoading(); // no restart: the call changes nothing
    EXPECT_FLOAT_EQ (button.spinner->phaseMs, 300.0f);
    EXPECT_TRUE (button.spinner->isVisible());
    EXPECT_TRUE (button.spinner->isCallingVBlankCallback());
    EXPECT_FALSE (button.button->isEnabled());

    button.stopLoading();
    EXPECT_FALSE (button.spinner->isVisible());
    EXPECT_FALSE (button.spinner->isCallingVBlankCallback());
    button.stopLoading();
    EXPECT_FALSE (button.isLoadingNow());
}

TEST_F (LoadingButtonTest, AClickStartsLoadingBeforeTheAction)
{
    TVKLoadingButton button (&processor());
    auto loadingDuringAction = false;
    button.setOnClick ([&] { loadingDuringAction = button.isLoadingNow(); });

    // Calls the inner button's handler directly, so the action has run by the time this line
    // returns and the flag can be read at once.
    button.button->onClick();
    EXPECT_TRUE (loadingDuringAction);
    // Still loading after the action has returned: the end of the action does not stop it, so the
    // owner has to call stopLoading().
    EXPECT_FALSE (button.button->isEnabled());
}

// Without loading text the spinner sits in the middle; with one it moves left
// by half the text's width plus 4 px, and the text follows 8 px after it.
struct SpinnerCase
{
    const char* name;
    int width, height;
    const char* loadingText;
};

class LoadingButtonSpinner : public LoadingButtonTest, public ::testing::WithParamInterface<SpinnerCase>
{
};

// Loading is never started here: the spinner's place follows from the text and the size alone, so
// it is already right before the spinner is shown.
TEST_P (LoadingButtonSpinner, SpinnerSitsLeftOfCentreByHalfTheText)
{
    const auto& param = GetParam();
    TVKLoadingButton button (&processor());
    button.setText ("Export", param.loadingText);
    button.setSize (param.width, param.height);

    const juce::String loadingText (param.loadingText);
    auto expectedX = param.width / 2.0f;

    // Spinner (16), gap (8) and text (w) are centred as one group of 24 + w, which puts the
    // spinner's centre at the middle minus w / 2 + 4. With a width of 160 and a text of 60 px that
    // is 80 - 34 = 46: the spinner covers 38 to 54, the text 62 to 122, and the group is centred
    // on 80.
    if (loadingText.isNotEmpty())
        expectedX -= button.button->getStyle()->font.getStringWidthFloat (loadingText) / 2.0f + 4.0f;

    EXPECT_EQ (button.spinner->getWidth(), 16);
    EXPECT_EQ (button.spinner->getHeight(), 16);
    // Component bounds are whole pixels. In a width of 121 the middle is 60.5, but a 16 px spinner
    // can only be centred on 60 or 61, hence the half pixel; the rest is for float rounding.
    EXPECT_NEAR (button.spinner->getBounds().toFloat().getCentreX(), expectedX, 0.5f + 0.01f);
    EXPECT_NEAR (button.spinner->getBounds().toFloat().getCentreY(), param.height / 2.0f, 0.5f + 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Cases, LoadingButtonSpinner,
                          ::testing::Values (SpinnerCase { "noText", 120, 32, "" },
                                             SpinnerCase { "oddSize", 121, 31, "" },
                                             SpinnerCase { "withText", 160, 32, "Exporting" },
                                             SpinnerCase { "longText", 200, 40, "Downloading update" }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (LoadingButtonTest, LoadingTextIsDrawnRightOfTheSpinner)
{
    TVKLoadingButton button (&processor());
    // The idle caption is left empty, so that text found right of the spinner can only be the
    // loading text.
    button.setText ({}, "Exporting");
    button.setSize (160, 32);
    const auto idle = orvia::test::freshSnapshot (button);
    button.startLoading();
    const auto loading = orvia::test::freshSnapshot (button);

    // The text's colour (which the spinner's lit dot shares) appears right of
    // the spinner only while loading, and nowhere left of it.
    const auto spinner = button.spinner->getBounds();
    // Looks only at the strip from the spinner's right edge to the end of the image. The result is
    // in that strip's coordinates, which does not matter as long as it is only tested for being
    // empty.
    const auto rightOf = [&] (const juce::Image& image)
    {
        return orvia::test::areaOfColour (
            image.getClippedImage ({ spinner.getRight(), 0, image.getWidth() - spinner.getRight(), image.getHeight() }),
            TVKLoadingButton::loadingTextColour, 30);
    };
    const auto leftOf = orvia::test::areaOfColour (loading.getClippedImage ({ 0, 0, spinner.getX(), 32 }),
                                                   TVKLoadingButton::loadingTextColour, 30);
    EXPECT_TRUE (rightOf (idle).isEmpty());
    ASSERT_FALSE (rightOf (loading).isEmpty());
    EXPECT_TRUE (leftOf.isEmpty());
}

TEST_F (LoadingButtonTest, DisabledInnerButtonStaysOpaque)
{
    // The button needs a parent here because its shadow is a separate component, looked up below
    // among the parent's children.
    juce::Component parent;
    parent.setSize (200, 100);
    TVKLoadingButton button (&processor());
    button.setBounds (40, 30, 120, 32);
    parent.addAndMakeVisible (button);
    const auto idle = orvia::test::freshSnapshot (button);
    button.startLoading();
    // The inner button is disabled by now and must not be faded for it.
    EXPECT_FLOAT_EQ (button.button->getAlpha(), 1.0f);

    // A point of the face clear of the spinner keeps its look.
    const auto loading = orvia::test::freshSnapshot (button);
    // With no loading text the spinner covers x from 52 to 68 of the 120, so x = 10 is face only.
    EXPECT_EQ (loading.getPixelAt (10, 16), idle.getPixelAt (10, 16));

    // Its own shadow stays, even were it disabled.
    TVKComponentShadow* shadow = nullptr;
    // The type alone is not enough to pick the right shadow: it must also have this button as its
    // target.
    for (auto* child : parent.getChildren())
        if (auto* candidate = dynamic_cast<TVKComponentShadow*> (child);
            candidate != nullptr && candidate->getTargetComponent() == &button)
            shadow = candidate;
    ASSERT_NE (shadow, nullptr);
    EXPECT_TRUE (shadow->isShadowShown());
    EXPECT_FALSE (shadow->isHiddenWhenDisabled());
}
} // namespace
