#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvia::test
{
/** A plain measuring pitch estimate of one frame, independent of the
    product's estimator: YIN's cumulative mean normalised difference, the
    first dip below the threshold, refined by a parabola through the raw
    difference around it. Returns the pitch in Hz, or -1 when no dip is deep
    enough (unvoiced, or two pitches in one frame). */
inline double measureFramePitch (const float* frame, int frameLength, double rate, double minHz, double maxHz,
                                 double threshold = 0.15)
{
    const auto maxLag = static_cast<int> (std::ceil (rate / minHz)) + 1;
    const auto minLag = std::max (2, static_cast<int> (std::floor (rate / maxHz)));
    const auto window = frameLength - maxLag - 1;
    if (window < maxLag || minLag >= maxLag)
        return -1.0;

    std::vector<double> difference (static_cast<size_t> (maxLag + 2), 0.0);
    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;
        for (int i = 0; i < window; ++i)
        {
            const auto d = static_cast<double> (frame[i]) - frame[i + lag];
            sum += d * d;
        }
        difference[static_cast<size_t> (lag)] = sum;
    }

    // Cumulative mean normalisation; silence has no dip at all.
    std::vector<double> normalised (difference.size(), 1.0);
    double running = 0.0;
    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        running += difference[static_cast<size_t> (lag)];
        normalised[static_cast<size_t> (lag)] =
            running > 1.0e-12 ? difference[static_cast<size_t> (lag)] * lag / running : 1.0;
    }

    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        if (normalised[static_cast<size_t> (lag)] >= threshold)
            continue;

        while (lag < maxLag && normalised[static_cast<size_t> (lag + 1)] < normalised[static_cast<size_t> (lag)])
            ++lag;

        const auto before = difference[static_cast<size_t> (lag - 1)];
        const auto at = difference[static_cast<size_t> (lag)];
        const auto after = difference[static_cast<size_t> (lag + 1)];
        const auto curvature = before - 2.0 * at + after;
        const auto offset = curvature > 1.0e-12 ? 0.5 * (before - after) / curvature : 0.0;
        return rate / (lag + std::max (-1.0, std::min (1.0, offset)));
    }

    return -1.0;
}

/** Power of a windowed frame's harmonics of f, summed over the harmonics
    below 4 kHz (at most eight). */
inline double harmonicPower (const std::vector<double>& windowed, double rate, double f)
{
    const auto harmonics = std::max (1, std::min (8, static_cast<int> (4000.0 / f)));
    double total = 0.0;
    for (int k = 1; k <= harmonics; ++k)
    {
        // The phasor turns by one sample's phase of harmonic k each step.
        const auto step = 2.0 * 3.14159265358979323846 * k * f / rate;
        const auto stepCos = std::cos (step), stepSin = std::sin (step);
        double re = 0.0, im = 0.0, c = 1.0, sn = 0.0;
        for (const auto x : windowed)
        {
            re += x * c;
            im -= x * sn;
            const auto nextC = c * stepCos - sn * stepSin;
            sn = sn * stepCos + c * stepSin;
            c = nextC;
        }
        total += re * re + im * im;
    }
    return total;
}

/** measureFramePitch, refined to a small fraction of a cent: the frequency
    within 2 % of the first estimate whose harmonics hold the most power
    (the difference function's parabola alone errs by up to about 10 cents
    on formant-shaped voices). */
inline double measureFramePitchFinely (const float* frame, int frameLength, double rate, double minHz, double maxHz)
{
    const auto coarse = measureFramePitch (frame, frameLength, rate, minHz, maxHz);
    if (coarse <= 0.0)
        return coarse;

    std::vector<double> windowed (static_cast<size_t> (frameLength));
    for (int i = 0; i < frameLength; ++i)
        windowed[static_cast<size_t> (i)] =
            (0.5 - 0.5 * std::cos (2.0 * 3.14159265358979323846 * i / frameLength)) * frame[i];

    // Golden-section search for the maximum, to about 0.03 cents.
    constexpr double golden = 0.6180339887498949;
    auto low = coarse * 0.98, high = coarse * 1.02;
    auto a = high - golden * (high - low), b = low + golden * (high - low);
    auto powerA = harmonicPower (windowed, rate, a), powerB = harmonicPower (windowed, rate, b);
    for (int iteration = 0; iteration < 16; ++iteration)
    {
        if (powerA > powerB)
        {
            high = b;
            b = a;
            powerB = powerA;
            a = high - golden * (high - low);
            powerA = harmonicPower (windowed, rate, a);
        }
        else
        {
            low = a;
            a = b;
            powerA = powerB;
            b = low + golden * (high - low);
            powerB = harmonicPower (windowed, rate, b);
        }
    }
    return 0.5 * (low + high);
}

/** The measure the retune cases are read with: the autocorrelation of a
    Hann-windowed frame (its mean removed), its highest peak between the lags
    of maxHz and minHz, refined by a parabola through the peak and its two
    neighbours, each divided by the window's own autocorrelation at its lag
    first, so that the window's taper does not pull the peak towards shorter
    lags. Returns the pitch in Hz, or -1 when the frame is silent or has no
    peak in the range. */
inline double measureFramePitchByAutocorrelation (const float* frame, int frameLength, double rate, double minHz,
                                                  double maxHz)
{
    const auto minLag = std::max (2, static_cast<int> (std::floor (rate / maxHz)));
    const auto maxLag = static_cast<int> (std::ceil (rate / minHz));
    if (maxLag + 1 >= frameLength || minLag >= maxLag)
        return -1.0;

    double mean = 0.0;
    for (int i = 0; i < frameLength; ++i)
        mean += frame[i];
    mean /= frameLength;

    std::vector<double> window (static_cast<size_t> (frameLength)), windowed (static_cast<size_t> (frameLength));
    for (int i = 0; i < frameLength; ++i)
    {
        window[static_cast<size_t> (i)] = 0.5 - 0.5 * std::cos (2.0 * 3.14159265358979323846 * i / frameLength);
        windowed[static_cast<size_t> (i)] = window[static_cast<size_t> (i)] * (frame[i] - mean);
    }

    const auto correlate = [frameLength] (const std::vector<double>& x, int lag)
    {
        double sum = 0.0;
        for (int i = 0; i + lag < frameLength; ++i)
            sum += x[static_cast<size_t> (i)] * x[static_cast<size_t> (i + lag)];
        return sum;
    };

    std::vector<double> r (static_cast<size_t> (maxLag + 2));
    for (int lag = 0; lag <= maxLag + 1; ++lag)
        r[static_cast<size_t> (lag)] = correlate (windowed, lag);
    if (! (r[0] > 1.0e-12))
        return -1.0;

    int best = -1;
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (r[static_cast<size_t> (lag)] > r[static_cast<size_t> (lag - 1)] &&
            r[static_cast<size_t> (lag)] >= r[static_cast<size_t> (lag + 1)] &&
            (best < 0 || r[static_cast<size_t> (lag)] > r[static_cast<size_t> (best)]))
            best = lag;
    if (best < 0)
        return -1.0;

    const auto corrected = [&] (int lag) { return r[static_cast<size_t> (lag)] / correlate (window, lag); };
    const auto before = corrected (best - 1), at = corrected (best), after = corrected (best + 1);
    const auto curvature = before - 2.0 * at + after;
    const auto offset = curvature < 0.0 ? 0.5 * (before - after) / curvature : 0.0;
    return rate / (best + std::max (-1.0, std::min (1.0, offset)));
}

/** A pitch every hop through the signal: entry k measures the frame that
    starts at sample k x hop. */
inline std::vector<double> measurePitchTrack (const std::vector<float>& signal, double rate, int frameLength, int hop,
                                              double minHz, double maxHz)
{
    std::vector<double> track;
    for (size_t start = 0; start + static_cast<size_t> (frameLength) <= signal.size();
         start += static_cast<size_t> (hop))
        track.push_back (measureFramePitchFinely (signal.data() + start, frameLength, rate, minHz, maxHz));
    return track;
}
} // namespace orvia::test
