#pragma once

#include <array>
#include <memory>
#include <vector>

#include "dsp/TVKFFT.h"
#include "dsp/TVKHalfBandStage.h"
#include "dsp/TVKPitchNoteGrid.h"

class TVKProcessorInterface;

/** Per-sample pitch estimator of the voice chain (YIN family).

    The input is halved by half-band stages until it is at most the target
    rate and low-passed (so very bright inputs keep wide, readable dips);
    every hop the latest frame is analysed: a type-II difference
    function (from one FFT autocorrelation and running energies, normalised
    per term), its cumulative-mean normalisation, dips refined by parabolic
    interpolation, and either the note grid's candidate tracking or the
    plain first-dip-below-threshold rule. A frame is voiced when the detected
    frequency is above 0 and its aperiodicity (the dip's value) below 0.9.

    Threads: construction and the first prepare allocate (off the audio
    thread, or under the owner's lock where it prepares); later re-prepares
    (a note-grid range change), processSample, reset and the setters are
    real-time safe on the owner's audio thread. */
class TVKPitchEstimator
{
public:
    struct FrequencyRange
    {
        float minHz = 0.0f;
        float maxHz = 0.0f;

        bool operator== (const FrequencyRange& other) const noexcept
        {
            return minHz == other.minHz && maxHz == other.maxHz;
        }
        bool operator!= (const FrequencyRange& other) const noexcept { return ! operator== (other); }
    };

    static constexpr float aperiodicityLimit = 0.9f;
    static constexpr float defaultThreshold = 0.1f;
    static constexpr float defaultHopSeconds = 0.005f;

    TVKPitchEstimator (TVKProcessorInterface* processor, bool withNoteGrid);
    ~TVKPitchEstimator();

    TVKPitchEstimator (const TVKPitchEstimator&) = delete;
    TVKPitchEstimator& operator= (const TVKPitchEstimator&) = delete;

    /** The first call allocates (decimator stages, buffers for the longest
        frame, the FFTs); later calls only re-derive sizes. */
    void prepare (double newSampleRate, double newTargetRate);

    void reset() noexcept;

    /** One input sample; returns the current pitch in Hz (-1 when unvoiced) and
        confidence (1 - aperiodicity, 0 when unvoiced). */
    void processSample (float x, float& pitchHz, float& confidence) noexcept;

    /** Lags searched in every frame; real-time safe (clamped to the frame). */
    void setSearchRange (float minHz, float maxHz) noexcept;
    /** The note grid's range, which sets the frame length: re-prepares a
        prepared estimator when it changes (without allocating). */
    void setNoteGridRange (float minHz, float maxHz);
    /** Sets both ranges alike. */
    void setFrequencyRange (float minHz, float maxHz);

    void setThreshold (float newThreshold) noexcept { threshold = newThreshold; }
    /** Recomputes the hop in samples and reconfigures a prepared note grid. */
    void setHopSeconds (float seconds) noexcept;

    [[nodiscard]] TVKPitchNoteGrid* getNoteGrid() noexcept { return noteGrid.get(); }

    // Latency parts (in analysis-rate samples unless noted).
    [[nodiscard]] int getHalfFrame() const noexcept { return halfFrame; }
    [[nodiscard]] int getFrameLength() const noexcept { return frameLength; }
    [[nodiscard]] int getHopSamples() const noexcept { return hopSamples; }
    [[nodiscard]] int getHistoryLength() const noexcept
    {
        return noteGrid != nullptr ? noteGrid->getHistoryLength() : 0;
    }
    [[nodiscard]] double getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] double getTargetRate() const noexcept { return targetRate; }
    [[nodiscard]] double getAnalysisRate() const noexcept { return analysisRate; }
    /** Accumulated phase delay of the decimator stages, in input samples. */
    [[nodiscard]] double getDecimatorDelay() const noexcept { return decimatorDelay; }
    [[nodiscard]] int getNumDecimatorStages() const noexcept { return static_cast<int> (decimators.size()); }

    /** round(decimator delay) + (rate / analysis rate) x (half frame + hop x history), in input samples. */
    [[nodiscard]] int getLatencySamples() const noexcept;

    [[nodiscard]] bool isPrepared() const noexcept { return prepared; }
    /** Frames analysed since the last reset: tells a caller that reads the
        per-sample output when a new estimate arrived. */
    [[nodiscard]] int getAnalysisCount() const noexcept { return analysisCount; }
    [[nodiscard]] FrequencyRange getSearchRange() const noexcept { return searchRange; }
    [[nodiscard]] FrequencyRange getNoteGridRange() const noexcept { return gridRange; }
    [[nodiscard]] float getThreshold() const noexcept { return threshold; }
    [[nodiscard]] float getHopSeconds() const noexcept { return hopSeconds; }

private:
    /** Plain YIN choice for an estimator without note grid. */
    struct DipPicker
    {
        TVKPitchNoteGrid::Decision choose (const TVKPitchNoteGrid::Candidate* candidates, int count,
                                           int yinChoice) const noexcept;
    };

    void analyseFrame() noexcept;
    void pushAnalysisSample (float x) noexcept;
    void configureNoteGrid() noexcept;
    [[nodiscard]] float refineLag (int lag) const noexcept;
    [[nodiscard]] float dipValue (int lag) const noexcept;

    TVKProcessorInterface* processor = nullptr;
    std::unique_ptr<TVKPitchNoteGrid> noteGrid;
    std::unique_ptr<DipPicker> dipPicker;

    double sampleRate = 44100.0;
    double targetRate = 44100.0;
    double analysisRate = 22050.0;
    int frameLength = 2048;
    int halfFrame = 1024;
    int hopSamples = 1024;
    float hopSeconds = defaultHopSeconds;
    float threshold = defaultThreshold;
    FrequencyRange searchRange { 50.0f, 2500.0f };
    FrequencyRange gridRange { 60.0f, 2500.0f };
    float lastPitch = -1.0f;
    float lastConfidence = 0.0f;
    bool prepared = false;
    int analysisCount = 0;

    std::vector<TVKHalfBandStage> decimators;
    double decimatorDelay = 0.0;

    // Analysis low-pass (biquad): keeps dips of very bright inputs wide enough
    // that a period between two samples still reads as periodic.
    struct LowPass
    {
        void design (double cutoff, double rate) noexcept;
        float process (float x) noexcept
        {
            const auto y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
        void reset() noexcept { s1 = s2 = 0.0f; }

        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f, s1 = 0.0f, s2 = 0.0f;
    };

    LowPass lowPass;

    std::vector<float> ring; // frameLength analysis-rate samples
    int ringWrite = 0;
    int hopCounter = 0;

    // One FFT per frame length the ranges can ask for, made at the first
    // prepare, so a range change that re-prepares never allocates or plans.
    std::array<std::unique_ptr<TVKFFT>, TVKFFT::maxOrder + 1> ffts;
    TVKFFT* fft = nullptr;
    std::vector<float> spectrum;          // fft size
    std::vector<float> frame;             // frameLength, linearised
    std::vector<double> energy;           // frameLength + 1 running sums of squares
    std::vector<float> difference;        // per-term difference, 0 .. maxLag + 1
    std::vector<float> normalised;        // cumulative-mean normalised, 0 .. maxLag + 1
    std::vector<double> inverseTermCount; // 1 / (frame - lag)
    int maxLagCapacity = 0;
};
