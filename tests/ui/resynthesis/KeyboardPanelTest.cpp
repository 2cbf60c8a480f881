#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "constants/TVKNodeNames.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "nodes/readouts/TVKCarrierReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "orvia_test/FramePitch.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/resynthesis/KeyboardPanelTestSupport.h"
#include "ui/resynthesis/TVKKeyboardPanel.h"

// The whole keyboard panel on the real processor: its layout, the lock
// ripple on a hand-moved clock and pointer, its visibility beside the
// modulator popup, and how it looks in the modes.
namespace
{
namespace PitchKeys = TVKConstants::PitchDetectionKeys;
using orvia::test::ManualClock;

const juce::Colour purple { 0xFF8D7AFF };

class KeyboardPanelTest : public orvia::test::KeyboardPanelSuite
{
protected:
    void SetUp() override
    {
        KeyboardPanelSuite::SetUp();
        panel = std::make_unique<TVKKeyboardPanel> (interface());
        panel->setBounds (8, 570, 994, 142);
        panel->pointerScreenPosition = [this] { return pointer; };
    }

    void TearDown() override
    {
        quickView().shownModulator = -1;
        panel.reset();
        KeyboardPanelSuite::TearDown();
    }

    TVKModulatorQuickViewState& quickView() { return *processor().getModulationManager()->quickViewState; }
    TVKKeyboardPanel::LockAnimation& ripple() { return *panel->lockAnimation; }

    ManualClock clock;
    juce::Point<float> pointer { 900.0f, 30.0f };
    std::unique_ptr<TVKKeyboardPanel> panel;
};

TEST_F (KeyboardPanelTest, PartsSitSideBySideAndTheKeysFillTheMiddle)
{
    EXPECT_EQ (panel->inputControls->getBounds(), juce::Rectangle<int> (0, 0, 208, 142));
    EXPECT_EQ (panel->vocoderKeyboard->getBounds(), juce::Rectangle<int> (212, 0, 570, 142));
    EXPECT_EQ (panel->scaleControls->getBounds(), juce::Rectangle<int> (786, 0, 208, 142));
    EXPECT_EQ (ripple().getBounds(), panel->getLocalBounds());
    EXPECT_EQ (ripple().outlines.size(), 14);
    EXPECT_EQ (panel->vocoderKeyboard->keys.back()->getRight(), 570);

    // The overlay lies above the parts and takes no clicks.
    EXPECT_EQ (panel->getIndexOfChildComponent (&ripple()), panel->getNumChildComponents() - 1);
    bool self = true, children = true;
    ripple().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST_F (KeyboardPanelTest, RippleStartsAtThePointerAndDropsASecondSwitch)
{
    EXPECT_FALSE (ripple().isVisible());
    post ("SCALE_LOCK_CHANGED", true);
    EXPECT_TRUE (ripple().isRunning);
    EXPECT_TRUE (ripple().isVisible());
    EXPECT_TRUE (ripple().isLocking);
    EXPECT_TRUE (ripple().isCallingVBlankCallback());
    EXPECT_EQ (ripple().centre, juce::Point<float> (900.0f, 30.0f) - panel->getPosition().toFloat());

    clock.advance (0.2);
    post ("SCALE_LOCK_CHANGED", false);
    EXPECT_TRUE (ripple().isLocking);

    clock.advance (0.3);
    (void) orvia::test::freshSnapshot (ripple());
    EXPECT_FALSE (ripple().isRunning);
    EXPECT_FALSE (ripple().isVisible());
    EXPECT_FALSE (ripple().isCallingVBlankCallback());

    // Idle again: the next switch plays, in its own direction.
    post ("SCALE_LOCK_CHANGED", false);
    EXPECT_TRUE (ripple().isRunning);
    EXPECT_FALSE (ripple().isLocking);
}

// Mid-way the ripple shows on the outlines only: on a key's edge, not inside it.
TEST_F (KeyboardPanelTest, RippleIsDrawnOnlyAlongTheOutlines)
{
    pointer = panel->getPosition().toFloat() + juce::Point<float> (300.0f, 70.0f);
    post ("SCALE_LOCK_CHANGED", true);
    clock.advance (0.125);
    const auto image = ripple().createComponentSnapshot (ripple().getLocalBounds(), false);

    const auto purpleAround = [&] (juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return true;
        return false;
    };

    // Key F (x 246 in the keyboard, 458 in the panel): its bottom edge and its middle.
    EXPECT_TRUE (purpleAround ({ 212 + 246 + 20, 139, 30, 3 }));
    EXPECT_FALSE (purpleAround ({ 212 + 246 + 20, 105, 30, 20 }));
    // The input controls' outline and inside.
    EXPECT_TRUE (purpleAround ({ 0, 60, 2, 20 }));
    EXPECT_FALSE (purpleAround ({ 40, 60, 100, 40 }));
}

TEST_F (KeyboardPanelTest, StaysHiddenWhileAModulatorPopupIsOpen)
{
    EXPECT_TRUE (panel->isVisible());
    quickView().shownModulator = 3;
    post ("MODULATOR_POPUP_OPENED");
    EXPECT_FALSE (panel->isVisible());

    for (const auto* name : { "PRESET_LOAD_FINISHED", "CARRIER_MODE_CHANGED" })
    {
        post (name);
        EXPECT_FALSE (panel->isVisible()) << name;
    }

    quickView().shownModulator = -1;
    post ("MODULATOR_POPUP_CLOSED");
    EXPECT_TRUE (panel->isVisible());
}

// How the panel looks per mode: the scale bars and the enabled scale controls
// only where the mode retunes.
TEST_F (KeyboardPanelTest, LooksFollowTheMode)
{
    orvia::test::DesktopWindow window ({ 20, 20, 1010, 160 });
    panel->setTopLeftPosition (8, 8);
    window.addAndMakeVisible (*panel);
    orvia::test::dispatchPendingMessages();

    // The scale bar of key D (on in C major), 9 px above the bottom.
    const auto barPixel = [&]
    {
        const auto image = panel->createComponentSnapshot (panel->getLocalBounds(), true);
        return image.getPixelAt (212 + 82 + 39, 142 - 8);
    };

    // In MIDI Track the carrier holds D in MIDI.
    auto& carrier = *processor().getReadoutProvider()->getReadout<TVKCarrierReadout> (26);
    carrier.synthMode.set (3);
    carrier.heldPitchClasses.set (1 << 2);

    for (const auto mode : { 0, 1, 3 })
    {
        setMode (mode);
        post ("CARRIER_MODE_CHANGED");
        panel->vocoderKeyboard->vBlankCallback();
        EXPECT_EQ (orvia::test::coloursMatch (barPixel(), purple, 16), mode != 1)
            << mode << " " << barPixel().toDisplayString (true);
        EXPECT_EQ (panel->scaleControls->scaleTypeButton->isEnabled(), mode != 1) << mode;
        EXPECT_EQ (panel->vocoderKeyboard->keys[2]->isEnabled(), mode == 0) << mode;
    }

    carrier.synthMode.set (0);
    carrier.heldPitchClasses.set (0);
}
//==============================================================================
// As a new user: a buzzy voice on A sharp, which C major lacks, comes out
// retuned; clicking the A sharp key into the scale lets it through.
class KeyboardPanelAsANewUser : public KeyboardPanelTest
{
protected:
    static constexpr double voiceHz = 233.08; // A sharp 3
    static constexpr int frameLength = 4096;

    void SetUp() override
    {
        KeyboardPanelTest::SetUp();
        // One plain carrier voice at the voice's own pitch.
        auto carrier =
            processor().getAudioGraphManager()->getNodeProcessor (TVKConstants::carrierProcessorNode)->getState();
        namespace CarrierKeys = TVKConstants::CarrierProcessorKeys;
        saved = carrier.createCopy();
        carrier.setProperty (CarrierKeys::oscillatorMode, 5, nullptr);
        for (size_t voice = 0; voice < CarrierKeys::oscEnabled.size(); ++voice)
            carrier.setProperty (CarrierKeys::oscEnabled[voice], voice == 0, nullptr);

        for (const auto& [id, value] : { std::pair { "TVKCarrierProcessorNode_Main_Osc1OctaveTune", 0.0 },
                                         std::pair { "TVKCarrierProcessorNode_Main_Osc1Interval", 0.0 },
                                         std::pair { "TVKCarrierProcessorNode_Main_OscillatorDrift", 0.0 } })
            if (auto* parameter = processor().getParameterManager()->getParameterByID (id))
            {
                const auto& range = parameter->getCurrentMapping().range;
                parameter->setValueNotifyingHost (static_cast<float> (range.convertTo0to1 (value)));
            }
    }

    void TearDown() override
    {
        auto carrier =
            processor().getAudioGraphManager()->getNodeProcessor (TVKConstants::carrierProcessorNode)->getState();
        carrier.copyPropertiesFrom (saved, nullptr);
        KeyboardPanelTest::TearDown();
    }

    // The pitch of the output after 1.5 s of the voice.
    double renderedPitch()
    {
        const auto channels =
            juce::jmax (processor().getTotalNumInputChannels(), processor().getTotalNumOutputChannels());
        juce::AudioBuffer<float> block (channels, blockSize);
        std::vector<float> output;
        juce::MidiBuffer midi;
        const auto numBlocks = static_cast<int> (1.5 * sampleRate / blockSize);

        for (int b = 0; b < numBlocks; ++b)
        {
            block.clear();
            for (int i = 0; i < blockSize; ++i)
            {
                const auto t = (phase++) / sampleRate;
                float sample = 0.0f;
                for (int h = 1; h <= 8; ++h)
                    sample += 0.25f / static_cast<float> (h) *
                              static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * voiceHz * h * t));
                for (int c = 0; c < juce::jmin (2, channels); ++c)
                    block.setSample (c, i, sample);
            }

            processor().processBlock (block, midi);
            output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }

        return orvia::test::measureFramePitchFinely (output.data() + output.size() - frameLength, frameLength,
                                                     sampleRate, 90.0, 1100.0);
    }

    static double cents (double hz, double reference) { return 1200.0 * std::log2 (hz / reference); }

    juce::ValueTree saved;
    double phase = 0.0;
};

TEST_F (KeyboardPanelAsANewUser, ClickingAKeyChangesTheRetunedPitch)
{
    orvia::test::DesktopWindow window ({ 20, 20, 1010, 160 });
    panel->setTopLeftPosition (8, 8);
    window.addAndMakeVisible (*panel);
    orvia::test::dispatchPendingMessages();

    const auto retuned = renderedPitch();
    ASSERT_GT (retuned, 0.0);
    EXPECT_GT (std::abs (cents (retuned, voiceHz)), 50.0) << retuned;

    // Key A sharp (x 469 + 21 in the keyboard), near its top.
    orvia::test::clickThroughWindow (window, { 8 + 212 + 490, 8 + 30 });
    orvia::test::dispatchPendingMessages();
    ASSERT_TRUE (notes()[10]);

    const auto through = renderedPitch();
    EXPECT_LT (std::abs (cents (through, voiceHz)), 25.0) << through;
}
} // namespace
