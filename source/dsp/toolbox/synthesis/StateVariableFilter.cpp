/*
 * Filters a block in place by updating a band and a low integrator twice per sample and mixing
 * their values according to the mode. One template serves the plain and the driven render; the
 * flag changes the damping range, the input and output scaling and the level-dependent damping.
 * Frequency is kept as a square root and squared for each sample, and it ramps along with the
 * damping from where the last block stopped. Init must come first, as it acquires the noise table
 * the renders read.
 */
#include "StateVariableFilter.h"

#include "SynthesisShared.h"

#include <algorithm>
#include <cmath>

namespace toolbox
{
namespace
{

template <bool driven>
void render (StateVariableFilter& s, float* io, int count, float smoothing, float cutoff, float resonance) noexcept
{
    const int mode = s.mode;
    // The unsigned cast also rejects negative modes. Returning here leaves the filter state and
    // ramps frozen.
    if (std::uint32_t (mode) > 4)
        return;
    const float res = clampControl (resonance, 0.0f, 1.0f);
    // Resonance 0 to 1 takes the driven damping from 1.944 to -0.016, where the negative value
    // feeds oscillation, and the plain one from 2 to 0.08.
    const float d0 = driven ? ((1.0f - res) * 1.4f) * ((1.0f - res) * 1.4f) - 0.016f
                            : ((1.25f - res) * 1.1313708f) * ((1.25f - res) * 1.1313708f);
    const float g = fastExp32 (clampControl (cutoff, 0.0f, 1.0f) * s.logRange) * s.minFrequency;
    // The factor rises from 1 at damping 1 or more to 1.1045 at damping 0. Squared, that is 1.22,
    // which cancels the 1.22 divided out in the init.
    const float frequencyTarget = (std::min (d0, 1.0f) * -0.1045361f + 1.104536f) * g;
    // The cap falls to 1 at g = 1, because heavy damping together with a large frequency
    // coefficient would make these explicit half-steps overshoot.
    const float dampingTarget = std::min (d0, 2.0f - g * g);
    const float frequencyDelta = (frequencyTarget - s.frequency) * smoothing;
    const float dampingDelta = (dampingTarget - s.damping) * smoothing;
    const float* noise = filterNoiseTable();

    // Call this and the damping lambda once per sample, since each advances state.
    const auto input = [&s, noise, io] (int i)
    {
        const float x = io[i] + noise[s.noiseIndex];
        s.noiseIndex = (s.noiseIndex + 1) & (noiseTableLength - 1);
        return driven ? x * 0.5f : x;
    };
    // Strong band-pass energy pulls the driven damping toward 1.
    const auto damping = [&s]
    {
        if (! driven)
            return s.damping;
        // A steady band value of 0.5 settles at 0.015/0.02 = 0.75, so a damping of -0.016 becomes
        // about 0.746 and the oscillation is held back.
        s.drive = std::min (s.band * s.band * 0.06f + s.drive * 0.98f, 1.0f);
        return (1.0f - s.drive) * s.damping + s.drive;
    };

    if (mode == 0)
    {
        // The low-pass state runs one update ahead, advanced at every call.
        s.low += s.frequency * s.frequency * s.band;
        for (int i = 0; i < count; ++i)
        {
            const float x = input (i);
            const float f = s.frequency * s.frequency;
            s.frequency += frequencyDelta;
            const float q = damping();
            // The low state already includes this sample's first integration, so no f·band term is
            // added here as it is in the loop for the other modes.
            const float bandA = s.band + f * (x - s.low - q * s.band);
            const float lowB = s.low + f * bandA;
            s.band = bandA + f * (x - lowB - q * bandA);
            s.low = lowB + f * s.band;
            io[i] = s.low;
            s.damping += dampingDelta;
        }
        return;
    }
    const float gainBand = driven ? 0.7f : 1.0f;
    for (int i = 0; i < count; ++i)
    {
        const float x = input (i);
        const float f = s.frequency * s.frequency;
        s.frequency += frequencyDelta;
        const float q = damping();
        const float lowA = s.low + f * s.band;
        const float highA = x - lowA - q * s.band;
        const float bandA = s.band + f * highA;
        s.low = lowA + f * bandA;
        const float highB = x - s.low - q * bandA;
        s.band = bandA + f * highB;
        switch (mode)
        {
            case 1:
                io[i] = (bandA + s.band) * gainBand;
                break;
            case 2:
                io[i] = (highA + highB) * 0.5f;
                break;
            case 3:
                io[i] = (s.low - highA) * gainBand;
                break;
            default:
                // Substituting highB leaves x - q·bandA, the input minus the damped band signal.
                io[i] = highB + s.low;
                break;
        }
        s.damping += dampingDelta;
    }
}

} // namespace

StateVariableFilter* stateVariableFilterInit (StateVariableFilter* filter, float sampleRate, float lowestCutoff)
{
    const int before = sharedTableAcquire (SharedTable::filterNoise);
    const float c = clampControl (lowestCutoff * 3.1415927f / (sampleRate * 1.22f), 1e-4f, 1.0f);
    filter->minFrequency = std::sqrt (c);
    filter->logRange = -std::log (filter->minFrequency);
    filter->band = filter->low = filter->drive = 0.0f;
    filter->damping = filter->frequency = 1.0f;
    filter->mode = 0;
    // The odd multiplier spreads different acquire results over different starting points in the
    // noise table.
    filter->noiseIndex = int ((std::uint32_t (before) * 2531u) & std::uint32_t (noiseTableLength - 1));
    return filter;
}

void stateVariableFilterRelease() noexcept
{
    sharedTableRelease (SharedTable::filterNoise);
}

void stateVariableFilterSetMode (StateVariableFilter* filter, std::int32_t mode) noexcept
{
    filter->mode = mode;
}

void stateVariableFilterRender (StateVariableFilter* filter, float* io, int count, float smoothing, float cutoff,
                                float resonance) noexcept
{
    render<false> (*filter, io, count, smoothing, cutoff, resonance);
}

void stateVariableFilterRenderDriven (StateVariableFilter* filter, float* io, int count, float smoothing, float cutoff,
                                      float resonance) noexcept
{
    render<true> (*filter, io, count, smoothing, cutoff, resonance);
}

} // namespace toolbox
