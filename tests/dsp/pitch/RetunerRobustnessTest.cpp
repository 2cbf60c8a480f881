/*
 * Builds one robustness row for TVKPitchCorrectionRetuner: drawn settings, input samples mapped to
 * pitches, and a check of the output. The left channel carries the pitch in and the ratio out,
 * while the right channel is overwritten with the scaled target note. The check reads the limits
 * back from the retuner, so it follows the settings in force.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/pitch/TVKPitchCorrectionRetuner.h"
#include "orvia_test/Robustness.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::ParameterPicker;
using orvia::test::RobustnessRow;

constexpr float notesPerOutput = 127.0f;

/** The detected pitch an input sample stands for: mostly 50 .. 1050 Hz, now
    and then none (0) or a broken reading (NaN). */
float pitchFor (float x)
{
    // An input of 1 gives 1050 Hz and 0 gives about 494 Hz. From -0.8 down to just above -0.9 the
    // pitch is 0; at -0.9 and below, or for a NaN input, it is NaN.
    if (x > -0.8f)
        return 50.0f + 1000.0f * (x + 0.8f) / 1.8f;

    return x > -0.9f ? 0.0f : std::numeric_limits<float>::quiet_NaN();
}

std::vector<RobustnessRow> retunerRows()
{
    return {
        // Output: the ratio on the left, the target note / 127 on the right.
        DspRow<TVKPitchCorrectionRetuner> ("PitchCorrectionRetuner", 8.0001f)
            .parameters (
                [] (TVKPitchCorrectionRetuner& retuner, ParameterPicker& p, bool immediate)
                {
                    TVKPitchCorrectionRetuner::Parameters settings;
                    settings.retuneAmount = p.pick (0.0f, 1.0f);
                    settings.retuneSpeed = p.pick (0.0f, 0.2f);
                    settings.referenceShift = p.pick (-1.0f, 1.0f);
                    settings.minimumNoteTime = p.pick (0.0f, 0.2f);
                    settings.switchHysteresis = p.pick (0.0f, 1.0f);
                    settings.releaseTime = static_cast<double> (p.pick (-1.0f, 0.5f));
                    settings.returnToUnity = p.coin();
                    settings.glideActive = p.coin();
                    settings.glideTime = p.pick (0.0f, 0.1f);
                    settings.minimumRatio = p.pick (0.25f, 1.0f);
                    settings.maximumRatio = p.pick (1.0f, 4.0f);
                    settings.snapThroughScale = p.coin();
                    settings.snapMode = p.pickInt (0, 2);
                    settings.scale.root = p.pickInt (0, TVKScale::numNotes - 1);
                    settings.scale.scaleType = p.pickInt (TVKScale::customScaleType, TVKScale::numScaleTypes - 1);

                    // The flags are drawn without regard to the type, so they may contradict its
                    // pattern or all be off, which leaves no note to target.
                    for (auto& flag : settings.scale.noteActive)
                        flag = p.coin();

                    retuner.setParameters (settings, immediate);
                })
            .perSample (
                [] (TVKPitchCorrectionRetuner& retuner, float& l, float& r)
                {
                    const auto result = retuner.process (pitchFor (l));
                    l = result.ratio;
                    // Note 127 becomes 1, and the no-target value -1 becomes about -0.008.
                    r = static_cast<float> (result.targetNote) / notesPerOutput;
                })
            .check (
                [] (TVKPitchCorrectionRetuner& retuner, const float* l, const float* r, int n)
                {
                    const auto& settings = retuner.getParameters();
                    const auto lowest = settings.minimumRatio;
                    // The picks keep minimumRatio at or below 1 and maximumRatio at or above it;
                    // the max keeps the range from being empty should the two ever cross.
                    const auto highest = std::max (settings.minimumRatio, settings.maximumRatio);

                    for (int i = 0; i < n; ++i)
                    {
                        // A NaN ratio fails both comparisons, so it fails the assertion as well.
                        ASSERT_TRUE (l[i] >= lowest && l[i] <= highest)
                            << "sample " << i << ": ratio " << l[i] << " outside " << lowest << " .. " << highest;
                        ASSERT_GE (r[i] * notesPerOutput, -1.0f) << "sample " << i;
                    }
                }),
    };
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (RetunerRobustness, retunerRows);
