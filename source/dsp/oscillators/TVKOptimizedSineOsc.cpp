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

namespace
{
constexpr float farCycles = 1024.0f;
} // namespace

float TVKOptimizedSineOsc::readAt (double cycles) const noexcept
{
    auto x = static_cast<float> (cycles);

    // Far outside one cycle (an offset of any size is allowed) or not finite,
    // the loop and the index below would never end or overflow.
    if (! (std::abs (x) < farCycles))
        x = std::isfinite (x) ? x - std::floor (x) : 0.0f;

    while (x < 0.0f)
        x += 1.0f;

    const auto y = x * static_cast<float> (TVKSineTable::size);
    const auto i = static_cast<int> (y);
    const auto a = y - static_cast<float> (i);

    // Masking wraps reads at or above one cycle.
    return a * table[(i + 1) & TVKSineTable::indexMask] + (1.0f - a) * table[i & TVKSineTable::indexMask];
}

void TVKOptimizedSineOsc::advance (int numSamples) noexcept
{
    const auto increment = static_cast<float> (numSamples) * frequency / sampleRate;
    phase += static_cast<double> (increment);
    phase -= std::floor (phase);

    // Written so that a non-finite frequency lands on 0 rather than poisoning the phase.
    phase = phase >= 0.0 ? std::min (phase, maximumPhase) : 0.0;
}
