/*
 * Every input sample passes through halfStep twice, and the two results go through a decimator
 * back to the sample rate. ladderFilterRender works out one set of coefficients per sample for
 * both half steps from the ramped frequency and resonance, which stay in the filter between blocks
 * with the stage and decimator states. ladderFilterInit acquires the noise table the render reads,
 * so it has to come first; ladderFilterRelease gives that acquisition back.
 */
#include "LadderFilter.h"

#include "SynthesisShared.h"

#include <cmath>

namespace toolbox
{
namespace
{

// One step at the doubled rate; returns the stage output fed back next.
float halfStep (LadderFilter& l, float u, float f, float feedback, float inputGain) noexcept
{
    const float e = inputGain * u - feedback * l.feedbackOutput;
    l.saturation = clampControl (e * 0.062f * e + l.saturation * 0.993f, -1.0f, 1.0f);
    const float s1 = l.stage1, s2 = l.stage2, s3 = l.stage3, s4 = l.stage4;
    const float keep = 1.0f - f;
    // The gain 1 - s + s²/2 goes from 1 at saturation 0 down to 0.5 at saturation 1.
    l.stage1 = e * (l.saturation * 0.5f * l.saturation + (1.0f - l.saturation)) * f + keep * s1;
    l.stage2 = (s1 * 0.3f + l.stage1) * f + keep * s2;
    const float v = clampControl (s2 * 0.3f + l.stage2, -1.0f, 1.0f);
    // v - v³/3 has slope 0 at v = ±1, so it meets the limit above without a corner and peaks at
    // 2/3.
    l.stage3 = (v * -0.33333334f * v + 1.0f) * v * f + keep * s3;
    l.stage4 = (s3 * 0.3f + l.stage3) * f + keep * s4;
    l.feedbackOutput = s4 * 0.3f + l.stage4;
    return l.feedbackOutput;
}

} // namespace

LadderFilter* ladderFilterInit (LadderFilter* filter, float sampleRate, float lowestCutoff)
{
    const int before = sharedTableAcquire (SharedTable::ladderNoise);
    auto& l = *filter;
    const float c = clampControl (lowestCutoff * 2.5f / sampleRate, 1e-4f, 1.0f);
    // Kept as a square root because the render squares it: 20 Hz at 48 kHz gives c = 0.00104 and
    // 0.0323 here. logRange then makes cutoff 1 land on frequency 1.
    l.minFrequency = std::sqrt (c);
    l.logRange = -std::log (l.minFrequency);
    l.stage1 = l.stage2 = l.stage3 = l.stage4 = 0.0f;
    l.feedbackOutput = l.saturation = 0.0f;
    l.decimOut = l.decimSecond = l.decimFirst = 0.0f;
    l.frequency = 1.0f;
    l.frequencyStep = 0.0f;
    l.resonance = l.resonanceStep = 0.0f;
    l.lastInput = 0.0f;
    l.noiseIndex = int ((std::uint32_t (before) * 2531u) & std::uint32_t (noiseTableLength - 1));
    return filter;
}

void ladderFilterRelease() noexcept
{
    sharedTableRelease (SharedTable::ladderNoise);
}

void ladderFilterRender (LadderFilter* filter, float* io, int count, float smoothing, float cutoff,
                         float resonance) noexcept
{
    auto& l = *filter;
    l.resonanceStep = (clampControl (resonance, 1e-5f, 1.0f) * 1.05f - l.resonance) * smoothing;
    l.frequencyStep =
        (fastExp32 (clampControl (cutoff, 0.0f, 1.0f) * l.logRange) * l.minFrequency - l.frequency) * smoothing;
    const float* noise = ladderNoiseTable();
    for (int i = 0; i < count; ++i)
    {
        const float frequency = l.frequency, resonanceNow = l.resonance;
        const float square = frequency * frequency;
        const float a = (1.0f - resonanceNow) * square;
        const float k = a * 0.5f * a + square;
        const float f = ((k * 0.3f - 0.74375f) * k + 1.25f) * k;
        const float feedback = (((f * -0.069f - 0.164f) * f + 0.108f) * f + 1.4f) * resonanceNow;
        // Makes up for level lost to feedback: a small constant input at a feedback of 1.47
        // settles near 0.30 times itself, against 0.10 with the gain left at 0.18.
        const float inputGain = feedback * 0.25f + 0.18f;
        l.frequency += l.frequencyStep;
        l.resonance += l.resonanceStep;

        const float first = halfStep (l, l.lastInput, f, feedback, inputGain);
        // Stored after the first half step, so an input drives the second half step here and the
        // first one of the next sample.
        l.lastInput = io[i] + noise[l.noiseIndex];
        l.noiseIndex = (l.noiseIndex + 1) & (noiseTableLength - 1);
        const float second = halfStep (l, l.lastInput, f, feedback, inputGain);

        // The 4-tap FIR (0.19, 0.57, 0.57, 0.19) over the doubled rate with a
        // pole at -0.52: unit gain at 0 Hz.
        const float y = l.decimOut * -0.52f + (l.decimFirst + second) * 0.19f + (first + l.decimSecond) * 0.57f;
        l.decimOut = y;
        io[i] = y;
        l.decimFirst = first;
        l.decimSecond = second;
    }
}

} // namespace toolbox
