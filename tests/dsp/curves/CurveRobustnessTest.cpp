#include <gtest/gtest.h>

#include "dsp/curves/TVKClickableWavetable.h"
#include "orvia_test/Robustness.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::ParameterPicker;
using orvia::test::RobustnessRow;

std::vector<RobustnessRow> curveRows()
{
    return {
        // The player as a modulation source: one value per sample, on both
        // channels, from 0 to 1 whatever the settings.
        DspRow<TVKClickableWavetable> ("ClickableWavetable", 1.0001f)
            .parameters (
                [] (TVKClickableWavetable& curve, ParameterPicker& p, bool)
                {
                    curve.playback.rate = p.pick (-20.0f, 20.0f);
                    curve.playback.playMode = p.pickInt (0, 1);
                    curve.playback.level = p.pick (-1.0f, 1.0f);
                })
            .perSample ([] (TVKClickableWavetable& curve, float& l, float& r) { l = r = curve.getNextValue (1); }),
    };
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (CurveRobustness, curveRows);
