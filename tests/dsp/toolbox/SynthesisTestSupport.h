#pragma once

// Measurements on rendered audio for the synthesis object tests.

#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/ScaledTransforms.h"
#include "dsp/toolbox/vector/Windows.h"

namespace toolbox::test
{

constexpr double sampleRate = 48000.0;

inline double rms (const std::vector<float>& x, size_t from = 0)
{
    double sum = 0;
    for (size_t i = from; i < x.size(); ++i)
        sum += double (x[i]) * x[i];
    return std::sqrt (sum / double (x.size() - from));
}

inline float peak (const std::vector<float>& x, size_t from = 0)
{
    float largest = 0;
    for (size_t i = from; i < x.size(); ++i)
        largest = std::max (largest, std::fabs (x[i]));
    return largest;
}

// Frequency in cycles per sample from the rising zero crossings, each placed
// by linear interpolation; NaN with fewer than two.
inline double crossingFrequency (const std::vector<float>& x, size_t from = 0)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < x.size(); ++i)
        if (x[i - 1] < 0 && x[i] >= 0)
        {
            const double at = double (i - 1) + double (x[i - 1]) / double (x[i - 1] - x[i]);
            if (crossings++ == 0)
                first = at;
            last = at;
        }
    return crossings < 2 ? std::nan ("") : double (crossings - 1) / (last - first);
}

// Magnitudes of the Blackman-Harris windowed spectrum of x[from ..
// from + n), n a power of two, relative to the largest bin.
inline std::vector<double> relativeSpectrum (const std::vector<float>& x, size_t from, int n)
{
    std::vector<float> window (static_cast<size_t> (n)), frame (static_cast<size_t> (n));
    windowBlackmanHarris4 (window.data(), n);
    for (int i = 0; i < n; ++i)
        frame[size_t (i)] = x[from + size_t (i)] * window[size_t (i)];
    fftRealForward (frame.data(), n);
    std::vector<double> magnitude (size_t (n / 2));
    magnitude[0] = std::fabs (frame[0]);
    for (int k = 1; k < n / 2; ++k)
        magnitude[size_t (k)] = std::hypot (frame[size_t (2 * k)], frame[size_t (2 * k + 1)]);
    const double largest = *std::max_element (magnitude.begin(), magnitude.end());
    for (auto& m : magnitude)
        m /= largest;
    return magnitude;
}

// The gain of a block processor at `cycles` per sample: the RMS ratio of a
// sine through it once settled.
template <typename Process>
double gainAt (double cycles, Process process, int length = 16384)
{
    std::vector<float> x (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        x[size_t (i)] = float (0.1 * std::sin (2 * 3.141592653589793 * cycles * i));
    const auto input = x;
    process (x);
    return rms (x, size_t (length / 2)) / rms (input, size_t (length / 2));
}

} // namespace toolbox::test
