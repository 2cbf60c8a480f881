/*
 * Tests the fixed row at the end of the rack page, whose buttons each add one effect to the rack.
 * The tests open the page, fetch the row with selector() and then read its buttons, click them or
 * sample the colour of their faces. Adding an effect rebuilds the rows, so the graph is settled
 * and the row fetched anew before the next click.
 */
#include <gtest/gtest.h>

#include "EffectRackTestSupport.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
using namespace orvia::test::rack;

class MiniEffectSelectorRow : public RackRowSuite
{
protected:
    // Looks the row up at each call, because a reference kept across an added effect may refer to
    // a row that has been replaced.
    TVKMiniEffectSelectorRow& selector()
    {
        auto* row = dynamic_cast<TVKMiniEffectSelectorRow*> (rows().back());
        EXPECT_NE (row, nullptr);
        return *row;
    }

    // Samples 4 px from the left edge at half height, which is beside the icon's area starting at
    // x 23, so the pixel shows the plain face.
    static juce::Colour faceOf (TVKMiniEffectSelectorRow::Button& button)
    {
        return orvia::test::freshSnapshot (button).getPixelAt (4, button.getHeight() / 2);
    }
};

TEST_F (MiniEffectSelectorRow, OffersTheEightEffectsInNameOrderWithTheirDescriptions)
{
    openRackPage();

    struct Case
    {
        const char* name;
        int kind;
        const juce::String& tooltip;
    };

    // The buttons are ordered by name and the kinds are not: Chorus at index 0 has kind 11, Delay
    // at index 2 has kind 8. A button's index therefore says nothing about its kind.
    const Case cases[] = {
        { "Chorus", 11, TVKHelpText::chorusDescription }, { "Compressor", 14, TVKHelpText::compressorDescription },
        { "Delay", 8, TVKHelpText::delayDescription },    { "Distortion", 9, TVKHelpText::distortionDescription },
        { "Equalizer", 12, TVKHelpText::eqDescription },  { "Filter", 13, TVKHelpText::filterDescription },
        { "Reverb", 10, TVKHelpText::reverbDescription }, { "Shifter", 15, TVKHelpText::shifterDescription },
    };

    auto& row = selector();
    EXPECT_TRUE (row.isFixed());
    ASSERT_EQ (row.effectButtons.size(), std::size (cases));

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        auto& button = *row.effectButtons[i];
        SCOPED_TRACE (cases[i].name);
        EXPECT_EQ (button.effectName, cases[i].name);
        EXPECT_EQ (button.nodeType, cases[i].kind);
        EXPECT_EQ (button.getTooltip(), cases[i].tooltip);
        // A step of 95 leaves 4 px between buttons 91 px wide; the last one starts at 230 + 95 * 7
        // = 895 and ends at 986.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (230 + 95 * (int) i, 8, 91, 60));
        EXPECT_GT (orvia::test::countInked (orvia::test::freshSnapshot (button), { 23, 4, 44, 40 }), 50)
            << "the icon is drawn";
    }
}

TEST_F (MiniEffectSelectorRow, AnyMouseButtonAddsThatEffectToTheFirstFreeSlot)
{
    struct Case
    {
        int modifiers;
        size_t button;
        int kind;
    };

    const Case cases[] = {
        { juce::ModifierKeys::leftButtonModifier, 2, delayKind },
        { juce::ModifierKeys::rightButtonModifier, 3, distortionKind },
        { juce::ModifierKeys::middleButtonModifier, 0, chorusKind },
    };

    openRackPage();

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (i);
        // Earlier clicks have filled the slots before it, so click i must land in slot i.
        mouse.click (*selector().effectButtons[cases[i].button], cases[i].modifiers);
        settleGraph();
        EXPECT_EQ (slot ((int) i).getActiveNodeKind(), cases[i].kind);
    }

    EXPECT_EQ (shownGroups(), "6 7 8 S");
}

TEST_F (MiniEffectSelectorRow, TheFaceFollowsTheMouse)
{
    openRackPage();
    auto& row = selector();
    row.effectButtons[0]->addEffectCallback = nullptr; // a press here must not rebuild the row
    auto& button = *row.effectButtons[0];

    orvia::test::PointerLock pointer;
    // The centre of the 91 by 60 button, in screen coordinates because it is the pointer itself
    // that is moved.
    const auto onButton = button.localPointToGlobal (juce::Point<int> (45, 30));

    EXPECT_EQ (faceOf (button), juce::Colour (TVKMiniEffectSelectorRow::faceColour));
    ASSERT_TRUE (orvia::test::movePointerOnto (button, onButton));
    EXPECT_EQ (faceOf (button), juce::Colour (TVKMiniEffectSelectorRow::hoverFaceColour));
    mouse.press (button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (faceOf (button), juce::Colour (TVKMiniEffectSelectorRow::pressedFaceColour));
    mouse.release (button, juce::ModifierKeys::leftButtonModifier);
    // The pointer still lies over the button after the release, so the face returns to the hover
    // colour and not to the resting one.
    EXPECT_EQ (faceOf (button), juce::Colour (TVKMiniEffectSelectorRow::hoverFaceColour));
    // x 100 lies left of the first button, which starts at 230, so no button is under the pointer.
    orvia::test::movePointerOnto (row, row.localPointToGlobal (juce::Point<int> (100, 40)));
    EXPECT_EQ (faceOf (button), juce::Colour (TVKMiniEffectSelectorRow::faceColour));
    mouse.pause();
}
} // namespace
