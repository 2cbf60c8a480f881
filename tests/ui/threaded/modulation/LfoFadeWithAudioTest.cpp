/*
 * Compares the cycle count the view previews during a fade drag with one worked out here from the
 * same tempo and rate. The play head reports 100 BPM and the session scalar doubles it, so the
 * drag starts only once the engine readout says 200. Each drag step then moves the slider, lets a
 * block run and compares. The block thread uses the play head and the prepared processor, so it
 * starts after both are set and stops before either is taken away.
 */
#include <optional>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "base/TVKServiceKeys.h"
#include "dsp/TVKTempoSync.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "orvia_test/BlockThread.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/KitProcessorForTests.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/modulation/TVKSingleMorphLFOView.h"

// The LFO view off screen while the assembled processor's blocks run on a
// thread of their own: dragging the fade previews it with the tempo and rate
// the audio thread published, never with what a block is writing. Needs no
// display, so the ThreadSanitizer build runs it.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int lfoNode = 5;
constexpr double hostBpm = 100.0;
constexpr double tempoScale = 2.0;
const juce::String rateID { "TVKSynthMorphingLFONode_Mod_Slot_1_Rate" };

struct TempoHead final : juce::AudioPlayHead
{
    // Asked for while blocks run on their own thread; it builds its answer from constants alone,
    // so it needs no lock.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (hostBpm);
        info.setIsPlaying (true);
        return info;
    }
};

juce::MouseEvent dragEvent (juce::Component& target, juce::Point<float> down, juce::Point<float> at)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, down, now, 1, false);
}

class LfoFadeWithAudio : public orvia::test::KitProcessorSuite
{
protected:
    void SetUp() override
    {
        session().setProperty (TVKServiceKeys::GLOBAL_BPM_SCALAR, tempoScale, nullptr);
        realProcessor().setRateAndBufferSizeDetails (sampleRate, blockSize);
        realProcessor().prepareToPlay (sampleRate, blockSize);
        realProcessor().setPlayHead (&head);
    }

    void TearDown() override
    {
        // Destroys the block thread first, since a block still running would use the play head and
        // the resources given up next.
        audio.reset();
        realProcessor().setPlayHead (nullptr);
        realProcessor().releaseResources();
        session().setProperty (TVKServiceKeys::GLOBAL_BPM_SCALAR, TVKSessionInfo::defaultBpmScalar, nullptr);
    }

    // A ValueTree returned by value still refers to the shared tree, so setting a property on the
    // result changes the session itself.
    static juce::ValueTree session() { return realProcessor().getSessionInfo()->getValueTree(); }

    void startAudio() { audio.emplace (realProcessor(), blockSize); }

    // A failed ASSERT leaves only this helper; the calling case carries on with its next line.
    void runBlocks (int count) { ASSERT_TRUE (audio->waitForBlocks (count)); }

    // The cycles the node itself fits into the fade at this tempo and rate.
    static float enginesCycles (int fade)
    {
        // The tempo is 100 * 2 = 200 BPM. The fade's length comes back scaled by the sample rate
        // passed in, and dividing by that rate gives seconds. A fade of 1.2 s over a period of 0.3
        // s, for example, would be 4 cycles.
        const auto bpm = hostBpm * tempoScale;
        auto* rate = realProcessor().getParameterManager()->getParameterByID (rateID);
        const auto period = syncValueToSeconds (rate->getPlainValue(), rate->getCurrentMapping().kind, bpm);
        const auto seconds = syncDivisionToSecondsBipolar (sampleRate, fade, bpm) / sampleRate;
        return static_cast<float> (seconds / period);
    }

    TempoHead head;
    std::optional<orvia::test::BlockThread> audio;
};

TEST_F (LfoFadeWithAudio, DraggingTheFadePreviewsItAtTheTempoTheBlocksRunAt)
{
    TVKSingleMorphLFOView view (&realProcessor(), lfoNode);
    view.setBounds (0, 0, 994, 142);
    // Synchronous notifications let the view react before the next line runs. The assertion below
    // ends the case if the fade slider is not enabled by then, as a disabled slider would make the
    // drag meaningless.
    view.triggerDropdown.comboBox->setSelectedId (2, juce::sendNotificationSync);
    view.fadeSlider.slider.setValue (TVKSingleMorphLFOView::fadeMiddle, juce::sendNotificationSync);
    ASSERT_TRUE (view.fadeSlider.isEnabled());

    startAudio();
    const auto& engine = realProcessor().getReadoutProvider()->getEngineReadout();
    // Until a block has published the scaled tempo, the preview could be based on an earlier one.
    // The exact comparison holds because 200 has an exact float representation.
    ASSERT_TRUE (orvia::test::pumpUntil (
        [&] { return engine.effectiveBpm.get() == static_cast<float> (hostBpm * tempoScale); }, 30000));

    // Up the slider, a block between moves, as a drag meets a running host.
    auto& slider = view.fadeSlider.slider;
    const juce::Point<float> start { 10.0f, 6.0f };
    slider.mouseDown (dragEvent (slider, start, start));
    auto moved = false;

    // Twelve steps of 6 pixels end 72 above the press, which is where the button is released.
    for (int step = 1; step <= 12; ++step)
    {
        slider.mouseDrag (dragEvent (slider, start, start.translated (0.0f, -6.0f * static_cast<float> (step))));
        runBlocks (1);
        const auto fade = juce::roundToInt (slider.getValue());
        // Remembers whether the fade ever left the middle; without that, a drag that did nothing
        // could pass every comparison.
        moved = moved || fade != TVKSingleMorphLFOView::fadeMiddle;
        EXPECT_FLOAT_EQ (view.display.fadeCycles, enginesCycles (fade)) << "fade " << fade;
    }

    slider.mouseUp (dragEvent (slider, start, start.translated (0.0f, -72.0f)));
    EXPECT_TRUE (moved) << "the drag did not move the fade";
    EXPECT_FALSE (view.display.previewActive);
}
} // namespace
