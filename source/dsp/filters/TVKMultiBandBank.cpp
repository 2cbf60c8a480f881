/*
 * Splits stereo audio into neighbouring frequency bands, and separately measures how far a later
 * stage changed each band's peak level. The bank peels bands off from the bottom: each split
 * low-passes the remainder into its own band, high-passes what is left, and all-passes the bands
 * already taken. A vector pass handles a split while its settings stand still, and the filters'
 * own block code finishes whatever that pass leaves. Band k always occupies channels 2k and 2k +
 * 1, a layout the gain measurement shares.
 */
#include "dsp/filters/TVKMultiBandBank.h"
#include "dsp/TVKWideClones.h"

#include <algorithm>

namespace
{
constexpr float defaultCrossoversHz[] { 200.0f, 2000.0f, 8000.0f };

} // namespace

void TVKMultiBandBank::setNumBands (int n) noexcept
{
    // At least one band remains, so numActiveUnits never goes negative; with one band no split
    // runs and the input is copied straight to channels 0 and 1.
    numBands = std::clamp (n, 1, maxBands);
    numActiveUnits = numBands - 1;
}

void TVKMultiBandBank::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);

    // Every unit is prepared, active or not, so setNumBands can raise the count later without
    // another prepare. The default crossovers replace any set earlier, so a caller's own have to
    // follow this call.
    for (size_t k = 0; k < units.size(); ++k)
    {
        auto& unit = units[k];
        unit.lowPass.prepare (newSampleRate, maximumBlockSize);
        unit.highPass.prepare (newSampleRate, maximumBlockSize);

        for (auto& allPass : unit.allPasses)
            allPass.prepare (newSampleRate, maximumBlockSize);

        setCrossover (static_cast<int> (k), defaultCrossoversHz[k], true);
    }

    bands.setSize (2 * maxBands, std::max (1, static_cast<int> (maximumBlockSize)), false, true, false);
}

void TVKMultiBandBank::setCrossover (int unit, float frequencyHz, bool immediate) noexcept
{
    if (unit < 0 || unit >= maxUnits)
        return;

    auto& u = units[static_cast<size_t> (unit)];
    u.lowPass.setParameters (TVKIIRFilter::lowPass, frequencyHz, immediate);
    u.highPass.setParameters (TVKIIRFilter::highPass, frequencyHz, immediate);

    // The all-passes take the same frequency and the same immediate flag as the split, because
    // they copy its phase into the lower bands and have to move with it.
    for (auto& allPass : u.allPasses)
        allPass.setParameters (TVKIIRFilter::allPass, frequencyHz, TVKFilterMath::butterworthQ, 0.0f, 0.0f, immediate);
}

void TVKMultiBandBank::processBlock (const float* left, const float* right, int numSamples) noexcept
{
    // The band buffer holds one prepared block; a longer one is the caller's
    // fault, and is cut only to keep the writes inside the buffer.
    expectPreparedBlockSize (numSamples);
    numSamples = std::min (numSamples, bands.getNumSamples());

    if (numSamples <= 0)
        return;

    // Filter by filter over the block: each keeps its own state, so the order
    // of the samples through every filter is that of a sample-by-sample pass.
    auto* restL = bands.getWritePointer (2 * numActiveUnits);
    // The remainder lives in the top band's channels, so it needs no copy at the end. With three
    // bands it is channels 4 and 5: unit 0 fills 0 and 1, unit 1 fills 2 and 3, and what is left
    // there is the top band.
    auto* restR = bands.getWritePointer (2 * numActiveUnits + 1);
    std::copy (left, left + numSamples, restL);
    std::copy (right, right + numSamples, restR);

    for (int k = 0; k < numActiveUnits; ++k)
    {
        auto& unit = units[static_cast<size_t> (k)];
        auto* lowL = bands.getWritePointer (2 * k);
        auto* lowR = bands.getWritePointer (2 * k + 1);
        // The return value counts the samples already split. Before start the remainder holds
        // high-passed audio, from start on still the unsplit input.
        const auto start = runSettledUnit (k, numSamples);

        if (start == numSamples)
            continue;

        // The low band needs its copy before the high-pass runs, since that overwrites the
        // remainder in place.
        std::copy (restL + start, restL + numSamples, lowL + start);
        std::copy (restR + start, restR + numSamples, lowR + start);
        const auto count = numSamples - start;
        unit.lowPass.processBlock (lowL + start, lowR + start, count);
        unit.highPass.processBlock (restL + start, restR + start, count);

        // Bands below this split get its phase so that all bands stay aligned.
        for (int b = 0; b < k; ++b)
            unit.allPasses[static_cast<size_t> (b)].processBlock (bands.getWritePointer (2 * b) + start,
                                                                  bands.getWritePointer (2 * b + 1) + start, count);
    }
}

TVK_WIDE_CLONES
int TVKMultiBandBank::runSettledUnit (int k, int numSamples) noexcept
{
#if defined(__SSE2__)
    auto& unit = units[static_cast<size_t> (k)];

    // The pass loads the coefficients once for the whole run, so a filter that is still ramping
    // sends the entire block to the ordinary code.
    if (! unit.lowPass.isSettled() || ! unit.highPass.isSettled())
        return 0;

    for (int b = 0; b < k; ++b)
        if (! unit.allPasses[static_cast<size_t> (b)].isSettled())
            return 0;

    // Every filter of the split in one pass, so their recursions overlap; a
    // runaway stops the pass before that sample, for the filters' own code.
    TVKIIRSectionLanes low0 (unit.lowPass.getSection (0, 0), unit.lowPass.getSection (1, 0));
    TVKIIRSectionLanes low1 (unit.lowPass.getSection (0, 1), unit.lowPass.getSection (1, 1));
    TVKIIRSectionLanes high0 (unit.highPass.getSection (0, 0), unit.highPass.getSection (1, 0));
    TVKIIRSectionLanes high1 (unit.highPass.getSection (0, 1), unit.highPass.getSection (1, 1));
    // Loaded for every k to keep the code simple, but run and stored only when the split has that
    // many bands below it.
    TVKIIRSectionLanes all0 (unit.allPasses[0].getSection (0, 0), unit.allPasses[0].getSection (1, 0));
    TVKIIRSectionLanes all1 (unit.allPasses[1].getSection (0, 0), unit.allPasses[1].getSection (1, 0));
    auto* restL = bands.getWritePointer (2 * numActiveUnits);
    auto* restR = bands.getWritePointer (2 * numActiveUnits + 1);
    auto* lowL = bands.getWritePointer (2 * k);
    auto* lowR = bands.getWritePointer (2 * k + 1);
    // The limits keep the second pair on existing channels for small k: with k = 0 both entries
    // point at channels 0 and 1, and the tests on k below keep unused entries from being touched.
    float* bandL[2] { bands.getWritePointer (0), bands.getWritePointer (std::min (2, 2 * k)) };
    float* bandR[2] { bands.getWritePointer (1), bands.getWritePointer (std::min (3, 2 * k + 1)) };
    int i = 0;

    for (; i < numSamples; ++i)
    {
        const auto x = TVKIIRSectionLanes::load (restL, restR, i);
        __m128d l0, l1, h0, h1, a0 {}, a1 {};

        // Each section's guard gathered in one mask, tested once: a section
        // after a runaway computes values that are then thrown away.
        auto inRange = low0.outputWithGuard (x, l0);
        inRange = _mm_and_pd (inRange, low1.outputWithGuard (l0, l1));
        inRange = _mm_and_pd (inRange, high0.outputWithGuard (x, h0));
        inRange = _mm_and_pd (inRange, high1.outputWithGuard (h0, h1));

        if (k > 0)
            inRange = _mm_and_pd (inRange, all0.outputWithGuard (TVKIIRSectionLanes::load (bandL[0], bandR[0], i), a0));

        if (k > 1)
            inRange = _mm_and_pd (inRange, all1.outputWithGuard (TVKIIRSectionLanes::load (bandL[1], bandR[1], i), a1));

        // One bit per channel, so 3 means that left and right are in range in every section.
        // Leaving here, before any commit or save, keeps the states and buffers as they were after
        // sample i - 1.
        if (_mm_movemask_pd (inRange) != 3)
            break;

        low0.commit();
        low1.commit();
        high0.commit();
        high1.commit();
        TVKIIRSectionLanes::save (l1, lowL, lowR, i);
        TVKIIRSectionLanes::save (h1, restL, restR, i);

        if (k > 0)
        {
            all0.commit();
            TVKIIRSectionLanes::save (a0, bandL[0], bandR[0], i);
        }

        if (k > 1)
        {
            all1.commit();
            TVKIIRSectionLanes::save (a1, bandL[1], bandR[1], i);
        }
    }

    // The states go back to the filters even after an early stop, because processBlock continues
    // from them: a stop at sample 100 of 512 leaves it the last 412.
    for (auto* section : { &low0, &low1, &high0, &high1 })
        section->store();

    if (k > 0)
        all0.store();

    if (k > 1)
        all1.store();

    return i;
#else
    juce::ignoreUnused (k, numSamples);
    // Without SSE2 no sample is done here, and processBlock runs the whole block through the
    // filters.
    return 0;
#endif
}

void TVKMultiBandBank::reset() noexcept
{
    for (auto& unit : units)
    {
        unit.lowPass.reset();
        unit.highPass.reset();

        for (auto& allPass : unit.allPasses)
            allPass.reset();
    }

    bands.clear();
}

void TVKMultiBandGainDifference::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
    workBuffer.setSize (numWorkChannels, std::max (1, static_cast<int> (maximumBlockSize)), false, true, false);
    // setSize leaves a buffer of unchanged size alone, so a second prepare with the same block
    // size would otherwise keep old audio.
    workBuffer.clear();
    ready = true;
}

void TVKMultiBandGainDifference::updateGainInfo (const juce::AudioBuffer<float>& afterCompression) noexcept
{
    // Takes the work buffer as the signal before compression, at its full prepared size. The other
    // buffer must have at least as many channels and samples, or nothing is published.
    updateGainInfo (workBuffer, afterCompression, workBuffer.getNumChannels() / 2, workBuffer.getNumSamples());
}

void TVKMultiBandGainDifference::updateGainInfo (const juce::AudioBuffer<float>& before,
                                                 const juce::AudioBuffer<float>& afterCompression, int numBands,
                                                 int numSamples) noexcept
{
    const auto numChannels = 2 * numBands;

    // A mismatch drops the whole update, so readers keep the last published result rather than a
    // partial one.
    if (! ready || numBands < 0 || numBands > maxBands || before.getNumChannels() < numChannels ||
        before.getNumSamples() < numSamples || afterCompression.getNumChannels() < numChannels ||
        afterCompression.getNumSamples() < numSamples)
        return;

    const auto n = numSamples;
    // A buffer marked as cleared is known to be silent, so its peaks are 0 without a scan.
    const auto outputCleared = afterCompression.hasBeenCleared();
    auto& next = published.getWriteSlot();
    // The slot may still hold an earlier result; clearing it keeps bands beyond numBands from
    // showing old values.
    next = {};
    next.numBands = numBands;

    for (int k = 0; k < next.numBands; ++k)
    {
        auto& info = next.bands[static_cast<size_t> (k)];
        info.inputPeakLeft = before.getMagnitude (2 * k, 0, n);
        info.inputPeakRight = before.getMagnitude (2 * k + 1, 0, n);
        info.outputPeakLeft = outputCleared ? 0.0f : afterCompression.getMagnitude (2 * k, 0, n);
        info.outputPeakRight = outputCleared ? 0.0f : afterCompression.getMagnitude (2 * k + 1, 0, n);
        // Linear amplitudes, not decibels: an input peak of 0.8 and an output peak of 0.5 give
        // -0.3, so negative values mean the level went down. The two peaks may come from different
        // samples of the block.
        info.differenceRight = info.outputPeakRight - info.inputPeakRight;
        info.differenceLeft = info.outputPeakLeft - info.inputPeakLeft;
    }

    // Comes last, so that a reader is offered the slot only once every band is filled in.
    published.publish();
}

void TVKMultiBandGainDifference::reset() noexcept
{
    // The published result and the ready flag stay, so readers still get the last measurement
    // after a reset.
    workBuffer.clear();
}

TVKMultiBandGainDifference::Published TVKMultiBandGainDifference::getGainInfo() noexcept
{
    // Moves the read side on to the newest result first; without this the slot would keep showing
    // the earlier one.
    published.takeNewest();
    return published.getReadSlot();
}
