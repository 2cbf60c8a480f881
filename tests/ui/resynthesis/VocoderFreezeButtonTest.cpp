/*
 * Drives the freeze button and its modulation strip against a live processor, with time, pointer
 * position and modulation offset held as fixture members that a case sets by hand. The glow cases
 * set the offset, step the clock through the refresh helper and read back the glow amount. The
 * image cases render snapshots and compare pixels, sizes or build counts. The last two cases
 * connect a modulator for real, so teardown has to take those connections off the processor again.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "ui/controls/modulation/TVKModulationAssignmentDropdown.h"
#include "ui/controls/modulation/TVKModulationContainer.h"
#include "ui/controls/modulation/TVKModulationSlider.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/resynthesis/TVKVocoderFreezeButton.h"

// The freeze button and its modulation strip on a processor of their own:
// the cases stand in for the modulators' output on Freeze through the
// parameter manager's modulation offset (what the audio thread writes).
namespace
{
constexpr int freeze = 58;
constexpr int tilt = 88;
constexpr int lfo = 2; // modulator 2, the first slot's LFO

class VocoderFreezeButtonTest : public orvia::test::EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        ORVIA_SKIP_WITHOUT_DISPLAY();
        const auto& spec = parameter().getSpec();
        // The query answers for Freeze's node and index and gives 0 for other parameters. It reads
        // the member at each call, so assigning offset takes effect at the next query without
        // setting it again.
        processor().getParameterManager()->setModulationOffsetQuery (
            [this, node = spec.nodeID, row = spec.indexInNode] (int n, int r)
            { return n == node && r == row ? offset : 0.0f; });
        // With Freeze's own value at 0, the offset alone decides which side of 0.5 the modulated
        // value falls on.
        parameter().setValueNotifyingHost (0.0f);

        button = std::make_unique<TVKVocoderFreezeButton> (&processor());
        // The clock and the pointer test are replaced, so neither real time nor the real mouse can
        // affect a result.
        button->clock = [this] { return now; };
        button->isPointerOver = [this] { return pointerOver; };
        button->setBounds (0, 0, 169, 39);
    }

    void TearDown() override
    {
        // The button goes before the connections do. If SetUp stopped early the pointer is still
        // null, and reset does nothing.
        button.reset();

        // The processor is reached through static helpers and is not owned by the fixture, so a
        // connection left here could reach the next case. The result is dropped because most cases
        // connect nothing.
        for (int p : { freeze, tilt })
            (void) manager().disconnectModulator (p, lfo);

        orvia::test::dispatchPendingMessages();
    }

    static TVKParameter& parameter() { return *processor().getParameterManager()->getParameter (freeze); }
    static TVKModulationManager& manager() { return *processor().getModulationManager(); }

    // Display refreshes every 16 ms for `ms`.
    void run (double ms)
    {
        // The last step is shortened to land exactly on ms: 200 gives twelve steps of 16 and one
        // of 8. The small tolerance stops rounding from adding an almost empty step.
        for (double t = 0.0; t < ms - 1.0e-9; t += 16.0)
        {
            // Time moves before the button is called, so each call sees the new time.
            now += std::min (16.0, ms - t);
            button->animateGlow();
        }
    }

    juce::Image render() { return button->createComponentSnapshot (button->getLocalBounds(), true, 1.0f); }

    double now = 1.0e6;
    float offset = 0.0f;
    bool pointerOver = false;
    std::unique_ptr<TVKVocoderFreezeButton> button;
};

TEST_F (VocoderFreezeButtonTest, GlowFollowsTheModulatedSwitchWithAQuarterSecondSwing)
{
    offset = 0.4f;
    run (16.0);
    EXPECT_EQ (button->glowAmount, 0.0f);

    offset = 0.6f;
    run (128.0);
    // A full swing takes 250 ms, so 128 ms gives 128 / 250 = 0.512.
    EXPECT_NEAR (button->glowAmount, 0.512f, 1.0e-3f);
    run (128.0);
    // 256 ms overshoots the swing, and the exact comparison holds because the glow stops at 1.
    EXPECT_EQ (button->glowAmount, 1.0f);
    EXPECT_EQ (button->glowTarget, 1.0f);

    offset = 0.4f;
    run (64.0);
    // Fading runs at the same rate from 1: 1 - 64 / 250 = 0.744. Another 200 ms would take off
    // 0.8, so the glow ends at exactly 0.
    EXPECT_NEAR (button->glowAmount, 0.744f, 1.0e-3f);
    run (200.0);
    EXPECT_EQ (button->glowAmount, 0.0f);

    // Below 0.5 the glow never lights, however it moves.
    for (const auto below : { 0.1f, 0.49f, 0.3f, 0.4999f })
    {
        offset = below;
        run (100.0);
        EXPECT_EQ (button->glowAmount, 0.0f) << below;
    }
}

TEST_F (VocoderFreezeButtonTest, HoverSwitchesToTheLighterImagesKeepingTheGlow)
{
    run (16.0);
    offset = 0.6f;
    // 64 ms leaves the glow near 0.256, part-way, so a jump to either end on hover would show.
    run (64.0);
    const auto amount = button->glowAmount;
    ASSERT_GT (amount, 0.0f);
    ASSERT_LT (amount, 1.0f);

    const auto normal = render();
    // No refresh runs between the two renders, so the pointer is the one input that changes.
    pointerOver = true;
    const auto hovered = render();
    EXPECT_EQ (button->glowAmount, amount);
    EXPECT_FALSE (orvia::test::samePixels (normal, hovered));

    // The snowflake at the left end: the hovered pair's plain colour is lighter.
    const auto brightness = [] (const juce::Image& image)
    {
        auto sum = 0.0f;
        // Weighting by alpha keeps transparent pixels from counting towards the sum.
        for (int y = 5; y < 34; ++y)
            for (int x = 2; x < 20; ++x)
                sum += image.getPixelAt (x, y).getBrightness() * image.getPixelAt (x, y).getFloatAlpha();
        return sum;
    };
    EXPECT_GT (brightness (hovered), brightness (normal));
}

TEST_F (VocoderFreezeButtonTest, ImagesAreRebuiltOnlyForANewSize)
{
    // One build each for the normal and the hovered pair, made by the sizing in SetUp. The images
    // are twice the button's size: 169 x 39 gives 338 x 78.
    EXPECT_EQ (button->imagePairBuilds, 2);
    EXPECT_EQ (button->normalImages.plain.getWidth(), 338);
    EXPECT_EQ (button->hoveredImages.glow.getHeight(), 78);

    button->setBounds (0, 0, 169, 39);
    // A move with the size unchanged must not rebuild.
    button->setBounds (10, 10, 169, 39);
    (void) render();
    EXPECT_EQ (button->imagePairBuilds, 2);

    button->setSize (254, 59);
    EXPECT_EQ (button->imagePairBuilds, 4);
    EXPECT_EQ (button->normalImages.glow.getWidth(), 508);
}

TEST_F (VocoderFreezeButtonTest, BlurRadiusIsClampedToTheAlgorithmsRange)
{
    const auto dot = []
    {
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        image.setPixelAt (32, 32, juce::Colour (0xFF8D7AFF));
        return image;
    };

    const auto blurred = [&dot] (int radius)
    {
        auto image = dot();
        stackBlurARGB (image, radius);
        return image;
    };

    EXPECT_TRUE (orvia::test::samePixels (blurred (1), blurred (2)));
    EXPECT_TRUE (orvia::test::samePixels (blurred (0), blurred (2)));
    EXPECT_TRUE (orvia::test::samePixels (blurred (400), blurred (254)));
    // Radii 2 and 3 must differ, or the equalities above would also pass for a blur that ignores
    // its radius.
    EXPECT_FALSE (orvia::test::samePixels (blurred (2), blurred (3)));

    // The dot spreads in all four channels, evenly in both directions.
    const auto image = blurred (4);
    EXPECT_GT (orvia::test::alphaAt (image, 34, 32), 0);
    EXPECT_EQ (orvia::test::alphaAt (image, 34, 32), orvia::test::alphaAt (image, 32, 34));
    // Eight pixels from the dot lies beyond a radius of 4, so nothing may arrive there.
    EXPECT_EQ (orvia::test::alphaAt (image, 40, 32), 0);
}

TEST_F (VocoderFreezeButtonTest, ModulatorOnFreezeStartsAtFullAmount)
{
    EXPECT_EQ (manager().defaultAmounts.at (freeze), 1.0f);
    ASSERT_TRUE (manager().canConnect (freeze, lfo));
    manager().connectModulator (freeze, lfo, true);
    EXPECT_FLOAT_EQ (manager().getConnection (freeze, lfo).amount, 1.0f);

    ASSERT_TRUE (manager().canConnect (tilt, lfo));
    // Tilt has no entry of its own in the default amounts, so its connection shows the general
    // starting amount of 0.25.
    ASSERT_EQ (manager().defaultAmounts.count (tilt), 0u);
    manager().connectModulator (tilt, lfo, true);
    EXPECT_FLOAT_EQ (manager().getConnection (tilt, lfo).amount, 0.25f);
}

TEST_F (VocoderFreezeButtonTest, StripShowsTheModulatedValueOnlyWithAShownModulator)
{
    auto lines = std::make_unique<TVKVocoderFreezeButtonModLines> (&processor());
    // The container takes ownership below; this plain pointer keeps the strip reachable and is
    // valid only while the strip lives.
    auto* strip = lines.get();
    TVKModulationContainer container (&processor(), std::move (lines));
    container.setBounds (0, 0, 169, 61);
    container.setParameterID (freeze);
    orvia::test::dispatchPendingMessages();

    const auto snapshot = [&container]
    { return container.createComponentSnapshot (container.getLocalBounds(), true, 1.0f); };
    EXPECT_EQ (orvia::test::countInked (snapshot(), { 0, 46, 169, 8 }), 0) << "no modulator shown";

    manager().connectModulator (freeze, lfo, true);
    manager().highlightState->setSelectedModulator (lfo);
    orvia::test::dispatchPendingMessages();
    offset = 0.25f;
    // The strip is placed and shown by hand, then drawn by itself, so the pixels below are in its
    // own coordinates.
    strip->setBounds (container.getLocalBounds());
    strip->setVisible (true);
    const auto image = strip->createComponentSnapshot (strip->getLocalBounds(), true, 1.0f);

    // 134 px from x = 18: the marker 4 px wide at a quarter, the right half accent.
    EXPECT_EQ (strip->modulationSlider->getBounds(), juce::Rectangle<int> (0, 43, 15, 15));
    EXPECT_EQ (strip->assignmentDropdown->getBounds(), juce::Rectangle<int> (156, 44, 15, 15));
    // A quarter of 134 from x = 18 is 51.5, so the marker spans about 49.5 to 53.5: 51 falls
    // inside it, 48 and 55 on either side.
    EXPECT_EQ (image.getPixelAt (51, 50), juce::Colour (0xFFF2F2F5));
    EXPECT_EQ (image.getPixelAt (48, 50), juce::Colour (0xFF1C1F24));
    EXPECT_EQ (image.getPixelAt (55, 50), juce::Colour (0xFF1C1F24));
    EXPECT_EQ (image.getPixelAt (120, 50), juce::Colour (0xFF8D7AFF));
    EXPECT_EQ (orvia::test::alphaAt (image, 16, 50), 0);
    EXPECT_EQ (orvia::test::alphaAt (image, 100, 46), 0);
}
} // namespace
