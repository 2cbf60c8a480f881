// The editor's cost of showing live modulation: 100 knob containers (the
// gear style) on a window of the X display at editor scale range(0), each
// bound to its own parameter that a macro modulates, while the assembled
// processor's blocks run on a thread of their own and the macro moves. One
// iteration is one display frame on the message thread: every container's
// per-frame check (snapshot, repaint of what changed) and the window's paint
// of the dirty areas. Needs an X display; ./orvia bench starts a virtual one.
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "graph/modulation/TVKModulationManager.h"
#include "orvia_test/BlockThread.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/kit/TVKEditorInterface.h"

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr int numContainers = 100;
constexpr int columns = 10;
constexpr int containerStyle = 3;
constexpr int cellWidth = 110;
constexpr int cellHeight = 89;
constexpr int macro = 0;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int blocksPerFrame = 2;
constexpr int macroSteps = 16;

void dispatchPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// Ignores X protocol errors, as a plug-in host does: the framework asks a
// bare virtual display for window-manager properties it has never heard of,
// and Xlib's default handler ends the process.
void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto setHandler = reinterpret_cast<SetHandler> (::dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

// The part of an editor the containers ask for: its scale.
class BenchEditor final : public juce::Component, public TVKEditorInterface
{
public:
    double getEditorScaleFactor() override { return scale; }
    double scale = 1.0;
};

class Window final : public juce::Component
{
public:
    Window() { setOpaque (true); }
    ~Window() override { removeFromDesktop(); }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff1c1f24));
        ++paints;
    }

    int paints = 0;
};

void knobContainerFrame (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") != nullptr)
        ignoreXErrors();

    if (std::getenv ("DISPLAY") == nullptr || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        state.SkipWithError ("needs an X display (./orvia bench starts a virtual one)");
        return;
    }

    const auto scale = static_cast<double> (state.range (0));
    OrviaAudioProcessor processor;
    auto& manager = *processor.getModulationManager();
    auto* parameters = processor.getParameterManager();
    std::vector<int> targets;
    int macroParameter = -1;

    for (int i = 0; i < parameters->getNumParameters(); ++i)
    {
        const auto& spec = parameters->getParameter (i)->getSpec();

        if (spec.nodeID == TVKModulation::nodeForModulator (macro) && macroParameter < 0)
            macroParameter = i;

        if ((int) targets.size() < numContainers && spec.isModulatable &&
            TVKModulation::modulatorForNode (spec.nodeID) < 0 && manager.canConnect (i, macro))
            targets.push_back (i);
    }

    if ((int) targets.size() < numContainers || macroParameter < 0)
    {
        state.SkipWithError ("too few parameters the macro can modulate");
        return;
    }

    const auto rows = numContainers / columns;
    Window window;
    BenchEditor editor;
    editor.scale = scale;
    window.setBounds (0, 0, juce::roundToInt (columns * cellWidth * scale),
                      juce::roundToInt (rows * cellHeight * scale));
    window.addAndMakeVisible (editor);
    editor.setBounds (0, 0, columns * cellWidth, rows * cellHeight);
    editor.setTransform (juce::AffineTransform::scale ((float) scale));
    std::vector<std::unique_ptr<TVKKnobContainer>> containers;

    for (int k = 0; k < numContainers; ++k)
    {
        auto container = std::make_unique<TVKKnobContainer> (&processor);
        container->setStyle (containerStyle);
        container->setParameter (targets[(size_t) k]);
        manager.connectModulator (targets[(size_t) k], macro, true);
        container->setTopLeftPosition ((k % columns) * cellWidth, (k / columns) * cellHeight);
        editor.addAndMakeVisible (*container);
        containers.push_back (std::move (container));
    }

    window.addToDesktop (0);
    window.setVisible (true);
    dispatchPending();
    auto* peer = window.getPeer();

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    orvia::test::BlockThread audio (processor, blockSize);

    int frame = 0;
    window.paints = 0;

    for (auto _ : state)
    {
        // Between frames the macro moves and the blocks apply it.
        state.PauseTiming();
        parameters->getParameter (macroParameter)->setValue ((float) (frame++ % macroSteps) / (float) macroSteps);
        const auto seen = audio.getBlocks();

        while (audio.getBlocks() < seen + blocksPerFrame)
            std::this_thread::yield();

        dispatchPending();
        state.ResumeTiming();

        for (auto& container : containers)
            container->vBlankCallback();

        if (peer != nullptr)
            peer->performAnyPendingRepaintsNow();
    }

    audio.stop();
    processor.releaseResources();
    containers.clear();
    state.counters["containers"] = numContainers;
    // Frames whose dirty areas reached the display (the framework skips a
    // paint while the display has not taken the last one).
    state.counters["painted"] =
        benchmark::Counter ((double) window.paints / (double) juce::jmax (1, frame), benchmark::Counter::kDefaults);
}
} // namespace

BENCHMARK (knobContainerFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond)->Iterations (200);
