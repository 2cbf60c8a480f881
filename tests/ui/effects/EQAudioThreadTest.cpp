#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include <gtest/gtest.h>

#include "EQPanelTestSupport.h"
#include "constants/TVKParameterIdentifiers.h"
#include "nodes/effects/TVKFrequencyAnalyzer.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "support/BlockCounts.h"
#include "ui/controls/pads/PadMouse.h"
#include "ui/effects/TVKMiniEQPanel.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKSimpleEQDisplay.h"

// Slot A's EQ panel in an editor window while the assembled processor's
// blocks run on a thread of their own, as a host's audio thread runs them.
namespace
{
namespace eqpanel = orvia::test::eqpanel;

constexpr int globalDryWetParameter = TVKConstants::firstAppendedParameter + 1;

// Runs blocks of a sine (or noise) until stopped; the output level of the
// last blocks, and the allocations of the blocks after the first few.
class AudioThread
{
public:
    AudioThread (juce::AudioProcessor& processor, float sineHz)
        : frequency (sineHz),
          thread (processor, orvia::test::rackBlockSize,
                  sineHz > 0.0f ? orvia::test::BlockThread::sine (sineHz, orvia::test::rackSampleRate, 0.25f)
                                : orvia::test::BlockThread::noise (7),
                  { orvia::test::rackWarmUpBlocks, &counts, [this] (const auto& block) { hear (block); } })
    {
    }

    void stop() { thread.stop(); }

    [[nodiscard]] int getBlocks() const noexcept { return thread.getBlocks(); }

    // The output level, the mean of the last blocks, once this many further blocks have run.
    float levelAfter (int count)
    {
        (void) thread.waitForBlocks (count, 20000);
        float sum = 0.0f;

        for (const auto& l : recentLevels)
            sum += l.load();

        return sum / static_cast<float> (recentLevels.size());
    }

    orvia::test::BlockCounts counts;

private:
    void hear (const juce::AudioBuffer<float>& block)
    {
        const auto size = block.getNumSamples();
        const auto level =
            frequency > 0.0f ? toneLevel (block.getReadPointer (0), size) : block.getRMSLevel (0, 0, size);
        recentLevels[heard++ % recentLevels.size()] = level;
    }

    // The output's level at the tone (a Hann-windowed Goertzel over the block):
    // the resynthesised voice adds partials a cut at the tone leaves alone.
    float toneLevel (const float* samples, int size) const noexcept
    {
        const auto w = juce::MathConstants<double>::twoPi * frequency / orvia::test::rackSampleRate;
        const auto coefficient = 2.0 * std::cos (w);
        double s1 = 0.0, s2 = 0.0;

        for (int i = 0; i < size; ++i)
        {
            const auto hann = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (size - 1));
            const auto s0 = hann * samples[i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }

        return static_cast<float> (std::sqrt (std::max (0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) * 4.0 / size);
    }

    const float frequency;
    std::array<std::atomic<float>, 16> recentLevels {};
    // Touched by the block thread only.
    size_t heard = 0;
    orvia::test::BlockThread thread;
};

class EQAudioThread : public eqpanel::EQSuite
{
protected:
    // The EQ alone in the rack: the other slots' delays would go on echoing
    // what they took in before an edit.
    void SetUp() override
    {
        EQSuite::SetUp();

        for (int g = 0; g < TVKConstants::numEffectSlots; ++g)
        {
            auto& slot = *graph().getProcessorGroup (orvia::test::slotAGroup + g);
            othersBypassed[(size_t) g] = slot.isBypassed();

            if (g > 0)
                slot.setBypassed (true);
        }

        bank().updateRouting();
        settleGraph();
    }

    void TearDown() override
    {
        panel.reset();

        for (int g = 1; g < TVKConstants::numEffectSlots; ++g)
            graph().getProcessorGroup (orvia::test::slotAGroup + g)->setBypassed (othersBypassed[(size_t) g]);

        bank().updateRouting();
        EQSuite::TearDown();
    }

    TVKMiniEQPanel& showPanel()
    {
        auto made = createMiniEffectPanel (TVKEffectNodeKinds::equalizer, &processor());
        panel.reset (dynamic_cast<TVKMiniEQPanel*> (made.release()));
        panel->setSize (994, 76);
        panel->nodeID = eqpanel::slotAEQNode;
        panel->audioGraphRebuilt();
        panel->connectToNode();
        showInEditor (*panel);
        return *panel;
    }

    std::unique_ptr<TVKMiniEQPanel> panel;
    std::array<bool, TVKConstants::numEffectSlots> othersBypassed {};
};

// The curve's and the spectra's frames read what the blocks publish while a
// band is edited as a drag edits it: the blocks still take nothing from the heap.
TEST_F (EQAudioThread, BlocksAllocateNothingWhileTheEQDisplaysReadAndEdit)
{
    auto& p = showPanel();
    auto& gain = *bands[1].gainParameter;
    AudioThread audio (processor(), 0.0f);
    int frames = 0;
    juce::Path firstCurve;

    const auto ran = orvia::test::pumpUntil (
        [&]
        {
            gain.setPlainValueNotifyingHost (static_cast<float> ((frames % 13) - 6));
            p.display->vBlankCallback();
            p.analyser->vBlankCallback();

            if (frames++ == 2)
                firstCurve = p.display->responsePath;

            juce::Thread::sleep (2);
            return frames >= 60 && audio.getBlocks() >= 200;
        },
        30000);

    const auto analysing = p.analyzers->get (TVKEffectReadout::outputSpectrum)->isRunning();
    audio.stop();

    ASSERT_TRUE (ran) << frames << " frames, " << audio.getBlocks() << " blocks";
    EXPECT_EQ (audio.counts.allocations, 0);
    EXPECT_FALSE (p.display->responsePath.isEmpty());
    EXPECT_NE (p.display->responsePath.getBounds(), firstCurve.getBounds()) << "the curve followed the edits";
    EXPECT_TRUE (analysing) << "the output spectrum ran meanwhile";
}

// A user's first edit: the Peak handle of band 2 dragged to 1 kHz and down
// by a quarter of the display while a 1 kHz tone plays: the output drops.
TEST_F (EQAudioThread, DraggingAPeakHandleDownAtOneKilohertzCutsTheOutputThere)
{
    orvia::test::PointerLock lock;
    ASSERT_TRUE (lock.isHeld());
    orvia::test::RestoredPointer restored;
    orvia::test::PadMouse pad;
    state().setProperty (eqpanel::Keys::filterType[1], TVKIIRFilter::peak, nullptr);
    // Fully wet: the dry tone passes beside the rack and beats with the voice.
    auto& dryWet = *processor().getParameterManager()->getParameter (globalDryWetParameter);
    const auto savedDryWet = dryWet.getValue();
    dryWet.setValueNotifyingHost (1.0f);
    const juce::ScopeGuard restoreDryWet { [&] { dryWet.setValueNotifyingHost (savedDryWet); } };
    auto& p = showPanel();
    AudioThread audio (processor(), 1000.0f);
    const auto before = audio.levelAfter (60);
    ASSERT_GT (before, 0.01f) << "the tone reaches the output";

    auto& display = *p.display;
    const auto from = display.nodePositions[1].roundToInt();
    const auto to = juce::Point<int> (
        juce::roundToInt (TVKSimpleEQDisplay::frequencyToX (1000.0f, static_cast<float> (display.getWidth()))),
        display.getHeight() / 2 + display.getHeight() / 4);
    pad.press (display, from);
    pad.dragTo (display, (from + to) / 2);
    pad.dragTo (display, to);
    pad.release (display, to);

    EXPECT_NEAR (bands[1].frequencyParameter->getPlainValue(), 1000.0f, 30.0f);
    EXPECT_LT (bands[1].gainParameter->getPlainValue(), -15.0f);
    const auto after = audio.levelAfter (100);
    audio.stop();
    EXPECT_LT (juce::Decibels::gainToDecibels (after / before), -8.0f) << before << " then " << after;
}
} // namespace
