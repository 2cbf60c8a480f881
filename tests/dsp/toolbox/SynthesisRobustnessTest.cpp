/*
 * Feeds the synthesis objects silence and noise under extreme control values and requires finite,
 * bounded output. The test sets up one instance of each object and wraps its render calls in a
 * table of subjects with a common signature, and drive then runs each subject through the same
 * sequence of blocks. State carries over from block to block, so damage done by one control value
 * can still surface under a later one. The wrappers hold references to the objects, which are
 * released only after the last subject has run.
 */
#include "SynthesisTestSupport.h"

#include "dsp/toolbox/Toolbox.h"

#include <functional>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// Control values from the sensible to the absurd.
constexpr float extremes[] = { 0.0f, 0.5f, 1.0f, -1.0f, 2.0f, 1e-30f, -1e30f, 1e30f, infinity, -infinity, quietNaN };

// One object driven for many blocks with silence, full-scale noise, every
// extreme control (changing each block) and smoothing factors up to 1/count
// (beyond it the ramps overshoot by design); every output must stay finite
// and below `bound`.
struct Subject
{
    // Printed with a failing sample, since all subjects share one assertion.
    const char* name;
    // (input/output block, count, smoothing, control a, control b)
    std::function<void (std::vector<float>&, int, float, float, float)> render;
    // Largest magnitude allowed in the output block, chosen per subject.
    float bound;
};

// Runs 3 smoothing factors × 2 inputs × 11 × 11 controls = 726 blocks on one object without
// resetting it. A failed assertion leaves only this function, so the remaining subjects and the
// cleanup in the test still run.
void drive (const Subject& subject)
{
    constexpr int block = 64;
    const auto noise = randomSignal<float> (block * 40, 4711);
    std::vector<float> io (block);
    int step = 0;
    for (const float smoothing : { 0.0f, 0.5f / block, 1.0f / block })
        for (const bool silent : { true, false })
            for (const float a : extremes)
                for (const float b : extremes)
                {
                    // The block is refilled because render overwrites it. The noise holds 40
                    // blocks and wraps: the first noisy block is step 121, and 121 · 64 mod 2560 =
                    // 64, so it starts at sample 64.
                    for (int i = 0; i < block; ++i)
                        io[size_t (i)] = silent ? 0.0f : noise[size_t ((step * block + i) % int (noise.size()))];
                    subject.render (io, block, smoothing, a, b);
                    ++step;
                    for (int i = 0; i < block; ++i)
                        ASSERT_TRUE (std::isfinite (io[size_t (i)]) && std::fabs (io[size_t (i)]) <= subject.bound)
                            << subject.name << ": " << io[size_t (i)] << " at smoothing " << smoothing << ", controls "
                            << a << ", " << b << (silent ? ", silence" : ", noise");
                }
}

} // namespace

TEST (SynthesisRobustness, ExtremeControlsStayFinite)
{
    WavetableOscillator wavetable;
    wavetableOscillatorInit (&wavetable, 512, 4, 20, 20000, 48000);
    {
        // Harmonic h takes the slots 2h - 2 and 2h - 1. Harmonics 1 to 255 fill the 510 values,
        // the last at index 509, and only the second slot of a pair is set, to 1/h.
        std::vector<float> saw (510);
        for (int h = 1; h < 256; ++h)
            saw[size_t (2 * h - 1)] = 1.0f / float (h);
        for (int f = 0; f < 4; ++f)
            wavetableOscillatorSetFrame (&wavetable, saw.data(), f);
    }
    SincResampler player;
    sincResamplerInit (&player);
    // The buffer is 16 samples longer than the length of 1000 given to the resampler, both here
    // and when rendering.
    auto source = randomSignal<float> (1000 + 16, 99);
    sincResamplerPrepareSource (&player, source.data(), 1000, 300, 48000);
    SegmentEnvelope envelope;
    segmentEnvelopeInit (&envelope, 48000, 10, 4);
    segmentEnvelopePreset (&envelope, 1);
    NoiseSource noiseSource;
    noiseSourceInit (&noiseSource);
    RingModulator ring;
    ringModulatorInit (&ring, 48000);
    CurvedAmplifier amp;
    curvedAmplifierInit (&amp);
    OnePoleFilter lowpass, highpass;
    onePoleLowpassInit (&lowpass, 48000, 20);
    onePoleHighpassInit (&highpass, 48000, 20);
    CrossfadeDelay crossfade;
    crossfadeDelayInit (&crossfade, 2000, 48000, 0.7f);
    ModulatedDelay modulated;
    modulatedDelayInit (&modulated, 500);
    StateVariableFilter svf;
    stateVariableFilterInit (&svf, 48000, 20);
    LadderFilter ladder;
    ladderFilterInit (&ladder, 48000, 20);
    FmOperator fm;
    fmOperatorInit (&fm, 20, 20000, 48000);
    BlepOscillator blep;
    blepOscillatorInit (&blep, 20, 10000, 48000);
    PhaseRamp ramp, slowRamp;
    phaseRampInit (&ramp, 1, 1000, 48000);
    phaseRampInit (&slowRamp, 0.01f, 150, 48000);
    PhaseModConverter converter;
    phaseModConverterInit (&converter, 48000, 200);
    PolyBLEP poly;

    std::vector<std::int32_t> phaseMod (64), phaseOut (64);
    std::vector<float> copy (64);
    // Fills the one shared buffer and returns its address, so a second call replaces the contents
    // the first one returned. The unsigned product wraps modulo 2^32 and jumps across the whole
    // phase range: entry 1 is -1640531527 for positive a. NaN is not greater than 0 and takes the
    // factor 3.
    const auto modulation = [&phaseMod] (float a)
    {
        for (size_t i = 0; i < phaseMod.size(); ++i)
            phaseMod[i] = std::int32_t (std::uint32_t (i) * 0x9E3779B9u * (a > 0 ? 1u : 3u));
        return phaseMod.data();
    };
    // Converting a non-finite or too large float to an integer is undefined, so these are caught
    // first: infinities and NaN become 0, and 1e30 becomes 1000000. Fractions are cut, 0.5 to 0.
    const auto toInt = [] (float v) { return std::isfinite (v) ? std::int32_t (std::clamp (v, -1e6f, 1e6f)) : 0; };

    // The subjects run in table order. The two StateVariableFilter entries share one filter, so
    // the driven one starts from the state and mode the plain one leaves.
    const Subject subjects[] = {
        { "WavetableOscillator",
          [&] (auto& io, int n, float s, float a, float b)
          { wavetableOscillatorRender (&wavetable, io.data(), n, s, a, b, b, modulation (a)); },
          2.0f },
        { "SincResampler",
          [&] (auto& io, int n, float s, float a, float b)
          { (void) sincResamplerRender (&player, io.data(), source.data(), n, s, a, 1000, toInt (b), 300 * b); },
          50.0f },
        { "SegmentEnvelope",
          [&] (auto& io, int n, float, float a, float b)
          {
              // The masks keep the parameter number in 0 to 7 and the last argument in 0 to 3, for
              // negative controls too: -1 & 7 is 7. The value a itself is passed on unfiltered,
              // infinities and NaN included.
              segmentEnvelopeSetParam (&envelope, std::uint32_t (toInt (b) & 7), a, toInt (a) & 3);
              segmentEnvelopeCommand (&envelope, toInt (b) & 3);
              segmentEnvelopeRender (&envelope, io.data(), n, a, b);
          },
          1.5f },
        { "NoiseSource",
          [&] (auto& io, int n, float, float a, float)
          {
              noiseSourceSetPink (&noiseSource, toInt (a));
              noiseSourceRender (&noiseSource, io.data(), n);
          },
          20.0f },
        { "RingModulator",
          [&] (auto& io, int n, float, float, float)
          {
              // io is passed as both an input and the output, so the other input needs its own
              // copy of the block.
              copy = io;
              ringModulatorRender (&ring, copy.data(), io.data(), io.data(), n);
          },
          8.0f },
        { "CurvedAmplifier",
          [&] (auto& io, int n, float s, float a, float b)
          {
              curvedAmplifierSetCurve (&amp, toInt (b));
              curvedAmplifierRender (&amp, io.data(), n, s, a);
          },
          1.5f },
        { "OnePoleFilter",
          [&] (auto& io, int n, float s, float a, float) { onePoleLowpassRender (&lowpass, io.data(), n, s, a); },
          4.0f },
        { "OnePoleFilter high-pass",
          [&] (auto& io, int n, float s, float a, float) { onePoleHighpassRender (&highpass, io.data(), n, s, a); },
          4.0f },
        { "CrossfadeDelay",
          [&] (auto& io, int n, float, float a, float)
          {
              copy = io;
              // Also asks for delays outside the 2000 given at initialisation: a = -1 requests
              // -1000 and a = 1e30 requests 1000000.
              crossfadeDelaySetDelay (&crossfade, toInt (a * 1000));
              crossfadeDelayRender (&crossfade, copy.data(), io.data(), n);
          },
          1.5f },
        { "ModulatedDelay",
          [&] (auto& io, int n, float s, float a, float)
          { modulatedDelayRender (&modulated, io.data(), io.data(), n, s, a * 400); },
          4.0f },
        { "StateVariableFilter",
          [&] (auto& io, int n, float s, float a, float b)
          {
              // a = 0.5 selects mode 2, while 1 and -1 both select mode 4, since -4 & 7 is 4.
              stateVariableFilterSetMode (&svf, toInt (a * 4) & 7);
              stateVariableFilterRender (&svf, io.data(), n, s, a, b);
          },
          1000.0f },
        { "StateVariableFilter driven",
          [&] (auto& io, int n, float s, float a, float b)
          { stateVariableFilterRenderDriven (&svf, io.data(), n, s, a, b); },
          1000.0f },
        { "LadderFilter",
          [&] (auto& io, int n, float s, float a, float b) { ladderFilterRender (&ladder, io.data(), n, s, a, b); },
          20.0f },
        { "FmOperator",
          [&] (auto& io, int n, float s, float a, float b)
          {
              fmOperatorRender (&fm, io.data(), n, s, a, b, a, modulation (b), false);
              // The integer phases are not checked themselves, but this call works on the same
              // operator, so the state it leaves feeds the next block's audio.
              fmOperatorRenderPhase (&fm, phaseOut.data(), n, s, a, b, b, modulation (a), true);
          },
          1.0f },
        { "BlepOscillator",
          [&] (auto& io, int n, float s, float a, float b)
          {
              blepOscillatorSetPulse (&blep, toInt (b) & 1);
              // The phase is reset to the raw control, NaN and infinities included, right before
              // rendering from it.
              blepOscillatorResetPhase (&blep, a);
              blepOscillatorRender (&blep, io.data(), n, s, a, b, modulation (a));
          },
          4.0f },
        { "PhaseRamp",
          [&] (auto& io, int n, float s, float a, float b)
          {
              phaseRampResetPhase (&ramp, b);
              phaseRampRender (&ramp, io.data(), n, s, a, modulation (b));
              // Covers the call without a modulation buffer.
              phaseRampRender (&slowRamp, io.data(), n, s, a, nullptr);
          },
          1.0f },
        { "PhaseModConverter",
          [&] (auto& io, int n, float s, float a, float)
          {
              phaseModConverterRender (&converter, io.data(), phaseOut.data(), n, s, a);
              // A 32-bit phase divided by 2^32 lies between -0.5 and 0.5, a signed fraction of a
              // cycle.
              for (int i = 0; i < n; ++i)
                  io[size_t (i)] = float (phaseOut[size_t (i)]) / 4294967296.0f;
          },
          1.0f },
        { "PolyBLEP",
          [&] (auto& io, int n, float, float a, float b)
          {
              poly.setSampleRate (48000);
              // Unlike the other subjects, this one gets its frequency and width limited
              // beforehand: a = 0.5 gives 5000, a = 1e30 gives 20000, and non-finite controls fall
              // back to 440 and 0.5.
              poly.setFrequency (std::isfinite (a) ? std::clamp (double (a) * 10000, -20000.0, 20000.0) : 440);
              // The mask keeps the shape in 0 to 15: b = 1 gives 13, b = 2 gives 26 & 15 = 10, and
              // b = -1 gives -13 & 15 = 3.
              poly.setShape (toInt (b * 13) & 15);
              poly.setWidth (std::isfinite (b) ? std::clamp (double (b), 0.0, 1.0) : 0.5);
              for (int i = 0; i < n; ++i)
                  io[size_t (i)] = float (poly.sampleAndAdvance());
          },
          // Negative frequencies leave the phase negative, and a variable
          // trapezoid of width near 1 has corner residuals of k·dt with
          // k = 1/(1 - width): finite, not small.
          1e6f },
    };
    for (const auto& subject : subjects)
        drive (subject);

    // The free calls take the object whose buffers they return. The release calls take none, so
    // they pair with the init calls by number: one release for one init.
    wavetableOscillatorFree (&wavetable);
    sincResamplerRelease();
    segmentEnvelopeFree (&envelope);
    crossfadeDelayFree (&crossfade);
    modulatedDelayFree (&modulated);
    stateVariableFilterRelease();
    ladderFilterRelease();
    fmOperatorRelease();
    blepOscillatorRelease();
}
