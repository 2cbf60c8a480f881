#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>

/** A copy of an all-pole model 1 / A(z), A(z) = sum a[k] z^-k, with the
    prediction-error gain in front: what an analyser publishes for a display
    after each analysis. Fixed size, so copying it never allocates; a model of
    a higher order keeps only its first maxOrder taps.
    Threads: a plain value; whoever holds a copy may use it. */
struct TVKAllPoleModel
{
    static constexpr std::size_t maxOrder = 160;
    static constexpr float floorDb = -180.0f;
    static constexpr float gainFloorDb = -360.0f;

    /** a[0 .. order]. */
    std::array<float, maxOrder + 1> coefficients {};
    /** 0: no model yet. */
    std::size_t order = 0;
    float gain = 0.0f;

    /** The magnitude in dB at a point z on the unit circle; floorDb without a model. */
    [[nodiscard]] float responseDb (std::complex<float> z) const noexcept
    {
        const auto p = std::min (order, maxOrder);

        if (p == 0)
            return floorDb;

        const auto gainDb = gain > 0.0f ? std::max (gainFloorDb, 20.0f * std::log10 (gain)) : gainFloorDb;
        std::complex<float> sum = coefficients[p];

        for (auto k = p; k-- > 0;)
            sum = sum * z + coefficients[k];

        const auto magnitude = std::hypot (sum.real(), sum.imag());
        auto modelDb = magnitude > 0.0f ? 20.0f * std::log10 (magnitude) : floorDb;

        if (! (modelDb >= floorDb))
            modelDb = floorDb;

        return gainDb - modelDb;
    }
};
