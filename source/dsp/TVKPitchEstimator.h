#pragma once

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/TVKFFT.h"
#include "dsp/TVKHalfBandStage.h"
#include "dsp/TVKPitchNoteGrid.h"

class TVKProcessorInterface;

/** Per-sample pitch estimator of the voice chain.

    The input is halved by half-band stages until it is at most the target
    rate and low-passed. Every hop the latest frame is analysed around its
    centre (where the reported latency puts the estimate), in two passes:
    - candidates: the normalised difference (1 - normalised autocorrelation)
      in octave bands of lag, each band over a span of about three of its
      longest periods (the bands of long periods on a copy at a quarter of the
      rate), whose dips are the candidate periods, and the last frame's period
      followed from there;
    - scoring: each candidate's difference measured again at the full rate
      over two and a half of its own periods (at least 10 ms), refined by
      parabolic interpolation (over a glide, low voices' windows in parts of
      a period, each at its own lag), and marked as a likely multiple of the
      period when a half or a third of it is about as periodic.
    So a wide range costs frame length (latency) but not accuracy. The note
    grid (or, without it, the best candidate) decides; a frame is voiced when
    the detected frequency is above 0 and its aperiodicity below 0.9.

    Near a note's start or end (much less energy on one side of the centre)
    the frame is analysed on the voice's side alone, using the look-ahead the
    latency gives, and the edge is found to the sample where the voice stops
    repeating its period: a note is voiced from its first period to its last,
    and the output switches within the hop at the edge.

    Threads: construction and the first prepare allocate (off the audio
    thread, or under the owner's lock where it prepares); later re-prepares
    (a note-grid range change), processSample, processBlock, reset and the setters are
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
        confidence (1 - aperiodicity, 0 when unvoiced). With the note grid the
        pitch moves across each hop towards the next frame's (small moves only),
        so a vibrato or glide is not read in 5 ms steps. */
    void processSample (float x, float& pitchHz, float& confidence) noexcept;

    /** numSamples input samples at once: pitchHz[i] is what processSample
        gives for input[i] (the confidence stays readable through
        getConfidence()). input and pitchHz may be the same buffer. */
    void processBlock (const float* input, float* pitchHz, int numSamples) noexcept;

    /** processBlock that also writes, in order, the indices of the input
        samples whose analysis made a new estimate (where processSample would
        see getAnalysisCount() move); analysedAt has room for numSamples.
        Returns how many it wrote. */
    int processBlock (const float* input, float* pitchHz, int numSamples, int* analysedAt) noexcept;

    /** The confidence processSample would give for the latest sample. */
    [[nodiscard]] float getConfidence() const noexcept
    {
        return isSounding (samplesSinceAnalysis) ? lastConfidence : 0.0f;
    }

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
    /** Best-candidate choice for an estimator without note grid. */
    struct DipPicker
    {
        TVKPitchNoteGrid::Decision choose (const TVKPitchNoteGrid::Candidate* candidates, int count) const noexcept;
    };

    // Analysis low-pass (biquad).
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

    struct Dip
    {
        float lag = 0.0f; // full-rate samples
        float value = 1.0f;
    };

    static constexpr int maxBandDips = 16;

    /** Lags lo .. hi searched over one span, at the full or the quarter rate.
        A span many hops long changes little from hop to hop, so it is searched
        every few hops and its dips kept meanwhile (scoring always reads the
        current frame). */
    struct LagBand
    {
        int lo = 0;
        int hi = 0;
        int span = 0;
        bool quarterRate = false;
        TVKFFT* fft = nullptr;
        int every = 1;
        int countdown = 0;
        std::array<Dip, maxBandDips> dips {};
        int numDips = 0;
    };

    using VoicingEdge = TVKPitchNoteGrid::VoicingEdge;

    static constexpr int maxBands = 12;
    static constexpr int maxDips = 64;
    static constexpr int maxScored = 8;
    static constexpr int quarter = 4;

    /** Where the voice starts or stops in a frame's hop, in analysis
        samples after its report point (0: none), and how periodic the voice
        was where it was found. */
    struct EdgeRecord
    {
        int onset = 0;
        int release = 0;
        float onsetAperiodicity = 1.0f;
        float releaseAperiodicity = 1.0f;
    };

    void analyseFrame() noexcept;
    /** The frame's candidates (sorted by cost) over lags lagLow .. lagHigh,
        every window inside voiceLo .. voiceHi; returns how many. */
    int findCandidates (int lagLow, int lagHigh, TVKPitchNoteGrid::Candidate* candidates) noexcept;
    /** The frame position where the voice on one side of the centre ends
        (onset: it starts there), walking from inside it. */
    [[nodiscard]] int locateBoundary (bool onset, float lag, double voicePower) const noexcept;
    /** The centre of the quietest period within a few inwards of `edge`
        when a louder one lies between them (another sound at the voice's
        edge), else `edge`. */
    [[nodiscard]] int quietestPeriodInside (bool onset, int edge, int period, double voicePower) const noexcept;
    /** The hop's output sample is inside the voice (not before a note's start
        or after its end found within the hop). */
    [[nodiscard]] bool isSounding (int sampleInHop) const noexcept
    {
        return sampleInHop >= voiceStart && sampleInHop < voiceEnd;
    }
    void pushAnalysisSample (float x) noexcept;
    /** Analysis-rate samples (low-passed) and their quarter-rate copy's
        filter output into the rings, no hop ending inside. */
    void writeRun (const float* lowPassed, const float* quarterFiltered, int count) noexcept;
    /** Pitch outputs of `count` input samples from the held estimate. */
    void fillOutput (float* pitchHz, int count) noexcept;
    void configureNoteGrid() noexcept;
    void layOutBands (int lagLow, int lagHigh) noexcept;
    void searchBand (LagBand& band) noexcept;
    /** Every band is searched again at the next frame (its kept dips are stale). */
    void searchBandsAfresh() noexcept;
    /** Normalised difference at `lag` over `window` products centred on the frame centre. */
    [[nodiscard]] float differenceAt (int lag, int window) const noexcept;
    /** The same over `window` products from `start` (a frame position);
        sumOfSquares: the window's. */
    [[nodiscard]] float differenceFrom (int start, int lag, int window, float* sumOfSquares = nullptr) const noexcept;
    /** The frame's sum of squares over from .. to - 1. */
    [[nodiscard]] double energyBetween (int from, int to) const noexcept;
    /** The lowest difference near `lag` (within `reach`), refined by a
        parabola; over a glide, the window's parts (each about `period` long,
        0: the lag, below 0: no parts) each at its own lag when that fits
        better. */
    [[nodiscard]] Dip refineNear (float lag, int reach, int window, float period = 0.0f) const noexcept;
    /** The lowest of difference (lag) from `lag` downhill within `reach`
        steps (lags 1 .. highest), refined by a parabola. */
    template <typename Difference>
    [[nodiscard]] static Dip walkDownhill (float lag, int reach, int highest, Difference&& difference) noexcept;
    [[nodiscard]] Dip glidingOrWhole (const Dip& whole, int window, float period) const noexcept;
    [[nodiscard]] int windowFor (float lag) const noexcept;
    /** Longest span centred on the analysis centre that the frame holds. */
    [[nodiscard]] int roomAroundCentre() const noexcept;
    /** Samples the analysis windows may use (the voice's side at an edge). */
    [[nodiscard]] int room() const noexcept { return voiceHi - voiceLo; }
    /** Start of a span of `length` centred on the centre as far as the voice allows. */
    [[nodiscard]] int placeSpan (int length) const noexcept;
    void placeCentre() noexcept;
    [[nodiscard]] TVKFFT* fftFor (int size) const noexcept;

    [[maybe_unused]] TVKProcessorInterface* processor = nullptr;
    std::unique_ptr<TVKPitchNoteGrid> noteGrid;
    std::unique_ptr<DipPicker> dipPicker;

    double sampleRate = 44100.0;
    double targetRate = 44100.0;
    double analysisRate = 22050.0;
    int frameLength = 2048;
    int halfFrame = 1024;
    int centre = 1024;      // analysis centre in the linearised frame
    int reportPoint = 1024; // the time the output reports, in the frame
    int voiceLo = 0;        // the frame span the windows may use
    int voiceHi = 2048;
    float centrePower = 0.0f; // mean square around the centre
    int tractDelay = 22;      // analysis samples the centre sits after the frame's middle
    int hopSamples = 1024;
    float hopSeconds = defaultHopSeconds;
    float threshold = defaultThreshold;
    FrequencyRange searchRange { 50.0f, 2500.0f };
    FrequencyRange gridRange { 60.0f, 2500.0f };
    float lastPitch = -1.0f;
    float lastConfidence = 0.0f;
    float pitchStep = 0.0f;       // Hz per input sample while gliding across a hop
    int samplesSinceAnalysis = 0; // input samples
    int voiceStart = 0;           // the hop's first sounding output sample
    int voiceEnd = std::numeric_limits<int>::max();
    int rampLength = 1; // input samples per hop
    bool prepared = false;
    int analysisCount = 0;

    std::vector<TVKHalfBandStage> decimators;
    double decimatorDelay = 0.0;

    LowPass lowPass;
    LowPass quarterLowPass[2];

    std::vector<float> ring; // frameLength analysis-rate samples, held twice
    int ringWrite = 0;
    int hopCounter = 0;
    std::vector<float> quarterRing; // frameLength / 4 samples at a quarter of the rate, held twice
    int quarterLength = 512;
    const float* frameData = nullptr; // the latest frame inside the ring, oldest first
    int quarterWrite = 0;
    int quarterPhase = 0;

    std::array<EdgeRecord, TVKPitchNoteGrid::maxHistoryLength + 1> edgeRecords {};
    VoicingEdge edgeAhead;   // the last frame's edge before the next one's report point
    int onsetInFrame = -1;   // where the last note found starting starts in the frame (-1: none)
    float bestLag = 0.0f;    // the best candidate's lag of the frame being analysed
    float trackedLag = 0.0f; // the last frame's, 0 when it had none
    float trackedAperiodicity = 1.0f;

    // Block scratch: a chunk of input decimated, filtered, with the input
    // index (within the chunk) each analysis sample was made at.
    static constexpr int blockChunk = 256;
    std::array<float, blockChunk> chunkValues {};
    std::array<float, blockChunk> chunkQuarter {};
    std::array<int, blockChunk> chunkIndex {};

    std::array<LagBand, maxBands> bands {};
    int numBands = 0;
    int bandsLagLow = -1;
    int bandsLagHigh = -1;
    int shortestWindow = 240; // full-rate products (10 ms)
    int fullRateTop = 80;     // longest lag searched at the full rate

    // One FFT per size the bands can ask for, made at the first prepare, so a
    // range change that re-prepares never allocates or plans.
    std::array<std::unique_ptr<TVKFFT>, TVKFFT::maxOrder + 1> ffts;
    std::vector<double> energy; // running sums of squares of a band's span
    // Sums of squares of the frame from its centre (0 there) over summedLo .. summedHi.
    mutable std::vector<double> squareSums;
    mutable int summedLo = 0;
    mutable int summedHi = 0;
    std::vector<float> bandValues; // a band's normalised difference per lag
};
