#pragma once

#include <array>
#include <atomic>
#include <memory>

#include <juce_core/juce_core.h>

#include "base/TVKSpscRing.h"
#include "dsp/TVKChannelBuffer.h"
#include "dsp/TVKPitchEstimator.h"
#include "interface/TVKProcessorInterface.h"

/** Background analyser of the pitch detection node: finds which pitch-range
    preset fits the singer and publishes it (1 to 3, -1 for none).

    Threads: the node (audio thread) is the producer of the input ring and
    never waits or wakes anyone; the analyser thread polls the ring as its
    consumer. prepare and reset run under the analyser's lock, which the
    consumer side holds while it analyses one block. The editor reads the
    suggestion (atomic) on the message thread. */
class TVKPitchRangeAnalyzer : public TVKProcessorAccess, public juce::Thread
{
public:
    static constexpr int blockSize = 1024;
    /** Ring slots; the ring queues up to ringCapacity - 1 samples. */
    static constexpr int ringCapacity = 4096;
    // Stopping waits for the thread however long a loaded machine takes: a thread
    // killed by force takes the host down.
    static constexpr int stopTimeoutMs = -1;
    static constexpr double estimatorTargetRate = 24000.0;
    static constexpr int maxQueuedGaps = 16;

    /** Estimates per preset, lowest first: how many voiced estimates below
        each limit make that preset the suggestion. */
    struct Settings
    {
        double unvoicedTimeLimit = 0.5; // seconds without voice that end a phrase
        float hopSeconds = 0.03f;
        float threshold = 0.1f;
        int lowCount = 2;  // estimates below 100 Hz for preset 3
        int midCount = 1;  // below 220 Hz for preset 2
        int highCount = 1; // below 5500 Hz for preset 1
    };

    struct InputRing
    {
        TVKSpscRing<float> samples { ringCapacity - 1 };
        // Positions in the sample stream where a full ring cut a push short:
        // the samples on either side are not contiguous.
        TVKSpscRing<std::size_t> gaps { maxQueuedGaps };
        TVKChannelBuffer blockBuffer; // 1 x blockSize
    };

    explicit TVKPitchRangeAnalyzer (TVKProcessorInterface* processorInterface);
    ~TVKPitchRangeAnalyzer() override;

    /** Makes the input ring (once), re-prepares the estimator when the rate
        changed, resets and starts the thread. Not on the audio thread's hot path. */
    void prepare (double sampleRate);

    /** Empties the ring, clears the block buffer, the collected estimates, the
        suggestion and the estimator. Takes the lock. */
    void reset();

    /** Any thread, without waiting: the analyser thread resets (as reset does)
        before it looks at the ring again. */
    void requestReset() noexcept { resetRequested.store (true, std::memory_order_release); }

    /** Audio thread: copies what fits into the ring (the rest is dropped, and
        the analysis starts afresh where the samples stop being contiguous);
        returns the samples taken. */
    int pushSamples (const float* samples, int numSamples) noexcept;

    [[nodiscard]] int getSuggestedRange() const noexcept { return suggestedRange.load (std::memory_order_relaxed); }
    [[nodiscard]] bool isPrepared() const noexcept { return prepared.load(); }

    /** Analyses one queued block if there is one; what the thread runs. */
    bool analyseQueuedBlock();

    void run() override;

    Settings settings;
    std::unique_ptr<InputRing> inputRing;
    juce::CriticalSection lock;

private:
    void resetUnlocked() noexcept;
    void classify (float pitchHz) noexcept;
    int nextGapOffset (std::size_t blockStart, std::size_t from) noexcept;

    static constexpr std::size_t noGap = ~std::size_t {};

    TVKPitchEstimator estimator;
    // The estimator's output of a run and where its analyses fell (consumer side).
    std::array<float, blockSize> pitchBuffer {};
    std::array<int, blockSize> analysisPositions {};
    std::atomic<int> suggestedRange { -1 };
    double lastRate = 48000.0;
    double samplePeriod = 1.0 / 48000.0;
    double unvoicedTime = 0.0;
    std::array<int, 4> estimateCounts {};
    std::atomic<bool> prepared { false };
    std::atomic<bool> resetRequested { false };
    bool everPrepared = false;
    std::size_t pendingGap = noGap;      // consumer side
    std::size_t lastGapPosition = noGap; // producer side
};
