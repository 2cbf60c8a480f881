#pragma once

#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

/** A wavetable as loaded: a name and a list of single-cycle frames of
    `frameSize` samples, plus each frame's packed real spectrum (the TVKFFT
    layout: [0] DC, [1] the bin at frameSize / 2, then re/im pairs of bins 1 ..
    frameSize / 2 - 1; bin k is harmonic k of the cycle).

    Threads: built on a background or message thread (the FFTs run there) and
    then shared read-only by every oscillator through std::shared_ptr. */
struct TVKRawWavetableFrames
{
    static constexpr int frameSize = 2048;
    static constexpr int frameOrder = 11;

    /** Cuts `length` samples into frames at 0, frameSize, 2 x frameSize ...
        while a whole frame remains (a trailing remainder is dropped); below one
        frame, a single frame holds the samples followed by zeros (no data gives
        one silent frame). Non-finite samples become 0. The name ends empty and
        the spectra are computed. Not for the audio thread. */
    [[nodiscard]] static std::shared_ptr<TVKRawWavetableFrames> makeFromSamples (const float* data, int length);

    /** Recomputes `spectra` from `frames` (after filling frames by hand). */
    void computeSpectra();

    [[nodiscard]] int getNumFrames() const noexcept { return static_cast<int> (frames.size()); }

    /** The frame's spectrum, or nullptr when the spectra do not match the frames. */
    [[nodiscard]] const float* getSpectrum (int frame) const noexcept
    {
        if (spectra.size() != frames.size() || frame < 0 || frame >= getNumFrames())
            return nullptr;

        return spectra[static_cast<size_t> (frame)].data();
    }

    juce::String name { "None" };
    std::vector<juce::AudioBuffer<float>> frames;
    std::vector<std::vector<float>> spectra;
};
