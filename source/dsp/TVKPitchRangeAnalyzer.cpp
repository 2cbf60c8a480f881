/*
 * Sorts the pitches found in queued audio into three ranges and suggests the lowest one that a
 * phrase reaches often enough. pushSamples queues samples and marks the stream positions where
 * some were dropped. run takes fixed blocks off the queue, has the estimator analyse each stretch
 * between marks, and counts the voiced results. prepare has to come first, because pushing and
 * analysing do nothing until the ring exists.
 */
#include "dsp/TVKPitchRangeAnalyzer.h"

#include <algorithm>

namespace
{
constexpr float lowLimitHz = 100.0f;
constexpr float midLimitHz = 220.0f;
constexpr float highLimitHz = 5500.0f;
// The widest preset's limits (preset 0).
constexpr float widestMinHz = 21.205399f;
constexpr float widestMaxHz = 5428.582f;
// The audio side never wakes the thread (that would lock a mutex), so the
// thread polls, often enough that the ring (about 21 ms at 192 kHz) never
// fills between two looks.
constexpr int idleWaitMs = 5;
} // namespace

TVKPitchRangeAnalyzer::TVKPitchRangeAnalyzer (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface), juce::Thread ("TVKPitchRangeAnalyzerThread"),
      estimator (processorInterface, false)
{
}

TVKPitchRangeAnalyzer::~TVKPitchRangeAnalyzer()
{
    // The thread works on this object's members, so it has to end before they are destroyed.
    stopThread (stopTimeoutMs);
}

void TVKPitchRangeAnalyzer::prepare (double sampleRate)
{
    {
        const juce::ScopedLock scopedLock (lock);

        if (inputRing == nullptr)
        {
            inputRing = std::make_unique<InputRing>();
            inputRing->blockBuffer.setSize (1, blockSize);
        }

        // lastRate starts at 48000, so without everPrepared a first prepare at that rate would
        // leave the estimator unprepared. Threshold and hop are read only here: changing them at
        // an unchanged rate has no effect.
        if (sampleRate != lastRate || ! everPrepared)
        {
            lastRate = sampleRate;
            estimator.setFrequencyRange (widestMinHz, widestMaxHz);
            estimator.setThreshold (settings.threshold);
            estimator.setHopSeconds (settings.hopSeconds);
            estimator.prepare (sampleRate, estimatorTargetRate);
            samplePeriod = 1.0 / sampleRate;
        }

        everPrepared = true;
        prepared = true;
        resetUnlocked();
    }

    if (! isThreadRunning())
        startThread();
}

void TVKPitchRangeAnalyzer::reset()
{
    const juce::ScopedLock scopedLock (lock);
    resetUnlocked();
}

// The caller holds the lock, as prepare, reset and analyseQueuedBlock do. Marks are positions in
// the sample stream, so they are discarded along with the samples.
void TVKPitchRangeAnalyzer::resetUnlocked() noexcept
{
    if (inputRing != nullptr)
    {
        inputRing->samples.discardAll();
        inputRing->gaps.discardAll();
        inputRing->blockBuffer.isClear = false;
        inputRing->blockBuffer.clear();
    }

    pendingGap = noGap;
    estimateCounts.fill (0);
    suggestedRange = -1;
    estimator.reset();
    unvoicedTime = 0.0;
}

int TVKPitchRangeAnalyzer::pushSamples (const float* samples, int numSamples) noexcept
{
    if (inputRing == nullptr || numSamples <= 0)
        return 0;

    auto& ring = *inputRing;
    const auto taken = ring.samples.push (samples, numSamples);

    // A splice of two stretches of voice reads as a low pitch: mark it, once.
    if (taken < numSamples)
    {
        const auto position = ring.samples.getWriteCount();

        // While the ring stays full the write count stands still, so repeated short pushes share
        // one mark. A mark that found no room is not remembered, so another short push at that
        // position tries again.
        if (position != lastGapPosition && ring.gaps.push (position))
            lastGapPosition = position;
    }

    return taken;
}

// Returns the block offset of the next mark at or after from, or blockSize if the block has none.
// A mark beyond the block stays in pendingGap: with blockStart 2048, a mark at 2500 gives 452,
// while one at 3072 waits for the next block and gives 0 there.
int TVKPitchRangeAnalyzer::nextGapOffset (std::size_t blockStart, std::size_t from) noexcept
{
    auto& gaps = inputRing->gaps;

    while (pendingGap != noGap || gaps.pop (pendingGap))
    {
        if (pendingGap < from) // behind: its samples were discarded
        {
            pendingGap = noGap;
            continue;
        }

        if (pendingGap >= blockStart + static_cast<std::size_t> (blockSize))
            return blockSize;

        return static_cast<int> (pendingGap - blockStart);
    }

    return blockSize;
}

void TVKPitchRangeAnalyzer::classify (float pitchHz) noexcept
{
    if (pitchHz <= 0.0f)
        return;

    // Each estimate counts in one slot at most: exactly 100 Hz goes to slot 2, and 5500 Hz or more
    // goes nowhere.
    if (pitchHz < lowLimitHz)
        ++estimateCounts[3];
    else if (pitchHz < midLimitHz)
        ++estimateCounts[2];
    else if (pitchHz < highLimitHz)
        ++estimateCounts[1];
}

bool TVKPitchRangeAnalyzer::analyseQueuedBlock()
{
    const juce::ScopedLock scopedLock (lock);

    if (inputRing == nullptr || ! prepared)
        return false;

    if (resetRequested.exchange (false, std::memory_order_acq_rel))
    {
        resetUnlocked();
        return false;
    }

    auto& ring = *inputRing;

    if (ring.samples.getNumReady() < blockSize)
        return false;

    auto* block = ring.blockBuffer.getWritePointer (0);
    // Taken before the pop, so it is the stream position of block[0], from which the marks are
    // measured.
    const auto blockStart = ring.samples.getReadCount();
    ring.samples.pop (block, blockSize);

    auto voicedInBlock = false;
    auto gap = nextGapOffset (blockStart, blockStart);
    auto* pitches = pitchBuffer.data();
    auto* analysedAt = analysisPositions.data();

    // The block in runs between the gaps, the estimator starting afresh at each.
    for (int i = 0; i < blockSize;)
    {
        if (i == gap)
        {
            estimator.reset();
            pendingGap = noGap;
            // Searching from one past this sample keeps the mark just handled from being found
            // again.
            gap = nextGapOffset (blockStart, blockStart + static_cast<std::size_t> (i) + 1);
        }

        const auto end = gap > i ? std::min (gap, blockSize) : blockSize;
        const auto numAnalysed = estimator.processBlock (block + i, pitches, end - i, analysedAt);

        for (int k = 0; k < numAnalysed; ++k)
        {
            if (const auto pitch = pitches[analysedAt[k]]; pitch > 0.0f)
            {
                classify (pitch);
                voicedInBlock = true;
            }
        }

        i = end;
    }

    // A phrase ends after the hold time without voice; its estimates are dropped,
    // the suggestion stays.
    if (voicedInBlock)
    {
        unvoicedTime = 0.0;
    }
    else
    {
        // At 48 kHz a block adds about 21.3 ms, so the default limit of 0.5 s is reached at the
        // 24th unvoiced block in a row.
        unvoicedTime += blockSize * samplePeriod;

        if (unvoicedTime >= settings.unvoicedTimeLimit)
            estimateCounts.fill (0);
    }

    // The lowest range the phrase has reached decides; between phrases the
    // last suggestion stays.
    if (estimateCounts[3] >= settings.lowCount)
        suggestedRange = 3;
    else if (estimateCounts[2] >= settings.midCount)
        suggestedRange = 2;
    else if (estimateCounts[1] >= settings.highCount)
        suggestedRange = 1;

    return true;
}

void TVKPitchRangeAnalyzer::run()
{
    while (! threadShouldExit())
    {
        if (! analyseQueuedBlock())
            wait (idleWaitMs);
    }
}
