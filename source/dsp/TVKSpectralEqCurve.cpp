/*
 * Turns a gain curve given as bands in dB into one linear gain per FFT bin. Bands and bins are
 * placed on the same logarithmic axis, which depends on sample rate and FFT size, so a change of
 * either places both again. These setters and setBands raise layoutVersion, by which
 * computeBinGains knows that its stored gains are out of date.
 */
#include "dsp/TVKSpectralEqCurve.h"

#include <algorithm>
#include <cmath>

#include "dsp/TVKDspMath.h"

TVKSpectralEqCurve::TVKSpectralEqCurve()
{
    bandFrequencies.reserve (reservedBands);
    bandGainsDb.reserve (reservedBands);
    bandPositions.reserve (reservedBands);
}

void TVKSpectralEqCurve::setSampleRate (double newSampleRate)
{
    if (newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;
    ++layoutVersion;

    if (fftSize > 0)
        rebuildBinPositions();

    for (size_t i = 0; i < bandFrequencies.size(); ++i)
        bandPositions[i] = positionOf (bandFrequencies[i]);
}

void TVKSpectralEqCurve::setFFTSize (int newFftSize)
{
    if (newFftSize == fftSize || newFftSize <= 0)
        return;

    fftSize = newFftSize;
    ++layoutVersion;
    numBins = fftSize / 2 + 1;
    perBinGain.assign (static_cast<size_t> (numBins), 1.0f);
    perBinPositions.resize (static_cast<size_t> (numBins));
    rebuildBinPositions();

    for (size_t i = 0; i < bandFrequencies.size(); ++i)
        bandPositions[i] = positionOf (bandFrequencies[i]);
}

void TVKSpectralEqCurve::rebuildBinPositions()
{
    const auto binWidth = static_cast<float> (sampleRate / fftSize);

    for (int k = 0; k < numBins; ++k)
        perBinPositions[static_cast<size_t> (k)] = positionOf (static_cast<float> (k) * binWidth);
}

// Doubling x adds 1. The rate / size factor shifts bins and bands alike, so it cancels when they
// are compared. Before the FFT size is known the result is 0, and setFFTSize then places the
// bands.
float TVKSpectralEqCurve::positionOf (float x) const noexcept
{
    if (x <= 0.0f || fftSize <= 0)
        return 0.0f;

    return std::log2 (x * static_cast<float> (sampleRate / fftSize));
}

void TVKSpectralEqCurve::setBands (const float* frequencies, const float* gainsDb, int count) noexcept
{
    const auto n = std::clamp (count, 0, reservedBands);
    ++layoutVersion;
    bandFrequencies.clear();
    bandGainsDb.clear();
    bandPositions.clear();

    // Within the reserved room: no allocation.
    for (int i = 0; i < n; ++i)
    {
        if (! std::isfinite (frequencies[i]) || ! std::isfinite (gainsDb[i]))
            continue;

        bandFrequencies.push_back (frequencies[i]);
        bandGainsDb.push_back (gainsDb[i]);
        bandPositions.push_back (positionOf (frequencies[i]));
    }
}

// Expects bands in ascending frequency, since setBands keeps the order it is given. band carries
// the last segment from call to call, so a sweep over rising bins only steps forward instead of
// searching from the start.
float TVKSpectralEqCurve::gainDbAt (float c, int& band) const noexcept
{
    const auto count = static_cast<int> (bandPositions.size());

    if (count == 0)
        return 0.0f;

    if (c <= bandPositions.front())
        return bandGainsDb.front();

    if (c >= bandPositions.back())
        return bandGainsDb.back();

    // At least two bands exist here: with a single one, front and back are the same and a check
    // above has returned.
    band = std::clamp (band, 0, count - 2);
    while (band > 0 && c < bandPositions[static_cast<size_t> (band)])
        --band;
    while (band < count - 2 && c >= bandPositions[static_cast<size_t> (band + 1)])
        ++band;

    const auto p0 = bandPositions[static_cast<size_t> (band)];
    const auto p1 = bandPositions[static_cast<size_t> (band + 1)];
    const auto g0 = bandGainsDb[static_cast<size_t> (band)];
    const auto g1 = bandGainsDb[static_cast<size_t> (band + 1)];

    if (p1 <= p0)
        return g1;

    // The squared sine levels off at both bands. From 0 to 6 dB, halfway gives 3 dB and a quarter
    // of the way about 0.9 dB.
    const auto s = std::clamp (std::sin (TVKDspMath::halfPi<float> * (c - p0) / (p1 - p0)), 0.0f, 1.0f);
    return g0 + (g1 - g0) * s * s;
}

float TVKSpectralEqCurve::linearGainFor (float db) const noexcept
{
    if (db <= floorDb)
        return 0.0f;

    const auto gain = TVKDspMath::decibelsToGain (db);

    // Fades linearly to the floor, where the gain would otherwise jump to 0: 3 dB above the floor
    // with a width of 12 leaves a quarter of the gain.
    if (db < floorDb + fadeWidthDb && fadeWidthDb > 0.0f)
        return gain * (db - floorDb) / fadeWidthDb;

    return gain;
}

void TVKSpectralEqCurve::computeBinGains (int numBinsToProcess) noexcept
{
    const auto bins = std::min (numBinsToProcess, numBins);

    // Any further setting that affects the gains has to join this test, or changing it would leave
    // old gains in place.
    if (computedVersion == layoutVersion && computedBins == bins && computedRatio == ratio &&
        computedFloorDb == floorDb && computedFadeWidthDb == fadeWidthDb)
        return;

    computedVersion = layoutVersion;
    computedBins = bins;
    computedRatio = ratio;
    computedFloorDb = floorDb;
    computedFadeWidthDb = fadeWidthDb;
    // On the log axis adding log2 (ratio) multiplies the frequency: with ratio 2, the 500 Hz bin
    // reads the curve at 1000 Hz.
    const auto offset = ratio > 0.0f ? std::log2 (ratio) : 0.0f;
    int band = 0;

    for (int k = 0; k < bins; ++k)
    {
        const auto c = perBinPositions[static_cast<size_t> (k)] + offset;
        perBinGain[static_cast<size_t> (k)] = linearGainFor (gainDbAt (c, band));
    }

    // Asked of every frame: a flat curve lets it pass through.
    computedUnity =
        bins > 0 && std::all_of (perBinGain.begin(), perBinGain.begin() + bins, [] (float g) { return g == 1.0f; });
}
