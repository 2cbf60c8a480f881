// The paint cost of the resynthesis view's spectrum area: the analyser
// (624 x 144, the LPC response under the spectral EQ widget) on a window of
// the X display at editor scale range(0), bound to the assembled processor's
// nodes 27 and 28 while the processor renders a sung voice on a thread of its
// own. One iteration is one display frame on the message thread: the
// response takes the newest voice model, the frame callbacks run, and the
// whole area is repainted. Needs an X display; ./orvia bench starts a
// virtual one.
#include <cstdlib>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSungVoice.h"
// The kit's button overrides the framework's clicked() and leaves its other
// overload alone, as the editor means it to; GCC reports that at the
// framework's declaration, outside the editor's precompiled headers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "BenchDisplay.h"
#include "orvia_test/BlockThread.h"
#include "processor/OrviaAudioProcessor.h"
#include "ui/resynthesis/TVKVocoderSpectrumAnalyzer.h"
#pragma GCC diagnostic pop

namespace
{
using orvia::bench::dispatchAllPending;
using orvia::bench::haveDisplay;

constexpr int areaWidth = 624;
constexpr int areaHeight = 144;
constexpr double areaSampleRate = 44100.0;
constexpr int areaBlockSize = 256;
constexpr int areaBlocksPerFrame = 3;

class AreaWindow final : public juce::Component
{
public:
    AreaWindow() { setOpaque (true); }
    ~AreaWindow() override { removeFromDesktop(); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1c1f24)); }
};

void spectrumAreaPaint (benchmark::State& state)
{
    if (! haveDisplay (state))
        return;

    const auto scale = (float) state.range (0);
    OrviaAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (areaSampleRate, areaBlockSize);
    processor.prepareToPlay (areaSampleRate, areaBlockSize);

    AreaWindow window;
    window.setBounds (0, 0, juce::roundToInt (areaWidth * scale), juce::roundToInt (areaHeight * scale));
    TVKVocoderSpectrumAnalyzer analyzer (&processor);
    analyzer.setBounds (0, 0, areaWidth, areaHeight);
    analyzer.setTransform (juce::AffineTransform::scale (scale));
    window.addAndMakeVisible (analyzer);
    window.addToDesktop (0);
    window.setVisible (true);
    dispatchAllPending();
    auto* peer = window.getPeer();
    auto& response = *analyzer.filterResponse;
    response.stopTimer();

    const auto& voice = orvia::bench::getSungVoice (areaSampleRate);
    orvia::test::BlockThread audio (processor, areaBlockSize, orvia::test::BlockThread::voice (voice));

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto seen = audio.getBlocks();

        while (audio.getBlocks() < seen + areaBlocksPerFrame)
            std::this_thread::yield();

        dispatchAllPending();
        state.ResumeTiming();

        response.timerCallback();
        response.vBlankCallback();
        analyzer.eqWidget->vBlankCallback();
        analyzer.repaint();

        if (peer != nullptr)
            peer->performAnyPendingRepaintsNow();
    }

    audio.stop();
    processor.releaseResources();
}
} // namespace

BENCHMARK (spectrumAreaPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond)->Iterations (200);
