/*
 * Builds containers on the real processor, changes parameters, connections, drops or bus messages,
 * and reads the resulting state from their children, layers and cached pictures. Changes go
 * through the manager or the bus, and the tests dispatch pending messages before they look at what
 * depends on them; frames are run by calling the frame callback by hand, so their number is exact.
 * Connections and parameter values live in the shared processor rather than in the container,
 * which is why loops disconnect at the end of a round and one test first searches for a parameter
 * that is at rest.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "KnobContainerTestSupport.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "ui/controls/knobs/TVKRotaryLayerGroups.h"
#include "ui/controls/knobs/TVKRotaryModulationRings.h"
#include "ui/controls/knobs/TVKSliderLayers.h"
#include "ui/kit/KitImageProbes.h"

// A knob container on the real processor: its layout around the centre it
// is given, what it binds, which modulator its slider, arrow, rings and
// lines show as connections come and go, drops, the macro preview and the
// re-choice after a preset load.
namespace
{
using orvia::test::dispatchPendingMessages;
using orvia::test::dragDescription;
using orvia::test::KnobContainer;

using Rect = juce::Rectangle<int>;

// Expected places for one style, in the container's own coordinates. The title is the label's
// fixed text, empty for styles that have none.
struct LayoutCase
{
    int style;
    Rect knob;
    Rect label;
    const char* title;
};

// Fixed sizes come from the style; the label line is computed from the
// container's width, the style's label proportion, top and placement.
const LayoutCase layoutCases[] {
    { 2, { 17, 26, 46, 46 }, { 6, 65, 68, 16 }, "" },      // 0.85 x 80 = 68, centred
    { 3, { 0, 0, 110, 72 }, { 11, 69, 88, 16 }, "" },      // default line 20 px above the bottom
    { 4, { 21, 7, 46, 46 }, { 7, 50, 74, 13 }, "" },       // mini knobs: 4 lower, 3 shorter
    { 6, { 0, 4, 115, 20 }, { 17, 20, 80, 14 }, "" },      // the style's own top: 14 high
    { 12, { 37, 0, 93, 10 }, { 38, 10, 91, 14 }, "" },     // centred under the knob
    { 13, { 38, 0, 239, 20 }, { 258, 2, 35, 14 }, "Wet" }, // right of the track
    { 15, { 0, 0, 212, 24 }, { 170, 0, 40, 24 }, "Wet" },  { 17, { 0, 12, 209, 24 }, { 168, 13, 36, 16 }, "" },
};

// The container's size belongs to its style. Whatever bounds it is given, it keeps that size and
// takes only the centre from them, and the children are then laid out inside.
TEST_F (KnobContainer, KeepsItsStyleSizeAroundTheGivenCentreAndLaysOutKnobAndLabel)
{
    // Index -1 binds no parameter, so the label has no parameter name to show and its text is the
    // title alone.
    auto& container = addContainer (13, -1);

    for (const auto& row : layoutCases)
    {
        SCOPED_TRACE (row.style);
        // From a titled style, so that a style without a title must clear it.
        container.setStyle (13);
        container.setStyle (row.style);
        const auto fixed = container.knob.layerGroup->getFixedBounds();
        // Placed at a known centre before the bounds are tried, so that each style starts from the
        // same position.
        const juce::Point<int> centre { 300, 200 };
        container.setCentrePosition (centre);

        // The first rectangle shares the current centre and has another size; the second moves the
        // centre as well.
        for (const auto& other : { Rect (0, 0, 50, 30).withCentre (centre), Rect (280, 190, 333, 77) })
        {
            container.setBounds (other);
            EXPECT_EQ (container.getWidth(), fixed.getWidth());
            EXPECT_EQ (container.getHeight(), fixed.getHeight());
            // Each half is cut to a whole number before subtracting. For a 110 x 89 container and
            // the second rectangle, x is 280 + 166 - 55 = 391 and y is 190 + 38 - 44 = 184.
            // Halving the difference in one step could land a pixel away.
            EXPECT_EQ (container.getX(), other.getX() + other.getWidth() / 2 - fixed.getWidth() / 2);
            EXPECT_EQ (container.getY(), other.getY() + other.getHeight() / 2 - fixed.getHeight() / 2);
        }

        EXPECT_EQ (container.knob.getBounds(), row.knob);
        EXPECT_EQ (container.parameterLabel->getBounds(), row.label);
        // The property label takes the parameter label's place on macro knobs, so both must have
        // the same bounds.
        EXPECT_EQ (container.propertyLabel->getBounds(), row.label);
        EXPECT_EQ (container.parameterLabel->fixedText, juce::String (row.title));
        EXPECT_EQ (container.parameterLabel->getText(), juce::String (row.title));
        EXPECT_EQ (container.parameterLabel->getFont().getHeight(),
                   container.knob.layerGroup->getLabelFont().getHeight());
        EXPECT_EQ (container.modulationSlider->getBounds(), container.knob.layerGroup->getModulationSliderBounds());
        EXPECT_EQ (container.modulationDropdown->getBounds(), container.knob.layerGroup->getModulationDropdownBounds());
    }
}

// Binding must reach every child that keeps its own parameter index, first on construction and
// then again when the parameter changes.
TEST_F (KnobContainer, BindsKnobLabelAndArrowToItsParameter)
{
    const auto targets = connectableParameters (0, 2);
    ASSERT_EQ (targets.size(), 2u);
    auto& container = addContainer (3, targets[0]);

    EXPECT_EQ (container.knob.parameterIndex, targets[0]);
    EXPECT_EQ (container.parameterLabel->parameterIndex, targets[0]);
    EXPECT_EQ (container.modulationDropdown->parameterIndex, targets[0]);
    EXPECT_EQ (container.parameterLabel->getText(), parameterAt (targets[0]).getSpec().shortName);

    // Both parameters have modulator 0 as their one connection: the slider
    // must still move to the second parameter's connection.
    connect (targets[0], 0);
    connect (targets[1], 0);
    container.setParameter (targets[1]);
    touched.insert (targets[1]);

    EXPECT_EQ (container.knob.parameterIndex, targets[1]);
    EXPECT_EQ (container.modulationSlider->parameterIndex, targets[1]);
    // The modulator index is 0 for both parameters and cannot show that the slider moved on. The
    // property ID is built per parameter and modulator, so it tells the two connections apart.
    EXPECT_EQ (container.modulationSlider->propertyId,
               parameterAt (targets[1]).getModulationPropertyID ((int) TVKModulationPropertyKind::amount, 0));
}

// Runs one rotary and one linear container on the same parameter, since the modulation is drawn by
// rings in one and by lines in the other, and both must agree with the slider.
TEST_F (KnobContainer, ShowsTheShownConnectionOnSliderRingsAndLinesAndTheArrowFromTwo)
{
    const auto targets = connectableParameters (1, 1);
    ASSERT_EQ (targets.size(), 1u);
    const auto p = targets[0];
    auto& rotary = addContainer (3, p, { 200, 150 });
    auto& linear = addContainer (6, p, { 500, 150 });
    // Casting to a reference throws if a style has a different kind of layer group, so a wrong
    // style number fails here and not through a null pointer later.
    auto& rings = *dynamic_cast<TVKRotaryKnobLayerGroup&> (*rotary.knob.layerGroup).rings;
    auto& lines = *dynamic_cast<TVKSliderLayerGroup&> (*linear.knob.layerGroup).modulationLines;

    // In the first three fields -1 means none: nothing to connect, nothing to disconnect, or no
    // modulator shown.
    struct Step
    {
        int connectModulator, disconnectModulator;
        int shown;
        bool dropdown;
    };

    // The highlight state selects the modulator last connected; after a
    // disconnection the first connected one is shown.
    const Step steps[] {
        { -1, -1, -1, false }, { 0, -1, 0, false }, { 1, -1, 1, true }, { -1, 1, 0, false }, { -1, 0, -1, false },
    };

    // The steps build on each other and cannot be reordered. Connecting 0 shows 0; adding 1 shows
    // 1 and brings the arrow; removing 1 goes back to 0 without the arrow; removing 0 hides the
    // slider too.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.connectModulator) + " / " + juce::String (step.disconnectModulator));

        if (step.connectModulator >= 0)
            connect (p, step.connectModulator);

        if (step.disconnectModulator >= 0)
            (void) manager().disconnectModulator (p, step.disconnectModulator);

        dispatchPendingMessages();

        for (auto* container : { &rotary, &linear })
        {
            auto& slider = *container->modulationSlider;
            EXPECT_EQ (slider.isVisible(), step.shown >= 0);
            EXPECT_EQ (slider.shownModulator, step.shown);
            EXPECT_EQ (container->modulationDropdown->isVisible(), step.dropdown);

            // A hidden slider's parameter and property are not checked; they matter only while a
            // connection is shown.
            if (step.shown >= 0)
            {
                EXPECT_EQ (slider.parameterIndex, p);
                EXPECT_EQ (slider.propertyId, parameterAt (p).getModulationPropertyID (
                                                  (int) TVKModulationPropertyKind::amount, step.shown));
            }
        }

        // The rings ask a function for the modulator, whereas the lines store the number. An empty
        // function would throw when called, so it is checked first.
        ASSERT_TRUE (rings.shownModulator);
        EXPECT_EQ (rings.shownModulator(), step.shown);
        EXPECT_EQ (lines.shownModulator, step.shown);
    }
}

// With a parameter that takes no modulation, the controls stay hidden, a frame starts no animation
// and a well-formed drag is refused.
TEST_F (KnobContainer, NotModulatableParameterGetsNoSliderNorArrow)
{
    const auto p = unmodulatableParameter();
    ASSERT_GE (p, 0);
    auto& container = addContainer (3, p);
    container.vBlankCallback();

    EXPECT_FALSE (container.modulationSlider->isVisible());
    EXPECT_FALSE (container.modulationDropdown->isVisible());
    EXPECT_FALSE (container.modulationAnimating);
    EXPECT_FALSE (container.isInterestedInDragSource (
        { orvia::test::dragDescription ({ "modulation source", 0 }), nullptr, {} }));
}

// A drag's description with the keys held at the drop, and whether it is accepted and makes a
// bipolar connection. The last field has no meaning for refused drags.
struct DropCase
{
    const char* name;
    juce::var description;
    int keys;
    bool accepted;
    bool bipolar;
};

// A drag is accepted if its description is an array of the right kind with a modulator index. The
// drop then connects that modulator, and it is bipolar for exactly Shift with Alt: either key
// alone, or both with the right button, gives a unipolar connection.
TEST_F (KnobContainer, TakesDroppedModulationSourcesBipolarOnlyWithShiftAndAlt)
{
    constexpr int slotModulator = 5;
    const auto shiftAlt = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier;
    const DropCase cases[] {
        { "shift alt", dragDescription ({ "modulation source", slotModulator }), shiftAlt, true, true },
        { "no keys", dragDescription ({ "modulation source", slotModulator }), 0, true, false },
        { "shift", dragDescription ({ "modulation source", slotModulator }), juce::ModifierKeys::shiftModifier, true,
          false },
        { "alt", dragDescription ({ "modulation source", slotModulator }), juce::ModifierKeys::altModifier, true,
          false },
        { "right button", dragDescription ({ "modulation source", slotModulator }),
          shiftAlt | juce::ModifierKeys::rightButtonModifier, true, false },
        { "not an array", "modulation source", 0, false, false },
        { "other kind", dragDescription ({ "preset", slotModulator }), 0, false, false },
        { "no index", dragDescription ({ "modulation source" }), 0, false, false },
    };
    // The target must be able to take this very modulator, because a drop from one that cannot be
    // connected would not test the keys.
    const auto targets = connectableParameters (slotModulator, 1);
    ASSERT_EQ (targets.size(), 1u);
    const auto p = targets[0];
    auto& container = addContainer (3, p);
    // The current modifiers are one static value for the whole process. They are put back straight
    // after each drop, so neither the dispatch nor a later test sees the row's keys.
    const auto savedModifiers = juce::ModifierKeys::currentModifiers;

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        const juce::DragAndDropTarget::SourceDetails details (row.description, nullptr, { 10, 10 });
        // Asserted before the drop, so a description that is wrongly accepted never gets as far as
        // making a connection.
        ASSERT_EQ (container.isInterestedInDragSource (details), row.accepted);

        if (! row.accepted)
            continue;

        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (row.keys);
        container.itemDropped (details);
        juce::ModifierKeys::currentModifiers = savedModifiers;
        dispatchPendingMessages();

        EXPECT_TRUE (manager().isModulatorConnected (p, slotModulator));
        EXPECT_EQ (manager().isModulationBipolar (p, slotModulator), row.bipolar);
        EXPECT_EQ (container.modulationSlider->shownModulator, slotModulator);
        // Already connected: a second drop is refused.
        EXPECT_FALSE (container.isInterestedInDragSource (details));
        (void) manager().disconnectModulator (p, slotModulator);
    }
}

// Nodes 3 to 22 map to macros 0 to 19 by subtracting 3; their neighbours 2 and 23 give -1 and
// check both ends of the range.
TEST_F (KnobContainer, MacroNodesGiveAMacroIndexAndShowTheMacroName)
{
    const struct
    {
        int node, macroIndex;
    } cases[] { { 2, -1 }, { 3, 0 }, { 4, 1 }, { 22, 19 }, { 23, -1 } };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.node);
        auto& container = addContainer (0, -1);
        container.setMacroNodeID (row.node);
        EXPECT_EQ (container.macroIndex, row.macroIndex);
        // Exactly one of the two labels is visible: the property label with the macro's name for a
        // macro, otherwise the parameter label.
        EXPECT_EQ (container.propertyLabel->isVisible(), row.macroIndex >= 0);
        EXPECT_EQ (container.parameterLabel->isVisible(), row.macroIndex < 0);

        if (row.macroIndex >= 0)
        {
            EXPECT_EQ (container.propertyLabel->propertyId, juce::Identifier ("MacroName"));
            EXPECT_EQ (container.propertyLabel->textCase, 4);
        }
    }
}

// A restored connection reaches the container through the message that ends a preset load, not
// through the connection itself.
TEST_F (KnobContainer, PresetLoadFinishedRechoosesTheShownModulator)
{
    const auto targets = connectableParameters (1, 1);
    ASSERT_EQ (targets.size(), 1u);
    const auto p = targets[0];
    auto& container = addContainer (3, p);

    // Connected without telling anyone, as a preset load restores connections.
    manager().highlightState->setSelectedModulator (1);
    touched.insert (p);
    manager().connectModulator (p, 1, false);
    dispatchPendingMessages();
    // Confirms that the connection alone went unnoticed; otherwise the checks after the message
    // would prove nothing.
    ASSERT_FALSE (container.modulationSlider->isVisible());

    processor().getMessageManager()->postMessage (TVKMessageNames::PRESET_LOAD_FINISHED);
    dispatchPendingMessages();

    EXPECT_TRUE (container.modulationSlider->isVisible());
    EXPECT_EQ (container.modulationSlider->shownModulator, 1);
}

// Posts the preview messages directly, without a macro knob, to check both filters a container
// applies: the modulator must be the one its slider shows, and a target, if given, must be its own
// parameter.
TEST_F (KnobContainer, CustomModulationPreviewReachesContainersShowingThatModulator)
{
    const auto targets = connectableParameters (1, 2);
    ASSERT_EQ (targets.size(), 2u);
    auto& showing = addContainer (3, targets[0], { 200, 150 });
    auto& other = addContainer (3, targets[1], { 400, 150 });
    parameterAt (targets[0]).setValue (0.2f);
    connect (targets[0], 1);
    manager().setModulationAmount (targets[0], 1, 0.4f);
    connect (targets[1], 0);
    dispatchPendingMessages();
    // One container shows the previewed modulator 1 and the other 0, so the second must stay idle
    // in all rows, even when its own parameter is the target.
    ASSERT_EQ (showing.modulationSlider->shownModulator, 1);
    ASSERT_EQ (other.modulationSlider->shownModulator, 0);
    auto* bus = processor().getMessageManager();

    struct Row
    {
        juce::var target;
        bool previews;
    };

    // A void target leaves the modulator as the only filter; a parameter index narrows the preview
    // to that parameter.
    const Row rows[] { { juce::var(), true }, { targets[0], true }, { targets[1], false } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.target.toString());
        bus->postMessage (TVKMessageNames::BEGIN_CUSTOM_MOD_CHANGES, 1, 0.5, 3, row.target);
        dispatchPendingMessages();

        // In the last row the modulator matches but the target is the other parameter, so neither
        // container previews.
        EXPECT_EQ (showing.modulationPreviewActive, row.previews);
        EXPECT_EQ (showing.parameterLabel->displayMode, row.previews ? 3 : 0);
        EXPECT_FALSE (other.modulationPreviewActive);
        EXPECT_EQ (other.parameterLabel->displayMode, 0);

        if (row.previews)
            // Value plus the amount times the macro's value: 0.2 + 0.4 x 0.5.
            EXPECT_EQ (showing.parameterLabel->getText(), parameterAt (targets[0]).getText (0.4f, 0));

        // The end message carries no arguments. It is also sent in the row where no preview began,
        // and there it must leave the label as it was.
        bus->postMessage (TVKMessageNames::END_CUSTOM_MOD_CHANGES);
        dispatchPendingMessages();
        EXPECT_FALSE (showing.modulationPreviewActive);
        EXPECT_EQ (showing.parameterLabel->displayMode, 0);
        EXPECT_EQ (showing.parameterLabel->getText(), parameterAt (targets[0]).getSpec().shortName);
    }
}

// Follows the two ways of caching. At rest the whole container is one cached picture; while
// modulated that picture is dropped and the layer group buffers its still layers one by one. Once
// modulation ends, the container's picture returns and the layers give up theirs.
TEST_F (KnobContainer, FramesAnimateOnlyWhileModulatedAndRestoreTheCacheAfter)
{
    const auto targets = connectableParameters (0, 1);
    ASSERT_EQ (targets.size(), 1u);
    const auto p = targets[0];
    auto& container = addContainer (3, p);

    // Two frames with nothing connected, to show that running frames does not start the animation
    // by itself.
    container.vBlankCallback();
    container.vBlankCallback();
    EXPECT_FALSE (container.modulationAnimating);

    connect (p, 0);
    manager().setModulationAmount (p, 0, 0.3f);
    container.vBlankCallback();
    EXPECT_TRUE (container.modulationAnimating);
    EXPECT_EQ (container.getCachedComponentImage(), nullptr);
    const auto& snapshot = container.knob.modulationSnapshot;
    // The snapshot is filled by the frame just run. A depth source of -1 means that no other
    // modulator changes this connection's amount.
    EXPECT_EQ (snapshot.connectedModulators, std::vector<int> { 0 });
    EXPECT_FLOAT_EQ (snapshot.amounts[0], 0.3f);
    EXPECT_FLOAT_EQ (snapshot.depthSources[0], -1.0f);
    EXPECT_FLOAT_EQ (snapshot.value, parameterAt (p).getValue());

    // Meanwhile only the layers that show modulation are drawn at each frame;
    // the others keep pictures, which a value change still makes anew.
    auto& group = *container.knob.layerGroup;
    ASSERT_TRUE (group.isBufferedToImage());
    // Finds the first layer that has a cached picture; the lambda runs at once, and null means
    // that no layer is buffered.
    const auto stillLayer = [&]() -> juce::Component*
    {
        for (int i = 0; i < group.getNumLayers(); ++i)
            if (group.getLayer (i)->getCachedComponentImage() != nullptr)
                return group.getLayer (i);

        return nullptr;
    }();
    ASSERT_NE (stillLayer, nullptr);
    // Painted through the group, whose layers paint from their pictures.
    const auto picture = [&]
    {
        return orvia::test::renderImage (group.getWidth(), group.getHeight(),
                                         [&] (juce::Graphics& g) { group.paintEntireComponent (g, true); });
    };
    const auto before = picture();
    // Jumps to the far side of the middle, so the value moves by at least 0.4 wherever it started
    // and the pictures are bound to differ.
    parameterAt (p).setValue (parameterAt (p).getValue() > 0.5f ? 0.1f : 0.9f);
    dispatchPendingMessages();
    EXPECT_FALSE (orvia::test::samePixels (before, picture())) << "the face follows the value";

    (void) manager().disconnectModulator (p, 0);
    dispatchPendingMessages();
    // Without audio the modulated value stays where the snapshot saw it.
    container.vBlankCallback();
    // The return to the cached picture is checked after a second frame without a connection, so a
    // last change taken in by the first does not count against it.
    container.vBlankCallback();
    EXPECT_FALSE (container.modulationAnimating);
    EXPECT_NE (container.getCachedComponentImage(), nullptr);

    // No layer may keep a picture of its own, since the container's picture already covers them
    // all.
    for (int i = 0; i < group.getNumLayers(); ++i)
        EXPECT_EQ (group.getLayer (i)->getCachedComponentImage(), nullptr) << i;
}

// An idle knob costs its editor's frames nothing: it leaves the frame clock
// after a second of quiet frames, and a value change, a connection or the
// pointer brings it back; a modulated knob keeps its frames.
TEST_F (KnobContainer, AQuietKnobLeavesTheFrameClockUntilSomethingChanges)
{
    // A parameter whose modulation has settled: earlier cases leave live sums
    // that only audio would clear, and a knob waits for those.
    const auto targets = connectableParameters (0, 64);
    // The modulated value must equal the plain value exactly. Up to 64 candidates are searched,
    // and the assertion below stops the test if none is at rest, before the iterator is used.
    const auto settled = std::find_if (
        targets.begin(), targets.end(),
        [] (int i) { return processor().getParameterManager()->getModulatedValue (i) == parameterAt (i).getValue(); });
    ASSERT_NE (settled, targets.end());
    const auto p = *settled;
    auto& container = addContainer (3, p);
    // Keeps the pointer off the knob, because hovering alone would bring it back to the frame
    // clock.
    hover (editor, { 700, 450 });
    // Runs frames until the container leaves the clock, or one frame past its limit, so a
    // container that never leaves ends the loop and fails the check after it.
    const auto quietFrames = [&]
    {
        // One more for the frame that takes a changed value in.
        for (int f = 0; f <= TVKKnobContainer::quietFramesBeforeLeaving && container.isCallingVBlankCallback(); ++f)
            container.vBlankCallback();
    };

    ASSERT_TRUE (container.isCallingVBlankCallback());
    quietFrames();
    EXPECT_FALSE (container.isCallingVBlankCallback()) << "quiet";

    // Picks a value on the other side of the middle, so that it is a real change whatever the
    // parameter held.
    parameterAt (p).setValue (parameterAt (p).getValue() > 0.5f ? 0.2f : 0.8f);
    dispatchPendingMessages();
    EXPECT_TRUE (container.isCallingVBlankCallback()) << "a value change";
    quietFrames();
    EXPECT_FALSE (container.isCallingVBlankCallback());

    connect (p, 0);
    manager().setModulationAmount (p, 0, 0.3f);
    dispatchPendingMessages();
    EXPECT_TRUE (container.isCallingVBlankCallback()) << "a connection";
    // Two full runs go well past the quiet limit, so staying on the clock is due to the modulation
    // and not to a count that has yet to run out.
    quietFrames();
    quietFrames();
    EXPECT_TRUE (container.isCallingVBlankCallback()) << "modulated";
    EXPECT_TRUE (container.modulationAnimating);

    (void) manager().disconnectModulator (p, 0);
    dispatchPendingMessages();
    quietFrames();
    EXPECT_FALSE (container.isCallingVBlankCallback()) << "unmodulated again";
    EXPECT_FALSE (container.modulationAnimating);

    // Comes last, after the container has left the clock again, so that the pointer is the only
    // thing that can bring it back.
    hoverCentre (container.knob);
    EXPECT_TRUE (container.isCallingVBlankCallback()) << "the pointer";
}

// The backplate needs a colour and at least one visible control. It reaches 4 px beyond the slider
// and the arrow and leaves the rest of the container clear.
TEST_F (KnobContainer, BackplateLiesBehindTheShownSliderAndArrowOnly)
{
    const auto targets = connectableParameters (0, 1);
    ASSERT_EQ (targets.size(), 1u);
    auto& container = addContainer (3, targets[0]);
    // Calls the container's own paint, which does not draw its children, so any inked pixel
    // belongs to the backplate and not to the knob, slider or arrow.
    const auto paintOwn = [&container]
    { return orvia::test::renderImage (110, 89, [&container] (juce::Graphics& g) { container.paint (g); }); };
    const juce::Colour backplate (0xff434c5a);

    // Style 3: slider at (7, 13, 15, 15), arrow at (7, 28, 15, 15).
    container.modulationBackplateColour = backplate;
    EXPECT_EQ (orvia::test::countInked (paintOwn()), 0) << "nothing shown, nothing drawn";

    connect (targets[0], 0);
    // Two connections are needed to show the arrow as well as the slider.
    connect (targets[0], 1);
    const auto picture = paintOwn();
    EXPECT_EQ (picture.getPixelAt (4, 10), backplate); // 4 px beyond the slider's corner
    // This point is 5 px left of the slider's edge at x = 7, just outside the 4 px margin.
    EXPECT_EQ (picture.getPixelAt (2, 10).getAlpha(), 0);
    EXPECT_EQ (picture.getPixelAt (14, 33), backplate); // inside the arrow
    // The arrow ends at y = 28 + 15 = 43, so a point at 52 is 9 px below it and stays clear.
    EXPECT_EQ (picture.getPixelAt (14, 52).getAlpha(), 0);

    // The controls are still shown here, so a transparent colour is enough on its own to switch
    // the backplate off.
    container.modulationBackplateColour = juce::Colours::transparentBlack;
    EXPECT_EQ (orvia::test::countInked (paintOwn()), 0);
}
} // namespace
