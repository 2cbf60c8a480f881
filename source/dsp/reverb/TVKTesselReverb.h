#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include <juce_core/juce_core.h>

#include "base/TVKTripleBuffer.h"
#include "dsp/TVKDSPBase.h"
#include "dsp/effects/TVKSimpleChorus.h"
#include "dsp/effects/TVKSimpleDelay.h"
#include "dsp/filters/TVKIIRFilter.h"
#include "dsp/filters/TVKMultiFilter.h"
#include "dsp/reverb/TVKFixedDiffuser.h"
#include "dsp/reverb/TVKPlateReverb.h"

/** The reverb of the reverb node. One stereo sample passes a short
    pre-delay, a four-voice chorus faded in by the modulation amount, a
    four-stage eight-line diffuser whose stage lengths and gains follow the
    room size and wobble with a slow sine, a high shelf, and a plate fed with
    a mono blend of the signal before and after the diffuser. The output
    blends diffused signal and plate, narrows it by a mid/side width and
    scales it to a fixed level (0.3125 with the default level).

    Smoothers (linear): 0 plate decay, 1 plate damping, 2 modulation blend
    (ramps of 50 ms), 3 plate blend, 4 diffuse blend, 5 width (the shared
    ramp).

    Threads: prepare allocates (where the node prepares); setSettings once
    per block and processSample on the audio thread, never allocating. The
    display reads settingsChanged (and clears it) and getDisplayState on the
    message thread. */
class TVKTesselReverb final : public TVKDSPBase<6>
{
public:
    struct Settings
    {
        float preDelaySeconds = 0.006f;
        float preDelayFeedback = 0.0f; // 0..1
        float size = 0.5f;             // 0..1
        float decay = 0.5f;
        float damping = 0.375f;
        float tilt = -0.5f;
        float width = 0.75f;
        float plateMix = 0.5f;
        float diffuseMix = 0.5f;
        float modulationDepth = 0.0f; // 0..0.5
        float modulationRateHz = 0.5f;
        float highPassHz = -1.0f;
        float lowPassHz = -1.0f;
        std::int32_t highPassType = TVKIIRFilter::highPass;
        std::int32_t lowPassType = TVKIIRFilter::lowPass;
        float shelfHz = 2500.0f;
        float shelfGainDb = -6.0f;
    };

    enum SmootherIndex
    {
        decaySmoother = 0,
        dampingSmoother = 1,
        modulationSmoother = 2,
        plateMixSmoother = 3,
        diffuseMixSmoother = 4,
        widthSmoother = 5
    };

    using Diffuser = TVKFixedDiffuser<4, 8, 1>;
    using Filter = TVKMultiFilter<0, TVKIIRFilter>;

    /** What the reverb display shows, published once per block. */
    struct DisplayState
    {
        Settings settings;
        float sampleRate = defaultSampleRate;
        float diffusionSizeSamples = 0.0f;
        /** Each stage's share of the size before the stage shape (1, 2, 4, 8 fifteenths unmodulated). */
        std::array<float, Diffuser::numStages> stageProportions {};
        /** Each stage's line delays in samples. */
        std::array<std::array<float, Diffuser::numLines>, Diffuser::numStages> stageDelays {};
    };

    /** The slow smoothers ramp over this long. */
    static constexpr double slowRampSeconds = 0.05;
    static constexpr float defaultOutputLevel = 0.25f;
    static constexpr float outputTrim = 1.25f;
    /** The pre-delay line holds this much unless the owner sets more before prepare. */
    static constexpr float defaultLongestPreDelaySeconds = 0.1f;
    static constexpr int chorusVoices = 4;

    TVKTesselReverb();
    ~TVKTesselReverb() override;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Silences every line, filter, the chorus and the plate; ramps end at
        their targets and the modulation restarts, as after prepare. */
    void reset() noexcept override;

    /** Once per block before its samples; numSamples (the block's length)
        moves the modulation. immediate makes every smoothed setting jump. */
    void setSettings (const Settings& newSettings, int numSamples, bool immediate) noexcept;

    void processSample (float& left, float& right) noexcept;

    /** processSample on every sample of a block in place, with the same
        results: the diffuser runs a chunk of samples line by line. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    [[nodiscard]] const Settings& getSettings() const noexcept { return settings; }
    [[nodiscard]] const std::array<float, Diffuser::numStages>& getStageProportions() const noexcept
    {
        return stageProportions;
    }

    /** Message thread: the newest state the audio thread published. */
    [[nodiscard]] DisplayState getDisplayState() noexcept;
    [[nodiscard]] const Diffuser& getDiffuser() const noexcept { return diffuser; }
    [[nodiscard]] const TVKSimpleDelay& getPreDelay() const noexcept { return preDelay; }
    [[nodiscard]] const TVKSimpleChorus& getChorus() const noexcept { return chorus; }

    /** Set when new settings differ (and while the modulation depth is above
        0); the display clears it. */
    std::atomic<bool> settingsChanged { true };
    /** Runs highPass and lowPass on the pre-delay's input; the reverb node clears it. */
    bool inputFiltersEnabled = true;
    float outputLevel = defaultOutputLevel;
    /** The longest pre-delay the owner will set; takes effect at the next prepare. */
    float longestPreDelaySeconds = defaultLongestPreDelaySeconds;

    juce::NormalisableRange<float> sizeCurve { 0.0f, 1.0f, 0.0f, 0.5f };
    juce::NormalisableRange<float> modulationCurve { 0.0f, 1.0f, 0.0f, 0.5f };

private:
    struct PlateDeleter
    {
        void operator() (TVKPlateReverbState* state) const noexcept { plateReverbDestroy (state); }
    };

    void setModulation (float rateHz, float depthScale, int numSamples) noexcept;
    void processChunk (float* left, float* right, int numSamples) noexcept;
    void publishDisplayState() noexcept;

    Settings settings;
    bool hasSettings = false;
    std::unique_ptr<TVKPlateReverbState, PlateDeleter> plate;
    TVKSimpleDelay preDelay;
    TVKSimpleChorus chorus;
    Diffuser diffuser;
    Filter highPass, lowPass, shelf;
    std::array<float, Diffuser::numStages> stageProportions {};
    TVKTripleBuffer<DisplayState> displayStates;
};
