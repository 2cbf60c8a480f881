/*
 * Maps a style number to the matching set of vertical slider layers, with the pixel geometry and
 * colours written out here. Styles 7 and 8 go through buildPlainGroup and style 11 through
 * buildMeterGroup, and the caller owns the result.
 */
#include "ui/controls/knobs/TVKKnobLayerGroupBuilders.h"
#include "ui/controls/knobs/TVKSliderGroupBuilding.h"
#include "ui/kit/TVKColours.h"

using namespace TVKSliderGroupBuilding;

namespace
{
const juce::Colour stripFill { TVKColours::grey9 };
const juce::Colour lightFill { TVKColours::grey4 };
} // namespace

std::unique_ptr<TVKKnobLayerGroupBase> createVerticalGroup (TVKParameterKnob& knob, int style)
{
    switch (style)
    {
        case 7:
        {
            // One rectangle serves all three places below, so the parts of this style stay aligned
            // when it is changed.
            const juce::Rectangle<float> bounds { 15, 0, 4, 70 };
            return buildPlainGroup<TVKSliderVerticalSmallLayerGroup, TVKSliderVerticalSmallTrack,
                                   TVKSliderVerticalSmallThumb> (
                knob, style, bounds, bounds, { bounds, 2.0f, 1.0f, 2.0f, true, true, true, true, lightFill });
        }
        case 8:
        {
            const juce::Rectangle<float> bounds { 16, 8, 8, 36 };
            return buildPlainGroup<TVKSliderVerticalMiniLayerGroup, TVKSliderVerticalMiniTrack,
                                   TVKSliderVerticalMiniThumb> (
                knob, style, bounds, bounds, { bounds, 2.0f, 1.0f, 2.0f, true, true, true, true, lightFill });
        }
        case 11:
            // The two 5 pixel strips, 9 to 14 and 16 to 21, fill the 12 pixel rectangle from 9 to
            // 21 with a gap of 2 between them. Moving one means adjusting the others.
            return buildMeterGroup<TVKSliderVerticalMeterLargeLayerGroup, TVKSliderVerticalMeterLargeTrack,
                                   TVKSliderVerticalMeterLargeThumb> (
                knob, style, { 9, 2, 12, 152 }, { 2, 2, 26, 152 }, { 9, 2, 5, 152 }, { 16, 2, 5, 152 },
                { { 0, 2, 3, 152 }, 2.0f, 1.0f, 1.0f, true, true, true, true, stripFill },
                { { 18, 2, 3, 152 }, 2.0f, 1.0f, 1.0f, true, true, true, true, stripFill });
        default:
            // Callers have to expect null for any other style.
            return nullptr;
    }
}
