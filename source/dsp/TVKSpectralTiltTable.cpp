/*
 * Fills a table with one dB offset per FFT bin, proportional to the bin's distance in octaves from
 * the pivot; changing the bin count refills it with the stored tilt, pivot and rate.
 */
#include "dsp/TVKSpectralTiltTable.h"

#include <algorithm>
#include <cmath>

void TVKSpectralTiltTable::setNumBins (int bins, int newFftSize)
{
    fftSize = std::max (2, newFftSize);
    table.assign (static_cast<size_t> (std::max (0, bins)), 0.0f);
    update (tilt, pivotHz, sampleRate);
}

void TVKSpectralTiltTable::update (float tiltDbPerOctave, float pivot, float newSampleRate)
{
    tilt = tiltDbPerOctave;
    pivotHz = pivot > 0.0f ? pivot : defaultPivotHz;
    sampleRate = newSampleRate;
    const auto binWidth = sampleRate / static_cast<float> (fftSize);

    for (size_t k = 0; k < table.size(); ++k)
    {
        // Bin 0 takes the value of half a bin up.
        const auto frequency = std::max (0.5f, static_cast<float> (k)) * binWidth;
        // A tilt of 3 and a pivot of 1000 give +3 at 2000 Hz and -3 at 500 Hz.
        table[k] = tilt * std::log2 (frequency / pivotHz);
    }
}
