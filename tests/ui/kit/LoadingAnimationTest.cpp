#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "ui/kit/TVKLoadingAnimation.h"

namespace
{
using orvia::test::KitSuite;

class LoadingAnimationTest : public KitSuite
{
};

// Where the dots lie: on a circle in the smaller side, dot 0 at the top,
// then clockwise.
struct LayoutCase
{
    int width, height;
    float dotSize;
    int dot;
    juce::Rectangle<float> expected;
};

class LoadingAnimationLayout : public LoadingAnimationTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (LoadingAnimationLayout, DotsLieOnACircleInTheSmallerSide)
{
    const auto param = GetParam();
    TVKLoadingAnimation spinner (&processor());
    spinner.dotSize = param.dotSize;
    spinner.setSize (param.width, param.height);

    const auto bounds = spinner.dotBounds[static_cast<size_t> (param.dot)];
    EXPECT_NEAR (bounds.getX(), param.expected.getX(), 1.0e-4);
    EXPECT_NEAR (bounds.getY(), param.expected.getY(), 1.0e-4);
    EXPECT_FLOAT_EQ (bounds.getWidth(), param.expected.getWidth());
    EXPECT_FLOAT_EQ (bounds.getHeight(), param.expected.getHeight());
}

// 16 x 16 with 3 px dots: r = 6.5; 40 x 16 with 2.5 px dots: centre (20, 8), r = 6.75.
INSTANTIATE_TEST_SUITE_P (Dots, LoadingAnimationLayout,
                          ::testing::Values (LayoutCase { 16, 16, 3.0f, 0, { 6.5f, 0.0f, 3.0f, 3.0f } },
                                             LayoutCase { 16, 16, 3.0f, 2, { 13.0f, 6.5f, 3.0f, 3.0f } },
                                             LayoutCase { 16, 16, 3.0f, 4, { 6.5f, 13.0f, 3.0f, 3.0f } },
                                             LayoutCase { 16, 16, 3.0f, 6, { 0.0f, 6.5f, 3.0f, 3.0f } },
                                             LayoutCase { 40, 16, 2.5f, 0, { 18.75f, 0.0f, 2.5f, 2.5f } },
                                             LayoutCase { 40, 16, 2.5f, 2, { 25.5f, 6.75f, 2.5f, 2.5f } },
                                             LayoutCase { 40, 16, 2.5f, 6, { 12.0f, 6.75f, 2.5f, 2.5f } }));

// Each frame advances the phase by the setting's frame interval, whatever
// time really passed.
struct FrameCase
{
    int frameRateIndex;
    float msPerCall;
};

class LoadingAnimationFrames : public LoadingAnimationTest, public ::testing::WithParamInterface<FrameCase>
{
};

TEST_P (LoadingAnimationFrames, EachFrameAdvancesByTheFrameInterval)
{
    settings().setProperty (TVKServiceKeys::FRAME_RATE_INDEX, GetParam().frameRateIndex);
    orvia::test::QuietWindow window ({ 40, 40 });
    TVKLoadingAnimation spinner (&processor());
    spinner.setBounds (0, 0, 16, 16);
    window.addAndMakeVisible (spinner);
    spinner.start();

    spinner.vBlankCallback();
    EXPECT_NEAR (spinner.phaseMs, GetParam().msPerCall, 0.01);
    spinner.vBlankCallback();
    EXPECT_NEAR (spinner.phaseMs, 2.0f * GetParam().msPerCall, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Rates, LoadingAnimationFrames,
                          ::testing::Values (FrameCase { 2, 16.67f }, FrameCase { 0, 66.67f }));

TEST_F (LoadingAnimationTest, PhaseWrapsAndStandsStillWhileHidden)
{
    orvia::test::QuietWindow window ({ 40, 40 });
    TVKLoadingAnimation spinner (&processor());
    spinner.setBounds (0, 0, 16, 16);
    window.addAndMakeVisible (spinner);
    spinner.start();

    spinner.phaseMs = 990.0f;
    spinner.vBlankCallback();
    EXPECT_NEAR (spinner.phaseMs, 990.0f + 16.67f - 1000.0f, 0.01);

    // Hidden (itself or an ancestor) or off any window: no step.
    const auto phase = spinner.phaseMs;
    spinner.setVisible (false);
    spinner.vBlankCallback();
    spinner.setVisible (true);
    window.setVisible (false);
    spinner.vBlankCallback();
    window.setVisible (true);
    window.removeChildComponent (&spinner);
    spinner.vBlankCallback();
    EXPECT_FLOAT_EQ (spinner.phaseMs, phase);
    EXPECT_TRUE (spinner.isCallingVBlankCallback());
}

TEST_F (LoadingAnimationTest, StartWhileRunningRestartsAtTheTop)
{
    TVKLoadingAnimation spinner (&processor());
    EXPECT_FALSE (spinner.isCallingVBlankCallback());
    bool self = true, children = true;
    spinner.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    spinner.start();
    spinner.phaseMs = 400.0f;
    spinner.start();
    EXPECT_FLOAT_EQ (spinner.phaseMs, 0.0f);
    EXPECT_TRUE (spinner.isCallingVBlankCallback());

    // Switching the hook off once stops it: there was only one attachment.
    spinner.setCallVBlankCallback (false);
    EXPECT_FALSE (spinner.isCallingVBlankCallback());
}

// The head is lit; the dot behind it is nearly as bright, the others fade
// towards the base colour with the cube of their distance.
TEST_F (LoadingAnimationTest, HeadAndTrailColours)
{
    TVKLoadingAnimation spinner (&processor());
    spinner.dotSize = 6.0f;
    spinner.setSize (48, 48);

    const auto colourOfDot = [&] (int dot)
    {
        const auto image = spinner.createComponentSnapshot (spinner.getLocalBounds(), false);
        const auto centre = spinner.dotBounds[static_cast<size_t> (dot)].getCentre().toInt();
        return image.getPixelAt (centre.x, centre.y);
    };
    const auto expected = [] (float e)
    { return TVKLoadingAnimation::baseColour.interpolatedWith (TVKLoadingAnimation::litColour, e * e * e); };

    spinner.phaseMs = 0.0f;
    EXPECT_TRUE (orvia::test::coloursMatch (colourOfDot (0), TVKLoadingAnimation::litColour));
    EXPECT_TRUE (orvia::test::coloursMatch (colourOfDot (7), TVKLoadingAnimation::litColour)); // e = 1
    EXPECT_TRUE (orvia::test::coloursMatch (colourOfDot (4), expected (5.0f / 8.0f)));
    EXPECT_TRUE (orvia::test::coloursMatch (colourOfDot (1), expected (2.0f / 8.0f)));

    // 125 ms later the head is one dot on; halfway there the trail has faded half a step.
    spinner.phaseMs = 125.0f;
    EXPECT_TRUE (orvia::test::coloursMatch (colourOfDot (1), TVKLoadingAnimation::litColour));
    EXPECT_TRUE (orvia::test::coloursMatch (colourOfDot (0), TVKLoadingAnimation::litColour));
    spinner.phaseMs = 187.5f;
    EXPECT_TRUE (orvia::test::coloursMatch (colourOfDot (0), expected (7.5f / 8.0f)));
    EXPECT_TRUE (orvia::test::coloursMatch (colourOfDot (1), TVKLoadingAnimation::litColour));
}
} // namespace
