#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "ReadoutTestView.h"
#include "TestEnvironment.h"
#include "X11Screen.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/TVKProcessorNodeBase.h"
#include "orvia_test/BlockThread.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"

// A view that knows the engine only through its readout provider, on a
// window, while a real processor renders a voice on an audio thread of its
// own: what it draws follows the voice, node 24's scale and a knob that the
// user drags.
namespace
{
using orvia::test::ReadoutTestView;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int globalOutputGain = 1146;
const int follower = TVKConstants::getEnvelopeFollowerNode (6);

// The processor's blocks on a thread of their own, as a host's audio thread
// runs them: a buzzy 220 Hz voice at the level set, silence at 0.
class AudioThread
{
public:
    explicit AudioThread (OrviaAudioProcessor& processor)
        : thread (processor, blockSize, [this] (juce::AudioBuffer<float>& block) { play (block); })
    {
    }

    std::atomic<float> level { 0.0f };

private:
    void play (juce::AudioBuffer<float>& block)
    {
        constexpr int harmonics = 12;
        const auto gain = level.load();

        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            auto sample = 0.0;
            for (int k = 1; k <= harmonics; ++k)
                sample += std::sin (k * phase) / k;

            phase = std::fmod (phase + juce::MathConstants<double>::twoPi * 220.0 / sampleRate,
                               juce::MathConstants<double>::twoPi);

            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                block.setSample (channel, i, static_cast<float> (0.5 * gain * sample));
        }
    }

    // Touched by the block thread only.
    double phase = 0.0;
    orvia::test::BlockThread thread;
};

// The bar's height in the picture: the run of its colour up from the bottom
// of its area, in the column x.
int shownBarHeight (const juce::Image& picture, juce::Rectangle<int> area, int x, juce::uint32 colour)
{
    int h = 0;

    while (h < area.getHeight() &&
           orvia::test::coloursMatch (picture.getPixelAt (x, area.getBottom() - 1 - h), juce::Colour (colour)))
        ++h;

    return h;
}

// What the host hears of one parameter: gesture begins and ends, and values.
class HostRecord final : public juce::AudioProcessorListener
{
public:
    enum Kind
    {
        begin,
        value,
        end
    };

    struct Event
    {
        Kind kind;
        float value;
    };

    HostRecord (juce::AudioProcessor& processorToHear, int index) : processor (processorToHear), parameterIndex (index)
    {
        processor.addListener (this);
    }

    ~HostRecord() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        if (index == parameterIndex)
            events.push_back ({ value, newValue });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            events.push_back ({ begin, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            events.push_back ({ end, 0.0f });
    }

    std::vector<Event> events;

private:
    juce::AudioProcessor& processor;
    const int parameterIndex;
};

// A left-button drag as the window's event handler hands it to the
// framework: over the start, press, each point of the path, release there.
// The real pointer stays where it is.
void dragThroughWindow (juce::Component& window, juce::Point<float> start, const std::vector<juce::Point<float>>& path)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_FALSE (path.empty());

    const auto saved = juce::ModifierKeys::currentModifiers;
    const auto released = saved.withoutMouseButtons();
    const auto pressed = released.withFlags (juce::ModifierKeys::leftButtonModifier);
    auto time = juce::Time::currentTimeMillis();

    const auto send = [&] (juce::Point<float> position, juce::ModifierKeys modifiers)
    {
        juce::ModifierKeys::currentModifiers = modifiers;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                ++time);
    };

    send (start, released);
    send (start, pressed);

    for (const auto point : path)
        send (point, pressed);

    send (path.back(), released);
    juce::ModifierKeys::currentModifiers = saved;
}

class ReadoutTestViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE (pointerLock.isHeld());
        processor = std::make_unique<OrviaAudioProcessor>();
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);

        // Where the other cases' windows leave the screen free.
        window = std::make_unique<orvia::test::DesktopWindow> (
            juce::Rectangle<int> { 1420, 20, ReadoutTestView::width, ReadoutTestView::height });
        view = std::make_unique<ReadoutTestView> (*processor, follower, globalOutputGain);
        window->addAndMakeVisible (*view);
        audio = std::make_unique<AudioThread> (*processor);
    }

    void TearDown() override
    {
        audio.reset();
        view.reset();
        window.reset();

        if (processor != nullptr)
            processor->releaseResources();

        processor.reset();
    }

    juce::Image picture() { return view->createComponentSnapshot (view->getLocalBounds()); }

    std::unique_ptr<OrviaAudioProcessor> processor;
    // The knob's drag may move the display's one pointer under other shards' cases.
    orvia::test::PointerLock pointerLock;
    std::unique_ptr<orvia::test::DesktopWindow> window;
    std::unique_ptr<ReadoutTestView> view;
    std::unique_ptr<AudioThread> audio;
};

// Loud, the meter and the follower's history rise; silent, the meter falls
// to nothing and the history's newest entries with it. Each bar in the
// picture is as tall as the value drawn.
TEST_F (ReadoutTestViewTest, MeterAndHistoryFollowTheVoice)
{
    const auto& drawn = view->getDrawn();
    const auto loud = [&]
    {
        return drawn.meter > 0.1f && drawn.history.size() == ReadoutTestView::historyLength &&
               *std::min_element (drawn.history.begin(), drawn.history.end()) > 0.1f;
    };

    audio->level = 0.3f;
    ASSERT_TRUE (orvia::test::pumpUntil (loud, 10000))
        << "meter " << drawn.meter << ", " << drawn.history.size() << " history entries";

    auto shown = picture();
    const auto meterX = ReadoutTestView::meterArea.getCentreX();
    const auto newestX = ReadoutTestView::historyArea.getRight() - 1;
    const auto oldestX = ReadoutTestView::historyArea.getX();
    EXPECT_EQ (shownBarHeight (shown, ReadoutTestView::meterArea, meterX, ReadoutTestView::meterColour),
               ReadoutTestView::barHeight (drawn.meter, ReadoutTestView::meterArea));
    EXPECT_EQ (shownBarHeight (shown, ReadoutTestView::historyArea, newestX, ReadoutTestView::historyColour),
               ReadoutTestView::barHeight (drawn.history.back(), ReadoutTestView::historyArea));
    EXPECT_EQ (shownBarHeight (shown, ReadoutTestView::historyArea, oldestX, ReadoutTestView::historyColour),
               ReadoutTestView::barHeight (drawn.history.front(), ReadoutTestView::historyArea));
    EXPECT_GT (shownBarHeight (shown, ReadoutTestView::meterArea, meterX, ReadoutTestView::meterColour), 18);

    audio->level = 0.0f;
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return drawn.meter < 0.001f && drawn.history.back() < 0.001f; }, 10000))
        << "meter " << drawn.meter << ", newest " << drawn.history.back();

    shown = picture();
    EXPECT_EQ (shownBarHeight (shown, ReadoutTestView::meterArea, meterX, ReadoutTestView::meterColour), 0);
    EXPECT_EQ (shownBarHeight (shown, ReadoutTestView::historyArea, newestX, ReadoutTestView::historyColour), 0);
    EXPECT_EQ (shownBarHeight (shown, ReadoutTestView::historyArea, oldestX, ReadoutTestView::historyColour),
               ReadoutTestView::barHeight (drawn.history.front(), ReadoutTestView::historyArea));
}

// Node 24's scale as the keyboard shows it: each pitch class lit when its
// degree above the root is on, the root marked; a change of the node's
// settings while the audio runs reaches the picture.
TEST_F (ReadoutTestViewTest, ScaleIsNode24sAsItChanges)
{
    const auto& drawn = view->getDrawn();

    const auto showsScale = [&] (int root, int mask)
    {
        const auto shown = picture();

        for (int pitchClass = 0; pitchClass < ReadoutTestView::numPitchClasses; ++pitchClass)
        {
            const auto degree = (pitchClass - root + 12) % 12;
            const auto expected = (mask & (1 << degree)) == 0 ? ReadoutTestView::outOfScaleColour
                                  : degree == 0               ? ReadoutTestView::rootColour
                                                              : ReadoutTestView::inScaleColour;
            const auto centre = ReadoutTestView::cellOf (pitchClass).getCentre();

            if (! orvia::test::coloursMatch (shown.getPixelAt (centre.x, centre.y), juce::Colour (expected)))
                return false;
        }

        return true;
    };

    // Before any change: chromatic from C.
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return view->getFrames() > 0; }));
    EXPECT_EQ (drawn.scaleRoot, 0);
    EXPECT_EQ (drawn.noteMask, 0xFFF);
    EXPECT_TRUE (showsScale (0, 0xFFF));

    // D major: degrees 0, 2, 4, 5, 7, 9 and 11 above D.
    constexpr int major = 0b101010110101;
    auto state = processor->getGraph().getNodeProcessor (TVKConstants::pitchDetectionNode)->getState();
    namespace Keys = TVKConstants::PitchDetectionKeys;
    state.setProperty (Keys::scaleRoot, 2, nullptr);

    for (int degree = 0; degree < 12; ++degree)
        state.setProperty (Keys::noteActive[static_cast<size_t> (degree)], (major & (1 << degree)) != 0, nullptr);

    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return drawn.scaleRoot == 2 && drawn.noteMask == major; }, 10000))
        << "root " << drawn.scaleRoot << ", notes " << drawn.noteMask;
    EXPECT_TRUE (showsScale (2, major));
}

// The knob on the output gain: a drag is one gesture for the host (one
// begin, the values, one end) and never comes back to the knob; the output
// falls with it. A change the host makes reaches the knob.
TEST_F (ReadoutTestViewTest, KnobDragIsOneGestureThatTheKnobDoesNotHearBack)
{
    auto& parameter = *processor->getParameterManager()->getParameter (globalOutputGain);
    HostRecord host (*processor, parameter.getParameterIndex());
    const auto& drawn = view->getDrawn();

    audio->level = 0.3f;
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return drawn.meter > 0.1f; }, 10000));
    const auto loudMeter = drawn.meter;
    ASSERT_EQ (view->getValuesGivenToKnob(), std::vector<float> { parameter.getValue() });

    // Down by 240 pixels in six moves: past the bottom of the knob's range.
    auto& knob = view->getKnob();
    const auto start = knob.getBounds().getCentre().toFloat();
    std::vector<juce::Point<float>> path;
    for (int step = 1; step <= 6; ++step)
        path.push_back (start + juce::Point<float> (0.0f, 40.0f * static_cast<float> (step)));

    dragThroughWindow (*window, start, path);

    ASSERT_GE (host.events.size(), 4u);
    EXPECT_EQ (host.events.front().kind, HostRecord::begin);
    EXPECT_EQ (host.events.back().kind, HostRecord::end);
    auto previous = 1.0f;

    for (size_t k = 1; k + 1 < host.events.size(); ++k)
    {
        EXPECT_EQ (host.events[k].kind, HostRecord::value) << k;
        EXPECT_LT (host.events[k].value, previous) << "each move a new value, downward";
        previous = host.events[k].value;
    }

    EXPECT_EQ (host.events[host.events.size() - 2].value, 0.0f);
    EXPECT_EQ (parameter.getValue(), 0.0f);
    EXPECT_EQ (knob.getValue(), 0.0);
    EXPECT_EQ (view->getValuesGivenToKnob().size(), 1u) << "no echo of the drag's own values";

    // At the gain's floor (-60 dB) the meter falls by far more than 40 dB.
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return drawn.meter < 0.01f * loudMeter; }, 10000))
        << drawn.meter << " after " << loudMeter;

    // The host moves it: the knob follows.
    parameter.setValueNotifyingHost (0.5f);
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return view->getValuesGivenToKnob().size() == 2; }));
    EXPECT_EQ (view->getValuesGivenToKnob().back(), 0.5f);
    EXPECT_EQ (knob.getValue(), 0.5);
}
} // namespace
