/*
 * Maps one type number to an engine and a variant of it, translates the shared cut-off, resonance,
 * spread and amount into that engine's own settings, and runs the audio through that engine alone.
 * setParameters limits the values, clears all engines when the type changes and configures the
 * selected one. The process methods then find the engine again from the stored type, so until the
 * first setParameters call the audio passes unchanged.
 */
#include "dsp/filters/TVKHybridFilter.h"

#include <algorithm>

namespace
{
struct IIRVariant
{
    int filterType;
    int stages;
};

// Indexed directly by the type number, so the order of the rows is part of the type numbering:
// type 5 is a high-pass run through four stages.
constexpr std::array<IIRVariant, TVKHybridFilter::firstMorphType> iirVariants { {
    { TVKIIRFilter::lowPass, 1 },
    { TVKIIRFilter::lowPass, 2 },
    { TVKIIRFilter::lowPass, 4 },
    { TVKIIRFilter::highPass, 1 },
    { TVKIIRFilter::highPass, 2 },
    { TVKIIRFilter::highPass, 4 },
    { TVKIIRFilter::bandPassNormalised, 1 },
    { TVKIIRFilter::bandPassNormalised, 2 },
    { TVKIIRFilter::notch, 1 },
    { TVKIIRFilter::notch, 2 },
    { TVKIIRFilter::peak, 1 },
    { TVKIIRFilter::lowShelf, 1 },
    { TVKIIRFilter::highShelf, 1 },
    { TVKIIRFilter::allPass, 1 },
    { TVKIIRFilter::allPass, 4 },
    { TVKIIRFilter::firstOrderLowPass, 1 },
    { TVKIIRFilter::firstOrderHighPass, 1 },
} };

// Indexed by type - firstCombType. The last entry, type 50, puts the second comb an octave below
// the first.
constexpr std::array<float, TVKHybridFilter::firstPhaserType - TVKHybridFilter::firstCombType> combRatios {
    1.0f, 1.25f, 1.3333334f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 0.5f
};

constexpr std::array<int, TVKHybridFilter::numTypes - TVKHybridFilter::firstPhaserType> phaserStages { 2, 3, 4,  5,
                                                                                                       6, 8, 10, 12 };

constexpr float iirQRange = 11.3f;
constexpr float morphQRange = 21.920309f;
constexpr float maximumGainDb = 24.0f;
constexpr float combFeedbackScale = 0.98f;
constexpr int morphSingleTypes = 11;
constexpr float morphSingleSteps = 10.0f;
constexpr float morphDoubleSteps = 9.0f;
} // namespace

TVKHybridFilter::Engine TVKHybridFilter::engineFor (int type) noexcept
{
    // The thresholds are tested in ascending order, each relying on the ones before: 16 is iir, 17
    // morph, 38 comb and 51 phaser. The unset type -1 also lands on iir, which is why the process
    // methods check for it first.
    if (type < firstMorphType)
        return Engine::iir;

    if (type < firstCombType)
        return Engine::morph;

    if (type < firstPhaserType)
        return Engine::comb;

    return Engine::phaser;
}

void TVKHybridFilter::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<4>::prepare (newSampleRate, maximumBlockSize);

    for (auto& stage : iirStages)
        stage.prepare (newSampleRate, maximumBlockSize);

    morph.prepare (newSampleRate, maximumBlockSize);
    combs.prepare (newSampleRate, maximumBlockSize);
    phaser.prepare (newSampleRate, maximumBlockSize);
}

void TVKHybridFilter::reset() noexcept
{
    for (auto& stage : iirStages)
        stage.reset();

    morph.reset();
    combs.reset();
    phaser.reset();
}

void TVKHybridFilter::configureIIR (const Parameters& p, bool immediate) noexcept
{
    const auto& variant = iirVariants[static_cast<size_t> (p.type)];
    activeIIRStages = variant.stages;
    // Resonance 0.5 gives a Q of about 6.36. Every stage of a cascade gets this same Q, so the
    // resonant peak grows with the number of stages.
    const auto q = TVKFilterMath::butterworthQ + iirQRange * p.resonance;
    // Amount is already limited to 0..1 for these types, so the gain runs from 0 to 24 dB and
    // never cuts.
    const auto gainDb = maximumGainDb * p.amount;

    for (int s = 0; s < variant.stages; ++s)
        iirStages[static_cast<size_t> (s)].setParameters (variant.filterType, p.cutoff, q, p.spread, gainDb, immediate);
}

void TVKHybridFilter::setParameters (const Parameters& parameters, bool immediate) noexcept
{
    auto p = parameters;
    // The type is limited first, because the ranges below and all table lookups depend on it.
    p.type = std::clamp (p.type, 0, numTypes - 1);
    const auto signedRange = p.type >= firstCombType;
    p.resonance = std::clamp (p.resonance, signedRange ? -1.0f : 0.0f, 1.0f);
    // Only the phaser takes a negative amount; resonance may be negative for the combs as well.
    p.amount = std::clamp (p.amount, p.type >= firstPhaserType ? -1.0f : 0.0f, 1.0f);
    p.spread = std::clamp (p.spread, -1.0f, 1.0f);
    const auto jump = immediate || ! smoothParameters;

    // The engines keep their memories while another one runs, so a switch without this reset would
    // let old audio ring out. The initial -1 never equals a limited type, so the first call always
    // resets.
    if (p.type != currentType)
    {
        currentType = p.type;
        reset();
    }

    switch (engineFor (p.type))
    {
        case Engine::iir:
            configureIIR (p, jump);
            break;
        case Engine::morph:
        {
            // Type 22 is index 5, one section at position 0.5. Type 28 is index 11, the first with
            // two sections, and starts again at position 0; type 37 reaches 1.
            const auto index = p.type - firstMorphType;
            const auto single = index < morphSingleTypes;
            const auto position = single ? static_cast<float> (index) / morphSingleSteps
                                         : static_cast<float> (index - morphSingleTypes) / morphDoubleSteps;
            morph.setParameters (single ? TVKTPTMorphFilter::singleOrder : TVKTPTMorphFilter::doubleOrder, p.cutoff,
                                 TVKFilterMath::butterworthQ + morphQRange * std::max (0.0f, p.resonance), p.spread,
                                 position, jump);
            break;
        }
        case Engine::comb:
        {
            const auto ratio = combRatios[static_cast<size_t> (p.type - firstCombType)];
            // The scale holds the feedback within -0.98..0.98, short of unity even at full
            // resonance.
            const auto feedback = combFeedbackScale * p.resonance;
            const auto factors = TVKFilterMath::spreadFactors (p.spread);
            // The ratio applies on top of the spread: with type 39 and no change from the spread
            // factors, a 400 Hz cut-off puts the second comb at 500 Hz.
            combs.first.setParameters (p.cutoff * factors.left, p.cutoff * factors.right, feedback, 0.0f, false, jump);
            combs.second.setParameters (p.cutoff * ratio * factors.left, p.cutoff * ratio * factors.right, feedback,
                                        0.0f, false, jump);
            break;
        }
        case Engine::phaser:
            phaser.setParameters (phaserStages[static_cast<size_t> (p.type - firstPhaserType)], p.cutoff, p.resonance,
                                  p.spread, p.amount, jump);
            break;
    }
}

void TVKHybridFilter::processSample (float* left, float* right) noexcept
{
    if (currentType < 0)
        return; // no type set yet: pass

    switch (getEngine())
    {
        case Engine::iir:
            for (int s = 0; s < activeIIRStages; ++s)
                iirStages[static_cast<size_t> (s)].processSample (*left, *right);
            break;
        case Engine::morph:
            morph.processSample (*left, *right);
            break;
        case Engine::comb:
            combs.processSample (left, right);
            break;
        case Engine::phaser:
            phaser.processSample (left, right);
            break;
    }
}

void TVKHybridFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    expectPreparedBlockSize (numSamples);

    if (currentType < 0)
        return; // no type set yet: pass

    if (getEngine() == Engine::iir)
    {
        // The stages are in series and each keeps its own state, so running them one after another
        // over the block matches a sample-by-sample pass.
        for (int s = 0; s < activeIIRStages; ++s)
            iirStages[static_cast<size_t> (s)].processBlock (left, right, numSamples);

        return;
    }

    if (getEngine() == Engine::morph)
    {
        morph.processBlock (left, right, numSamples);
        return;
    }

    // Combs and phaser have no block path here and go through processSample.
    for (int i = 0; i < numSamples; ++i)
        processSample (left + i, right + i);
}
