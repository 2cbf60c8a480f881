#pragma once

#include <juce_core/juce_core.h>

#include "dsp/TVKDSPBase.h"

/** Freeze timing of the modulator input: writes the freeze event channel
    (+1 where a freeze starts, -1 where it ends, 0 elsewhere). Mode 0 holds a
    freeze for as long as Freeze is on; any other mode retriggers it on a grid
    of the period, counted from the host position. Its one smoother holds the
    share of the period a retriggered freeze lasts (always 1).

    Audio thread only, under the node's lock; nothing allocates. */
class TVKFreezeController final : public TVKDSPBase<1>
{
public:
    static constexpr double defaultPeriodSamples = 5000.0;

    /** A period that is not a positive number keeps the last one. */
    void setParameters (bool active, double newPeriodSamples, int newMode, bool immediate) noexcept;

    /** Forgets the freeze in progress: the next block starts with a freeze end
        at sample 0 (and a new start when Freeze is on). */
    void reset() noexcept override;

    /** Writes the events of numSamples into a channel cleared to 0 beforehand. */
    void processBlock (float* events, int numSamples) noexcept;

    bool isActive = false;
    double periodSamples = defaultPeriodSamples;
    int mode = 0;
    int samplesSinceTrigger = 0;
    juce::int64 positionSamples = 0;
    bool wasActive = false;
    bool isFrozen = false;
    bool releasePending = false;

private:
    void processRetriggered (float* events, int numSamples) noexcept;
};
