#include <memory>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "orvia_test/SungVowels.h"
#include "parameters/TVKParameterManager.h"
#include "support/BlockCounts.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/resynthesis/TVKVocoderFreezeButton.h"
#include "ui/resynthesis/TVKVocoderRetuneDisplay.h"
#include "ui/resynthesis/TVKVocoderSpectrumAnalyzer.h"

// The assembled processor sings on a thread of its own, as a host's audio
// thread runs it, while the spectrum area, the retune display and the freeze
// button read what it publishes every frame: the blocks take nothing from the
// heap, the voice model's hand-over included, and the views see fresh values.
namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
constexpr int warmUpBlocks = 8;
constexpr int framesToRun = 60;

class ResynthesisAudioThread : public orvia::test::EditorSuite
{
};

TEST_F (ResynthesisAudioThread, ViewsReadWhatTheBlocksPublishWithoutAllocating)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    processor().getParameterManager()->getNodeValueTree (24).setProperty ("GlobalSynthMode", 0, nullptr);
    processor().setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor().prepareToPlay (sampleRate, blockSize);

    orvia::test::DesktopWindow window ({ 30, 30, 700, 260 });
    TVKVocoderSpectrumAnalyzer analyzer (&processor());
    analyzer.setBounds (0, 0, 624, 144);
    TVKVocoderRetuneDisplay retune (&processor());
    retune.setBounds (0, 150, 304, 48);
    TVKVocoderFreezeButton freeze (&processor());
    freeze.setBounds (320, 150, 169, 39);

    for (juce::Component* view :
         { (juce::Component*) &analyzer, (juce::Component*) &retune, (juce::Component*) &freeze })
        window.addAndMakeVisible (view);

    orvia::test::dispatchPendingMessages();
    auto& response = *analyzer.filterResponse;
    response.stopTimer();

    orvia::test::SungClip clip;
    clip.name = "steady";
    clip.vowel = 0;
    clip.seconds = 1.0;
    clip.f0 = [] (double) { return 220.0; };
    clip.voiced = [] (double) { return true; };
    clip.lowestHz = clip.highestHz = 220.0;
    const auto voice = orvia::test::renderSungClip (clip, sampleRate, 30.0, 11);

    orvia::test::BlockCounts counts;
    orvia::test::BlockThread audio (processor(), blockSize, orvia::test::BlockThread::voice (voice),
                                    { warmUpBlocks, &counts });

    // One frame every few blocks: every read these views make per frame.
    auto freshCurves = 0;
    auto noteSeen = false;

    auto frame = 0;

    for (; frame < framesToRun && audio.waitForBlocks (4); ++frame)
    {
        response.timerCallback();
        freshCurves += (int) response.snapshots.size();
        response.vBlankCallback();
        analyzer.vBlankCallback();
        analyzer.eqWidget->vBlankCallback();
        retune.vBlankCallback();
        freeze.animateGlow();
        noteSeen = noteSeen || retune.noteDisplay->pitchClass == 9;
        orvia::test::dispatchPendingMessages();
    }

    audio.stop();
    processor().releaseResources();

    EXPECT_EQ (frame, framesToRun) << "the blocks stopped coming";
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_GT (freshCurves, framesToRun / 2) << "a new voice model most frames";
    EXPECT_TRUE (noteSeen) << "A, from the 220 Hz voice";
}
} // namespace
