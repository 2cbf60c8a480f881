#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "EditorTestSupport.h"
#include "constants/TVKMessageNames.h"
#include "ui/controls/labels/TVKParameterLabel.h"
#include "ui/editor/TVKGlobalModeDropdown.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/KitMouseEvents.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKGlyphs.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/modulation/TVKModulationDragSource.h"
#include "ui/resynthesis/TVKVocoderDryWetArea.h"

// A help text in the open editor, as a user sees it: the tooltip window
// shows it after the pointer rests on its control, only while the tooltip
// setting is on, in a box beside the pointer that stays inside the editor,
// with every character drawn by the editor's own face.
namespace
{
using orvia::test::storeScaleFactor;

constexpr double scale = 0.5;
// Where the other cases' windows leave the screen free: 505 x 360 at this scale.
constexpr juce::Point<int> editorPosition { 1380, 260 };

struct HelpClient final : juce::Component, juce::SettableTooltipClient
{
    HelpClient() { setTooltip (TVKHelpText::randomPreset); }
};

// Points the framework's fallback face at none while alive, so a character
// the face lacks draws its missing-glyph shape instead of another face's glyph.
struct NoFallbackFace
{
    NoFallbackFace() : saved (juce::Font::getFallbackFontName())
    {
        juce::Font::setFallbackFontName ("No Such Face For Tests");
        juce::Typeface::clearTypefaceCache();
    }

    ~NoFallbackFace()
    {
        juce::Font::setFallbackFontName (saved);
        juce::Typeface::clearTypefaceCache();
    }

    juce::String saved;
};

class EditorTooltip : public orvia::test::EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        ASSERT_TRUE (pointerLock.isHeld());
        storeScaleFactor (processor(), scale);
        setTooltipState (startsSwitchedOn);

        editor = orvia::test::openEditor (processor());
        ASSERT_NE (editor, nullptr);
        ASSERT_EQ (editor->getWidth(), 505);

        // Controls in the main view's design coordinates: bottom right, top
        // left, top just right of the centre, bottom left.
        auto& view = editor->getMainView();
        const juce::Rectangle<int> areas[] {
            { 800, 560, 160, 120 }, { 40, 60, 160, 120 }, { 560, 60, 160, 120 }, { 40, 560, 160, 120 }
        };

        for (size_t k = 0; k < clients.size(); ++k)
        {
            clients[k].setBounds (areas[k]);
            view.addAndMakeVisible (clients[k]);
        }

        ASSERT_TRUE (orvia::test::showOnDesktopAndWaitForPaint (*editor, screen, scale, editorPosition));
        // The keyboard focus of a shared display belongs to whichever case
        // took it last; the default test is the framework's, tested alone.
        tooltips().isForegroundProcess = [] (juce::Component&) { return true; };
    }

    void TearDown() override
    {
        editor.reset();
        setTooltipState (true);
    }

    // As the settings page does: the setting, then the message that it changed.
    void setTooltipState (bool on)
    {
        processor().getGlobalInfo()->setProperty (TVKServiceKeys::TOOLTIP_STATE, on);
        processor().getMessageManager()->postMessage (TVKMessageNames::TOOLTIP_STATE_CHANGED);
    }

    TVKTooltipWindow& tooltips() { return editor->getTooltipWindow(); }

    // Rests the pointer on the client, at a point of its own design
    // coordinates; returns the point in the editor's.
    juce::Point<int> pointAt (HelpClient& client, juce::Point<int> offset)
    {
        const auto screenPoint = client.localPointToGlobal (offset);
        EXPECT_TRUE (orvia::test::movePointerOnto (client, screenPoint));
        return editor->getLocalPoint (nullptr, screenPoint);
    }

    bool waitForTip (bool shown, int timeoutMs = 5000)
    {
        return orvia::test::pumpUntil ([&] { return tooltips().isVisible() == shown; }, timeoutMs);
    }

    // What the editor shows inside the tip's box, its 1-pixel edge left out:
    // the edge blends with what lies behind.
    juce::Image shownInsideTheBox()
    {
        return editor->createComponentSnapshot (tooltips().getBounds().reduced (1), false);
    }

    // The look-and-feel's drawing of a tip with the text, inside its edge.
    juce::Image drawnInsideTheBox (const juce::String& text, const std::function<void (juce::Graphics&)>& over = {})
    {
        const auto box = tooltips().getBounds();
        const auto whole = orvia::test::renderImage (box.getWidth(), box.getHeight(),
                                                     [&] (juce::Graphics& g)
                                                     {
                                                         editor->getSharedLookAndFeel().drawTooltip (
                                                             g, text, box.getWidth(), box.getHeight());
                                                         if (over)
                                                             over (g);
                                                     });
        return whole.getClippedImage (whole.getBounds().reduced (1));
    }

    bool startsSwitchedOn = true;
    orvia::test::PointerLock pointerLock;
    orvia::test::X11Screen screen;
    std::array<HelpClient, 4> clients;
    std::unique_ptr<OrviaAudioProcessorEditor> editor;
};

bool sameColours (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! orvia::test::coloursMatch (a.getPixelAt (x, y), b.getPixelAt (x, y)))
                return false;

    return true;
}

class EditorTooltipSwitch : public EditorTooltip
{
protected:
    void SetUp() override
    {
        startsSwitchedOn = false;
        EditorTooltip::SetUp();
    }
};

TEST_F (EditorTooltipSwitch, NothingShowsWhileOffAndTurningOnNeedsNoRebuild)
{
    pointAt (clients[0], { 80, 60 });
    EXPECT_FALSE (waitForTip (true, 3 * TVKEditorBase::tooltipDelayMs)) << "a tip while tooltips are off";

    // The same editor, its controls untouched.
    auto* openEditor = editor.get();
    setTooltipState (true);
    ASSERT_TRUE (waitForTip (true));
    EXPECT_EQ (processor().getActiveEditor(), openEditor);
    EXPECT_TRUE (sameColours (shownInsideTheBox(), drawnInsideTheBox (TVKHelpText::randomPreset)));

    // Off again: the tip goes at once.
    setTooltipState (false);
    EXPECT_FALSE (tooltips().isVisible());
}

// The pointer right of the editor's centre opens the box to its left, below
// the centre above it, otherwise to its right and below; the box is always
// inside the editor, moved in where it would stick out.
TEST_F (EditorTooltip, BoxOpensAwayFromTheCentreAndStaysInside)
{
    enum Side
    {
        before,     // left of / above the pointer
        after,      // right of / below the pointer
        editorEdge, // moved in to the editor's left edge
    };

    struct Case
    {
        const char* name;
        size_t client;
        juce::Point<int> offset;
        Side horizontal;
        Side vertical;
    };

    const Case cases[] {
        { "right of and below the centre", 0, { 80, 60 }, before, before },
        { "left of and above the centre", 1, { 40, 40 }, after, after },
        { "right of the centre, too near the left edge for the box", 2, { 80, 40 }, editorEdge, after },
        { "left of and below the centre", 3, { 80, 60 }, after, before },
    };

    const auto centre = editor->getLocalBounds().getCentre();
    std::optional<juce::Rectangle<int>> previous;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto pointer = pointAt (clients[c.client], c.offset);
        ASSERT_EQ (c.horizontal == before || c.horizontal == editorEdge, pointer.x > centre.x);
        ASSERT_EQ (c.vertical == before, pointer.y > centre.y);

        // A tip showing moves to the next control at once.
        ASSERT_TRUE (
            orvia::test::pumpUntil ([&] { return tooltips().isVisible() && tooltips().getBounds() != previous; }));
        const auto box = tooltips().getBounds();
        previous = box;

        EXPECT_TRUE (editor->getLocalBounds().contains (box)) << box.toString();

        if (c.horizontal == before)
            EXPECT_LT (box.getRight(), pointer.x);
        else if (c.horizontal == after)
            EXPECT_GT (box.getX(), pointer.x);
        else
            EXPECT_EQ (box.getX(), 0);

        if (c.vertical == before)
            EXPECT_LT (box.getBottom(), pointer.y);
        else
            EXPECT_GT (box.getY(), pointer.y);
    }
}

// The text's private-use marker (U+E131) is drawn by the embedded face the
// kit's fonts are made on: with no fallback face, the ink where the layout
// puts it is that face's glyph for it, not its missing-glyph shape.
TEST_F (EditorTooltip, PrivateUseMarkerIsInkedByTheEditorsFace)
{
    const NoFallbackFace noFallback;
    pointAt (clients[0], { 80, 60 });
    ASSERT_TRUE (waitForTip (true));

    // Where the tip's layout puts the marker, in the box (the text starts at 12, 7).
    const auto marker = static_cast<juce::juce_wchar> (0xE131);
    const auto layout = editor->getSharedLookAndFeel().createTooltipLayout (TVKHelpText::randomPreset);
    std::optional<juce::Font> font;
    juce::Point<float> anchor;
    float advance = 0.0f;

    for (const auto& line : layout)
        for (const auto* run : line.runs)
            for (const auto& glyph : run->glyphs)
                if (glyph.glyphCode == static_cast<int> (marker))
                {
                    font = run->font;
                    anchor = juce::Point<float> (12.0f, 7.0f) + line.lineOrigin + glyph.anchor;
                    advance = glyph.width;
                }

    ASSERT_TRUE (font.has_value()) << "no glyph for U+E131 in the tip's layout";
    EXPECT_EQ (font->getTypefacePtr().get(), TVKFonts::interTypeface().get());

    // The same box with the text up to the marker (it opens the last line),
    // and a glyph drawn by the face alone at the marker's point: the marker
    // itself, or the face's missing-glyph shape (plane 16's last code point,
    // which no face draws).
    const auto withoutMarker =
        TVKHelpText::randomPreset.upToFirstOccurrenceOf (TVKGlyphs::privateUseE131, false, false);
    ASSERT_NE (withoutMarker, TVKHelpText::randomPreset);
    const auto drawnWith = [&] (juce::juce_wchar character)
    {
        return drawnInsideTheBox (withoutMarker,
                                  [&] (juce::Graphics& g)
                                  {
                                      g.setColour (TVKColours::grey2);
                                      g.setFont (*font);
                                      juce::GlyphArrangement glyphs;
                                      glyphs.addGlyph ({ *font, character, static_cast<int> (character), anchor.x,
                                                         anchor.y, advance, false });
                                      glyphs.draw (g);
                                  });
    };

    // The marker's cell: its advance wide, from the ascent to the descent.
    // Inside the box's edge, as the pictures are.
    const auto cell = juce::Rectangle<float> (anchor.x, anchor.y - font->getAscent(), advance, font->getHeight())
                          .getSmallestIntegerContainer()
                          .translated (-1, -1);
    const auto shown = shownInsideTheBox().getClippedImage (cell);
    const auto blank = drawnInsideTheBox (withoutMarker).getClippedImage (cell);

    EXPECT_TRUE (sameColours (shown, drawnWith (marker).getClippedImage (cell)));
    EXPECT_FALSE (sameColours (shown, blank)) << "no ink where the marker stands";
    EXPECT_FALSE (sameColours (shown, drawnWith (0x10FFFD).getClippedImage (cell))) << "the missing-glyph shape";
}

template <typename Wanted>
Wanted* findFirst (juce::Component& root)
{
    if (auto* wanted = dynamic_cast<Wanted*> (&root))
        return wanted;

    for (auto* child : root.getChildren())
        if (auto* found = findFirst<Wanted> (*child))
            return found;

    return nullptr;
}

// The toolbar's macro drag handle and the dry/wet slider bring help texts of
// their own, drawn in the box when the pointer rests on them.
TEST_F (EditorTooltip, DragHandleAndDryWetSliderShowTheirTips)
{
    auto& view = editor->getMainView();
    auto* handle = findFirst<TVKModulationDragSource> (view);
    auto* dryWet = findFirst<TVKVocoderDryWetArea> (view);
    ASSERT_NE (handle, nullptr);
    ASSERT_NE (dryWet, nullptr);

    const std::pair<juce::Component*, juce::String> cases[] {
        { handle, TVKHelpText::dragAndDropModulation },
        { &dryWet->wetSlider->knob, TVKHelpText::dryWet },
    };

    for (const auto& [control, text] : cases)
    {
        SCOPED_TRACE (text.upToFirstOccurrenceOf ("\n", false, false).toStdString());
        tooltips().hideTip();
        const auto centre = control->getScreenBounds().getCentre();
        ASSERT_TRUE (orvia::test::movePointerOnto (*control, centre));
        ASSERT_TRUE (orvia::test::pumpUntil (
            [&] { return tooltips().isVisible() && sameColours (shownInsideTheBox(), drawnInsideTheBox (text)); },
            5000))
            << "the tip never showed its text";
    }
}

// A tip belongs to its control: it goes when the pointer moves onto a
// control without one, onto another window (which the framework's poll of its
// own window never sees) and when a menu opens, and it does not come back
// while the pointer stays away.
TEST_F (EditorTooltip, TipLeavesWithItsControlAndNeverCoversAMenu)
{
    juce::Component plain;
    plain.setBounds (800, 400, 160, 120);
    editor->getMainView().addAndMakeVisible (plain);
    orvia::test::DesktopWindow elsewhere ({ 1380, 700, 200, 120 });
    const auto stayingAway = [&] { return ! waitForTip (true, 3 * TVKEditorBase::tooltipDelayMs); };

    pointAt (clients[0], { 80, 60 });
    ASSERT_TRUE (waitForTip (true));
    ASSERT_TRUE (orvia::test::movePointerOnto (plain, plain.getScreenBounds().getCentre()));
    EXPECT_TRUE (waitForTip (false)) << "the tip stayed over a control without one";

    // Only the system's pointer moves: no event reaches the editor's window.
    pointAt (clients[0], { 80, 60 });
    ASSERT_TRUE (waitForTip (true));
    juce::Desktop::setMousePosition (elsewhere.getScreenBounds().getCentre());
    EXPECT_TRUE (waitForTip (false)) << "the tip stayed with the pointer outside the editor";
    EXPECT_TRUE (stayingAway()) << "the tip came back with the pointer outside the editor";

    // A menu opened from the control: the tip goes, and stays away while it is open.
    pointAt (clients[0], { 80, 60 });
    ASSERT_TRUE (waitForTip (true));
    juce::PopupMenu menu;
    menu.addItem (1, "Pitch Track");
    menu.addItem (2, "MIDI Track");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&clients[0]));
    ASSERT_TRUE (orvia::test::pumpUntil (
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    EXPECT_TRUE (waitForTip (false)) << "the tip stayed over the open menu";
    EXPECT_TRUE (stayingAway()) << "the tip came back over the open menu";
    juce::PopupMenu::dismissAllActiveMenus();
    orvia::test::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
}

// The dry/wet slider's caption shows the value while the pointer is over it
// and its name again once the pointer has gone, even when no exit reached it.
TEST_F (EditorTooltip, ValueCaptionFollowsThePointerItself)
{
    auto* dryWet = findFirst<TVKVocoderDryWetArea> (editor->getMainView());
    ASSERT_NE (dryWet, nullptr);
    auto& slider = *dryWet->wetSlider;
    const auto& caption = *slider.parameterLabel;

    ASSERT_TRUE (orvia::test::movePointerOnto (slider.knob, slider.knob.getScreenBounds().getCentre()));
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return caption.displayMode == 1; }, 5000)) << "no value caption";

    juce::Desktop::setMousePosition ({ 1300, 1000 });
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return caption.displayMode == 0; }, 20000))
        << "the caption stayed in value form with the pointer gone";
}
// A click on the Mode dropdown opens its list under the pointer: the
// dropdown's long help text does not pop up over the list.
TEST_F (EditorTooltip, ModeDropdownOpenedByAClickShowsNoTipOverItsList)
{
    auto* dropdown = findFirst<TVKGlobalModeDropdown> (editor->getMainView());
    ASSERT_NE (dropdown, nullptr);
    ASSERT_TRUE (orvia::test::movePointerOnto (*dropdown, dropdown->getScreenBounds().getCentre()));
    orvia::test::WindowMouse mouse;
    const auto listIsOpen = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; };

    // Now and then the first press on a newly shown window opens nothing: press again.
    for (int attempt = 0; attempt < 3 && ! listIsOpen(); ++attempt)
    {
        mouse.click (*dropdown);
        orvia::test::pumpUntil (listIsOpen, 3000);
    }

    ASSERT_TRUE (listIsOpen()) << "the list did not open";

    EXPECT_FALSE (waitForTip (true, 3 * TVKEditorBase::tooltipDelayMs)) << "the tip showed over the open list";
    juce::PopupMenu::dismissAllActiveMenus();
    orvia::test::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
}
} // namespace
