/*
 * Checks a modulation drag handle through its drag description, the pixels it paints, its repaint
 * requests and its reaction to the mouse. Most tests build a handle with makeSource, change the
 * selected modulator, the pointer or the message queue, and then read a snapshot or a counter.
 * State that travels by message shows only once the queue has run, so the tests pump or dispatch
 * before they check it. The last test places a handle in a whole editor and follows one drag from
 * press to release.
 */
#include "ui/modulation/TVKModulationDragSource.h"

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "ui/controls/modulation/ModulationControlTestSupport.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/RepaintRequests.h"

namespace orvia::test::dragsource
{
namespace
{
juce::Image render (TVKModulationDragSource& source)
{
    // The snapshot paints the component into an image of its own, so a handle can be examined
    // without a window.
    return source.createComponentSnapshot (source.getLocalBounds());
}

bool sameColour (juce::Colour seen, juce::uint32 expected)
{
    // The match is approximate, with 6 as the tolerance; the colours told apart in these tests
    // differ by far more than that in at least one channel.
    return near (seen, expected, 6);
}
} // namespace

class ModulationDragSourceTest : public ModulationControlSuite
{
protected:
    void SetUp() override { ORVIA_SKIP_WITHOUT_DISPLAY(); }

    void TearDown() override
    {
        // A test's handle is a local and has already left the window by now; the window then goes
        // before the base class cleans up.
        window.reset();
        ModulationControlSuite::TearDown();
    }

    // An index of -2 means that setSourceIndex is not called at all, which leaves the handle as
    // constructed. The default bounds put the centre at (20, 20), and the fixed pixel positions in
    // the tests below count on that.
    std::unique_ptr<TVKModulationDragSource> makeSource (int index, juce::Rectangle<int> bounds = { 0, 0, 40, 40 })
    {
        auto source = std::make_unique<TVKModulationDragSource> (realInterface());
        if (index != -2)
            source->setSourceIndex (index);
        source->setBounds (bounds);
        return source;
    }

    std::unique_ptr<DesktopWindow> window;
};

TEST_F (ModulationDragSourceTest, DescriptionNamesTheModulator)
{
    auto unset = makeSource (-2);
    EXPECT_TRUE (unset->getDragDescription().isVoid());

    for (const auto m : { 0, 1, 7, 19 })
    {
        auto source = makeSource (m);
        const auto& description = source->getDragDescription();
        // The size and type checks are assertions because the lines below index into the array.
        ASSERT_TRUE (description.isArray()) << m;
        ASSERT_EQ (description.size(), 2) << m;
        EXPECT_TRUE (description[0].isString()) << m;
        EXPECT_EQ (description[0].toString(), "modulation source") << m;
        EXPECT_TRUE (description[1].isInt()) << m;
        EXPECT_EQ (static_cast<int> (description[1]), m) << m;
    }

    auto source = makeSource (3);
    source->setSourceIndex (4);
    EXPECT_EQ (source->getDragDescription().size(), 2) << "rebuilt, not appended to";
}

// The circle's colour at its edge (flat style, clear of the arrows) for each
// index against the selected modulator: only the active one is yellow, and an
// unset source never, even with nothing selected.
TEST_F (ModulationDragSourceTest, ActiveModulatorDrawsInTheActiveColour)
{
    struct Case
    {
        int index;
        int selected;
        juce::uint32 colour;
    };

    for (const auto& c : { Case { -2, -1, 0xFF8D7AFF }, Case { 4, 4, 0xFFFBCB15 }, Case { 4, 5, 0xFF8D7AFF },
                           Case { 0, -1, 0xFF8D7AFF } })
    {
        // The selection carries over from one pass to the next. Without this, the last case, which
        // selects nothing itself, would still run with modulator 5 selected.
        restHighlight();
        if (c.selected >= 0)
            highlight().setSelectedModulator (c.selected);

        auto source = makeSource (c.index);
        const auto image = render (*source);
        EXPECT_TRUE (sameColour (image.getPixelAt (20, 4), c.colour))
            << "index " << c.index << " seen " << image.getPixelAt (20, 4).toDisplayString (true);
    }
}

TEST_F (ModulationDragSourceTest, HighlightChangesRepaintOnlyWhenTheLightChanges)
{
    juce::Component holder;
    holder.setBounds (0, 0, 200, 100);
    auto source = makeSource (6, { 10, 10, 20, 20 });
    auto& requests = RepaintRequests::install (*source);
    holder.addAndMakeVisible (*source);
    // Adding the handle causes repaints of its own; they must settle before the baseline is read.
    pumpMessages (50);

    const auto quiet = requests.count;
    highlight().setSelectedModulator (8);
    // Proving that nothing happens takes a fixed wait, while the positive check below can stop at
    // the first repaint.
    pumpMessages (100);
    EXPECT_EQ (requests.count, quiet) << "another modulator: still unlit";

    highlight().setSelectedModulator (6);
    EXPECT_TRUE (pumpUntil ([&] { return requests.count > quiet; })) << "its own modulator lights it";
}

TEST_F (ModulationDragSourceTest, SmallDiameterCentresCircleShadowAndArrows)
{
    auto source = std::make_unique<TVKModulationDragSource> (realInterface());
    source->setSourceIndex (2);
    source->setCircleDiameter (13.0f);
    source->setBounds (0, 0, 41, 31);

    // The square is centred in the bounds: (41 - 13) / 2 = 14 across and (31 - 13) / 2 = 9 down.
    const juce::Rectangle<float> square (14.0f, 9.0f, 13.0f, 13.0f);
    EXPECT_EQ (source->getCircleArea(), square);
    EXPECT_EQ (source->outline.getBounds(), square);

    const auto image = render (*source);
    const auto outside = image.getBounds().toFloat();
    int inkOutside = 0;
    // Each pixel is judged by its centre, hence the 0.5, and the square grows by 1 px so that soft
    // edges are not counted. It then starts at x = 13: pixel 13 (centre 13.5) is inside, pixel 12
    // (centre 12.5) is outside.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! square.expanded (1.0f).contains (static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f) &&
                image.getPixelAt (x, y).getAlpha() > 0)
                ++inkOutside;
    EXPECT_EQ (inkOutside, 0) << "in " << outside.toString();
    // This pixel's centre lies 5 px above the circle's centre (20.5, 15.5), within the radius of
    // 6.5.
    EXPECT_TRUE (sameColour (image.getPixelAt (20, 10), 0xFF8D7AFF)) << "circle inside the square";
    // Horizontal arrows: the left apex sits 2 px inside the square, dark.
    EXPECT_TRUE (sameColour (image.getPixelAt (17, 15), 0xFF1C1F24));
}

// Whether the arrows point up and down: the dark apex of the up arrow sits
// above the centre, where the left and right arrows leave the circle's colour.
bool arrowsVertical (TVKModulationDragSource& source)
{
    // The probe sits 14 px above the centre of a 40 by 40 handle, so it is valid only for
    // makeSource's default bounds.
    const auto image = source.createComponentSnapshot (source.getLocalBounds());
    return sameColour (image.getPixelAt (20, 6), 0xFF1C1F24);
}

TEST_F (ModulationDragSourceTest, ArrowsStayVerticalUntilTheDragFinishes)
{
    window = std::make_unique<DesktopWindow> (juce::Rectangle<int> { 20, 20, 200, 100 });
    auto source = makeSource (2);
    window->addAndMakeVisible (*source);
    ModulationMouse mouse;
    mouse.moveTo (*window, { 150, 80 });
    EXPECT_FALSE (arrowsVertical (*source));

    // The press alone starts the dragging state, with no movement, and the release does not end
    // it.
    mouse.press (*source, { 20, 20 });
    mouse.release (*source, { 20, 20 });
    mouse.moveTo (*window, { 150, 80 });
    EXPECT_TRUE (source->isDragging());
    EXPECT_TRUE (arrowsVertical (*source)) << "the pointer left, the drag goes on";

    // Only this message ends the state here; the dispatch delivers it before the checks.
    realInterface()->getMessageManager()->postMessage (TVKMessageNames::GLOBAL_DRAG_FINISHED);
    dispatchPendingMessages();
    EXPECT_FALSE (source->isDragging());
    EXPECT_FALSE (arrowsVertical (*source));
}

TEST_F (ModulationDragSourceTest, DisabledSourceKeepsCursorAndPaints)
{
    window = std::make_unique<DesktopWindow> (juce::Rectangle<int> { 20, 20, 200, 100 });
    juce::Component holder;
    holder.setBounds (0, 0, 60, 60);
    window->addAndMakeVisible (holder);
    auto source = makeSource (2, { 10, 10, 20, 20 });
    auto& requests = RepaintRequests::install (*source);
    holder.addAndMakeVisible (*source);

    ModulationMouse mouse;
    mouse.moveTo (*window, { 150, 80 });
    // The parent is disabled, not the handle: a JUCE component counts as disabled while any of its
    // parents is.
    holder.setEnabled (false);
    pumpMessages (50);
    // The baseline is taken after the pump, so a repaint caused by the disabling itself is not
    // blamed on the pointer.
    const auto quiet = requests.count;
    mouse.moveTo (*source, { 10, 10 });
    mouse.moveTo (*window, { 150, 80 });
    pumpMessages (50);
    EXPECT_EQ (requests.count, quiet);
    EXPECT_EQ (source->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    holder.setEnabled (true);
    mouse.moveTo (*source, { 10, 10 });
    EXPECT_EQ (source->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
}

// A real drag from a handle inside the editor: the editor reports its start
// and end, and the handle's arrows turn back.
class ModulationDragSourceEditorTest : public EditorSuite
{
};

TEST_F (ModulationDragSourceEditorTest, RealDragIsReportedByTheEditor)
{
    auto editor = openEditor (processor());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition ({ 0, 0 });
    // The editor needs a native window of its own to take part in mouse handling; 0 asks for one
    // without any style flags.
    editor->addToDesktop (0);
    editor->setVisible (true);

    TVKModulationDragSource source (&processor());
    source.setSourceIndex (1);
    source.setBounds (900, 40, 20, 20);
    editor->addAndMakeVisible (source);
    dispatchPendingMessages();

    // The recorder must listen before the press, or it could miss the start message.
    BusRecorder bus (&processor(), { TVKMessageNames::GLOBAL_DRAG_STARTED, TVKMessageNames::GLOBAL_DRAG_FINISHED });
    ModulationMouse mouse;
    mouse.press (source, { 10, 10 });
    // Positions are relative to the handle, which is 20 px high, so both moves end below it and
    // the pointer has clearly left.
    mouse.dragTo (source, { 14, 30 });
    mouse.dragTo (source, { 20, 60 });
    mouse.release (source, { 20, 60 });
    EXPECT_TRUE (pumpUntil ([&] { return bus.names.size() >= 2; }));
    EXPECT_EQ (bus.names.joinIntoString (" "), "GLOBAL_DRAG_STARTED GLOBAL_DRAG_FINISHED");
    EXPECT_FALSE (source.isDragging());
    // The handle is a local that the editor does not own, so it is taken out while both still
    // exist.
    editor->removeChildComponent (&source);
}
} // namespace orvia::test::dragsource
