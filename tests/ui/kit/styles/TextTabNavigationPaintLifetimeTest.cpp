#include <gtest/gtest.h>

#include "TextTabNavigationProbes.h"
#include "ui/kit/styles/TVKButtonStylesNavigation.h"
#include "ui/kit/styles/TVKButtonStylesTabs.h"
#include "ui/kit/styles/TVKButtonStylesText.h"

namespace
{
using orvia::test::countInked;
using orvia::test::rows::StyledButton;

struct StyleSize
{
    int style;
    int width;
    int height;
};

// Each painter at the size its views give it.
const StyleSize typicalSizes[] {
    { 15, 80, 20 }, { 16, 120, 20 }, { 17, 80, 20 },  { 18, 90, 16 },  { 19, 160, 36 }, { 20, 120, 24 },
    { 21, 60, 20 }, { 22, 240, 28 }, { 23, 220, 42 }, { 24, 100, 30 }, { 25, 20, 80 },  { 26, 80, 30 },
    { 27, 64, 44 }, { 28, 60, 60 },  { 29, 90, 21 },  { 30, 24, 24 },  { 31, 60, 30 },  { 32, 80, 24 },
    { 33, 80, 24 }, { 34, 120, 30 }, { 35, 212, 22 }, { 36, 200, 25 }, { 37, 124, 30 }, { 38, 90, 26 },
    { 39, 90, 26 }, { 40, 90, 26 },
};

struct PaintState
{
    const char* name;
    bool on;
    bool highlighted;
    bool down;
    bool enabled;
};

const PaintState paintStates[] {
    { "off", false, false, false, true },   { "hovered", false, true, false, true },
    { "on", true, false, false, true },     { "on and hovered", true, true, false, true },
    { "pressed", false, true, true, true }, { "disabled", false, false, false, false },
};

// Every painter, with a text and an icon so that all its parts run, in every
// state at its usual size and squeezed to 2 x 2: nothing asserts or strays,
// and at the usual size every state leaves ink.
TEST (TextTabNavigationPaintLifetime, EveryStateAtTypicalAndTinySizes)
{
    for (const auto& size : typicalSizes)
    {
        for (const auto tiny : { false, true })
        {
            StyledButton styled (size.style, tiny ? 2 : size.width, tiny ? 2 : size.height, "Stream");
            styled.button.getStyle()->icon = orvia::test::rows::makeSquareIcon();

            for (const auto& state : paintStates)
            {
                styled.setOn (state.on);
                styled.button.setEnabled (state.enabled);
                const auto image = styled.paint (state.highlighted, state.down);

                if (! tiny)
                    EXPECT_GT (countInked (image), 0) << "style " << size.style << ", " << state.name;
            }

            // Resizing runs the painters' layout hooks at the other extreme too.
            styled.button.setSize (tiny ? size.width : 2, tiny ? size.height : 2);
            styled.paint (true, true);
        }
    }
}
} // namespace
