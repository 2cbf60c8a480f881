/*
 * These tests put one value readout box in a real window and drive it as a user would, then check
 * what reaches the parameter, the node property, the host and the text on show. The fixture builds
 * the window and the box. Each test then binds the box either to a parameter with bind() or to a
 * property with bindProperty(), and acts on it through the mouse, hover() or type(). The
 * parameters and the node tree belong to the processor and outlive the box, so whatever a test
 * changes there has to be put back in TearDown. Many effects arrive through the message queue,
 * which is why dispatchPendingMessages() often stands between an action and its checks.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "constants/TVKParameterIdentifiers.h"
#include "services/TVKSessionInfo.h"
#include "ui/controls/knobs/KnobTestSupport.h"
#include "ui/controls/modulation/ModulationTestSupport.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TVKFonts.h"

// Value readouts in a window of the virtual display, bound to the real
// processor's parameters and node properties, clicked, dragged and typed
// into through the window as a user does.
namespace
{
using orvia::test::HostLog;
using orvia::test::MessageCounter;

constexpr int caseNode = 24;
// A property of the tests' own: bindProperty() writes it to the node tree and TearDown removes it
// again, so the tree does not carry it into the next test.
const juce::Identifier caseProperty { "ReadoutCaseValue" };
// Macro 1: a linear percent.
constexpr int macroParameter = 0;
// LFO 1 rate: hertz (mapping 0) or a tempo-synced list (mapping 1).
constexpr int lfoRateParameter = 2;

const juce::Colour baseText { 0xFFE4E4EB };
// 228 and 235 times 5/7, truncated.
const juce::Colour hoveredText { 0xFFA2A2A7 };

// Names each generated test after its case's `name` field. GoogleTest accepts only letters, digits
// and underscores here and wants no duplicates within a suite, so keep to that when adding cases.
template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& testCase)
{
    return testCase.param.name;
}

class ValueReadoutTest : public orvia::test::ModulationSuite
{
protected:
    void SetUp() override
    {
        // A skip returns from here before anything is built. `window` then stays null, which is
        // how TearDown tells that there is nothing to undo.
        ORVIA_SKIP_WITHOUT_DISPLAY();
        ModulationSuite::SetUp();
        window = std::make_unique<orvia::test::DesktopWindow> (juce::Rectangle<int> { 50, 50, 300, 200 });
        readout = std::make_unique<TVKValueReadoutSlider> (interface());
        readout->setBounds (100, 80, 90, 24);
        window->addAndMakeVisible (*readout);
        orvia::test::dispatchPendingMessages();
    }

    void TearDown() override
    {
        // The base SetUp did not run either in this case, so its TearDown is left out too.
        if (window == nullptr)
            return;

        // `host` is a member of the fixture while the parameter lives on in the processor, so the
        // listener has to come off before the fixture dies.
        if (hosted != nullptr)
            hosted->removeListener (&host);

        // The box goes before the window that holds it, and before the locks, property and mapping
        // are restored below, so it does not react to the clean-up.
        readout.reset();
        window.reset();
        // Locks are cleared whether or not the test set them, which lets a test end while its
        // binding is still locked.
        session().setParameterLocked (TVKConstants::getParameterID (target), false);
        session().setPropertyLocked (caseNode, caseProperty, false);
        nodeTree().removeProperty (caseProperty, nullptr);
        auto& rate = parameterAt (lfoRateParameter);
        // MappingChangeBringsRangeNameAndConvertersAtOnce leaves the rate on its other mapping,
        // and later tests would otherwise start from it.
        rate.setCurrentMappingSkipModel (rate.getSpec().defaultMapping);
        parameterAt (macroParameter).setValue (parameterAt (macroParameter).getDefaultValue());
        ModulationSuite::TearDown();
    }

    TVKSessionInfo& session() { return *realProcessor().getSessionInfo(); }
    // Returns a reference to the processor's own tree, so a property written through it is seen by
    // a box attached to the same node.
    juce::ValueTree& nodeTree() { return realProcessor().getParameterManager()->getNodeValueTree (caseNode); }

    // Binds the box to `index` at normalised `value`, then listens as the host.
    TVKParameter& bind (int index, float value)
    {
        auto& parameter = parameterAt (index);
        // Value and binding are set before `host` listens, so a test starts with an empty log and
        // can count exactly what its own actions send.
        parameter.setValue (value);
        readout->setParameter (index);
        parameter.addListener (&host);
        // Only one parameter is remembered for TearDown. Call bind() once per test and use
        // readout->setParameter() for further rebinding, or the first parameter keeps a listener
        // that no longer exists.
        hosted = &parameter;
        return parameter;
    }

    // Binds the box to the case property over 0..10 in steps of 0.5.
    void bindProperty (double value)
    {
        nodeTree().setProperty (caseProperty, value, nullptr);
        // The range is in place before the box attaches, so the value taken from the tree meets
        // the 0.5 steps. Stored values should lie on that grid, such as 4.5 or 7.0, if a test
        // compares them exactly.
        readout->slider.setNormalisableRange ({ 0.0, 10.0, 0.5 });
        readout->attachToValueTree (caseNode, caseProperty);
    }

    // A missing property reads as a void var, which converts to 0.0, so an expected value of 0
    // would not tell a stored zero from no property.
    double storedProperty() { return (double) nodeTree()[caseProperty]; }

    // The first parameter that takes no modulation.
    int findUnmodulatable()
    {
        for (int i = 0; i < TVKConstants::numHostParameters; ++i)
            if (! parameterAt (i).getSpec().isModulatable)
                return i;

        // Not a usable index: callers check for it before binding.
        return -1;
    }

    // Asks the look-and-feel for the text of the slider's present value, with caption, separator
    // and lock brackets, so wording can be checked without drawing.
    juce::String shownText()
    {
        return readout->readoutLookAndFeel.createText ((float) readout->slider.getValue()).getText();
    }

    // The label creates its text editor only while editing, so both conditions must hold: a
    // visible label without an editor does not count.
    bool isEditing()
    {
        return readout->textLabel->isVisible() && readout->textLabel->getCurrentTextEditor() != nullptr;
    }

    // Opens the editor with a click, types `text` and presses Return.
    void type (const juce::String& text)
    {
        mouse.click (*readout);
        // A failed assertion leaves only this helper, not the calling test, which goes on to its
        // own checks.
        auto* editor = readout->textLabel->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Return does not store the value at once. The write is still pending until the queue
        // runs, as BoxGoesWithItsEditorOpenAndATypedValuePending relies on.
        orvia::test::dispatchPendingMessages();
    }

    // The pointer moved over the box with no button held, as the window hands it on.
    void hover (juce::Point<int> local)
    {
        auto* peer = readout->getPeer();
        ASSERT_NE (peer, nullptr);
        // The peer takes positions relative to the window, so the point goes from box to screen
        // and from there to the peer. Going through the peer lets JUCE work out enter and exit
        // events itself, and the empty modifiers mean no button is down.
        const auto inPeer = peer->globalToLocal (readout->localPointToGlobal (local).toFloat());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    // The box sits at (100, 80), so this point is (40, 20) in its window, 60 px clear of the box
    // on both axes. That is enough for the box to see the pointer go.
    void leaveWindow() { hover ({ -60, -60 }); }

    // Members are destroyed in reverse order, so this one, being first, spans the life of the
    // window, the box and the mouse below.
    orvia::test::PointerLock pointerLock;
    std::unique_ptr<orvia::test::DesktopWindow> window;
    std::unique_ptr<TVKValueReadoutSlider> readout;
    orvia::test::KnobMouse mouse;
    HostLog host;
    // The parameter that `host` listens to, or null until bind() is called. It is not owned here.
    TVKParameter* hosted = nullptr;
};

TEST_F (ValueReadoutTest, HoverDimsTheValueAndACaptionInTheTextColour)
{
    bindProperty (4.5);
    auto& look = readout->readoutLookAndFeel;
    look.caption = "Rate";
    // The caption dims along with the value only while its colour equals the text colour. The
    // second half of the test gives it another colour to show the difference.
    look.captionColour = baseText;

    // Finds the colour run that covers one character. If no run does, the result is transparent
    // black, which matches none of the expected colours and so fails the check.
    const auto colourOf = [&] (int character)
    {
        const auto text = look.createText (4.5f);

        for (int i = 0; i < text.getNumAttributes(); ++i)
            if (text.getAttribute (i).range.contains (character))
                return text.getAttribute (i).colour;

        return juce::Colour();
    };

    hover ({ 10, 10 });
    EXPECT_EQ (look.textColour, hoveredText);
    // The text is "Rate  4.5": index 0 is the R, index 4 the first of the two separator spaces and
    // index 6 the digit 4.
    EXPECT_EQ (colourOf (0), hoveredText) << "the caption";
    EXPECT_EQ (colourOf (4), hoveredText) << "the separator takes the caption's colour";
    EXPECT_EQ (colourOf (6), hoveredText) << "the value";
    EXPECT_EQ (readout->slider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    // A caption of its own colour keeps it.
    look.captionColour = juce::Colour (0xFF8D7AFF);
    EXPECT_EQ (colourOf (0), juce::Colour (0xFF8D7AFF));
    EXPECT_EQ (colourOf (6), hoveredText);

    leaveWindow();
    EXPECT_EQ (look.textColour, baseText);

    // Drawn: the brightest ink of a hovered value is the dimmed colour.
    look.caption = {};
    look.font = TVKFonts::inter14();
    // Only fully opaque pixels count, since the soft edges of glyphs are blends and do not carry
    // the exact ink. Red alone is enough to tell the two colours apart, 0xE4 against 0xA2.
    const auto brightestRed = [&]
    {
        const auto image = orvia::test::freshSnapshot (*readout);
        int red = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() == 255)
                    red = juce::jmax (red, (int) image.getPixelAt (x, y).getRed());

        return red;
    };

    EXPECT_EQ (brightestRed(), 0xE4);
    hover ({ 10, 10 });
    EXPECT_EQ (brightestRed(), 0xA2);

    // A press restores the full colour.
    mouse.press (*readout, { 10, 10 });
    EXPECT_EQ (look.textColour, baseText);
    mouse.release (*readout, { 10, 10 });
}

// While the bound parameter or property is locked, the caption is bracketed
// or, without one, the value.
struct LockCase
{
    const char* name;
    bool property;
    const char* caption;
    const char* expected;
};

class ReadoutLockTest : public ValueReadoutTest, public ::testing::WithParamInterface<LockCase>
{
};

TEST_P (ReadoutLockTest, LockedBindingBracketsCaptionOrValue)
{
    const auto param = GetParam();
    readout->setTextConverters ([] (float value, bool) { return juce::String (value, 1) + " u"; },
                                [] (const juce::String& text) { return (float) text.getDoubleValue(); });

    if (param.property)
    {
        bindProperty (2.5);
        session().setPropertyLocked (caseNode, caseProperty, true);
    }
    else
    {
        bind (target, 0.5f);
        // Replaces the converter set above. What `target` reads at 0.5 depends on its mapping, so
        // the text is fixed at "2.5 u" and parameter and property cases can share the same
        // expected strings.
        readout->setTextConverters ([] (float, bool) { return juce::String ("2.5 u"); },
                                    [] (const juce::String&) { return 0.0f; });
        session().setParameterLocked (TVKConstants::getParameterID (target), true);
    }

    readout->readoutLookAndFeel.caption = param.caption;
    EXPECT_EQ (shownText(), juce::String (param.expected));

    // The binding is still locked here. Only the display flag changes, which shows that the
    // brackets need both the lock and the flag.
    readout->readoutLookAndFeel.showLockState = false;
    EXPECT_FALSE (shownText().containsChar ('['));
}

INSTANTIATE_TEST_SUITE_P (Bindings, ReadoutLockTest,
                          ::testing::Values (LockCase { "ParameterWithCaption", false, "Gain", "[Gain]  2.5 u" },
                                             LockCase { "ParameterWithoutCaption", false, "", "[2.5 u]" },
                                             LockCase { "PropertyWithCaption", true, "Rate", "[Rate]  2.5 u" },
                                             LockCase { "PropertyWithoutCaption", true, "", "[2.5 u]" }),
                          caseName<LockCase>);

TEST_F (ValueReadoutTest, UnlockedTextIsCaptionSeparatorAndValue)
{
    // No converter is set, so the box's default one prints 2.5 without a unit. The separator is
    // read each time the text is built, so the change below shows without binding again.
    bindProperty (2.5);
    readout->readoutLookAndFeel.caption = "Rate";
    EXPECT_EQ (shownText(), "Rate  2.5");
    readout->readoutLookAndFeel.separator = ": ";
    EXPECT_EQ (shownText(), "Rate: 2.5");
}

// Typed text goes through the converter and is limited to the range; it is
// written without a change gesture.
struct TypedCase
{
    const char* name;
    const char* text;
    enum Expect
    {
        rangeStart,
        rangeEnd,
        // The text is not a number, so the expected value is whatever the mapping's own converter
        // makes of it, limited to the range.
        converted
    } expect;
};

class ReadoutTypingTest : public ValueReadoutTest, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P (ReadoutTypingTest, TypedParameterValueIsConvertedAndLimited)
{
    const auto param = GetParam();
    auto& parameter = bind (macroParameter, 0.5f);
    const auto& mapping = parameter.getCurrentMapping();

    type (param.text);

    // The two out-of-range cases name the exact end they must reach. The other case runs the
    // mapping's converter, so the test holds whatever value that converter gives for "abc" or an
    // empty text.
    const auto expected =
        param.expect == TypedCase::rangeStart ? mapping.range.start
        : param.expect == TypedCase::rangeEnd
            ? mapping.range.end
            : juce::jlimit (mapping.range.start, mapping.range.end, (double) mapping.textToValue (param.text));
    EXPECT_NEAR (readout->slider.getValue(), expected, 1.0e-4);
    EXPECT_NEAR (parameter.getValue(), (float) mapping.range.convertTo0to1 (expected), 1.0e-5f);
    EXPECT_FALSE (isEditing());
    // The click that opened the editor is the slider's own (empty) gesture;
    // the typed value comes after it, outside any gesture.
    ASSERT_FALSE (host.entries.empty());
    EXPECT_FALSE (host.entries.back().gesture) << "typed values make no gesture";
    // Equal counts of both kinds of gesture notice mean that no gesture is left open.
    EXPECT_EQ (host.count (true), host.count (false));
}

INSTANTIATE_TEST_SUITE_P (Texts, ReadoutTypingTest,
                          ::testing::Values (TypedCase { "AboveTheRange", "100000", TypedCase::rangeEnd },
                                             TypedCase { "BelowTheRange", "-100000", TypedCase::rangeStart },
                                             TypedCase { "NoNumber", "abc", TypedCase::converted },
                                             TypedCase { "Empty", "", TypedCase::converted }),
                          caseName<TypedCase>);

TEST_F (ValueReadoutTest, TypedPropertyValueUsesTheDefaultConverterAndTheSliderRange)
{
    bindProperty (4.0);
    // A start of 1 makes the limit visible: "abc" reads as 0 and must be stored as 1, whereas a
    // range from 0 would store 0 with or without limiting. The bound 4.0 lies in both ranges, so
    // this change does not move it.
    readout->slider.setNormalisableRange ({ 1.0, 10.0, 0.5 });

    type ("12");
    EXPECT_DOUBLE_EQ (storedProperty(), 10.0);
    type ("abc");
    EXPECT_DOUBLE_EQ (storedProperty(), 1.0) << "the default converter reads 0, limited to the start";
    type ("6.5");
    EXPECT_DOUBLE_EQ (storedProperty(), 6.5);

    // Typing what the box last held, after it changed elsewhere, still counts.
    nodeTree().setProperty (caseProperty, 2.0, nullptr);
    type ("6.5");
    EXPECT_DOUBLE_EQ (storedProperty(), 6.5);
}

TEST_F (ValueReadoutTest, EditorOpensOnTheShownValueAndCloses)
{
    bindProperty (4.5);
    mouse.click (*readout);
    ASSERT_TRUE (isEditing());
    // Label and slider take turns: the slider is hidden while the editor is open and comes back
    // when it closes.
    EXPECT_FALSE (readout->slider.isVisible());

    auto* editor = readout->textLabel->getCurrentTextEditor();
    EXPECT_EQ (editor->getText(), "4.5");
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 3)) << "all selected, ready to type over";

    // Escape drops the edit, so the stored 4.5 must survive, unlike with Return in type().
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE (readout->textLabel->isVisible());
    EXPECT_TRUE (readout->slider.isVisible());
    EXPECT_DOUBLE_EQ (storedProperty(), 4.5);
}

TEST_F (ValueReadoutTest, DoubleClickOnParameterDisconnectsEveryModulatorAndResets)
{
    auto& parameter = bind (target, 0.9f);
    // Two modulators are connected, because with one the test could not tell disconnecting all
    // from disconnecting the first.
    connect (amountModulator, 0.3f);
    connect (otherModulator, 0.2f);
    ASSERT_EQ (manager().getNumConnectedModulators (target), 2);

    mouse.doubleClick (*readout);
    orvia::test::dispatchPendingMessages();

    EXPECT_EQ (manager().getNumConnectedModulators (target), 0);
    EXPECT_FLOAT_EQ (parameter.getValue(), parameter.getDefaultValue());
    // A single click opens the editor, and a double click begins with one, so the reset also has
    // to leave the editor closed and the slider back in view.
    EXPECT_FALSE (isEditing());
    EXPECT_TRUE (readout->slider.isVisible());
}

// A property-bound box resets on a double click only with resetEnabled; its
// default is snapped to the slider's range and the owner hears of it.
struct PropertyResetCase
{
    const char* name;
    bool resetEnabled;
    double expected;
    int ownerCalls;
};

class ReadoutPropertyResetTest : public ValueReadoutTest, public ::testing::WithParamInterface<PropertyResetCase>
{
};

TEST_P (ReadoutPropertyResetTest, DoubleClickClosesTheEditorAndResetsWhenEnabled)
{
    const auto param = GetParam();
    bindProperty (7.0);
    // Deliberately off the 0.5 grid: 3.3 / 0.5 is 6.6, which rounds to 7 steps, so the reset
    // stores 3.5.
    readout->defaultValue = 3.3f;
    readout->resetEnabled = param.resetEnabled;
    int ownerCalls = 0;
    // Hooked up after binding, so the count covers the double click alone and not the first value
    // the box took on.
    readout->slider.onValueChange = [&] { ++ownerCalls; };

    mouse.doubleClick (*readout);
    orvia::test::dispatchPendingMessages();

    EXPECT_DOUBLE_EQ (storedProperty(), param.expected);
    EXPECT_EQ (ownerCalls, param.ownerCalls);
    EXPECT_FALSE (isEditing());
    EXPECT_TRUE (readout->slider.isVisible());
}

INSTANTIATE_TEST_SUITE_P (Settings, ReadoutPropertyResetTest,
                          ::testing::Values (PropertyResetCase { "ResetEnabled", true, 3.5, 1 },
                                             PropertyResetCase { "ResetDisabled", false, 7.0, 0 }),
                          caseName<PropertyResetCase>);

TEST_F (ValueReadoutTest, DragIsOneGestureAndNeverOpensTheEditor)
{
    auto& parameter = bind (target, 0.2f);
    const auto centre = readout->getLocalBounds().getCentre();
    mouse.press (*readout, centre);

    // Upward is negative y. The five moves end 50 px above the centre, where the button is
    // released, and the release itself adds no sixth value to the log.
    for (int step = 1; step <= 5; ++step)
        mouse.dragTo (*readout, centre + juce::Point<int> (0, -10 * step));

    mouse.release (*readout, centre + juce::Point<int> (0, -50));

    EXPECT_FALSE (isEditing());
    EXPECT_EQ (host.count (true), 1);
    EXPECT_EQ (host.count (false), 1);
    EXPECT_EQ (host.values().size(), 5u) << "every drag step is written inside the gesture";
    // 250 px of vertical drag cover the normalised range (then the
    // mapping snaps).
    const auto& range = parameter.getCurrentMapping().range;
    // Follows the same path as the drag. The starting 0.2 is snapped to a legal plain value,
    // turned back into 0..1, raised by 50 / 250 = 0.2 and snapped again. Without snapping it would
    // end at 0.4.
    const auto expected = range.snapToLegalValue (range.convertFrom0to1 (
        range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (0.2))) + 50.0 / 250.0));
    EXPECT_NEAR (parameter.getPlainValue(), expected, 1.0e-4);
}

TEST_F (ValueReadoutTest, CtrlClickOnModulatableParameterOpensTheMatrixInstead)
{
    bind (target, 0.5f);
    manager().matrixViewAvailable = true;
    // The container is a child of the box only while the bound parameter takes modulation, so this
    // checks the setup before the click is judged.
    ASSERT_EQ (readout->modulationContainer->getParentComponent(), readout.get());
    MessageCounter opened (interface(), "OPEN_MOD_MATRIX");

    mouse.click (*readout, juce::ModifierKeys::commandModifier);
    orvia::test::dispatchPendingMessages();

    EXPECT_EQ (opened.count, 1);
    EXPECT_EQ (matrix().selectedParameter, target);
    EXPECT_FALSE (isEditing());

    // A plain click still edits.
    mouse.click (*readout);
    // The first click opened no editor, so this one starts from a closed box. The unchanged count
    // below shows that a plain click does not ask for the matrix.
    EXPECT_TRUE (isEditing());
    EXPECT_EQ (opened.count, 1);
}

TEST_F (ValueReadoutTest, DropOnTheContainerConnectsAndOpensTheMatrixOnTheParameter)
{
    bind (target, 0.5f);
    manager().matrixViewAvailable = true;
    MessageCounter opened (interface(), "OPEN_MOD_MATRIX");
    auto& container = *readout->modulationContainer;
    // Built element by element: a braced pair would pick the array's
    // (pointer, count) constructor.
    juce::Array<juce::var> items;
    // The drag description is a two-element array, the text tag first and the modulator's index
    // second, and the container must recognise it as such.
    items.add ("modulation source");
    items.add (amountModulator);
    const juce::var description (items);
    const juce::DragAndDropTarget::SourceDetails details (description, readout.get(), { 5, 5 });

    // The test calls the drop handler itself, so it first asks the question that JUCE's drag
    // container would ask before delivering a drop.
    ASSERT_TRUE (container.isInterestedInDragSource (details));
    container.itemDropped (details);
    orvia::test::dispatchPendingMessages();

    EXPECT_TRUE (manager().isModulatorConnected (target, amountModulator));
    EXPECT_EQ (opened.count, 1);
    EXPECT_EQ (matrix().selectedParameter, target);
}

TEST_F (ValueReadoutTest, ContainerCoversOnlyModulatableParameters)
{
    const auto plain = findUnmodulatable();
    ASSERT_GE (plain, 0);

    bind (plain, 0.5f);
    EXPECT_EQ (readout->modulationContainer->getParentComponent(), nullptr);
    EXPECT_FALSE (readout->modulationContainer->isBound());

    // Rebinds without bind(), so `hosted` still names the parameter that carries `host`.
    readout->setParameter (target);
    EXPECT_EQ (readout->modulationContainer->getParentComponent(), readout.get());
    // JUCE keeps children in back-to-front order, so the last index is the front. There the
    // container lies over the label and the slider.
    EXPECT_EQ (readout->getIndexOfChildComponent (readout->modulationContainer.get()),
               readout->getNumChildComponents() - 1)
        << "topmost";
    EXPECT_TRUE (readout->modulationContainer->isBound());
    EXPECT_EQ (readout->modulationContainer->getBounds(), readout->getLocalBounds());

    readout->setParameter (plain);
    EXPECT_EQ (readout->modulationContainer->getParentComponent(), nullptr);
    EXPECT_FALSE (readout->modulationContainer->isBound());
}

// A disabled box, or one in a disabled parent, draws its background at alpha
// 191, ignores clicks and shows the normal cursor.
struct DisabledCase
{
    const char* name;
    bool disableParent;
};

class ReadoutDisabledTest : public ValueReadoutTest, public ::testing::WithParamInterface<DisabledCase>
{
};

TEST_P (ReadoutDisabledTest, DisabledBoxIgnoresClicks)
{
    bindProperty (4.5);
    readout->drawBackground = true;
    // Away from the text: the background alone.
    const juce::Point<int> corner { 6, 12 };

    auto image = orvia::test::freshSnapshot (*readout);
    EXPECT_EQ (image.getPixelAt (corner.x, corner.y), juce::Colour (0xFF282C33));

    // JUCE's isEnabled() is false for a component whose parent is disabled, so the box has to look
    // and act the same in both cases, although it is switched off directly in only one.
    if (GetParam().disableParent)
        window->setEnabled (false);
    else
        readout->setEnabled (false);

    image = orvia::test::freshSnapshot (*readout);
    EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0xBF);
    // Stored premultiplied: a channel may come back one lower.
    const auto pixel = image.getPixelAt (corner.x, corner.y);
    EXPECT_NEAR (pixel.getRed(), 0x28, 1);
    EXPECT_NEAR (pixel.getGreen(), 0x2C, 1);
    EXPECT_NEAR (pixel.getBlue(), 0x33, 1);

    // The handlers are called directly, so it is the box's own check for being disabled that is
    // tested, whatever the window would have delivered.
    readout->mouseEnter (orvia::test::pressOn (readout->slider, { 10.0f, 10.0f }, {}));
    EXPECT_EQ (readout->slider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (readout->readoutLookAndFeel.textColour, baseText);

    readout->mouseUp (orvia::test::pressOn (readout->slider, { 10.0f, 10.0f }));
    EXPECT_FALSE (isEditing());

    window->setEnabled (true);
    readout->setEnabled (true);
}

INSTANTIATE_TEST_SUITE_P (Where, ReadoutDisabledTest,
                          ::testing::Values (DisabledCase { "Box", false }, DisabledCase { "Parent", true }),
                          caseName<DisabledCase>);

TEST_F (ValueReadoutTest, MappingChangeBringsRangeNameAndConvertersAtOnce)
{
    auto& rate = bind (lfoRateParameter, 0.5f);
    EXPECT_EQ (readout->getName(), rate.name);
    readout->setTextConverters ([] (float, bool) { return juce::String ("mine"); },
                                [] (const juce::String&) { return 0.0f; });
    ASSERT_EQ (shownText(), "mine");

    // Flips between the two mappings, 0 to 1 or 1 to 0, so the range changes whichever one was
    // current.
    rate.setCurrentMappingSkipModel (1 - rate.getCurrentMappingIndex());
    orvia::test::dispatchPendingMessages();

    // Fetched after the switch, since a reference taken earlier would describe the mapping that
    // was left.
    const auto& mapping = rate.getCurrentMapping();
    EXPECT_DOUBLE_EQ (readout->slider.getMinimum(), mapping.range.start);
    EXPECT_DOUBLE_EQ (readout->slider.getMaximum(), mapping.range.end);
    EXPECT_DOUBLE_EQ (readout->slider.getInterval(), mapping.range.interval);
    EXPECT_EQ (readout->getName(), rate.name);
    EXPECT_EQ (shownText(), mapping.valueToText ((float) readout->slider.getValue(), true))
        << "the mapping's converter replaces the one set before";
    EXPECT_FLOAT_EQ (readout->readoutLookAndFeel.textToValue ("1/4"), mapping.textToValue ("1/4"));
}

TEST_F (ValueReadoutTest, ParameterChangesMoveTheBoxWithoutWritingBack)
{
    auto& parameter = bind (target, 0.25f);
    EXPECT_NEAR (readout->slider.getValue(), parameter.getPlainValue(), 1.0e-5);

    // The test's own setValue() puts no value in the host's log, so an entry there could only be
    // the box sending back what it was just told.
    parameter.setValue (0.75f);
    orvia::test::dispatchPendingMessages();
    EXPECT_NEAR (readout->slider.getValue(), parameter.getPlainValue(), 1.0e-5);
    EXPECT_TRUE (host.values().empty()) << "an echo is not sent back to the host";
}

// The right-click menu of a property-bound box.
struct PropertyMenuCase
{
    const char* name;
    bool resetEnabled;
    bool lockable;
    bool locked;
    // Item ID and text in menu order. The ID belongs to the action and not to the position: Lock
    // keeps 2 even when Reset is not offered.
    std::vector<std::pair<int, const char*>> items;
};

class ReadoutPropertyMenuTest : public ValueReadoutTest, public ::testing::WithParamInterface<PropertyMenuCase>
{
};

TEST_P (ReadoutPropertyMenuTest, MenuOffersResetAndLockAsConfigured)
{
    const auto& param = GetParam();
    bindProperty (4.5);
    readout->resetEnabled = param.resetEnabled;
    // The qualified name picks the flag of the property side of the box, which is the one the
    // property menu follows.
    readout->TVKValueTreeControlBase::isLockable = param.lockable;
    session().setPropertyLocked (caseNode, caseProperty, param.locked);

    const auto menu = readout->createPropertyMenu();
    std::vector<std::pair<int, juce::String>> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.emplace_back (it.getItem().itemID, it.getItem().text);

    // Fatal on purpose, because the loop below uses one index for both lists.
    ASSERT_EQ (items.size(), param.items.size());

    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].first, param.items[i].first);
        EXPECT_EQ (items[i].second, juce::String (param.items[i].second));
    }
}

INSTANTIATE_TEST_SUITE_P (
    Settings, ReadoutPropertyMenuTest,
    ::testing::Values (PropertyMenuCase { "ResetAndLock", true, true, false, { { 1, "Reset" }, { 2, "Lock" } } },
                       PropertyMenuCase { "ResetAndUnlock", true, true, true, { { 1, "Reset" }, { 2, "Unlock" } } },
                       PropertyMenuCase { "LockOnly", false, true, false, { { 2, "Lock" } } },
                       PropertyMenuCase { "ResetOnly", true, false, false, { { 1, "Reset" } } },
                       PropertyMenuCase { "Nothing", false, false, false, {} }),
    caseName<PropertyMenuCase>);

TEST_F (ValueReadoutTest, PropertyMenuChoicesLockAndReset)
{
    bindProperty (7.0);
    readout->defaultValue = 2.0f;
    readout->resetEnabled = true;

    readout->performPropertyMenuResult (TVKValueReadoutSlider::lockItem);
    EXPECT_TRUE (session().isPropertyLocked (caseNode, caseProperty));
    EXPECT_EQ (shownText(), "[7]");
    // The same item toggles: chosen on a locked property, it unlocks.
    readout->performPropertyMenuResult (TVKValueReadoutSlider::lockItem);
    EXPECT_FALSE (session().isPropertyLocked (caseNode, caseProperty));

    // JUCE reports 0 when a menu is dismissed without a choice, so this must change nothing.
    readout->performPropertyMenuResult (0);
    EXPECT_DOUBLE_EQ (storedProperty(), 7.0);
    readout->performPropertyMenuResult (TVKValueReadoutSlider::resetItem);
    EXPECT_DOUBLE_EQ (storedProperty(), 2.0);

    // A right press shows the menu and never edits.
    mouse.press (*readout, { 10, 10 }, juce::ModifierKeys::rightButtonModifier);
    // The menu opens on the press, so it is closed before the button comes up.
    EXPECT_TRUE (orvia::test::closeMenus());
    mouse.release (*readout, { 10, 10 });
    EXPECT_FALSE (isEditing());
}

// A right press shows the parameter's menu on a parameter-bound box and no
// menu on an unbound one; neither edits.
TEST_F (ValueReadoutTest, RightPressShowsTheBindingsMenu)
{
    const auto rightPress = [&]
    {
        mouse.press (*readout, { 10, 10 }, juce::ModifierKeys::rightButtonModifier);
        const auto shown = orvia::test::closeMenus();
        mouse.release (*readout, { 10, 10 });
        return shown;
    };

    // Has to come first, while the box has no binding yet.
    EXPECT_FALSE (rightPress()) << "unbound";
    bind (target, 0.5f);
    EXPECT_TRUE (rightPress());
    EXPECT_FALSE (isEditing());
}

TEST_F (ValueReadoutTest, DraggedPropertyIsWrittenAsTheSlidersValue)
{
    bindProperty (5.0);
    EXPECT_DOUBLE_EQ (readout->slider.getValue(), 5.0);

    const auto centre = readout->getLocalBounds().getCentre();
    mouse.press (*readout, centre);
    mouse.dragTo (*readout, centre + juce::Point<int> (0, -25));
    mouse.release (*readout, centre + juce::Point<int> (0, -25));
    // 25 px of 250 are a tenth of 0..10.
    EXPECT_DOUBLE_EQ (storedProperty(), 6.0);

    nodeTree().setProperty (caseProperty, 2.5, nullptr);
    // Checked without dispatching, because value trees call their listeners synchronously.
    // Parameter changes, by contrast, are checked after the queue has run.
    EXPECT_DOUBLE_EQ (readout->slider.getValue(), 2.5);
}
} // namespace

// What outlives a box: its parameter, its tree, an open menu.
class ReadoutLifetime : public ValueReadoutTest
{
};

TEST_F (ReadoutLifetime, DestroyedBoxHearsNothingMoreFromItsBindings)
{
    bind (target, 0.5f);
    // A second box, so that one is bound to a parameter and the other to a property at the same
    // time. It has no window, as only its binding matters here.
    auto property = std::make_unique<TVKValueReadoutSlider> (interface());
    nodeTree().setProperty (caseProperty, 1.0, nullptr);
    property->attachToValueTree (caseNode, caseProperty);

    readout.reset();
    property.reset();
    // Both boxes are gone by now. The value, the property and the connection are each changed in
    // turn, and the dispatch then delivers whatever was queued. A callback still aimed at a box
    // would run on freed memory.
    parameterAt (target).setValue (0.25f);
    nodeTree().setProperty (caseProperty, 2.0, nullptr);
    manager().connectModulator (target, amountModulator, true);
    orvia::test::dispatchPendingMessages();
    EXPECT_TRUE (manager().isModulatorConnected (target, amountModulator));
}

TEST_F (ReadoutLifetime, MenuClosingAfterTheBoxIsGoneDoesNothing)
{
    bindProperty (7.0);
    readout->resetEnabled = true;
    mouse.press (*readout, { 10, 10 }, juce::ModifierKeys::rightButtonModifier);
    mouse.release (*readout, { 10, 10 });
    readout.reset();

    // True here means the menu outlived its box. Closing it still produces a result, which must
    // find no box to act on and leave 7.0 in the tree.
    EXPECT_TRUE (orvia::test::closeMenus());
    EXPECT_DOUBLE_EQ (storedProperty(), 7.0);
}

TEST_F (ReadoutLifetime, BoxGoesWithItsEditorOpenAndATypedValuePending)
{
    bindProperty (7.0);
    mouse.click (*readout);
    auto* editor = readout->textLabel->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("3");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Destroyed before the queue runs, while the typed 3 is still waiting. The editor belongs to
    // the box, so `editor` must not be used after this.
    readout.reset();

    orvia::test::dispatchPendingMessages();
    EXPECT_DOUBLE_EQ (storedProperty(), 7.0) << "the typed value went with the box";
}
