/*
 * Checks a style's layout numbers in two ways. The parameterized test builds a group from a style
 * number alone and compares its answers with one table row. The sizing tests put a group on a real
 * knob and check that the knob takes the group's knob size, that group and layers fill the knob,
 * and that the pixels come from the layers. Style 16, whose rectangles are empty, is the case
 * where the knob keeps the size it was given.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "ui/controls/knobs/TVKKnobLayerGroupBase.h"
#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/TVKFonts.h"

// What each style's group answers the container: sizes, places, slider
// style, label look and caching, one row per style.
namespace
{
using R = juce::Rectangle<int>;
constexpr auto vertical = juce::Slider::LinearVertical;
constexpr auto horizontal = juce::Slider::LinearHorizontal;
constexpr int bottom = juce::Justification::centredBottom;
constexpr int left = juce::Justification::centredLeft;
constexpr int centred = juce::Justification::centred;

// One row of expected answers. The knob, modulation slider and dropdown rectangles are places
// inside the fixed bounds: for style 4 the knob starts at x 21 and is 46 wide, leaving 21 on the
// right of the 88.
struct LayoutCase
{
    int style;
    juce::Slider::SliderStyle sliderStyle;
    // Fixed bounds are given as width and height only, so they start at 0, 0. Empty braces stand
    // for an empty rectangle.
    R fixed, knob, modulationSlider, dropdown;
    // A proportion, not pixels, which is why it is compared as a float.
    float labelWidth;
    int labelY; // 0: the default, height - 20
    int placement;
    // Holds the raw justification flags, so the test compares it with getFlags() and not with a
    // Justification object.
    int justification;
    // Only 8, 10 and 12 can be told apart, because kitFont maps any other number to the 10 point
    // font.
    int fontPoints;
    bool cached;
};

// clang-format off
const LayoutCase layoutCases[] {
    { 0, vertical, { 144, 108 }, { 20, 0, 104, 90 }, { 14, 22, 15, 15 }, { 14, 38, 15, 15 }, 0.8f, 0, 0, bottom, 10, true },
    { 1, vertical, { 218, 152 }, { 30, 0, 158, 134 }, { 24, 24, 24, 24 }, { 24, 52, 24, 24 }, 0.8f, 0, 0, bottom, 10, true },
    { 2, vertical, { 80, 85 }, { 17, 26, 46, 46 }, { 9, 15, 15, 15 }, { 56, 15, 15, 15 }, 0.85f, 0, 0, bottom, 10, true },
    { 3, vertical, { 110, 89 }, { 0, 0, 110, 72 }, { 7, 13, 15, 15 }, { 7, 28, 15, 15 }, 0.8f, 0, 0, bottom, 10, true },
    { 4, vertical, { 88, 66 }, { 21, 7, 46, 46 }, { 6, 8, 15, 15 }, { 6, 23, 15, 15 }, 0.85f, 0, 0, bottom, 10, true },
    { 5, vertical, { 88, 66 }, { 21, 7, 46, 46 }, { 6, 8, 15, 15 }, { 6, 23, 15, 15 }, 0.85f, 0, 0, bottom, 10, true },
    { 6, horizontal, { 115, 46 }, { 0, 4, 115, 20 }, { 4, 24, 15, 15 }, { 96, 24, 15, 15 }, 0.7f, 20, 0, bottom, 10, true },
    { 7, vertical, { 34, 92 }, { 0, 6, 34, 72 }, { 1, 8, 12, 12 }, { 1, 20, 12, 12 }, 0.9f, 0, 0, bottom, 10, true },
    { 8, vertical, { 40, 64 }, { 0, 0, 40, 44 }, { 1, 1, 12, 12 }, { 1, 13, 12, 12 }, 1.0f, 0, 0, bottom, 10, true },
    { 9, horizontal, { 189, 48 }, { 0, 4, 189, 26 }, { 6, 31, 15, 15 }, { 24, 31, 15, 15 }, 0.5f, 31, 0, bottom, 10, true },
    { 10, horizontal, { 180, 30 }, { 19, 0, 156, 30 }, { 1, 1, 15, 15 }, { 1, 16, 15, 15 }, 1.0f, 224, 0, bottom, 10, false },
    { 11, vertical, { 40, 176 }, { 5, 0, 30, 156 }, { 0, 161, 15, 15 }, { 21, 160, 17, 17 }, 1.0f, 224, 0, bottom, 10, false },
    { 12, horizontal, { 130, 22 }, { 37, 0, 93, 10 }, { 16, 4, 15, 15 }, { 0, 4, 15, 15 }, 0.7f, 10, 1, centred, 8, true },
    { 13, horizontal, { 317, 20 }, { 38, 0, 239, 20 }, { 17, 3, 15, 15 }, { 0, 3, 15, 15 }, 0.8f, 0, 0, left, 10, true },
    { 14, horizontal, { 117, 22 }, { 22, 0, 73, 10 }, { 0, 4, 15, 15 }, { 102, 4, 15, 15 }, 0.7f, 10, 1, centred, 8, true },
    { 15, horizontal, { 212, 24 }, { 0, 0, 212, 24 }, { 17, 5, 15, 15 }, { 0, 5, 15, 15 }, 0.8f, 0, 0, centred, 12, true },
    { 16, vertical, { 0, 0 }, {}, {}, {}, 0.8f, 0, 0, bottom, 10, true },
    { 17, horizontal, { 209, 70 }, { 0, 12, 209, 24 }, { 165, 42, 16, 16 }, { 186, 42, 16, 14 }, 0.8f, 0, 0, bottom, 10, true },
};
// clang-format on

// Whether the component or its children take clicks.
bool takesClicks (const juce::Component& component)
{
    // JUCE overwrites both flags through references. The answer is false only when the component
    // and its children are both closed to clicks, so a group that blocks itself but not its layers
    // still counts as taking them.
    bool self = true, children = true;
    component.getInterceptsMouseClicks (self, children);
    return self || children;
}

const juce::Font& kitFont (int points)
{
    // A row with a new font size needs its own branch here, or it would be compared with the 10
    // point font without notice.
    return points == 8 ? TVKFonts::inter8() : points == 12 ? TVKFonts::inter12() : TVKFonts::inter10();
}

class KnobStyleLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P (KnobStyleLayoutTest, GroupAnswersItsStylesLayout)
{
    const auto& expected = GetParam();
    // The group has no knob, parent or processor here, so its answers can depend on nothing but
    // the style number.
    const TVKKnobLayerGroupBase group (expected.style);

    EXPECT_EQ (group.getSliderStyle(), expected.sliderStyle);
    EXPECT_EQ (group.getFixedBounds(), expected.fixed);
    EXPECT_EQ (group.getKnobBounds(), expected.knob);
    EXPECT_EQ (group.getModulationSliderBounds(), expected.modulationSlider);
    EXPECT_EQ (group.getModulationDropdownBounds(), expected.dropdown);
    EXPECT_FLOAT_EQ (group.getLabelWidthProportion(), expected.labelWidth);
    EXPECT_EQ (group.getLabelY(), expected.labelY);
    EXPECT_EQ (group.getLabelPlacement(), expected.placement);
    EXPECT_EQ (group.getLabelJustification().getFlags(), expected.justification);
    EXPECT_EQ (group.getLabelFont(), kitFont (expected.fontPoints));
    // Style 10 and 11, the meter sliders, are the rows that expect no image cache.
    EXPECT_EQ (group.isBufferedToImage(), expected.cached);
    EXPECT_TRUE (group.hasFixedSize());
    EXPECT_TRUE (group.showsParameterLabel());
    EXPECT_FALSE (takesClicks (group)) << "clicks must reach the knob beneath";

    // The collaboration dry/wet slider's labels are the light grey at 0x99;
    // every other style's are the light grey and the accent grey.
    const auto isCollab = expected.style == 15;
    // For style 15 the label and accent colours are the same translucent grey, so its two
    // expectations share one value.
    EXPECT_EQ (group.getLabelColour(), isCollab ? juce::Colour (0x99E4E4EB) : juce::Colour (0xFFE4E4EB));
    EXPECT_EQ (group.getLabelAccentColour(), isCollab ? juce::Colour (0x99E4E4EB) : juce::Colour (0xFF434C5A));

    // The meter sliders' labels start below the container, where they are
    // clipped away.
    if (expected.style == 10 || expected.style == 11)
        EXPECT_GE (group.getLabelY(), group.getFixedBounds().getHeight());
}

// GoogleTest needs unique names made of letters, digits or underscores. The style number supplies
// that as long as no style has two rows.
INSTANTIATE_TEST_SUITE_P (Styles, KnobStyleLayoutTest, ::testing::ValuesIn (layoutCases),
                          [] (const ::testing::TestParamInfo<LayoutCase>& testCase)
                          { return "Style" + std::to_string (testCase.param.style); });

// A layer that remembers where it was laid.
class ProbeLayer final : public TVKKnobLayerBase
{
public:
    using TVKKnobLayerBase::TVKKnobLayerBase;
    // Fills its whole area, so a count of drawn pixels also tells how much of the knob the layer
    // covers.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
};

class KnobGroupSizingTest : public orvia::test::KitProcessorSuite
{
protected:
    // Gives the knob a bare group of `style` with one layer, as the factory
    // installs one, then places the knob.
    ProbeLayer& install (int style)
    {
        // Assigning the new group destroys any earlier one with its layers. The bounds are set
        // last, with the group already in place, so that the knob can swap the requested 64 by 48
        // for the group's size. The layer's knob pointer is left unset, which ProbeLayer can
        // afford because its paint does not read it.
        knob.layerGroup = std::make_unique<TVKKnobLayerGroupBase> (style);
        auto& layer = knob.layerGroup->addLayer (std::make_unique<ProbeLayer> (&processor));
        knob.addAndMakeVisible (*knob.layerGroup);
        knob.setBounds (10, 20, 64, 48);
        return layer;
    }

    TVKParameterKnob knob { &processor, nullptr };
};

TEST_F (KnobGroupSizingTest, KnobTakesItsGroupsKnobSizeAndTheLayersCoverIt)
{
    auto& layer = install (3);
    // Position 10, 20 comes from the helper and 110 by 72 from style 3's row in the table.
    EXPECT_EQ (knob.getBounds(), R (10, 20, 110, 72));
    EXPECT_EQ (knob.layerGroup->getBounds(), R (0, 0, 110, 72));
    EXPECT_EQ (layer.getBounds(), R (0, 0, 110, 72));
    EXPECT_FALSE (takesClicks (layer));
}

// The knob draws nothing of its own in any slider style: what shows is its
// layers.
TEST_F (KnobGroupSizingTest, OnlyTheLayersDraw)
{
    // A value away from zero gives a slider that drew itself a fill or thumb to show.
    parameterAt (0).setValue (0.7f);
    knob.setParameter (0);
    knob.setBounds (0, 0, 80, 80);

    for (const auto style :
         { juce::Slider::RotaryVerticalDrag, juce::Slider::LinearVertical, juce::Slider::LinearHorizontal })
    {
        // No group is installed yet, so any pixel found here would have been drawn by the knob
        // itself.
        knob.setSliderStyle (style);
        EXPECT_EQ (orvia::test::countInked (knob.createComponentSnapshot (knob.getLocalBounds())), 0)
            << "slider style " << style;
    }

    install (9);
    const auto drawn = knob.createComponentSnapshot (knob.getLocalBounds());
    // Style 9 makes the knob 189 by 26, so all 4914 pixels must come from the one white layer.
    EXPECT_EQ (orvia::test::countInked (drawn), drawn.getWidth() * drawn.getHeight());
}

TEST_F (KnobGroupSizingTest, AGroupWithoutAKnobRectangleLeavesTheKnobsSize)
{
    // With an empty knob rectangle there is no size to impose, so the helper's 64 by 48 stands and
    // the layer still fills it.
    auto& layer = install (16);
    EXPECT_EQ (knob.getBounds(), R (10, 20, 64, 48));
    EXPECT_EQ (layer.getBounds(), R (0, 0, 64, 48));
}

} // namespace
