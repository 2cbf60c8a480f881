/*
 * Runs a stereo signal through a series of band filters and hands their settings to a display.
 * setBands tunes the filters and, when something differs, publishes a copy through a triple
 * buffer, so getDisplaySettings need not touch the bandSettings that the audio code uses. setSolo
 * chooses between the full chain and the difference one band makes. The number of bands is fixed
 * at construction, which keeps the two vectors the same length.
 */
#include "dsp/filters/TVKSimpleEQ.h"
#include "dsp/TVKWideClones.h"

#include <algorithm>

TVKSimpleEQ::TVKSimpleEQ (std::uint64_t bandCount)
    : bandSettings (static_cast<size_t> (bandCount)), bandFilters (static_cast<size_t> (bandCount))
{
}

void TVKSimpleEQ::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);

    // A prepared filter restarts its ramps at its defaults and clears its state.
    for (auto& filter : bandFilters)
        filter.prepare (newSampleRate, maximumBlockSize);
}

void TVKSimpleEQ::reset() noexcept
{
    for (auto& filter : bandFilters)
        filter.reset();
}

void TVKSimpleEQ::setBands (const BandSettings* records, size_t numRecords, bool immediate) noexcept
{
    const auto n = records == nullptr ? size_t { 0 } : std::min ({ bandFilters.size(), maxUpdatedBands, numRecords });
    auto changed = bandSettings.size() != n;

    // The comparison has to come before the next loop, which overwrites the old settings. That
    // loop tunes each covered band whether it changed or not; only publishing depends on the
    // result.
    for (size_t i = 0; i < n; ++i)
        if (bandSettings[i] != records[i])
            changed = true;

    for (size_t i = 0; i < n; ++i)
    {
        const auto& r = records[i];
        bandSettings[i] = r;
        bandFilters[i].setParameters (r.type, r.frequencyHz, r.q, 0.0f, r.gainDb, immediate);
    }

    if (changed)
    {
        auto& slot = published.getWriteSlot();

        // Every entry is written, because a triple buffer's write slot can still hold older
        // settings. With two bands, entries 2 and 3 become defaults, which are disabled.
        for (size_t i = 0; i < slot.size(); ++i)
            slot[i] = i < bandSettings.size() ? bandSettings[i] : BandSettings {};

        published.publish();
        settingsChanged.store (true, std::memory_order_relaxed);
    }
}

void TVKSimpleEQ::setSolo (std::uint64_t band, bool active) noexcept
{
    if (active && band >= bandFilters.size())
    {
        soloActive = false;
        return;
    }

    // While soloActive is true, soloBand is below the band count. Both process methods index with
    // it unchecked and rely on this.
    soloBand = band;
    soloActive = active;
}

void TVKSimpleEQ::processSample (float& left, float& right) noexcept
{
    const auto inLeft = left;
    const auto inRight = right;

    if (soloActive)
    {
        const auto band = static_cast<size_t> (soloBand);

        if (bandSettings[band].enabled)
            bandFilters[band].processSample (left, right);

        // A disabled band has left the samples as they were, so the difference is exactly zero.
        left -= inLeft;
        right -= inRight;
        return;
    }

    for (size_t i = 0; i < bandFilters.size(); ++i)
        if (bandSettings[i].enabled)
            bandFilters[i].processSample (left, right);
}

TVK_WIDE_CLONES
void TVKSimpleEQ::processBlock (float* left, float* right, int numSamples) noexcept
{
    expectPreparedBlockSize (numSamples);

    if (! soloActive)
    {
        for (size_t i = 0; i < bandFilters.size(); ++i)
            if (bandSettings[i].enabled)
                bandFilters[i].processBlock (left, right, numSamples);

        return;
    }

    const auto band = static_cast<size_t> (soloBand);

    // The filters work in place, so the input is saved first, in fixed arrays that need no
    // allocation. A block of 600 samples runs as 256, 256 and 88; the filter state carries over
    // between the chunks.
    for (int start = 0; start < numSamples; start += soloChunk)
    {
        const auto n = std::min (soloChunk, numSamples - start);
        auto* l = left + start;
        auto* r = right + start;
        std::copy (l, l + n, soloInputLeft.begin());
        std::copy (r, r + n, soloInputRight.begin());

        if (bandSettings[band].enabled)
            bandFilters[band].processBlock (l, r, n);

        for (int i = 0; i < n; ++i)
        {
            l[i] -= soloInputLeft[static_cast<size_t> (i)];
            r[i] -= soloInputRight[static_cast<size_t> (i)];
        }
    }
}

TVKSimpleEQ::DisplaySettings TVKSimpleEQ::getDisplaySettings() noexcept
{
    published.takeNewest();
    return published.getReadSlot();
}
