/*
 * Checks the shifter node's mini panel, from the binding of its controls to the agreement between
 * what it draws and what the processor puts out. makePanel returns a panel that is already bound,
 * and SetUp puts the shared state back to mode 0 and mapping 0 first, since the processor carries
 * changes over from one case to the next. The last case closes the loop with real audio: it turns
 * the frequency knob, runs a tone through the processor, finds the strongest output frequency with
 * peakFrequency and compares its movement with that of the drawn partial.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "FilterShifterTestSupport.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/labels/TVKParameterLabel.h"
#include "ui/effects/TVKMiniShifterPanel.h"
#include "ui/effects/TVKRingShiftResponse.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKDropdownBase.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
using namespace orvia::test::filterpanel;

constexpr int panelWidth = 994;
constexpr int panelHeight = 76;
constexpr int mixRow = 2;

class MiniShifterPanel : public ShifterSuite
{
protected:
    // The processor outlives the case: every case starts in hertz and frequency-shift mode.
    void SetUp() override
    {
        // The base set-up runs first because state() reaches into the shifter node. The dispatch
        // at the end lets reactions to the two properties finish before a case reads a mapping
        // index.
        ShifterSuite::SetUp();
        state().setProperty (TVKConstants::RingShiftKeys::shiftMode, 0, nullptr);
        state().setProperty (TVKConstants::RingShiftKeys::ringShiftFrequencyCurrentMapping, 0, nullptr);
        orvia::test::dispatchPendingMessages();
    }

    std::unique_ptr<TVKMiniShifterPanel> makePanel (int node = shifterNode)
    {
        auto made = createMiniEffectPanel (TVKEffectNodeKinds::shifter, &processor());
        // release() hands the object over in the same step as the cast, so the typed pointer
        // becomes its only owner.
        std::unique_ptr<TVKMiniShifterPanel> panel (dynamic_cast<TVKMiniShifterPanel*> (made.release()));
        EXPECT_NE (panel, nullptr);
        panel->setSize (panelWidth, panelHeight);
        // The id has to be in place before connectToNode, which decides by it whether there is a
        // shifter to bind; a case can pass another id to see the binding refused.
        panel->nodeID = node;
        panel->audioGraphRebuilt();
        panel->connectToNode();
        return panel;
    }

    static juce::ValueTree state() { return shifter().getState(); }
    static TVKParameter& frequency() { return shifterRow (TVKRingShiftNode::frequencyRow); }
};

TEST_F (MiniShifterPanel, BindingTiesEveryControlToTheShiftersRows)
{
    auto panel = makePanel();

    struct Case
    {
        TVKKnobContainer* knob;
        int row, x;
    };

    // -1: placed by the base.
    const Case cases[] {
        { panel->inputGainSlider.get(), 0, -1 }, { panel->outputGainSlider.get(), 1, -1 },
        { panel->mixKnob.get(), 2, -1 },         { panel->frequencyKnob.get(), 3, 525 },
        { panel->feedbackKnob.get(), 4, 601 },   { panel->fmKnob.get(), 5, 677 },
        { panel->phaseKnob.get(), 6, 753 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        EXPECT_EQ (c.knob->parameter, &shifterRow (c.row));

        if (c.x >= 0)
            EXPECT_EQ (c.knob->getPosition(), juce::Point<int> (c.x, 3));
    }

    EXPECT_EQ (panel->leftSectionTitle, "Mode");
    EXPECT_EQ (panel->modeDropdown->getBounds(), juce::Rectangle<int> (142, 32, 80, 36));
    EXPECT_EQ (panel->response->getBounds(), juce::Rectangle<int> (231, 1, 290, panelHeight - 2));
    // An inset of 8 pixels on the response's own area: 290 - 16 = 274 wide, and 76 - 18 = 58 high,
    // which is the 74 pixel component less 8 above and 8 below.
    EXPECT_EQ (panel->response->plotArea, juce::Rectangle<float> (8.0f, 8.0f, 274.0f, panelHeight - 18.0f));
    EXPECT_EQ (panel->response->nodeID, shifterNode);
    EXPECT_EQ (panel->modeDropdown->comboBox->getTooltip(), TVKHelpText::shiftMode);
    EXPECT_EQ (panel->syncButton->getTooltip(), TVKHelpText::shifterFrequencySync);
}

TEST_F (MiniShifterPanel, TheModeDropdownShowsAndWritesTheItemIndex)
{
    auto panel = makePanel();
    auto& box = *panel->modeDropdown->comboBox;
    ASSERT_EQ (box.getNumItems(), 3);
    const auto& mode = TVKConstants::RingShiftKeys::shiftMode;

    struct Case
    {
        int value;
        const char* text;
    };

    const Case cases[] { { 0, "Freq Shift" }, { 1, "Ring Mod" }, { 2, "Amp Mod" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // As a preset load sets it.
        state().setProperty (mode, c.value, nullptr);
        orvia::test::dispatchPendingMessages();
        EXPECT_EQ (box.getText(), c.text);
    }

    // The loop above ends on 2, so the first pass selects the index already shown and the next two
    // each change it, to 0 and then to 1.
    for (const auto& c : { cases[2], cases[0], cases[1] })
    {
        SCOPED_TRACE (c.text);
        box.setSelectedItemIndex (c.value, juce::sendNotificationSync);
        orvia::test::dispatchPendingMessages();
        EXPECT_EQ (static_cast<int> (state()[mode]), c.value);
    }

    // Binding again rebuilds the items from empty.
    panel->connectToNode();
    EXPECT_EQ (box.getNumItems(), 3);
}

TEST_F (MiniShifterPanel, TheSyncButtonStaysInTheFrequencyKnobsCorner)
{
    auto panel = makePanel();

    for (const int style : { 5, 4, 8, 1 })
    {
        SCOPED_TRACE (style);
        panel->frequencyKnob->setStyle (style);
        // Lays the panel out again after the style change, so both rectangles below come from the
        // same layout.
        panel->resized();
        const auto knob = panel->frequencyKnob->getBounds();
        const auto button = panel->syncButton->getBounds();
        EXPECT_EQ (button.getWidth(), 16);
        EXPECT_EQ (button.getHeight(), 16);
        // Measured from the knob's edges rather than as fixed coordinates, so the check holds
        // whatever bounds a style gives the knob.
        EXPECT_EQ (button.getRight(), knob.getRight() - 10);
        EXPECT_EQ (button.getY(), knob.getY() + 1);
    }
}

TEST_F (MiniShifterPanel, TheSyncButtonSwitchesTheFrequencyToSyncedValues)
{
    const auto& mapping = TVKConstants::RingShiftKeys::ringShiftFrequencyCurrentMapping;
    state().setProperty (mapping, 0, nullptr);
    orvia::test::dispatchPendingMessages();
    ASSERT_EQ (frequency().getCurrentMappingIndex(), 0);
    // Set while mapping 0 is current, so the plain value is 250 Hz; under the other mapping the
    // same number would mean something else.
    frequency().setPlainValueNotifyingHost (250.0f);

    auto panel = makePanel();
    showInEditor (*panel);
    auto& label = *panel->frequencyKnob->parameterLabel;
    // The same display mode is set before both readings of the label, so a difference in text
    // comes from the mapping and not from the mode.
    label.setDisplayMode (1, -1, 1.0f);
    const auto hertzText = label.getText();
    EXPECT_FALSE (panel->syncButton->getToggleState());

    // One click has to travel the whole way: button, state property, the parameter's current
    // mapping, and from there the knob's text. The checks below follow that chain in order.
    mouse.click (*panel->syncButton);
    orvia::test::dispatchPendingMessages();

    EXPECT_EQ (static_cast<int> (state()[mapping]), 1);
    EXPECT_TRUE (panel->syncButton->getToggleState());
    EXPECT_EQ (frequency().getCurrentMappingIndex(), 1);
    label.setDisplayMode (1, -1, 1.0f);
    EXPECT_EQ (label.getText(), frequency().getText (frequency().getValue(), 0)) << "the knob shows synced values";
    EXPECT_NE (label.getText(), hertzText);

    // The second click must undo the first, which shows that the button toggles rather than only
    // switching on.
    mouse.click (*panel->syncButton);
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (static_cast<int> (state()[mapping]), 0);
    EXPECT_EQ (frequency().getCurrentMappingIndex(), 0);
}

TEST_F (MiniShifterPanel, WithoutAShifterNodeNothingIsBound)
{
    for (const int node : { -1, orvia::test::slotADelayNode, filterNode })
    {
        SCOPED_TRACE (node);
        auto panel = makePanel (node);
        EXPECT_EQ (panel->frequencyKnob->parameter, nullptr);
        EXPECT_EQ (panel->mixKnob->parameter, nullptr);
        EXPECT_EQ (panel->modeDropdown->comboBox->getNumItems(), 0);
        EXPECT_TRUE (panel->modeDropdown->comboBox->getTooltip().isEmpty());
        EXPECT_EQ (panel->response->nodeID, -1);
        // The button must not listen to any state tree either, or a change in some other node
        // could flip it.
        EXPECT_TRUE (panel->syncButton->watchedTreeIds.isEmpty());
    }
}

// The strongest frequency of a signal between 0 and 4 kHz, to 5 Hz.
float peakFrequency (const std::vector<float>& signal, double rate)
{
    auto best = 0.0;
    auto bestHz = 0.0f;

    // Runs a Goertzel filter for each of the 800 candidates from 5 to 4000 Hz, one pass over the
    // whole signal per candidate. A peak outside that span cannot be found.
    for (int hz = 5; hz <= 4000; hz += 5)
    {
        // Radians per sample: at a rate of 48000, 1000 Hz would give about 0.131.
        const auto w = 2.0 * juce::MathConstants<double>::pi * hz / rate;
        const auto c = 2.0 * std::cos (w);
        double s1 = 0.0, s2 = 0.0;

        for (const auto x : signal)
        {
            const auto s = static_cast<double> (x) + c * s1 - s2;
            s2 = s1;
            s1 = s;
        }

        // The squared magnitude at this frequency, from the last two filter states alone, so the
        // phase of the signal does not matter.
        const auto power = s1 * s1 + s2 * s2 - c * s1 * s2;

        // Strictly greater: on a tie the lower frequency stays, and a silent or empty signal
        // returns 0.
        if (power > best)
        {
            best = power;
            bestHz = static_cast<float> (hz);
        }
    }

    return bestHz;
}

TEST_F (MiniShifterPanel, MovingTheFrequencyKnobMovesTheDrawnPartialsWithTheSpectrum)
{
    constexpr float toneHz = 1000.0f;
    auto panel = makePanel();
    showInEditor (*panel);
    shifterRow (mixRow).setPlainValueNotifyingHost (1.0f);
    auto& knob = panel->frequencyKnob->knob;
    auto& response = *panel->response;
    // Kept outside the lambda so that the sine continues smoothly from one block to the next and
    // from one call to the next; a restart would add a click to the spectrum.
    double phase = 0.0;

    // Runs a tone through slot A's shifter; the left output of the last blocks.
    const auto play = [&]
    {
        juce::AudioBuffer<float> buffer (processor().getTotalNumInputChannels(), orvia::test::rackBlockSize);
        juce::MidiBuffer midi;
        std::vector<float> output;

        for (int block = 0; block < 48; ++block)
        {
            // The buffer is filled anew for each block because processBlock writes its output over
            // the input.
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto x = static_cast<float> (0.3 * std::sin (phase));
                phase += 2.0 * juce::MathConstants<double>::pi * toneHz / orvia::test::rackSampleRate;

                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    buffer.setSample (ch, i, x);
            }

            processor().processBlock (buffer, midi);

            // The first 32 of the 48 blocks let the processor settle on the new shift; the peak is
            // taken from the last 16.
            if (block >= 32)
                output.insert (output.end(), buffer.getReadPointer (0),
                               buffer.getReadPointer (0) + buffer.getNumSamples());
        }

        // Brings the display up to date by hand, so play() has to run before displayState is read.
        response.vBlankCallback();
        return peakFrequency (output, orvia::test::rackSampleRate);
    };

    struct Step
    {
        float shiftHz;
    };

    auto lastPeak = 0.0f;
    auto lastPartial = 0.0f;
    auto first = true;

    // With the 1000 Hz tone the peaks should lie near 1150, 1600, 2500 and 600 Hz: two moves up,
    // one down, all inside peakFrequency's span.
    for (const auto& s : { Step { 150.0f }, Step { 600.0f }, Step { 1500.0f }, Step { -400.0f } })
    {
        SCOPED_TRACE (s.shiftHz);
        knob.setValue (s.shiftHz, juce::sendNotificationSync);
        const auto peak = play();
        const auto partial = response.positionOf (response.displayState.shiftLeft);
        // The voice path ahead of the rack moves the tone a little.
        EXPECT_NEAR (peak, toneHz + frequency().getPlainValue(), 40.0f) << "the output moved by the shift";

        // The first step has nothing to be compared with; from then on only the direction of the
        // two movements has to agree, as one is in hertz and the other in pixels.
        if (! first)
        {
            EXPECT_EQ (peak > lastPeak, partial > lastPartial) << "partials and spectrum move the same way";
            EXPECT_NE (partial, lastPartial);
        }

        first = false;
        lastPeak = peak;
        lastPartial = partial;
    }
}
} // namespace
