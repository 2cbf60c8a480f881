#pragma once

#include <functional>

/** Exponential value curves for the ranges of frequency and inverted-time
    mappings. Each returned function is a remap function of
    juce::NormalisableRange<double> taking (range start, range end, value); it
    captures only the exponent, so it outlives the curve object. The arithmetic
    is single precision. Any thread. */
using TVKCurveRemapFunction = std::function<double (double, double, double)>;

/** Frequency law: g^x over 0..1 with g = 10^curve, mirrored about the middle
    for a range that straddles 0. */
class TVKParameterCustomCurve_Hz final
{
public:
    explicit TVKParameterCustomCurve_Hz (float curveExponent) noexcept : curve (curveExponent) {}

    [[nodiscard]] TVKCurveRemapFunction from0to1() const;
    [[nodiscard]] TVKCurveRemapFunction to0to1() const;

    float curve;
};

/** Time law whose proportion runs against the value: 0 gives the range end,
    1 the range start; exponential in the rate 1 / value unless the range
    starts at 0. */
class TVKParameterCustomCurve_TimeInverted final
{
public:
    explicit TVKParameterCustomCurve_TimeInverted (float curveExponent) noexcept : curve (curveExponent) {}

    [[nodiscard]] TVKCurveRemapFunction from0to1() const;
    [[nodiscard]] TVKCurveRemapFunction to0to1() const;

    float curve;
};
