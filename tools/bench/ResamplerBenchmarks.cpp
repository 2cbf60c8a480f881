// Cost of the four-point stream resampler as a real-time factor (seconds of
// stereo output at 44.1 kHz per second of CPU time), in calls of 512 outputs
// at the step range(0) / 1000.
#include <benchmark/benchmark.h>

#include <cmath>

#include "dsp/TVKCatmullRomResampler.h"

namespace
{
constexpr int resamplerBenchRate = 44100;
constexpr int resamplerBenchBlock = 512;

void catmullRomResamplerRealtime (benchmark::State& state)
{
    const auto step = static_cast<double> (state.range (0)) / 1000.0;
    const auto inputsPerCall = static_cast<int> (std::ceil (step * resamplerBenchBlock)) + 4;
    TVKChannelBuffer input, output;
    input.setSize (2, inputsPerCall);
    output.setSize (2, resamplerBenchBlock);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < inputsPerCall; ++i)
            input.getWritePointer (c)[i] = 0.5f * std::sin (0.03f * static_cast<float> (i + 7 * c));

    TVKCatmullRomResampler resampler;
    resampler.numChannels = 2;
    resampler.numOutputSamples = resamplerBenchBlock;
    resampler.step = step;
    constexpr int callsPerSecond = resamplerBenchRate / resamplerBenchBlock;

    for (auto _ : state)
    {
        float sum = 0.0f;

        for (int call = 0; call < callsPerSecond; ++call)
        {
            // Consumes what the outputs moved over, so the positions stay near 0.
            const auto consumed = static_cast<int> (std::floor (resampler.position[0] + step * resamplerBenchBlock));
            resampler.process (input, std::max (0, consumed), output);
            sum += output.getReadPointer (0)[resamplerBenchBlock - 1] + output.getReadPointer (1)[0];
        }

        benchmark::DoNotOptimize (sum);
    }

    state.counters["realtime_x"] = benchmark::Counter (static_cast<double> (state.iterations()) * callsPerSecond *
                                                           resamplerBenchBlock / resamplerBenchRate,
                                                       benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (catmullRomResamplerRealtime)->Arg (1000)->Arg (1370)->Arg (500)->Unit (benchmark::kMillisecond);
