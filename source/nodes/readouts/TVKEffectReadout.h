#pragma once

#include <algorithm>
#include <array>

#include "nodes/readouts/TVKReadout.h"
#include "services/base/TVKSpscRing.h"

/** What the rack's spectrum displays read of an effect node: the mid signal
    before the effect and, for the EQ and the filter, after it, at the rate in
    sampleRate (0 until the node is first prepared). Each feed has one reader,
    the spectrum analyser of the display that shows it (TVKFrequencyAnalyzer
    takes from it on its own thread). While nobody reads, a feed fills up and
    the node stops pushing into it. */
struct TVKEffectReadout final : TVKReadout
{
    static constexpr auto readoutKind = TVKReadoutKind::effect;
    /** Four analysis frames of the analyser. */
    static constexpr int feedCapacity = 8192;

    enum Feed
    {
        inputSpectrum,
        outputSpectrum,
        maxFeeds
    };

    explicit TVKEffectReadout (int numFeedsToKeep)
        : TVKReadout (readoutKind), numFeeds (std::clamp<int> (numFeedsToKeep, 0, maxFeeds))
    {
        for (int k = 0; k < numFeeds; ++k)
            spectrumFeeds[static_cast<size_t> (k)].setCapacity (feedCapacity);
    }

    /** The feed; null for one this effect does not keep. */
    [[nodiscard]] TVKSpscRing<float>* getSpectrumFeed (Feed feed) noexcept
    {
        return feed >= 0 && feed < numFeeds ? &spectrumFeeds[static_cast<size_t> (feed)] : nullptr;
    }

    const int numFeeds;
    std::array<TVKSpscRing<float>, maxFeeds> spectrumFeeds;
    TVKReadoutValue<float> sampleRate { 0.0f };
};
