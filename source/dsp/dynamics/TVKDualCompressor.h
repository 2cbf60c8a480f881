#pragma once

#include <array>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKGain.h"
#include "dsp/dynamics/TVKDynamicsHQ.h"

/** The settings of one compressor band (TVKBrixCompressor::BandSettings). */
struct TVKCompressorBandSettings
{
    float attack = 0.005f; // s
    float release = 0.05f; // s
    bool bypassUpward = false;
    float upwardThreshold = -36.0f; // dB
    float upwardRatio = 1.0f;       // 1 to 64
    bool bypassDownward = false;
    float downwardThreshold = -24.0f; // dB
    float downwardRatio = 1.0f;       // 1 to 64
    float knee = 6.0f;                // knee width, dB
    float stereoLink = 1.0f;          // 0 to 1
    float makeupGain = 0.0f;          // dB
    float upwardRange = 36.0f;        // largest upward gain, dB

    [[nodiscard]] bool operator== (const TVKCompressorBandSettings& other) const noexcept;
    [[nodiscard]] bool operator!= (const TVKCompressorBandSettings& other) const noexcept { return ! (*this == other); }
};

/** One band's processor: an upward and a downward TVKDynamicsHQ on the band's
    own signal as side chain, then a make-up gain. The upward section always
    attacks at once: its boost falls back as soon as the band gets louder.

    Audio thread only (prepare sizes nothing). */
class TVKDualCompressor final : public TVKDSPBase<0>
{
public:
    using Settings = TVKCompressorBandSettings;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Detector levels back to their start, ramps ended at their targets. */
    void reset() noexcept override;

    /** Both sections and the make-up gain from one record; ramped unless
        immediate (or smoothing is off). */
    void setSettings (const Settings& newSettings, bool immediate) noexcept;

    void processSample (float& left, float& right) noexcept;

    /** processSample on every sample of a block in place, with the same
        results; with steady, linked sections the level's dB is taken once
        per sample for both. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** The values last applied. */
    Settings settings;
    TVKDynamicsHQ upward;
    TVKDynamicsHQ downward;
    TVKGain makeup;

private:
    static constexpr int maxChunk = 256;

    void processLinkedChunk (float* left, float* right, int numSamples) noexcept;
};
