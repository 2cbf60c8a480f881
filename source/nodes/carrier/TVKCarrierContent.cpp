/*
 * Finds the carrier's built-in sample or wavetable for an oscillator mode by a linear scan of the
 * constant index table. Both public lookups check the mode first and hand back an empty file when
 * nothing fits.
 */
#include "nodes/carrier/TVKCarrierContent.h"

#include "nodes/carrier/TVKCarrierContentIndex.h"

namespace
{
using Kind = TVKCarrierContentIndex::Kind;

constexpr int firstMode = 1;
constexpr int lastMode = 15;

// A scan of a couple of dozen constant entries: no allocation, no lock.
TVKEmbeddedFile findEntry (int oscillatorMode, Kind kind) noexcept
{
    for (size_t i = 0; i < TVKCarrierContentIndex::numEntries; ++i)
    {
        const auto& entry = TVKCarrierContentIndex::entries[i];
        if (entry.oscillatorMode == oscillatorMode && entry.kind == kind)
            return { entry.data, static_cast<size_t> (*entry.size) };
    }
    return {};
}

bool isMode (int oscillatorMode) noexcept
{
    return oscillatorMode >= firstMode && oscillatorMode <= lastMode;
}
} // namespace

TVKEmbeddedFile TVKCarrierContent::getSample (int oscillatorMode, SampleRateFamily family) noexcept
{
    if (! isMode (oscillatorMode))
        return {};

    return findEntry (oscillatorMode, family == SampleRateFamily::rate44100 ? Kind::sample44100 : Kind::sample48000);
}

TVKEmbeddedFile TVKCarrierContent::getWavetable (int oscillatorMode) noexcept
{
    // This check also stops a caller from asking for mode 0, the default table's own number,
    // directly.
    if (! isMode (oscillatorMode))
        return {};

    const auto own = findEntry (oscillatorMode, Kind::wavetable);
    // A mode without a table, such as 7, gets the entry stored under mode 0.
    return own.isEmpty() ? findEntry (TVKCarrierContentIndex::defaultWavetableMode, Kind::wavetable) : own;
}
