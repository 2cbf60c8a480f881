#include "dsp/TVKCatmullRomResampler.h"

#include <algorithm>
#include <cmath>

void TVKCatmullRomResampler::process (const TVKChannelBuffer& input, int numInputSamples,
                                      TVKChannelBuffer& output) noexcept
{
    if (numOutputSamples <= 0)
        return;

    const auto channels = std::min ({ numChannels, maxChannels, input.numChannels, output.numChannels });
    const auto count = std::min (numOutputSamples, output.samplesPerChannel);
    const auto inputCount = std::max (0, numInputSamples);
    const auto lastReadable = std::min (inputCount, input.samplesPerChannel) - 1;
    // A step or position that is not finite would make every later read NaN
    // (and its index undefined): the stream holds still, or restarts at 0.
    const auto stepToUse = std::isfinite (step) ? step : 0.0;

    // Keeps the cast to int defined for any position, however far out.
    const auto lowestFloor = static_cast<double> (-historyLength);
    const auto highestFloor = static_cast<double> (lastReadable + historyLength);

    for (int c = 0; c < channels; ++c)
    {
        const auto* in = input.getReadPointer (c);
        const auto& past = history[static_cast<size_t> (c)];

        const auto at = [in, &past, lastReadable] (int j) noexcept
        {
            j = std::clamp (j, -historyLength, std::max (lastReadable, -1));
            return j >= 0 ? in[j] : past[static_cast<size_t> (j + historyLength)];
        };

        auto* out = output.getWritePointer (c);
        auto p = std::isfinite (position[static_cast<size_t> (c)]) ? position[static_cast<size_t> (c)] : 0.0;

        for (int k = 0; k < count; ++k)
        {
            double whole;
            int n;

            // Inside the window the floor is the truncation, one lower below zero
            // (std::floor is a library call without SSE4.1).
            if (p >= lowestFloor && p < highestFloor)
            {
                n = static_cast<int> (p);
                n -= static_cast<double> (n) > p ? 1 : 0;
                whole = static_cast<double> (n);
            }
            else
            {
                whole = std::floor (p);
                n = static_cast<int> (std::clamp (whole, lowestFloor, highestFloor));
            }

            const auto t = static_cast<float> (p - whole);

            float p0, p1, p2, p3;

            // Away from the history and the end of the input the four points are plain reads.
            if (n >= 1 && n + 2 <= lastReadable)
            {
                p0 = in[n - 1];
                p1 = in[n];
                p2 = in[n + 1];
                p3 = in[n + 2];
            }
            else
            {
                p0 = at (n - 1);
                p1 = at (n);
                p2 = at (n + 1);
                p3 = at (n + 2);
            }

            out[k] = p1 + 0.5f * t * (p2 - p0) + t * t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) +
                     t * t * t * (1.5f * p1 - 0.5f * p0 - 1.5f * p2 + 0.5f * p3);
            p += stepToUse;
        }

        // Outputs that did not fit still move the stream on.
        p += stepToUse * (numOutputSamples - count);
        position[static_cast<size_t> (c)] = p - inputCount;

        // With fewer than four new inputs the older history shifts down.
        for (int j = 0; j < historyLength; ++j)
            scratch[static_cast<size_t> (j)] = at (inputCount - historyLength + j);

        history[static_cast<size_t> (c)] = scratch;
    }

    output.isClear = false;
}

void TVKCatmullRomResampler::reset() noexcept
{
    position.fill (0.0);

    for (auto& channel : history)
        channel.fill (0.0f);
}
