#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "dsp/effects/TVKAmpModulator.h"
#include "dsp/effects/TVKCrushDistortion.h"
#include "dsp/effects/TVKFrequencyShifter.h"
#include "dsp/effects/TVKSimpleChorus.h"
#include "dsp/effects/TVKSimpleCombStereoizer.h"
#include "dsp/effects/TVKSimpleDelay.h"
#include "dsp/effects/TVKWaveShifter.h"
#include "orvia_test/Robustness.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::ParameterPicker;
using orvia::test::RobustnessRow;

/** The modulator with its caller's part: the frequencies and offsets it hands over per sample. */
struct Modulator
{
    TVKAmpModulator modulator;
    float frequencyLeft = 0.0f, frequencyRight = 0.0f, offsetLeft = 0.0f, offsetRight = 0.0f;

    void prepare (float rate, float maximumBlockSize) { modulator.prepare (rate, maximumBlockSize); }
    void reset() noexcept { modulator.reset(); }
};

std::unique_ptr<TVKFrequencyShifter> makeShifter (bool lowCut)
{
    auto shifter = std::make_unique<TVKFrequencyShifter>();
    shifter->lowCutEnabled = lowCut;
    return shifter;
}

void pickShifts (TVKFrequencyShifter& s, ParameterPicker& p, bool immediate)
{
    s.setParameters (p.pick (-5000.0f, 5000.0f), p.pick (-5000.0f, 5000.0f), p.pick (-0.5f, 0.5f), p.pick (-0.5f, 0.5f),
                     immediate);
}

std::unique_ptr<TVKWaveShifter> makeWaveShifter (bool feedbackBand)
{
    auto shifter = std::make_unique<TVKWaveShifter>();
    shifter->feedbackFilterEnabled = feedbackBand;
    return shifter;
}

void pickWaveSettings (TVKWaveShifter& w, ParameterPicker& p, bool immediate)
{
    TVKWaveShifter::Settings s;
    s.frequency = p.pick (-5000.0f, 5000.0f);
    s.stereo = p.pick (-1.0f, 1.0f);
    s.modeIndex = p.choose ({ 0, 1, 2 });
    s.fmAmount = p.pick (0.0f, 1.0f);
    s.fmCutoff = p.pick (2500.0f, 10000.0f);
    s.feedback = p.pick (0.0f, 0.999f);
    s.maxFrequency = 5000.0f;
    w.setParameters (s, immediate);
}

std::vector<RobustnessRow> effectRows()
{
    return {
        // Feedback below 1 around a line fed full-scale DC: the echoes add up
        // to at most 1 / (1 - g) times the input, far below this over the
        // checks' runs even at the held 0.999999.
        DspRow<TVKSimpleDelay> ("SimpleDelay", 1.0e5f)
            .make (
                []
                {
                    auto delay = std::make_unique<TVKSimpleDelay>();
                    delay->setMaximumDelayTime (2.0f);
                    return delay;
                })
            .parameters (
                [] (TVKSimpleDelay& d, ParameterPicker& p, bool immediate)
                { d.setParameters (p.pick (0.0f, 2.0f), p.pick (0.0f, 2.0f), p.pick (0.0f, 0.999f), immediate); })
            .perSample (
                [] (TVKSimpleDelay& d, float& l, float& r)
                {
                    const auto fed = d.addFeedback (l, r);
                    d.processSample (fed.left, fed.right);
                    l = d.outputLeft;
                    r = d.outputRight;
                }),

        // Four voices recirculating at most 0.999999 every 5 ms at least.
        DspRow<TVKSimpleChorus> ("SimpleChorus", 1.0e4f)
            .parameters (
                [] (TVKSimpleChorus& c, ParameterPicker& p, bool immediate)
                {
                    c.setParameters (p.pick (0.0f, 1.0f), p.pick (0.0f, 10.0f), p.pick (0.0f, 1.0f),
                                     p.pick (-0.875f, 0.875f), static_cast<std::uint64_t> (p.choose ({ 1, 2, 3, 4 })),
                                     p.coin(), 0, immediate);
                })
            .perSample ([] (TVKSimpleChorus& c, float& l, float& r) { c.processSample (l, r); }),

        // Mid plus an interpolated mid (Catmull-Rom overshoots by a quarter) at
        // up to twice full amount, plus the side.
        DspRow<TVKSimpleCombStereoizer> ("SimpleCombStereoizer", 8.0f)
            .parameters (
                [] (TVKSimpleCombStereoizer& s, ParameterPicker& p, bool immediate)
                {
                    s.levelCompensation = p.coin();
                    s.setParameters (p.pick (0.0f, 1.0f), p.pick (20.0f, 20000.0f), immediate);
                })
            .perSample ([] (TVKSimpleCombStereoizer& s, float& l, float& r) { s.processSample (l, r); }),

        // A rotation of the Hilbert pair: unity gain, but the pair's response
        // to a full-scale square peaks well above the square.
        DspRow<TVKFrequencyShifter> ("FrequencyShifter", 16.0f)
            .make ([] { return makeShifter (false); })
            .parameters (pickShifts)
            .perSample ([] (TVKFrequencyShifter& s, float& l, float& r) { s.processSample (l, r); }),

        DspRow<TVKFrequencyShifter> ("FrequencyShifterWithLowCut", 16.0f)
            .make ([] { return makeShifter (true); })
            .parameters (pickShifts)
            .perSample ([] (TVKFrequencyShifter& s, float& l, float& r) { s.processSample (l, r); }),

        // The input times a table sine of at most 1 in magnitude.
        DspRow<Modulator> ("AmpModulator", 1.001f)
            .parameters (
                [] (Modulator& m, ParameterPicker& p, bool)
                {
                    m.modulator.ringMode = p.coin();
                    m.frequencyLeft = p.pick (-5000.0f, 5000.0f);
                    m.frequencyRight = p.pick (-5000.0f, 5000.0f);
                    m.offsetLeft = p.pick (-1.0f, 1.0f);
                    m.offsetRight = p.pick (-1.0f, 1.0f);
                })
            .perSample (
                [] (Modulator& m, float& l, float& r)
                { m.modulator.processSample (l, r, m.frequencyLeft, m.frequencyRight, m.offsetLeft, m.offsetRight); }),

        // A two-sample loop of gain below 0.9994 (feedback beyond 1 saturates
        // what returns) around unity-gain modes: DC sums to about 1500 times the input.
        DspRow<TVKWaveShifter> ("WaveShifter", 1.0e4f)
            .make ([] { return makeWaveShifter (false); })
            .parameters (pickWaveSettings)
            .perSample ([] (TVKWaveShifter& w, float& l, float& r) { w.processSample (l, r); }),

        DspRow<TVKWaveShifter> ("WaveShifterWithFeedbackBand", 1.0e4f)
            .make ([] { return makeWaveShifter (true); })
            .parameters (pickWaveSettings)
            .perSample ([] (TVKWaveShifter& w, float& l, float& r) { w.processSample (l, r); }),

        // The final clipper bounds the distorted band to 1; the band-and-rest
        // mode adds the input less the band filter's output back, and the band
        // filter rings well above full scale when the picks throw its edges
        // between extremes block after block.
        DspRow<TVKCrushDistortion> ("CrushDistortion", 100.0f)
            .parameters (
                [] (TVKCrushDistortion& d, ParameterPicker& p, bool immediate)
                {
                    TVKCrushDistortion::Parameters parameters;
                    parameters.driveDb = p.pick (0.0f, 24.0f);
                    parameters.crush = p.pick (0.0f, 1.0f);
                    parameters.bias = p.pick (0.0f, 1.0f);
                    parameters.tone = p.pick (-1.0f, 1.0f);
                    parameters.filterFrequency = p.pick (20.0f, 20000.0f);
                    parameters.filterBandWidth = p.pick (0.0f, 1.0f);
                    parameters.filterMode = p.choose ({ 0, 1, 2 });
                    parameters.autoGain = p.coin();
                    d.setParameters (parameters, immediate);
                })
            .perSample ([] (TVKCrushDistortion& d, float& l, float& r) { d.processSample (l, r); }),
    };
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (EffectsRobustness, effectRows);
