/*
 * Drives the voice tab and the voice controls against a live processor by writing value trees and
 * parameters, then reading back text, bindings, bounds and rendered pixels. State written before a
 * widget is built tests what its constructor reads. State written afterwards tests how it follows
 * changes, and there the pending messages are dispatched before the text is read. The processor's
 * state outlives a single widget, so the fixture saves what the tests alter and puts it back
 * afterwards.
 */
#include <memory>

#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "dsp/pitch/TVKScale.h"
#include "parameters/TVKParameterManager.h"
#include "parameters/TVKScaleDegreeNames.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/resynthesis/KeyboardPanelTestSupport.h"
#include "ui/resynthesis/TVKVoiceControls.h"
#include "ui/resynthesis/TVKVoiceTab.h"

// The four harmoniser voices on the real processor: the tab's tuning text
// from the voice's interval, octave and fixed tuning and node 24's scale, its
// switch and selection, and each voice's own controls and their bindings.
namespace
{
namespace voices = TVKConstants::CarrierProcessorKeys;
namespace PitchKeys = TVKConstants::PitchDetectionKeys;

// Holds at most one tab and one set of controls at a time, along with the saved values. The
// accessors are static and reach the live processor state, so a write through them is seen by
// everything that listens to it.
class VoiceTabTest : public orvia::test::KeyboardPanelSuite
{
protected:
    void SetUp() override
    {
        KeyboardPanelSuite::SetUp();

        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // again here before the processor state is touched.
        if (IsSkipped())
            return;

        // A ValueTree is a handle to shared data. Plain assignment would follow the test's own
        // edits, so a deep copy is taken.
        savedCarrier = carrierTree().createCopy();
        savedSnapMode = nodeState().getProperty (PitchKeys::scaleSnapMode);
        nodeState().setProperty (PitchKeys::scaleSnapMode, 1, nullptr);
        savedSelection = session().getProperty (TVKServiceKeys::SELECTED_VOICE_TAB);

        // Parameters 64 to 79 are four voices of four parameters each. getValue gives the
        // normalised value, which is the form setValueNotifyingHost takes back in TearDown.
        for (int p = 64; p < 80; ++p)
            savedParameters[p - 64] = parameterAt (p).getValue();
    }

    void TearDown() override
    {
        // The widgets go first, so the restoring writes below do not reach components that are
        // about to disappear.
        tab.reset();
        controls.reset();
        // Copies into the existing tree instead of replacing it, so listeners stay attached.
        // Properties that a test added and the copy lacks are removed.
        carrierTree().copyPropertiesFrom (savedCarrier, nullptr);
        // A void value means the property was absent before the test. Removing it restores that,
        // whereas writing void would leave the property present.
        if (savedSnapMode.isVoid())
            nodeState().removeProperty (PitchKeys::scaleSnapMode, nullptr);
        else
            nodeState().setProperty (PitchKeys::scaleSnapMode, savedSnapMode, nullptr);
        session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, savedSelection, nullptr);

        for (int p = 64; p < 80; ++p)
            parameterAt (p).setValueNotifyingHost (savedParameters[p - 64]);

        KeyboardPanelSuite::TearDown();
    }

    static juce::ValueTree& carrierTree() { return processor().getParameterManager()->getNodeValueTree (26); }
    static juce::ValueTree& session() { return processor().getSessionInfo()->getValueTree(); }
    static TVKParameter& parameterAt (int index) { return *processor().getParameterManager()->getParameter (index); }
    // Takes the value in the parameter's own units, such as 7 for an interval, and normalises it,
    // because the host call expects 0 to 1.
    static void setPlain (int index, float plain)
    {
        parameterAt (index).setValueNotifyingHost (parameterAt (index).convertToNormalised (plain));
    }

    // Replaces any earlier tab, so references from a previous call are dead once this returns. The
    // new tab is built before the old one is destroyed, and both exist for a moment.
    TVKVoiceTab& makeTab (int voice)
    {
        tab = std::make_unique<TVKVoiceTab> (interface(), voice);
        tab->setBounds (0, 0, 62, 32);
        return *tab;
    }

    // Follows the same replacement rule as makeTab. The pixel and bounds checks in the tests below
    // rely on this exact size.
    TVKVoiceControls& makeControls (int voice)
    {
        controls = std::make_unique<TVKVoiceControls> (interface(), voice);
        controls->setBounds (0, 0, 320, 137);
        return *controls;
    }

    std::unique_ptr<TVKVoiceTab> tab;
    std::unique_ptr<TVKVoiceControls> controls;
    juce::ValueTree savedCarrier;
    juce::var savedSelection;
    juce::var savedSnapMode;
    std::array<float, 16> savedParameters {};
};

TEST_F (VoiceTabTest, LabelShowsTheVoiceTuning)
{
    const std::array<bool, 12> none {};
    // The slots count semitones from the root, so with root 6 the single note in slot 1 is pitch
    // class 7, a G.
    std::array<bool, 12> onlyMinorSecond {};
    onlyMinorSecond[1] = true;
    const auto major = TVKScale::kScalePatterns[0];

    struct Case
    {
        const char* what;
        int interval;
        int octave;
        int scaleType;
        bool fixed;
        int root;
        std::array<bool, 12> notes;
        juce::String expected;
    };

    // With scale type -1 the label is interval plus twelve per octave: 7 - 12 gives -5. With scale
    // type 0 an octave counts seven degrees, so 2 and 1 give 9. Fixed tuning starts from 48 plus
    // the root: root 6 gives 54, F sharp 3, and adding 2 + 12 gives 68, G sharp 4. In the snapped
    // case the expected G2 is 43, the G below 54, and not 55 just above it.
    const Case cases[] = {
        { "semitones down", 7, -1, -1, false, 0, major, "-5" },
        { "unison", 0, 0, -1, false, 0, major, "0" },
        { "semitones up carry a sign", 5, 0, -1, false, 0, major, "+5" },
        { "octave up", 0, 1, -1, false, 0, major, "+12" },
        { "scale degrees", 2, 1, 0, false, 0, major, formatScaleDegrees (-70.0, 9.0f) },
        { "fixed root with no notes", 0, 0, -1, true, 6, none,
          juce::String::fromUTF8 ("F\xe2\x99\xaf"
                                  "3") },
        { "fixed root offset", 2, 1, -1, true, 6, none,
          juce::String::fromUTF8 ("G\xe2\x99\xaf"
                                  "4") },
        // The root goes to 54, then to the only scale note nearby.
        { "fixed root snapped", 0, 0, -1, true, 6, onlyMinorSecond, "G2" },
    };

    // One tab lives through all the cases, so each label has to come from following changes and
    // not from construction.
    auto& voiceTab = makeTab (1);

    for (const auto& c : cases)
    {
        nodeState().setProperty (PitchKeys::scaleRoot, c.root, nullptr);
        nodeState().setProperty (PitchKeys::scaleType, c.scaleType, nullptr);
        setNotes (c.notes);
        carrierTree().setProperty (voices::oscFixedTuningActive[1], c.fixed, nullptr);
        // Voice 1 has its interval at 64 + 4 and its octave at 66 + 4.
        setPlain (68, (float) c.interval);
        setPlain (70, (float) c.octave);
        orvia::test::dispatchPendingMessages();

        EXPECT_EQ (voiceTab.getLabel(), c.expected) << c.what;
    }
}

TEST_F (VoiceTabTest, FixedTuningWithAScaleTypeNamesTheDegreeNote)
{
    // Everything is set before the tab is built, so this covers the label a new tab starts with.
    nodeState().setProperty (PitchKeys::scaleRoot, 2, nullptr);
    nodeState().setProperty (PitchKeys::scaleType, 0, nullptr);
    setNotes (TVKScale::kScalePatterns[0]);
    carrierTree().setProperty (voices::oscFixedTuningActive[0], true, nullptr);
    setPlain (64, 4.0f);
    setPlain (66, -1.0f);

    auto& voiceTab = makeTab (0);

    // The expected note comes from the same scale class, so the test checks how the tab combines
    // degree 4 with octave -1, a shift of -12, and not the scale arithmetic itself.
    TVKScale reference;
    reference.setSettings ({ 2, 0, TVKScale::kScalePatterns[0] });
    EXPECT_EQ (voiceTab.getLabel(), getMidiNoteName (reference.getNoteForDegree (4) - 12, true));
}

TEST_F (VoiceTabTest, RootIsFoldedIntoOneOctave)
{
    // The value -1 matters because the C++ remainder keeps the sign: -1 % 12 is -1, while the
    // folded root must be 11.
    for (const auto& [stored, shown] : { std::pair { 14, 2 }, std::pair { -1, 11 }, std::pair { 5, 5 } })
    {
        nodeState().setProperty (PitchKeys::scaleRoot, stored, nullptr);
        EXPECT_EQ (makeTab (0).getScale().getRoot(), shown) << "built with " << stored;

        // A ValueTree does not notify when a property is set to the value it already holds. Going
        // through 0 first makes the second write a real change.
        nodeState().setProperty (PitchKeys::scaleRoot, 0, nullptr);
        nodeState().setProperty (PitchKeys::scaleRoot, stored, nullptr);
        orvia::test::dispatchPendingMessages();
        EXPECT_EQ (tab->getScale().getRoot(), shown) << "changed to " << stored;
    }
}

TEST_F (VoiceTabTest, TooltipsNameTheVoice)
{
    for (int v = 0; v < 4; ++v)
    {
        auto& voiceTab = makeTab (v);
        EXPECT_EQ (voiceTab.getTooltip(), "Harmonizer Voice " + juce::String (v + 1));
        EXPECT_EQ (voiceTab.powerButton->getTooltip(),
                   "Voice " + juce::String (v + 1) + " Active\n\nClick to toggle the voice on or off.");
    }
}

TEST_F (VoiceTabTest, PowerButtonSwitchesItsVoiceAndTurnsItsIconWhenOff)
{
    // Set before building, so the upright icon and the toggled state come from the stored value.
    carrierTree().setProperty (voices::oscEnabled[1], true, nullptr);
    auto& voiceTab = makeTab (1);
    auto& button = *voiceTab.powerButton;
    EXPECT_TRUE (button.getToggleState());
    EXPECT_FLOAT_EQ (button.getStyle()->icon.rotation, 0.0f);

    // triggerClick only posts a message; the click takes effect when the queue is dispatched.
    button.triggerClick();
    orvia::test::dispatchPendingMessages();

    EXPECT_FALSE (static_cast<bool> (carrierTree()[voices::oscEnabled[1]]));
    EXPECT_FLOAT_EQ (button.getStyle()->icon.rotation, juce::MathConstants<float>::halfPi);

    // The click flashes the button down for a moment; the resting look is the point.
    button.setState (juce::Button::buttonNormal);
    const auto image = orvia::test::freshSnapshot (voiceTab).getClippedImage (button.getBounds());
    // An empty area would mean the icon colour was not found at all, so that is asserted before
    // the proportions are compared.
    const auto icon = orvia::test::areaOfColour (image, juce::Colour (0xFF6F788A), 6);
    ASSERT_FALSE (icon.isEmpty());
    // Turned a quarter: the stem of the symbol lies across, so the mark is wider than tall.
    EXPECT_GT (icon.getWidth(), icon.getHeight());

    // Switches the voice back on through the tree, not the button, to check that the button
    // follows outside changes too.
    carrierTree().setProperty (voices::oscEnabled[1], true, nullptr);
    orvia::test::dispatchPendingMessages();
    EXPECT_TRUE (button.getToggleState());

    const auto upright = orvia::test::areaOfColour (
        orvia::test::freshSnapshot (voiceTab).getClippedImage (button.getBounds()), juce::Colour (0xFF8D7AFF), 6);
    ASSERT_FALSE (upright.isEmpty());
    EXPECT_GT (upright.getHeight(), upright.getWidth());
}

TEST_F (VoiceTabTest, ClickSelectsTheVoiceOnlyWhileEnabled)
{
    session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, 0, nullptr);
    juce::Component parent;
    auto& voiceTab = makeTab (2);
    parent.addAndMakeVisible (voiceTab);
    // No voice has the number -1, so it shows that the callback has not run.
    int selectedBy = -1;
    voiceTab.onSelect = [&selectedBy] (int v) { selectedBy = v; };

    // Disables the parent and not the tab. isEnabled is false when any ancestor is disabled, so
    // the tab must refuse the click although its own flag is still on.
    parent.setEnabled (false);
    voiceTab.mouseDown (orvia::test::pressOn (voiceTab, { 40.0f, 16.0f }));
    EXPECT_EQ (static_cast<int> (session()[TVKServiceKeys::SELECTED_VOICE_TAB]), 0);
    EXPECT_EQ (selectedBy, -1);

    parent.setEnabled (true);
    voiceTab.mouseDown (orvia::test::pressOn (voiceTab, { 40.0f, 16.0f }));
    EXPECT_EQ (static_cast<int> (session()[TVKServiceKeys::SELECTED_VOICE_TAB]), 2);
    EXPECT_EQ (selectedBy, 2);

    // A switched-off voice can still be chosen.
    carrierTree().setProperty (voices::oscEnabled[2], false, nullptr);
    // Moves the selection away again, so that reading 2 afterwards proves the second click wrote
    // it.
    session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, 0, nullptr);
    voiceTab.mouseDown (orvia::test::pressOn (voiceTab, { 40.0f, 16.0f }));
    EXPECT_EQ (static_cast<int> (session()[TVKServiceKeys::SELECTED_VOICE_TAB]), 2);
    parent.removeChildComponent (&voiceTab);
}

TEST_F (VoiceTabTest, SelectedTabKeepsItsGradientWhileDisabled)
{
    auto& voiceTab = makeTab (0);
    // Renders anew on each call and samples one pixel near the top edge, where the gradient
    // starts.
    const auto plate = [&voiceTab] { return orvia::test::freshSnapshot (voiceTab).getPixelAt (40, 2); };

    EXPECT_LT (plate().getAlpha(), 16) << "unselected, not hovered";

    voiceTab.setSelected (true);
    const auto top = plate();
    EXPECT_TRUE (orvia::test::coloursMatch (top, juce::Colour (0xFF4E5765), 10)) << top.toString();

    voiceTab.setEnabled (false);
    // Compared exactly with the earlier sample, without the tolerance used for the colour, so any
    // dimming of the plate would fail.
    EXPECT_EQ (plate(), top);
}

TEST_F (VoiceTabTest, ControlsBindToTheirVoice)
{
    // Each voice takes four consecutive parameters in the order interval, pan, octave, level.
    // Voice 3 therefore uses 76, 77, 78 and 79, the end of the range the fixture saves.
    for (int v = 0; v < 4; ++v)
    {
        auto& c = makeControls (v);
        EXPECT_EQ (c.intervalKnob->parameterIndex, 64 + 4 * v) << v;
        EXPECT_EQ (c.octaveKnob->parameterIndex, 66 + 4 * v) << v;
        EXPECT_EQ (c.levelReadout->parameterIndex, 67 + 4 * v) << v;
        EXPECT_EQ (c.panReadout->parameterIndex, 65 + 4 * v) << v;
        EXPECT_EQ (c.tuningButton->propertyId, voices::oscFixedTuningActive[(size_t) v]) << v;

        // The same help texts whichever voice is shown.
        EXPECT_EQ (c.intervalKnob->knob.getTooltip(), TVKHelpText::voiceInterval);
        EXPECT_EQ (c.octaveKnob->knob.getTooltip(), TVKHelpText::voiceOctave);
        EXPECT_EQ (c.levelReadout->slider.getTooltip(), TVKHelpText::voiceLevel);
        EXPECT_EQ (c.panReadout->slider.getTooltip(), TVKHelpText::voicePan);
        EXPECT_EQ (c.tuningButton->getTooltip(), TVKHelpText::tuningMode);
    }

    // The controls left from the loop are those of voice 3. The three boxes share one column and
    // lie 26 pixels apart.
    EXPECT_EQ (controls->tuningButton->getBounds(), juce::Rectangle<int> (253, 58, 47, 16));
    EXPECT_EQ (controls->levelReadout->getBounds(), juce::Rectangle<int> (253, 84, 47, 16));
    EXPECT_EQ (controls->panReadout->getBounds(), juce::Rectangle<int> (253, 110, 47, 16));
    EXPECT_EQ (controls->octaveKnob->getPosition(), juce::Point<int> (101, 65));
}

TEST_F (VoiceTabTest, TuningButtonReadsFixedOrTrack)
{
    for (const bool fixed : { true, false })
    {
        carrierTree().setProperty (voices::oscFixedTuningActive[2], fixed, nullptr);
        auto& c = makeControls (2);
        EXPECT_EQ (c.tuningButton->getButtonText(), fixed ? "Fixed" : "Track") << "built";

        carrierTree().setProperty (voices::oscFixedTuningActive[2], ! fixed, nullptr);
        orvia::test::dispatchPendingMessages();
        EXPECT_EQ (c.tuningButton->getButtonText(), fixed ? "Track" : "Fixed") << "changed";
    }

    // The last pass built with false and then wrote true, so the click starts from fixed and
    // should leave the button reading Track.
    const auto before = static_cast<bool> (carrierTree()[voices::oscFixedTuningActive[2]]);
    controls->tuningButton->triggerClick();
    orvia::test::dispatchPendingMessages();
    EXPECT_NE (static_cast<bool> (carrierTree()[voices::oscFixedTuningActive[2]]), before);
    EXPECT_EQ (controls->tuningButton->getButtonText(), before ? "Track" : "Fixed");
}

TEST_F (VoiceTabTest, KnobsResetOnAltClick)
{
    auto& c = makeControls (0);

    // Checks the slider settings without sending a click. A JUCE slider uses its double-click
    // return value for alt-click as well, unless another modifier is given.
    for (auto* knob : { c.intervalKnob.get(), c.octaveKnob.get() })
    {
        EXPECT_TRUE (knob->knob.isDoubleClickReturnEnabled());
        EXPECT_DOUBLE_EQ (knob->knob.getDoubleClickReturnValue(), 0.0);
    }
}

TEST_F (VoiceTabTest, DisabledControlsDimTheirCaptionsAndShadeBelowTheHeader)
{
    auto& c = makeControls (0);
    const auto enabled = orvia::test::freshSnapshot (c);
    c.setEnabled (false);
    const auto disabled = orvia::test::freshSnapshot (c);

    // The header strip is left as it was; the body gets the shade.
    EXPECT_EQ (enabled.getPixelAt (160, 20), disabled.getPixelAt (160, 20));
    EXPECT_GT (disabled.getPixelAt (160, 45).getAlpha(), enabled.getPixelAt (160, 45).getAlpha());

    // The "Tuning" caption, full white while enabled, at 0xBF while not.
    const auto strongestInk = [] (const juce::Image& image)
    {
        int best = 0;
        for (int y = 58; y < 74; ++y)
            for (int x = 211; x < 247; ++x)
                best = juce::jmax (best, (int) image.getPixelAt (x, y).getAlpha());
        return best;
    };
    EXPECT_GT (strongestInk (enabled), 240);
    // 0xBF is 191. The upper limit leaves room for the shade, which adds to the alpha of the
    // dimmed text, and the lower limit of 183 catches a caption that is dimmed too far.
    EXPECT_LT (strongestInk (disabled), 225);
    EXPECT_GT (strongestInk (disabled), 0xBF - 8);
}
} // namespace
