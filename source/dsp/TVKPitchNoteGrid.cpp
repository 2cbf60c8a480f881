#include "dsp/TVKPitchNoteGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int minFrameLength = 64;
constexpr int maxFrameLength = 4096;
constexpr float periodsPerFrame = 2.0f;

float toSemitones (float hz) noexcept
{
    return 12.0f * std::log2 (hz / 440.0f);
}
} // namespace

void TVKPitchNoteGrid::configure (float newMinHz, float newMaxHz, double analysisRate, int hopSamples) noexcept
{
    minHz = std::max (1.0f, std::min (newMinHz, newMaxHz));
    maxHz = std::max (newMinHz, newMaxHz);

    const auto longestPeriod = analysisRate / static_cast<double> (minHz);
    const auto wanted = static_cast<int> (std::ceil (periodsPerFrame * longestPeriod));
    frameLength = minFrameLength;

    while (frameLength < wanted && frameLength < maxFrameLength)
        frameLength *= 2;

    freeGlidePerHop = glideSemitonesPerSecond * static_cast<float> (hopSamples / analysisRate);
    reset();
}

void TVKPitchNoteGrid::setHistoryLength (int numFrames) noexcept
{
    const auto clamped = std::clamp (numFrames, 0, maxHistoryLength);

    if (clamped != historyLength)
    {
        historyLength = clamped;
        reset();
    }
}

void TVKPitchNoteGrid::reset() noexcept
{
    following = {};
    newest = -1;
    framesSeen = 0;
}

float TVKPitchNoteGrid::transitionCost (const Frame& from, int fromState, const Frame& to, int toState) const noexcept
{
    const auto fromVoiced = fromState != 0;
    const auto toVoiced = toState != 0;

    if (fromVoiced != toVoiced)
        return toVoiced ? to.switchOnCost : to.switchOffCost;

    if (! fromVoiced)
        return 0.0f;

    const auto move =
        std::abs (to.semitones[static_cast<size_t> (toState)] - from.semitones[static_cast<size_t> (fromState)]);
    return std::min (maxJumpCost, jumpCostPerSemitone * std::max (0.0f, move - freeGlidePerHop));
}

TVKPitchNoteGrid::Decision TVKPitchNoteGrid::push (const Candidate* candidates, int numCandidates) noexcept
{
    return push (candidates, numCandidates, VoicingEdge {});
}

TVKPitchNoteGrid::Decision TVKPitchNoteGrid::push (const Candidate* candidates, int numCandidates,
                                                   VoicingEdge edge) noexcept
{
    const auto ringSize = static_cast<int> (frames.size());
    const auto previousIndex = newest;
    newest = (newest + 1) % ringSize;
    auto& frame = frames[static_cast<size_t> (newest)];

    const auto count = std::clamp (std::min (numCandidates, candidateCount), 0, maxCandidateSlots);
    frame.numStates = count + 1;
    const auto edgeCost =
        voicingSwitchCost * std::clamp (edge.aperiodicity / std::max (unvoicedCost, 1.0e-3f), 0.0f, 1.0f);
    frame.switchOnCost = edge.kind == VoicingEdge::Kind::onset ? edgeCost : voicingSwitchCost;
    frame.switchOffCost = edge.kind == VoicingEdge::Kind::release ? edgeCost : voicingSwitchCost;
    frame.frequency[0] = 0.0f;
    frame.aperiodicity[0] = 1.0f;
    frame.semitones[0] = 0.0f;

    std::array<float, stateSlots> localCost {};
    localCost[0] = unvoicedCost;

    for (int i = 0; i < count; ++i)
    {
        const auto s = static_cast<size_t> (i + 1);
        frame.frequency[s] = candidates[i].frequency;
        frame.aperiodicity[s] = candidates[i].aperiodicity;
        frame.semitones[s] = toSemitones (std::max (candidates[i].frequency, 1.0f));
        localCost[s] = candidates[i].cost;
    }

    if (framesSeen == 0)
    {
        for (int s = 0; s < frame.numStates; ++s)
        {
            frame.pathCost[static_cast<size_t> (s)] = localCost[static_cast<size_t> (s)];
            frame.backPointer[static_cast<size_t> (s)] = -1;
        }
    }
    else
    {
        const auto& previous = frames[static_cast<size_t> (previousIndex)];

        for (int s = 0; s < frame.numStates; ++s)
        {
            auto best = std::numeric_limits<float>::max();
            int bestFrom = 0;

            for (int p = 0; p < previous.numStates; ++p)
            {
                const auto cost = previous.pathCost[static_cast<size_t> (p)] + transitionCost (previous, p, frame, s);

                if (cost < best)
                {
                    best = cost;
                    bestFrom = p;
                }
            }

            frame.pathCost[static_cast<size_t> (s)] = best + localCost[static_cast<size_t> (s)];
            frame.backPointer[static_cast<size_t> (s)] = bestFrom;
        }
    }

    // Keep the costs small: only their differences matter.
    const auto lowest = *std::min_element (frame.pathCost.begin(), frame.pathCost.begin() + frame.numStates);
    int state = 0;

    for (int s = 0; s < frame.numStates; ++s)
    {
        frame.pathCost[static_cast<size_t> (s)] -= lowest;

        if (frame.pathCost[static_cast<size_t> (s)] <= 0.0f)
            state = s;
    }

    framesSeen = std::min (framesSeen + 1, ringSize);

    // Back-track to the frame historyLength frames back (or the oldest one kept).
    const auto steps = std::min (historyLength, framesSeen - 1);
    auto index = newest;

    following = {};

    for (int i = 0; i < steps; ++i)
    {
        if (i == steps - 1)
        {
            // The frame after the answer on the same path: where the pitch is heading.
            const auto& next = frames[static_cast<size_t> (index)];
            following = { next.frequency[static_cast<size_t> (state)], next.aperiodicity[static_cast<size_t> (state)] };
        }

        state = frames[static_cast<size_t> (index)].backPointer[static_cast<size_t> (state)];
        index = (index - 1 + ringSize) % ringSize;
    }

    if (framesSeen - 1 < historyLength)
    {
        following = {};
        return {}; // the delayed frame lies before the first analysis
    }

    const auto& answer = frames[static_cast<size_t> (index)];
    return { answer.frequency[static_cast<size_t> (state)], answer.aperiodicity[static_cast<size_t> (state)] };
}
