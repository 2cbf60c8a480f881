/*
 * Writes freeze starts and ends into an event channel one block at a time, from settings stored
 * beforehand. The flags wasActive and isFrozen carry the state across blocks, so a start or end is
 * written when the state changes, and positionSamples advances by the block length to keep the
 * retrigger grid continuous.
 */
#include "nodes/TVKFreezeController.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float freezeStart = 1.0f;
constexpr float freezeEnd = -1.0f;
constexpr float fullHold = 1.0f;
} // namespace

void TVKFreezeController::setParameters (bool active, double newPeriodSamples, int newMode, bool immediate) noexcept
{
    isActive = active;
    mode = newMode;

    // The period divides the position in std::fmod, where zero would give NaN and no grid point
    // would ever match.
    if (std::isfinite (newPeriodSamples) && newPeriodSamples > 0.0)
        periodSamples = newPeriodSamples;

    setSmoothed (0, fullHold, immediate);
}

void TVKFreezeController::reset() noexcept
{
    samplesSinceTrigger = 0;
    releasePending = true;
    wasActive = false;
    isFrozen = false;
}

void TVKFreezeController::processBlock (float* events, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (releasePending)
    {
        events[0] = freezeEnd;
        releasePending = false;
    }

    if (! isActive)
    {
        // The smoother still advances while unused, so its ramp stays in step with time.
        smoothers[0].linear.skip (numSamples);

        if (isFrozen)
        {
            events[0] = freezeEnd;
            isFrozen = false;
        }

        wasActive = false;
    }
    else if (mode == 0)
    {
        smoothers[0].linear.skip (numSamples);

        if (! isFrozen)
        {
            events[0] = freezeStart;
            isFrozen = true;
        }

        wasActive = true;
    }
    else
    {
        processRetriggered (events, numSamples);
    }

    positionSamples += numSamples;
}

void TVKFreezeController::processRetriggered (float* events, int numSamples) noexcept
{
    const auto period = periodSamples;
    // Where the block starts on the grid, counted up to the next grid point.
    auto phase = std::fmod (static_cast<double> (positionSamples), period);

    if (! wasActive)
    {
        events[0] = freezeStart;
        // Joining mid-period counts as if the freeze had begun at the last grid point: 30 samples
        // past it, the count starts at 30.
        samplesSinceTrigger = static_cast<int> (std::lround (phase));
        wasActive = true;
        isFrozen = true;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto hold = std::clamp (smoothers[0].getNextValue(), 0.0f, 1.0f);

        // Half a sample of tolerance on either side lets a fractional period hit exactly one
        // sample per grid point.
        if ((phase >= -0.5 && phase < 0.5) || (phase >= period - 0.5 && phase < period + 0.5))
        {
            events[i] = freezeStart;
            isFrozen = true;
            samplesSinceTrigger = 0;
            phase -= period;
        }

        // With hold 1 and period 100 the count reaches 100 just as the next grid point resets it,
        // so starts follow each other without an end between them.
        if (isFrozen && samplesSinceTrigger > hold * period)
        {
            events[i] = freezeEnd;
            isFrozen = false;
            samplesSinceTrigger = 0;
        }
        else if (isFrozen)
        {
            ++samplesSinceTrigger;
        }

        phase += 1.0;
    }
}
