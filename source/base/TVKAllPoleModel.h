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

        std::complex<float> sum = coefficients[p];

        for (auto k = p; k-- > 0;)
            sum = sum * z + coefficients[k];

        return toResponseDb (gainInDb(), sum);
    }

    /** responseDb at each of `count` points into `out`: the same values, with
        the recurrences of several points run side by side in plain float
        lanes that vectorise. Each lane does the complex multiply's own
        arithmetic; where that gives a NaN, which the complex type would have
        rescued, the lane is evaluated again one point at a time. */
    void responseDb (const std::complex<float>* points, float* out, std::size_t count) const noexcept
    {
        const auto p = std::min (order, maxOrder);

        if (p == 0)
        {
            std::fill_n (out, count, floorDb);
            return;
        }

        const auto gainDb = gainInDb();

        for (std::size_t i = 0; i < count; i += lanes)
        {
            // The last group's unused lanes run on a point of their own and are dropped.
            const auto used = std::min (lanes, count - i);
            std::array<float, lanes> re, im, zr, zi;

            for (std::size_t j = 0; j < lanes; ++j)
            {
                const auto z = j < used ? points[i + j] : std::complex<float> (1.0f);
                re[j] = coefficients[p];
                im[j] = 0.0f;
                zr[j] = z.real();
                zi[j] = z.imag();
            }

            for (auto k = p; k-- > 0;)
            {
                const auto c = coefficients[k];

                for (std::size_t j = 0; j < lanes; ++j)
                {
                    const auto r = re[j] * zr[j] - im[j] * zi[j] + c;
                    im[j] = re[j] * zi[j] + im[j] * zr[j];
                    re[j] = r;
                }
            }

            // A NaN stays in both parts once it appears, so a lane without
            // one never needed the complex type's rescue.
            for (std::size_t j = 0; j < used; ++j)
                out[i + j] = std::isnan (re[j]) || std::isnan (im[j]) ? responseDb (points[i + j])
                                                                      : toResponseDb (gainDb, { re[j], im[j] });
        }
    }

private:
    /** Points evaluated together: enough independent chains to hide the
        multiply's latency (8 and 16 measured at a third of the speed). */
    static constexpr std::size_t lanes = 32;

    [[nodiscard]] float gainInDb() const noexcept
    {
        return gain > 0.0f ? std::max (gainFloorDb, 20.0f * std::log10 (gain)) : gainFloorDb;
    }

    [[nodiscard]] static float toResponseDb (float gainDb, std::complex<float> sum) noexcept
    {
        const auto magnitude = std::hypot (sum.real(), sum.imag());
        auto modelDb = magnitude > 0.0f ? 20.0f * std::log10 (magnitude) : floorDb;

        if (! (modelDb >= floorDb))
            modelDb = floorDb;

        return gainDb - modelDb;
    }
};
