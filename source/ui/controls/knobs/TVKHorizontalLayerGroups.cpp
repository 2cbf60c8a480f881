#include "ui/controls/knobs/TVKKnobLayerGroupBuilders.h"
#include "ui/controls/knobs/TVKSliderGroupBuilding.h"

using namespace TVKSliderGroupBuilding;

namespace
{
const juce::Colour darkFill { 0xff1c1f24 };
const juce::Colour stripFill { 0xff282c33 };
const juce::Colour lightFill { 0xffa6aec0 };
} // namespace

std::unique_ptr<TVKKnobLayerGroupBase> createHorizontalGroup (TVKParameterKnob& knob, int style)
{
    switch (style)
    {
        case 6:
        {
            const juce::Rectangle<float> bounds { 9, 4, 97, 9 };
            return buildPlainGroup<TVKSliderHorizontalSmallLayerGroup, TVKSliderHorizontalSmallTrack,
                                   TVKSliderHorizontalSmallThumb> (
                knob, style, bounds, bounds, { bounds, 3.75f, 1.875f, 4.0f, false, false, true, true, darkFill });
        }
        case 9:
        {
            const juce::Rectangle<float> bounds { 6, 5, 177, 15 };
            return buildPlainGroup<TVKSliderHorizontalLargeLayerGroup, TVKSliderHorizontalLargeTrack,
                                   TVKSliderHorizontalLargeThumb> (
                knob, style, bounds, bounds, { bounds, 4.0f, 2.0f, 4.0f, false, false, true, true, darkFill });
        }
        case 10:
            return buildMeterGroup<TVKSliderHorizontalMeterLargeLayerGroup, TVKSliderHorizontalMeterLargeTrack,
                                   TVKSliderHorizontalMeterLargeThumb> (
                knob, style, { 2, 9, 152, 12 }, { 2, 2, 152, 26 }, { 2, 9, 152, 5 }, { 2, 16, 152, 5 },
                { { 2, 4, 152, 3 }, 3.0f, 1.5f, 1.5f, false, false, true, true, stripFill },
                { { 2, 23, 152, 3 }, 3.0f, 1.5f, 1.5f, false, false, true, true, stripFill });
        case 12:
        {
            const juce::Rectangle<float> bounds { 0, 5, 93, 5 };
            return buildPlainGroup<TVKSliderHorizontalTinyLayerGroup, TVKSliderHorizontalTinyTrack,
                                   TVKSliderHorizontalTinyThumb> (
                knob, style, bounds, bounds, { bounds, 3.0f, 1.5f, 2.5f, true, false, false, true, lightFill });
        }
        case 13:
        {
            const juce::Rectangle<float> bounds { 26, 7, 187, 5 };
            return buildPlainGroup<TVKSliderHorizontalDryWetLayerGroup, TVKSliderHorizontalDryWetTrack,
                                   TVKSliderHorizontalDryWetThumb> (
                knob, style, bounds, bounds, { bounds, 3.0f, 1.5f, 3.0f, true, false, false, true, lightFill });
        }
        case 14:
        {
            const juce::Rectangle<float> bounds { 0, 5, 73, 5 };
            return buildPlainGroup<TVKSliderHorizontalGlideLayerGroup, TVKSliderHorizontalGlideTrack,
                                   TVKSliderHorizontalGlideThumb> (
                knob, style, bounds, bounds, { bounds, 3.0f, 1.5f, 2.5f, true, false, false, false, lightFill });
        }
        case 15:
        {
            auto group = buildPlainGroup<TVKSliderHorizontalMiniXYDryWetLayerGroup,
                                         TVKSliderHorizontalMiniXYDryWetTrack, TVKSliderHorizontalMiniXYDryWetThumb> (
                knob, style, { 40, 9, 122, 6 }, { 40, 8.5f, 122, 6 },
                { { 40, 9, 122, 6 }, 3.0f, 1.5f, 3.0f, true, false, false, true, lightFill });
            auto* thumb =
                static_cast<TVKSliderHorizontalMiniXYDryWetThumb*> (static_cast<TVKSliderLayerGroup&> (*group).thumb);
            thumb->idleColourA = juce::Colour (0xff8d7aff);
            thumb->idleColourB = juce::Colour (0xff3a4d97);
            thumb->hoverColourA = juce::Colour (0xffa68bfa);
            thumb->hoverColourB = juce::Colour (0xff3a4d97);
            thumb->dragColourA = juce::Colour (0xff3a4d97);
            thumb->dragColourB = juce::Colour (0xff8d7aff);
            return group;
        }
        case 16:
        {
            auto group = std::make_unique<TVKSliderRVCollabPrimary> (style);
            group->knob = &knob;
            return group;
        }
        case 17:
            return buildPlainGroup<TVKSliderHorizontalDryWet_OrviaLayerGroup, TVKSliderHorizontalDryWet_OrviaTrack,
                                   TVKSliderHorizontalDryWet_OrviaThumb> (
                knob, style, {}, {}, { { 44, 9, 121, 6 }, 2.0f, 1.0f, 3.0f, true, false, false, true, lightFill });
        default:
            return nullptr;
    }
}
