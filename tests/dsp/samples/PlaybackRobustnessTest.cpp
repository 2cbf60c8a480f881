/*
 * Plays a generated stereo sample through the playhead with mode, direction, loop, crossfade and
 * speed picked by the shared robustness harness, which is also given the highest level the output
 * may reach. For each frame Player reads at the playhead's position, mixes in the crossfade
 * partner and then advances. Once the playhead reports the end, Player stays silent until reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/samples/TVKSampleBase.h"
#include "dsp/samples/TVKSamplePlayhead.h"
#include "orvia_test/Robustness.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::ParameterPicker;
using orvia::test::RobustnessRow;

constexpr int sampleLength = 3000;

/** A loaded stereo sample made in memory: a full-scale saw left, a sine right. */
class MemorySample final : public TVKSampleBase
{
public:
    MemorySample() : left (sampleLength), right (sampleLength)
    {
        constexpr int sawPeriod = 97;
        constexpr double sinePeriod = 211.0;

        for (int i = 0; i < sampleLength; ++i)
        {
            // Runs from -1 at i = 0 to about 0.98 at i = 96 and then drops back, so the left
            // channel has a jump of nearly 2 every 97 frames.
            left[static_cast<size_t> (i)] = 2.0f * static_cast<float> (i % sawPeriod) / sawPeriod - 1.0f;
            right[static_cast<size_t> (i)] = static_cast<float> (std::sin (6.283185307179586 * i / sinePeriod));
        }

        // The vectors are members and are not resized after this, so the pointers stay valid.
        setSampleData (left.data(), right.data(), sampleLength, true);
    }

    int loadFile (const juce::File&) override { return loadOk; }

private:
    std::vector<float> left, right;
};

/** A sample player's reading: the playhead over the sample with its loop
    crossfade, as the player reads one note. A reset starts the note again in
    its direction (a ping-pong reflection turns the playhead round). */
struct Player
{
    MemorySample sample;
    TVKSamplePlayhead playhead;
    double increment = 1.0;
    std::int32_t direction = TVKSamplePlayhead::forward;
    bool playing = true;

    // The parameter step computes loopLength from playhead.end, so this has to run first.
    void prepare (float, float) { playhead.end = sampleLength; }

    void reset() noexcept
    {
        playhead.reset();
        // Set after the playhead's own reset, so that the picked direction holds whatever that
        // reset leaves.
        playhead.direction = direction;
        playing = true;
    }

    void processSample (float& l, float& r) noexcept
    {
        // Cleared first, so a finished note gives silence and not what the caller had in l and r.
        l = r = 0.0f;

        if (! playing)
            return;

        const auto position = static_cast<float> (playhead.position);
        const auto looping = playhead.playMode == TVKSamplePlayhead::loop;
        TVKSamplePlayhead::Crossfade crossfade;
        playhead.getLoopCrossfade (crossfade, position);
        sample.readStereo (position, position, l, r, looping);

        if (crossfade.active)
        {
            // With fadeOnly there is no partner to read: these zeros stay and the mix below just
            // scales the main reading by its weight.
            auto partnerLeft = 0.0f, partnerRight = 0.0f;

            if (! crossfade.fadeOnly)
                sample.readStereo (crossfade.partnerPosition, crossfade.partnerPosition, partnerLeft, partnerRight,
                                   looping);

            l = crossfade.weight * l + crossfade.partnerWeight * partnerLeft;
            r = crossfade.weight * r + crossfade.partnerWeight * partnerRight;
        }

        // Advancing after the read lets the first position sound. A false result is kept until the
        // next reset.
        playing = playhead.advance (increment);
    }
};

std::vector<RobustnessRow> playbackRows()
{
    // At the middle of the crossfade both weights are about 0.7071, so two readings at full scale
    // add up to 1.4142.
    return {
        // Equal-power crossfade weights: sqrt2 x full scale at most.
        DspRow<Player> ("SamplePlayhead", 1.4143f)
            .parameters (
                [] (Player& player, ParameterPicker& p, bool)
                {
                    auto& playhead = player.playhead;
                    playhead.playMode = p.pickInt (TVKSamplePlayhead::oneShot, TVKSamplePlayhead::pingPong);
                    player.direction = p.pickInt (TVKSamplePlayhead::forward, TVKSamplePlayhead::backward);
                    playhead.direction = player.direction;
                    playhead.start = p.pickInt (0, sampleLength / 4);
                    // The loop runs to the sample's end and is at least 100 frames long, so a
                    // crossfade of up to 400 can be longer than the loop or than the audio before
                    // it.
                    playhead.loopStart = p.pickInt (0, sampleLength - 100);
                    playhead.loopLength = playhead.end - playhead.loopStart;
                    playhead.crossfadeLength = p.pickInt (0, 400);
                    // An increment of 0 leaves the playhead standing on one frame.
                    player.increment = static_cast<double> (p.pick (0.0f, 4.0f));
                })
            .perSample ([] (Player& player, float& l, float& r) { player.processSample (l, r); }),
    };
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (PlaybackRobustness, playbackRows);
