/*
 * Gives each spectrum feed that the readout offers its own analyser and passes rate and range on
 * to them. A feed the readout lacks leaves a null slot, which the loops skip and get returns as
 * null.
 */
#include "nodes/effects/TVKEffectAnalyzers.h"

TVKEffectAnalyzers::TVKEffectAnalyzers (TVKProcessorInterface* processorToUse, TVKEffectReadout& readoutToUse)
    : readout (readoutToUse)
{
    for (int feed = 0; feed < TVKEffectReadout::maxFeeds; ++feed)
        if (auto* ring = readout.getSpectrumFeed (static_cast<TVKEffectReadout::Feed> (feed)))
            analyzers[static_cast<size_t> (feed)] = std::make_unique<TVKFrequencyAnalyzer> (processorToUse, *ring);
}

TVKEffectAnalyzers::~TVKEffectAnalyzers() = default;

TVKFrequencyAnalyzer* TVKEffectAnalyzers::get (TVKEffectReadout::Feed feed) const noexcept
{
    return feed >= 0 && feed < TVKEffectReadout::maxFeeds ? analyzers[static_cast<size_t> (feed)].get() : nullptr;
}

void TVKEffectAnalyzers::prepareForNode()
{
    const auto rate = readout.sampleRate.get();

    // Written as a negated comparison so that a NaN rate is turned away along with zero and
    // negative ones.
    if (! readout.prepared.get() || ! (rate > 0.0f))
        return;

    // An analyser already at this rate is left alone: preparing it again would clear its history
    // and drop the curve to the floor.
    for (auto& analyzer : analyzers)
        if (analyzer != nullptr && (! analyzer->prepared || analyzer->getSampleRate() != rate))
            analyzer->prepare (rate);
}

void TVKEffectAnalyzers::setFrequencyRange (float minimumHz, float maximumHz)
{
    for (auto& analyzer : analyzers)
        if (analyzer != nullptr)
            analyzer->setFrequencyRange (minimumHz, maximumHz);
}
