/*
 * Turns a stream of mono samples into a smoothed spectrum curve for displays. The audio side
 * pushes mids into a ring without taking the lock; the analyser's thread drains the ring into a
 * circular history, and once enough is new it windows, transforms and smooths a frame and builds a
 * path. Displays copy that path when its version differs from theirs. The lock guards the history,
 * the tables and the path between the threads. The thread runs only while a consumer is visible,
 * and analyses nothing until prepare has run.
 */
#include "nodes/effects/TVKFrequencyAnalyzer.h"
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/TVKDspMath.h"

namespace
{
// A new frame needs at least a quarter of its samples to be new, so successive frames overlap by
// up to three quarters.
constexpr int hopSamples = TVKFrequencyAnalyzer::fftSize / 4;
constexpr int frameWaitMs = 16;
// Counted per analysed frame, so the fall in dB per second depends on how often frames complete.
constexpr float releasePerFrameDb = 1.5f; // how fast a falling bin sinks
constexpr float tiltDbPerOctave = 1.5f;
constexpr int pushChunk = 256; // samples mixed on the stack per ring write
// Path numbers unique across analysers, so that a display handed another
// analyser never takes its path for the one it holds.
std::atomic<std::uint64_t> nextVersion { 0 };
} // namespace

TVKFrequencyAnalyzer::TVKFrequencyAnalyzer (TVKProcessorInterface* processorInterface, TVKSpscRing<float>& feed)
    : TVKProcessorAccess (processorInterface), juce::Thread ("TVKFrequencyAnalyzerThread"), input (feed)
{
    history.assign (fftSize, 0.0f);
    window.resize (fftSize);
    frame.resize (fftSize);
    smoothedDb.assign (fftSize / 2 + 1, minDb);

    for (int i = 0; i < fftSize; ++i)
        window[static_cast<size_t> (i)] =
            static_cast<float> (0.5 - 0.5 * std::cos (TVKDspMath::twoPi<double> * i / fftSize));
}

TVKFrequencyAnalyzer::~TVKFrequencyAnalyzer()
{
    // The thread uses the members, so it has to stop before they are destroyed.
    stopThread (stopTimeoutMs);
}

void TVKFrequencyAnalyzer::prepare (float newSampleRate)
{
    // juce::CriticalSection is re-entrant, so setFrequencyRange can take the same lock again
    // below.
    const juce::ScopedLock scopedLock (lock);

    if (newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;
        tiltTable.setNumBins (fftSize / 2 + 1, fftSize);
        setFrequencyRange (minimumHz, maximumHz);
        // setFrequencyRange rebuilds only when the bin count changes. Two rates can give the same
        // count, for instance when both are capped at fftSize / 2, yet each bin's frequency has
        // moved, so the tables are rebuilt here regardless.
        rebuildDisplayTables();
    }

    tiltTable.update (tiltDbPerOctave, 0.0f, sampleRate);
    clearInput();
    prepared = true;
}

// Call with the lock held: the analyser's thread pops the same ring and writes the same history.
void TVKFrequencyAnalyzer::clearInput() noexcept
{
    input.discardAll();
    std::fill (history.begin(), history.end(), 0.0f);
    historyStart = 0;
    samplesSinceAnalysis = 0;
    std::fill (smoothedDb.begin(), smoothedDb.end(), minDb);
}

void TVKFrequencyAnalyzer::pushMid (TVKSpscRing<float>& feed, int numSamples, const float* const* channels) noexcept
{
    // A full feed has no reader: its analyser empties it when its display shows.
    if (numSamples <= 0 || channels == nullptr || channels[0] == nullptr || feed.getFreeSpace() <= 0)
        return;

    const auto* left = channels[0];
    // A mono juce::AudioBuffer ends its channel list with a null pointer; the left channel then
    // counts twice and the mid equals it.
    const auto* right = channels[1] != nullptr ? channels[1] : channels[0];
    std::array<float, pushChunk> mid;

    for (int start = 0; start < numSamples; start += pushChunk)
    {
        const auto n = std::min (pushChunk, numSamples - start);

        for (int i = 0; i < n; ++i)
            mid[static_cast<size_t> (i)] = 0.5f * (left[start + i] + right[start + i]);

        if (feed.push (mid.data(), n) < n)
            return; // full: the analyser is behind, the rest of the block is dropped
    }
}

void TVKFrequencyAnalyzer::setFrequencyRange (float newMinimumHz, float newMaximumHz)
{
    const juce::ScopedLock scopedLock (lock);
    // Ends given in the wrong order are swapped, and the minimum is held to 1 Hz because
    // rebuildDisplayTables divides by it and takes a logarithm.
    minimumHz = std::max (1.0f, std::min (newMinimumHz, newMaximumHz));
    maximumHz = std::max (newMinimumHz, newMaximumHz);

    const auto binWidth = (sampleRate > 0.0f ? sampleRate : 44100.0f) / static_cast<float> (fftSize);
    // The count stops at half the transform size, the Nyquist bin. Until prepare has set a rate,
    // 44100 stands in.
    const auto bins = std::min (fftSize / 2, static_cast<int> (maximumHz / binWidth));

    if (bins != numBinsShown)
    {
        numBinsShown = bins;
        rebuildDisplayTables();
    }
}

void TVKFrequencyAnalyzer::rebuildDisplayTables()
{
    binX.assign (static_cast<size_t> (numBinsShown + 1), 0.0f);
    const auto binWidth = (sampleRate > 0.0f ? sampleRate : 44100.0f) / static_cast<float> (fftSize);
    const auto span = std::log (maximumHz / minimumHz);

    for (int k = 0; k <= numBinsShown; ++k)
    {
        // Bins below the minimum, bin 0 included, land on the left edge. The scale is logarithmic:
        // from 20 to 20000 Hz, 200 Hz sits a third of the way across, log(10) / log(1000).
        const auto frequency = std::max (static_cast<float> (k) * binWidth, minimumHz);
        const auto proportion = span > 0.0f ? std::log (frequency / minimumHz) / span : 0.0f;
        binX[static_cast<size_t> (k)] =
            static_cast<float> (displayBounds.getX()) + proportion * static_cast<float> (displayBounds.getWidth());
    }
}

bool TVKFrequencyAnalyzer::getConsumerFlag (const void* consumer, juce::Rectangle<int> bounds, bool visible)
{
    {
        const juce::ScopedLock scopedLock (lock);

        // A hidden consumer's bounds are ignored. All consumers share one set of bounds, so the
        // path follows the last visible one that asked.
        if (visible && bounds != displayBounds)
        {
            displayBounds = bounds;
            rebuildDisplayTables();
        }

        consumers[consumer] = visible;
    }

    const auto anyVisible =
        std::any_of (consumers.begin(), consumers.end(), [] (const auto& entry) { return entry.second; });

    if (! anyVisible && isThreadRunning())
    {
        active = false;
        // Stopped without holding the lock: analyseLatest needs it, and a thread blocked on it
        // could not exit before the timeout.
        stopThread (stopTimeoutMs);
        const juce::ScopedLock scopedLock (lock);
        clearInput();
    }
    else if (anyVisible && ! isThreadRunning())
    {
        {
            const juce::ScopedLock scopedLock (lock);
            // With no reader the feed filled up with old audio, so it is emptied before the thread
            // starts; otherwise the first curve would show sound from when the display was hidden.
            clearInput();
        }
        active = true;
        startThread();
    }

    return anyVisible;
}

bool TVKFrequencyAnalyzer::getSpectrumSnapshot (juce::Path& destination, std::uint64_t& version)
{
    const juce::ScopedLock scopedLock (lock);
    newPath = false;

    if (version == currentVersion)
        return false;

    destination = currentPath;
    version = currentVersion;
    return true;
}

bool TVKFrequencyAnalyzer::analyseLatest()
{
    const juce::ScopedLock scopedLock (lock);

    if (! prepared)
        return false;

    // Everything queued goes into the history, which keeps the newest frame.
    for (auto pending = input.getNumReady(); pending > 0;)
    {
        // Each pop stops at the end of the history. With 100 slots left and 250 samples pending,
        // it takes 100, wraps to index 0 and takes the other 150. Afterwards historyStart marks
        // the oldest sample.
        const auto taken = input.pop (history.data() + historyStart, std::min (pending, fftSize - historyStart));
        historyStart = (historyStart + taken) % fftSize;
        samplesSinceAnalysis += taken;
        pending -= taken;
    }

    if (samplesSinceAnalysis < hopSamples)
        return false;

    samplesSinceAnalysis = 0;

    // Reading from historyStart puts the samples in time order, oldest first, under the window.
    for (int i = 0; i < fftSize; ++i)
        frame[static_cast<size_t> (i)] =
            history[static_cast<size_t> ((historyStart + i) % fftSize)] * window[static_cast<size_t> (i)];

    fft.performForward (frame.data());

    juce::Path path;
    // An unscaled transform gives such a sine a magnitude of fftSize / 2, and the window's mean of
    // 0.5 halves that to fftSize / 4, hence the factor 4 / fftSize.
    const auto scale = 4.0f / static_cast<float> (fftSize); // Hann-windowed sine of amplitude 1 reads 0 dB
    const auto height = static_cast<float> (displayBounds.getHeight());
    const auto top = static_cast<float> (displayBounds.getY());

    // Bin 0 has no place on a logarithmic axis and is skipped. Staying below fftSize / 2 keeps the
    // index 2 * k + 1 inside the frame.
    for (int k = 1; k <= numBinsShown && k < fftSize / 2; ++k)
    {
        const auto re = frame[static_cast<size_t> (2 * k)];
        const auto im = frame[static_cast<size_t> (2 * k + 1)];
        const auto db = TVKDspMath::gainToDecibels (std::sqrt (re * re + im * im) * scale, minDb) + tiltTable.dbAt (k);
        auto& smoothed = smoothedDb[static_cast<size_t> (k)];
        // Rises show at once, falls are limited: a bin at -20 dB whose new level is -40 dB moves
        // to -21.5 dB.
        smoothed = std::max (db, smoothed - releasePerFrameDb);

        const auto y = top + height * (maxDb - juce::jlimit (minDb, maxDb, smoothed)) / (maxDb - minDb);
        const auto x = binX[static_cast<size_t> (k)];

        if (k == 1)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    // Compared here, on the analyser's thread, so that a display shown a
    // spectrum standing still copies and compares nothing.
    if (path != currentPath)
    {
        currentPath.swapWithPath (path);
        // fetch_add returns the value before the increment, so the numbers handed out start at 1.
        currentVersion = nextVersion.fetch_add (1) + 1;
    }

    newPath = true;

    return true;
}

void TVKFrequencyAnalyzer::run()
{
    while (! threadShouldExit())
    {
        analyseLatest();
        // A wait rather than a sleep, so that stopThread can wake the thread at once.
        wait (frameWaitMs);
    }
}
