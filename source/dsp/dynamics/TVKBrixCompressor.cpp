/*
 * Compresses a stereo block in one or more frequency bands and sums the bands back into the same
 * two channels. setBands fixes the band count, crossovers, display positions and per-band
 * settings; process then splits, keeps a copy of the uncompressed bands, runs one processor per
 * band and adds the results. alignDry runs a separate dry signal through all-passes tuned to the
 * same crossovers. After prepare, setBands has to run again before multiband processing, since
 * prepare discards the tuning.
 */
#include "dsp/dynamics/TVKBrixCompressor.h"

#include <algorithm>
#include <cmath>

#include "dsp/filters/TVKFilterMath.h"

namespace
{
// Ends of the display scale, which displayPosition maps to 0 and 1.
constexpr float displayLowHz = 20.0f;
constexpr float displayHighHz = 20000.0f;
/** A band is shown at least this wide (upper edge over lower edge). */
constexpr float displaySpan = 1.5f;
/** Time scale at the bottom of the display scale is 1 + 4 tilt; at the top, 1 - 0.8 tilt. */
constexpr float lowTiltFactor = 4.0f;
constexpr float highTiltFactor = -0.8f;
} // namespace

TVKBrixCompressor::TVKBrixCompressor() noexcept
{
    for (size_t k = 0; k < bands.size(); ++k)
    {
        auto& band = bands[k];
        band.bandIndex = static_cast<int> (k);
        band.processor.makeup.silenceDb = makeupSilenceDb;
        band.processor.makeup.fadeFloorDb = makeupFadeFloorDb;
    }

    crossovers.fill (openCrossoverHz);
}

void TVKBrixCompressor::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
    bank.prepare (newSampleRate, maximumBlockSize);

    for (auto& allPass : dryAllPasses)
        allPass.prepare (newSampleRate, maximumBlockSize);

    for (auto& band : bands)
        band.processor.prepare (newSampleRate, maximumBlockSize);

    // Two channels per band, left at 2k and right at 2k + 1, the layout process uses for the split
    // as well.
    preCompressionCopy.setSize (2 * maxBands, std::max (1, static_cast<int> (maximumBlockSize)), false, true, false);
    preCompressionCopy.clear();

    // The filters restarted at their defaults: the next setBands tunes them again.
    numCrossoversGiven = 0;
}

void TVKBrixCompressor::reset() noexcept
{
    bank.reset();

    for (auto& allPass : dryAllPasses)
        allPass.reset();

    for (auto& band : bands)
        band.processor.reset();

    preCompressionCopy.clear();
}

// Logarithmic position over three decades: the expression inside the logarithm comes to f / 20, so
// 200 Hz gives 1/3 and 2000 Hz gives 2/3. The negated test also sends a NaN to 0.
float TVKBrixCompressor::displayPosition (float f) noexcept
{
    if (! (f > displayLowHz))
        return 0.0f;

    if (f >= displayHighHz)
        return 1.0f;

    return std::log10 ((f - displayLowHz) / (displayHighHz - displayLowHz) * 999.0f + 1.0f) / 3.0f;
}

// Reads the crossover fields, so setBands must fill them first. With three bands split at 200 and
// 2000 Hz the centres are 1/6, 1/2 and 5/6, each band 1/3 wide.
void TVKBrixCompressor::updateDisplayPositions() noexcept
{
    if (numBands == 1)
    {
        bands[0].displayCentre = 0.5f;
        bands[0].displayWidth = 1.0f;
        return;
    }

    for (int i = 0; i < numBands; ++i)
    {
        auto& band = bands[static_cast<size_t> (i)];
        const auto lower = i == 0 ? displayLowHz : bands[static_cast<size_t> (i - 1)].crossover;
        const auto upper = i == numBands - 1 ? displayHighHz : band.crossover;
        // Each lower edge is held to two thirds of its upper edge, so crossovers
        // out of order still give ordered positions.
        const auto p = lower < displayLowHz ? displayLowHz : std::min (upper / displaySpan, lower);
        // For a lower edge of 2000 Hz and an upper one of 300 Hz, p is 200 and r stays 300, so the
        // width remains positive.
        const auto r = upper < displaySpan * p ? displaySpan * p : std::min (upper, displayHighHz);
        const auto from = displayPosition (p);
        const auto to = displayPosition (r);
        band.displayCentre = 0.5f * (from + to);
        band.displayWidth = to - from;
    }
}

void TVKBrixCompressor::setBands (const float* crossoverList, int numCrossovers, int newNumBands,
                                  const BandSettings* settings, bool immediate) noexcept
{
    // Taken once per call, so the bands below are all scaled with the same tilt.
    timeTilt = timeTiltAmount;
    numBands = std::clamp (newNumBands, 1, maxBands);
    const auto given = crossoverList == nullptr ? 0 : std::clamp (numCrossovers, 0, maxCrossovers);

    for (size_t k = 0; k < bands.size(); ++k)
    {
        const auto isLast = k + 1 == bands.size();
        // The last band has no upper crossover, and a band beyond the given list gets the open
        // frequency instead of a read past the list.
        bands[k].crossover = ! isLast && static_cast<int> (k) < given ? crossoverList[k] : openCrossoverHz;
    }

    updateDisplayPositions();

    bank.setNumBands (numBands);

    for (int i = 0; i < numBands - 1; ++i)
    {
        const auto f = bands[static_cast<size_t> (i)].crossover;
        auto& last = crossovers[static_cast<size_t> (i)];

        // Retuning costs a filter design per filter: only on a change.
        if (! immediate && i < numCrossoversGiven && f == last)
            continue;

        // The bank and the dry all-pass are tuned together, so alignDry follows the crossovers the
        // split uses.
        bank.setCrossover (i, f, immediate);
        dryAllPasses[static_cast<size_t> (i)].setParameters (TVKIIRFilter::allPass, f, TVKFilterMath::butterworthQ,
                                                             0.0f, 0.0f, immediate);
        last = f;
    }

    // Never shrinks here, so going from four bands to two and back retunes only crossovers whose
    // frequency differs from the last one set.
    numCrossoversGiven = std::max (numCrossoversGiven, numBands - 1);

    // Without settings only the band layout changes; the processors keep what they had.
    if (settings == nullptr)
        return;

    for (int k = 0; k < numBands; ++k)
    {
        auto& band = bands[static_cast<size_t> (k)];
        // Copied afresh on each call, so the time scale multiplies the caller's attack and release
        // and does not build up from call to call.
        band.settings = settings[k];
        band.timeScale = 1.0f;

        if (numBands >= 2)
        {
            const auto c = band.displayCentre;
            const auto low = 1.0f + lowTiltFactor * timeTilt;
            // Two straight lines that meet at scale 1 in the middle of the display. With a tilt of
            // 0.5, a centre of 1/6 gives 3 - 2/3 = 2.33 and a centre of 5/6 gives 1 - 0.27 = 0.73.
            band.timeScale =
                c <= 0.5f ? low + 2.0f * c * (1.0f - low) : 1.0f + 2.0f * (c - 0.5f) * (highTiltFactor * timeTilt);
            band.settings.attack *= band.timeScale;
            band.settings.release *= band.timeScale;
        }

        band.processor.setSettings (band.settings, immediate);
    }
}

void TVKBrixCompressor::process (float* left, float* right, int numSamples) noexcept
{
    expectPreparedBlockSize (numSamples);
    // Held to the prepared size, as the copy below writes into a buffer of that length.
    numSamples = std::min (numSamples, preCompressionCopy.getNumSamples());

    if (numBands < 2)
    {
        // A single band works in place on the input and skips the bank; preCompressionCopy is not
        // refreshed on this path.
        bands[0].processor.processBlock (left, right, numSamples);
        return;
    }

    bank.processBlock (left, right, numSamples);
    auto& split = bank.getBands();

    // Has to happen before the processors run, because they overwrite the split in place.
    for (int ch = 0; ch < 2 * numBands; ++ch)
        preCompressionCopy.copyFrom (ch, 0, split, ch, 0, numSamples);

    for (int k = 0; k < numBands; ++k)
    {
        bands[static_cast<size_t> (k)].processor.processBlock (split.getWritePointer (2 * k),
                                                               split.getWritePointer (2 * k + 1), numSamples);
    }

    // The first band replaces the input and the others are added to it, so no unsplit signal
    // remains in the output.
    juce::FloatVectorOperations::copy (left, split.getReadPointer (0), numSamples);
    juce::FloatVectorOperations::copy (right, split.getReadPointer (1), numSamples);

    for (int k = 1; k < numBands; ++k)
    {
        juce::FloatVectorOperations::add (left, split.getReadPointer (2 * k), numSamples);
        juce::FloatVectorOperations::add (right, split.getReadPointer (2 * k + 1), numSamples);
    }
}

void TVKBrixCompressor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // A buffer with fewer than two channels is left as it is; channels after the second are not
    // touched.
    if (buffer.getNumChannels() < 2)
        return;

    process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
}

void TVKBrixCompressor::alignDry (float* left, float* right, int numSamples) noexcept
{
    // One all-pass per active crossover, run in series: four bands use three, a single band none.
    const auto count = std::clamp (numBands - 1, 0, static_cast<int> (dryAllPasses.size()));
    TVKMultiFilter<0, TVKIIRFilter>* allPasses[maxCrossovers] {};

    for (int i = 0; i < count; ++i)
        allPasses[i] = &dryAllPasses[static_cast<size_t> (i)];

    processSeries (allPasses, count, left, right, numSamples);
}
