#pragma once

#include <atomic>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "base/TVKAllPoleModel.h"
#include "base/TVKTripleBuffer.h"
#include "dsp/TVKFFT.h"

/** Turns one windowed frame into an all-pole model A(z) = sum a[k] z^-k:
    autocorrelation, an optional Gaussian lag window, Levinson-Durbin with
    stability guards, the prediction-error gain, optional bandwidth expansion
    and optional smoothing of the reflection coefficients between frames.

    Threads: prepare where the owning node prepares; analyze and reset on the
    audio thread under the owner's lock (neither allocates); getResponseDb on
    the message thread, taking that same lock only to copy the model. */
class TVKLPCAnalyzer
{
public:
    struct Settings
    {
        size_t order = 0;
        /** 0 or less: no lag window. */
        float lagWindowHz = 0.0f;
        /** 0 or less: no bandwidth expansion. */
        float bandwidthHz = 0.0f;
        float silenceThreshold = 0.0f;
        /** Weight of the new reflection coefficients when smoothReflections is on. */
        float smoothing = 1.0f;
    };

    struct Result
    {
        float rms = 0.0f;
        /** Root of the prediction-error power; 0 for a silent frame. */
        float gain = 0.0f;
        bool silent = false;
        /** a[0..order]; valid until the next analysis or prepare. */
        const float* coefficients = nullptr;
    };

    static constexpr double reflectionLimit = 0.99999999;
    static constexpr double tinyPower = 1.0e-10;
    static constexpr double regularisationFloor = 2.0e-9;
    static constexpr double regularisationRatio = 1.0e-6;
    static constexpr float floorDb = -180.0f;
    static constexpr float gainFloorDb = -360.0f;

    TVKLPCAnalyzer() = default;
    TVKLPCAnalyzer (const TVKLPCAnalyzer&) = delete;
    TVKLPCAnalyzer& operator= (const TVKLPCAnalyzer&) = delete;

    /** Sizes everything for orders up to maximumOrder; the owner sets frameLength after. */
    void prepare (size_t maximumOrder, double newSampleRate);

    /** Sets frameLength and sizes the transform that takes the autocorrelation
        of the higher orders (allocates: where the owner prepares). Setting
        frameLength alone keeps the direct sums. */
    void setFrameLength (int32_t newFrameLength);

    /** Analyses frameLength samples. An order above the prepared maximum (or
        one that leaves fewer than five samples beyond it) is lowered to fit. */
    void analyze (const float* frame, const Settings& settings, Result& result) noexcept;

    /** Where the frame of an analysis at `order` may be written instead, as
        doubles, when that order takes the transform (its input, so the frame
        is not copied there); nullptr when the order takes the direct sums. */
    [[nodiscard]] double* getFrameInputFor (size_t order) noexcept;

    /** analyze of the frameLength samples written where getFrameInputFor
        (settings.order) said. */
    void analyzeWritten (const Settings& settings, Result& result) noexcept;

    /** Forgets the model and the caches, keeping the sizes. */
    void reset() noexcept;

    /** The model's response in dB at unit-magnitude points, with the gain in
        front; -180 dB everywhere before the first analysis. */
    void getResponseDb (const std::vector<std::complex<float>>& points, std::vector<float>& outDb, float gain,
                        const juce::CriticalSection& lock);

    /** Audio thread, after analyze: hands the model and `gain` to the display
        feed (a copy of at most TVKAllPoleModel::maxOrder taps, no lock). */
    void publishModel (float gain) noexcept;

    [[nodiscard]] size_t getPublishedOrder() const noexcept { return publishedOrder.load(); }
    [[nodiscard]] const std::vector<double>& getPolynomial() const noexcept { return polynomial; }
    /** The model's reflection coefficients; with smoothing on at full weight
        after a bandwidth expansion, those of the model before the expansion. */
    [[nodiscard]] const std::vector<double>& getReflection() const noexcept { return reflection; }

    float cachedBandwidthHz = -1.0f;
    std::vector<double> bandwidthWeights;
    float cachedLagWindowHz = -1.0f;
    std::vector<double> lagWindow;
    std::vector<double> autocorrelation;
    std::vector<double> polynomial;
    std::vector<float> coefficients;
    std::atomic<size_t> publishedOrder { 0 };
    std::vector<double> reflection;
    std::vector<double> smoothedReflection;
    /** A frame smoothed at full weight keeps its expanded polynomial here; the
        step-down to its reflections runs when a later frame smooths. */
    std::vector<double> deferredPolynomial;
    std::vector<double> deferredReflection;
    size_t deferredOrder = 0;
    bool reflectionsDeferred = false;
    bool deferredThisFrame = false;
    std::vector<double> scratchA, scratchB;
    /** The autocorrelation back to front, so the recursion's sums run forwards. */
    std::vector<double> reversedAutocorrelation;
    int32_t frameLength = 0;
    size_t maxOrder = 0;
    double sampleRate = 44100.0;
    double smoothing = 1.0;
    bool smoothReflections = false;
    std::vector<float> responseCoefficients;
    /** Written by publishModel; read by the one response display. */
    TVKTripleBuffer<TVKAllPoleModel> publishedModel;
    /** From this order on the autocorrelation goes through the power spectrum
        in double precision (exact to double rounding, where the direct sums
        round every product to single precision); below it, at frames of about
        a thousand samples, the direct lag sums in vectors cost less than the
        two transforms. */
    static constexpr size_t transformOrder = 64;
    /** The direct lag sums, and the frame's last samples with zeros behind them. */
    std::vector<double> lagSums;
    std::vector<float> lagTail;
    std::unique_ptr<TVKDoubleFFT> transform;

private:
    void computeAutocorrelation (const float* x, size_t p) noexcept;
    [[nodiscard]] bool transformCovers (size_t p) const noexcept;
    void levinsonDurbin (size_t p) noexcept;
    void expandBandwidth (size_t p) noexcept;
    /** out[1 .. p]: the reflection coefficients of poly (poly[0] = 1); out[0] = 0. */
    void stepDownInto (const double* poly, size_t p, double* out) noexcept;
    void resolveDeferredReflections() noexcept;
    void smoothReflectionCoefficients (size_t p) noexcept;
    [[nodiscard]] size_t usableOrder (size_t requested) const noexcept;
};
