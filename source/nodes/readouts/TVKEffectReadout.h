#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>

#include "base/TVKSpscRing.h"
#include "base/TVKTripleBuffer.h"
#include "nodes/readouts/TVKDelayReverbRecords.h"
#include "nodes/readouts/TVKEffectDisplayValues.h"
#include "nodes/readouts/TVKFilterShifterRecords.h"
#include "nodes/readouts/TVKReadout.h"

/** The band filter of the delay, distortion and reverb as a display draws it:
    the left channel's biquads of its upper edge (a low-pass) and its lower
    edge (a high-pass, left out while lowerEdgeEnabled is off), at the rate
    the filter runs at (0 before the first prepare). */
struct TVKBandpassResponse
{
    /** y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2; the default passes everything. */
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

        [[nodiscard]] bool operator== (const Biquad& other) const noexcept
        {
            return b0 == other.b0 && b1 == other.b1 && b2 == other.b2 && a1 == other.a1 && a2 == other.a2;
        }
    };

    /** |H| of a biquad at a frequency; 1 without a rate. */
    [[nodiscard]] static double magnitudeOf (const Biquad& c, double frequencyHz, double rate) noexcept
    {
        if (! (rate > 0.0))
            return 1.0;

        const auto w = 2.0 * 3.14159265358979323846 * frequencyHz / rate;
        const auto z1 = std::polar (1.0, -w);
        const auto z2 = z1 * z1;
        const auto numerator = c.b0 + c.b1 * z1 + c.b2 * z2;
        const auto denominator = 1.0 + c.a1 * z1 + c.a2 * z2;
        return std::abs (numerator / denominator);
    }

    /** The pass band's magnitude: the upper edge times the lower one when it is on. */
    [[nodiscard]] double magnitudeAt (double frequencyHz) const noexcept
    {
        const auto upper = magnitudeOf (upperEdge, frequencyHz, sampleRate);
        return lowerEdgeEnabled ? upper * magnitudeOf (lowerEdge, frequencyHz, sampleRate) : upper;
    }

    [[nodiscard]] bool operator== (const TVKBandpassResponse& other) const noexcept
    {
        return upperEdge == other.upperEdge && lowerEdge == other.lowerEdge &&
               lowerEdgeEnabled == other.lowerEdgeEnabled && sampleRate == other.sampleRate;
    }

    Biquad upperEdge, lowerEdge;
    bool lowerEdgeEnabled = true;
    double sampleRate = 0.0;
};

/** What the rack's spectrum displays read of an effect node: the mid signal
    before the effect and, for the EQ and the filter, after it, at the rate in
    sampleRate (0 until the node is first prepared). Each feed has one reader,
    the spectrum analyser of the display that shows it (TVKFrequencyAnalyzer
    takes from it on its own thread). While nobody reads, a feed fills up and
    the node stops pushing into it. The delay, distortion and reverb also
    publish their band filter whenever its coefficients change (bandpass,
    with bandpassChanged set for the display that takes it). */
struct TVKEffectReadout final : TVKReadout
{
    static constexpr auto readoutKind = TVKReadoutKind::effect;
    /** Four analysis frames of the analyser. */
    static constexpr int feedCapacity = 8192;

    enum Feed
    {
        inputSpectrum,
        outputSpectrum,
        maxFeeds
    };

    explicit TVKEffectReadout (int numFeedsToKeep)
        : TVKReadout (readoutKind), numFeeds (std::clamp<int> (numFeedsToKeep, 0, maxFeeds))
    {
        for (int k = 0; k < numFeeds; ++k)
            spectrumFeeds[static_cast<size_t> (k)].setCapacity (feedCapacity);
    }

    /** The feed; null for one this effect does not keep. */
    [[nodiscard]] TVKSpscRing<float>* getSpectrumFeed (Feed feed) noexcept
    {
        return feed >= 0 && feed < numFeeds ? &spectrumFeeds[static_cast<size_t> (feed)] : nullptr;
    }

    const int numFeeds;
    std::array<TVKSpscRing<float>, maxFeeds> spectrumFeeds;
    TVKReadoutValue<float> sampleRate { 0.0f };
    /** On from the node's prepare until its release. */
    TVKReadoutValue<bool> prepared { false };
    /** The chorus's and the compressor's own display values, read on the
        message thread straight from their blocks (set by those nodes at
        construction, empty for the others), so the audio thread does no
        extra work for them. */
    std::function<TVKChorusVoices()> readChorusVoices;
    std::function<TVKBandMeterReadings()> readBandMeters;
    /** The delay's echoes, written every block by the delay node: its line's
        current left and right times (s) and feedback gain, the current wet
        mix, its time in seconds and the length of one bar at the tempo (s). */
    TVKReadoutValue<float> echoLeftSeconds { 1.0f }, echoRightSeconds { 1.0f }, echoFeedback { 1.0f };
    TVKReadoutValue<float> wetMix { 0.5f }, delaySeconds { 0.0f }, barSeconds { 0.0f };
    /** The reverb's taps, published when they change (one reader: the
        reverb's response display, which clears reverbTapsChanged). */
    TVKTripleBuffer<TVKReverbTaps> reverbTaps;
    TVKReadoutValue<bool> reverbTapsChanged { false };
    /** One reader: the band-pass display of the effect's panel. */
    TVKTripleBuffer<TVKBandpassResponse> bandpass;
    /** Set by the node with each new bandpass; the display clears it. */
    TVKReadoutValue<bool> bandpassChanged { false };
    /** The morphing filter's sections, order and morph, published when they
        change (one reader: the filter's response display). */
    TVKTripleBuffer<TVKMorphFilterResponse> morphFilter;
    TVKReadoutValue<bool> morphFilterChanged { false };
    /** The ring shifter's display record, published when it changes (one
        reader: the shifter's response display). */
    TVKTripleBuffer<TVKRingShiftDisplay> ringShift;
    TVKReadoutValue<bool> ringShiftChanged { false };
};
