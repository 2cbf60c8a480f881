#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "dsp/TVKPitchEstimator.h"
#include "orvia_test/PitchAccuracy.h"
#include "support/TestEnvironment.h"

using namespace orvia::test;

/* The demo voice that `orvia render` renders without an input, through the
   pitch estimator as the pitch detection node runs it at its default range:
   speech swells and fades inside its syllables, which the estimator must not
   read as notes stopping and starting. */

namespace
{
std::vector<float> makeDemoVoice (const juce::File& folder)
{
    const auto demo = folder.getChildFile ("demo-voice.wav");
    juce::ChildProcess maker;
    if (! maker.start (juce::StringArray { "sh", ORVIA_DEMO_VOICE_SCRIPT, demo.getFullPathName() }))
        return {};
    maker.readAllProcessOutput();
    if (maker.getExitCode() != 0)
        return {};

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (demo.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer (static_cast<int> (reader->numChannels),
                                     static_cast<int> (reader->lengthInSamples));
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}
} // namespace

TEST (DemoVoicePitch, SyllablesAreNotCutByGapsShorterThanAPeriod)
{
    // A voice cannot stop and start again within less than a period of its
    // lowest note; a gap that short would make the carrier retrigger inside
    // a syllable.
    constexpr double shortestGapSeconds = 0.002;
    const auto folder = getTestDataHome().getChildFile ("demo-voice-pitch");
    ASSERT_TRUE (folder.createDirectory());
    auto voice = makeDemoVoice (folder);
    ASSERT_GT (voice.size(), static_cast<size_t> (sungRate));

    TVKPitchEstimator estimator (nullptr, true);
    setUpAsTheNodeDoes (estimator, getPitchRangeSetups().front(), sungRate);
    voice.resize (voice.size() + static_cast<size_t> (estimator.getLatencySamples()), 0.0f);
    std::vector<float> pitch (voice.size());
    estimator.processBlock (voice.data(), pitch.data(), static_cast<int> (voice.size()));

    int voicedStretches = 0;
    size_t gapStart = 0;
    auto wasVoiced = false;

    for (size_t i = 0; i < pitch.size(); ++i)
    {
        const auto voiced = pitch[i] > 0.0f;
        if (voiced && ! wasVoiced)
        {
            if (voicedStretches > 0)
                EXPECT_GE (static_cast<double> (i - gapStart) / sungRate, shortestGapSeconds)
                    << "gap at " << static_cast<double> (gapStart) / sungRate << " s";
            ++voicedStretches;
        }
        if (! voiced && wasVoiced)
            gapStart = i;
        wasVoiced = voiced;
    }

    // Spoken: several voiced stretches, between them most of the time voiced.
    EXPECT_GT (voicedStretches, 3);
    const auto voicedSamples = std::count_if (pitch.begin(), pitch.end(), [] (float p) { return p > 0.0f; });
    EXPECT_GT (static_cast<double> (voicedSamples) / static_cast<double> (pitch.size()), 0.4);
}
