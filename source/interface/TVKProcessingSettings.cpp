/*
 * Stores the oversampling and block size choices in a value tree and derives the graph's block
 * size from them. Applying a preset section compares each value with the stored one and raises a
 * flag only on a difference, so reloading equal settings triggers no change.
 */
#include "interface/TVKProcessingSettings.h"

#include <array>

namespace
{
constexpr std::array<int, 6> internalBlockSizes { 8, 16, 32, 64, 128, 256 };
// Must equal the largest table entry, as it stands in for indexes outside the table.
constexpr int largestInternalBlockSize = 256;
} // namespace

TVKProcessingSettings::TVKProcessingSettings (TVKProcessorInterface* processorInterface)
    : processor (processorInterface)
{
    // Writing the defaults puts both properties in the tree itself, rather than only in the
    // getters' fallbacks.
    if (! settingsTree.hasProperty (oversamplingFactorId))
        settingsTree.setProperty (oversamplingFactorId, defaultOversamplingExponent, nullptr);

    if (! settingsTree.hasProperty (internalBlockSizeId))
        settingsTree.setProperty (internalBlockSizeId, defaultInternalBlockSizeIndex, nullptr);
}

int TVKProcessingSettings::getOversamplingExponent() const
{
    return static_cast<int> (settingsTree.getProperty (oversamplingFactorId, defaultOversamplingExponent));
}

int TVKProcessingSettings::getInternalBlockSizeIndex() const
{
    return static_cast<int> (settingsTree.getProperty (internalBlockSizeId, defaultInternalBlockSizeIndex));
}

int TVKProcessingSettings::internalBlockSizeForIndex (int index) noexcept
{
    if (juce::isPositiveAndBelow (index, static_cast<int> (internalBlockSizes.size())))
        return internalBlockSizes[static_cast<size_t> (index)];

    return largestInternalBlockSize;
}

int TVKProcessingSettings::graphBlockSizeFor (int index, double oversampledRate, int oversampledBlockSize) noexcept
{
    const auto tableSize = internalBlockSizeForIndex (index);
    // Index 5 at 96000 Hz gives 256 * 96000 / 44100, cut to 557; a 512-sample block then caps it
    // at 512. Rates below the reference count as the reference, so the table size never shrinks.
    const auto scaled =
        static_cast<int> (tableSize * (juce::jmax (referenceSampleRate, oversampledRate) / referenceSampleRate));
    return juce::jmin (scaled, oversampledBlockSize);
}

void TVKProcessingSettings::applyGlobalProperties (const juce::ValueTree& section)
{
    if (section.hasProperty (oversamplingFactorId))
    {
        // Clamping precedes the comparison: a stored 2 and an incoming 5 compare equal, and no
        // flag is raised.
        const auto exponent =
            juce::jlimit (0, maximumOversamplingExponent, static_cast<int> (section[oversamplingFactorId]));

        if (exponent != getOversamplingExponent())
        {
            oversamplingChanged = true;
            settingsTree.setProperty (oversamplingFactorId, exponent, nullptr);
        }
    }

    // A section without this property leaves the current index and its flag untouched.
    if (section.hasProperty (internalBlockSizeId))
    {
        const auto index = static_cast<int> (section[internalBlockSizeId]);

        if (index != getInternalBlockSizeIndex())
        {
            blockSizeChanged = true;
            settingsTree.setProperty (internalBlockSizeId, index, nullptr);
        }
    }
}
