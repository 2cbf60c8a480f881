/*
 * Follows a sinusoid by mixing the input with an oscillator, smoothing the products and steering
 * the oscillator by the angle that remains. Phase and frequency are turned into unit rotors once
 * per call and back into angles at the end, so the loop itself needs no trigonometric calls. The
 * dither generator is the one piece of state shared between calls; the rest belongs to the caller.
 */
#include "PhaseLockedLoop.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace toolbox
{
namespace
{

constexpr float twoPi = 6.2831855f;

std::atomic<std::uint32_t> ditherGenerator { 1 };

// A float in [2, 4) from the next state of the generator.
float drawDither() noexcept
{
    // A failed exchange reloads state, and the next value is then computed afresh. The seed and
    // the multiplier are odd, so the state never becomes 0.
    std::uint32_t state = ditherGenerator.load (std::memory_order_relaxed), next;
    do
        next = state * 663608941u;
    while (! ditherGenerator.compare_exchange_weak (state, next, std::memory_order_relaxed));
    const std::uint32_t bits = (next >> 9) | 0x40000000u;
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

struct Rotor
{
    float c, s;

    // Rotated by a small angle: cos ≈ 1 - φ²/2, sin ≈ φ.
    Rotor turnedBy (float angle) const noexcept
    {
        const float ca = 1.0f - angle * angle * 0.5f, sa = angle;
        return { c * ca - s * sa, s * ca + c * sa };
    }
    Rotor operator* (const Rotor& o) const noexcept { return { c * o.c - s * o.s, s * o.c + c * o.s }; }
    // One Newton step toward unit length.
    Rotor normalised() const noexcept
    {
        // turnedBy stretches the length slightly, by sqrt(1 + φ⁴/4), which would build up over the
        // samples without this step. A squared length of 1.02 gives a gain of 0.99.
        const float g = 0.5f * (3.0f - c * c - s * s);
        return { c * g, s * g };
    }
};

} // namespace

void pllTrack (const float* x, ComplexFloat* out, int count, float bandwidth, float minSmoothing, float* freq,
               float* phase, float* iq) noexcept
{
    const float r = drawDither();
    const float evenDither = (2.0f + r) * 2.5e-16f, oddDither = r * -1.5e-16f;
    const float offsetI = (r - 2.761f) * 8e-17f, offsetQ = (r - 1.629f) * -1.3e-16f;

    Rotor theta { std::cos (*phase), std::sin (*phase) };
    Rotor omega { std::cos (*freq * twoPi), std::sin (*freq * twoPi) };
    const float proportional = std::min (1.0f, 19.5f * bandwidth);
    // A bandwidth of 0.01 gives a proportional gain of 0.195 and an integral gain of about 0.0095.
    const float integral = 0.25f * proportional * proportional;
    const float smoothing = std::min (1.0f, 6.28f * std::max (2.0f * bandwidth, minSmoothing));

    float inPhase = iq[0], quadrature = iq[1];
    for (int i = 0; i < count; ++i)
    {
        // The factor 2 makes up for the mixing, which leaves half the amplitude at zero frequency.
        const float v = 2.0f * x[i] + (i % 2 == 0 ? evenDither : oddDither);
        inPhase = inPhase + smoothing * (v * theta.c - inPhase);
        quadrature = quadrature + smoothing * (-v * theta.s - quadrature);
        out[i] = { inPhase + offsetI, quadrature + offsetQ };

        // The angle of (I, Q) without an arctangent: exact at 0, ±π/2 and π.
        float error = 1.5707964f * (1.0f - inPhase / (std::fabs (inPhase) + std::fabs (quadrature) + 1.17549435e-38f));
        // The expression above yields a magnitude from 0 to π; the sign comes from Q.
        if (quadrature < 0.0f)
            error = -error;
        error += 1e-8f;

        const Rotor nextOmega = omega.turnedBy (integral * error);
        const Rotor nextTheta = theta * omega.turnedBy (proportional * error);
        omega = nextOmega.normalised();
        theta = nextTheta.normalised();
    }
    // theta has already moved on to the sample after the block, so the stored phase is where the
    // next call starts.
    iq[0] = inPhase;
    iq[1] = quadrature;
    *phase = std::atan2 (theta.s, theta.c);
    *freq = std::atan2 (omega.s, omega.c) / twoPi;
}

} // namespace toolbox
