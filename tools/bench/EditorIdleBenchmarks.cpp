// The editor at rest: the message thread's CPU time per second of wall time
// while the processor renders a sung voice on a thread of its own, in time
// with a device as a host's audio thread runs it, and nobody touches the
// editor, on each page, at scale 1 and 2, with the window shown or hidden,
// for the default patch and a busy one (eight effects in slots A to H and
// one LFO modulating a carrier parameter); and shown with the blocks running
// on silence, where only what animates by itself moves. The figure is the
// "cpu%" counter: percent of one core. Needs an X display.
#include <ctime>
#include <memory>
#include <utility>

#include <benchmark/benchmark.h>

#include "BenchSungVoice.h"
// See SpectrumAreaBenchmarks.cpp: the kit's button leaves one framework
// overload alone on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "BenchDisplay.h"
#include "base/TVKServiceKeys.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/modulation/TVKModulationManager.h"
#include "orvia_test/BlockThread.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "services/TVKGlobalInfo.h"
#include "ui/editor/OrviaAudioProcessorEditor.h"
#include "ui/kit/TVKFrameClock.h"
#pragma GCC diagnostic pop

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr double idleSampleRate = 44100.0;
constexpr int idleBlockSize = 256;
constexpr double settleSeconds = 1.0;
constexpr double measuredSeconds = 2.0;
// Slots A to H, one effect each (slot indices 1 to 8 of a group).
constexpr int firstSlotGroup = 6;
constexpr int busyEffects = 8;
constexpr int busyCarrierNode = 26;
// Slot 1's LFO.
constexpr int busyModulator = 2;
constexpr double percent = 100.0;
// Any frequency: the sine of the silent rows has amplitude 0.
constexpr double silentHz = 440.0;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
}

// Runs the message loop as a host's would, blocking between events.
void runMessageLoopFor (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

void makeBusy (OrviaAudioProcessor& processor)
{
    auto* graph = processor.getAudioGraphManager();

    for (int k = 0; k < busyEffects; ++k)
        if (auto* group = graph->getProcessorGroup (firstSlotGroup + k))
        {
            group->setActiveSlot (k + 1);
            group->setBypassed (false);
        }

    auto* parameters = processor.getParameterManager();
    auto& modulation = *processor.getModulationManager();

    for (int i = 0; i < parameters->getNumParameters(); ++i)
        if (const auto& spec = parameters->getParameter (i)->getSpec();
            spec.nodeID == busyCarrierNode && spec.isModulatable && modulation.canConnect (i, busyModulator))
        {
            modulation.connectModulator (i, busyModulator, true);
            break;
        }

    orvia::bench::dispatchAllPending();
}

// Arguments: page (0 resynthesis, 1 effects rack), scale, window shown (1) or
// hidden (0: the window unmapped, as a minimised one is), patch (0 default,
// 1 busy); for `editorSilent`, the same with the blocks running on silence.
void measureIdleEditor (benchmark::State& state, bool sung)
{
    if (! orvia::bench::haveDisplay (state))
        return;

    const auto page = static_cast<int> (state.range (0));
    const auto scale = static_cast<double> (state.range (1));
    const auto shown = state.range (2) != 0;
    const auto busy = state.range (3) != 0;

    OrviaAudioProcessor processor;
    auto* settings = processor.getGlobalInfo();
    settings->setProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, true);
    settings->setProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, scale);
    processor.setRateAndBufferSizeDetails (idleSampleRate, idleBlockSize);
    processor.prepareToPlay (idleSampleRate, idleBlockSize);

    if (busy)
        makeBusy (processor);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto& orviaEditor = dynamic_cast<OrviaAudioProcessorEditor&> (*editor);
    editor->setSize (juce::roundToInt (OrviaAudioProcessorEditor::designWidth * scale),
                     juce::roundToInt (OrviaAudioProcessorEditor::designHeight * scale));
    editor->addToDesktop (0);
    editor->setVisible (true);
    orviaEditor.getMainView().viewHandler->setCurrentView (page);
    orvia::bench::dispatchAllPending();

    const auto& voice = orvia::bench::getSungVoice (idleSampleRate);
    using Blocks = orvia::test::BlockThread;
    // In time with a device, as a host's audio thread runs them: the
    // readouts then move as fast as they would in use.
    Blocks::Options pace;
    pace.realTimeRate = idleSampleRate;
    Blocks audio (processor, idleBlockSize,
                  sung ? Blocks::voice (voice) : Blocks::sine (silentHz, idleSampleRate, 0.0f), std::move (pace));
    runMessageLoopFor (settleSeconds);

    if (! shown)
    {
        editor->setVisible (false);
        runMessageLoopFor (settleSeconds);
    }

    double cpu = 0.0, wall = 0.0;

    for (auto _ : state)
    {
        const auto cpuBefore = threadCpuSeconds();
        const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
        runMessageLoopFor (measuredSeconds);
        cpu += threadCpuSeconds() - cpuBefore;
        wall += (juce::Time::getMillisecondCounterHiRes() - wallBefore) * 0.001;
    }

    state.counters["cpu%"] = wall > 0.0 ? percent * cpu / wall : 0.0;

    if (auto* clock = orviaEditor.getFrameClock())
    {
        state.counters["hooks"] = clock->getNumSubscribers();
        state.counters["ran/frame"] = clock->getNumRunLastTick();
    }

    audio.stop();
    editor.reset();
    processor.releaseResources();
}

void editorIdle (benchmark::State& state)
{
    measureIdleEditor (state, true);
}

// Nothing moving: the blocks run on silence, on either page, shown.
void editorSilent (benchmark::State& state)
{
    measureIdleEditor (state, false);
}

} // namespace

// Page by scale by window by patch.
BENCHMARK (editorIdle)
    ->ArgsProduct ({ { 0, 1 }, { 1, 2 }, { 1, 0 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1);
BENCHMARK (editorSilent)
    ->ArgsProduct ({ { 0, 1 }, { 1, 2 }, { 1 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1);
