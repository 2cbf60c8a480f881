#pragma once

#include <cstddef>
#include <vector>

/** Display tilt of a spectrum analyser: dB added per FFT bin so that a
    spectrum falling by `tilt` dB per octave draws flat. A pivot of 0 or below
    pivots at 1 kHz. update allocates only when the bin count grows. */
class TVKSpectralTiltTable
{
public:
    static constexpr float defaultPivotHz = 1000.0f;

    void setNumBins (int bins, int newFftSize);
    void update (float tiltDbPerOctave, float pivot, float sampleRate);

    [[nodiscard]] float dbAt (int bin) const noexcept
    {
        return bin >= 0 && bin < static_cast<int> (table.size()) ? table[static_cast<std::size_t> (bin)] : 0.0f;
    }

    float tilt = 0.0f;
    float pivotHz = defaultPivotHz;
    float sampleRate = 44100.0f;
    int fftSize = 2048;
    std::vector<float> table;
};
