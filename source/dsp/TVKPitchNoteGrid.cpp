#include "dsp/TVKPitchNoteGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int minFrameLength = 64;
constexpr int maxFrameLength = 4096;
constexpr float periodsPerFrame = 2.0f;
// Frames either side of a frame that its pitch is the path's mean over (the
// look-ahead's frames and as many before).
constexpr int smoothingReach = 2;
// A step between neighbouring frames this large (or larger) is a leap, which the mean stops at.
constexpr float smoothingLeapSemitones = 0.5f;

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

    following = {};

    if (framesSeen - 1 < historyLength)
        return {}; // the delayed frame lies before the first analysis

    // Back-track to the frame historyLength frames back, reading the path's
    // pitch (0: unvoiced) on the way and on to the frames before it that its
    // mean may reach.
    const auto steps = historyLength;
    const auto reach = std::min ({ steps, smoothingReach, framesSeen - 1 - steps });
    std::array<float, maxHistoryLength + 1> pathSemitones {}, pathFrequency {}, pathAperiodicity {};
    auto index = newest;

    for (int k = 0; k <= steps + reach; ++k)
    {
        const auto& onPath = frames[static_cast<size_t> (index)];
        pathFrequency[static_cast<size_t> (k)] = onPath.frequency[static_cast<size_t> (state)];
        pathSemitones[static_cast<size_t> (k)] = onPath.semitones[static_cast<size_t> (state)];
        pathAperiodicity[static_cast<size_t> (k)] = onPath.aperiodicity[static_cast<size_t> (state)];

        if (k == steps + reach)
            break;

        state = onPath.backPointer[static_cast<size_t> (state)];
        index = (index - 1 + ringSize) % ringSize;
    }

    // A frame's pitch is the path's mean over the widest span of frames
    // around it (up to `most` either side) that holds the voice without a
    // leap: one frame's noise is not a pitch movement, and a glide, being
    // symmetric about the frame, keeps its pitch.
    const auto smoothed = [&] (int at, int most)
    {
        for (int m = most; m > 0; --m)
        {
            auto held = true;

            for (int k = at - m; k <= at + m && held; ++k)
                held = pathFrequency[static_cast<size_t> (k)] > 0.0f &&
                       (k == at - m || std::abs (pathSemitones[static_cast<size_t> (k)] -
                                                 pathSemitones[static_cast<size_t> (k - 1)]) < smoothingLeapSemitones);

            if (held)
            {
                auto sum = 0.0f;
                for (int k = at - m; k <= at + m; ++k)
                    sum += pathFrequency[static_cast<size_t> (k)];
                return sum / static_cast<float> (2 * m + 1);
            }
        }

        return pathFrequency[static_cast<size_t> (at)];
    };

    // The frame after the answer on the same path: where the pitch is heading
    // (its mean reaches as far as the look-ahead lets it).
    if (steps > 0)
        following = { smoothed (steps - 1, std::min (reach, steps - 1)),
                      pathAperiodicity[static_cast<size_t> (steps - 1)] };

    return { smoothed (steps, reach), pathAperiodicity[static_cast<size_t> (steps)] };
}
