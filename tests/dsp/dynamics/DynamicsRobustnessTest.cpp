/*
 * Puts dynamics processors, detectors, a pan and a fade into one table for a shared robustness
 * harness. A row names the type, gives a bound and supplies lambdas that pick parameters and run
 * the processor by sample or by block; the limiter row adds a check of its own. Small adapters
 * give some types the prepare and reset pair, and two of them also hold a value that the lambdas
 * need later. The bounds rest on the largest gain that the drive and the picked ranges allow, so
 * widening a range may mean raising a bound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/TVKEnvelopeFollowerDetector.h"
#include "dsp/TVKFunctionalFadeOut.h"
#include "dsp/TVKLevelFollower.h"
#include "dsp/dynamics/TVKBrixCompressor.h"
#include "dsp/dynamics/TVKDualCompressor.h"
#include "dsp/dynamics/TVKDynamicsAmp.h"
#include "dsp/dynamics/TVKDynamicsHQ.h"
#include "dsp/dynamics/TVKEnvelopeDetector.h"
#include "dsp/dynamics/TVKPan.h"
#include "dsp/dynamics/TVKSoftClipLimiter.h"
#include "orvia_test/Robustness.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::ParameterPicker;
using orvia::test::RobustnessRow;

// Level detectors and followers report a level: |input| at most.
constexpr float levelBound = 1.0001f;

/** A detector with the rate its owner passes to the setter. */
struct Detector
{
    TVKEnvelopeDetector detector;
    // setTimes takes the rate as an argument, so prepare only stores it. It is 0 until then, which
    // makes prepare a precondition of the row's parameter lambda.
    float rate = 0.0f;

    void prepare (float newRate, float) { rate = newRate; }
    void reset() noexcept { detector.reset(); }
};

// Adapts a follower that takes its rate through a setter to the same prepare and reset pair as
// Detector; the second prepare argument has no use here.
struct Follower
{
    TVKLevelFollower follower;

    void prepare (float rate, float) { follower.setSampleRate (rate); }
    void reset() noexcept { follower.reset(); }
};

/** The follower node's detector and the decimation its node runs it at. */
struct FollowerDetector
{
    TVKEnvelopeFollowerDetector detector;
    // Written by the parameter lambda and read for each sample. reset leaves it alone, since it is
    // a setting and not signal state.
    int decimation = 1;

    void prepare (float rate, float) { detector.prepare (rate); }
    void reset() noexcept { detector.reset(); }
};

/** The owner requests fades at events of the input: a sample above 0.999
    asks for a fade-out, one below -0.999 for a fade-in. Blocks are split at
    the events, so any partition requests at the same samples. */
void fadeWithRequests (TVKFunctionalFadeOut& fade, float* left, float* right, int n)
{
    constexpr float eventLevel = 0.999f;
    int start = 0;

    for (int i = 0; i < n; ++i)
    {
        // Only the left channel is searched for events. The stretch processed below ends before i,
        // so this is still the input sample and not a faded one.
        const auto x = left[i];

        // A NaN fails this comparison and so counts as an event; it then fails x > 0 as well and
        // asks for a fade-in.
        if (std::abs (x) < eventLevel)
            continue;

        // Runs up to the event sample but not over it, so the request is made before that sample
        // is processed. With n = 5 and an event at 3, samples 0 to 2 go first, and 3 and 4 follow
        // in the last call. An event at sample 0 gives a length of 0, which process has to accept.
        fade.process (left + start, right + start, i - start);
        start = i;

        if (x > 0.0f)
            fade.requestFadeOut();
        else
            fade.requestFadeIn();
    }

    // Handles what follows the last event, or the whole block if there was none, as start is then
    // still 0.
    fade.process (left + start, right + start, n - start);
}

// Shared by the dual compressor and each band of the Brix one, so a range changed here touches the
// bounds of both rows. The 144 dB named there is a factor of about 1.6e7, under 1e8; four such
// bands sum to about 6.3e7, under 1e9.
TVKCompressorBandSettings pickBand (ParameterPicker& p)
{
    TVKCompressorBandSettings s;
    s.attack = p.pick (0.0f, 0.1f);
    s.release = p.pick (0.0f, 1.0f);
    // The two directions are switched independently, so a band may run both, one or neither.
    s.bypassUpward = p.coin();
    s.upwardThreshold = p.pick (-80.0f, 0.0f);
    s.upwardRatio = p.pick (1.0f, 64.0f);
    s.bypassDownward = p.coin();
    s.downwardThreshold = p.pick (-80.0f, 0.0f);
    s.downwardRatio = p.pick (1.0f, 64.0f);
    s.knee = p.pick (0.0f, 24.0f);
    s.stereoLink = p.pick (0.0f, 1.0f);
    s.makeupGain = p.pick (-24.0f, 24.0f);
    s.upwardRange = p.pick (0.0f, 36.0f);
    return s;
}

std::vector<RobustnessRow> dynamicsRows()
{
    return {
        // Driven at +20 dB with the side chain taken from the input (right
        // inverted); upward modes boost by at most 24 dB.
        DspRow<TVKDynamicsAmp> ("DynamicsAmp", 1000.0f)
            .drive (10.0f)
            .parameters (
                [] (TVKDynamicsAmp& amp, ParameterPicker& p, bool immediate)
                {
                    // A boost of 24 dB is a factor of about 15.8. On top of the drive of 10 that
                    // makes about 158, under the row's 1000.
                    amp.setParameters (p.pickInt (0, 4), p.pick (0.0f, 0.1f), p.pick (0.0f, 1.0f),
                                       p.pick (-80.0f, 10.0f), p.pick (1.0f, 100.0f), p.pick (0.0f, 1.0f),
                                       p.pickInt (0, 2), immediate);
                })
            .perSample (
                [] (TVKDynamicsAmp& amp, float& l, float& r)
                {
                    // Copies, so the side chain keeps the input values while the amp writes its
                    // output to l and r.
                    auto sideLeft = l, sideRight = -r;
                    amp.processSample (l, r, sideLeft, sideRight);
                }),

        // The section's gains applied to its own side chain; the upward range
        // is picked up to 72 dB (beyond its edge).
        DspRow<TVKDynamicsHQ> ("DynamicsHQ", 1.0e6f)
            .parameters (
                [] (TVKDynamicsHQ& section, ParameterPicker& p, bool immediate)
                {
                    section.setParameters (p.pickInt (0, 1), p.pick (0.0f, 0.1f), p.pick (0.0f, 1.0f),
                                           p.pick (-80.0f, 0.0f), p.pick (1.0f, 64.0f), p.pick (0.0f, 1.0f),
                                           p.pick (0.0f, 36.0f), p.pick (0.0f, 24.0f), immediate);
                })
            .perSample (
                [] (TVKDynamicsHQ& section, float& l, float& r)
                {
                    // The gains come back in decibels and are turned into factors below: -20 dB
                    // gives 10^-1 = 0.1. The 72 dB named above is a factor of about 4000, far
                    // under the row's 1e6.
                    float gainLeft = 0.0f, gainRight = 0.0f;
                    section.computeGainReduction (l, r, gainLeft, gainRight);
                    l *= std::pow (10.0f, 0.05f * gainLeft);
                    r *= std::pow (10.0f, 0.05f * gainRight);
                }),

        // Upward range and make-up, each picked up to 72 dB beyond its edge, add up to 144 dB.
        DspRow<TVKDualCompressor> ("DualCompressor", 1.0e8f)
            .parameters ([] (TVKDualCompressor& compressor, ParameterPicker& p, bool immediate)
                         { compressor.setSettings (pickBand (p), immediate); })
            .perSample ([] (TVKDualCompressor& compressor, float& l, float& r) { compressor.processSample (l, r); }),

        // Up to four such bands summed.
        DspRow<TVKBrixCompressor> ("BrixCompressor", 1.0e9f)
            .parameters (
                [] (TVKBrixCompressor& brix, ParameterPicker& p, bool immediate)
                {
                    // The whole array is filled, so no entry reaches setBands without picked
                    // settings, whichever number the pickInt below yields.
                    std::array<TVKCompressorBandSettings, TVKBrixCompressor::maxBands> bands;

                    for (auto& band : bands)
                        band = pickBand (p);

                    // The first three are drawn independently, so they may come in any order or
                    // lie close together; the last two are fixed.
                    const std::array<float, 5> crossovers { p.pick (20.0f, 20000.0f), p.pick (20.0f, 20000.0f),
                                                            p.pick (20.0f, 20000.0f), 21000.0f, 22000.0f };
                    brix.setBands (crossovers.data(), static_cast<int> (crossovers.size()), p.pickInt (1, 3),
                                   bands.data(), immediate);
                })
            .block ([] (TVKBrixCompressor& brix, float* l, float* r, int n) { brix.process (l, r, n); }),

        // Driven at +20 dB: mode 0 passes that, the limiting modes never pass full scale.
        DspRow<TVKSoftClipLimiter> ("SoftClipLimiter", 10.0001f)
            .drive (10.0f)
            .parameters ([] (TVKSoftClipLimiter& limiter, ParameterPicker& p, bool)
                         { limiter.setMode (p.pickInt (0, 2)); })
            .block ([] (TVKSoftClipLimiter& limiter, float* l, float* r, int n) { limiter.processBlock (l, r, n); })
            .check (
                [] (TVKSoftClipLimiter& limiter, const float* l, const float* r, int n)
                {
                    // Mode 0 passes the driven signal, so the ceiling is a rule for modes 1 and 2
                    // only.
                    if (limiter.getMode() != 1 && limiter.getMode() != 2)
                        return;

                    // A NaN fails the <= comparison, so it is reported here as well as a sample
                    // that is too loud.
                    for (int i = 0; i < n; ++i)
                        ASSERT_TRUE (std::abs (l[i]) <= TVKSoftClipLimiter::ceiling &&
                                     std::abs (r[i]) <= TVKSoftClipLimiter::ceiling)
                            << "sample " << i << " passes the ceiling: " << l[i] << ", " << r[i];
                }),

        // The owner's law here: linear, each side at most the input.
        DspRow<TVKPan> ("Pan", 1.0001f)
            .parameters ([] (TVKPan& pan, ParameterPicker& p, bool immediate)
                         { pan.setPan (p.pick (-1.0f, 1.0f), immediate); })
            .perSample (
                [] (TVKPan& pan, float& l, float& r)
                {
                    // Taken once per sample and used for both sides, because the call advances the
                    // ramp. At -1 the factors are 1 and 0, at 0 both are 0.5, at 1 they are 0 and
                    // 1.
                    const auto position = pan.getNextValue();
                    l *= 0.5f * (1.0f - position);
                    r *= 0.5f * (1.0f + position);
                }),

        DspRow<Detector> ("EnvelopeDetector", levelBound)
            .parameters ([] (Detector& d, ParameterPicker& p, bool)
                         { d.detector.setTimes (p.pick (0.0f, 0.1f), p.pick (0.0f, 2.0f), d.rate); })
            .perSample ([] (Detector& d, float& l, float& r) { l = r = d.detector.processSample (l); }),

        DspRow<Follower> ("LevelFollower", levelBound)
            .parameters (
                [] (Follower& f, ParameterPicker& p, bool)
                {
                    f.follower.mode = p.pickInt (0, 3);
                    // Both time ranges start at 0, so the follower has to cope with an attack or
                    // release of no length.
                    f.follower.setAttackTime (p.pick (0.0f, 0.1f));
                    f.follower.setReleaseTime (p.pick (0.0f, 2.0f));
                })
            .perSample ([] (Follower& f, float& l, float& r)
                        { l = r = f.follower.processSample (std::max (std::abs (l), std::abs (r))); }),

        // Its output is a modulation value in 0 .. 1.
        DspRow<FollowerDetector> ("EnvelopeFollowerDetector", levelBound)
            .parameters (
                [] (FollowerDetector& f, ParameterPicker& p, bool)
                {
                    f.detector.setParameters (p.pick (0.0f, 0.1f), p.pick (0.0f, 2.0f), p.pick (-1.0f, 1.0f));
                    f.decimation = p.pickInt (1, 8);
                })
            .perSample ([] (FollowerDetector& f, float& l, float& r)
                        { l = r = f.detector.process (l, r, f.decimation); }),

        // The fade only ever lowers the gain.
        DspRow<TVKFunctionalFadeOut> ("FunctionalFadeOut", 1.0001f)
            .parameters (
                [] (TVKFunctionalFadeOut& fade, ParameterPicker& p, bool)
                {
                    // Zero lies in both ranges, so a fade without length and a hold without
                    // samples have to work too.
                    fade.fadeSeconds = p.pick (0.0f, 0.1f);
                    fade.holdSamples = p.pickInt (0, 2048);
                })
            .block (fadeWithRequests),
    };
}
} // namespace

// The function is handed over by name; a further processor joins the table through a row in its
// list.
ORVIA_ROBUSTNESS_TABLE (DynamicsRobustness, dynamicsRows);
