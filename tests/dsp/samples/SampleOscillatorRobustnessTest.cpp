#include <gtest/gtest.h>

#include <cmath>

#include "dsp/samples/TVKSampleOscillator.h"
#include "dsp/samples/VectorSampleForTests.h"
#include "orvia_test/Robustness.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::ParameterPicker;
using orvia::test::RobustnessRow;

constexpr int sampleLength = 6000;

/** The oscillator with its carrier voice's part: a full-scale stereo sample
    (a saw left, a sine right), the settings and note of each block, the
    modulation inputs, and a new note when settings apply at once. */
struct CarrierVoice
{
    TVKSampleOscillator oscillator;
    std::shared_ptr<const TVKSampleBase> sample = orvia::test::VectorSample::make (
        sampleLength, [] (int i) { return 2.0f * static_cast<float> (i % 97) / 97.0f - 1.0f; },
        [] (int i) { return static_cast<float> (std::sin (6.283185307179586 * i / 211.0)); });
    float note = 60.0f;
    float modulation = 0.0f;

    void prepare (float rate, float maximumBlockSize) { oscillator.prepare (rate, maximumBlockSize); }

    // A reset starts the note again.
    void reset() noexcept
    {
        oscillator.reset();
        oscillator.startPlayback();
    }
};

void pickSettings (CarrierVoice& voice, ParameterPicker& p, bool immediate)
{
    TVKSampleOscillator::Settings s;
    s.sample = voice.sample;
    s.sampleRateRatio = p.pick (0.25f, 4.0f);
    s.playMode = p.pickInt (TVKSamplePlayhead::oneShot, TVKSamplePlayhead::pingPong);
    s.reverse = p.coin();
    s.fadeInFraction = p.pick (0.0f, 1.0f);
    s.fadeOutFraction = p.pick (0.0f, 1.0f);
    s.crossfadeFraction = p.pick (0.0f, 1.0f);
    s.startOffsetAmount = p.pick (0.0f, 1.0f);
    s.startFraction = p.pick (0.0f, 1.0f);
    s.endFraction = p.pick (0.0f, 1.0f);
    s.loopStartFraction = p.pick (0.0f, 1.0f);
    s.loopFromStart = p.coin();
    s.rootOffset = p.pickInt (-24, 24);
    s.levelDb = p.pick (-60.0f, 6.0f);
    s.filterType = p.pickInt (0, 4);
    s.filterCutoff = p.pick (20.0f, 20000.0f);
    s.stretch = p.pickInt (0, 1);
    s.modulationAmount = p.pick (0.0f, 1.0f);
    s.modulationKind = p.pickInt (TVKSampleOscillator::positionModulation, TVKSampleOscillator::amplitudeShaping);
    s.voiceCount = static_cast<size_t> (std::max (0, p.pickInt (1, TVKSampleOscillator::maxVoices)));
    s.unisonDetune = p.pick (0.0f, 12.0f);
    s.unisonSpread = p.pick (0.0f, 1.0f);
    s.speed = p.pick (0.0f, 8.001f);
    s.stretchQuality = p.pickInt (0, 2);

    auto& oscillator = voice.oscillator;
    oscillator.modulationVariant = p.coin();
    voice.modulation = p.pick (-1.0f, 1.0f);
    voice.note = p.pick (0.0f, 127.0f);

    for (auto& offset : oscillator.voiceStartOffsets)
        offset = std::max (0, p.pickInt (0, 500));

    oscillator.setParameters (s, immediate);
    oscillator.setNote (voice.note);

    if (immediate)
        oscillator.startPlayback();
}

std::vector<RobustnessRow> sampleOscillatorRows()
{
    return {
        // Level up to its +24 dB limit (15.9), the unison's summed gains up to
        // 4 sqrt2 and the equal-power loop crossfade sqrt2 give 127; stretched
        // playback may realign the saw's harmonics into peaks of a few times
        // full scale; and the filter's biquads ring up to about eight times
        // over while the cut-off sweeps the band within one ramp.
        DspRow<CarrierVoice> ("SampleOscillator", 2000.0f)
            .parameters (pickSettings)
            .perSample (
                [] (CarrierVoice& voice, float& l, float& r)
                {
                    voice.oscillator.modulationInputLeft.fill (voice.modulation);
                    voice.oscillator.modulationInputRight.fill (-voice.modulation);
                    voice.oscillator.processSample (l, r);
                }),
    };
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (SampleOscillatorRobustness, sampleOscillatorRows);
