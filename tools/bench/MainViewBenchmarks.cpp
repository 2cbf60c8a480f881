// The whole editor on a window of the X display, on the assembled processor:
// the time to open it (construction, the window and the first paint) and the
// message-thread time of one frame on each page while the processor renders
// a sung voice on a thread of its own, at editor scale 1 and 2. One frame is
// what the message loop has queued after a display frame's wait (the frame
// callbacks included) and the window's paint, the whole window marked dirty.
// Needs an X display; ./orvia bench starts a virtual one.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include <benchmark/benchmark.h>

#include "BenchSungVoice.h"
// See SpectrumAreaBenchmarks.cpp: the kit's button leaves one framework
// overload alone on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "BenchDisplay.h"
#include "base/TVKServiceKeys.h"
#include "orvia_test/BlockThread.h"
#include "processor/OrviaAudioProcessor.h"
#include "services/TVKGlobalInfo.h"
#include "ui/editor/OrviaAudioProcessorEditor.h"
#pragma GCC diagnostic pop

namespace
{
using orvia::bench::dispatchAllPending;
using orvia::bench::haveDisplay;

constexpr double viewSampleRate = 44100.0;
constexpr int viewBlockSize = 256;
constexpr int viewBlocksPerFrame = 3;
// Longer than the window's frame timer (60 to 100 Hz), so that each measured
// dispatch runs the frame callbacks and the paint they lead to once, and the
// previous frame's picture has reached the display: while it has not, the
// window skips any paint asked of it.
constexpr auto displayFrameWait = std::chrono::milliseconds (20);
constexpr int warmUpFrames = 3;

// Counts the window's paints: a point on top of the editor, painted whenever
// the whole window is.
struct PaintProbe final : juce::Component
{
    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// The stored factor the next editor opens at, the tour marked as done so it
// does not dim the view.
void prepareSettings (OrviaAudioProcessor& processor, double scale)
{
    auto* settings = processor.getGlobalInfo();
    settings->setProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, true);
    settings->setProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, scale);
}

// The virtual display (1920 x 1080) fits scale 1.25 at most, so the editor
// opens clamped and is then sized as a host's resize would size it.
std::unique_ptr<juce::AudioProcessorEditor> openOnDesktop (OrviaAudioProcessor& processor, double scale)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setSize (juce::roundToInt (OrviaAudioProcessorEditor::designWidth * scale),
                     juce::roundToInt (OrviaAudioProcessorEditor::designHeight * scale));
    editor->addToDesktop (0);
    editor->setVisible (true);

    if (auto* peer = editor->getPeer())
        peer->performAnyPendingRepaintsNow();

    return editor;
}

void editorOpen (benchmark::State& state)
{
    if (! haveDisplay (state))
        return;

    OrviaAudioProcessor processor;
    prepareSettings (processor, (double) state.range (0));

    for (auto _ : state)
    {
        auto editor = openOnDesktop (processor, (double) state.range (0));
        state.PauseTiming();
        editor.reset();
        dispatchAllPending();
        state.ResumeTiming();
    }
}

void editorFrame (benchmark::State& state)
{
    if (! haveDisplay (state))
        return;

    OrviaAudioProcessor processor;
    prepareSettings (processor, (double) state.range (1));
    processor.setRateAndBufferSizeDetails (viewSampleRate, viewBlockSize);
    processor.prepareToPlay (viewSampleRate, viewBlockSize);

    auto editor = openOnDesktop (processor, (double) state.range (1));
    auto* orviaEditor = dynamic_cast<OrviaAudioProcessorEditor*> (editor.get());
    orviaEditor->getMainView().viewHandler->setCurrentView ((int) state.range (0));
    dispatchAllPending();
    auto* peer = editor->getPeer();

    const auto& voice = orvia::bench::getSungVoice (viewSampleRate);
    orvia::test::BlockThread audio (processor, viewBlockSize, orvia::test::BlockThread::voice (voice));

    PaintProbe probe;
    probe.setBounds (0, 0, 1, 1);
    editor->addAndMakeVisible (probe);

    const auto waitForFrame = [&]
    {
        const auto seen = audio.getBlocks();
        const auto until = std::chrono::steady_clock::now() + displayFrameWait;

        while (audio.getBlocks() < seen + viewBlocksPerFrame || std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    };
    const auto frame = [&]
    {
        editor->repaint();
        dispatchAllPending();

        if (peer != nullptr)
            peer->performAnyPendingRepaintsNow();
    };

    // The page's first paints fill its caches.
    for (int i = 0; i < warmUpFrames; ++i)
    {
        waitForFrame();
        frame();
    }

    const auto paintsBefore = probe.paints;

    for (auto _ : state)
    {
        state.PauseTiming();
        waitForFrame();
        state.ResumeTiming();
        frame();
    }

    // A frame whose paint the window skipped would make the figure too small.
    state.counters["paints/frame"] =
        static_cast<double> (probe.paints - paintsBefore) / static_cast<double> (state.iterations());

    audio.stop();
    editor->removeChildComponent (&probe);
    editor.reset();
    processor.releaseResources();
}
} // namespace

// Scale 1 and 2.
BENCHMARK (editorOpen)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->Iterations (10);
// Page (0 resynthesis, 1 effects rack) by scale.
BENCHMARK (editorFrame)
    ->Args ({ 0, 1 })
    ->Args ({ 1, 1 })
    ->Args ({ 0, 2 })
    ->Args ({ 1, 2 })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (100);
