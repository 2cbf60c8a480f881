#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/TVKCatmullRomResampler.h"
#include "dsp/TVKHalfBandStage.h"
#include "dsp/TVKLPCEnvelopeAnalyzer.h"
#include "dsp/TVKPVDRSpectralEq.h"
#include "dsp/TVKPhaseVocoderDoneRight.h"
#include "dsp/TVKPitchEstimator.h"
#include "orvia_test/Robustness.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::ParameterPicker;
using orvia::test::RobustnessRow;

/** The owner's input queue of a block that reads its input at its own pace:
    arriving samples queue behind a lead of silence; the block takes (or
    skips) samples from the front, silence where nothing has arrived yet.
    With a pace of at most one input per output the lead covers the block's
    look-ahead, so the samples it reads never depend on the partition. */
class PacedInput
{
public:
    static constexpr int capacity = 1 << 17;

    void restart (int lead) noexcept
    {
        for (auto& channel : data)
            std::fill (channel.begin(), channel.begin() + lead, 0.0f);

        written = lead;
        consumed = 0;
    }

    void push (const float* left, const float* right, int n) noexcept
    {
        for (int i = 0; i < n; ++i, ++written)
        {
            data[0][index (written)] = left[i];
            data[1][index (written)] = right[i];
        }
    }

    void skip (int n) noexcept { consumed += std::max (0, n); }

    /** Takes n samples into the buffer (as far as it holds them). */
    void pull (TVKChannelBuffer& buffer, int n) noexcept
    {
        const auto count = std::clamp (n, 0, buffer.samplesPerChannel);

        for (int c = 0; c < 2; ++c)
        {
            auto* out = buffer.getWritePointer (c);

            for (int i = 0; i < count; ++i)
                out[i] = consumed + i < written ? data[static_cast<size_t> (c)][index (consumed + i)] : 0.0f;
        }

        consumed += std::max (0, n);
    }

private:
    static size_t index (std::int64_t position) noexcept { return static_cast<size_t> (position & (capacity - 1)); }

    std::array<std::vector<float>, 2> data { std::vector<float> (capacity), std::vector<float> (capacity) };
    std::int64_t written = 0;
    std::int64_t consumed = 0;
};

/** A phase vocoder with its owner's part: the paced input, the stretch, and
    the cutoff (and envelope analyser's pitch ratio) set before every call, as
    the formant stage does. */
template <typename Vocoder>
struct Stretcher
{
    static constexpr float analyserValue = 0.70710677f;
    static constexpr int maximumStretch = 4;

    Vocoder vocoder;
    PacedInput queue;
    TVKChannelBuffer input, output;
    double stretch = 1.0;
    float cutoff = 0.0f;
    float pitchRatio = 1.0f;

    explicit Stretcher (bool withEnvelopeAnalyser) : vocoder (withEnvelopeAnalyser) {}

    void prepare (float rate, float maximumBlockSize)
    {
        const auto block = static_cast<int> (maximumBlockSize);
        vocoder.prepare (rate, block, 2, analyserValue);
        input.setSize (2, maximumStretch * (block + 2 * vocoder.frame));
        output.setSize (2, block);
        queue.restart (vocoder.frame);
    }

    void reset() noexcept
    {
        vocoder.reset();
        queue.restart (vocoder.frame);
    }

    void process (float* left, float* right, int n) noexcept
    {
        queue.push (left, right, n);
        vocoder.outputCount = n;
        vocoder.setCutoff (cutoff);

        if (auto* analyser = vocoder.getEnvelopeAnalyser())
            analyser->pitchRatio = pitchRatio;

        const auto requirement = vocoder.getInputRequirement (n, stretch);
        queue.skip (requirement.skip);
        queue.pull (input, requirement.push);
        vocoder.process (input, output);
        std::copy (output.getReadPointer (0), output.getReadPointer (0) + n, left);
        std::copy (output.getReadPointer (1), output.getReadPointer (1) + n, right);
    }
};

using PlainStretcher = Stretcher<TVKPhaseVocoderDoneRight>;
using EqStretcher = Stretcher<TVKPVDRSpectralEq>;

template <typename Vocoder>
void pickStretch (Stretcher<Vocoder>& s, ParameterPicker& p)
{
    // Paced at most one input per output (see PacedInput); the vocoder limits what it takes.
    s.stretch = static_cast<double> (p.pick (0.25f, 1.0f));
    s.cutoff = p.pick (1000.0f, 24000.0f);
}

void pickEnvelopeSettings (PlainStretcher& s, ParameterPicker& p)
{
    auto* analyser = s.vocoder.getEnvelopeAnalyser();
    auto& settings = analyser->settings;
    settings.preservation = p.pick (0.0f, 1.0f);
    settings.correctionMix = p.pick (0.0f, 1.0f);
    settings.smoothing = p.pick (0.0f, 1.0f);
    settings.tiltCompensation = p.pick (-12.0f, 12.0f);
    settings.dynamicRangeDb = p.pick (0.0f, 120.0f);
    settings.gainLimitDb = p.pick (0.0f, 60.0f);
    settings.attackBlend = p.pick (0.0f, 1.0f);
    settings.orderScale = p.pick (0.1f, 4.0f);
    settings.noiseFloorDb = p.pick (-120.0f, 0.0f);
    settings.binFloorDb = p.pick (-120.0f, 0.0f);
    settings.maxOrder = p.pick (1.0f, static_cast<float> (TVKLPCEnvelopeAnalyzer::maxOrderLimit));
    settings.orderAt44k = p.pick (1.0f, static_cast<float> (TVKLPCEnvelopeAnalyzer::maxOrderLimit));
    settings.mode = p.pickInt (0, 1);
    settings.interpolate = p.pickInt (0, 1);
    settings.binShift = p.pick (0.5f, 2.0f);
    settings.lowCutDb = p.pick (-24.0f, 0.0f);
    analyser->refreshDerivedValues();
    s.pitchRatio = p.pick (0.5f, 2.0f);
}

void pickCurve (EqStretcher& s, ParameterPicker& p)
{
    constexpr int maxBands = 8;
    auto& curve = s.vocoder.curve;
    std::array<float, maxBands> frequencies {}, gains {};
    const auto count = std::clamp (p.pickInt (0, maxBands), 0, maxBands);

    for (int i = 0; i < count; ++i)
    {
        frequencies[static_cast<size_t> (i)] = p.pick (20.0f, 20000.0f);
        gains[static_cast<size_t> (i)] = p.pick (-60.0f, 24.0f);
    }

    std::sort (frequencies.begin(), frequencies.begin() + count);
    curve.setBands (frequencies.data(), gains.data(), count);
    curve.ratio = p.pick (0.25f, 4.0f);
    curve.spectrumFilterActive = p.coin();
}

/** The estimator as a block: the pitch (/ 2500 Hz) left, the confidence right. */
struct Estimator
{
    static constexpr float targetRate = 24000.0f;
    static constexpr float pitchScale = 2500.0f;

    TVKPitchEstimator estimator;

    explicit Estimator (bool withNoteGrid) : estimator (nullptr, withNoteGrid) {}

    void prepare (float rate, float) { estimator.prepare (rate, targetRate); }
    void reset() noexcept { estimator.reset(); }

    void processSample (float& left, float& right) noexcept
    {
        float pitch = 0.0f, confidence = 0.0f;
        estimator.processSample (left, pitch, confidence);
        left = pitch / pitchScale;
        right = confidence;
    }
};

void pickEstimator (Estimator& e, ParameterPicker& p)
{
    auto& estimator = e.estimator;
    estimator.setThreshold (p.pick (0.0f, 1.0f));
    estimator.setSearchRange (p.pick (40.0f, 400.0f), p.pick (400.0f, 2500.0f));
    estimator.setNoteGridRange (p.pick (40.0f, 400.0f), p.pick (400.0f, 2500.0f));
    estimator.setHopSeconds (p.pick (0.002f, 0.03f));

    if (auto* grid = estimator.getNoteGrid())
    {
        grid->candidateCount = p.pickInt (1, TVKPitchNoteGrid::maxCandidateSlots);
        grid->setHistoryLength (p.pickInt (0, TVKPitchNoteGrid::maxHistoryLength));
    }
}

/** The decimator stage, its latest output held between outputs. */
struct HalfBand
{
    TVKHalfBandStage stage;
    float held = 0.0f;

    static constexpr double transition = 500.0 / 44100.0;

    void prepare (float, float) { stage.setCoefficients (TVKHalfBandStage::designCoefficients (transition)); }

    void reset() noexcept
    {
        stage.reset();
        held = 0.0f;
    }
};

/** The resampler with its owner's part: the paced input, and each call fed
    the inputs its outputs read (floor(last position) + 2). */
struct Resampler
{
    static constexpr int lead = TVKCatmullRomResampler::historyLength;

    TVKCatmullRomResampler resampler;
    PacedInput queue;
    TVKChannelBuffer input, output;

    void prepare (float, float maximumBlockSize)
    {
        const auto block = static_cast<int> (maximumBlockSize);
        input.setSize (2, 2 * block + lead);
        output.setSize (2, block);
        resampler.numChannels = 2;
        queue.restart (lead);
    }

    void reset() noexcept
    {
        resampler.reset();
        queue.restart (lead);
    }

    void process (float* left, float* right, int n) noexcept
    {
        queue.push (left, right, n);
        resampler.numOutputSamples = n;
        const auto last = resampler.position[0] + (n - 1) * resampler.step;
        const auto count = std::isfinite (last)
                               ? static_cast<int> (std::clamp (std::floor (last) + 3.0, 0.0,
                                                               static_cast<double> (input.samplesPerChannel)))
                               : n;
        queue.pull (input, count);
        resampler.process (input, count, output);
        std::copy (output.getReadPointer (0), output.getReadPointer (0) + n, left);
        std::copy (output.getReadPointer (1), output.getReadPointer (1) + n, right);
    }
};

// Overlap-add of frames resynthesised from full-scale input.
constexpr float vocoderBound = 16.0f;

std::vector<RobustnessRow> spectralRows()
{
    return {
        DspRow<PlainStretcher> ("PhaseVocoderDoneRight", vocoderBound)
            .make ([] { return std::make_unique<PlainStretcher> (false); })
            .parameters ([] (PlainStretcher& s, ParameterPicker& p, bool) { pickStretch (s, p); })
            .block ([] (PlainStretcher& s, float* l, float* r, int n) { s.process (l, r, n); }),

        // The curve's gain reaches +108 dB at the picks' furthest (x2.5e5).
        DspRow<EqStretcher> ("PVDRSpectralEq", 2.5e5f * vocoderBound)
            .make ([] { return std::make_unique<EqStretcher> (false); })
            .parameters (
                [] (EqStretcher& s, ParameterPicker& p, bool)
                {
                    pickStretch (s, p);
                    pickCurve (s, p);
                })
            .block ([] (EqStretcher& s, float* l, float* r, int n) { s.process (l, r, n); }),

        // The envelope correction boosts a bin by the gain limit at most (120 dB at the picks' furthest).
        DspRow<PlainStretcher> ("LPCEnvelopeAnalyzer", 1.0e6f * vocoderBound)
            .make ([] { return std::make_unique<PlainStretcher> (true); })
            .parameters (
                [] (PlainStretcher& s, ParameterPicker& p, bool)
                {
                    pickStretch (s, p);
                    pickEnvelopeSettings (s, p);
                })
            .block ([] (PlainStretcher& s, float* l, float* r, int n) { s.process (l, r, n); }),

        // A dip at the shortest lag (2), refined by up to one lag, reads as the analysis rate (24 kHz) at most.
        DspRow<Estimator> ("PitchEstimator", 9.61f)
            .make ([] { return std::make_unique<Estimator> (true); })
            .parameters ([] (Estimator& e, ParameterPicker& p, bool) { pickEstimator (e, p); })
            .perSample ([] (Estimator& e, float& l, float& r) { e.processSample (l, r); }),

        DspRow<Estimator> ("PitchEstimatorWithoutNoteGrid", 9.61f)
            .make ([] { return std::make_unique<Estimator> (false); })
            .parameters ([] (Estimator& e, ParameterPicker& p, bool) { pickEstimator (e, p); })
            .perSample ([] (Estimator& e, float& l, float& r) { e.processSample (l, r); }),

        // The mean of two all-pass paths.
        DspRow<HalfBand> ("HalfBandStage", 2.0f)
            .perSample (
                [] (HalfBand& h, float& l, float& r)
                {
                    (void) h.stage.push (l, h.held);
                    r = l = h.held;
                }),

        // Catmull-Rom overshoots full scale by at most a quarter.
        DspRow<Resampler> ("CatmullRomResampler", 1.25f)
            .parameters ([] (Resampler& r, ParameterPicker& p, bool)
                         { r.resampler.step = static_cast<double> (p.pick (0.5f, 1.0f)); })
            .block ([] (Resampler& r, float* left, float* right, int n) { r.process (left, right, n); }),
    };
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (SpectralRobustness, spectralRows);
