// The kit's button leaves one framework overload alone on purpose (the
// warning points into the framework's header, so it is off from the first).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include <gtest/gtest.h>

#include "HostedUserRun.h"
#include "TVKHostedPlugin.h"
#include "TVKVst3ProcessCall.h"
#include "processor/OrviaAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/DisplayForTests.h"
#include "support/TestEnvironment.h"
#include "support/X11Screen.h"
#include "ui/editor/OrviaAudioProcessorEditor.h"
#include "ui/editor/TVKOrviaMainView.h"
#include "ui/kit/TVKParameterControlBase.h"
#pragma GCC diagnostic pop

// The whole main view in the editor of the built VST3, used through the
// display as a user would (the pointer's presses and moves go to the X
// server, so the plug-in's own copy of the framework reads them from its
// window), and the state the host saves afterwards restored in a new
// instance.
namespace
{
using namespace orvia::test::hosted;

const juce::String reviewFolder = "hosted-main-view";

constexpr int designWidth = TVKOrviaMainView::width;
constexpr int designHeight = TVKOrviaMainView::height;
const juce::Rectangle<int> tabStrip { 8, 40, 380, 30 };
const juce::Rectangle<int> pageArea { 8, 74, 994, 418 };
const juce::Rectangle<int> bottomStrip { 8, 570, 994, 142 };
const juce::Point<int> resynthesisTab { 8 + 93, 55 };
const juce::Point<int> rackTab { 198 + 120, 55 };
// The first effect of the rack's selector row (an empty rack shows the row at its top).
const juce::Point<int> firstEffectButton { 283, 105 };

bool isShownIn (juce::Component& component, juce::Component& root)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;
        if (c == &root)
            return true;
    }
    return false;
}

// The first shown knob-like control of the main view inside the area, with
// the centre of its bounds in the view.
struct Control
{
    int parameterIndex = -1;
    juce::Point<int> centre;
};

Control findControlInside (juce::Component& root, juce::Component& node, juce::Rectangle<int> area)
{
    for (auto* child : node.getChildren())
    {
        if (auto* control = dynamic_cast<TVKParameterControlBase*> (child))
        {
            const auto bounds = root.getLocalArea (child, child->getLocalBounds());
            if (control->parameterIndex >= 0 && isShownIn (*child, root) && area.contains (bounds) &&
                bounds.getWidth() >= 20 && bounds.getHeight() >= 20)
                return { control->parameterIndex, bounds.getCentre() };
        }

        if (const auto found = findControlInside (root, *child, area); found.parameterIndex >= 0)
            return found;
    }
    return {};
}

// Where the controls a user reaches for lie, read from the same main view
// built in this process (the hosted one is out of reach but for the display).
struct Layout
{
    Control knob;
    juce::Point<int> matrixButton, firstModulatorHandle, firstModulatorCell;
};

Layout findLayout()
{
    OrviaAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* orviaEditor = dynamic_cast<OrviaAudioProcessorEditor*> (editor.get());
    if (orviaEditor == nullptr)
        return {};

    orvia::test::dispatchPendingMessages();
    auto& view = orviaEditor->getMainView();
    Layout layout;
    layout.knob = findControlInside (view, view, pageArea);
    const auto centreOf = [&] (juce::Component* c)
    { return c == nullptr ? juce::Point<int> {} : view.getLocalArea (c, c->getLocalBounds()).getCentre(); };
    auto& toolbar = *view.modulationToolbar;
    layout.matrixButton = centreOf (toolbar.matrixButton.get());
    if (toolbar.modulatorSlots->getNumCells() > 0)
    {
        auto& cell = toolbar.modulatorSlots->getCell (0);
        layout.firstModulatorHandle = centreOf (cell.dragSource.get());
        // Clear of the handle and the chooser in the cell's top row.
        layout.firstModulatorCell = view.getLocalArea (&cell, cell.getLocalBounds()).getCentre().translated (0, 12);
    }
    editor.reset();
    orvia::test::dispatchPendingMessages();
    return layout;
}

std::vector<float> parameterValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// A hosted editor in a host window at the screen's corner, and what it shows.
class OpenEditor
{
public:
    OpenEditor (juce::AudioPluginInstance& plugin, orvia::test::X11Screen& screenToUse)
        : screen (screenToUse), window (plugin.createEditorIfNeeded())
    {
        if (window == nullptr)
            return;

        window->setTopLeftPosition (0, 0);
        window->addToDesktop (0);
        window->setVisible (true);
        shown = orvia::test::pumpUntil (
            [this]
            {
                return window->getPeer() != nullptr && window->getWidth() == designWidth &&
                       window->getHeight() == designHeight && capture().isValid();
            },
            20000);
        // The first frames of the pages and meters.
        orvia::test::pumpMessages (300);
    }

    ~OpenEditor()
    {
        window.reset();
        orvia::test::pumpMessages (20);
    }

    [[nodiscard]] bool isShown() const noexcept { return shown; }

    [[nodiscard]] juce::Image capture()
    {
        auto* peer = window->getPeer();
        return peer == nullptr ? juce::Image()
                               : screen.capture (reinterpret_cast<unsigned long> (peer->getNativeHandle()));
    }

    // A point of the editor on the screen.
    [[nodiscard]] juce::Point<int> onScreen (juce::Point<int> inEditor) const
    {
        return window->getScreenPosition() + inEditor;
    }

private:
    orvia::test::X11Screen& screen;
    std::unique_ptr<juce::AudioProcessorEditor> window;
    bool shown = false;
};

// The host's audio, a quiet noise through the plug-in's process call, run a
// block at a time on the test's thread (which plays the host's message
// thread too): a rack change fades the audio out before it takes effect.
class HostAudio
{
public:
    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 256;

    explicit HostAudio (juce::AudioPluginInstance& plugin) : call (plugin)
    {
        const auto stereo = juce::AudioChannelSet::stereo();
        error =
            call.start ({ { stereo, true, 2 }, { stereo, true, 2 } }, { { stereo, true, 2 } }, sampleRate, blockSize);
    }

    ~HostAudio()
    {
        if (error.isEmpty())
            call.stop();
    }

    [[nodiscard]] const juce::String& getError() const noexcept { return error; }

    // One block; the allocations inside it are added to the count while counting is on.
    void runBlock()
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                call.getInputChannel (0, channel)[i] = 0.5f * (random.nextFloat() - 0.5f);
        if (counting)
            counter.start();
        const auto accepted = call.process (blockSize);
        if (counting)
            allocations += counter.stop();
        EXPECT_TRUE (accepted);
    }

    // Pumps the message loop until the condition holds, a block between rounds.
    bool runUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        return orvia::test::pumpUntil (
            [&]
            {
                runBlock();
                return condition();
            },
            timeoutMs);
    }

    bool counting = false;
    long allocations = 0;

private:
    TVKVst3ProcessCall call;
    juce::String error;
    juce::Random random { 5 };
    orvia::test::AllocationCounter counter;
};

std::unique_ptr<juce::AudioPluginInstance> loadVst3()
{
    using Format = TVKHostedPlugin::Format;
    auto loaded =
        TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (Format::vst3), Format::vst3, 44100.0, 512);
    EXPECT_NE (loaded.instance, nullptr) << loaded.error;
    return std::move (loaded.instance);
}

// The display, the real pointer held for the case and driven through XTest,
// and the tour marked as done so it does not dim the view.
class HostedMainView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr)
            << "the editor's tests need an X display (./orvia test starts a virtual one)";
        ASSERT_TRUE (screen.isOpen());
        ASSERT_TRUE (pointerLock.isHeld());
        ASSERT_TRUE (pointer.isOpen()) << "the display has no XTest extension";
        markTourCompleted();
    }

    orvia::test::X11Screen screen;
    orvia::test::PointerLock pointerLock;
    ServerPointer pointer;
};

TEST_F (HostedMainView, AUserTurnsAKnobSwitchesToTheRackAndTheRestoredInstanceShowsTheSame)
{

    const auto layout = findLayout();
    const auto knob = layout.knob;
    ASSERT_GE (knob.parameterIndex, 0) << "no knob on the resynthesis page";
    ASSERT_FALSE (layout.matrixButton.isOrigin());
    ASSERT_FALSE (layout.firstModulatorHandle.isOrigin());
    const auto knobArea = juce::Rectangle<int> (48, 48).withCentre (knob.centre);

    juce::Image fresh, used;
    juce::MemoryBlock state;
    {
        auto plugin = loadVst3();
        ASSERT_NE (plugin, nullptr);
        OpenEditor editor (*plugin, screen);
        ASSERT_TRUE (editor.isShown());
        HostAudio audio (*plugin);
        ASSERT_TRUE (audio.getError().isEmpty()) << audio.getError();
        fresh = editor.capture();
        writeForReview (fresh, reviewFolder, "resynthesis-page");

        // Turning the knob up reaches the host as a parameter change.
        const auto before = parameterValues (*plugin);
        pointer.drag (editor.onScreen (knob.centre), editor.onScreen (knob.centre.translated (0, -80)));
        EXPECT_TRUE (audio.runUntil ([&] { return parameterValues (*plugin) != before; }, 3000))
            << "dragging the knob of parameter " << knob.parameterIndex << " changed no host parameter";

        // The first modulator slot's handle dropped on the knob draws the
        // knob's modulation.
        orvia::test::pumpMessages (200);
        const auto turned = editor.capture();
        pointer.drag (editor.onScreen (layout.firstModulatorHandle), editor.onScreen (knob.centre));
        juce::Image modulated;
        EXPECT_TRUE (audio.runUntil (
            [&]
            {
                modulated = editor.capture();
                return modulated.isValid() && differingShare (modulated, turned, knobArea) > 0.02;
            },
            3000))
            << "the drop left the knob as it was";
        writeForReview (modulated, reviewFolder, "resynthesis-page-modulated");

        // A click on the first modulator's cell shows its popup in place of the keyboard.
        pointer.click (editor.onScreen (layout.firstModulatorCell));
        juce::Image popup;
        EXPECT_TRUE (audio.runUntil (
            [&]
            {
                popup = editor.capture();
                return popup.isValid() && differingShare (popup, modulated, bottomStrip) > 0.1;
            },
            3000))
            << "the cell's click left the keyboard panel in place";
        writeForReview (popup, reviewFolder, "modulator-popup");
        modulated = popup;

        // The matrix button opens the matrix over the pages.
        pointer.click (editor.onScreen (layout.matrixButton));
        juce::Image matrix;
        EXPECT_TRUE (audio.runUntil (
            [&]
            {
                matrix = editor.capture();
                return matrix.isValid() && differingShare (matrix, modulated, pageArea) > 0.2;
            },
            3000))
            << "the matrix did not open";
        writeForReview (matrix, reviewFolder, "matrix");

        // A press outside the matrix's card and pass-through strips closes
        // the matrix; the tab takes the next click and shows the effects page.
        pointer.click (editor.onScreen (rackTab));
        EXPECT_TRUE (audio.runUntil (
            [&]
            {
                const auto closed = editor.capture();
                return closed.isValid() && differingShare (closed, modulated, pageArea) < 0.02;
            },
            3000))
            << "the press beside the matrix left it open";
        pointer.click (editor.onScreen (rackTab));
        juce::Image rack;
        EXPECT_TRUE (audio.runUntil (
            [&]
            {
                rack = editor.capture();
                return rack.isValid() && differingShare (rack, fresh, pageArea) > 0.05 &&
                       differingShare (rack, fresh, tabStrip) > 0.01;
            },
            3000))
            << "the rack tab's click changed neither the page nor the tabs";
        writeForReview (rack, reviewFolder, "effects-page");

        // The selector row's first effect fills the rack's first slot.
        pointer.click (editor.onScreen (firstEffectButton));
        EXPECT_TRUE (audio.runUntil (
            [&]
            {
                used = editor.capture();
                return used.isValid() && differingShare (used, rack, pageArea) > 0.05;
            },
            3000))
            << "the selector row's click added no effect";
        orvia::test::pumpMessages (300);
        used = editor.capture();
        writeForReview (used, reviewFolder, "effects-page-with-effect");
        pointer.moveTo ({ 1500, 1000 });

        pointer.moveTo ({ 1500, 1000 });
        orvia::test::pumpMessages (300);
        used = editor.capture();

        state = TVKHostedPlugin::getPluginState (*plugin, TVKHostedPlugin::Format::vst3);
        ASSERT_GT (state.getSize(), 0u);
    }

    auto restored = loadVst3();
    ASSERT_NE (restored, nullptr);
    ASSERT_TRUE (TVKHostedPlugin::setPluginState (*restored, TVKHostedPlugin::Format::vst3, state));
    OpenEditor editor (*restored, screen);
    ASSERT_TRUE (editor.isShown());
    const auto reopened = editor.capture();
    writeForReview (reopened, reviewFolder, "restored");

    // Same tabs, page and bottom strip (popup modulator or keyboard) as when
    // the state was saved.
    EXPECT_LT (differingShare (reopened, used, tabStrip), 0.01);
    EXPECT_LT (differingShare (reopened, used, pageArea), 0.02);
    EXPECT_LT (differingShare (reopened, used, bottomStrip), 0.02);
}

// The host's blocks run while the plug-in's own message thread draws the
// whole main view's frames, a user switching between the pages meanwhile:
// the blocks take nothing from the heap.
TEST_F (HostedMainView, BlocksAllocateNothingWhileTheMainViewDrawsEachPage)
{

    constexpr int warmUpBlocks = 8;
    constexpr int blocksPerPage = 120;
    const juce::Point<int> pages[] = { resynthesisTab, rackTab, resynthesisTab, rackTab };

    auto plugin = loadVst3();
    ASSERT_NE (plugin, nullptr);
    OpenEditor editor (*plugin, screen);
    ASSERT_TRUE (editor.isShown());
    HostAudio audio (*plugin);
    ASSERT_TRUE (audio.getError().isEmpty()) << audio.getError();

    for (int i = 0; i < warmUpBlocks; ++i)
        audio.runBlock();

    audio.counting = true;
    auto previous = editor.capture();
    for (const auto tab : pages)
    {
        pointer.click (editor.onScreen (tab));
        // Frames run between the blocks, about as often as the blocks' own time.
        for (int i = 0; i < blocksPerPage; ++i)
        {
            audio.runBlock();
            orvia::test::dispatchPendingMessages();
            if (i % 8 == 0)
                juce::Thread::sleep (5);
        }
        const auto shown = editor.capture();
        EXPECT_GT (differingShare (shown, previous, pageArea), 0.05) << "the tab's click changed no page";
        previous = shown;
    }
    audio.counting = false;
    pointer.moveTo ({ 1500, 1000 });

    EXPECT_EQ (audio.allocations, 0);
}
} // namespace
