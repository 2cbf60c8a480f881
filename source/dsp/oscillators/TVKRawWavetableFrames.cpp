/*
 * Cuts a flat run of samples into fixed-size frames and transforms each one ahead of time, so that
 * readers can blend spectra without a forward FFT. The frames are filled first, as computeSpectra
 * takes its count and its input from them.
 */
#include "dsp/oscillators/TVKRawWavetableFrames.h"

#include <algorithm>
#include <cmath>

#include "dsp/TVKFFT.h"

std::shared_ptr<TVKRawWavetableFrames> TVKRawWavetableFrames::makeFromSamples (const float* data, int length)
{
    auto table = std::make_shared<TVKRawWavetableFrames>();

    if (data == nullptr)
        length = 0;

    length = std::max (0, length);
    // 5000 samples give 2 frames and drop the last 904; 100 samples, or none, still give 1 frame.
    const auto numFrames = length >= frameSize ? length / frameSize : 1;
    table->frames.reserve (static_cast<size_t> (numFrames));

    for (int f = 0; f < numFrames; ++f)
    {
        juce::AudioBuffer<float> frame (1, frameSize);
        frame.clear();
        auto* out = frame.getWritePointer (0);
        const auto offset = f * frameSize;
        const auto count = std::min (frameSize, length - offset);

        for (int i = 0; i < count; ++i)
        {
            const auto x = data[offset + i];
            out[i] = std::isfinite (x) ? x : 0.0f;
        }

        table->frames.push_back (std::move (frame));
    }

    table->name = {};
    table->computeSpectra();
    return table;
}

void TVKRawWavetableFrames::computeSpectra()
{
    TVKFFT fft (frameOrder);
    spectra.assign (frames.size(), std::vector<float> (static_cast<size_t> (frameSize), 0.0f));

    for (size_t f = 0; f < frames.size(); ++f)
    {
        const auto& frame = frames[f];
        auto& spectrum = spectra[f];

        // A frame without channels keeps its zero spectrum, so spectrum f still belongs to frame
        // f.
        if (frame.getNumChannels() < 1)
            continue;

        // Frames filled by hand may be shorter than frameSize; the rest of the spectrum buffer
        // then stays 0.
        const auto count = std::min (frameSize, frame.getNumSamples());
        std::copy (frame.getReadPointer (0), frame.getReadPointer (0) + count, spectrum.begin());
        fft.performForward (spectrum.data());
    }
}
