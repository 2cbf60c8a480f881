#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "X11Screen.h"
#include "ui/controls/knobs/TVKKnobLayerGroupBuilders.h"
#include "ui/controls/knobs/TVKRotaryLayerGroups.h"
#include "ui/kit/KitImageProbes.h"

// The rotary faces painted alone for a bound knob, probed pixel by pixel.
namespace
{
constexpr int macroParameter = 0;

float brightness (juce::Colour colour)
{
    return colour.getFloatRed() + colour.getFloatGreen() + colour.getFloatBlue();
}

class RotaryFaces : public orvia::test::KitProcessorSuite
{
protected:
    void SetUp() override { knob.setParameter (macroParameter); }

    TVKRotaryKnobLayerGroup& build (int style)
    {
        group = createRotaryGroup (knob, style);
        auto* rotary = dynamic_cast<TVKRotaryKnobLayerGroup*> (group.get());
        EXPECT_NE (rotary, nullptr);
        const auto area = getKnobStyleLayout (style).knobBounds;
        knob.setSize (area.getWidth(), area.getHeight());
        return *rotary;
    }

    juce::Image paintFace (TVKRotaryFaceBase& face, float proportion)
    {
        knob.setValue (knob.proportionOfLengthToValue (proportion), juce::dontSendNotification);
        return orvia::test::renderImage (knob.getWidth(), knob.getHeight(),
                                         [&] (juce::Graphics& g) { face.paint (g); });
    }

    static juce::Point<int> along (const TVKRotaryFaceBase& face, juce::Point<float> direction, float distance)
    {
        return (face.centre + direction * distance).roundToInt();
    }

    TVKParameterKnob knob { &processor, nullptr };
    std::unique_ptr<TVKKnobLayerGroupBase> group;
};

struct PointerCase
{
    float proportion;
    juce::Point<float> direction;
};

const PointerCase pointerCases[] {
    { 0.0f, { -0.7071f, 0.7071f } },
    { 0.5f, { 0.0f, -1.0f } },
    { 1.0f, { 0.7071f, 0.7071f } },
};

// Where each face's pointer lies (from, to) in pixels from its centre.
struct PointerReach
{
    int style;
    float from, to;
};

const PointerReach pointerReaches[] { { 0, 13.5f, 17.0f }, { 1, 21.5f, 27.0f }, { 3, 6.0f, 10.0f }, { 4, 5.5f, 9.0f } };

TEST_F (RotaryFaces, PointerPointsAlongTheValuesAngle)
{
    for (const auto& reach : pointerReaches)
    {
        auto& face = *build (reach.style).face;

        for (const auto& c : pointerCases)
        {
            const auto image = paintFace (face, c.proportion);
            const auto middle = (reach.from + reach.to) / 2.0f;
            const auto tip = along (face, c.direction, middle);
            const auto opposite = along (face, -c.direction, middle);
            const auto pointer = juce::Colour (TVKRotaryFaceBase::pointerColour);
            EXPECT_LT (std::abs (brightness (image.getPixelAt (tip.x, tip.y)) - brightness (pointer)), 0.25f)
                << "style " << reach.style << " at " << c.proportion;
            EXPECT_GT (std::abs (brightness (image.getPixelAt (opposite.x, opposite.y)) - brightness (pointer)), 0.3f)
                << "style " << reach.style << " at " << c.proportion << ": pointer also opposite";
            EXPECT_FLOAT_EQ (face.valueProportion, c.proportion);
        }
    }
}

// The mini and macro sheens alternate light and dark every quarter turn,
// dark at the left when unrotated. Over the whole range they turn by 0.72
// turn, which leaves the quarter pattern nearly swapped at the minimum.
struct SheenCase
{
    int style;
    float probeRadius;
    bool upperIsLighterAtMaximum;
};

const SheenCase sheenCases[] { { 4, 6.0f, true }, { 5, 6.0f, false }, { 0, 12.0f, true }, { 1, 18.0f, true } };

TEST_F (RotaryFaces, SheenShowsItsPatternAtTheMaximumAndTurnsTowardsTheMinimum)
{
    for (const auto& c : sheenCases)
    {
        auto& face = *build (c.style).face;
        const auto up = along (face, { 0.0f, -1.0f }, c.probeRadius);
        const auto left = along (face, { -1.0f, 0.0f }, c.probeRadius);

        const auto atMaximum = paintFace (face, 1.0f);
        const auto upperMinusLeftAtMaximum =
            brightness (atMaximum.getPixelAt (up.x, up.y)) - brightness (atMaximum.getPixelAt (left.x, left.y));
        const auto atMinimum = paintFace (face, 0.0f);
        const auto upperMinusLeftAtMinimum =
            brightness (atMinimum.getPixelAt (up.x, up.y)) - brightness (atMinimum.getPixelAt (left.x, left.y));

        if (c.upperIsLighterAtMaximum)
        {
            EXPECT_GT (upperMinusLeftAtMaximum, 0.05f) << "style " << c.style;
            EXPECT_LT (upperMinusLeftAtMinimum, -0.05f) << "style " << c.style;
        }
        else
        {
            EXPECT_LT (upperMinusLeftAtMaximum, -0.05f) << "style " << c.style;
            EXPECT_GT (upperMinusLeftAtMinimum, 0.05f) << "style " << c.style;
        }
    }
}

// Each sheen painted pixel by pixel: the colour of its stops at the angle
// of the pixel's corner about the face's centre, counted clockwise from the
// left in turns, plus the turn the value gives it. Only the pixels no later
// drawing covers are compared: inside the sheen's disc and within `to` of
// the centre, away from the pointer and, for the gear's base sheen, outside
// the gear and its shadow.
struct SheenTurnCase
{
    const char* name;
    int style;
    float diameter, from, to;
    float turnAtMinimum;
    juce::uint32 x, y;
    std::vector<double> stops;
    float pointerFrom, pointerTo, pointerWidth;
    bool underGearShadow;
};

const std::vector<double> quarters { 0.0, 0.25, 0.5, 0.75, 1.0 };
const std::vector<double> fifthsAndATenth { 0.0, 0.2, 0.4, 0.6, 0.8, 0.9, 1.0 };

// clang-format off
const SheenTurnCase sheenTurnCases[] {
    { "light mini", 4, 20.0f, 0.0f, 8.2f, 0.72f, 0xFF4E5766, 0xFFA3AEC2, quarters, 5.5f, 9.0f, 2.0f, false },
    { "dark mini", 5, 20.0f, 0.0f, 8.2f, 0.72f, 0xFF434C5A, 0xFF282C33, quarters, 5.5f, 9.0f, 2.0f, false },
    { "small macro", 0, 42.0f, 0.0f, 20.2f, 0.72f, 0xFF282C33, 0xFF434C5A, quarters, 13.5f, 17.0f, 3.0f, false },
    { "large macro", 1, 62.0f, 0.0f, 30.2f, 0.72f, 0xFF282C33, 0xFF434C5A, quarters, 21.5f, 27.0f, 4.0f, false },
    { "gear hub", 3, 26.0f, 0.0f, 12.2f, 0.8f, 0xFF434C5A, 0xFF282C33, fifthsAndATenth, 6.0f, 10.0f, 2.5f, false },
    { "gear base", 3, 40.0f, 17.5f, 19.2f, 0.8f, 0xFF353D47, 0xFF282C33, fifthsAndATenth, 6.0f, 10.0f, 2.5f, true },
};
// clang-format on

float distanceToSegment (juce::Point<float> point, juce::Point<float> a, juce::Point<float> b)
{
    juce::Point<float> nearest;
    return juce::Line<float> (a, b).getDistanceFromPoint (point, nearest);
}

TEST_F (RotaryFaces, SheensAreUnturnedAtTheMaximumAndTurnedByTheirShareAtTheMinimum)
{
    const auto pi = juce::MathConstants<double>::pi;

    for (const auto& c : sheenTurnCases)
    {
        auto& face = *build (c.style).face;
        // Shades as the gradient's length sets them: three per pixel of the diameter.
        juce::ColourGradient stops (juce::Colour (c.x), face.centre.x - c.diameter / 2.0f, face.centre.y,
                                    juce::Colour (c.x), face.centre.x + c.diameter / 2.0f, face.centre.y, false);

        for (size_t i = 1; i + 1 < c.stops.size(); ++i)
            stops.addColour (c.stops[i], juce::Colour (i % 2 == 0 ? c.x : c.y));

        juce::HeapBlock<juce::PixelARGB> shades;
        const auto lastShade = stops.createLookupTable ({}, shades) - 1;

        for (const auto& [proportion, turn] : { std::pair { 1.0f, 0.0f }, std::pair { 0.0f, c.turnAtMinimum } })
        {
            const auto image = paintFace (face, proportion);
            const auto angle = face.valueAngle - juce::MathConstants<float>::halfPi;
            const juce::Point<float> u (std::cos (angle), std::sin (angle));
            const auto pointerFrom = face.centre + u * c.pointerFrom;
            const auto pointerTo = face.centre + u * c.pointerTo;
            const juce::Image* gearShadow = nullptr;

            if (c.underGearShadow)
            {
                gearShadow = &dynamic_cast<TVKRotaryGearKnob&> (face).gearShadow.getCachedImage();
                ASSERT_EQ (gearShadow->getBounds(), image.getBounds());
            }

            int compared = 0;

            for (int py = 0; py < image.getHeight(); ++py)
                for (int px = 0; px < image.getWidth(); ++px)
                {
                    const juce::Point<float> pixelCentre ((float) px + 0.5f, (float) py + 0.5f);
                    const auto distance = pixelCentre.getDistanceFrom (face.centre);

                    if (distance < c.from || distance > c.to ||
                        distanceToSegment (pixelCentre, pointerFrom, pointerTo) < c.pointerWidth / 2.0f + 1.5f ||
                        (gearShadow != nullptr && gearShadow->getPixelAt (px, py).getAlpha() > 0x80))
                        continue;

                    auto t = (std::atan2 ((double) py - face.centre.y, (double) px - face.centre.x) + pi) / (2.0 * pi) +
                             turn;
                    t -= std::floor (t);
                    const auto shade = shades[juce::roundToInt (t * lastShade)];
                    auto expected = juce::Colour (shade.getUnpremultiplied());

                    if (gearShadow != nullptr)
                        expected = expected.overlaidWith (gearShadow->getPixelAt (px, py));

                    const auto seen = image.getPixelAt (px, py);
                    ++compared;
                    ASSERT_TRUE (orvia::test::coloursMatch (seen, expected, 2))
                        << c.name << " at " << proportion << ", pixel " << px << ", " << py << ": "
                        << seen.toDisplayString (true) << " for " << expected.toDisplayString (true);
                }

            EXPECT_GT (compared, 0) << c.name;
        }
    }
}

struct InsetCase
{
    int style;
    float inset;
};

const InsetCase insetCases[] { { 4, 0.23f }, { 0, 0.52f }, { 1, 0.79f } };

TEST_F (RotaryFaces, FaceShadowDiscIsInsetByHalfAPercentOfTheKnobsWidth)
{
    for (const auto& c : insetCases)
    {
        auto& face = *build (c.style).face;
        const auto disc = face.insetFacePath().getBounds();
        const auto r = face.faceDiameter / 2.0f;
        EXPECT_NEAR (disc.getX(), face.centre.x - r + c.inset, 0.006f) << "style " << c.style;
        EXPECT_NEAR (disc.getY(), face.centre.y - r + c.inset, 0.006f) << "style " << c.style;
        EXPECT_NEAR (disc.getWidth(), face.faceDiameter - 2.0f * c.inset, 0.012f) << "style " << c.style;
    }
}

TEST_F (RotaryFaces, MiniMacroAndDarkMiniDrawTheSameFace)
{
    for (const auto proportion : { 0.0f, 0.3f, 1.0f })
    {
        const auto mini = paintFace (*build (2).face, proportion);
        const auto dark = paintFace (*build (5).face, proportion);

        for (int y = 0; y < mini.getHeight(); ++y)
            for (int x = 0; x < mini.getWidth(); ++x)
                ASSERT_EQ (mini.getPixelAt (x, y), dark.getPixelAt (x, y)) << x << ", " << y << " at " << proportion;
    }
}

TEST_F (RotaryFaces, GearOutlineIsAThirtyTwoPixelNotchedDiscTurningWithTheValue)
{
    auto& gear = dynamic_cast<TVKRotaryGearKnob&> (*build (3).face);
    const auto bounds = gear.gearOutline.getBounds();
    EXPECT_NEAR (bounds.getX(), gear.centre.x - 16.0f, 1.0e-3f);
    EXPECT_NEAR (bounds.getY(), gear.centre.y - 16.0f, 1.0e-3f);
    EXPECT_NEAR (bounds.getWidth(), 32.0f, 1.0e-3f);
    EXPECT_NEAR (bounds.getHeight(), 32.0f, 1.0e-3f);

    // Six notches every 60 degrees from the top, the rim whole between them.
    const auto pi = juce::MathConstants<float>::pi;

    for (int i = 0; i < 12; ++i)
    {
        const auto angle = (float) i * pi / 6.0f;
        const juce::Point<float> rim (gear.centre.x + 15.5f * std::sin (angle),
                                      gear.centre.y - 15.5f * std::cos (angle));
        EXPECT_EQ (gear.gearOutline.contains (rim), i % 2 == 1) << i * 30 << " degrees";
    }

    paintFace (gear, 0.0f);
    EXPECT_NEAR (gear.valueAngle, 1.25f * pi, 1.0e-5f);
    const auto shadowAtMinimum = gear.gearShadow.getCachedImage().createCopy();
    paintFace (gear, 1.0f);
    EXPECT_NEAR (gear.valueAngle, 2.75f * pi, 1.0e-5f);
    // The gear's shadow is cast again from the turned outline.
    const auto& shadowAtMaximum = gear.gearShadow.getCachedImage();
    ASSERT_EQ (shadowAtMaximum.getBounds(), shadowAtMinimum.getBounds());
    int differing = 0;

    for (int y = 0; y < shadowAtMinimum.getHeight(); ++y)
        for (int x = 0; x < shadowAtMinimum.getWidth(); ++x)
            differing += shadowAtMinimum.getPixelAt (x, y) != shadowAtMaximum.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differing, 0);
}

// The shadow renderers a face paints with.
std::vector<const TVKShadowRenderer*> shadowsOf (const TVKRotaryFaceBase& face)
{
    if (const auto* macro = dynamic_cast<const TVKRotaryMacroKnobBase*> (&face))
        return { &macro->faceShadowA, &macro->faceShadowB, &macro->capShadow };
    if (const auto* steel = dynamic_cast<const TVKRotarySteelMiniKnob*> (&face))
        return { &steel->faceShadowA, &steel->faceShadowB, &steel->capShadow };
    if (const auto* gear = dynamic_cast<const TVKRotaryGearKnob*> (&face))
        return { &gear->baseShadow, &gear->gearShadow };
    return {};
}

// Between whole scales, where the knob lands a fraction of a window pixel off
// whole ones, a face copies its shadows from pictures kept at the window's
// pixels, each the size of the pixels it covers and kept from paint to paint:
// the same face as one whose shadows are resampled at every paint (a context
// that cannot tell where its pixels land, as every context was before).
TEST_F (RotaryFaces, BetweenWholeScalesTheShadowsAreKeptAtTheWindowsPixels)
{
    struct Case
    {
        float scale;
        juce::Point<float> offset;
    };

    for (const auto style : { 0, 1, 2, 3 })
        for (const auto c : { Case { 1.25f, { 0.3f, 0.6f } }, Case { 1.5f, { 0.0f, 0.5f } } })
        {
            SCOPED_TRACE (testing::Message() << "style " << style << ", scale " << c.scale);
            auto& face = *build (style).face;
            knob.setValue (knob.proportionOfLengthToValue (0.3), juce::dontSendNotification);
            const auto paint = [&] (juce::Graphics& g)
            {
                g.addTransform (juce::AffineTransform::scale (c.scale).translated (c.offset));
                face.paint (g);
            };
            const auto width = (int) std::ceil (c.offset.x + (float) knob.getWidth() * c.scale);
            const auto height = (int) std::ceil (c.offset.y + (float) knob.getHeight() * c.scale);

            const auto resampled = orvia::test::renderImageUntold (width, height, paint);
            const auto kept = orvia::test::renderImage (width, height, paint);
            EXPECT_GT (orvia::test::countInked (kept), width * height / 4);
            // The framework's resampler steps along each run of pixels from
            // its start: the kept picture's runs start elsewhere, and round a
            // level or two differently here and there.
            EXPECT_LE (orvia::test::largestDifference (kept, resampled), 2);

            const auto shadows = shadowsOf (face);
            ASSERT_FALSE (shadows.empty());
            std::vector<const void*> pictures;

            for (const auto* shadow : shadows)
            {
                // The device pixels of the knob's area, and a clear one all round.
                EXPECT_EQ (shadow->getScaledImage().getWidth(), width + 2);
                EXPECT_EQ (shadow->getScaledImage().getHeight(), height + 2);
                pictures.push_back (shadow->getScaledImage().getPixelData());
            }

            (void) orvia::test::renderImage (width, height, paint);

            for (size_t i = 0; i < shadows.size(); ++i)
                EXPECT_EQ (shadows[i]->getScaledImage().getPixelData(), pictures[i]) << "kept, shadow " << i;
        }
}
} // namespace
