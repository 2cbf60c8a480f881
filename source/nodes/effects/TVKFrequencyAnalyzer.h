#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "base/TVKSpscRing.h"
#include "dsp/TVKFFT.h"
#include "dsp/TVKSpectralTiltTable.h"
#include "interface/TVKProcessorInterface.h"
#include "nodes/readouts/TVKSpectrumAnalyzerFace.h"

/** Spectrum analyser behind the rack's response displays: a node pushes its
    signal into a feed (pushMid), and the analyser that a display holds for
    that feed turns the latest frame, on a background thread, into a smoothed,
    tilted dB spectrum and a path in the display's pixel space. What was
    queued before a display showed is dropped when the thread starts.

    Threads: pushMid on the audio thread (the feed's producer; it drops what
    does not fit, and pushes nothing into a full feed); prepare,
    setFrequencyRange, getConsumerFlag and getSpectrumSnapshot on the message
    thread. The feed's consumer side, the analysis and the path swap run under
    the lock: on the analyser thread, or on the caller of analyseLatest. The
    feed outlives the analyser. */
class TVKFrequencyAnalyzer final : public TVKSpectrumAnalyzerFace, public TVKProcessorAccess, private juce::Thread
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    // Stopping waits for the thread however long a loaded machine takes: a thread
    // killed by force takes the host down.
    static constexpr int stopTimeoutMs = -1;
    static constexpr float minDb = -90.0f;
    static constexpr float maxDb = 6.0f;

    /** The analyser of one feed, which it alone consumes. */
    TVKFrequencyAnalyzer (TVKProcessorInterface* processorInterface, TVKSpscRing<float>& feed);
    ~TVKFrequencyAnalyzer() override;

    /** For the rate the feed runs at. */
    void prepare (float newSampleRate);

    /** Queues the mid signal of two channels (or one) in the feed, unless it is full. */
    static void pushMid (TVKSpscRing<float>& feed, int numSamples, const float* const* channels) noexcept;

    void setFrequencyRange (float minimumHz, float maximumHz);

    /** Records a display's visibility (and, when visible, its bounds); starts
        the thread for the first visible display and stops it after the last. */
    bool getConsumerFlag (const void* consumer, juce::Rectangle<int> bounds, bool visible) override;

    bool getSpectrumSnapshot (juce::Path& destination, std::uint64_t& version) override;

    /** One analysis step (what the thread runs): takes what is queued and
        analyses the newest frame; false when too little has arrived since
        the last analysis. */
    bool analyseLatest();

    TVKSpectralTiltTable tiltTable;
    std::atomic<bool> prepared { false };
    std::atomic<bool> newPath { false };
    std::atomic<bool> active { false };

    [[nodiscard]] int getNumBinsShown() const noexcept { return numBinsShown; }
    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] bool isRunning() const noexcept override { return isThreadRunning(); }
    [[nodiscard]] bool isPrepared() const noexcept override { return prepared.load(); }
    [[nodiscard]] bool hasNewPath() const noexcept override { return newPath.load(); }

private:
    void run() override;
    void clearInput() noexcept;
    void rebuildDisplayTables();

    juce::CriticalSection lock;
    float sampleRate = 0.0f;
    float minimumHz = 20.0f;
    float maximumHz = 20000.0f;
    int numBinsShown = fftSize / 2;
    juce::Rectangle<int> displayBounds;
    std::map<const void*, bool> consumers;

    TVKSpscRing<float>& input;
    std::vector<float> history; // the newest fftSize samples, oldest at historyStart
    int historyStart = 0;
    int samplesSinceAnalysis = 0;

    TVKFFT fft { fftOrder };
    std::vector<float> window, frame, smoothedDb, binX;
    juce::Path currentPath;
    /** currentPath's number: a new one only when an analysis changes the path. */
    std::uint64_t currentVersion = 0;
};
