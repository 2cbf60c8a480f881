/*
 * Builds single-cycle frames in memory, joins them into a raw wavetable and plays that table
 * through a prepared oscillator into a stereo buffer. The frame makers feed makeTable, its table
 * goes to makeOscillator, and renderOscillator then pulls samples. Nothing here resets the
 * oscillator between renders, so a second render goes on from the first.
 */
#pragma once

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/oscillators/TVKRawWavetableFrames.h"
#include "dsp/oscillators/TVKWavetableOscillator.h"

// Wavetables and prepared oscillators for tests and benchmarks.
namespace orvia::test
{
constexpr int oscillatorFrameSize = TVKRawWavetableFrames::frameSize;

/** A naive full-scale rising saw: every harmonic present, the brightest table there is. */
inline std::vector<float> makeSawFrame()
{
    std::vector<float> frame (static_cast<size_t> (oscillatorFrameSize));
    // Rises from -1 to 1 - 2 / oscillatorFrameSize, so the jump falls at the wrap.
    for (int i = 0; i < oscillatorFrameSize; ++i)
        frame[static_cast<size_t> (i)] = 2.0f * static_cast<float> (i) / oscillatorFrameSize - 1.0f;
    return frame;
}

// `harmonic` counts whole cycles per frame, so the sine joins up at the wrap.
inline std::vector<float> makeSineFrame (int harmonic, float amplitude)
{
    std::vector<float> frame (static_cast<size_t> (oscillatorFrameSize));
    for (int i = 0; i < oscillatorFrameSize; ++i)
        frame[static_cast<size_t> (i)] =
            amplitude * static_cast<float> (std::sin (TVKDspMath::twoPi<double> * harmonic * i / oscillatorFrameSize));
    return frame;
}

inline std::shared_ptr<TVKRawWavetableFrames> makeTable (std::initializer_list<std::vector<float>> frames)
{
    std::vector<float> joined;
    // Frames lie end to end in argument order.
    for (const auto& frame : frames)
        joined.insert (joined.end(), frame.begin(), frame.end());
    return TVKRawWavetableFrames::makeFromSamples (joined.data(), static_cast<int> (joined.size()));
}

/** An oscillator prepared at `rate`, holding `table`, at `hz`, settings applied at once. */
inline std::unique_ptr<TVKWavetableOscillator>
makeOscillator (double rate, std::shared_ptr<const TVKRawWavetableFrames> table, float hz,
                const TVKWavetableOscillator::Parameters& parameters = {})
{
    auto oscillator = std::make_unique<TVKWavetableOscillator>();
    // Seeded before randomiseStartPhases, to keep renders repeatable.
    oscillator->random.setSeed (7);
    oscillator->prepare (static_cast<float> (rate), 512.0f);
    oscillator->setParameters (parameters, true);
    oscillator->randomiseStartPhases();
    oscillator->setWavetable (std::move (table));
    oscillator->frequency = hz;
    oscillator->frequencyChanged = true;
    return oscillator;
}

struct StereoSignal
{
    std::vector<float> left, right;
};

inline StereoSignal renderOscillator (TVKWavetableOscillator& oscillator, int numSamples)
{
    StereoSignal out;
    out.left.resize (static_cast<size_t> (numSamples));
    out.right.resize (static_cast<size_t> (numSamples));
    // resize has zeroed both channels, so it makes no difference whether renderSample adds or
    // overwrites.
    for (size_t i = 0; i < out.left.size(); ++i)
        oscillator.renderSample (&out.left[i], &out.right[i]);
    return out;
}

} // namespace orvia::test
