#pragma once

#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <thread>

#include <gtest/gtest.h>

// The kit's button leaves one framework overload alone on purpose (the
// warning points into the framework's header, so it is off from the first).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "TVKHostedPlugin.h"
#include "TVKVst3ProcessCall.h"
#include "processor/OrviaAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/DisplayForTests.h"
#include "support/TestEnvironment.h"
#include "support/WaitCounter.h"
#include "support/X11Screen.h"
#include "ui/editor/OrviaAudioProcessorEditor.h"
#include "ui/editor/TVKOrviaMainView.h"
#include "ui/kit/TVKParameterControlBase.h"
#pragma GCC diagnostic pop

// What the cases that use a built plug-in's editor as a user would share:
// the display's real pointer, the guided tour marked as seen, and pictures
// compared and kept for review.
namespace orvia::test::hosted
{
// The pointer as the X server moves it for a user (the XTest extension),
// through a connection of its own; the libraries are opened at run time so
// the test binary needs no link to XTest.
class ServerPointer
{
public:
    ServerPointer()
    {
        x11 = ::dlopen ("libX11.so.6", RTLD_LAZY);
        xtst = ::dlopen ("libXtst.so.6", RTLD_LAZY);
        if (x11 == nullptr || xtst == nullptr)
            return;

        openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay> (::dlsym (x11, "XCloseDisplay"));
        sync = reinterpret_cast<Sync> (::dlsym (x11, "XSync"));
        motion = reinterpret_cast<Motion> (::dlsym (xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<Button> (::dlsym (xtst, "XTestFakeButtonEvent"));
        if (openDisplay != nullptr && closeDisplay != nullptr && sync != nullptr && motion != nullptr &&
            button != nullptr)
            display = openDisplay (nullptr);
    }

    ~ServerPointer()
    {
        if (display != nullptr)
        {
            button (display, 1, 0, 0);
            sync (display, 0);
            closeDisplay (display);
        }
        if (xtst != nullptr)
            ::dlclose (xtst);
        if (x11 != nullptr)
            ::dlclose (x11);
    }

    [[nodiscard]] bool isOpen() const noexcept { return display != nullptr; }

    void moveTo (juce::Point<int> screenPosition)
    {
        motion (display, -1, screenPosition.x, screenPosition.y, 0);
        settle();
    }

    void press() { setButton (true); }
    void release() { setButton (false); }

    void click (juce::Point<int> screenPosition)
    {
        moveTo (screenPosition);
        press();
        release();
    }

    // Presses at from, moves to to in small steps and lets go there.
    void drag (juce::Point<int> from, juce::Point<int> to)
    {
        moveTo (from);
        press();
        constexpr int steps = 24;
        for (int step = 1; step <= steps; ++step)
            moveTo (from + (to - from) * step / steps);
        release();
    }

private:
    void setButton (bool down)
    {
        button (display, 1, down ? 1 : 0, 0);
        settle();
    }

    // The plug-in reads its events on the host's message loop.
    void settle()
    {
        sync (display, 0);
        orvia::test::pumpMessages (15);
    }

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using Sync = int (*) (void*, int);
    using Motion = int (*) (void*, int, int, int, unsigned long);
    using Button = int (*) (void*, unsigned int, int, unsigned long);

    void* x11 = nullptr;
    void* xtst = nullptr;
    void* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Sync sync = nullptr;
    Motion motion = nullptr;
    Button button = nullptr;
};

// Cases open editors on a machine that has seen the guided tour (it dims the view).
inline void markTourCompleted()
{
    const auto file = orvia::test::getTestDataHome().getChildFile ("Tolvane/Orvia/global.settings");
    auto xml = juce::parseXML (file);

    if (xml == nullptr || ! xml->hasTagName ("GLOBAL_INFO"))
        xml = std::make_unique<juce::XmlElement> ("GLOBAL_INFO");

    xml->setAttribute ("ONBOARDING_FLOW_COMPLETED", 1);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (xml->writeTo (file));
}

// The share of pixels in the area that differ between two pictures of the
// editor (origin at the editor's corner in both).
inline double differingShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! orvia::test::coloursMatch (a.getPixelAt (x, y), b.getPixelAt (x, y), 6))
                ++differing;
    return static_cast<double> (differing) / static_cast<double> (area.getWidth() * area.getHeight());
}

// Under the test binary's review/<folder>/, for a person to look at.
inline void writeForReview (const juce::Image& picture, const juce::String& folderName, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("review")
                            .getChildFile (folderName);
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
}

constexpr int designWidth = TVKOrviaMainView::width;
constexpr int designHeight = TVKOrviaMainView::height;
const juce::Rectangle<int> tabStrip { 8, 40, 380, 30 };
const juce::Rectangle<int> pageArea { 8, 74, 994, 418 };
const juce::Rectangle<int> bottomStrip { 8, 570, 994, 142 };
const juce::Point<int> resynthesisTab { 8 + 93, 55 };
const juce::Point<int> rackTab { 198 + 120, 55 };
// The first effect of the rack's selector row (an empty rack shows the row at its top).
const juce::Point<int> firstEffectButton { 283, 105 };

inline bool isShownIn (juce::Component& component, juce::Component& root)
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

inline Control findControlInside (juce::Component& root, juce::Component& node, juce::Rectangle<int> area)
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

inline Layout findLayout()
{
    OrviaAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* orviaEditor = dynamic_cast<OrviaAudioProcessorEditor*> (editor.get());
    if (orviaEditor == nullptr)
        return {};

    dispatchPendingMessages();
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
    dispatchPendingMessages();
    return layout;
}

inline std::vector<float> parameterValues (juce::AudioPluginInstance& plugin)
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
    OpenEditor (juce::AudioPluginInstance& plugin, X11Screen& screenToUse)
        : screen (screenToUse), window (plugin.createEditorIfNeeded())
    {
        if (window == nullptr)
            return;

        window->setTopLeftPosition (0, 0);
        window->addToDesktop (0);
        window->setVisible (true);
        shown = pumpUntil (
            [this]
            {
                return window->getPeer() != nullptr && window->getWidth() == designWidth &&
                       window->getHeight() == designHeight && capture().isValid();
            },
            20000);
        // The first frames of the pages and meters.
        pumpMessages (300);
    }

    ~OpenEditor()
    {
        window.reset();
        pumpMessages (20);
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
    X11Screen& screen;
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
        return pumpUntil (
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
    AllocationCounter counter;
};

// The host's audio on a thread of its own, as a host's audio thread runs it:
// a quiet noise through the plug-in's process call, a block each block's
// time, from construction until stop(), while the test's thread plays the
// host's message thread. Each block after the first few counts its
// allocations, locks and waits (the thread's own pacing outside them).
class ThreadedHostAudio
{
public:
    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 256;
    static constexpr int warmUpBlocks = 8;

    explicit ThreadedHostAudio (juce::AudioPluginInstance& plugin) : call (plugin)
    {
        const auto stereo = juce::AudioChannelSet::stereo();
        error =
            call.start ({ { stereo, true, 2 }, { stereo, true, 2 } }, { { stereo, true, 2 } }, sampleRate, blockSize);
        if (error.isEmpty())
            thread = std::thread ([this] { run(); });
    }

    ~ThreadedHostAudio() { stop(); }

    [[nodiscard]] const juce::String& getError() const noexcept { return error; }

    // Ends the blocks and processing; the figures stay.
    void stop()
    {
        if (thread.joinable())
        {
            stopping = true;
            thread.join();
        }
        if (error.isEmpty())
            call.stop();
    }

    [[nodiscard]] int getCountedBlocks() const noexcept { return countedBlocks.load(); }
    [[nodiscard]] int getRefusedBlocks() const noexcept { return refusedBlocks.load(); }
    [[nodiscard]] long getAllocations() const noexcept { return allocations.load(); }
    [[nodiscard]] long getLocks() const noexcept { return locks.load(); }
    [[nodiscard]] long getWaits() const noexcept { return waits.load(); }

private:
    void run()
    {
        const auto blockTime = std::chrono::microseconds (static_cast<long> (1.0e6 * blockSize / sampleRate));
        auto next = std::chrono::steady_clock::now();
        AllocationCounter allocationCounter;
        WaitCounter waitCounter;

        for (int block = 0; ! stopping.load(); ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    call.getInputChannel (0, channel)[i] = 0.5f * (random.nextFloat() - 0.5f);

            const auto counted = block >= warmUpBlocks;
            if (counted)
            {
                allocationCounter.start();
                waitCounter.start();
            }
            const auto accepted = call.process (blockSize);
            if (counted)
            {
                const auto waited = waitCounter.stop();
                allocations += allocationCounter.stop();
                locks += waited.locks;
                waits += waited.waits;
                ++countedBlocks;
            }
            if (! accepted)
                ++refusedBlocks;

            next += blockTime;
            std::this_thread::sleep_until (next);
        }
    }

    TVKVst3ProcessCall call;
    juce::String error;
    juce::Random random { 5 };
    std::thread thread;
    std::atomic<bool> stopping { false };
    std::atomic<int> countedBlocks { 0 }, refusedBlocks { 0 };
    std::atomic<long> allocations { 0 }, locks { 0 }, waits { 0 };
};

inline std::unique_ptr<juce::AudioPluginInstance> loadVst3()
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

    X11Screen screen;
    PointerLock pointerLock;
    ServerPointer pointer;
};
} // namespace orvia::test::hosted
