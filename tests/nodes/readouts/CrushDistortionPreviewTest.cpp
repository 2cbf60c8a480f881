/*
 * Compares the distortion preview sample by sample with the effect itself, set up by hand in the
 * same way and fed the same triangle wave. Each shape is rendered twice with a different one in
 * between, so any state that survived a restart would show as a difference.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/effects/TVKCrushDistortion.h"
#include "nodes/readouts/TVKCrushDistortionPreview.h"

namespace
{
constexpr float rate = 22050.0f;
constexpr int block = 256;
constexpr int length = 600;

// Four periods of 150 samples, from 1 at sample 0 down to -1 at sample 75 and back.
std::vector<float> triangleWave()
{
    std::vector<float> wave (length);

    for (int i = 0; i < length; ++i)
        wave[static_cast<size_t> (i)] =
            2.0f * std::abs (std::fmod (static_cast<float> (i) / 75.0f, 2.0f) - 1.0f) - 1.0f;

    return wave;
}

// Restarts before the first sample, so the result should depend on the shape alone.
std::vector<float> render (TVKCrushDistortionPreview& preview, const TVKCrushDistortionPreview::Shape& shape)
{
    preview.restart (shape);
    std::vector<float> out;

    for (const auto x : triangleWave())
        out.push_back (preview.process (x));

    return out;
}

// The effect as the display means to run it: full band, no gain compensation, no smoothing.
std::vector<float> renderEffect (const TVKCrushDistortionPreview::Shape& shape)
{
    TVKCrushDistortion effect;
    effect.prepare (rate, static_cast<float> (block));
    effect.smoothParameters = false;
    TVKCrushDistortion::Parameters p;
    p.driveDb = shape.driveDb;
    p.crush = shape.crush;
    p.bias = shape.bias;
    p.tone = shape.tone;
    p.filterFrequency = 650.0f;
    p.filterBandWidth = 0.5f;
    p.filterMode = TVKCrushDistortion::fullBand;
    p.autoGain = false;
    effect.setParameters (p, true);
    // Clears the memory once the parameters are in place, so the run starts from silence.
    effect.reset();
    std::vector<float> out;

    for (auto x : triangleWave())
    {
        // processSample works in place on both channels. The right one is fed silence and dropped.
        auto right = 0.0f;
        effect.processSample (x, right);
        out.push_back (x);
    }

    return out;
}
} // namespace

TEST (CrushDistortionPreview, RunsTheEffectAndStartsFromNothingOnEveryRestart)
{
    const TVKCrushDistortionPreview::Shape shapes[] = {
        {},
        { 24.0f, 1.0f, 1.0f, 1.0f },
        { 12.0f, 0.6f, 0.3f, -1.0f },
    };
    TVKCrushDistortionPreview preview (rate, block);

    for (const auto& shape : shapes)
    {
        const auto expected = renderEffect (shape);
        EXPECT_EQ (render (preview, shape), expected) << "drive " << shape.driveDb;
        // After another shape has left its memory in the filters and the feedback.
        (void) render (preview, shapes[1]);
        EXPECT_EQ (render (preview, shape), expected) << "drive " << shape.driveDb << ", again";
    }

    // Guards against a preview that ignores its shape.
    EXPECT_NE (render (preview, shapes[0]), render (preview, shapes[1]));
}
