/*
 * Runs each style in the table through createKnobLayerGroup on a knob already bound to a parameter
 * at 0.7. The class names of the group and its layers are read at run time and compared with the
 * table, while sizes and slider style are compared with getKnobStyleLayout. The knob is then
 * painted, given the following style and painted again, so a case covers both building a style and
 * leaving it.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "TestEnvironment.h"
#include "ui/controls/knobs/TVKKnobLayerGroupBase.h"
#include "ui/controls/knobs/TVKKnobLayerGroupBuilders.h"
#include "ui/controls/knobs/TVKKnobStyleFactory.h"
#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/kit/KitImageProbes.h"

// Every style built by the factory on a bound knob: its group and layers,
// bottom to top, each drawing for this knob and letting the mouse through;
// then painted, and replaced by the next style.
namespace
{
constexpr int macroParameter = 0;

std::string className (const juce::Component& component)
{
    int status = 0;
    // Component is polymorphic, so typeid on the reference gives the class of the actual object,
    // not of Component.
    const auto* mangled = typeid (component).name();
    // Given a null buffer, __cxa_demangle allocates the result with malloc, so it must be released
    // with free and not delete.
    std::unique_ptr<char, void (*) (void*)> demangled (abi::__cxa_demangle (mangled, nullptr, nullptr, &status),
                                                       std::free);
    // The text is copied into the returned string before the buffer is freed. If demangling fails
    // the raw name is returned, which shows up as a readable mismatch in the test output.
    return status == 0 ? demangled.get() : mangled;
}

bool takesClicks (const juce::Component& component)
{
    bool self = true, children = true;
    component.getInterceptsMouseClicks (self, children);
    return self || children;
}

struct StyleCase
{
    int style;
    const char* group;
    // Listed from bottom to top, the order in which the group returns them. The meter styles 10
    // and 11 put two line layers beneath the track, while the other sliders with layers have one
    // between track and thumb.
    std::vector<std::string> layers;
};

// clang-format off
const StyleCase styleCases[] {
    { 0, "TVKRotaryMacroSmallKnobLayerGroup", { "TVKRotaryMacroSmallKnob", "TVKRotaryModulationRings" } },
    { 1, "TVKRotaryMacroLargeKnobLayerGroup", { "TVKRotaryMacroLargeKnob", "TVKRotaryModulationRings" } },
    { 2, "TVKRotaryMacroMiniKnobLayerGroup", { "TVKRotaryDarkSteelMiniKnob", "TVKRotaryModulationRings" } },
    { 3, "TVKRotaryGearKnobLayerGroup", { "TVKRotaryGearKnob", "TVKRotaryModulationRings" } },
    { 4, "TVKRotaryLightSteelMiniKnobLayerGroup", { "TVKRotaryLightSteelMiniKnob", "TVKRotaryModulationRings" } },
    { 5, "TVKRotaryDarkSteelMiniKnobLayerGroup", { "TVKRotaryDarkSteelMiniKnob", "TVKRotaryModulationRings" } },
    { 6, "TVKSliderHorizontalSmallLayerGroup", { "TVKSliderHorizontalSmallTrack", "TVKSliderModulationLines", "TVKSliderHorizontalSmallThumb" } },
    { 7, "TVKSliderVerticalSmallLayerGroup", { "TVKSliderVerticalSmallTrack", "TVKSliderModulationLines", "TVKSliderVerticalSmallThumb" } },
    { 8, "TVKSliderVerticalMiniLayerGroup", { "TVKSliderVerticalMiniTrack", "TVKSliderModulationLines", "TVKSliderVerticalMiniThumb" } },
    { 9, "TVKSliderHorizontalLargeLayerGroup", { "TVKSliderHorizontalLargeTrack", "TVKSliderModulationLines", "TVKSliderHorizontalLargeThumb" } },
    { 10, "TVKSliderHorizontalMeterLargeLayerGroup", { "TVKSliderModulationLines", "TVKSliderModulationLines", "TVKSliderHorizontalMeterLargeTrack", "TVKSliderHorizontalMeterLargeThumb" } },
    { 11, "TVKSliderVerticalMeterLargeLayerGroup", { "TVKSliderModulationLines", "TVKSliderModulationLines", "TVKSliderVerticalMeterLargeTrack", "TVKSliderVerticalMeterLargeThumb" } },
    { 12, "TVKSliderHorizontalTinyLayerGroup", { "TVKSliderHorizontalTinyTrack", "TVKSliderModulationLines", "TVKSliderHorizontalTinyThumb" } },
    { 13, "TVKSliderHorizontalDryWetLayerGroup", { "TVKSliderHorizontalDryWetTrack", "TVKSliderModulationLines", "TVKSliderHorizontalDryWetThumb" } },
    { 14, "TVKSliderHorizontalGlideLayerGroup", { "TVKSliderHorizontalGlideTrack", "TVKSliderModulationLines", "TVKSliderHorizontalGlideThumb" } },
    { 15, "TVKSliderHorizontalMiniXYDryWetLayerGroup", { "TVKSliderHorizontalMiniXYDryWetTrack", "TVKSliderModulationLines", "TVKSliderHorizontalMiniXYDryWetThumb" } },
    { 16, "TVKSliderRVCollabPrimary", {} },
    { 17, "TVKSliderHorizontalDryWet_OrviaLayerGroup", { "TVKSliderHorizontalDryWet_OrviaTrack", "TVKSliderModulationLines", "TVKSliderHorizontalDryWet_OrviaThumb" } },
};
// clang-format on

class KnobStyleSweepLifetime : public orvia::test::KitProcessorSuite, public ::testing::WithParamInterface<StyleCase>
{
protected:
    void SetUp() override
    {
        // The value stays at 0.7 through the whole case, so the check after the second style can
        // tell whether the swap disturbed it.
        parameterAt (macroParameter).setValue (0.7f);
        knob.setParameter (macroParameter);
        // The self-painting style keeps this size.
        knob.setBounds (0, 0, 120, 40);
    }

    TVKParameterKnob knob { &processor, nullptr };
};

TEST_P (KnobStyleSweepLifetime, StyleBuildsItsGroupAndLayersAndPaints)
{
    const auto& expected = GetParam();

    createKnobLayerGroup (knob, expected.style);
    // Must be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE (knob.layerGroup, nullptr);
    auto& group = *knob.layerGroup;

    EXPECT_EQ (className (group), expected.group);
    EXPECT_EQ (group.getStyle(), expected.style);
    EXPECT_EQ (group.getParentComponent(), &knob);
    EXPECT_FALSE (takesClicks (group));
    EXPECT_EQ (knob.getSliderStyle(), getKnobStyleLayout (expected.style).sliderStyle);
    const auto knobSize = getKnobStyleLayout (expected.style).knobBounds;
    // Only the width is compared. Style 3 turns the 120 from SetUp into 110, while style 16, with
    // an empty rectangle, leaves it at 120.
    EXPECT_EQ (knob.getWidth(), knobSize.isEmpty() ? 120 : knobSize.getWidth());
    EXPECT_EQ (group.getBounds(), knob.getLocalBounds());

    std::vector<std::string> layers;
    // One less than the first child index, so a bottom layer at index 0 passes.
    int below = -1;

    for (int i = 0; i < group.getNumLayers(); ++i)
    {
        auto* layer = group.getLayer (i);
        layers.push_back (className (*layer));
        // Layers draw from this pointer, so the factory has to set it on each one.
        EXPECT_EQ (layer->knob, &knob) << layers.back();
        EXPECT_FALSE (takesClicks (*layer)) << layers.back();
        EXPECT_EQ (layer->getBounds(), group.getLocalBounds()) << layers.back();
        // Each layer lies above the one before it (shadows may sit between).
        const auto place = group.getIndexOfChildComponent (layer);
        // Gaps are allowed: places 0, 2 and 3 pass, but 0, 3 and 2 fail at the last layer. A layer
        // that is not a child of the group gets -1 from JUCE and fails as well.
        EXPECT_GT (place, below) << layers.back() << " lies under an earlier layer";
        below = place;
    }

    // Comparing whole vectors checks number, order and class together. Style 16 must have no
    // layers at all.
    EXPECT_EQ (layers, expected.layers);

    const auto picture = knob.createComponentSnapshot (knob.getLocalBounds());
    // This holds for style 16 too, where there is no layer to draw and the ink has to come from
    // elsewhere in the group.
    EXPECT_GT (orvia::test::countInked (picture), 0) << "style " << expected.style << " painted nothing";

    // The next style replaces this one's group and layers; painting goes on.
    createKnobLayerGroup (knob, (expected.style + 1) % TVKKnobStyles::numStyles);
    // Two children here would mean that the old group was still attached beside the new one.
    EXPECT_LE (knob.getNumChildComponents(), 1);
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.7f);
    // The picture is dropped on purpose: the call makes the new layers paint once, after the old
    // ones are gone.
    knob.createComponentSnapshot (knob.getLocalBounds());
}

INSTANTIATE_TEST_SUITE_P (Styles, KnobStyleSweepLifetime, ::testing::ValuesIn (styleCases),
                          [] (const ::testing::TestParamInfo<StyleCase>& testCase)
                          { return "Style" + std::to_string (testCase.param.style); });
} // namespace
