#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "EffectPanelTestSupport.h"
#include "nodes/effects/TVKEffectAnalyzers.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/kit/KitImageProbes.h"

namespace
{
constexpr float analyserRate = 48000.0f;
constexpr int feedSize = 4 * TVKFrequencyAnalyzer::fftSize;

class ProbedAnalyzerDisplay final : public TVKMiniEffectAnalyzerDisplay
{
public:
    using TVKMiniEffectAnalyzerDisplay::TVKMiniEffectAnalyzerDisplay;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        TVKMiniEffectAnalyzerDisplay::paint (g);
    }

    int paints = 0;
};

// One analyser over a feed of its own, fed a sine as a node feeds its readout.
struct FedAnalyzer
{
    explicit FedAnalyzer (TVKProcessorInterface* processorToUse, bool prepare = true) : analyzer (processorToUse, feed)
    {
        if (prepare)
            analyzer.prepare (analyserRate);
    }

    void pushFrame()
    {
        std::vector<float> sine (static_cast<size_t> (TVKFrequencyAnalyzer::fftSize));

        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = 0.5f * std::sin (0.05f * static_cast<float> (i + written));

        written += sine.size();
        const float* channels[] { sine.data(), sine.data() };
        TVKFrequencyAnalyzer::pushMid (feed, static_cast<int> (sine.size()), channels);
    }

    // The analyser's thread has turned what arrived into a path.
    bool waitForPath()
    {
        // A bound, not a figure: a loaded machine can keep the analyser's thread waiting.
        return orvia::test::pumpUntil ([this] { return analyzer.newPath.load(); }, 10000);
    }

    // A frame queued before the display's first showing vblank starts the
    // thread is dropped, so frames are pushed only once it runs.
    bool waitUntilRunning()
    {
        return orvia::test::pumpUntil ([this] { return analyzer.isRunning(); }, 10000);
    }

    TVKSpscRing<float> feed { feedSize };
    TVKFrequencyAnalyzer analyzer;
    size_t written = 0;
};

// A window of its own: nothing else in it repaints.
class AnalyzerWindow
{
public:
    explicit AnalyzerWindow (juce::Component& content)
    {
        host.setSize (300, 100);
        host.addAndMakeVisible (content);
        content.setBounds (10, 10, 264, 74);
        host.addToDesktop (0);
        host.setVisible (true);
        // A bound, not a figure, as for the analyser's thread.
        orvia::test::pumpUntil ([&] { return content.isShowing(); }, 10000);
    }

    ~AnalyzerWindow() { host.removeFromDesktop(); }

    juce::Component host;
};

// Long enough for a frame's repaint to land had one been asked for.
bool paintsWithin (ProbedAnalyzerDisplay& display, int timeoutMs)
{
    const auto before = display.paints;
    return orvia::test::pumpUntil ([&] { return display.paints > before; }, timeoutMs);
}

// A frame (the display's own vblank or one called here) repaints once the
// paths have arrived: the real vblank may take a path before a check sees it.
bool repaintsOnAFrame (ProbedAnalyzerDisplay& display)
{
    const auto before = display.paints;
    // A bound, not a figure: a loaded machine can keep the analyser's thread waiting.
    return orvia::test::pumpUntil (
        [&]
        {
            display.vBlankCallback();
            return display.paints > before;
        },
        10000);
}

// The window's own first paints are over.
void settle (ProbedAnalyzerDisplay& display)
{
    orvia::test::pumpUntil ([&] { return display.paints > 0; }, 3000);

    while (paintsWithin (display, 250))
    {
    }
}

class MiniEffectAnalyzerDisplay : public orvia::test::RackSuite
{
};

TEST_F (MiniEffectAnalyzerDisplay, WithOnlyAMainAnalyserANewMainPathRepaints)
{
    FedAnalyzer main (&processor());
    ProbedAnalyzerDisplay display (&processor(), nullptr, &main.analyzer);
    AnalyzerWindow window (display);
    display.vBlankCallback();
    settle (display);

    EXPECT_TRUE (display.isCallingVBlankCallback());
    bool selfClicks = true, childClicks = true;
    display.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks || childClicks) << "clicks reach the components beneath";
    ASSERT_TRUE (main.waitUntilRunning());
    main.pushFrame();
    EXPECT_TRUE (repaintsOnAFrame (display));
    EXPECT_FALSE (main.analyzer.newPath.load()) << "the frame took the path";
}

TEST_F (MiniEffectAnalyzerDisplay, WithTwoAnalysersOnlyBothNewPathsRepaint)
{
    FedAnalyzer underlay (&processor()), main (&processor());
    ProbedAnalyzerDisplay display (&processor(), &underlay.analyzer, &main.analyzer);
    AnalyzerWindow window (display);
    display.vBlankCallback();
    settle (display);
    ASSERT_TRUE (main.waitUntilRunning() && underlay.waitUntilRunning());

    main.pushFrame();
    ASSERT_TRUE (main.waitForPath());
    display.vBlankCallback();
    EXPECT_FALSE (paintsWithin (display, 300)) << "the underlay has nothing new";

    underlay.pushFrame();
    EXPECT_TRUE (repaintsOnAFrame (display));
}

TEST_F (MiniEffectAnalyzerDisplay, AnUnpreparedMainAnalyserIsNotStartedAndHoldsBackTheRepaint)
{
    FedAnalyzer underlay (&processor()), main (&processor(), false);
    ProbedAnalyzerDisplay display (&processor(), &underlay.analyzer, &main.analyzer);
    AnalyzerWindow window (display);

    display.vBlankCallback();
    settle (display);
    ASSERT_TRUE (underlay.waitUntilRunning());
    underlay.pushFrame();
    ASSERT_TRUE (underlay.waitForPath());
    display.vBlankCallback();

    EXPECT_FALSE (paintsWithin (display, 300));
    EXPECT_FALSE (main.analyzer.isRunning());
    EXPECT_TRUE (underlay.analyzer.isRunning());
}

TEST_F (MiniEffectAnalyzerDisplay, AHiddenDisplayStopsItsAnalyserAfterOneFrame)
{
    FedAnalyzer main (&processor());
    ProbedAnalyzerDisplay display (&processor(), nullptr, &main.analyzer);
    AnalyzerWindow window (display);

    display.vBlankCallback();
    EXPECT_TRUE (main.analyzer.isRunning());

    display.setVisible (false);
    display.vBlankCallback();
    EXPECT_FALSE (main.analyzer.isRunning()) << "another tab shows";

    display.setVisible (true);
    display.vBlankCallback();
    EXPECT_TRUE (main.analyzer.isRunning());
}

TEST_F (MiniEffectAnalyzerDisplay, AnEmptyPathDrawsNothing)
{
    FedAnalyzer underlay (&processor()), main (&processor());
    TVKMiniEffectAnalyzerDisplay display (&processor(), &underlay.analyzer, &main.analyzer);
    display.setSize (264, 74);
    display.vBlankCallback();

    const auto image = orvia::test::renderImage (264, 74, [&] (juce::Graphics& g) { display.paint (g); });
    EXPECT_EQ (orvia::test::countInked (image), 0);
}

TEST_F (MiniEffectAnalyzerDisplay, AfterTheEditorClosesNoAnalyserThreadRuns)
{
    runBlocks (2);
    ASSERT_TRUE (delayReadout().prepared.get());

    {
        auto analyzers = std::make_unique<TVKEffectAnalyzers> (&processor(), delayReadout());
        auto* input = analyzers->get (TVKEffectReadout::inputSpectrum);
        ASSERT_NE (input, nullptr);
        EXPECT_EQ (analyzers->get (TVKEffectReadout::outputSpectrum), nullptr) << "the delay keeps one feed";

        auto display = std::make_unique<ProbedAnalyzerDisplay> (&processor(), nullptr, input);
        display->analyzerOwner = analyzers.get();
        display->setSize (264, 74);
        showInEditor (*display);
        display->vBlankCallback();

        EXPECT_TRUE (input->prepared.load()) << "prepared at the node's rate";
        EXPECT_EQ (input->getSampleRate(), static_cast<float> (orvia::test::rackSampleRate));
        EXPECT_TRUE (input->isRunning());

        auto* feed = delayReadout().getSpectrumFeed (TVKEffectReadout::inputSpectrum);
        runBlocks (40);
        EXPECT_TRUE (orvia::test::pumpUntil ([&] { return feed->getNumReady() == 0; }, 3000))
            << "its thread drains the node's feed";

        // The panel goes with the editor.
        display.reset();
        analyzers.reset();
        closeEditor();
    }

    // Checked on the processor: nobody drains the node's feed any more, so it fills and stays full.
    auto* feed = delayReadout().getSpectrumFeed (TVKEffectReadout::inputSpectrum);
    runBlocks (TVKEffectReadout::feedCapacity / orvia::test::rackBlockSize + 2);
    // Several of an analyser thread's wake-ups: a thread left running would drain it meanwhile.
    juce::Thread::sleep (150);
    EXPECT_EQ (feed->getNumReady(), TVKEffectReadout::feedCapacity);
}
} // namespace
