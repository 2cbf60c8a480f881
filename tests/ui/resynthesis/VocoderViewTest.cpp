#include <memory>

#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"
#include "parameters/TVKParameterManager.h"
#include "services/base/TVKServiceKeys.h"
#include "support/DisplayForTests.h"
#include "ui/controls/modulation/TVKModulationContainer.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/resynthesis/KeyboardPanelTestSupport.h"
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

class VocoderViewTest : public orvia::test::KeyboardPanelSuite
{
protected:
    void SetUp() override
    {
        KeyboardPanelSuite::SetUp();

        if (IsSkipped())
            return;

        savedCarrier = tree (26).createCopy();
        savedInput = tree (23).createCopy();
        savedGlide = nodeState()[PitchKeys::pitchGlideActive];
        savedSelection = session().getProperty (TVKServiceKeys::SELECTED_VOICE_TAB);
    }

    void TearDown() override
    {
        view.reset();
        tree (26).copyPropertiesFrom (savedCarrier, nullptr);
        tree (23).copyPropertiesFrom (savedInput, nullptr);
        nodeState().setProperty (PitchKeys::pitchGlideActive, savedGlide, nullptr);

        if (savedSelection.isVoid())
            session().removeProperty (TVKServiceKeys::SELECTED_VOICE_TAB, nullptr);
        else
            session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, savedSelection, nullptr);

        KeyboardPanelSuite::TearDown();
    }

    static juce::ValueTree& tree (int node) { return processor().getParameterManager()->getNodeValueTree (node); }
    static juce::ValueTree& session() { return processor().getSessionInfo()->getValueTree(); }
    static int selection() { return static_cast<int> (session()[TVKServiceKeys::SELECTED_VOICE_TAB]); }

    TVKVocoderView& makeView()
    {
        view = std::make_unique<TVKVocoderView> (&processor());
        view->setBounds (0, 0, 994, 418);
        return *view;
    }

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

    struct Case
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };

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
    EXPECT_EQ (page.colorKnob->getX(), 994 - page.formantKnob->getRight());
    EXPECT_EQ (page.widthKnob->getX(), 994 - page.blurKnob->getRight());
    EXPECT_EQ (page.pitchKnob->getBounds().getCentreX(), 497);
    EXPECT_EQ (page.glideTimeKnob->getBounds(), page.retuneSpeedKnob->getBounds());
    EXPECT_EQ (page.glideButton->getBounds().getCentreX(),
               (page.retuneAmountKnob->getBounds().getCentreX() + page.retuneSpeedKnob->getBounds().getCentreX()) / 2);
}

TEST_F (VocoderViewTest, SessionSelectionIsKeptOrDefaulted)
{
    session().removeProperty (TVKServiceKeys::SELECTED_VOICE_TAB, nullptr);
    makeView();
    EXPECT_TRUE (session().hasProperty (TVKServiceKeys::SELECTED_VOICE_TAB));
    EXPECT_EQ (selection(), 0);
    EXPECT_EQ (shownVoice(), 0);

    view.reset();
    session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, 2, nullptr);
    makeView();
    EXPECT_EQ (selection(), 2);
    EXPECT_EQ (shownVoice(), 2);
}

TEST_F (VocoderViewTest, TabClickShowsThatVoice)
{
    session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, 0, nullptr);
    auto& page = makeView();
    auto& tab = *page.voiceTabs[3];

    tab.mouseDown (orvia::test::pressOn (tab, { 40.0f, 16.0f }));
    EXPECT_EQ (selection(), 3);
    EXPECT_EQ (shownVoice(), 3);
}

TEST_F (VocoderViewTest, PresetLoadMovesOffAnInactiveVoice)
{
    struct Case
    {
        const char* name;
        juce::var stored;
        std::array<bool, 4> active;
        int expected;
    };

    const Case cases[] = {
        { "active voice kept", 2, { true, false, true, false }, 2 },
        { "inactive voice replaced by the first active", 1, { false, false, true, true }, 2 },
        { "no active voice keeps the choice", 3, { false, false, false, false }, 3 },
        { "out of range reset to 0", 7, { true, true, false, false }, 0 },
        { "negative reset then first active", -1, { false, true, false, false }, 1 },
    };

    makeView();

    for (const auto& c : cases)
    {
        for (size_t v = 0; v < 4; ++v)
            tree (26).setProperty (voices::oscEnabled[v], c.active[v], nullptr);

        session().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, c.stored, nullptr);
        post (TVKMessageNames::PRESET_LOAD_FINISHED);
        orvia::test::dispatchPendingMessages();

        EXPECT_EQ (selection(), c.expected) << c.name;
        EXPECT_EQ (shownVoice(), c.expected) << c.name;
    }
}

TEST_F (VocoderViewTest, ModeDecidesWhichControlsWork)
{
    struct Case
    {
        int mode;
        bool retuning;
        bool synth;
    };

    const Case cases[] = {
        { 0, true, true },
        { 1, false, true },
        { 2, false, false },
        { 3, true, true },
    };

    auto& page = makeView();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        setMode (c.mode);
        post (TVKMessageNames::CARRIER_MODE_CHANGED);
        orvia::test::dispatchPendingMessages();

        for (auto* retuning : std::initializer_list<juce::Component*> {
                 page.voiceTabs[0].get(), page.voiceControls[1].get(), page.breathReadout.get(),
                 page.retuneAmountKnob.get(), page.retuneSpeedKnob.get(), page.glideTimeKnob.get(),
                 page.glideButton.get() })
            EXPECT_EQ (retuning->isEnabled(), c.retuning);

        EXPECT_EQ (page.pitchHoldButton->isVisible(), c.retuning);
        EXPECT_TRUE (page.pitchHoldButton->isEnabled());

        for (auto* synth : std::initializer_list<juce::Component*> {
                 page.detuneReadout.get(), page.synthModeDropdown.get(), page.shapeKnob.get(), page.colorKnob.get(),
                 page.widthKnob.get(), page.pitchKnob.get() })
            EXPECT_EQ (synth->isEnabled(), c.synth);

        for (auto* untouched : std::initializer_list<juce::Component*> {
                 page.formantKnob.get(), page.resolutionKnob.get(), page.blurKnob.get(), page.freezeButton.get(),
                 page.spectrumAnalyzer.get(), page.spectrumPanel.get() })
            EXPECT_TRUE (untouched->isEnabled());
    }
}

TEST_F (VocoderViewTest, SwitchesFollowTheirProperties)
{
    nodeState().setProperty (PitchKeys::pitchGlideActive, false, nullptr);
    tree (23).setProperty (InputKeys::freezeMode, false, nullptr);
    auto& page = makeView();

    EXPECT_EQ (page.freezeRetriggerButton->getButtonText(), "Off");
    EXPECT_FALSE (page.freezeRateReadout->isEnabled());
    EXPECT_FALSE (page.freezeSyncButton->isEnabled());
    EXPECT_TRUE (page.retuneSpeedKnob->isVisible());
    EXPECT_FALSE (page.glideTimeKnob->isVisible());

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
        const auto image = orvia::test::freshSnapshot (*button);
        EXPECT_EQ (image.getPixelAt (2, button->getHeight() / 2), juce::Colour (0xFF282C33));
    }

    // A click turns retrigger off again.
    page.freezeRetriggerButton->triggerClick();
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE (static_cast<bool> (tree (23)[InputKeys::freezeMode]));
    EXPECT_FALSE (page.freezeRateReadout->isEnabled());
}

// The page's own painting, without its children on top.
juce::Image paintPage (TVKVocoderView& page, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (page.getWidth() * scale),
                       juce::roundToInt (page.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    page.paint (g);
    return image;
}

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
    const auto plate = page.pitchHoldButton->getBounds().translated (2, 1).getCentre();

    setMode (0);
    post (TVKMessageNames::CARRIER_MODE_CHANGED);
    orvia::test::dispatchPendingMessages();
    auto image = paintPage (page);
    EXPECT_EQ (image.getPixelAt (plate.x, plate.y), juce::Colour (0xFF434C5A));
    const auto fullDetune = brightest (image, { 9, 128, 40, 12 });
    const auto fullGlide = brightest (image, { 400, 389, 194, 12 });

    setMode (1);
    post (TVKMessageNames::CARRIER_MODE_CHANGED);
    orvia::test::dispatchPendingMessages();
    image = paintPage (page);
    EXPECT_NE (image.getPixelAt (plate.x, plate.y), juce::Colour (0xFF434C5A));
    EXPECT_FLOAT_EQ (brightest (image, { 9, 128, 40, 12 }), fullDetune);
    EXPECT_LT (brightest (image, { 400, 389, 194, 12 }), fullGlide);

    setMode (2);
    post (TVKMessageNames::CARRIER_MODE_CHANGED);
    orvia::test::dispatchPendingMessages();
    image = paintPage (page);
    EXPECT_LT (brightest (image, { 9, 128, 40, 12 }), fullDetune);
    EXPECT_LT (brightest (image, { 100, 128, 34, 12 }), fullDetune);
}

TEST_F (VocoderViewTest, BackgroundIsRedrawnOncePerScale)
{
    auto& page = makeView();

    paintPage (page);
    paintPage (page);
    const auto atOne = page.backgroundRenders;
    EXPECT_EQ (atOne, 1);

    const auto one = paintPage (page);
    const auto two = paintPage (page, 2.0f);
    paintPage (page, 2.0f);
    EXPECT_EQ (page.backgroundRenders, atOne + 1);

    // Same artwork, twice the pixels: a point in the plain body matches.
    EXPECT_EQ (two.getPixelAt (400, 200), one.getPixelAt (200, 100));

    page.setSize (800, 400);
    paintPage (page, 2.0f);
    EXPECT_EQ (page.backgroundRenders, atOne + 2);
}

TEST_F (VocoderViewTest, ResolutionReleaseOutsideTheSpectrumControlsHidesTheEq)
{
    struct Case
    {
        const char* name;
        juce::Component* (*where) (TVKVocoderView&);
        int exits;
    };

    const Case cases[] = {
        { "over the knob", [] (TVKVocoderView& p) -> juce::Component* { return p.resolutionKnob.get(); }, 0 },
        { "over the spectrum panel", [] (TVKVocoderView& p) -> juce::Component* { return p.spectrumPanel.get(); }, 0 },
        { "over the voice tabs", [] (TVKVocoderView& p) -> juce::Component* { return p.voiceTabs[0].get(); }, 1 },
    };

    auto& page = makeView();
    juce::DocumentWindow window ("page", juce::Colours::black, 0);
    window.setUsingNativeTitleBar (false);
    window.setContentNonOwned (&page, true);
    window.setTopLeftPosition (100, 100);
    window.setVisible (true);
    orvia::test::dispatchPendingMessages();

    orvia::test::PanelMessageLog log (
        &processor(), { TVKMessageNames::SPECTRAL_EQ_CONTROL_ENTERED, TVKMessageNames::SPECTRAL_EQ_CONTROL_EXITED });
    orvia::test::PointerLock pointer;

    for (const auto& c : cases)
    {
        log.clear();
        auto* target = c.where (page);
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (
            target->localPointToGlobal (target->getLocalBounds().getCentre()).toFloat());
        orvia::test::dispatchPendingMessages();

        page.resolutionKnob->knob.onDragStart();
        page.resolutionKnob->knob.onDragEnd();
        orvia::test::dispatchPendingMessages();

        EXPECT_EQ (log.count (TVKMessageNames::SPECTRAL_EQ_CONTROL_ENTERED), 1) << c.name;
        EXPECT_EQ (log.count (TVKMessageNames::SPECTRAL_EQ_CONTROL_EXITED), c.exits) << c.name;
    }

    window.clearContentComponent();
}
} // namespace
