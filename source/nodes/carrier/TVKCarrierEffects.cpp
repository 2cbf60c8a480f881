/*
 * Colours the finished stereo carrier in place with a filter or frequency shift chain.
 * applySettings turns shape, colour and width into effect parameters and remembers them;
 * processBlock picks its chain from the remembered mode, so a new mode is heard only once its
 * settings were applied. The modes share the same filters, shifter and feedback samples, which is
 * why a change of mode has to clear them.
 */
#include "nodes/carrier/TVKCarrierEffects.h"

#include <cmath>

namespace
{
constexpr float sqrtHalf = 0.70710677f;

// Bends a 0 to 1 control exponentially between lo and hi; a larger base stays near lo for longer.
// With base 10, lo 80 and hi 160, x = 0.5 gives 80 + 80 * 2.162 / 9, about 99.2. A base of 1 would
// divide by zero.
float sweep (float x, float base, float lo, float hi) noexcept
{
    if (x <= 0.0f)
        return lo;
    if (x >= 1.0f)
        return hi;
    return lo + (hi - lo) * (std::pow (base, x) - 1.0f) / (base - 1.0f);
}
} // namespace

TVKCarrierEffects::TVKCarrierEffects()
{
    dcFilter.cutoffHz = 5.0f;
    shifter.lowCutEnabled = true;
    dryWet.mixLaw = TVKDryWet::linearLaw;
}

void TVKCarrierEffects::prepare (float newSampleRate, float newMaxBlockSize)
{
    TVKDSPBase<1>::prepare (newSampleRate, newMaxBlockSize);
    dryWet.prepare (newSampleRate, newMaxBlockSize);
    dcFilter.prepare (newSampleRate, newMaxBlockSize);
    filter.prepare (newSampleRate, newMaxBlockSize);
    shifter.prepare (newSampleRate, newMaxBlockSize);
    smoothers[0].setCurrentAndTargetValue (0.0f);
    reset();
}

void TVKCarrierEffects::reset() noexcept
{
    // Only signal memory is cleared; the dry/wet mix and the shape smoother keep their values.
    feedbackLeft = feedbackRight = 0.0f;
    filter.reset();
    shifter.reset();
    dcFilter.reset();
}

float TVKCarrierEffects::shiftFor (const Settings& settings) noexcept
{
    const auto s = settings.shape, c = settings.color;

    switch (settings.mode)
    {
        case 12:
            // The lower half of colour shifts nothing; above it the shift climbs to 2500 Hz,
            // colour 0.75 giving about 601 Hz.
            return c <= 0.5f ? 0.0f : 2500.0f * (std::pow (10.0f, 2.0f * c - 1.0f) - 1.0f) / 9.0f;
        case 13:
        case 15:
        {
            // Colour sets the deepest shift and shape the share of it in use: colour 0 with shape
            // 0.5 gives 1250 * 0.2402, about 300 Hz down.
            const auto top = sweep (c, 10.0f, 1250.0f, 10000.0f);
            const auto amount = s <= 0.0f ? 0.0f : (s >= 1.0f ? top : top * (std::pow (10.0f, s) - 1.0f) / 9.0f);
            return -amount;
        }
        case 14:
            return -sweep (s, 1000.0f, 0.0f, 640.0f);
        default:
            return 0.0f;
    }
}

void TVKCarrierEffects::applySettings (const Settings& settings, bool immediate) noexcept
{
    // Has to compare before lastSettings is overwritten at the end.
    if (settings.mode != lastSettings.mode)
        reset();

    // Modes 13 and 14 read this smoother sample by sample as their feedback gain.
    setSmoothed (0, settings.shape, immediate);
    const auto s = settings.shape, c = settings.color, w = settings.width;

    switch (settings.mode)
    {
        case 5:
        {
            TVKHybridFilter::Parameters p;
            p.type = 35;
            p.cutoff = sweep (c, 100.0f, 200.0f, 800.0f);
            p.resonance = 0.375f;
            p.spread = 0.0f;
            p.amount = s;
            filter.setParameters (p, true);
            break;
        }
        case 9:
        {
            TVKHybridFilter::Parameters p;
            p.type = 35;
            p.cutoff = sweep (s, 10.0f, 80.0f, 160.0f);
            p.resonance = 0.375f;
            p.spread = w / 3.0f;
            p.amount = 1.0f - 0.5f * s;
            filter.setParameters (p, true);
            // The square root brings the wet signal in early, shape 0.25 already giving a mix of
            // 0.5; the clamp keeps a negative shape from turning into NaN.
            dryWet.setMix (std::sqrt (std::max (0.0f, s)), immediate);
            break;
        }
        case 12:
        case 13:
        case 15:
        {
            const auto shift = shiftFor (settings);
            shifter.setParameters (shift, shift, 0.0f, 0.0f, true);
            break;
        }
        case 14:
        {
            const auto shift = shiftFor (settings);
            shifter.setParameters (shift, shift, c, c, true);
            dryWet.setMix (s, immediate);
            break;
        }
        default:
            break;
    }

    lastSettings = settings;
}

void TVKCarrierEffects::dcPass (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        dcFilter.processSample (left[i], right[i]);
}

void TVKCarrierEffects::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    expectPreparedBlockSize (numSamples);
    auto* dryLeft = dryWet.dryBuffer.getWritePointer (0);
    auto* dryRight = dryWet.dryBuffer.getWritePointer (1);

    switch (lastSettings.mode)
    {
        case 5:
            filter.processBlock (left, right, numSamples);
            break;
        case 9:
            for (int i = 0; i < numSamples; ++i)
            {
                // The filter works in place, so the dry pair is saved before left and right become
                // mid and side.
                dryLeft[i] = left[i];
                dryRight[i] = right[i];
                const auto mid = (left[i] + right[i]) * 0.5f;
                const auto side = (left[i] - right[i]) * 0.5f;
                left[i] = mid;
                right[i] = side;
            }
            filter.processBlock (left, right, numSamples);
            for (int i = 0; i < numSamples; ++i)
            {
                // Sum and difference undo the mid/side step, with a gain of 1.5: left 1 and right
                // 0 become 0.5 and 0.5, and unfiltered would return as 1.5 and 0.
                auto l = (left[i] + right[i]) * 1.5f;
                auto r = (left[i] - right[i]) * 1.5f;
                dryWet.mixSample (l, r, dryLeft[i], dryRight[i]);
                left[i] = l;
                right[i] = r;
            }
            break;
        case 10:
        case 11:
            dcPass (left, right, numSamples);
            break;
        case 12:
            // The offset goes first, since a frequency shifter would turn a constant into a tone
            // at the shift frequency.
            dcPass (left, right, numSamples);
            for (int i = 0; i < numSamples; ++i)
                shifter.processSample (left[i], right[i]);
            break;
        case 13:
            for (int i = 0; i < numSamples; ++i)
            {
                // Each pass through the loop is shifted again, so echoes step further down; at
                // shape 1 half of the output returns. The DC filter sits inside the loop, where an
                // offset would otherwise circulate.
                const auto g = 0.5f * smoothers[0].getNextValue();
                auto l = left[i] + g * feedbackLeft;
                auto r = right[i] + g * feedbackRight;
                dcFilter.processSample (l, r);
                shifter.processSample (l, r);
                feedbackLeft = l;
                feedbackRight = r;
                left[i] = l;
                right[i] = r;
            }
            break;
        case 14:
            for (int i = 0; i < numSamples; ++i)
            {
                dryLeft[i] = left[i];
                dryRight[i] = right[i];
                const auto g = sqrtHalf * smoothers[0].getNextValue();
                auto a = left[i] + g * feedbackLeft;
                auto b = right[i] + g * feedbackRight;
                shifter.processSample (a, b);
                // What feeds back is the sum of input and shifted signal, not the shifted signal
                // alone.
                left[i] = (left[i] + a) * sqrtHalf;
                right[i] = (right[i] + b) * sqrtHalf;
                feedbackLeft = left[i];
                feedbackRight = right[i];
            }
            for (int i = 0; i < numSamples; ++i)
                dryWet.mixSample (left[i], right[i], dryLeft[i], dryRight[i]);
            dcPass (left, right, numSamples);
            break;
        case 15:
            for (int i = 0; i < numSamples; ++i)
                shifter.processSample (left[i], right[i]);
            break;
        default:
            break;
    }
}
