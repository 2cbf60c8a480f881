#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "PadMouse.h"
#include "StubProcessorInterface.h"
#include "TestEnvironment.h"
#include "parameters/TVKParameterManager.h"
#include "ui/controls/pads/TVKXYPad.h"
#include "ui/kit/KitProcessorForTests.h"
#include "ui/kit/KitTestSupport.h"

// XY pads in a window of the virtual display, dragged, clicked and turned
// through the window with the real pointer, bound to the real processor's
// parameters, with what the host hears recorded.
namespace
{
// Macros 1 and 2: linear 0..1, default 0.5.
constexpr int xIndex = 0;
constexpr int yIndex = 1;
// Retune Amount and Resynth Blur: linear 0..1.
constexpr int thirdIndex = 60;
constexpr int otherThirdIndex = 63;
// Voice 1 Octave: whole steps from -2 to 2.
constexpr int steppedIndex = 66;

constexpr int padSize = 220;
// With the default ranges 1.1 plain units span the pad.
constexpr float pixelsPerUnit = padSize / 1.1f;

// What the host hears of the bound parameters.
struct HostLog final : public juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int index, float) override { entries.push_back ("value " + juce::String (index)); }
    void parameterGestureChanged (int index, bool starting) override
    {
        entries.push_back ((starting ? "begin " : "end ") + juce::String (index));
    }

    int gestures() const
    {
        int n = 0;

        for (const auto& entry : entries)
            n += entry.startsWith ("begin") ? 1 : 0;

        return n;
    }

    std::vector<juce::String> entries;
};

// Counts what the pad hears from its parameters.
class ListeningPad final : public TVKXYPad
{
public:
    using TVKXYPad::TVKXYPad;

    void placeThumb() override
    {
        ++heard;
        TVKXYPad::placeThumb();
    }

    int heard = 0;
};

class XYPadTest : public orvia::test::KitProcessorSuite
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE (pointerLock.isHeld());
        window = std::make_unique<orvia::test::QuietWindow> (juce::Point<int> { 260, 260 });
        pad = std::make_unique<ListeningPad> (&processor);
        pad->setBounds (20, 20, padSize, padSize);
        window->addAndMakeVisible (*pad);

        for (auto index : allIndices)
        {
            parameterAt (index).setValue (parameterAt (index).getDefaultValue());
            parameterAt (index).addListener (&host);
        }

        orvia::test::dispatchPendingMessages();
    }

    void TearDown() override
    {
        pad.reset();
        window.reset();

        for (auto index : allIndices)
        {
            parameterAt (index).removeListener (&host);
            parameterAt (index).setValue (parameterAt (index).getDefaultValue());
        }
    }

    // The parameters at those values, bound to the pad; the host's log starts empty.
    void bind (float x, float y, TVKParameter* third = nullptr, float thirdValue = 0.0f)
    {
        parameterAt (xIndex).setValue (x);
        parameterAt (yIndex).setValue (y);

        if (third != nullptr)
            third->setValue (thirdValue);

        pad->setParameters (&parameterAt (xIndex), &parameterAt (yIndex), third);
        orvia::test::dispatchPendingMessages();
        host.entries.clear();
    }

    juce::Point<int> thumbCentre() const { return pad->thumbBounds.getCentre().roundToInt(); }

    float valueOf (int index) { return parameterAt (index).getValue(); }

    static constexpr int allIndices[] { xIndex, yIndex, thirdIndex, otherThirdIndex, steppedIndex };

    // The pad's hover and thumb tests ask the display where the pointer is.
    orvia::test::PointerLock pointerLock;
    orvia::test::RestoredPointer restoredPointer;
    std::unique_ptr<orvia::test::QuietWindow> window;
    std::unique_ptr<ListeningPad> pad;
    orvia::test::PadMouse mouse;
    HostLog host;
};

TEST_F (XYPadTest, DefaultRangesKeepTheThumbInsideAtTheEnds)
{
    const auto inset = padSize * 0.05f / 1.1f; // about 4.5 % of the width
    EXPECT_NEAR (pad->valueToX (0.0f), inset, 1.0e-3f);
    EXPECT_NEAR (pad->valueToX (1.0f), padSize - inset, 1.0e-3f);
    EXPECT_NEAR (pad->valueToY (0.0f), padSize - inset, 1.0e-3f);
    EXPECT_NEAR (pad->valueToY (1.0f), inset, 1.0e-3f);

    bind (0.0f, 1.0f);
    EXPECT_NEAR (pad->thumbBounds.getCentreX(), inset, 1.0e-3f);
    EXPECT_NEAR (pad->thumbBounds.getCentreY(), inset, 1.0e-3f);
}

// Dragged past an edge, a value stops at its mapping's end, not at the
// range's -0.05 or 1.05.
struct EdgeCase
{
    const char* name;
    juce::Point<int> target;
    float x;
    float y;
};

class XYPadEdges : public XYPadTest, public ::testing::WithParamInterface<EdgeCase>
{
};

TEST_P (XYPadEdges, DragBeyondAnEdgeGivesTheMappingsEnd)
{
    const auto& param = GetParam();
    bind (0.5f, 0.5f);
    const auto start = thumbCentre();
    mouse.press (*pad, start);
    mouse.dragTo (*pad, param.target);
    mouse.release (*pad, param.target);

    EXPECT_FLOAT_EQ (parameterAt (xIndex).getPlainValue(), param.x);
    EXPECT_FLOAT_EQ (parameterAt (yIndex).getPlainValue(), param.y);
}

INSTANTIATE_TEST_SUITE_P (Edges, XYPadEdges,
                          ::testing::Values (EdgeCase { "TopLeft", { -200, -200 }, 0.0f, 1.0f },
                                             EdgeCase { "BottomRight", { 500, 500 }, 1.0f, 0.0f },
                                             EdgeCase { "TopRight", { 500, -200 }, 1.0f, 1.0f }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (XYPadTest, SquareDragIsRelativeAndEachStepIsAGesture)
{
    bind (0.5f, 0.5f);
    const auto start = thumbCentre() + juce::Point<int> (5, 5); // off the centre, still on the thumb
    mouse.press (*pad, start);
    EXPECT_TRUE (host.entries.empty()) << "a press on the thumb jumped";

    mouse.dragTo (*pad, start + juce::Point<int> (20, -40));
    mouse.dragTo (*pad, start + juce::Point<int> (40, -40));
    mouse.release (*pad, start + juce::Point<int> (40, -40));

    EXPECT_NEAR (valueOf (xIndex), 0.5f + 40.0f / pixelsPerUnit, 1.0e-4f);
    EXPECT_NEAR (valueOf (yIndex), 0.5f + 40.0f / pixelsPerUnit, 1.0e-4f);
    // x and y each once per step, except y in the second step, which stayed.
    EXPECT_EQ (host.gestures(), 3);
}

TEST_F (XYPadTest, PressOffTheThumbJumpsThereOrIsRefused)
{
    bind (0.5f, 0.5f);
    const juce::Point<int> target (pad->valueToX (0.25f), pad->valueToY (0.75f));
    mouse.press (*pad, target);
    mouse.release (*pad, target);
    EXPECT_NEAR (valueOf (xIndex), 0.25f, 0.01f);
    EXPECT_NEAR (valueOf (yIndex), 0.75f, 0.01f);
    EXPECT_EQ (thumbCentre(), target);

    // Without jumping, the pad takes the mouse only on its thumb.
    pad->clickToJump = false;
    host.entries.clear();
    EXPECT_FALSE (pad->hitTest (10, 10));
    EXPECT_TRUE (pad->hitTest (target.x, target.y));
    pad->isDragging = true;
    pad->mouseDown (orvia::test::pressOn (*pad, { 10.0f, 10.0f }));
    EXPECT_FALSE (pad->isDragging);
    EXPECT_TRUE (host.entries.empty());
}

TEST_F (XYPadTest, SnappedStepThatKeepsTheValueSendsNoGesture)
{
    // 44 px per octave step: a 30 px drag passes one step.
    pad->xRange = { -2.5f, 2.5f };
    parameterAt (steppedIndex).setPlainValueNotifyingHost (0.0f);
    pad->setParameters (&parameterAt (steppedIndex), nullptr, nullptr);
    host.entries.clear();

    const auto start = thumbCentre();
    mouse.press (*pad, start);

    for (int dx = 1; dx <= 30; ++dx)
        mouse.dragTo (*pad, start + juce::Point<int> (dx, 0));

    mouse.release (*pad, start + juce::Point<int> (30, 0));
    EXPECT_FLOAT_EQ (parameterAt (steppedIndex).getPlainValue(), 1.0f);
    EXPECT_EQ (host.entries, (std::vector<juce::String> { "begin 66", "value 66", "end 66" }));
}

TEST_F (XYPadTest, CircularPadTakesOnlyItsThumbAndIgnoresTheWheel)
{
    pad->isCircular = true;
    pad->resized();
    bind (0.5f, 0.5f);
    const auto middle = juce::Point<int> (padSize / 2, padSize / 2);
    ASSERT_EQ (thumbCentre(), middle);

    EXPECT_FALSE (pad->hitTest (30, 110));
    EXPECT_TRUE (pad->hitTest (middle.x + 10, middle.y));

    // A press off the thumb reaches what lies behind; the wheel does nothing.
    mouse.press (*pad, { 30, 110 });
    mouse.release (*pad, { 30, 110 });
    mouse.wheel (*pad, middle, 0.5f);
    EXPECT_TRUE (host.entries.empty());
    EXPECT_FALSE (pad->wheelActive);
}

TEST_F (XYPadTest, CircularDragPutsTheThumbsCentreUnderThePointer)
{
    pad->isCircular = true;
    pad->resized();
    bind (0.5f, 0.5f);
    const auto press = juce::Point<int> (padSize / 2 + 8, padSize / 2 - 4);
    mouse.press (*pad, press);
    EXPECT_TRUE (host.entries.empty()) << "a press on the thumb jumped";

    const auto step = press + juce::Point<int> (1, 0);
    mouse.dragTo (*pad, step);
    EXPECT_NEAR (pad->thumbBounds.getCentreX(), static_cast<float> (step.x), 0.05f);
    EXPECT_NEAR (pad->thumbBounds.getCentreY(), static_cast<float> (step.y), 0.05f);

    // Far outside the disc, straight to the right of the centre: its edge.
    mouse.dragTo (*pad, { 2000, padSize / 2 });
    mouse.release (*pad, { 2000, padSize / 2 });
    EXPECT_NEAR (valueOf (xIndex), 1.0f, 1.0e-4f);
    EXPECT_NEAR (valueOf (yIndex), 0.5f, 1.0e-4f);
    EXPECT_NEAR (pad->thumbBounds.getCentreX(), padSize / 2 + pad->radius, 0.05f);
}

// The disc mapping and its inverse agree inside the disc, and each
// corner of the unit square lands on the disc's edge.
TEST_F (XYPadTest, CircleMappingRoundTrips)
{
    pad->isCircular = true;
    pad->resized();
    bind (0.5f, 0.5f);
    const float values[][2] { { 0.5f, 0.5f }, { 0.1f, 0.9f }, { 1.0f, 0.0f }, { 0.3f, 0.6f }, { 0.0f, 0.0f } };

    for (const auto& v : values)
    {
        const auto point = pad->valuesToCirclePoint (v[0], v[1]);
        EXPECT_LE (pad->centre.getDistanceFrom (point), pad->radius + 1.0e-3f) << v[0] << ", " << v[1];
        const auto back = pad->circlePointToValues (point.x, point.y);
        EXPECT_NEAR (back.x, v[0], 1.0e-3f) << v[0] << ", " << v[1];
        EXPECT_NEAR (back.y, v[1], 1.0e-3f) << v[0] << ", " << v[1];
    }

    // Without a usable radius the values stay as they are.
    pad->setSize (10, 10);
    const auto held = pad->circlePointToValues (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (held.x, 0.5f);
    EXPECT_FLOAT_EQ (held.y, 0.5f);
}

TEST_F (XYPadTest, CtrlSwitchesBetweenThirdAndYFromTheValuesReached)
{
    auto& third = parameterAt (thirdIndex);
    bind (0.5f, 0.5f, &third, 0.2f);
    const auto ctrl = juce::ModifierKeys::commandModifier;
    auto at = thumbCentre();
    const auto tenth = padSize / 10;

    mouse.press (*pad, at, ctrl);
    at.y -= tenth;
    mouse.dragTo (*pad, at, ctrl);
    EXPECT_NEAR (third.getValue(), 0.3f, 1.0e-4f) << "a pad's height is the whole range";
    EXPECT_FLOAT_EQ (valueOf (yIndex), 0.5f);

    // Ctrl let go mid-drag: the drag begins anew at the next movement, and
    // y moves from there on while the third stays.
    at.y -= 1;
    mouse.dragTo (*pad, at);
    EXPECT_FLOAT_EQ (valueOf (yIndex), 0.5f);
    at.y -= tenth;
    mouse.dragTo (*pad, at);
    EXPECT_NEAR (valueOf (yIndex), 0.5f + tenth / pixelsPerUnit, 1.0e-4f);
    EXPECT_NEAR (third.getValue(), 0.3f, 1.0e-4f);

    // And pressed again: the third moves on from where it was.
    at.y -= 1;
    mouse.dragTo (*pad, at, ctrl);
    at.y -= tenth;
    mouse.dragTo (*pad, at, ctrl);
    mouse.release (*pad, at, ctrl);
    EXPECT_NEAR (third.getValue(), 0.4f, 1.0e-4f);
    EXPECT_NEAR (valueOf (yIndex), 0.5f + tenth / pixelsPerUnit, 1.0e-4f);
    EXPECT_FLOAT_EQ (valueOf (xIndex), 0.5f);
}

TEST_F (XYPadTest, WheelWithAThirdParameterActsOnlyOnTheThumb)
{
    auto& third = parameterAt (thirdIndex);
    bind (0.5f, 0.5f, &third, 0.2f);

    mouse.wheel (*pad, { 20, 20 }, 0.2f);
    EXPECT_TRUE (host.entries.empty());
    EXPECT_FLOAT_EQ (third.getValue(), 0.2f);

    mouse.wheel (*pad, thumbCentre(), 0.2f);
    EXPECT_NEAR (third.getValue(), 0.3f, 1.0e-4f) << "half the wheel's step";
    EXPECT_FLOAT_EQ (valueOf (yIndex), 0.5f);
    EXPECT_TRUE (pad->wheelActive);
}

TEST_F (XYPadTest, WheelWithoutAThirdParameterMovesY)
{
    bind (0.5f, 0.5f);
    mouse.wheel (*pad, { 20, 20 }, 0.2f);
    EXPECT_NEAR (valueOf (yIndex), 0.6f, 1.0e-4f);
    EXPECT_FLOAT_EQ (valueOf (xIndex), 0.5f);
}

TEST_F (XYPadTest, DoubleClickResetsXAndYButNotTheThird)
{
    auto& third = parameterAt (thirdIndex);
    bind (0.2f, 0.8f, &third, 0.3f);
    mouse.doubleClick (*pad, thumbCentre());

    EXPECT_FLOAT_EQ (valueOf (xIndex), parameterAt (xIndex).getDefaultValue());
    EXPECT_FLOAT_EQ (valueOf (yIndex), parameterAt (yIndex).getDefaultValue());
    EXPECT_FLOAT_EQ (third.getValue(), 0.3f);
}

TEST_F (XYPadTest, RebindingLeavesTheOldThirdParameter)
{
    auto& oldThird = parameterAt (thirdIndex);
    auto& newThird = parameterAt (otherThirdIndex);
    bind (0.5f, 0.5f, &oldThird, 0.2f);
    pad->setParameters (&parameterAt (xIndex), &parameterAt (yIndex), &newThird);
    orvia::test::dispatchPendingMessages();
    pad->heard = 0;

    oldThird.setValue (0.7f);
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (pad->heard, 0);

    newThird.setValue (0.7f);
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (pad->heard, 1);

    // The thumb follows x and y from elsewhere.
    parameterAt (xIndex).setValue (1.0f);
    orvia::test::dispatchPendingMessages();
    EXPECT_NEAR (pad->thumbBounds.getCentreX(), pad->valueToX (1.0f), 1.0e-3f);
}

TEST_F (XYPadTest, LifetimeDestroyedPadLeavesItsParameters)
{
    auto& third = parameterAt (thirdIndex);
    bind (0.5f, 0.5f, &third, 0.2f);
    pad.reset();

    for (auto index : { xIndex, yIndex, thirdIndex })
        parameterAt (index).setValue (0.9f);

    orvia::test::dispatchPendingMessages();
}

// The value tab shows the x parameter's text while the thumb is hovered or
// dragged; without an x parameter or with no width it is not drawn.
TEST_F (XYPadTest, ValueTabShowsOnlyWhileActiveWithAnXParameter)
{
    bind (0.5f, 0.5f);
    const juce::Point<int> inTab (padSize - 4, 14);
    const juce::Colour tabColour (0xFFE4E4EB);

    mouse.moveTo (*pad, { 20, 200 });
    auto image = orvia::test::freshSnapshot (*pad);
    EXPECT_FALSE (orvia::test::coloursMatch (image.getPixelAt (inTab.x, inTab.y), tabColour));

    mouse.moveTo (*pad, thumbCentre());
    image = orvia::test::freshSnapshot (*pad);
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (inTab.x, inTab.y), tabColour));

    pad->readoutWidth = 0.0f;
    image = orvia::test::freshSnapshot (*pad);
    EXPECT_FALSE (orvia::test::coloursMatch (image.getPixelAt (inTab.x, inTab.y), tabColour));

    pad->readoutWidth = 58.0f;
    pad->setParameters (nullptr, &parameterAt (yIndex), nullptr);
    mouse.moveTo (*pad, thumbCentre());
    image = orvia::test::freshSnapshot (*pad);
    EXPECT_FALSE (orvia::test::coloursMatch (image.getPixelAt (inTab.x, inTab.y), tabColour));
}

// Each thumb style's core while idle, hovered and dragged.
struct ThumbCase
{
    const char* name;
    int style;
    bool hovered;
    bool dragging;
    juce::uint32 core;
};

class XYPadThumbs : public ::testing::TestWithParam<ThumbCase>
{
};

TEST_P (XYPadThumbs, CoreTakesTheStatesColour)
{
    const auto& param = GetParam();
    orvia::test::StubProcessorInterface stub;
    TVKXYPad pad (&stub);
    pad.setSize (40, 40);
    pad.thumbStyle = param.style;
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        pad.drawThumb (g, param.hovered, param.dragging);
    }
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (20, 20), juce::Colour (param.core)))
        << juce::String::toHexString ((int) image.getPixelAt (20, 20).getARGB());
}

INSTANTIATE_TEST_SUITE_P (Styles, XYPadThumbs,
                          ::testing::Values (ThumbCase { "OneIdle", 1, false, false, 0xFF8D7AFF },
                                             ThumbCase { "OneHovered", 1, true, false, 0xFFF2F2F5 },
                                             ThumbCase { "TwoIdle", 2, false, false, 0xFF8D7AFF },
                                             ThumbCase { "TwoDragged", 2, false, true, 0xFF7D6CE2 },
                                             ThumbCase { "FourHovered", 4, true, false, 0xFFA68BFA },
                                             ThumbCase { "FourDragged", 4, true, true, 0xFF8D7AFF },
                                             ThumbCase { "ThreeLine", 3, false, false, 0xFFF2F2F5 }),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace
