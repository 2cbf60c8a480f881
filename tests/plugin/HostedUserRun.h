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
#include "base/TVKAppFolders.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "presets/TVKPresetActions.h"
#include "presets/TVKPresetManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/DisplayForTests.h"
#include "support/TestEnvironment.h"
#include "support/WaitCounter.h"
#include "support/X11Screen.h"
#include "ui/editor/OrviaAudioProcessorEditor.h"
#include "ui/editor/TVKOrviaMainView.h"
#include "ui/editor/topbar/TVKTopBar.h"
#include "ui/kit/TVKParameterControlBase.h"
#include "ui/resynthesis/TVKVocoderView.h"
#include "ui/resynthesis/TVKVoiceTab.h"
#include "ui/views/presets/TVKPackBrowser.h"
#include "ui/views/presets/TVKPresetBrowser.h"
#include "ui/views/presets/TVKPresetLoadView.h"
#include "ui/views/presets/TVKPresetPopupsContainer.h"
#include "ui/views/presets/TVKPresetSaveView.h"
#include "ui/views/presets/TVKPresetSelector.h"
#pragma GCC diagnostic pop

// What the cases that use a built plug-in's editor as a user would share:
// the display's real pointer, the guided tour marked as seen, and pictures
// compared and kept for review.
namespace orvia::test::hosted
{
// The pointer and keyboard as the X server moves them for a user (the XTest
// extension), through a connection of its own; the libraries are opened at
// run time so the test binary needs no link to XTest.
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
        key = reinterpret_cast<Key> (::dlsym (xtst, "XTestFakeKeyEvent"));
        keysymToKeycode = reinterpret_cast<KeysymToKeycode> (::dlsym (x11, "XKeysymToKeycode"));
        if (openDisplay != nullptr && closeDisplay != nullptr && sync != nullptr && motion != nullptr &&
            button != nullptr && key != nullptr && keysymToKeycode != nullptr)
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

    // Types plain letters, digits and spaces into whatever has the keyboard
    // (the window under the pointer on a display with no window manager).
    void type (const juce::String& text)
    {
        for (const auto character : text)
        {
            // Latin-1 characters are their own X key symbols; capitals need Shift.
            const auto lower = juce::CharacterFunctions::toLowerCase (character);
            const bool shifted = lower != character;
            if (shifted)
                setKey (shiftKey, true);
            setKey (static_cast<unsigned long> (lower), true);
            setKey (static_cast<unsigned long> (lower), false);
            if (shifted)
                setKey (shiftKey, false);
        }
    }

    // Ctrl and a letter, as in Ctrl+A.
    void pressWithControl (char letter)
    {
        setKey (controlKey, true);
        setKey (static_cast<unsigned long> (letter), true);
        setKey (static_cast<unsigned long> (letter), false);
        setKey (controlKey, false);
    }

private:
    static constexpr unsigned long shiftKey = 0xffe1;   // XK_Shift_L
    static constexpr unsigned long controlKey = 0xffe3; // XK_Control_L

    void setKey (unsigned long keysym, bool down)
    {
        key (display, keysymToKeycode (display, keysym), down ? 1 : 0, 0);
        settle();
    }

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
    using Key = int (*) (void*, unsigned int, int, unsigned long);
    using KeysymToKeycode = unsigned char (*) (void*, unsigned long);

    void* x11 = nullptr;
    void* xtst = nullptr;
    void* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Sync sync = nullptr;
    Motion motion = nullptr;
    Button button = nullptr;
    Key key = nullptr;
    KeysymToKeycode keysymToKeycode = nullptr;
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

// The share of pixels in the area where one picture has ink (anything but
// the area's background, read at its corner) and the other has none: the
// same text in another colour (the preset name lights while its button is
// toggled on) does not count.
inline double differingInkShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    const auto background = a.getPixelAt (area.getX(), area.getY());
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursMatch (a.getPixelAt (x, y), background, 24) !=
                coloursMatch (b.getPixelAt (x, y), background, 24))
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
const juce::Rectangle<int> popupArea { 173, 38, 664, 390 };
// The main view's margin left of the pages: nothing there but the view.
const juce::Point<int> besidePopups { 4, 300 };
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
    juce::Point<int> presetName, saveButton, secondVoicePower, secondVoiceTab;
    juce::Rectangle<int> voiceTabs, presetNameArea;
    // The save page's name field and its Save button; the browser's row of the preset asked for.
    juce::Point<int> saveNameField, savePageButton, presetRow;
};

// The presets a user's run loads first and saves last.
const juce::String startPreset = "Hosted Start";
const juce::String takePreset = "Hosted Take";

// A preset in the user pack, the one knob set apart from the default sound,
// made by an instance in this process (the hosted one shares the disk).
inline void writeStartPreset (int parameterIndex, float value)
{
    OrviaAudioProcessor processor;
    auto* parameter = processor.getParameters()[parameterIndex];
    ASSERT_NE (parameter, nullptr);
    parameter->setValueNotifyingHost (value);
    processor.getPresetManager()->getPresetActions()->saveCurrentPreset (startPreset, {}, "User");
    ASSERT_TRUE (getPresetsFolder().getChildFile ("User").getChildFile (startPreset + ".xml").existsAsFile());
}

inline Layout findLayout (const juce::String& presetRowToFind = {})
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
    layout.presetName = centreOf (view.topBar->presetSelector->presetNameButton.get());
    layout.saveButton = centreOf (view.topBar->saveButton.get());
    auto& tabs = view.resynthesisView->voiceTabs;
    const auto tabBounds = [&] (int voice)
    { return view.getLocalArea (tabs[(size_t) voice].get(), tabs[(size_t) voice]->getLocalBounds()); };
    layout.voiceTabs = tabBounds (0).getUnion (tabBounds (3));
    layout.secondVoicePower = centreOf (tabs[1]->powerButton.get());
    // The tab's label, right of its power button.
    layout.secondVoiceTab = tabBounds (1).getCentre().translated (tabBounds (1).getWidth() / 4, 0);
    auto& presetName = *view.topBar->presetSelector->presetNameButton;
    layout.presetNameArea = view.getLocalArea (&presetName, presetName.getLocalBounds());

    // The popups' pages are laid out while hidden; the browser lists the
    // presets on disk, which the hosted instance shares.
    auto& popups = *view.presetPopups;
    layout.saveNameField = centreOf (&popups.saveView->nameEditor->editor);
    layout.savePageButton = centreOf (popups.saveView->saveButton.get());
    if (presetRowToFind.isNotEmpty())
    {
        processor.getMessageManager()->postMessage (TVKMessageNames::SHOW_PRESET_BROWSER_VIEW, {}, {}, {}, {});
        dispatchPendingMessages();
        for (const auto& row : popups.loadView->presetBrowser->getRows())
            if (row->button->getButtonText() == presetRowToFind)
                layout.presetRow = centreOf (row->button.get());
    }
    editor.reset();
    dispatchPendingMessages();
    return layout;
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

    // VST3 blocks go through the plug-in's own process call; a VST2 plug-in
    // is driven through JUCE's VST2 host, as a VST2 host calls it.
    explicit HostAudio (juce::AudioPluginInstance& pluginToUse,
                        TVKHostedPlugin::Format format = TVKHostedPlugin::Format::vst3)
        : plugin (pluginToUse)
    {
        if (format == TVKHostedPlugin::Format::vst3)
        {
            call = std::make_unique<TVKVst3ProcessCall> (plugin);
            const auto stereo = juce::AudioChannelSet::stereo();
            error = call->start ({ { stereo, true, 2 }, { stereo, true, 2 } }, { { stereo, true, 2 } }, sampleRate,
                                 blockSize);
            return;
        }

        plugin.prepareToPlay (sampleRate, blockSize);
        buffer.setSize (juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                        blockSize);
        prepared = true;
    }

    ~HostAudio()
    {
        if (call != nullptr && error.isEmpty())
            call->stop();
        if (prepared)
            plugin.releaseResources();
    }

    [[nodiscard]] const juce::String& getError() const noexcept { return error; }

    void runBlock()
    {
        if (call == nullptr)
        {
            buffer.clear();
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));
            plugin.processBlock (buffer, midi);
            midi.clear();
            return;
        }

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                call->getInputChannel (0, channel)[i] = 0.5f * (random.nextFloat() - 0.5f);
        EXPECT_TRUE (call->process (blockSize));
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

private:
    juce::AudioPluginInstance& plugin;
    std::unique_ptr<TVKVst3ProcessCall> call;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    bool prepared = false;
    juce::String error;
    juce::Random random { 5 };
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

inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (TVKHostedPlugin::Format format)
{
    auto loaded = TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (format), format, 44100.0, 512);
    EXPECT_NE (loaded.instance, nullptr) << loaded.error;
    return std::move (loaded.instance);
}

inline std::unique_ptr<juce::AudioPluginInstance> loadVst3()
{
    return loadPlugin (TVKHostedPlugin::Format::vst3);
}

// What a user's session drives: the editor's pictures, its points on the
// screen, and the host's side (blocks, messages) run while it waits.
class EditorSurface
{
public:
    virtual ~EditorSurface() = default;

    [[nodiscard]] virtual juce::Image capture() = 0;
    [[nodiscard]] virtual juce::Point<int> onScreen (juce::Point<int> inEditor) const = 0;
    // Until the condition holds (true) or a few seconds have passed.
    virtual bool runUntil (const std::function<bool()>& condition) = 0;
    // Lets the frames and the host run for about that long.
    virtual void settle (int milliseconds) = 0;

    // Until the picture passes the check; the last picture read is left in picture.
    bool waitForPicture (juce::Image& picture, const std::function<bool (const juce::Image&)>& check)
    {
        return runUntil (
            [&]
            {
                picture = capture();
                return picture.isValid() && check (picture);
            });
    }
};

// What a session's host can confirm beyond the pictures; either may be empty.
struct SessionChecks
{
    // The loaded preset's knob value reached the host.
    std::function<bool()> presetLoaded;
    // The knob's drag reached the host.
    std::function<bool()> knobTurned;
};

// The pictures a session leaves for a restored instance to match.
struct SessionPictures
{
    juce::Image fresh, voiceSelected, used;
};

// A new user's session on the resynthesis page the editor opened on:
// "Hosted Start" loaded from the browser, voice 2 switched on and chosen,
// the knob turned and LFO 1 dropped on it, LFO 1's popup and the matrix
// opened, an effect added on the rack page, and the sound saved as "Hosted
// Take" through the save page. Every step is checked on screen and its
// picture kept under review/<folder>/; the pointer rests at parked after.
inline SessionPictures runUserSession (EditorSurface& editor, ServerPointer& pointer, const Layout& layout,
                                       const juce::String& folder, juce::Point<int> parked,
                                       const SessionChecks& checks = {})
{
    const auto& knob = layout.knob;
    const auto knobArea = juce::Rectangle<int> (48, 48).withCentre (knob.centre);
    const auto savedPreset = getPresetsFolder().getChildFile ("User").getChildFile (takePreset + ".xml");
    savedPreset.deleteFile();
    const auto differs = [] (const juce::Image& than, juce::Rectangle<int> area, double share)
    { return [&than, area, share] (const juce::Image& p) { return differingShare (p, than, area) > share; }; };

    SessionPictures pictures;
    pictures.fresh = editor.capture();
    const auto& fresh = pictures.fresh;
    writeForReview (fresh, folder, "resynthesis-page");

    // The preset's name opens the browser; the preset's row loads it (its
    // knob stands elsewhere) and a press beside the popup closes it.
    pointer.click (editor.onScreen (layout.presetName));
    juce::Image browser;
    EXPECT_TRUE (editor.waitForPicture (browser, differs (fresh, popupArea, 0.2)))
        << "the preset name's click opened no browser";
    writeForReview (browser, folder, "preset-browser");
    pointer.click (editor.onScreen (layout.presetRow));
    if (checks.presetLoaded)
        EXPECT_TRUE (editor.runUntil (checks.presetLoaded)) << "the browser's row left the knob's value as it was";
    pointer.click (editor.onScreen (besidePopups));
    juce::Image loaded;
    EXPECT_TRUE (editor.waitForPicture (
        loaded, [&] (const juce::Image& p)
        { return differingShare (p, fresh, knobArea) > 0.02 && differingShare (p, browser, popupArea) > 0.2; }))
        << "the browser's row loaded nothing, or the press beside it left it open";

    // Voice 2 switched on and chosen: its tab shows selected.
    pointer.click (editor.onScreen (layout.secondVoicePower));
    juce::Image powered;
    EXPECT_TRUE (editor.waitForPicture (powered, differs (loaded, layout.voiceTabs, 0.004)))
        << "the second voice's power button did not change";
    pointer.click (editor.onScreen (layout.secondVoiceTab));
    EXPECT_TRUE (editor.waitForPicture (pictures.voiceSelected, differs (powered, layout.voiceTabs, 0.05)))
        << "the second voice's tab did not change";
    writeForReview (pictures.voiceSelected, folder, "second-voice");

    pointer.drag (editor.onScreen (knob.centre), editor.onScreen (knob.centre.translated (0, -80)));
    juce::Image turned;
    EXPECT_TRUE (editor.waitForPicture (turned, differs (loaded, knobArea, 0.02)))
        << "dragging the knob of parameter " << knob.parameterIndex << " left its picture as it was";
    if (checks.knobTurned)
        EXPECT_TRUE (editor.runUntil (checks.knobTurned))
            << "dragging the knob of parameter " << knob.parameterIndex << " changed no host parameter";

    // The first modulator slot's handle dropped on the knob draws the knob's modulation.
    editor.settle (200);
    turned = editor.capture();
    pointer.drag (editor.onScreen (layout.firstModulatorHandle), editor.onScreen (knob.centre));
    juce::Image modulated;
    EXPECT_TRUE (editor.waitForPicture (modulated, differs (turned, knobArea, 0.02)))
        << "the drop left the knob as it was";
    writeForReview (modulated, folder, "resynthesis-page-modulated");

    // A click on the first modulator's cell shows its popup in place of the keyboard.
    pointer.click (editor.onScreen (layout.firstModulatorCell));
    juce::Image popup;
    EXPECT_TRUE (editor.waitForPicture (popup, differs (modulated, bottomStrip, 0.1)))
        << "the cell's click left the keyboard panel in place";
    writeForReview (popup, folder, "modulator-popup");

    pointer.click (editor.onScreen (layout.matrixButton));
    juce::Image matrix;
    EXPECT_TRUE (editor.waitForPicture (matrix, differs (popup, pageArea, 0.2))) << "the matrix did not open";
    writeForReview (matrix, folder, "matrix");

    // A press outside the matrix's card and pass-through strips closes the
    // matrix; the tab takes the next click and shows the effects page.
    pointer.click (editor.onScreen (rackTab));
    juce::Image closed;
    // The matrix's card leaves the page (the page's own spectrum moves meanwhile).
    EXPECT_TRUE (editor.waitForPicture (closed, differs (matrix, pageArea, 0.2)))
        << "the press beside the matrix left it open";
    pointer.click (editor.onScreen (rackTab));
    juce::Image rack;
    EXPECT_TRUE (editor.waitForPicture (
        rack, [&] (const juce::Image& p)
        { return differingShare (p, fresh, pageArea) > 0.05 && differingShare (p, fresh, tabStrip) > 0.01; }))
        << "the rack tab's click changed neither the page nor the tabs";
    writeForReview (rack, folder, "effects-page");

    // The selector row's first effect fills the rack's first slot.
    pointer.click (editor.onScreen (firstEffectButton));
    juce::Image added;
    EXPECT_TRUE (editor.waitForPicture (added, differs (rack, pageArea, 0.05)))
        << "the selector row's click added no effect";
    editor.settle (300);
    writeForReview (editor.capture(), folder, "effects-page-with-effect");

    // The save icon opens the save page, filled with the loaded preset's
    // name; typed over, the sound is saved under the new name.
    const auto beforeSave = editor.capture();
    pointer.click (editor.onScreen (layout.saveButton));
    juce::Image savePage;
    EXPECT_TRUE (editor.waitForPicture (savePage, differs (beforeSave, popupArea, 0.2)))
        << "the save icon's click opened no save page";
    writeForReview (savePage, folder, "save-page");
    pointer.click (editor.onScreen (layout.saveNameField));
    pointer.pressWithControl ('a');
    pointer.type (takePreset);
    editor.settle (100);
    writeForReview (editor.capture(), folder, "save-page-named");
    pointer.click (editor.onScreen (layout.savePageButton));
    EXPECT_TRUE (editor.runUntil ([&] { return savedPreset.existsAsFile(); }))
        << "no \"" << takePreset << "\" was saved";

    pointer.moveTo (parked);
    EXPECT_TRUE (editor.waitForPicture (pictures.used, [&] (const juce::Image& p)
                                        { return differingShare (p, beforeSave, popupArea) < 0.05; }))
        << "the save page stayed open";
    editor.settle (300);
    pictures.used = editor.capture();
    writeForReview (pictures.used, folder, "saved");
    return pictures;
}

// A restored instance's editor against the session's last pictures: the
// same tabs, page, bottom strip (the popup's modulator) and preset name (in
// whichever colour its button shows), and the resynthesis page back on the
// voice chosen.
inline void expectSessionRestored (EditorSurface& editor, ServerPointer& pointer, const Layout& layout,
                                   const SessionPictures& session, const juce::String& folder, juce::Point<int> parked)
{
    juce::Image reopened;
    (void) editor.waitForPicture (reopened,
                                  [&] (const juce::Image& p)
                                  {
                                      return differingShare (p, session.used, tabStrip) < 0.01 &&
                                             differingShare (p, session.used, pageArea) < 0.02 &&
                                             differingShare (p, session.used, bottomStrip) < 0.02;
                                  });
    writeForReview (reopened, folder, "restored");
    EXPECT_LT (differingShare (reopened, session.used, tabStrip), 0.01);
    EXPECT_LT (differingShare (reopened, session.used, pageArea), 0.02);
    EXPECT_LT (differingShare (reopened, session.used, bottomStrip), 0.02);
    EXPECT_LT (differingInkShare (reopened, session.used, layout.presetNameArea), 0.01);
    EXPECT_GT (differingInkShare (reopened, session.fresh, layout.presetNameArea), 0.02)
        << "the restored editor names the default preset";

    pointer.click (editor.onScreen (resynthesisTab));
    pointer.moveTo (parked);
    juce::Image resynthesis;
    EXPECT_TRUE (editor.waitForPicture (resynthesis, [&] (const juce::Image& p)
                                        { return differingShare (p, reopened, pageArea) > 0.05; }))
        << "the resynthesis tab's click showed no page";
    editor.settle (200);
    resynthesis = editor.capture();
    writeForReview (resynthesis, folder, "restored-resynthesis-page");
    EXPECT_LT (differingShare (resynthesis, session.voiceSelected, layout.voiceTabs), 0.02);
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
