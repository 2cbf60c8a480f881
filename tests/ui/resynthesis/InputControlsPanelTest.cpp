/*
 * Builds the panel on an event logger that wraps the suite's real processor, then drives it by
 * writing node state, clicking range buttons or posting messages. The cases read the outcome from
 * the panel's children and from the real processor, while the logger keeps the order of fades and
 * rebuilds. Each case calls build() itself, so state written before that call is what the panel
 * finds when it is constructed. A click needs messages and audio blocks to take full effect, so
 * settle() comes before latencies are compared.
 */
#include <memory>

#include <gtest/gtest.h>

#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/resynthesis/KeyboardPanelTestSupport.h"
#include "ui/resynthesis/TVKInputControlsPanel.h"

// The input controls on the real processor: the gate speed text, the range
// buttons and their change sequence (fade, write, rebuild, the latency the
// host is told), the modes and the suggestion's dot.
namespace
{
namespace PitchKeys = TVKConstants::PitchDetectionKeys;
using orvia::test::EventLoggingProcessor;

const juce::Identifier gateSpeed = TVKConstants::ModulatorInputKeys::gateSpeedMode;

class InputControlsPanelTest : public orvia::test::KeyboardPanelSuite
{
protected:
    void SetUp() override
    {
        KeyboardPanelSuite::SetUp();
        events = std::make_unique<EventLoggingProcessor> (processor());
    }

    void TearDown() override
    {
        // The panel was given a raw pointer to the logger, and the logger was made from the
        // suite's processor, so they go in the reverse of the order they were made.
        panel.reset();
        events.reset();
        KeyboardPanelSuite::TearDown();
    }

    // Kept out of SetUp so that a case can write state first. A second call constructs the new
    // panel before the old one is destroyed, so for a moment both exist on the same logger.
    void build()
    {
        panel = std::make_unique<TVKInputControlsPanel> (events.get());
        panel->setBounds (0, 0, 208, 142);
    }

    TVKPitchRangeRadioButtons& ranges() { return *panel->pitchRangeButtons; }
    juce::ValueTree inputState() { return processor().getAudioGraphManager()->getNodeProcessor (23)->getState(); }
    int storedRange() { return static_cast<int> (nodeState()[PitchKeys::pitchDetectorRange]); }
    int hostLatency() { return processor().getLatencySamples(); }

    // Messages go first because triggerClick() only posts the click. The blocks then run with what
    // the click changed, the second dispatch delivers what those blocks posted, and the last block
    // runs on the result.
    void settle()
    {
        orvia::test::dispatchPendingMessages();
        processBlocks (3);
        orvia::test::dispatchPendingMessages();
        processBlocks (1);
    }

    std::unique_ptr<EventLoggingProcessor> events;
    std::unique_ptr<TVKInputControlsPanel> panel;
};

TEST_F (InputControlsPanelTest, GateSpeedReadsFastOrSlowFromTheStart)
{
    // In the second round the property is already false from the first round's flip, so the write
    // changes nothing and the new panel has to read "Slow" as it is built.
    for (const auto stored : { true, false })
    {
        inputState().setProperty (gateSpeed, stored, nullptr);
        build();
        EXPECT_EQ (panel->gateSpeedButton->getButtonText(), stored ? "Fast" : "Slow");

        // ValueTree calls its listeners inside setProperty, so the text must have changed by the
        // next line with no message dispatched.
        inputState().setProperty (gateSpeed, ! stored, nullptr);
        EXPECT_EQ (panel->gateSpeedButton->getButtonText(), stored ? "Slow" : "Fast");
    }
}

TEST_F (InputControlsPanelTest, RangeButtonsNameTheRangesAndMirrorTheProperty)
{
    build();
    const juce::StringArray names { "Full", "High", "Mid", "Low" };

    for (int j = 0; j < 4; ++j)
        EXPECT_EQ (ranges().rangeButtons[static_cast<size_t> (j)]->getButtonText(), names[j]);

    // A preset's range moves the selection and runs nothing.
    nodeState().setProperty (PitchKeys::pitchDetectorRange, 2, nullptr);
    // The stored value is the button's index: 2 lights "Mid" and leaves the other three off.
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ (ranges().rangeButtons[static_cast<size_t> (j)]->getToggleState(), j == 2) << j;
    EXPECT_TRUE (events->events.isEmpty());
}

TEST_F (InputControlsPanelTest, ClickingTheSelectedRangeDoesNothing)
{
    build();
    settle();
    const auto latency = hostLatency();
    // Start-up may have logged events of its own; only what follows the click counts.
    events->events.clear();

    // Relies on range 0 being the stored one after set-up. Without the settle() below, the click
    // would still be pending and an empty log would prove nothing.
    ranges().rangeButtons[0]->triggerClick();
    settle();
    EXPECT_TRUE (events->events.isEmpty()) << events->events.joinIntoString (", ");
    EXPECT_TRUE (ranges().rangeButtons[0]->getToggleState());
    EXPECT_EQ (hostLatency(), latency);
}

// High starts higher than Full, so its frames are shorter: less latency, and
// back again. (Low starts as low as Full: the same frames and latency.)
TEST_F (InputControlsPanelTest, RangeChangeRunsInsideAFadeAndMovesTheLatency)
{
    build();
    settle();
    const auto fullLatency = hostLatency();
    events->events.clear();

    ranges().rangeButtons[1]->triggerClick();
    // Messages only, no audio block: the write and all three events have to come from handling the
    // click alone.
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (storedRange(), 1);
    // The graph tells its listeners of the rebuild after the call returns.
    EXPECT_EQ (events->events, juce::StringArray ({ "fade out", "fade in", "rebuilt" }));

    settle();
    const auto highLatency = hostLatency();
    EXPECT_LT (highLatency, fullLatency);
    EXPECT_TRUE (ranges().rangeButtons[1]->getToggleState());
    EXPECT_FALSE (ranges().rangeButtons[0]->getToggleState());

    ranges().rangeButtons[0]->triggerClick();
    settle();
    EXPECT_EQ (hostLatency(), fullLatency);

    // Low is expected to give the same latency as Full, so the latency alone could not tell this
    // click from one that was lost; the stored 3 does.
    ranges().rangeButtons[3]->triggerClick();
    settle();
    EXPECT_EQ (storedRange(), 3);
    EXPECT_EQ (hostLatency(), fullLatency);
}

TEST_F (InputControlsPanelTest, RangesAreUsableOnlyWhilePitchIsTracked)
{
    build();

    // This order takes the buttons both ways: off at 1 and 2, on again at 3, still on at 0.
    for (const auto mode : { 1, 2, 3, 0 })
    {
        setMode (mode);
        post ("CARRIER_MODE_CHANGED");
        EXPECT_EQ (ranges().isEnabled(), mode == 0 || mode == 3) << mode;
    }
}

TEST_F (InputControlsPanelTest, SuggestionDrawsTheDotAndNoneDrawsOnlyRings)
{
    build();
    auto& indicators = ranges().rangeIndicators;
    const juce::Colour purple { 0xFF8D7AFF };

    indicators.suggestedRange = -1;
    // No suggestion means no purple. The grey rings are then looked for across the whole group, so
    // a picture that failed to draw anything cannot pass.
    EXPECT_TRUE (orvia::test::areaOfColour (orvia::test::freshSnapshot (indicators), purple).isEmpty());
    EXPECT_FALSE (
        orvia::test::areaOfColour (orvia::test::freshSnapshot (ranges()), juce::Colour (0xFFA6AEC0)).isEmpty());

    indicators.suggestedRange = 2;
    const auto dot = orvia::test::areaOfColour (orvia::test::freshSnapshot (indicators), purple);
    ASSERT_FALSE (dot.isEmpty());
    // The dot may be smaller than this square, but no matching pixel may lie outside x 6 to 15 and
    // y 54 to 63.
    EXPECT_TRUE (juce::Rectangle<int> (6, 54, 10, 10).contains (dot)) << dot.toString();
}

// The dot follows the suggestion node 24's blocks publish in its readout.
TEST_F (InputControlsPanelTest, TheDotFollowsTheSuggestionInTheVoiceChainsReadout)
{
    build();
    auto& indicators = ranges().rangeIndicators;
    auto* face = processor().getAudioGraphManager()->getNodeFace (24);
    ASSERT_NE (face, nullptr);
    auto* voiceChain = readoutCast<TVKVoiceChainReadout> (face->getReadout());
    ASSERT_NE (voiceChain, nullptr);

    // The -1 in the middle shows that a suggestion is withdrawn as well as moved. Calling the
    // frame callback by hand makes the indicators read the value at once, without waiting for a
    // display frame.
    for (const int suggestion : { 3, -1, 1 })
    {
        voiceChain->suggestedRange.set (suggestion);
        indicators.vBlankCallback();
        EXPECT_EQ (indicators.suggestedRange, suggestion);
    }
}

TEST_F (InputControlsPanelTest, ChildrenSitWhereThePictureLeavesRoom)
{
    build();
    EXPECT_EQ (panel->gainReadout->getBounds(), juce::Rectangle<int> (44, 40, 52, 16));
    EXPECT_EQ (panel->gateReadout->getBounds(), juce::Rectangle<int> (44, 88, 52, 16));
    EXPECT_EQ (panel->gateSpeedButton->getBounds(), juce::Rectangle<int> (44, 112, 52, 16));
    EXPECT_EQ (ranges().getBounds(), juce::Rectangle<int> (112, 37, 88, 94));
    // Relative to the group: four 22-pixel buttons with 2-pixel gaps fill its height of 94, so the
    // third starts at 2 * 24 = 48.
    EXPECT_EQ (ranges().rangeButtons[2]->getBounds(), juce::Rectangle<int> (0, 48, 88, 22));
    EXPECT_EQ (panel->gainReadout->parameterIndex, 56);
    EXPECT_EQ (panel->gateReadout->parameterIndex, 57);
}
} // namespace
