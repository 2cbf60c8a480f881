#include "dsp/oscillators/TVKOptimizedSineOsc.h"

#include <algorithm>
#include <cmath>

#include "dsp/TVKDspMath.h"

TVKSineTable::TVKSineTable() noexcept
{

    // Computed in double and rounded once, so entry size / 4 is exactly 1.
    for (int i = 0; i < size; ++i)
        values[static_cast<size_t> (i)] = static_cast<float> (std::sin (TVKDspMath::twoPi<double> * i / size));
}

const TVKSineTable sineTable;

void TVKOptimizedSineOsc::advance (int numSamples) noexcept
{
    const auto increment = static_cast<float> (numSamples) * frequency / sampleRate;
    phase += static_cast<double> (increment);
    phase -= std::floor (phase);

    // Written so that a non-finite frequency lands on 0 rather than poisoning the phase.
    phase = phase >= 0.0 ? std::min (phase, maximumPhase) : 0.0;
}
