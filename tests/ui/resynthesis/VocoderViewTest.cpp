/*
 * Builds the whole resynthesis page on a shared real processor and checks its layout, voice
 * selection, modes, switches, painting, spectrum messages and help texts. Most cases follow one
 * path: write a property in a node's tree or the session, post the bus message that announces it
 * where one is needed, dispatch the queue, then read the children's state or pixels. Without the
 * dispatch a queued change has not reached the page yet. The fixture owns the page and restores
 * the trees; cases that put the page into a window or host take it out again before that goes.
 */
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "graph/modulation/TVKModulationManager.h"
#include "parameters/TVKParameterManager.h"
#include "support/DisplayForTests.h"
#include "ui/controls/modulation/TVKModulationContainer.h"
#include "ui/controls/modulation/TVKModulationSlider.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/KitMouseEvents.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/kit/TVKTooltipWindow.h"
#include "ui/resynthesis/KeyboardPanelTestSupport.h"
#include "ui/resynthesis/TVKSpectralEqWidget.h"
#include "ui/resynthesis/TVKSpectrumPanel.h"
#include "ui/resynthesis/TVKSynthModeDropdown.h"
#include "ui/resynthesis/TVKVocoderFreezeButton.h"
#include "ui/resynthesis/TVKVocoderRetuneDisplay.h"
#include "ui/resynthesis/TVKVocoderSpectrumAnalyzer.h"
#include "ui/resynthesis/TVKVocoderView.h"
#include "ui/resynthesis/TVKVoiceControls.h"
#include "ui/resynthesis/TVKVoiceTab.h"

// The whole resynthesis page on the real processor: where its children sit,
// which voice it shows, and what the global mode enables.
namespace
{
namespace voices = TVKConstants::CarrierProcessorKeys;
namespace InputKeys = TVKConstants::ModulatorInputKeys;
namespace PitchKeys = TVKConstants::PitchDetectionKeys;

// Keeps copies of two node trees, the glide switch and the selected voice, since the cases write
// to the processor's real state.
class VocoderViewTest : public orvia::test::KeyboardPanelSuite
{
protected:
    void SetUp() override
    {
        KeyboardPanelSuite::SetUp();

        // The base's skip does not end this function, so the copies below are made only when the
        // case will run.
        if (IsSkipped())
            return;

        // A juce::ValueTree is a handle to shared data, so a plain assignment would follow the
        // case's changes; createCopy() makes a separate tree.
        savedCarrier = tree (26).createCopy();
        savedInput = tree (23).createCopy();
        savedGlide = nodeState()[PitchKeys::pitchGlideActive];
        // Void when the property does not exist, which TearDown() uses to tell "absent" from a
        // stored 0.
        savedSelection = session().getProperty (TVKServiceKeys::SELECTED_VOICE_TAB);
    }

    void TearDown() override
    {
        // The page is gone before the trees change back, so it does not follow the restore.
        view.reset();
        // Copies values into the existing tree instead of replacing it, so whatever listens to or
        // refers to that tree stays attached.
        tree (26).copyPropertiesFrom (savedCarrier, nullptr);
        tree (23).copyPropertiesFrom (savedInput, nullptr);
        nodeState().setProperty (PitchKeys::pitchGlideActive, savedGlide, nullptr);

        // An absent selection is made absent again; writing a value instead would hide the default
        // from a later case.
        if (savedSelection.isVoid())
            session().removeProperty (TVKServiceKeys::SELECTED_VOICE_TAB, nullptr);
        else
            session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, savedSelection, nullptr);

        KeyboardPanelSuite::TearDown();
    }

    static juce::ValueTree& tree (int node) { return processor().getParameterManager()->getNodeValueTree (node); }
    static juce::ValueTree& session() { return processor().getSessionInfo()->getValueTree(); }
    // A missing property converts to 0, so a case that cares about the difference asks
    // hasProperty() first.
    static int selection() { return static_cast<int> (session()[TVKServiceKeys::SELECTED_VOICE_TAB]); }

    TVKVocoderView& makeView()
    {
        // The new page is built before the assignment destroys an older one. Cases that need a
        // fresh start call view.reset() beforehand, so two pages never share the session.
        view = std::make_unique<TVKVocoderView> (&processor());
        view->setBounds (0, 0, 994, 418);
        return *view;
    }

    // Index of the voice whose controls are visible, or -1 if there is none. On the way it checks
    // for each of the four voices that the tab's selection agrees with the visibility of its
    // controls.
    int shownVoice() const
    {
        int shown = -1;

        for (int v = 0; v < 4; ++v)
        {
            EXPECT_EQ (view->voiceTabs[(size_t) v]->isSelected(), view->voiceControls[(size_t) v]->isVisible());

            if (view->voiceControls[(size_t) v]->isVisible())
            {
                EXPECT_EQ (shown, -1) << "two voices shown";
                shown = v;
            }
        }

        return shown;
    }

    std::unique_ptr<TVKVocoderView> view;
    juce::ValueTree savedCarrier, savedInput;
    juce::var savedGlide, savedSelection;
};

TEST_F (VocoderViewTest, ChildrenSitWhereThePageDrawsThem)
{
    auto& page = makeView();

    // The child is a plain pointer into the page, valid as long as the page is.
    struct Case
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };

    // Bounds are in the page's own 994 x 418 coordinates. The freeze modulation container has the
    // button's corner and width but is 61 high instead of 39, and so reaches below it.
    const Case cases[] = {
        { "spectrum analyser", page.spectrumAnalyzer.get(), { 185, 8, 624, 144 } },
        { "mode dropdown", page.synthModeDropdown.get(), { 9, 8, 168, 110 } },
        { "detune", page.detuneReadout.get(), { 54, 126, 36, 16 } },
        { "breath", page.breathReadout.get(), { 140, 126, 36, 16 } },
        { "tab 1", page.voiceTabs[0].get(), { 72, 275, 62, 32 } },
        { "tab 4", page.voiceTabs[3].get(), { 264, 275, 62, 32 } },
        { "voice controls 3", page.voiceControls[2].get(), { 9, 273, 320, 137 } },
        { "freeze", page.freezeButton.get(), { 817, 8, 169, 39 } },
        { "freeze modulation", page.freezeModulationContainer.get(), { 817, 8, 169, 61 } },
        { "retrigger", page.freezeRetriggerButton.get(), { 901, 69, 26, 16 } },
        { "freeze rate", page.freezeRateReadout.get(), { 901, 93, 52, 16 } },
        { "freeze sync", page.freezeSyncButton.get(), { 901, 117, 26, 16 } },
        { "retune display", page.retuneDisplay.get(), { 345, 273, 304, 48 } },
        { "spectrum panel", page.spectrumPanel.get(), { 665, 273, 320, 137 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.child->getBounds(), c.bounds) << c.name;

    // The knob rows mirror each other about the page's centre.
    EXPECT_EQ (page.shapeKnob->getX(), 994 - page.resolutionKnob->getRight());
    // Equal distances from the two outer edges: the left of one knob is the page's width less the
    // right of its partner.
    EXPECT_EQ (page.colorKnob->getX(), 994 - page.formantKnob->getRight());
    EXPECT_EQ (page.widthKnob->getX(), 994 - page.blurKnob->getRight());
    // 994 / 2, the page's centre line.
    EXPECT_EQ (page.pitchKnob->getBounds().getCentreX(), 497);
    // The two knobs take the same place because only one of them is shown, depending on the glide
    // switch.
    EXPECT_EQ (page.glideTimeKnob->getBounds(), page.retuneSpeedKnob->getBounds());
    EXPECT_EQ (page.glideButton->getBounds().getCentreX(),
               (page.retuneAmountKnob->getBounds().getCentreX() + page.retuneSpeedKnob->getBounds().getCentreX()) / 2);
}

TEST_F (VocoderViewTest, SessionSelectionIsKeptOrDefaulted)
{
    // With no selection stored, the page has to write the default itself and not merely show voice
    // 0.
    session().removeProperty (TVKServiceKeys::SELECTED_VOICE_TAB, nullptr);
    makeView();
    EXPECT_TRUE (session().hasProperty (TVKServiceKeys::SELECTED_VOICE_TAB));
    EXPECT_EQ (selection(), 0);
    EXPECT_EQ (shownVoice(), 0);

    // Closed before the property changes, so the new page can learn the value only from the
    // session while it is being built.
    view.reset();
    session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, 2, nullptr);
    makeView();
    EXPECT_EQ (selection(), 2);
    EXPECT_EQ (shownVoice(), 2);

    // One index past the four voices and one below them; both are replaced by 0 in the session as
    // well as on the page.
    for (const auto stored : { 7, -1 })
    {
        view.reset();
        session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, stored, nullptr);
        makeView();
        EXPECT_EQ (selection(), 0) << stored;
        EXPECT_EQ (shownVoice(), 0) << stored;
    }
}

TEST_F (VocoderViewTest, TabClickShowsThatVoice)
{
    // Starts from another voice than the one clicked, so the click has something to change.
    session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, 0, nullptr);
    auto& page = makeView();
    auto& tab = *page.voiceTabs[3];

    // The press alone selects, without a release, and no dispatch follows: the session and the
    // page must have changed when mouseDown() returns.
    tab.mouseDown (orvia::test::pressOn (tab, { 40.0f, 16.0f }));
    EXPECT_EQ (selection(), 3);
    EXPECT_EQ (shownVoice(), 3);
}

TEST_F (VocoderViewTest, PresetLoadMovesOffAnInactiveVoice)
{
    // What a preset leaves behind, as stored selection and active voices, and the voice that
    // should be selected once its loading is announced.
    struct Case
    {
        const char* name;
        juce::var stored;
        std::array<bool, 4> active;
        int expected;
    };

    // The range is put right first and activity is looked at second. 7 becomes 0, which is active
    // and stays; -1 becomes 0, which is inactive, so the first active voice, 1, is taken. With no
    // voice active there is nothing to move to and 3 is kept.
    const Case cases[] = {
        { "active voice kept", 2, { true, false, true, false }, 2 },
        { "inactive voice replaced by the first active", 1, { false, false, true, true }, 2 },
        { "no active voice keeps the choice", 3, { false, false, false, false }, 3 },
        { "out of range reset to 0", 7, { true, true, false, false }, 0 },
        { "negative reset then first active", -1, { false, true, false, false }, 1 },
    };

    // One page serves the five cases, so the result comes from the message and not from building
    // the page.
    makeView();

    for (const auto& c : cases)
    {
        for (size_t v = 0; v < 4; ++v)
            tree (26).setProperty (voices::oscEnabled[v], c.active[v], nullptr);

        session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, c.stored, nullptr);
        // Posted after the voices and the selection are written, as the page judges the state it
        // finds when the message arrives.
        post (TVKMessageNames::PRESET_LOAD_FINISHED);
        orvia::test::dispatchPendingMessages();

        EXPECT_EQ (selection(), c.expected) << c.name;
        EXPECT_EQ (shownVoice(), c.expected) << c.name;
    }
}

TEST_F (VocoderViewTest, ModeDecidesWhichControlsWork)
{
    // The mode and whether the two groups of controls work in it: those that need the retuned
    // voices, and those of the synthesised carrier.
    struct Case
    {
        int mode;
        bool retuning;
        bool synth;
    };

    // Mode 1 takes away the voices and retuning but keeps the synth; mode 2 takes away both.
    const Case cases[] = {
        { 0, true, true },
        { 1, false, true },
        { 2, false, false },
        { 3, true, true },
    };

    auto& page = makeView();

    // The modes run on one page, so going from 2 to 3 also shows that controls come back after
    // being disabled.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        setMode (c.mode);
        post (TVKMessageNames::CARRIER_MODE_CHANGED);
        orvia::test::dispatchPendingMessages();

        // One tab and one voice's controls stand for the four of each.
        for (auto* retuning : std::initializer_list<juce::Component*> {
                 page.voiceTabs[0].get(), page.voiceControls[1].get(), page.breathReadout.get(),
                 page.retuneAmountKnob.get(), page.retuneSpeedKnob.get(), page.glideTimeKnob.get(),
                 page.glideButton.get() })
            EXPECT_EQ (retuning->isEnabled(), c.retuning);

        // The hold button is hidden instead of disabled: its enabled state stays true in each of
        // the modes.
        EXPECT_EQ (page.pitchHoldButton->isVisible(), c.retuning);
        EXPECT_TRUE (page.pitchHoldButton->isEnabled());

        for (auto* synth : std::initializer_list<juce::Component*> {
                 page.detuneReadout.get(), page.synthModeDropdown.get(), page.shapeKnob.get(), page.colorKnob.get(),
                 page.widthKnob.get(), page.pitchKnob.get() })
            EXPECT_EQ (synth->isEnabled(), c.synth);

        // The input side, the freeze controls and the spectrum do not depend on the mode.
        for (auto* untouched : std::initializer_list<juce::Component*> {
                 page.formantKnob.get(), page.resolutionKnob.get(), page.blurKnob.get(), page.freezeButton.get(),
                 page.freezeRetriggerButton.get(), page.spectrumAnalyzer.get(), page.spectrumPanel.get() })
            EXPECT_TRUE (untouched->isEnabled());
    }
}

// In MIDI Instrument mode the voices are not used: the tabs and their power
// buttons take no press (the framework's own mouse, through a window), and
// their label and icon fade to well under half their ink, so it shows.
TEST_F (VocoderViewTest, VoiceTabsInMidiInstrumentModeTakeNoPressAndLookIt)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    auto& page = makeView();
    auto& tab = *page.voiceTabs[1];
    // Switched on beforehand, so a press that got through would turn it off and be seen below.
    tree (26).setProperty (voices::oscEnabled[1], true, nullptr);
    orvia::test::DesktopWindow window ({ 40, 40, 994, 418 });
    // The window only shows the page; the fixture still owns it.
    window.addAndMakeVisible (page);
    orvia::test::WindowMouse mouse;

    // The strongest ink over the darkest pixel of the tab: label and icon.
    const auto inkOf = [&]
    {
        // Cut out of the page's snapshot, so the tab is seen over the page's background as a user
        // sees it.
        const auto picture = page.createComponentSnapshot (tab.getBounds());
        // The start values are the wrong way round on purpose: the first pixel replaces both.
        float darkest = 1.0f, brightest = 0.0f;

        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const auto b = picture.getPixelAt (x, y).getPerceivedBrightness();
                darkest = std::min (darkest, b);
                brightest = std::max (brightest, b);
            }

        // A difference within one picture, so the base colour of the tab drops out and what is
        // left is the contrast of label and icon.
        return brightest - darkest;
    };

    setMode (0);
    post (TVKMessageNames::CARRIER_MODE_CHANGED);
    orvia::test::dispatchPendingMessages();
    // The reference is measured on this very tab in a mode where it works, not taken from a fixed
    // colour.
    const auto retuningInk = inkOf();

    setMode (1);
    post (TVKMessageNames::CARRIER_MODE_CHANGED);
    orvia::test::dispatchPendingMessages();
    EXPECT_LT (inkOf(), 0.5f * retuningInk) << "the tab looks as in the modes where it works";

    mouse.click (*tab.powerButton);
    orvia::test::dispatchPendingMessages();
    // Read from the carrier's tree, where the switch would be stored, and not from the button's
    // look.
    EXPECT_TRUE (static_cast<bool> (tree (26)[voices::oscEnabled[1]])) << "the power button took the press";

    // Back in mode 0 the tab must regain its ink, so the fading is tied to the mode and does not
    // stick.
    setMode (0);
    post (TVKMessageNames::CARRIER_MODE_CHANGED);
    orvia::test::dispatchPendingMessages();
    EXPECT_NEAR (inkOf(), retuningInk, 0.02f);
    // Taken out before the window's scope ends, while the page is still alive in the fixture.
    window.removeChildComponent (&page);
}

TEST_F (VocoderViewTest, PresetLoadAppliesTheLoadedModeAndGlide)
{
    // The page is built with mode 0 and glide off, so each expectation below differs from, or
    // survives, a change made after it was opened.
    setMode (0);
    nodeState().setProperty (PitchKeys::pitchGlideActive, false, nullptr);
    auto& page = makeView();

    // A preset sets the node's state without the mode message; its end is announced.
    setMode (1);
    nodeState().setProperty (PitchKeys::pitchGlideActive, true, nullptr);
    // The only message posted here: the end of the load has to make the page read the mode again.
    post (TVKMessageNames::PRESET_LOAD_FINISHED);
    orvia::test::dispatchPendingMessages();

    // The same split as for mode 1 elsewhere: voices, breath and hold go while the synth's knobs
    // stay. Glide being on swaps Retune Speed for Glide Time.
    EXPECT_FALSE (page.breathReadout->isEnabled());
    EXPECT_FALSE (page.voiceTabs[0]->isEnabled());
    EXPECT_FALSE (page.pitchHoldButton->isVisible());
    EXPECT_TRUE (page.shapeKnob->isEnabled());
    EXPECT_TRUE (page.glideTimeKnob->isVisible());
    EXPECT_FALSE (page.retuneSpeedKnob->isVisible());
}

TEST_F (VocoderViewTest, SwitchesFollowTheirProperties)
{
    // Both switches are set off before the page exists, so the first checks cover the state it
    // reads while being built.
    nodeState().setProperty (PitchKeys::pitchGlideActive, false, nullptr);
    tree (23).setProperty (InputKeys::freezeMode, false, nullptr);
    auto& page = makeView();

    // Rate and sync only matter while retrigger is on, so they are disabled with it.
    EXPECT_EQ (page.freezeRetriggerButton->getButtonText(), "Off");
    EXPECT_FALSE (page.freezeRateReadout->isEnabled());
    EXPECT_FALSE (page.freezeSyncButton->isEnabled());
    EXPECT_TRUE (page.retuneSpeedKnob->isVisible());
    EXPECT_FALSE (page.glideTimeKnob->isVisible());

    // No bus message follows: the page has to notice the two properties by itself, once the queue
    // has been dispatched.
    tree (23).setProperty (InputKeys::freezeMode, true, nullptr);
    nodeState().setProperty (PitchKeys::pitchGlideActive, true, nullptr);
    orvia::test::dispatchPendingMessages();

    EXPECT_EQ (page.freezeRetriggerButton->getButtonText(), "On");
    EXPECT_TRUE (page.freezeRateReadout->isEnabled());
    EXPECT_TRUE (page.freezeSyncButton->isEnabled());
    EXPECT_FALSE (page.retuneSpeedKnob->isVisible());
    EXPECT_TRUE (page.glideTimeKnob->isVisible());

    // Both switches sit on their plate whichever way they are set.
    for (auto* button : { page.freezeRetriggerButton.get(), page.freezeSyncButton.get() })
    {
        // Two pixels in from the left at half height lies on the plate beside the text, so the
        // colour does not depend on On or Off being written there.
        const auto image = orvia::test::freshSnapshot (*button);
        EXPECT_EQ (image.getPixelAt (2, button->getHeight() / 2), juce::Colour (0xFF282C33));
    }

    // A click turns retrigger off again.
    page.freezeRetriggerButton->triggerClick();
    // triggerClick() only queues the click; the button acts when the queue is dispatched.
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE (static_cast<bool> (tree (23)[InputKeys::freezeMode]));
    EXPECT_FALSE (page.freezeRateReadout->isEnabled());
}

// The page's own painting, without its children on top.
juce::Image paintPage (TVKVocoderView& page, float scale = 1.0f)
{
    // Size in physical pixels, cleared to transparent: at scale 2 the 994 x 418 page gives 1988 x
    // 836.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (page.getWidth() * scale),
                       juce::roundToInt (page.getHeight() * scale), true);
    juce::Graphics g (image);
    // The scale sits on the graphics context, as on a high-density screen, while the page keeps
    // its own size.
    g.addTransform (juce::AffineTransform::scale (scale));
    page.paint (g);
    return image;
}

// Highest brightness in the area, used as the strength of a caption. Light text on a dark ground
// is assumed, and an empty area gives 0.
float brightest (const juce::Image& image, juce::Rectangle<int> area)
{
    float most = 0.0f;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            most = juce::jmax (most, image.getPixelAt (x, y).getBrightness());

    return most;
}

TEST_F (VocoderViewTest, PitchHoldBackplateAndCaptionsFollowTheMode)
{
    auto& page = makeView();
    // The backplate lies 2 pixels right of and 1 below the button's own bounds.
    const auto plate = page.pitchHoldButton->getBounds().translated (2, 1).getCentre();

    setMode (0);
    post (TVKMessageNames::CARRIER_MODE_CHANGED);
    orvia::test::dispatchPendingMessages();
    auto image = paintPage (page);
    EXPECT_EQ (image.getPixelAt (plate.x, plate.y), juce::Colour (0xFF434C5A));
    // Strips beside and under the controls where the captions are painted; their full strength is
    // taken in mode 0, where both groups work.
    const auto fullDetune = brightest (image, { 9, 128, 40, 12 });
    const auto fullGlide = brightest (image, { 400, 389, 194, 12 });

    setMode (1);
    post (TVKMessageNames::CARRIER_MODE_CHANGED);
    orvia::test::dispatchPendingMessages();
    image = paintPage (page);
    EXPECT_NE (image.getPixelAt (plate.x, plate.y), juce::Colour (0xFF434C5A));
    // Mode 1 keeps the synth, so the detune caption is unchanged while the one under the retune
    // controls dims.
    EXPECT_FLOAT_EQ (brightest (image, { 9, 128, 40, 12 }), fullDetune);
    EXPECT_LT (brightest (image, { 400, 389, 194, 12 }), fullGlide);

    setMode (2);
    post (TVKMessageNames::CARRIER_MODE_CHANGED);
    orvia::test::dispatchPendingMessages();
    image = paintPage (page);
    // In mode 2 the captions of both readouts dim; the second strip is held against the detune
    // caption's full strength.
    EXPECT_LT (brightest (image, { 9, 128, 40, 12 }), fullDetune);
    EXPECT_LT (brightest (image, { 100, 128, 34, 12 }), fullDetune);
}

TEST_F (VocoderViewTest, BackgroundIsRedrawnOncePerScale)
{
    auto& page = makeView();

    // The first paint renders the background and the second has to reuse it, which leaves the
    // counter at 1.
    paintPage (page);
    paintPage (page);
    const auto atOne = page.backgroundRenders;
    EXPECT_EQ (atOne, 1);

    const auto one = paintPage (page);
    // Another scale needs one new background; the paint after it at the same scale must not add a
    // second.
    const auto two = paintPage (page, 2.0f);
    paintPage (page, 2.0f);
    EXPECT_EQ (page.backgroundRenders, atOne + 1);

    // Same artwork, twice the pixels: a point in the plain body matches.
    EXPECT_EQ (two.getPixelAt (400, 200), one.getPixelAt (200, 100));

    // The size is part of what the stored background depends on: the scale is still 2, yet one
    // more render is due.
    page.setSize (800, 400);
    paintPage (page, 2.0f);
    EXPECT_EQ (page.backgroundRenders, atOne + 2);
}

TEST_F (VocoderViewTest, ResolutionReleaseOutsideTheSpectrumControlsHidesTheEq)
{
    // Where the pointer is when the drag ends, and how many exit messages that should cause.
    struct Case
    {
        const char* name;
        // A function instead of a pointer, because the page does not exist yet when the table is
        // written; lambdas that capture nothing convert to it.
        juce::Component* (*where) (TVKVocoderView&);
        int exits;
    };

    // Releasing over the knob or the spectrum panel keeps the EQ, as the pointer is still on a
    // control that shows it; a voice tab is outside of these.
    const Case cases[] = {
        { "over the knob", [] (TVKVocoderView& p) -> juce::Component* { return p.resolutionKnob.get(); }, 0 },
        { "over the spectrum panel", [] (TVKVocoderView& p) -> juce::Component* { return p.spectrumPanel.get(); }, 0 },
        { "over the voice tabs", [] (TVKVocoderView& p) -> juce::Component* { return p.voiceTabs[0].get(); }, 1 },
    };

    auto& page = makeView();
    juce::DocumentWindow window ("page", juce::Colours::black, 0);
    window.setUsingNativeTitleBar (false);
    // The window takes its size from the page but not its ownership. The page needs a place on the
    // desktop so that its children have screen positions.
    window.setContentNonOwned (&page, true);
    window.setTopLeftPosition (100, 100);
    window.setVisible (true);
    orvia::test::dispatchPendingMessages();

    orvia::test::PanelMessageLog log (
        &processor(), { TVKMessageNames::SPECTRAL_EQ_CONTROL_ENTERED, TVKMessageNames::SPECTRAL_EQ_CONTROL_EXITED });
    // The pointer is shared by the whole desktop, so it is held for as long as the positions below
    // matter.
    orvia::test::PointerLock pointer;

    for (const auto& c : cases)
    {
        // Counts start from zero for each position, so messages from the move or the drag before
        // are not added.
        log.clear();
        auto* target = c.where (page);
        // The release is judged by where the pointer is, so it is moved first and the move's own
        // messages are delivered before the drag.
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (
            target->localPointToGlobal (target->getLocalBounds().getCentre()).toFloat());
        orvia::test::dispatchPendingMessages();

        // The knob's drag callbacks are called directly, start then end; no mouse drag takes
        // place.
        page.resolutionKnob->knob.onDragStart();
        page.resolutionKnob->knob.onDragEnd();
        orvia::test::dispatchPendingMessages();

        // The drag's start announces the EQ once wherever it ends; only the exit depends on the
        // position.
        EXPECT_EQ (log.count (TVKMessageNames::SPECTRAL_EQ_CONTROL_ENTERED), 1) << c.name;
        EXPECT_EQ (log.count (TVKMessageNames::SPECTRAL_EQ_CONTROL_EXITED), c.exits) << c.name;
    }

    // The window lets go of the page before it is destroyed at the end of the scope.
    window.clearContentComponent();
}

TEST_F (VocoderViewTest, OnlyThePitchKnobHasAPlateBehindItsModulationSlider)
{
    constexpr int lfo = 2;
    auto& page = makeView();
    auto& manager = *processor().getModulationManager();

    // Both knobs get the same modulator, because the modulation slider is looked for beside a knob
    // that has a connection.
    for (int p : { 83, 80 })
        manager.connectModulator (p, lfo, true);
    orvia::test::dispatchPendingMessages();

    const auto plateBeside = [] (TVKKnobContainer& knob)
    {
        EXPECT_TRUE (knob.modulationSlider->isVisible());
        // Calls the knob's own paint(), which leaves out its children, so the slider itself cannot
        // be taken for the plate.
        const auto image = orvia::test::renderImage (knob.getWidth(), knob.getHeight(),
                                                     [&knob] (juce::Graphics& g) { knob.paint (g); });
        // Just beyond the slider's left edge, inside the plate's margin.
        const auto slider = knob.modulationSlider->getBounds();
        return image.getPixelAt (slider.getX() - 2, slider.getCentreY());
    };

    EXPECT_EQ (plateBeside (*page.pitchKnob), juce::Colour (0xFF434C5A));
    // Alpha 0 means that nothing at all was painted at the same spot beside the Shape knob's
    // slider.
    EXPECT_EQ (plateBeside (*page.shapeKnob).getAlpha(), 0);

    // The connections live in the shared processor and would otherwise stay for the cases that
    // follow.
    for (int p : { 83, 80 })
        (void) manager.disconnectModulator (p, lfo);
    orvia::test::dispatchPendingMessages();
}

TEST_F (VocoderViewTest, FreezeRateKeepsItsTimeWhenSyncIsSwitched)
{
    auto& rate = *processor().getParameterManager()->getParameter (59);
    const auto savedValue = rate.getValue();
    tree (23).setProperty (InputKeys::freezeMode, true, nullptr);
    // Chooses the tempo-synced mapping before the page is built; the assertion below makes sure
    // that the parameter has followed.
    tree (23).setProperty (InputKeys::freezeRateCurrentMapping, true, nullptr);
    orvia::test::dispatchPendingMessages();
    auto& page = makeView();
    ASSERT_EQ (rate.getCurrentMappingIndex(), 1);

    rate.setPlainValueNotifyingHost (15.0f); // a quarter note
    // The length of a quarter note in seconds: at 120 beats per minute it would be 60 / 120 = 0.5.
    const auto beat = 60.0f / processor().getHostBpm();

    page.freezeSyncButton->triggerClick();
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (page.freezeSyncButton->getButtonText(), "Off");
    EXPECT_EQ (rate.getCurrentMappingIndex(), 0);
    // With sync off the plain value is in seconds, so it is compared with the beat, within one per
    // cent.
    EXPECT_NEAR (rate.getPlainValue(), beat, 0.01f * beat) << "the rate in seconds lasts the quarter note";

    page.freezeSyncButton->triggerClick();
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (rate.getCurrentMappingIndex(), 1);
    // Switching back must find the same note value again; the round trip through seconds may not
    // shift it.
    EXPECT_FLOAT_EQ (rate.getPlainValue(), 15.0f);

    rate.setValueNotifyingHost (savedValue);
}

TEST_F (VocoderViewTest, EveryControlShowsItsHelpTextUnderThePointer)
{
    // A control, the help text it should show and the point of it to ask.
    struct Case
    {
        juce::String name;
        juce::Component* target;
        juce::String text;
        juce::Point<int> at; // in the target; the centre when negative
    };

    session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, 0, nullptr);
    auto& page = makeView();
    page.setVisible (true);
    // Given no parent and no delay; it is used to look up texts and is not waited for.
    TVKTooltipWindow tips (nullptr, 0);
    tips.setTipsEnabled (true);
    // Replaced so that the answer does not depend on whether the test process is in front.
    tips.isForegroundProcess = [] (juce::Component&) { return true; };
    // The page is asked point by point, not through the system's pointer.
    tips.isPointerOver = [] (juce::Component&) { return true; };

    // What the tooltip window would show with the pointer at that point of the target.
    const auto tipAt = [&] (const Case& c)
    {
        const auto local = c.at.x < 0 ? c.target->getLocalBounds().getCentre() : c.at;
        // Asks the page what is on top at the point, converted from the target's coordinates. A
        // control that is hidden or covered by another therefore fails, even if its own text is
        // right.
        auto* under = page.getComponentAt (page.getLocalPoint (c.target, local));
        return under == nullptr ? juce::String() : tips.getTipFor (*under);
    };

    // A marker, not a position: a negative x makes tipAt() take the target's centre.
    const auto centre = juce::Point<int> (-1, -1);
    auto& eqBar = *page.spectrumAnalyzer->eqWidget->controlBar;
    // The retune display and the mode dropdown are asked at chosen points of their own, while the
    // dropdown's box and arrows are listed separately and must give the same text as the area
    // around them.
    std::vector<Case> cases {
        { "Shape", &page.shapeKnob->knob, TVKHelpText::resynthShape, centre },
        { "Color", &page.colorKnob->knob, TVKHelpText::resynthColor, centre },
        { "Width", &page.widthKnob->knob, TVKHelpText::resynthWidth, centre },
        { "Detune", &page.detuneReadout->slider, TVKHelpText::resynthDetune, centre },
        { "Breath", &page.breathReadout->slider, TVKHelpText::resynthBreath, centre },
        { "Resolution", &page.resolutionKnob->knob, TVKHelpText::resynthResolution, centre },
        { "Formant", &page.formantKnob->knob, TVKHelpText::resynthFormant, centre },
        { "Blur", &page.blurKnob->knob, TVKHelpText::resynthBlur, centre },
        { "Pitch", &page.pitchKnob->knob, TVKHelpText::resynthPitch, centre },
        { "Pitch Hold", page.pitchHoldButton.get(), TVKHelpText::pitchHold, centre },
        { "Freeze", page.freezeButton.get(), TVKHelpText::resynthFreeze, centre },
        { "Freeze Retrigger", page.freezeRetriggerButton.get(), TVKHelpText::freezeRetrigger, centre },
        { "Freeze Rate", &page.freezeRateReadout->slider, TVKHelpText::freezeRate, centre },
        { "Freeze Sync", page.freezeSyncButton.get(), TVKHelpText::freezeRetriggerSync, centre },
        { "Retune Display", page.retuneDisplay.get(), TVKHelpText::retuneDisplay, { 20, 24 } },
        { "Retune Amount", &page.retuneAmountKnob->knob, TVKHelpText::retuneAmount, centre },
        { "Glide", page.glideButton.get(), TVKHelpText::retuneGlide, centre },
        { "Character", page.synthModeDropdown.get(), TVKHelpText::resynthCharacter, { 84, 100 } },
        { "Character box", page.synthModeDropdown->dropdown->comboBox.get(), TVKHelpText::resynthCharacter, centre },
        { "Character left", page.synthModeDropdown->leftArrow.get(), TVKHelpText::resynthCharacter, centre },
        { "Character right", page.synthModeDropdown->rightArrow.get(), TVKHelpText::resynthCharacter, centre },
        { "Spectrum Bypass", page.spectrumPanel->bypassButton.get(), TVKHelpText::spectrumBypass, centre },
        { "EQ bar Bypass", eqBar.toggleButton.get(), TVKHelpText::spectrumBypass, centre },
        { "EQ Randomize", eqBar.randomizeButton.get(), TVKHelpText::spectrumRandomize, centre },
        { "EQ Settings", eqBar.settingsButton.get(), TVKHelpText::spectrumSettings, centre },
        { "Tilt", &page.spectrumPanel->tiltKnob->knob, TVKHelpText::spectrumTilt, centre },
        { "Shift", &page.spectrumPanel->shiftKnob->knob, TVKHelpText::spectrumShift, centre },
        { "Scale", &page.spectrumPanel->scaleKnob->knob, TVKHelpText::spectrumScale, centre },
    };

    for (int v = 0; v < 4; ++v)
    {
        auto& tab = *page.voiceTabs[(size_t) v];
        const auto n = juce::String (v + 1);
        // Asked 12 pixels from the tab's right edge, at (50, 16) for a 62 x 32 tab, as the power
        // button on the tab has its own text and is listed next.
        cases.push_back ({ "tab " + n, &tab, "Harmonizer Voice " + n, { tab.getWidth() - 12, tab.getHeight() / 2 } });
        cases.push_back ({ "tab power " + n, tab.powerButton.get(),
                           "Voice " + n + " Active\n\nClick to toggle the voice on or off.", centre });
    }

    // The EQ bar takes the pointer only while it is shown.
    post (TVKMessageNames::SPECTRAL_EQ_CONTROL_ENTERED);
    orvia::test::dispatchPendingMessages();
    // Set directly, so the lookup meets a fully shown bar whatever alpha it has reached by then.
    eqBar.setAlpha (1.0f);

    for (const auto& c : cases)
        EXPECT_EQ (tipAt (c), c.text) << c.name;

    // Retune Speed and Glide Time share one place: the one shown speaks.
    for (const bool glide : { false, true })
    {
        // The switch is read through the page's property listener, so the dispatch has to come
        // before the lookup.
        nodeState().setProperty (PitchKeys::pitchGlideActive, glide, nullptr);
        orvia::test::dispatchPendingMessages();
        auto* shown = glide ? page.glideTimeKnob.get() : page.retuneSpeedKnob.get();
        EXPECT_EQ (tipAt ({ "retune speed place", &shown->knob, {}, centre }),
                   glide ? TVKHelpText::retuneGlideTime : TVKHelpText::retuneSpeed)
            << glide;
    }

    // Each voice's controls speak the same five texts, whichever voice is shown.
    for (int v = 0; v < 4; ++v)
    {
        session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, v, nullptr);
        // Called directly, so the page takes up the selection just written without waiting for a
        // message.
        page.refreshVoiceTabs();
        auto& voice = *page.voiceControls[(size_t) v];
        // Hidden controls cannot be found by the lookup; stopping here names the real cause
        // instead of five wrong texts.
        ASSERT_TRUE (voice.isVisible());
        const Case voiceCases[] = {
            { "Interval", &voice.intervalKnob->knob, TVKHelpText::voiceInterval, centre },
            { "Octave", &voice.octaveKnob->knob, TVKHelpText::voiceOctave, centre },
            { "Tuning", voice.tuningButton.get(), TVKHelpText::tuningMode, centre },
            { "Level", &voice.levelReadout->slider, TVKHelpText::voiceLevel, centre },
            { "Pan", &voice.panReadout->slider, TVKHelpText::voicePan, centre },
        };

        for (const auto& c : voiceCases)
            EXPECT_EQ (tipAt (c), c.text) << c.name << " of voice " << v + 1;
    }
}

// The page as the editor hosts it: a child under a scale transform.
class ScaledHost final : public juce::Component
{
public:
    // Takes the page in without owning it. The scale is applied as a transform, so the page keeps
    // its 994 x 418 layout while the host has the scaled size.
    ScaledHost (TVKVocoderView& pageToHost, float scaleToUse) : page (pageToHost), scale (scaleToUse)
    {
        setOpaque (true);
        addAndMakeVisible (page);
        page.setTransform (juce::AffineTransform::scale (scale));
        setSize (juce::roundToInt (994 * scale), juce::roundToInt (418 * scale));
    }

    // Leaves the page without transform or parent, so the next host, or the fixture's teardown,
    // finds it as it was.
    ~ScaledHost() override
    {
        page.setTransform ({});
        removeChildComponent (&page);
    }

    // Covers the whole area, which a component declared opaque has to do.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF1C1F24)); }

    TVKVocoderView& page;
    float scale;
};

TEST_F (VocoderViewTest, AtScaleTwoThePageShowsTheScaleOnePictureAtTwiceTheCoordinates)
{
    auto& page = makeView();
    setMode (0);
    post (TVKMessageNames::CARRIER_MODE_CHANGED);
    orvia::test::dispatchPendingMessages();

    // Kept off the screen, where other processes' cases read their windows;
    // the host's pictures go through the same transform a window's paint does.
    const auto picture = [&] (float scale)
    {
        ScaledHost host (page, scale);
        juce::Image image;

        // Three paints of the same host, of which the last is returned. The snapshot's own scale
        // stays 1, so the enlargement comes from the transform alone.
        for (int paint = 0; paint < 3; ++paint)
            image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);

        return image;
    };

    const auto one = picture (1.0f);
    // Taken after the scale 1 pictures, so the difference counts what scale 2 adds.
    const auto rendersAtOne = page.backgroundRenders;
    const auto two = picture (2.0f);
    ASSERT_EQ (two.getWidth(), 1988);
    EXPECT_EQ (page.backgroundRenders, rendersAtOne + 1) << "one new background for the new scale, however many paints";

    // Points where a control's plain fill or the page's own painting shows.
    const auto plate = page.pitchHoldButton->getBounds().translated (2, 1);
    // Three named spots on plain fills, given in scale 1 page coordinates; the grid points are
    // added to the same list.
    std::vector<std::pair<juce::String, juce::Point<int>>> points {
        { "pitch hold plate", { plate.getRight() - 2, plate.getCentreY() } },
        { "retrigger plate", page.freezeRetriggerButton->getBounds().getTopLeft() + juce::Point<int> (2, 8) },
        { "freeze rate plate", page.freezeRateReadout->getBounds().getTopLeft() + juce::Point<int> (2, 8) },
    };

    // And every flat point of the page's own background on a 25 pixel grid.
    for (int y = 12; y < 418; y += 25)
        for (int x = 12; x < 994; x += 25)
            if (page.getComponentAt (x, y) == &page)
            {
                // A point counts only if its four neighbours have the same colour. On an edge or a
                // glyph the finer scale rightly draws other pixels, and a comparison there would
                // fail.
                const auto c = one.getPixelAt (x, y);
                if (c == one.getPixelAt (x + 1, y) && c == one.getPixelAt (x, y + 1) &&
                    c == one.getPixelAt (x - 1, y) && c == one.getPixelAt (x, y - 1))
                    points.push_back ({ "background", { x, y } });
            }

    // The grid has 40 x 17 = 680 candidates; the limit keeps the comparison from passing on next
    // to no points.
    ASSERT_GT (points.size(), 100u);

    for (const auto& [name, p] : points)
    {
        // Pixel (37, 12) is compared with (74, 24) and (75, 25) of the larger picture, with a
        // small tolerance for rounding in the colours.
        const auto atOne = one.getPixelAt (p.x, p.y);
        // Both pixels the scale 1 pixel's top-left quarter covers.
        for (const auto& q : { p * 2, p * 2 + juce::Point<int> (1, 1) })
            EXPECT_TRUE (orvia::test::coloursMatch (two.getPixelAt (q.x, q.y), atOne, 3))
                << name << " at " << p.toString() << ": " << two.getPixelAt (q.x, q.y).toString() << " vs "
                << atOne.toString();
    }
}
} // namespace
