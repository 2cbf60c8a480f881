#pragma once

#include <cstdint>

// Fourteen periodic waveforms with polynomial band-limiting: every step is
// smoothed by a two-sample quadratic residual (blep) and every corner by a
// cubic one (blamp), each spanning one increment on either side. Double
// precision with a phase in [0, 1); from a quarter of the sample rate up it
// returns a pure sine. Independent of the rest of the toolbox; no checks on
// its setters (a zero sample rate makes setFrequency divide by zero).
//
// Threads: no shared state; one thread uses a given generator.
namespace toolbox
{

enum PolyBlepShape : std::int32_t
{
    polyBlepSine,
    polyBlepCosine,
    polyBlepTriangle,
    polyBlepSquare,
    polyBlepRectangle,
    polyBlepSawtooth,
    polyBlepRamp,
    polyBlepSkewedTriangle,
    polyBlepSkewedSquare,
    polyBlepHalfRectifiedSine,
    polyBlepFullRectifiedSine,
    polyBlepTrianglePulse,
    polyBlepTrapezoid,
    polyBlepVariableTrapezoid,
};

class PolyBLEP
{
public:
    PolyBLEP() = default;
    virtual ~PolyBLEP() = default;

    void setWidth (double w) noexcept { width = w; }
    void setIncrement (double d) noexcept { increment = d; }
    void setShape (std::int32_t s) noexcept { shape = s; }
    void setFrequency (double hz) noexcept { increment = hz / sampleRate; }
    // Keeps the frequency in Hz; returns the new increment.
    double setSampleRate (double rate) noexcept;
    [[nodiscard]] double frequency() const noexcept { return increment * sampleRate; }
    // The fractional part; negative x counts back from 1 (-0.25 gives 0.75,
    // a negative whole number 1).
    void setPhase (double x) noexcept;

    // The selected shape at the present phase (the sine from a quarter of
    // the sample rate up; 0 for an unknown shape).
    [[nodiscard]] double sample() const noexcept;
    void advance() noexcept;
    double sampleAndAdvance() noexcept;

    [[nodiscard]] double sine() const noexcept;
    [[nodiscard]] double cosine() const noexcept;
    [[nodiscard]] double triangle() const noexcept;
    [[nodiscard]] double square() const noexcept;
    [[nodiscard]] double rectangle() const noexcept;
    [[nodiscard]] double sawtooth() const noexcept;
    [[nodiscard]] double ramp() const noexcept;
    [[nodiscard]] double skewedTriangle() const noexcept;
    [[nodiscard]] double skewedSquare() const noexcept;
    [[nodiscard]] double halfRectifiedSine() const noexcept;
    [[nodiscard]] double fullRectifiedSine() const noexcept;
    [[nodiscard]] double trianglePulse() const noexcept;
    [[nodiscard]] double trapezoid() const noexcept;
    [[nodiscard]] double variableTrapezoid() const noexcept;

private:
    [[nodiscard]] double blep (double x) const noexcept;
    [[nodiscard]] double blamp (double x) const noexcept;
    [[nodiscard]] double naiveTriangle() const noexcept;

    std::int32_t shape = polyBlepSine;
    double sampleRate = 48000.0;
    double increment = 0.0;
    double amplitude = 1.0;
    double width = 0.5;
    double phase = 0.0;
};

} // namespace toolbox
