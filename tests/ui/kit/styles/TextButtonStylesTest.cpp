/*
 * Paints buttons of styles 15, 16, 21, 22 and 23 and checks the pixels: where ink lies, what
 * colour a given point has, or whether two images match. Most tests work offscreen: StyledButton
 * sets text, bounds and style, the test sets the toggle or enabled state on the button, and
 * paint() hands the hover and press flags straight to the painter, so no mouse events are
 * involved. One test instead puts the button in a desktop window, sends it pointer input and reads
 * the colours back from the display.
 */
#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "TextTabNavigationProbes.h"
#include "support/X11Screen.h"
#include "ui/kit/styles/TVKButtonStylesText.h"

namespace
{
using orvia::test::alphaCentroid;
using orvia::test::countInked;
using orvia::test::samePixels;
using orvia::test::rows::closeTo;
using orvia::test::rows::describe;
using orvia::test::rows::StyledButton;

// Style numbers for setStyle(). Number 15 has to keep giving a TVKBS_TextOne, because the
// background test casts the installed painter to that class to reach its fields.
constexpr int textOneStyle = 15;
constexpr int presetTagStyle = 21;
constexpr int presetRowStyle = 22;
constexpr int packRowStyle = 23;

// The result has its own origin at (0, 0), so a centroid measured in it is relative to the cropped
// half, not to the whole button.
juce::Image crop (const juce::Image& image, juce::Rectangle<int> area)
{
    return image.getClippedImage (area).createCopy();
}

TEST (TextOneStyle, LineBreaksSplitTheButtonIntoTwoHalfHeightLines)
{
    constexpr int w = 60, h = 40;
    const juce::Rectangle<int> top (0, 0, w, h / 2), bottom (0, h / 2, w, h / 2);

    StyledButton twoLines (textOneStyle, w, h, "a\nb");
    const auto reference = twoLines.paint();
    ASSERT_GT (countInked (reference, top), 0);
    ASSERT_GT (countInked (reference, bottom), 0);
    // Each half is 20 px high, so a centred line has its ink near y = 10 in both crops. The 3 px
    // of slack allow for letter shapes: "b" rises higher than "a".
    EXPECT_NEAR (alphaCentroid (crop (reference, top)).y, h / 4.0, 3.0);
    EXPECT_NEAR (alphaCentroid (crop (reference, bottom)).y, h / 4.0, 3.0);

    // The pair has to count as one break. Counted as two, it would put an empty line between the
    // letters and the images would differ.
    StyledButton windowsBreak (textOneStyle, w, h, "a\r\nb");
    EXPECT_TRUE (samePixels (windowsBreak.paint(), reference));

    // A carriage return alone ends line 1 and starts no line 2.
    StyledButton returnOnly (textOneStyle, w, h, "a\rb");
    const auto image = returnOnly.paint();
    EXPECT_TRUE (samePixels (crop (image, top), crop (reference, top)));
    EXPECT_EQ (countInked (image, bottom), 0);
}

// The disabled alpha replaces the colour's own instead of scaling it: 0.75 * 255 gives 0xBF for
// both the faint and the opaque colour, where scaling 0x40 would give 0x30. So a faint background
// gets stronger when disabled.
TEST (TextOneStyle, DisabledBackgroundIsDrawnAtThreeQuartersAlpha)
{
    const struct
    {
        const char* name;
        bool enabled;
        bool parentEnabled;
        juce::uint32 background;
        juce::uint8 expectedAlpha;
    } cases[] {
        { "enabled keeps its own alpha", true, true, 0x40FF0000, 0x40 },
        { "disabled, faint colour", false, true, 0x40FF0000, 0xBF },
        { "disabled, opaque colour", false, true, 0xFFFF0000, 0xBF },
        { "inside a disabled parent", true, false, 0x40FF0000, 0xBF },
    };

    for (const auto& c : cases)
    {
        juce::Component parent;
        StyledButton styled (textOneStyle, 80, 20, "X");
        // A component counts as disabled when its parent is, which the last case relies on. The
        // button needn't be visible, since paint() calls the painter directly.
        parent.addChildComponent (styled.button);
        parent.setEnabled (c.parentEnabled);
        styled.button.setEnabled (c.enabled);
        auto& style = styled.style<TVKBS_TextOne>();
        style.drawBackground = true;
        style.backgroundColour = juce::Colour (c.background);

        // Far right, clear of the centred text and the rounded corners.
        const auto pixel = styled.paint().getPixelAt (76, 10);
        EXPECT_TRUE (closeTo (pixel, juce::Colour (c.background).withAlpha (c.expectedAlpha)))
            << c.name << ": " << describe (pixel);
        parent.removeChildComponent (&styled.button);
    }
}

TEST (TextOneLabelledStyle, LabelInItsOwnColourLeadsTheText)
{
    StyledButton styled (16, 120, 20, "Value");
    styled.button.getStyle()->setLabel ("Key", juce::Colour (0xFFFF0000));
    const auto image = styled.paint();

    // Mean x of the ink in the label's colour, and in the idle text's (0xFFE4E4EB).
    const auto meanX = [&image] (auto matches)
    {
        // Pixels with an alpha of 0x40 or less, such as faint smoothed edges, are left out. With
        // no match the result is -1, which the assertions below tell apart from a real position.
        double sum = 0.0;
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() > 0x40 && matches (pixel))
                {
                    sum += x;
                    ++count;
                }

        return count > 0 ? sum / count : -1.0;
    };

    // The two filters can't both accept a pixel: the label needs green below 0x20, the text needs
    // it above 0xD0.
    const auto labelX = meanX ([] (juce::Colour p) { return p.getRed() > 0xF0 && p.getGreen() < 0x20; });
    const auto textX = meanX ([] (juce::Colour p) { return p.getRed() > 0xD0 && p.getGreen() > 0xD0; });
    ASSERT_GE (labelX, 0.0);
    ASSERT_GE (textX, 0.0);
    EXPECT_LT (labelX, textX);
}

// A press previews the toggled state with the pointer still over the tag: pressing an off tag
// gives 0xFF8D7AFF, the same fill as on and hovered, and pressing an on tag gives 0xFF6F788A, the
// same as off and hovered.
TEST (PresetBrowserTagStyle, PressShowsTheLookAClickWillGive)
{
    const struct
    {
        const char* name;
        bool on;
        bool highlighted;
        bool down;
        juce::uint32 fill;
    } cases[] {
        { "off", false, false, false, 0xFFC9C9D2 },
        { "off, hovered", false, true, false, 0xFF6F788A },
        { "off, pressed: selected look", false, true, true, 0xFF8D7AFF },
        { "on", true, false, false, 0xFF665CEA },
        { "on, hovered", true, true, false, 0xFF8D7AFF },
        { "on, pressed: unselected look", true, true, true, 0xFF6F788A },
    };

    for (const auto& c : cases)
    {
        StyledButton styled (presetTagStyle, 80, 20, "Tag");
        styled.setOn (c.on);
        const auto pixel = styled.paint (c.highlighted, c.down).getPixelAt (6, 10);
        EXPECT_TRUE (closeTo (pixel, juce::Colour (c.fill))) << c.name << ": " << describe (pixel);
    }
}

// On a window: the pointer's motion and a click reach the painter through
// the button, and the display shows each look.
TEST (PresetBrowserTagStyle, OnScreenHoverAndClickLooks)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    // Other shards share the display's one pointer.
    orvia::test::PointerLock pointerLock;
    ASSERT_TRUE (pointerLock.isHeld());
    orvia::test::DesktopWindow window ({ 1500, 980, 120, 60 });
    StyledButton styled (presetTagStyle, 80, 20, "Tag");
    window.addAndMakeVisible (styled.button);
    // With the tag at (20, 20), window point (26, 30) is the tag's own (6, 10), the point the
    // offscreen test samples, and (60, 30) is its centre.
    styled.button.setTopLeftPosition (20, 20);

    orvia::test::X11Screen screen;
    ASSERT_TRUE (screen.isOpen());
    const auto handle = reinterpret_cast<unsigned long> (window.getPeer()->getNativeHandle());
    // The tag's left end, clear of its text.
    const auto shows = [&] (juce::uint32 colour)
    {
        // Captures afresh on each try, because a repaint reaches the display only some time after
        // the state has changed.
        return orvia::test::pumpUntil (
            [&]
            {
                const auto image = screen.capture (handle);
                return image.isValid() && orvia::test::coloursMatch (image.getPixelAt (26, 30), juce::Colour (colour));
            });
    };

    EXPECT_TRUE (shows (0xFFC9C9D2));

    const auto onTag = window.localPointToGlobal (juce::Point<int> (60, 30));
    ASSERT_TRUE (orvia::test::movePointerOnto (styled.button, onTag));
    EXPECT_TRUE (shows (0xFF6F788A)) << "hovered";

    // A press toggles at once; released under the pointer the tag is on and hovered.
    auto* peer = window.getPeer();
    // The peer takes positions relative to its window, so the global point has to be converted
    // back.
    const auto local = peer->globalToLocal (onTag.toFloat());
    const auto now = juce::Time::currentTimeMillis();
    // Stripping the mouse buttons makes the first event a clear press of the left button and the
    // second, with no button held, its release.
    const auto plain = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local,
                            plain.withFlags (juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local, plain,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            now + 10);
    // The colour alone can't prove the click, since a pressed off tag has the same fill as one
    // that is on and hovered. The toggle state settles it.
    EXPECT_TRUE (styled.button.getToggleState());
    EXPECT_TRUE (shows (0xFF8D7AFF)) << "on and hovered";
    window.removeChildComponent (&styled.button);
}

TEST (PresetBrowserRowStyle, IdleRowDrawsOnlyItsText)
{
    // Covers x 14 to 213 and y 7 to 20 of the 240 x 28 row. Ink in the whole image minus ink in
    // this box is what the row draws around its text.
    const juce::Rectangle<int> textBox (14, 7, 200, 14);
    const struct
    {
        const char* name;
        bool on;
        bool highlighted;
        bool inkOutsideText;
    } cases[] {
        { "idle", false, false, false },
        { "hovered", false, true, true },
        { "on", true, false, true },
    };

    for (const auto& c : cases)
    {
        StyledButton styled (presetRowStyle, 240, 28, "Warm Pad");
        styled.setOn (c.on);
        const auto image = styled.paint (c.highlighted, false);
        EXPECT_GT (countInked (image, textBox), 0) << c.name;
        EXPECT_EQ (countInked (image) - countInked (image, textBox) > 0, c.inkOutsideText) << c.name;
    }

    // The hovered row's pill body, below the text.
    StyledButton hovered (presetRowStyle, 240, 28, "Warm Pad");
    EXPECT_TRUE (closeTo (hovered.paint (true, false).getPixelAt (20, 24), juce::Colour (0xFF282C33)));
}

// The stored lower-case name and its capitalised form have to paint alike. The third name, with
// its extra "!", has to differ, which shows that the comparison does see the text and isn't just
// matching two blank rows.
TEST (PackBrowserRowStyle, ShowsTheDisplayFormOfTheName)
{
    StyledButton stored (packRowStyle, 220, 42, "qz - bright lead");
    StyledButton shown (packRowStyle, 220, 42, "QZ - Bright Lead");
    StyledButton other (packRowStyle, 220, 42, "qz - bright LEAD!");
    EXPECT_TRUE (samePixels (stored.paint(), shown.paint()));
    EXPECT_FALSE (samePixels (other.paint(), shown.paint()));
}
} // namespace
