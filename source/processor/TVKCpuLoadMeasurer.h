#pragma once

#include <atomic>
#include <optional>

#include <juce_audio_basics/juce_audio_basics.h>

/** The processor's CPU-load measurement. Switched from any thread (an
    atomic), run on the audio thread around every measured block; nothing
    here allocates or logs. */
class TVKCpuLoadMeasurer
{
public:
    void reset (double sampleRate, int blockSize);

    /** Starts measuring one block; a timer still running is registered first. */
    void beginBlock (int blockSize);

    /** Registers the block's elapsed time with the load measurer. */
    void endBlock();

    /** The smoothed load as a proportion, clamped to 0..1; 0 while measuring is off. */
    float getLoad() const;

    void setEnabled (bool shouldMeasure) noexcept { enabled.store (shouldMeasure, std::memory_order_relaxed); }
    [[nodiscard]] bool isEnabled() const noexcept { return enabled.load (std::memory_order_relaxed); }

    juce::AudioProcessLoadMeasurer loadMeasurer;
    std::optional<juce::AudioProcessLoadMeasurer::ScopedTimer> blockTimer;

private:
    std::atomic<bool> enabled { false };
};
