/*
 * Runs a test wave one sample at a time through a privately owned distortion: the constructor
 * prepares it with fixed values, restart loads a new shape and clears its state, and process
 * advances that state.
 */
#include "nodes/readouts/TVKCrushDistortionPreview.h"

#include "dsp/effects/TVKCrushDistortion.h"

struct TVKCrushDistortionPreview::Effect
{
    TVKCrushDistortion distortion;
    TVKCrushDistortion::Parameters values;
};

namespace
{
TVKCrushDistortion::Parameters fixedValues()
{
    TVKCrushDistortion::Parameters p;
    p.filterFrequency = 650.0f;
    p.filterBandWidth = 0.5f;
    // No band filter in the drawn path, no gain compensation.
    p.filterMode = TVKCrushDistortion::fullBand;
    p.autoGain = false;
    return p;
}
} // namespace

TVKCrushDistortionPreview::TVKCrushDistortionPreview (float sampleRate, int maximumBlockSize)
    : effect (std::make_unique<Effect>())
{
    effect->values = fixedValues();
    // Drive, crush and bias keep the defaults of Parameters until the first restart.
    effect->values.tone = Shape {}.tone;
    effect->distortion.prepare (sampleRate, static_cast<float> (maximumBlockSize));
    effect->distortion.smoothParameters = false;
    effect->distortion.setParameters (effect->values, true);
}

// Defined here because unique_ptr needs the complete Effect to delete it.
TVKCrushDistortionPreview::~TVKCrushDistortionPreview() = default;

void TVKCrushDistortionPreview::restart (const Shape& shape) noexcept
{
    effect->values.driveDb = shape.driveDb;
    effect->values.crush = shape.crush;
    effect->values.bias = shape.bias;
    effect->values.tone = shape.tone;
    effect->distortion.setParameters (effect->values, true);
    effect->distortion.reset();
}

float TVKCrushDistortionPreview::process (float sample) noexcept
{
    auto right = 0.0f;
    // Works in place on the by-value copy, so the caller's sample is untouched; the right result
    // is dropped.
    effect->distortion.processSample (sample, right);
    return sample;
}
