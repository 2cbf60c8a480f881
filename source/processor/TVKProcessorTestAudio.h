#pragma once

#include <atomic>
#include <memory>

#include <juce_data_structures/juce_data_structures.h>

#include "dsp/samples/TVKInMemorySample.h"
#include "interface/TVKProcessorInterface.h"

/** The developer's test-sample player of the standalone wrapper: while the
    developer feature PLAY_STANDALONE_TEST_SAMPLE is on, it replaces the main
    input with a sample file (STANDALONE_TEST_SAMPLE_PATH_ID), looped. Outside
    the standalone wrapper it is never attached, holds no sample and never
    plays.

    The play position is one counter for every player in the process.

    Threads: construction, attachStandalone and destruction on the message
    thread; prepare where the processor prepares (it may load and resample, so
    never during render); render on the audio thread, without allocating,
    locking or logging; the settings listener runs on the thread that changes
    the setting and only stores the playing flag. */
class TVKProcessorTestAudio final : public TVKProcessorAccess, private juce::ValueTree::Listener
{
public:
    explicit TVKProcessorTestAudio (TVKProcessorInterface* processorInterface);
    ~TVKProcessorTestAudio() override;

    /** Gives the player a sample bound to the processor's format manager and
        follows the machine-wide settings. Once, in the standalone wrapper only. */
    void attachStandalone();

    /** Takes the host rate and the playing flag; converts a loaded sample to the
        host rate, or else loads the sample file the settings name. */
    void prepare (double hostRate);

    /** Overwrites the first numSamples of both channels with the sample while
        playing; leaves them alone otherwise. Either pointer may be null. */
    void render (float* left, float* right, int numSamples) noexcept;

    [[nodiscard]] bool isPlaying() const noexcept { return playing.load (std::memory_order_relaxed); }
    [[nodiscard]] double getHostSampleRate() const noexcept { return hostSampleRate; }
    /** Null until attachStandalone. */
    [[nodiscard]] const TVKInMemorySample* getSample() const noexcept { return sample.get(); }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    [[nodiscard]] bool readPlayingSetting() const;
    void loadSampleFromSettings();

    double hostSampleRate = 0.0;
    std::atomic<bool> playing { false };
    std::unique_ptr<TVKInMemorySample> sample;
    juce::ValueTree listenedSettings;

    // Shared by every player in the process; relaxed order is enough for a
    // position that only this loop reads and writes.
    static std::atomic<juce::int64> playPosition;

    JUCE_DECLARE_NON_COPYABLE (TVKProcessorTestAudio)
};
