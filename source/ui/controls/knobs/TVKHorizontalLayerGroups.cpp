#include "ui/controls/knobs/TVKKnobLayerGroupBuilders.h"
#include "ui/controls/knobs/TVKSliderGroupBuilding.h"
#include "ui/kit/TVKColours.h"

using namespace TVKSliderGroupBuilding;

namespace
{
const juce::Colour darkFill { TVKColours::grey10 };
const juce::Colour stripFill { TVKColours::grey9 };
const juce::Colour lightFill { TVKColours::grey4 };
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
            thumb->idleColourA = TVKColours::violet2;
            thumb->idleColourB = TVKColours::blue4;
            thumb->hoverColourA = TVKColours::violet1;
            thumb->hoverColourB = TVKColours::blue4;
            thumb->dragColourA = TVKColours::blue4;
            thumb->dragColourB = TVKColours::violet2;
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
