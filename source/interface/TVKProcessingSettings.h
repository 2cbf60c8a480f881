#pragma once

#include <juce_data_structures/juce_data_structures.h>

class TVKProcessorInterface;

/** The two settings that shape processing: the oversampling exponent and the
    internal block size index, in the "Global_Properties" tree that presets
    store. Changes reach the audio thread through the two flags, which block
    processing reads and clears.

    Threads: the tree and the flags are written on the message thread (preset
    application, while processing is suspended by the fade protocol) and read
    by prepare and block processing. */
class TVKProcessingSettings
{
public:
    static inline const juce::Identifier treeType { "Global_Properties" };
    static inline const juce::Identifier oversamplingFactorId { "OversamplingFactor" };
    static inline const juce::Identifier internalBlockSizeId { "InternalBlockSize" };

    static constexpr int defaultOversamplingExponent = 0;
    static constexpr int maximumOversamplingExponent = 2;
    static constexpr int defaultInternalBlockSizeIndex = 5;

    /** Reference rate above which the internal block grows with the rate. */
    static constexpr double referenceSampleRate = 44100.0;

    explicit TVKProcessingSettings (TVKProcessorInterface* processorInterface);

    int getOversamplingExponent() const;
    int getInternalBlockSizeIndex() const;

    /** 8, 16, 32, 64, 128 or 256 samples by index; any other index gives 256. */
    static int internalBlockSizeForIndex (int index) noexcept;

    /** The graph's block size: the table size scaled by the rate above 44.1 kHz,
        capped at the (oversampled) host block. */
    static int graphBlockSizeFor (int index, double oversampledRate, int oversampledBlockSize) noexcept;

    /** Takes a preset's "Global_Properties" section: the exponent clamped to
        0..2, the index as it is; a changed value raises its flag. */
    void applyGlobalProperties (const juce::ValueTree& section);

    TVKProcessorInterface* processor;
    juce::ValueTree settingsTree { treeType };
    bool oversamplingChanged = false;
    bool blockSizeChanged = false;
    float lastBpmScalar = -1.0f;
};
