/*
 * Sends a synthetic sung vowel through the whole processor after setting the page's knobs through
 * their sliders, then measures the output's band energy, harmonic levels and pitch over time. A
 * case renders the same voice at two or three settings of one knob and compares the results with
 * each other more than with fixed figures. Silence comes before the voice, and each measurement
 * starts after it. The processor is shared, so the fixture stores the parameters it touches and
 * puts them back. The last case measures nothing and writes pictures of the page to disk.
 */
#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "orvia_test/FramePitch.h"
#include "orvia_test/ProcessorRender.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"
#include "parameters/TVKParameterManager.h"
#include "ui/resynthesis/KeyboardPanelTestSupport.h"
#include "ui/resynthesis/TVKVocoderView.h"
#include "ui/resynthesis/TVKVoiceControls.h"

// The resynthesis page as a new user tries it: a sung vowel through the whole
// processor, the page's own knobs turned, and the output measured as audio.
namespace
{
namespace PitchKeys = TVKConstants::PitchDetectionKeys;
namespace InputKeys = TVKConstants::ModulatorInputKeys;

constexpr double rate = 48000.0;
constexpr int silentSamples = 14400; // 0.3 s before the voice starts
constexpr int voicedSamples = 96000; // 2 s of voice
// About 43 ms, so at a hop of 10 ms neighbouring frames share 1568 of their 2048 samples.
constexpr int frameLength = 2048;
constexpr int frameHop = 480; // 10 ms

class VocoderViewAudioTest : public orvia::test::KeyboardPanelSuite
{
protected:
    void SetUp() override
    {
        KeyboardPanelSuite::SetUp();

        // A skip in the base class only returns from the base's SetUp(), so it has to be asked for
        // here before the processor is used.
        if (IsSkipped())
            return;

        // Saved in the order of touchedParameters, which TearDown() relies on, and before the
        // first knob is turned.
        for (int p : touchedParameters)
            saved.push_back (parameter (p).getValue());

        view = std::make_unique<TVKVocoderView> (&processor());
        view->setBounds (0, 0, 994, 418);
        // The first voice sings where the input does.
        turn (*view->voiceControls[0]->octaveKnob, 0.5);
        // Checks that the middle of the octave knob really is a shift of 0; an octave in the
        // output would upset the pitch measurements.
        ASSERT_EQ (parameter (66).getPlainValue(), 0.0f);
    }

    void TearDown() override
    {
        // The page goes before the values return, so it does not react to them.
        view.reset();

        // Runs over what was saved, not over the list of parameters: a skipped case saved nothing
        // and so restores nothing.
        for (size_t i = 0; i < saved.size(); ++i)
            parameter (touchedParameters[i]).setValueNotifyingHost (saved[i]);

        KeyboardPanelSuite::TearDown();
    }

    static TVKParameter& parameter (int index) { return *processor().getParameterManager()->getParameter (index); }

    // A knob of the page moved as a drag would leave it: through its slider.
    static void turn (TVKKnobContainer& knob, double normalised)
    {
        // proportionOfLengthToValue() takes the slider's range and skew into account, so 0.5 is
        // the middle of the travel and not always the middle value.
        auto& slider = knob.knob;
        // The synchronous notification runs the slider's listeners before the call returns; the
        // dispatch after it delivers what they have queued, so a render that follows sees the new
        // value.
        slider.setValue (slider.proportionOfLengthToValue (normalised), juce::sendNotificationSync);
        orvia::test::dispatchPendingMessages();
    }

    // The voice (after a silence) through the processor from a fresh start; channel 0 of the output.
    static std::vector<float> render (const std::vector<float>& voice)
    {
        return orvia::test::renderThrough (processor(), voice, blockSize);
    }

    static std::vector<float> sungVowel (double hz, int vowelIndex = 0)
    {
        int count = 0;
        // getVowels() needs somewhere to write the number of vowels, which is not checked here;
        // vowelIndex must name an existing one.
        const auto* vowels = orvia::test::getVowels (count);
        // Constant pitch, voiced from 14400 / 48000 = 0.3 s on. The whole signal is 110400
        // samples, or 2.3 s.
        return orvia::test::renderVowel ([hz] (double) { return hz; }, vowels[vowelIndex], rate,
                                         silentSamples + voicedSamples,
                                         [] (double t) { return t >= silentSamples / rate; });
    }

    // The share of the output's energy between 800 Hz and 3.2 kHz, where the vowel's
    // second and third formants lie, in dB, a second into the voice.
    static double upperFormantShareDb (const std::vector<float>& signal)
    {
        // The offset is 14400 + 24000 = 38400 samples, which is 0.5 s past the start of the voice
        // and clear of its onset.
        return orvia::test::bandEnergyDb (signal, (size_t) silentSamples + 24000, rate, 800.0, 3200.0);
    }

    // Level in dB of each of the first harmonics of f0, a second into the voice.
    static std::vector<double> harmonicLevels (const std::vector<float>& signal, double f0, int count)
    {
        const auto spectrum = orvia::test::powerSpectrum (signal, (size_t) silentSamples + 24000);
        const auto binHz = rate / orvia::test::spectrumSize;
        std::vector<double> levels;

        for (int h = 1; h <= count; ++h)
        {
            // The bin nearest to harmonic h. The power of the 12 bins on each side is added, as a
            // peak is spread over several bins and f0 is a measured value. The centre must be at
            // least 12, or the index would fall below zero.
            const auto centre = (int) std::round (h * f0 / binHz);
            double power = 0.0;
            for (int k = centre - 12; k <= centre + 12; ++k)
                power += spectrum[(size_t) k];
            // The small addend keeps the logarithm finite: a harmonic without any power reads -300
            // dB.
            levels.push_back (10.0 * std::log10 (power + 1.0e-30));
        }

        return levels;
    }

    // Pitch per 10 ms frame from the voice's start (-1 where unvoiced).
    static std::vector<double> framePitches (const std::vector<float>& signal)
    {
        std::vector<double> pitches;

        // A frame is taken only where all 2048 samples exist, so a tail shorter than that is
        // dropped and a signal that ends too early gives an empty list.
        for (size_t start = (size_t) silentSamples; start + frameLength <= signal.size(); start += frameHop)
            pitches.push_back (orvia::test::measureFramePitch (signal.data() + start, frameLength, rate, 50.0, 1000.0));

        return pitches;
    }

    // The median of the voiced frames' pitch.
    static double medianPitch (const std::vector<float>& signal)
    {
        std::vector<double> voiced;
        for (auto p : framePitches (signal))
            if (p > 0.0)
                voiced.push_back (p);

        // -1 tells the caller that no voiced frame was found; the cases assert a positive pitch
        // before they compare with it.
        if (voiced.empty())
            return -1.0;

        // Only the middle element is put in its sorted place, which is all that is read. With an
        // even count it is the upper of the two middle ones: index 2 of 4.
        std::nth_element (voiced.begin(), voiced.begin() + (long) voiced.size() / 2, voiced.end());
        return voiced[voiced.size() / 2];
    }

    // Seconds from the first voiced output frame until the pitch first lies within 10 cents of the target.
    static double secondsToReach (const std::vector<float>& signal, double targetHz)
    {
        const auto pitches = framePitches (signal);
        // Index of the first voiced frame, so the delay of the processor and the silence are not
        // counted as correction time.
        int first = -1;

        for (int i = 0; i < (int) pitches.size(); ++i)
        {
            if (pitches[(size_t) i] <= 0.0)
                continue;
            if (first < 0)
                first = i;
            // The first touch counts, even if the pitch moves off again. Five frames after the
            // first voiced one gives 5 * 480 / 48000 = 0.05 s; a first frame already on target
            // gives 0.
            if (std::abs (orvia::test::centsBetween (pitches[(size_t) i], targetHz)) < 10.0)
                return (i - first) * frameHop / rate;
        }

        // A pitch that never arrives gets a value so large that the upper limits in the case fail.
        return 1.0e9;
    }

    // Retune amount and speed, shape, formant and voice 1's octave.
    const std::vector<int> touchedParameters { 60, 61, 66, 80, 85 };
    // Normalised values, index for index with touchedParameters; empty if the case was skipped.
    std::vector<float> saved;
    std::unique_ptr<TVKVocoderView> view;
};

TEST_F (VocoderViewAudioTest, FormantMovesTheSpectralEnvelopeAndKeepsThePitch)
{
    // One voice for the three renders, so the knob is the only difference between them.
    const auto voice = sungVowel (150.0);

    turn (*view->formantKnob, 0.0);
    const auto down = render (voice);
    turn (*view->formantKnob, 0.5);
    const auto plain = render (voice);
    turn (*view->formantKnob, 1.0);
    const auto up = render (voice);

    const auto shareDown = upperFormantShareDb (down);
    const auto sharePlain = upperFormantShareDb (plain);
    const auto shareUp = upperFormantShareDb (up);
    std::cout << "formant: energy share between 800 Hz and 3.2 kHz " << shareDown << ", " << sharePlain << " and "
              << shareUp << " dB" << std::endl;

    // Moved down, the vowel's formants leave the band; moved up, its first two lie inside it.
    EXPECT_GT (sharePlain - shareDown, 6.0);
    // 6 dB is about four times the energy share, asked for in each direction.
    EXPECT_GT (shareUp - sharePlain, 6.0);

    // The reference is the pitch rendered at the knob's middle, not the 150 Hz sung, so a
    // correction common to the three renders does not count as a fault of the formant knob.
    const auto pitch = medianPitch (plain);
    ASSERT_GT (pitch, 0.0);
    EXPECT_LT (std::abs (orvia::test::centsBetween (medianPitch (down), pitch)), 30.0);
    EXPECT_LT (std::abs (orvia::test::centsBetween (medianPitch (up), pitch)), 30.0);
}

TEST_F (VocoderViewAudioTest, ShapeChangesTheHarmonicStructure)
{
    const auto voice = sungVowel (150.0);

    turn (*view->shapeKnob, 0.0);
    const auto plain = render (voice);
    turn (*view->shapeKnob, 1.0);
    const auto shaped = render (voice);

    // Measured once and used for both renders, so the same bins are compared; the 24 harmonics of
    // 150 Hz reach up to 3.6 kHz.
    const auto f0 = medianPitch (plain);
    ASSERT_GT (f0, 0.0);
    const auto before = harmonicLevels (plain, f0, 24);
    const auto after = harmonicLevels (shaped, f0, 24);
    // Absolute changes are added, so a harmonic that rises cannot cancel one that falls; divided
    // by 24 this is the mean change per harmonic.
    double difference = 0.0;

    for (size_t h = 0; h < before.size(); ++h)
        difference += std::abs (after[h] - before[h]);

    difference /= (double) before.size();
    std::cout << "shape: mean harmonic level change " << difference << " dB" << std::endl;
    EXPECT_GT (difference, 3.0);
}

TEST_F (VocoderViewAudioTest, RetuneSpeedSetsHowSoonAnOffPitchVoiceIsCorrected)
{
    // 40 cents above A3, in C major: corrected down to 220 Hz.
    const auto voice = sungVowel (220.0 * std::pow (2.0, 40.0 / 1200.0));
    turn (*view->retuneAmountKnob, 1.0);

    // Retune Speed gives up its place to Glide Time while glide is on, so the case first makes
    // sure that the knob it turns is the one shown.
    ASSERT_TRUE (view->retuneSpeedKnob->isVisible());
    // Filled according to the seconds read back from the parameter, not by the loop's order: below
    // 0.05 s counts as fast, the rest as slow.
    double fast = 0.0, slow = 0.0;

    for (const auto normalised : { 0.0, 1.0 })
    {
        turn (*view->retuneSpeedKnob, normalised);
        const auto seconds = parameter (61).getPlainValue();
        const auto reached = secondsToReach (render (voice), 220.0);
        std::cout << "retune speed " << seconds << " s: corrected after " << reached << " s" << std::endl;
        (seconds < 0.05f ? fast : slow) = reached;
    }

    // With 10 ms steps this allows at most five frames after the first voiced one.
    EXPECT_LT (fast, 0.06);
    EXPECT_GT (slow, fast + 0.1);
    EXPECT_LT (slow, 1.0) << "a slow speed still arrives";
}

TEST_F (VocoderViewAudioTest, SnapshotsOfThePageForReview)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("review")
                            .getChildFile ("resynthesis-page");
    // An existing folder counts as success, so a second run writes into the same place.
    ASSERT_TRUE (folder.createDirectory());
    (void) render (sungVowel (150.0));

    // An ASSERT inside a lambda that returns nothing leaves the lambda alone, so a picture that
    // cannot be written does not keep the next ones from being tried.
    const auto save = [&] (const juce::String& name)
    {
        // The mode's message is posted and delivered before the snapshot, so the callers only need
        // to set the state they want shown.
        post (TVKMessageNames::CARRIER_MODE_CHANGED);
        orvia::test::dispatchPendingMessages();
        const auto image = view->createComponentSnapshot (view->getLocalBounds(), true, 2.0f);
        EXPECT_EQ (image.getWidth(), 1988);
        const auto file = folder.getChildFile (name + ".png");
        // juce::FileOutputStream appends to a file that exists, so an older picture has to go
        // first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    };

    const std::pair<int, const char*> modes[] = {
        { 0, "mode-0-pitch-track" },
        { 3, "mode-3-midi-track" },
        { 1, "mode-1-midi-instrument" },
        { 2, "mode-2-external" },
    };

    for (const auto& [mode, name] : modes)
    {
        setMode (mode);
        save (name);
    }

    // The last mode in the list was 2; the picture with the switches is taken in mode 0, where the
    // retune controls work.
    setMode (0);
    auto& session = processor().getSessionInfo()->getValueTree();
    const auto savedVoice = session[TVKServiceKeys::SELECTED_VOICE_TAB];
    auto& input = processor().getParameterManager()->getNodeValueTree (23);
    auto& modulator = processor().getParameterManager()->getNodeValueTree (27);
    const auto savedRetrigger = input[InputKeys::freezeMode];
    const auto savedEq = modulator[TVKConstants::ModulatorProcessorKeys::vocoderEqActive];

    nodeState().setProperty (PitchKeys::pitchGlideActive, true, nullptr);
    input.setProperty (InputKeys::freezeMode, true, nullptr);
    modulator.setProperty (TVKConstants::ModulatorProcessorKeys::vocoderEqActive, false, nullptr);
    // The selection counts from 0, so 2 is the third voice, as the picture's name says.
    session.setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, 2, nullptr);
    save ("glide-retrigger-eq-off-voice-3");

    nodeState().setProperty (PitchKeys::pitchGlideActive, false, nullptr);
    input.setProperty (InputKeys::freezeMode, savedRetrigger, nullptr);
    modulator.setProperty (TVKConstants::ModulatorProcessorKeys::vocoderEqActive, savedEq, nullptr);
    session.setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, savedVoice, nullptr);
    // Lets the page, which is still open, receive the restored values before the fixture takes it
    // down.
    orvia::test::dispatchPendingMessages();
    std::cout << "resynthesis page snapshots: " << folder.getFullPathName() << std::endl;
}
} // namespace
