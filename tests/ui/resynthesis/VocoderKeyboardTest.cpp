#include <iostream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/readouts/TVKCarrierReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "ui/kit/FramePaintProbe.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TVKComponentShadow.h"
#include "ui/resynthesis/KeyboardPanelTestSupport.h"
#include "ui/resynthesis/TVKVocoderKeyboard.h"

// The twelve keys on the real processor: their outlines and hits, the hover
// and the detected-pitch strip on a hand-moved clock, the scale bindings by
// root and mode, and what the carrier shows through its readout.
namespace
{
namespace PitchKeys = TVKConstants::PitchDetectionKeys;
using orvia::test::ManualClock;
using orvia::test::PanelMessageLog;

class VocoderKeyboardTest : public orvia::test::KeyboardPanelSuite
{
protected:
    void SetUp() override
    {
        KeyboardPanelSuite::SetUp();
        keyboard = std::make_unique<TVKVocoderKeyboard> (interface());
        keyboard->setBounds (0, 0, 570, 142);
    }

    void TearDown() override
    {
        keyboard.reset();
        carrier().inputNote.set (-1.0f);
        carrier().targetNote.set (-1);
        KeyboardPanelSuite::TearDown();
    }

    TVKVocoderKey& key (int note) { return *keyboard->keys[static_cast<size_t> (note)]; }
    TVKCarrierReadout& carrier() { return *processor().getReadoutProvider()->getReadout<TVKCarrierReadout> (26); }

    ManualClock clock;
    std::unique_ptr<TVKVocoderKeyboard> keyboard;
};

TEST_F (VocoderKeyboardTest, WhiteAndBlackKeysSitOnTheirGrid)
{
    const std::array<juce::Rectangle<int>, 12> expected { {
        { 0, 0, 78, 142 },
        { 59, 0, 42, 93 },
        { 82, 0, 78, 142 },
        { 141, 0, 42, 93 },
        { 164, 0, 78, 142 },
        { 246, 0, 78, 142 },
        { 305, 0, 42, 93 },
        { 328, 0, 78, 142 },
        { 387, 0, 42, 93 },
        { 410, 0, 78, 142 },
        { 469, 0, 42, 93 },
        { 492, 0, 78, 142 },
    } };

    for (int k = 0; k < 12; ++k)
        EXPECT_EQ (key (k).getBounds(), expected[static_cast<size_t> (k)]) << k;

    // Black keys lie in front of their white neighbours.
    EXPECT_GT (keyboard->getIndexOfChildComponent (&key (1)), keyboard->getIndexOfChildComponent (&key (2)));
}

// A white key loses a notch only beside a black key.
TEST_F (VocoderKeyboardTest, WhiteKeysAreNotchedOnlyBesideBlackKeys)
{
    struct Case
    {
        int note;
        bool leftNotch;
        bool rightNotch;
    };

    for (const auto& c : { Case { 0, false, true }, Case { 2, true, true }, Case { 4, true, false },
                           Case { 5, false, true }, Case { 11, true, false } })
    {
        auto& k = key (c.note);
        EXPECT_EQ (k.hitTest (10, 50), ! c.leftNotch) << c.note;
        EXPECT_EQ (k.hitTest (k.getWidth() - 10, 50), ! c.rightNotch) << c.note;
        // Below the notches every white key is whole.
        EXPECT_TRUE (k.hitTest (10, 120)) << c.note;
        EXPECT_TRUE (k.hitTest (k.getWidth() - 10, 120)) << c.note;
    }

    // Rounded top corners only at the ends of the octave.
    EXPECT_FALSE (key (0).hitTest (1, 1));
    EXPECT_FALSE (key (11).hitTest (key (11).getWidth() - 2, 1));
    EXPECT_TRUE (key (1).hitTest (1, 1));
}

// A press in the gap under a black key, inside a white key's notch, toggles nothing.
TEST_F (VocoderKeyboardTest, ClickInANotchTogglesNoKey)
{
    orvia::test::DesktopWindow window ({ 40, 40, 600, 160 });
    keyboard->setTopLeftPosition (10, 10);
    window.addAndMakeVisible (*keyboard);
    orvia::test::dispatchPendingMessages();
    const auto before = notes();

    // D's left notch, below C sharp (which ends at y 93).
    orvia::test::clickThroughWindow (window, { 10 + 84, 10 + 95 });
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (notes(), before);

    // The key itself toggles its note.
    orvia::test::clickThroughWindow (window, { 10 + 120, 10 + 120 });
    orvia::test::dispatchPendingMessages();
    EXPECT_NE (notes(), before);
}

TEST_F (VocoderKeyboardTest, NoteNamesUsePlainSharps)
{
    const juce::StringArray names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    for (int k = 0; k < 12; ++k)
        EXPECT_EQ (key (k).hoverOverlay->noteName, names[k]) << k;
}

TEST_F (VocoderKeyboardTest, RootDecidesWhichNoteEachKeyEdits)
{
    struct Case
    {
        int root;
        int note;
        int degree;
    };

    for (const auto& c : { Case { 2, 2, 0 }, Case { 2, 0, 10 }, Case { 2, 1, 11 }, Case { 0, 7, 7 }, Case { -4, 3, 3 },
                           Case { 15, 0, 1 } })
    {
        nodeState().setProperty (PitchKeys::scaleRoot, c.root, nullptr);
        EXPECT_EQ (key (c.note).propertyId, PitchKeys::noteActive[static_cast<size_t> (c.degree)])
            << c.root << " " << c.note;
    }
}

TEST_F (VocoderKeyboardTest, RootChangeRebindsWithoutWritingNotes)
{
    struct Recorder final : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
        {
            changed.add (property.toString());
        }
        juce::StringArray changed;
    } recorder;

    auto state = nodeState();
    state.addListener (&recorder);
    state.setProperty (PitchKeys::scaleRoot, 2, nullptr);
    state.removeListener (&recorder);

    EXPECT_EQ (recorder.changed, juce::StringArray ("ScaleRoot"));
    // Major on D: D, E, F sharp ... and C sharp, but not C.
    EXPECT_TRUE (key (2).getToggleState());
    EXPECT_TRUE (key (6).getToggleState());
    EXPECT_TRUE (key (1).getToggleState());
    EXPECT_FALSE (key (0).getToggleState());
}

TEST_F (VocoderKeyboardTest, TheLastScaleNoteCannotBeSwitchedOff)
{
    std::array<bool, 12> single {};
    single[4] = true;
    setNotes (single);
    post ("SCALE_CHANGED");
    EXPECT_FALSE (key (4).isEnabled());
    EXPECT_TRUE (key (5).isEnabled());

    single[7] = true;
    setNotes (single);
    post ("SCALE_CHANGED");
    EXPECT_TRUE (key (4).isEnabled());
}

TEST_F (VocoderKeyboardTest, DetectedPitchLightsTheNearestStripAcrossTheOctave)
{
    carrier().inputNote.set (-1.0f);
    keyboard->vBlankCallback();
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ (key (k).detectedStrip->peak, 0.0f) << k;

    carrier().inputNote.set (71.8f);
    carrier().targetNote.set (72);
    keyboard->vBlankCallback();
    EXPECT_NEAR (key (0).detectedStrip->distance, 0.2f, 1.0e-4f);
    EXPECT_NEAR (key (0).detectedStrip->peak, 0.3f, 1.0e-4f);
    EXPECT_EQ (key (11).detectedStrip->distance, 0.5f);
    EXPECT_TRUE (key (0).isLit);

    carrier().targetNote.set (-1);
    keyboard->vBlankCallback();
    for (int k = 0; k < 12; ++k)
        EXPECT_FALSE (key (k).isLit) << k;
}

TEST_F (VocoderKeyboardTest, OutsidePitchTrackKeysAreDisabledAndStripsHidden)
{
    for (const auto mode : { 1, 2, 3 })
    {
        setMode (mode);
        post ("CARRIER_MODE_CHANGED");

        for (int k = 0; k < 12; ++k)
        {
            EXPECT_FALSE (key (k).isEnabled()) << mode << " " << k;
            EXPECT_FALSE (key (k).detectedStrip->isVisible()) << mode << " " << k;
            EXPECT_TRUE (key (k).propertyId.isNull()) << mode << " " << k;
        }
    }

    setMode (0);
    post ("CARRIER_MODE_CHANGED");
    EXPECT_TRUE (key (0).isEnabled());
    EXPECT_TRUE (key (0).detectedStrip->isVisible());
}

// Notes held in MIDI, sent through the processor, show on the keys in MIDI Track.
TEST_F (VocoderKeyboardTest, MidiTrackShowsTheNotesHeldInMidi)
{
    setMode (3);
    post ("CARRIER_MODE_CHANGED");
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, 0.8f), 0);
    // The carrier takes the mode over in its first block; the notes reach it
    // after the processor's latency.
    processBlocks (2);
    processBlocks (16, midi);
    keyboard->vBlankCallback();

    for (int k = 0; k < 12; ++k)
        EXPECT_EQ (key (k).getToggleState(), k == 2 || k == 7) << k;

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 62), 0);
    off.addEvent (juce::MidiMessage::noteOff (1, 67), 0);
    processBlocks (16, off);
}

//==============================================================================
TEST_F (VocoderKeyboardTest, FadeAfterADetectionGrowsWithTheTimeHeld)
{
    struct Case
    {
        double heldSeconds;
        double fadeSeconds;
    };

    for (const auto& c : { Case { 0.3, 8.0 }, Case { 0.05, 0.05 }, Case { 0.01, 0.05 }, Case { 0.1, 3.25 } })
    {
        auto& strip = *key (5).detectedStrip;
        strip.reset();
        strip.setPitchDistance (0.0f);
        clock.advance (c.heldSeconds);
        strip.setPitchDistance (0.5f);
        EXPECT_NEAR (strip.fadeSeconds, c.fadeSeconds, 1.0e-6) << c.heldSeconds;
    }
}

TEST_F (VocoderKeyboardTest, GlowPeaksAtHalfAtDistanceZeroAndFadesOut)
{
    auto& strip = *key (3).detectedStrip;
    strip.setPitchDistance (0.3f);
    EXPECT_NEAR (strip.currentBrightness(), 0.2f, 1.0e-5f);
    strip.setPitchDistance (0.0f);
    EXPECT_NEAR (strip.currentBrightness(), 0.5f, 1.0e-5f);
    strip.setPitchDistance (-0.1f);
    EXPECT_NEAR (strip.peak, 0.5f, 1.0e-5f);

    // Held 1 s: the fade after it is the longest, 8 s; half way the glow is a quarter.
    clock.advance (1.0);
    strip.setPitchDistance (0.5f);
    clock.advance (4.0);
    EXPECT_NEAR (strip.currentBrightness(), 0.125f, 1.0e-5f);
    clock.advance (4.0);
    EXPECT_EQ (strip.currentBrightness(), 0.0f);
}

// Frame after frame of a long fade, the strip asks a paint only when the
// glow's colour moves from what it last painted (near the end of the fade it
// keeps one colour for many frames), and once more when the fade is over.
TEST_F (VocoderKeyboardTest, AFadingStripRepaintsOnlyWhenItsGlowChanges)
{
    orvia::test::PaintCounter over, sentinel;
    keyboard->addToDesktop (0);
    keyboard->setVisible (true);
    auto& strip = *key (7).detectedStrip;
    strip.addAndMakeVisible (over);
    over.setBounds (strip.getLocalBounds());
    keyboard->addAndMakeVisible (sentinel);
    sentinel.setBounds (0, 0, 4, 4);

    // Held 1 s, then an 8 s fade.
    strip.setPitchDistance (0.0f);
    clock.advance (1.0);
    const auto frame = [&strip] { strip.vBlankCallback(); };
    ASSERT_TRUE (orvia::test::frameAsksPaint (over, sentinel, [&strip] { strip.setPitchDistance (0.5f); }));

    constexpr double frameSeconds = 1.0 / 60.0;
    const auto colourNow = [&strip]
    { return juce::Colour (TVKColours::grey1).withMultipliedAlpha (strip.currentBrightness()); };
    auto painted = colourNow();
    int asked = 0, skipped = 0;

    for (int f = 0;; ++f)
    {
        clock.advance (frameSeconds);

        if (strip.hasFaded())
            break;

        const auto moved = colourNow() != painted;
        SCOPED_TRACE (f);
        EXPECT_EQ (orvia::test::frameAsksPaint (over, sentinel, frame), moved);

        if (moved)
            painted = colourNow();

        (moved ? asked : skipped) += 1;
    }

    EXPECT_GT (asked, 0);
    EXPECT_GT (skipped, 0);
    EXPECT_TRUE (orvia::test::frameAsksPaint (over, sentinel, frame)) << "the fade is over";
    EXPECT_EQ (strip.currentBrightness(), 0.0f);

    keyboard->removeChildComponent (&sentinel);
    strip.removeChildComponent (&over);
    keyboard->removeFromDesktop();
}

// A key lit or put out repaints only where its fill lies, clear of the black
// keys in its notches, and the keyboard then looks as after a full repaint.
TEST_F (VocoderKeyboardTest, LightingAKeyRepaintsItsFillAsAFullRepaintWouldShow)
{
    auto noise = 0;

    for (const auto scale : { 1, 2 })
        for (int k = 0; k < 12; ++k)
            for (const auto lit : { true, false })
            {
                SCOPED_TRACE (juce::String (scale) + " " + juce::String (k) + (lit ? " lit" : " out"));
                const auto repaint =
                    orvia::test::repaintOnlyWhatIsAsked (*keyboard, scale, [&] { key (k).setLit (lit); });
                EXPECT_GT (repaint.changed, 0);
                EXPECT_EQ (repaint.missed, 0);
                noise += repaint.clipEdgeNoise;
            }

    std::cout << "lit keys: " << noise << " pixels a level or two off at clip edges" << std::endl;

    // D has a notch on each side; E only on its left.
    for (const auto& [note, x] : { std::pair { 2, 5 }, std::pair { 2, 73 }, std::pair { 4, 5 } })
        EXPECT_FALSE (key (note).getFillArea().containsPoint ({ x, 50 })) << note << " " << x;
    EXPECT_TRUE (key (4).getFillArea().containsPoint ({ 73, 50 }));
    EXPECT_EQ (key (1).getFillArea().getBounds(), key (1).getLocalBounds());
}

// A key draws its face from a picture it keeps: the picture follows the
// scale bar's colour and the scale it lands at, as a new keyboard shows them.
TEST_F (VocoderKeyboardTest, AKeysKeptFaceFollowsItsBarAndScale)
{
    setMode (0);
    post ("CARRIER_MODE_CHANGED");

    for (const auto scale : { 1.0f, 1.25f, 2.0f })
        for (const auto toggled : { true, false })
        {
            SCOPED_TRACE (juce::String (scale) + (toggled ? " in the scale" : " out of it"));
            (void) keyboard->createComponentSnapshot (keyboard->getLocalBounds(), true, scale);
            key (4).setToggleState (toggled, juce::dontSendNotification);
            key (4).setLit (toggled);
            const auto kept = keyboard->createComponentSnapshot (keyboard->getLocalBounds(), true, scale);

            TVKVocoderKeyboard fresh (interface());
            fresh.setBounds (keyboard->getBounds());
            fresh.keys[4]->setToggleState (toggled, juce::dontSendNotification);
            fresh.keys[4]->setLit (toggled);
            const auto made = fresh.createComponentSnapshot (fresh.getLocalBounds(), true, scale);
            EXPECT_EQ (orvia::test::countDiffering (kept, made), 0);
        }
}

TEST_F (VocoderKeyboardTest, HoverFadesInTheNameAndNothingShowsOnADisabledKey)
{
    auto& k = key (7);
    auto& overlay = *k.hoverOverlay;
    overlay.startFade (true);
    clock.advance (0.075);
    EXPECT_NEAR (overlay.currentLevel(), 0.6f, 1.0e-4f);

    clock.advance (0.1);
    const auto shown = orvia::test::freshSnapshot (overlay);
    EXPECT_FALSE (orvia::test::areaOfColour (shown, juce::Colour (0xFFE4E4EB)).isEmpty());

    // A key disabled mid-fade drops the hover and its frame callback.
    overlay.startFade (false);
    clock.advance (0.05);
    (void) orvia::test::freshSnapshot (overlay);
    EXPECT_TRUE (overlay.isCallingVBlankCallback());
    k.setEnabled (false);
    EXPECT_FALSE (overlay.isCallingVBlankCallback());

    overlay.startFade (true);
    clock.advance (0.2);
    const auto hidden = orvia::test::freshSnapshot (overlay);
    EXPECT_TRUE (orvia::test::areaOfColour (hidden, juce::Colour (0xFFE4E4EB)).isEmpty());
    EXPECT_TRUE (orvia::test::areaOfColour (hidden, TVKVocoderKey::purple).isEmpty());
}
} // namespace

// The shadows behind the keys skip what the keys in front fill opaquely: a lit
// key's repaint blits none of its neighbours' shadows inside its fill, and the
// keyboard looks exactly as with every shadow drawn in full.
TEST_F (VocoderKeyboardTest, ShadowsSkipWhatOpaqueKeysCoverWithThePictureUnchanged)
{
    carrier().inputNote.set (64.2f);
    carrier().targetNote.set (64);
    keyboard->vBlankCallback();
    ASSERT_TRUE (key (4).isLit);

    std::vector<TVKComponentShadow*> shadows;
    for (auto* child : keyboard->getChildren())
        if (auto* shadow = dynamic_cast<TVKComponentShadow*> (child); shadow != nullptr && shadow->isShadowShown())
            shadows.push_back (shadow);
    ASSERT_EQ (shadows.size(), 12u);

    // No shadow behind the lit key blends anything inside its fill when it
    // repaints (its own and its neighbours'); shadows in front still do.
    const auto litIndex = keyboard->getIndexOfChildComponent (&key (4));
    auto behind = 0;
    for (auto* shadow : shadows)
    {
        if (keyboard->getIndexOfChildComponent (shadow) > litIndex ||
            ! shadow->getBounds().intersects (key (4).getBounds()))
            continue;

        ++behind;
        juce::RectangleList<int> left;
        for (const auto& part : key (4).getOpaqueArea())
            left.add ((part + key (4).getPosition()).getIntersection (shadow->getBounds()));
        for (const auto& part : shadow->getCoveredArea())
            left.subtract (part);
        EXPECT_TRUE (left.isEmpty()) << left.getBounds().toString();
    }
    EXPECT_GE (behind, 3);
    EXPECT_FALSE (key (4).getOpaqueArea().isEmpty());

    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto skipping = keyboard->createComponentSnapshot (keyboard->getLocalBounds(), true, scale);

        std::vector<juce::RectangleList<int>> kept;
        for (auto* shadow : shadows)
        {
            kept.push_back (shadow->getCoveredArea());
            shadow->setCoveredArea ({});
        }
        const auto full = keyboard->createComponentSnapshot (keyboard->getLocalBounds(), true, scale);
        for (size_t i = 0; i < shadows.size(); ++i)
            shadows[i]->setCoveredArea (kept[i]);

        auto differing = 0;
        for (int y = 0; y < full.getHeight(); ++y)
            for (int x = 0; x < full.getWidth(); ++x)
                differing += skipping.getPixelAt (x, y) != full.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }
}
