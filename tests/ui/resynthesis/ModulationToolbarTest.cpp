/*
 * Places a modulation toolbar in an open editor window, drives it through the state tree, posted
 * messages, mouse input and audio blocks, then checks its components, pixels and reported
 * latencies. The tests work on one state tree held by the pitch detection node, so the main
 * fixture writes the mode and the dry retuning switch back to 0 and false before and after each
 * test. Checks follow a dispatch of pending messages, because a change may reach the views through
 * the message queue. The lifetime test builds its own window and toolbar instead, since it has to
 * destroy them while messages are still queued.
 */
#include "ui/resynthesis/TVKVocoderModulationToolbar.h"

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "nodes/TVKVocoderPitchCorrectionNode.h"
#include "parameters/TVKParameterManager.h"
#include "parameters/TVKParameterSpec.h"
#include "support/BlockCounts.h"
#include "ui/controls/modulation/ModulationControlTestSupport.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/ViewRegistrations.h"

#include <optional>
#include <set>

// The modulation toolbar inside the assembled plug-in's editor window, where
// the main view places it: its children, the macros' handles and help, and
// the Dry Retuning switch with the mode, the stored switch and the latency
// the host is told.
namespace orvia::test::toolbar
{
namespace
{
namespace PitchKeys = TVKConstants::PitchDetectionKeys;

// Counts only while it is in scope: the constructor registers it and the destructor removes it, so
// the graph must outlive it.
struct RebuildCounter final : TVKAudioGraphManagerInterface::GraphListener
{
    explicit RebuildCounter (TVKAudioGraphManagerInterface& graphToUse) : graph (graphToUse)
    {
        graph.addGraphListener (this);
    }
    ~RebuildCounter() override { graph.removeGraphListener (this); }
    void audioGraphRebuilt() override { ++count; }

    TVKAudioGraphManagerInterface& graph;
    int count = 0;
};

// Pixels of a picture in `area` drawn clearly in the accent purple rather than grey.
int purplePixels (const juce::Image& picture, juce::Rectangle<int> area)
{
    int count = 0;

    // The right and bottom edges are exclusive: an area of (26, 48, 20, 6) reads x 26 to 45 and y
    // 48 to 53.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = picture.getPixelAt (x, y);
            // Grey has equal channels and never passes. Red 120 with blue 200 counts, red 120 with
            // blue 160 does not, because the lead must exceed 40.
            count += c.getBlue() > c.getRed() + 40 ? 1 : 0;
        }

    return count;
}

// The brightest red channel in `area`: the caption's ink.
int brightest (const juce::Image& picture, juce::Rectangle<int> area)
{
    // Starting from 0 means an empty area gives 0.
    int most = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            most = std::max (most, static_cast<int> (picture.getPixelAt (x, y).getRed()));

    return most;
}
} // namespace

class ModulationToolbarTest : public EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        // Both properties are written before the editor and toolbar exist, so the views are built
        // from mode 0 with the switch off.
        tree().setProperty (PitchKeys::globalSynthMode, 0, nullptr);
        tree().setProperty (PitchKeys::dryPitchCorrectionActive, false, nullptr);
        editor = openEditor (processor());
        // A failed assertion here skips the test body but TearDown still runs, which is why it
        // checks both pointers for null.
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition ({ 0, 0 });
        editor->addToDesktop (0);
        editor->setVisible (true);
        toolbar = std::make_unique<TVKVocoderModulationToolbar> (&processor());
        toolbar->setBounds (0, 496, 1010, 70);
        // Passing a reference leaves ownership with the fixture's unique_ptr; the editor only
        // holds the toolbar as a child.
        editor->addAndMakeVisible (*toolbar);
        dispatchPendingMessages();
    }

    void TearDown() override
    {
        // The toolbar is detached and destroyed while its parent editor still exists, and the tree
        // is reset only once both are gone.
        if (editor != nullptr && toolbar != nullptr)
            editor->removeChildComponent (toolbar.get());

        toolbar.reset();
        editor.reset();
        tree().setProperty (PitchKeys::globalSynthMode, 0, nullptr);
        tree().setProperty (PitchKeys::dryPitchCorrectionActive, false, nullptr);
        dispatchPendingMessages();
    }

    static TVKAudioGraphManagerInterface& graph() { return *processor().getAudioGraphManager(); }
    static juce::ValueTree& tree() { return graph().getNodeProcessor (TVKConstants::pitchDetectionNode)->getState(); }

    // Returns after the queue has been dispatched, so a test can check the result of the message
    // on its next line.
    void post (const juce::String& name)
    {
        processor().getMessageManager()->postMessage (name);
        dispatchPendingMessages();
    }

    juce::Image pictureOfDryWetArea()
    {
        auto& area = *toolbar->dryWetArea;
        // The picture uses the area's own coordinates at scale 1, so the rectangles in the tests
        // address its pixels directly.
        return area.createComponentSnapshot (area.getLocalBounds(), true, 1.0f);
    }

    std::unique_ptr<OrviaAudioProcessorEditor> editor;
    std::unique_ptr<TVKVocoderModulationToolbar> toolbar;
};

TEST_F (ModulationToolbarTest, HoldsSixSlotsAndTheMacrosInTheirPlaces)
{
    auto& slots = *toolbar->modulatorSlots;
    // The slots end at x 790, 4 pixels before the dry/wet area, which ends at 1002. That leaves 8
    // pixels to the toolbar's right edge at 1010, the same margin the matrix button has on the
    // left.
    EXPECT_EQ (slots.getBounds(), juce::Rectangle<int> (220, 0, 570, 70));
    EXPECT_EQ (toolbar->dryWetArea->getBounds(), juce::Rectangle<int> (794, 0, 208, 70));
    EXPECT_EQ (toolbar->matrixButton->getBounds(), juce::Rectangle<int> (8, 0, 16, 70));
    ASSERT_EQ (slots.getNumCells(), 6);

    for (int i = 0; i < 6; ++i)
    {
        auto& cell = slots.getCell (i);
        EXPECT_EQ (cell.getGroupIndex(), i);
        EXPECT_EQ (cell.chooser->comboBox->getItemText (1), "Curve");

        // Each slot owns three consecutive nodes starting at 5: slot index 0 has nodes 5 to 7,
        // named "LFO 1", "Curve 1" and "Follow 1", and slot index 5 has 20 to 22.
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ (graph().getNodeProcessor (3 * i + 5 + slot)->getDisplayName(),
                       juce::StringArray ({ "LFO", "Curve", "Follow" })[slot] + " " + juce::String (i + 1));

        // getRight() is one past the last column, so subtracting 1 makes the cells overlap by one
        // pixel.
        if (i > 0)
            EXPECT_EQ (cell.getX(), slots.getCell (i - 1).getRight() - 1) << "neighbours share a column";

        // Only the outer ends of the row may have these corner flags set; an inner cell must have
        // all four clear.
        EXPECT_EQ (cell.topLeft || cell.bottomLeft, i == 0);
        EXPECT_EQ (cell.topRight || cell.bottomRight, i == 5);
    }

    // The expected description is an array of a name and a zero-based index, so the second macro
    // carries 1.
    juce::var macro2;
    macro2.append (juce::var ("modulation source"));
    macro2.append (juce::var (1));
    EXPECT_EQ (toolbar->macroSource2->getDragDescription(), macro2);
    EXPECT_EQ (toolbar->macroSource1->getSourceIndex(), 0);
    EXPECT_EQ (toolbar->macroKnob1->knob.getTooltip(), makeMacroKnobHelpText ("1"));
    EXPECT_EQ (toolbar->macroKnob2->knob.getTooltip(), makeMacroKnobHelpText ("2"));
    EXPECT_EQ (toolbar->macroKnob2->macroIndex, 1);
    EXPECT_EQ (toolbar->macroKnob1->highlightAnchor, toolbar->macroSource1.get());
}

TEST_F (ModulationToolbarTest, DryRetuningWorksOnlyInTheTrackingModes)
{
    struct Case
    {
        int mode;
        // Held by reference, so the name given to a case must outlive it.
        const juce::String& message;
        bool enabled;
    };

    // Taken while the mode is still 0 from SetUp, which makes it the brightness reference for the
    // enabled caption.
    auto onPicture = pictureOfDryWetArea();
    const auto caption = juce::Rectangle<int> (62, 44, 36, 12);
    const auto litCaption = brightest (onPicture, caption);
    const auto& modeChanged = TVKMessageNames::CARRIER_MODE_CHANGED;
    const auto& presetLoaded = TVKMessageNames::PRESET_LOAD_FINISHED;

    // The expected state flips at every step, starting from enabled in mode 0, so a message that
    // is ignored fails its case. Each of the two messages is also seen once enabling and once
    // disabling the button.
    for (const auto& c : { Case { 1, modeChanged, false }, Case { 0, presetLoaded, true },
                           Case { 2, presetLoaded, false }, Case { 3, modeChanged, true } })
    {
        // The message carries no mode, so the tree must hold the new one before it is posted.
        tree().setProperty (PitchKeys::globalSynthMode, c.mode, nullptr);
        post (c.message);
        EXPECT_EQ (toolbar->dryWetArea->dryRetuneButton->isEnabled(), c.enabled) << c.mode;
        const auto shown = brightest (pictureOfDryWetArea(), caption);

        // Enabled allows 4 levels of difference from the reference; disabled must fall below 85
        // percent of it, for example under 170 for a reference of 200.
        if (c.enabled)
            EXPECT_NEAR (shown, litCaption, 4) << c.mode;
        else
            EXPECT_LT (shown, litCaption * 0.85) << "the caption dims in mode " << c.mode;
    }
}

TEST_F (ModulationToolbarTest, SwitchTextAndConnectorFollowTheStoredSetting)
{
    auto& button = *toolbar->dryWetArea->dryRetuneButton;
    const auto connector = juce::Rectangle<int> (26, 48, 20, 6);
    EXPECT_EQ (button.getButtonText(), "Off");
    EXPECT_EQ (purplePixels (pictureOfDryWetArea(), connector), 0);

    // As a preset or automation writes it, without a click.
    tree().setProperty (PitchKeys::dryPitchCorrectionActive, true, nullptr);
    dispatchPendingMessages();
    EXPECT_EQ (button.getButtonText(), "On");
    EXPECT_GT (purplePixels (pictureOfDryWetArea(), connector), 0);

    // Switching back checks that the purple is also cleared, not just drawn.
    tree().setProperty (PitchKeys::dryPitchCorrectionActive, false, nullptr);
    dispatchPendingMessages();
    EXPECT_EQ (button.getButtonText(), "Off");
    EXPECT_EQ (purplePixels (pictureOfDryWetArea(), connector), 0);
}

TEST_F (ModulationToolbarTest, SwitchingDryRetuningChangesTheReportedLatency)
{
    auto& proc = processor();
    proc.setRateAndBufferSizeDetails (48000.0, 256);
    proc.prepareToPlay (48000.0, 256);
    // processBlock uses the same channels for input and output, so the buffer needs the larger of
    // the two counts.
    juce::AudioBuffer<float> buffer (std::max (proc.getTotalNumInputChannels(), proc.getTotalNumOutputChannels()), 256);
    juce::MidiBuffer midi;
    const auto runBlocks = [&]
    {
        for (int i = 0; i < 3; ++i)
        {
            // The previous block's output is still in the buffer, so it is cleared to feed silence
            // again.
            buffer.clear();
            proc.processBlock (buffer, midi);
            dispatchPendingMessages();
        }
    };
    // Lets whatever preparing set off settle before the latencies are read and the rebuilds
    // counted.
    runBlocks();

    auto* correction =
        dynamic_cast<TVKVocoderPitchCorrectionNode*> (graph().getNodeProcessor (TVKConstants::pitchCorrectionNode));
    ASSERT_NE (correction, nullptr);
    const auto lookAhead = correction->getPitchShifter().getLatencySamples();
    // With a look-ahead of 0 the on and off checks below would expect the same value and prove
    // nothing.
    ASSERT_GT (lookAhead, 0);
    EXPECT_EQ (correction->getLatencySamples(), 0);
    const auto hostLatencyOff = proc.getLatencySamples();

    auto& button = *toolbar->dryWetArea->dryRetuneButton;
    ModulationMouse mouse;

    for (const bool on : { true, false })
    {
        // Created afresh in each pass, so the count starts at 0 and covers just this click and the
        // blocks after it.
        RebuildCounter rebuilds (graph());
        mouse.click (button);
        dispatchPendingMessages();
        EXPECT_EQ (static_cast<bool> (tree()[PitchKeys::dryPitchCorrectionActive]), on);
        EXPECT_EQ (button.getButtonText(), on ? "On" : "Off");
        EXPECT_EQ (correction->getLatencySamples(), on ? lookAhead : 0);
        // The blocks run before the count is checked, so a second, late rebuild would show up as
        // well.
        runBlocks();
        EXPECT_EQ (rebuilds.count, 1) << "one rebuild for the switch, none after it";
        EXPECT_EQ (correction->getLatencySamples(), on ? lookAhead : 0) << "the node agrees at its next block";

        // Switching on needs only a rise in the host's figure, while switching off must restore
        // the earlier value exactly.
        if (on)
            EXPECT_GT (proc.getLatencySamples(), hostLatencyOff);
        else
            EXPECT_EQ (proc.getLatencySamples(), hostLatencyOff);
    }

    proc.releaseResources();
}

// The six responses read their modulators' traces every frame while the
// blocks run on a thread of their own: the blocks take nothing from the heap
// and slot 1's connected LFO draws a moving trace.
TEST_F (ModulationToolbarTest, TracesFollowTheBlocksWithoutTheAudioThreadAllocating)
{
    auto& proc = processor();
    auto& manager = *proc.getModulationManager();
    auto& first = toolbar->modulatorSlots->getCell (0);
    const auto lfo = first.getModulatorIndex();
    int p = -1;

    for (int i = 0; i < TVKConstants::numHostParameters && p < 0; ++i)
    {
        const auto node = getParameterSpec (i).nodeID;

        // Takes the first modulatable parameter the LFO can connect to outside nodes 3 to 22, a
        // range that includes the modulators' own nodes 5 to 22.
        if (getParameterSpec (i).isModulatable && (node < 3 || node > 22) && manager.canConnect (i, lfo))
            p = i;
    }

    // Stops here if the search found nothing, before -1 is used as a parameter index.
    ASSERT_GE (p, 0);
    manager.connectModulator (p, lfo, true);
    proc.setRateAndBufferSizeDetails (48000.0, 256);
    proc.prepareToPlay (48000.0, 256);

    // Declared before the thread that receives its address; locals are destroyed in reverse order,
    // so the counts outlive it.
    BlockCounts counts;
    BlockThread audio (proc, 256, {}, { 8, &counts });

    // Collects the distinct rounded values at the trace's end. A still trace would leave one
    // entry, and the test asks for at least four.
    std::set<int> levels;

    constexpr int framesToRun = 60;
    auto frame = 0;

    // One frame every few blocks.
    for (; frame < framesToRun && audio.waitForBlocks (4); ++frame)
    {
        // The frame callback is called by hand, so frames keep pace with the blocks and not with
        // the screen's refresh.
        for (int i = 0; i < 6; ++i)
            toolbar->modulatorSlots->getCell (i).response->vBlankCallback();

        // The trace may still be empty, and back() on an empty container is undefined.
        if (! first.response->getTrace().empty())
            levels.insert (juce::roundToInt (first.response->getTrace().back()));

        dispatchPendingMessages();
    }

    // The thread stops before the resources are released, and before its allocation count is read.
    audio.stop();
    proc.releaseResources();
    (void) manager.disconnectModulator (p, lfo);

    // The loop also ends when a wait fails, so fewer than 60 frames means the blocks did not
    // arrive.
    EXPECT_EQ (frame, framesToRun) << "the blocks stopped coming";
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_TRUE (first.response->isActive());
    EXPECT_GT (levels.size(), 3u) << "the trace moves";
}

// Real presses inside the editor: Alt on a slot drags a copy of the slot, a
// plain press on its handle drags the modulator, and a copy drag lands.
TEST_F (ModulationToolbarTest, AltDragFromASlotCarriesACopyDescription)
{
    auto& source = toolbar->modulatorSlots->getCell (1);
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&source);
    ASSERT_NE (container, nullptr);

    struct Case
    {
        juce::Component* pressed;
        int keys;
        juce::String name;
    };

    for (const auto& c : { Case { source.response.get(), juce::ModifierKeys::altModifier, "modulation copy source" },
                           Case { source.dragSource.get(), 0, "modulation source" } })
    {
        ModulationMouse mouse;
        const auto start = c.pressed->getLocalBounds().getCentre();
        mouse.press (*c.pressed, start, c.keys);
        mouse.dragTo (*c.pressed, start + juce::Point<int> (6, 0), c.keys);
        mouse.dragTo (*c.pressed, start + juce::Point<int> (30, 0), c.keys);
        dispatchPendingMessages();
        EXPECT_TRUE (container->isDragAndDropActive()) << c.name;
        // Read while the button is still down, since the release ends the drag.
        const auto description = container->getCurrentDragDescription();
        EXPECT_EQ (description[0].toString(), c.name);
        EXPECT_EQ (static_cast<int> (description[1]), source.getModulatorIndex());
        mouse.release (*c.pressed, start + juce::Point<int> (30, 0));
        // The drag may end some time after the release, so the next case waits for it to finish.
        pumpUntil ([&] { return ! container->isDragAndDropActive(); });
        closeOpenMenus();
    }
}

// A toolbar that goes while its messages and a preset's tree change are
// still on their way leaves nothing behind that they could reach: every
// listener it and its knobs, handles and slots registered is gone, and its
// window with them.
class ModulationToolbarLifetime : public EditorSuite
{
};

TEST_F (ModulationToolbarLifetime, MessagesAfterTheToolbarWentReachNothing)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    auto& tree = processor().getAudioGraphManager()->getNodeProcessor (TVKConstants::pitchDetectionNode)->getState();
    auto* bus = processor().getMessageManager();
    // The baseline is taken before any toolbar exists, so each round must return to exactly these
    // registrations.
    const auto before = ViewRegistrations::of (processor());

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        // Optional, so the window can be destroyed at a chosen point inside the round.
        std::optional<DesktopWindow> window;
        window.emplace (juce::Rectangle<int> { 0, 0, 1010, 80 });
        auto toolbar = std::make_unique<TVKVocoderModulationToolbar> (&processor());
        toolbar->setBounds (0, 0, 1010, 70);
        window->addAndMakeVisible (*toolbar);
        dispatchPendingMessages();
        const auto m = toolbar->modulatorSlots->getCell (0).getModulatorIndex();

        // Nothing is dispatched between these posts and the toolbar's destruction, so all four
        // messages are still queued when it goes.
        bus->postMessage (TVKMessageNames::MODULATOR_POPUP_OPENED, m);
        bus->postMessage (TVKMessageNames::CARRIER_MODE_CHANGED);
        bus->postMessage (TVKMessageNames::PRESET_LOAD_FINISHED);
        bus->postMessage (TVKMessageNames::GLOBAL_DRAG_FINISHED);
        toolbar.reset();
        window.reset();
        // Writes true in round 0 and false in round 1, so the second round brings a real change
        // too; a ValueTree does not notify its listeners when the value stays the same.
        tree.setProperty (PitchKeys::dryPitchCorrectionActive, round == 0, nullptr);
        dispatchPendingMessages();
        ASSERT_TRUE (sameRegistrations (before, ViewRegistrations::of (processor())));
    }

    tree.setProperty (PitchKeys::dryPitchCorrectionActive, false, nullptr);
    dispatchPendingMessages();
}
} // namespace orvia::test::toolbar
