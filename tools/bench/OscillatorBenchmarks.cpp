// Oscillator figures: the aliasing of a bright (naive saw) table played at
// 5 kHz, as energy off the harmonics relative to the energy on them, and the
// cost of one wavetable oscillator per output sample for 1 and for 8 unison
// voices, steady and with the position sweeping (cycle rebuilds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "orvia_test/Spectrum.h"
#include "orvia_test/Wavetables.h"

namespace
{
constexpr double oscillatorBenchRate = 44100.0;
constexpr int samplesPerIteration = 4096;

void wavetableAliasingAt5kHz (benchmark::State& state)
{
    for (auto _ : state)
    {
        for (double rate : { 44100.0, 48000.0 })
        {
            auto oscillator =
                orvia::test::makeOscillator (rate, orvia::test::makeTable ({ orvia::test::makeSawFrame() }), 5000.0f);
            const auto out = orvia::test::renderOscillator (*oscillator, 70000);
            const auto db = orvia::test::offHarmonicEnergyDb (out.left, 2048, rate, 5000.0);
            std::printf ("wavetable aliasing, bright saw at 5 kHz, %.1f kHz: %.1f dB off the harmonics\n",
                         rate / 1000.0, db);
            state.counters[rate < 46000.0 ? "alias_dB_44k1" : "alias_dB_48k"] = db;
        }
    }
}

/** range(0) unison voices; range(1) = 1 sweeps the position every block. */
void wavetableCostPerSample (benchmark::State& state)
{
    TVKWavetableOscillator::Parameters parameters;
    parameters.unisonVoices = static_cast<int> (state.range (0));
    parameters.unisonDetune = 0.2f;
    parameters.unisonSpread = 1.0f;
    parameters.phaseRandomness = 1.0f;
    const auto sweep = state.range (1) != 0;
    auto oscillator = orvia::test::makeOscillator (
        oscillatorBenchRate,
        orvia::test::makeTable (
            { orvia::test::makeSawFrame(), orvia::test::makeSineFrame (1, 1.0f), orvia::test::makeSawFrame() }),
        220.0f, parameters);
    float left = 0.0f, right = 0.0f, sum = 0.0f;
    int block = 0;
    const auto started = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        for (int i = 0; i < samplesPerIteration; i += 64)
        {
            if (sweep)
            {
                parameters.position = static_cast<float> (block++ % 100) / 100.0f;
                oscillator->setParameters (parameters, false);
            }

            for (int j = 0; j < 64; ++j)
            {
                oscillator->renderSample (&left, &right);
                sum += left + right;
            }
        }
        benchmark::DoNotOptimize (sum);
    }

    const auto elapsed = std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - started).count();
    state.counters["ns_per_sample"] = elapsed / (static_cast<double> (state.iterations()) * samplesPerIteration);
}
} // namespace

BENCHMARK (wavetableAliasingAt5kHz)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (wavetableCostPerSample)
    ->Args ({ 1, 0 })
    ->Args ({ 8, 0 })
    ->Args ({ 1, 1 })
    ->Args ({ 8, 1 })
    ->Unit (benchmark::kMicrosecond);
