// What a vocalist's machine pays for the built standalone app at rest: the
// app started as a user starts it, on a virtual X display of its own (Xvfb,
// no window manager) and a dummy JACK server of its own (44.1 kHz, periods
// of 512), with a JACK client of the bench's looping the sung voice (or
// silence) into its inputs, and nobody touching it. The figure is the
// message thread's CPU ("cpu%", percent of one core: its utime and stime in
// /proc over a window after a settle time; the message thread is the app's
// main thread), beside the whole process's ("app%").
//
// Each case starts from a fresh home and data folder: the guided tour seen,
// the audio device set to JACK with the input unmuted, the editor's scale in
// the machine-wide settings and the patch and page in the plug-in state the
// app restores, all as the app itself stores them. The iconified cases take
// the window away as a window manager does (WM_STATE IconicState, the window
// unmapped); the bench plays the window manager, since none runs.
//
//   ./orvia bench --benchmark_filter=standaloneIdle [--benchmark_repetitions=3]
//
// ORVIA_BENCH_STANDALONE_SECONDS shortens (or lengthens) the measured window
// of 15 s for a quick look; ORVIA_BENCH_STANDALONE names another build of the
// app to run, to compare two; ORVIA_BENCH_STANDALONE_PICTURES names a folder
// that gets a PNG of each shown window after its measurement, to hold two
// builds' pixels side by side. Skipped, with a message, where Xvfb or jackd
// is missing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "BenchJackLoop.h"
#include "BenchProcesses.h"
#include "BenchSungVoice.h"
// See SpectrumAreaBenchmarks.cpp: the kit's button leaves one framework
// overload alone on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "BenchDisplay.h"
#include "base/TVKAppFolders.h"
#include "base/TVKServiceKeys.h"
#include "constants/TVKNodeNames.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/modulation/TVKModulationManager.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKSessionInfo.h"
#include "ui/editor/TVKOrviaMainView.h"
#pragma GCC diagnostic pop

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
constexpr int jackRate = 44100;
constexpr int jackPeriod = 512;
// Room for the editor at scale 2 (2020 x 1440) with the window's title bar:
// on a smaller screen the editor takes a smaller scale.
constexpr int screenWidth = 3840;
constexpr int screenHeight = 2160;
constexpr double settleSeconds = 5.0;
constexpr double hiddenSettleSeconds = 2.0;
constexpr double defaultWindowSeconds = 15.0;
constexpr int startTimeoutMs = 60000;
constexpr int pollMs = 50;
constexpr double percent = 100.0;
constexpr const char* appWindowName = "Orvia";
constexpr const char* appInputs[] { "Orvia:in_1", "Orvia:in_2" };
// The window adds its border around the editor.
constexpr int windowBorderAllowance = 16;

// Slots A to H: effect slot groups from 6; the active slot of a kind is its
// place after the pass-through entry.
constexpr int firstSlotGroup = TVKProcessorGroup::numModulatorSlotGroups;
constexpr int numEffectsOfBusyPatches = 8;
constexpr int delaySlot = static_cast<int> (TVKConstants::TVKEffectSlotPosition::delay) -
                          static_cast<int> (TVKConstants::TVKEffectSlotPosition::passThrough);
constexpr int reverbSlot = static_cast<int> (TVKConstants::TVKEffectSlotPosition::reverb) -
                           static_cast<int> (TVKConstants::TVKEffectSlotPosition::passThrough);
// Slot 1's LFO among the modulation sources (after the two macros).
constexpr int firstLfoSource = 2;

enum class Patch
{
    // A new session's.
    standard,
    // Like a factory preset: a delay in slot A, a reverb in slot B, slot 1's
    // LFO moving the carrier's colour.
    delayReverbLfo,
    // Eight effects in slots A to H, slot 1's LFO moving the carrier's pitch.
    busy,
    // The same eight effects, nothing modulated.
    eightEffects
};

struct Case
{
    std::string name;
    int page = TVKOrviaMainView::resynthesisViewId;
    Patch patch = Patch::standard;
    double scale = 1.0;
    bool voice = true;
    bool iconified = false;
};

double measuredWindowSeconds()
{
    if (const auto* text = std::getenv ("ORVIA_BENCH_STANDALONE_SECONDS"))
        if (const auto seconds = std::atof (text); seconds > 0.0)
            return seconds;

    return defaultWindowSeconds;
}

void sleepFor (double seconds)
{
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
}

bool waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += pollMs)
    {
        if (condition())
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (pollMs));
    }

    return false;
}

// The calling process's variable set for the object's life.
class ScopedVariable
{
public:
    ScopedVariable (const char* nameToSet, const std::string& value) : name (nameToSet)
    {
        if (const auto* old = std::getenv (name))
            previous = old;
        ::setenv (name, value.c_str(), 1);
    }

    ~ScopedVariable()
    {
        if (previous)
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

    ScopedVariable (const ScopedVariable&) = delete;
    ScopedVariable& operator= (const ScopedVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

int findParameter (TVKParameterManager& parameters, const juce::String& name)
{
    for (int i = 0; i < parameters.getNumParameters(); ++i)
        if (parameters.getParameter (i)->getSpec().name == name)
            return i;

    return -1;
}

void applyPatch (OrviaAudioProcessor& processor, Patch patch)
{
    auto* graph = processor.getAudioGraphManager();
    const auto setSlot = [graph] (int slot, int effect)
    {
        if (auto* group = graph->getProcessorGroup (firstSlotGroup + slot))
        {
            group->setActiveSlot (effect);
            group->setBypassed (false);
        }
    };
    const auto modulate = [&processor] (const juce::String& parameterName)
    {
        auto& modulation = *processor.getModulationManager();
        const auto parameter = findParameter (*processor.getParameterManager(), parameterName);

        if (parameter >= 0 && modulation.canConnect (parameter, firstLfoSource))
            modulation.connectModulator (parameter, firstLfoSource, true);
    };

    switch (patch)
    {
        case Patch::standard:
            break;
        case Patch::delayReverbLfo:
            setSlot (0, delaySlot);
            setSlot (1, reverbSlot);
            modulate ("Resynth Color");
            break;
        case Patch::busy:
        case Patch::eightEffects:
            for (int k = 0; k < numEffectsOfBusyPatches; ++k)
                setSlot (k, k + 1);
            if (patch == Patch::busy)
                modulate ("Resynth Pitch");
            break;
    }

    orvia::bench::dispatchAllPending();
}

// The machine-wide settings (the tour seen, the editor's scale) and the
// plug-in state of the case, made by the engine itself into `dataHome`, and
// the standalone app's settings (JACK, input unmuted, that state) in its
// place under `home`. An empty text when all went well.
std::string prepareFolders (const Case& c, const juce::File& dataHome, const juce::File& home)
{
    juce::MemoryBlock state;
    {
        const ScopedVariable data ("XDG_DATA_HOME", dataHome.getFullPathName().toStdString());
        OrviaAudioProcessor processor;
        auto* settings = processor.getGlobalInfo();
        settings->setProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, true);
        settings->setProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, c.scale);
        processor.setRateAndBufferSizeDetails (jackRate, jackPeriod);
        processor.prepareToPlay (jackRate, jackPeriod);
        applyPatch (processor, c.patch);
        processor.getSessionInfo()->getValueTree().setProperty (TVKServiceKeys::OPEN_VIEW, c.page, nullptr);
        processor.getStateInformation (state);
        processor.releaseResources();
    }

    if (state.isEmpty())
        return "the plug-in gave no state";

    // The app's settings file, where JUCE's standalone wrapper keeps them.
    const auto appSettings = home.getChildFile (".config/Orvia.settings");
    if (! appSettings.getParentDirectory().createDirectory())
        return "no folder for the app's settings";

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile file (appSettings, options);
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "JACK");
    setup.setAttribute ("audioOutputDeviceName", "system");
    setup.setAttribute ("audioInputDeviceName", "system");
    setup.setAttribute ("audioDeviceRate", jackRate);
    setup.setAttribute ("audioDeviceBufferSize", jackPeriod);
    file.setValue ("audioSetup", &setup);
    file.setValue ("shouldMuteInput", false);
    file.setValue ("filterState", state.toBase64Encoding());

    return file.saveIfNeeded() ? std::string() : "the app's settings could not be written";
}

// The bench's own connection to the app's display, to find and iconify its window.
class DisplayClient
{
public:
    DisplayClient (const std::string& name, const std::string& authorityFile)
    {
        const ScopedVariable authority ("XAUTHORITY", authorityFile);
        display = XOpenDisplay (name.c_str());
    }

    ~DisplayClient()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    [[nodiscard]] bool isOpen() const noexcept { return display != nullptr; }

    // The largest viewable top-level window of that name: 0 when none.
    Window findTopLevel (const std::string& name, int& width)
    {
        Window root = 0, parent = 0, found = 0;
        Window* children = nullptr;
        unsigned int numChildren = 0;
        width = 0;
        auto area = 0L;

        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &numChildren) == 0)
            return 0;

        for (unsigned int i = 0; i < numChildren; ++i)
        {
            XWindowAttributes attributes {};

            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
                readName (children[i]) == name && static_cast<long> (attributes.width) * attributes.height > area)
            {
                area = static_cast<long> (attributes.width) * attributes.height;
                width = attributes.width;
                found = children[i];
            }
        }

        if (children != nullptr)
            XFree (children);

        return found;
    }

    // The window's pixels as the X server holds them; false when it could not read them.
    bool writePicture (Window window, const juce::File& file)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return false;

        auto* pixels = XGetImage (display, window, 0, 0, static_cast<unsigned int> (attributes.width),
                                  static_cast<unsigned int> (attributes.height), AllPlanes, ZPixmap);
        if (pixels == nullptr)
            return false;

        juce::Image picture (juce::Image::RGB, attributes.width, attributes.height, false);
        {
            const juce::Image::BitmapData out (picture, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                {
                    const auto value = XGetPixel (pixels, x, y);
                    out.setPixelColour (x, y,
                                        juce::Colour (static_cast<juce::uint8> ((value & pixels->red_mask) >> 16),
                                                      static_cast<juce::uint8> ((value & pixels->green_mask) >> 8),
                                                      static_cast<juce::uint8> (value & pixels->blue_mask)));
                }
        }
        XDestroyImage (pixels);

        juce::MemoryOutputStream png;
        return juce::PNGImageFormat().writeImageToStream (picture, png) &&
               replaceFileContentAtomically (file, png.getData(), png.getDataSize());
    }

    // What a window manager does when it iconifies a window (ICCCM 4.1.4):
    // WM_STATE to IconicState, and the window unmapped.
    void iconify (Window window)
    {
        const auto wmState = XInternAtom (display, "WM_STATE", False);
        const long state[] { IconicState, None };
        XChangeProperty (display, window, wmState, wmState, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (state), 2);
        XUnmapWindow (display, window);
        XSync (display, False);
    }

private:
    std::string readName (Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long numItems = 0, bytesLeft = 0;
        unsigned char* data = nullptr;
        constexpr long longestName = 256;
        std::string result;

        if (XGetWindowProperty (display, window, XA_WM_NAME, 0, longestName, False, AnyPropertyType, &type, &format,
                                &numItems, &bytesLeft, &data) == Success &&
            data != nullptr)
        {
            if (format == 8)
                result.assign (reinterpret_cast<const char*> (data), numItems);
            XFree (data);
        }

        return result;
    }

    Display* display = nullptr;
};

// utime + stime of /proc/<pid>/task/<tid>/stat (or /proc/<pid>/stat for the
// whole process), in seconds; nullopt when it cannot be read.
std::optional<double> cpuSeconds (const std::string& statFile)
{
    std::ifstream file (statFile);
    std::string line;
    if (! std::getline (file, line))
        return std::nullopt;

    // The command name in parentheses may hold spaces: count from its end.
    const auto end = line.rfind (')');
    if (end == std::string::npos)
        return std::nullopt;

    std::istringstream fields (line.substr (end + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back (value);

    // Fields 14 and 15 of the file; the list starts at field 3.
    constexpr size_t utimeIndex = 11, stimeIndex = 12;
    if (values.size() <= stimeIndex)
        return std::nullopt;

    const auto ticks = std::stod (values[utimeIndex]) + std::stod (values[stimeIndex]);
    return ticks / static_cast<double> (::sysconf (_SC_CLK_TCK));
}

std::string standaloneExecutable()
{
    if (const auto* path = std::getenv ("ORVIA_BENCH_STANDALONE"))
        return path;

    return ORVIA_STANDALONE_EXECUTABLE;
}

// One case's run: everything it starts ends with it, in reverse order.
class StandaloneRun
{
public:
    explicit StandaloneRun (const Case& c) : theCase (c)
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("orvia-bench-standalone-" + juce::String (::getpid()), {}, false);
    }

    ~StandaloneRun()
    {
        app.stop();
        window.reset();
        loop.reset();
        jack.reset();
        display.reset();

        if (error.empty())
            folder.deleteRecursively();
    }

    // The app shown (and iconified when the case asks), settled; false with the error set.
    bool start()
    {
        const auto executable = standaloneExecutable();
        if (::access (executable.c_str(), X_OK) != 0)
            return fail ("the standalone app is not built: " + executable);
        if (orvia::bench::findOnPath ("Xvfb").empty())
            return fail ("needs Xvfb (./orvia installs it)");
        if (orvia::bench::findOnPath ("jackd").empty())
            return fail ("needs jackd (./orvia installs jackd2)");

        const auto home = folder.getChildFile ("home");
        const auto dataHome = folder.getChildFile ("data");
        if (! home.createDirectory() || ! dataHome.createDirectory())
            return fail ("no temporary folder");

        if (const auto problem = prepareFolders (theCase, dataHome, home); ! problem.empty())
            return fail (problem);

        const auto path = folder.getFullPathName().toStdString();
        display = std::make_unique<orvia::bench::VirtualDisplay> (path, screenWidth, screenHeight);
        if (! display->isRunning())
            return fail (display->getError());

        jack = std::make_unique<orvia::bench::DummyJackServer> (path, jackRate, jackPeriod);
        if (! jack->isRunning())
            return fail (jack->getError());

        std::vector<float> voice;
        if (theCase.voice)
            voice = orvia::bench::getSungVoice (jackRate);
        loop = std::make_unique<orvia::bench::JackLoop> (jack->getName(), std::move (voice), startTimeoutMs);
        if (! loop->isOpen())
            return fail (loop->getError());

        const auto homePath = home.getFullPathName().toStdString();
        const auto environment = orvia::bench::environmentWith (
            { "DISPLAY=" + display->getName(), "XAUTHORITY=" + display->getAuthorityFile(), "HOME=" + homePath,
              "XDG_DATA_HOME=" + dataHome.getFullPathName().toStdString(), "XDG_CONFIG_HOME=" + homePath + "/.config",
              "XDG_CACHE_HOME=" + homePath + "/.cache", "JACK_DEFAULT_SERVER=" + jack->getName(),
              "JACK_NO_AUDIO_RESERVATION=1" });

        if (! app.start ({ executable }, environment, path + "/app.log"))
            return fail ("the app could not be started");

        if (! waitFor ([this]
                       { return ! app.isRunning() || (loop->hasPort (appInputs[0]) && loop->hasPort (appInputs[1])); },
                       startTimeoutMs) ||
            ! app.isRunning())
            return fail ("the app never joined the JACK server as \"Orvia\"");

        if (! loop->connectTo (appInputs[0], appInputs[1], startTimeoutMs))
            return fail ("the voice could not be connected to the app's inputs");

        window = std::make_unique<DisplayClient> (display->getName(), display->getAuthorityFile());
        if (! window->isOpen())
            return fail ("the bench could not open the app's display");

        int width = 0;
        if (! waitFor ([&] { return (appWindow = window->findTopLevel (appWindowName, width)) != 0; }, startTimeoutMs))
            return fail ("the app's window never showed");

        // The editor at the case's scale, not one the screen forced.
        const auto editorWidth = static_cast<int> (theCase.scale * TVKOrviaMainView::width);
        if (width < editorWidth || width > editorWidth + windowBorderAllowance)
            return fail ("the window is " + std::to_string (width) + " pixels wide, not the editor's " +
                         std::to_string (editorWidth) + " at its scale");

        sleepFor (settleSeconds);

        if (theCase.iconified)
        {
            window->iconify (appWindow);
            sleepFor (hiddenSettleSeconds);
        }

        return app.isRunning() || fail ("the app ended while it settled");
    }

    struct Figures
    {
        double threadPercent = 0.0, processPercent = 0.0;
    };

    // The CPU over one window; nullopt (with the error set) when it failed.
    std::optional<Figures> measure (double seconds)
    {
        const auto pid = std::to_string (app.getPid());
        const auto threadStat = "/proc/" + pid + "/task/" + pid + "/stat";
        const auto processStat = "/proc/" + pid + "/stat";
        const auto framesBefore = loop->getFramesPlayed();
        const auto threadBefore = cpuSeconds (threadStat);
        const auto processBefore = cpuSeconds (processStat);
        const auto wallBefore = std::chrono::steady_clock::now();
        sleepFor (seconds);
        const auto threadAfter = cpuSeconds (threadStat);
        const auto processAfter = cpuSeconds (processStat);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;

        if (! threadBefore || ! threadAfter || ! processBefore || ! processAfter || ! app.isRunning())
        {
            fail ("the app ended during the measurement");
            return std::nullopt;
        }

        // The server runs in time: a period missing means the voice stopped.
        if (loop->getFramesPlayed() - framesBefore < static_cast<long long> (seconds * jackRate / 2.0) ||
            ! loop->isConnected())
        {
            fail ("the JACK server stopped playing into the app");
            return std::nullopt;
        }

        return Figures { percent * (*threadAfter - *threadBefore) / wall.count(),
                         percent * (*processAfter - *processBefore) / wall.count() };
    }

    // A PNG of the shown window in the pictures folder, when one is named.
    void writePicture (const std::string& caseName)
    {
        const auto* folderName = std::getenv ("ORVIA_BENCH_STANDALONE_PICTURES");
        if (folderName == nullptr || *folderName == 0 || theCase.iconified)
            return;

        const juce::File pictures (juce::String::fromUTF8 (folderName));
        const auto file = pictures.getChildFile (juce::String (caseName).replaceCharacters ("/:", "__") + ".png");

        if (! pictures.createDirectory() || ! window->writePicture (appWindow, file))
            std::fprintf (stderr, "no picture of %s could be written to %s\n", caseName.c_str(), folderName);
    }

    [[nodiscard]] const std::string& getError() const noexcept { return error; }

private:
    bool fail (const std::string& why)
    {
        error = why;

        if (folder.isDirectory())
            error += " (its files: " + folder.getFullPathName().toStdString() + ")";

        return false;
    }

    Case theCase;
    juce::File folder;
    std::string error;
    std::unique_ptr<orvia::bench::VirtualDisplay> display;
    std::unique_ptr<orvia::bench::DummyJackServer> jack;
    std::unique_ptr<orvia::bench::JackLoop> loop;
    std::unique_ptr<DisplayClient> window;
    Window appWindow = 0;
    orvia::bench::ChildProcess app;
};

void standaloneIdle (benchmark::State& state, const Case& c)
{
    const auto seconds = measuredWindowSeconds();
    StandaloneRun run (c);

    if (! run.start())
    {
        state.SkipWithError (run.getError().c_str());
        return;
    }

    std::optional<StandaloneRun::Figures> figures;

    for (auto _ : state)
    {
        figures = run.measure (seconds);

        if (! figures)
        {
            state.SkipWithError (run.getError().c_str());
            return;
        }
    }

    run.writePicture (c.name);
    state.counters["cpu%"] = figures->threadPercent;
    state.counters["app%"] = figures->processPercent;
}

std::string scaleText (double scale)
{
    auto text = juce::String (scale, 2);
    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);
    if (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);
    return text.toStdString();
}

// One row per case of the table the figures go into.
std::vector<Case> cases()
{
    constexpr auto resynthesis = TVKOrviaMainView::resynthesisViewId;
    constexpr auto effects = TVKOrviaMainView::effectsViewId;
    std::vector<Case> all;
    const auto add = [&all] (const char* pageName, int page, const char* patchName, Patch patch, double scale,
                             bool voice, bool iconified)
    {
        auto name = std::string ("standaloneIdle/") + pageName + "/" + patchName + "/" + (voice ? "voice" : "silence") +
                    "/scale:" + scaleText (scale);
        if (iconified)
            name += "/iconified";
        all.push_back ({ name, page, patch, scale, voice, iconified });
    };

    for (const auto scale : { 1.0, 2.0 })
        add ("resynthesis", resynthesis, "default", Patch::standard, scale, true, false);
    for (const auto scale : { 1.0, 1.25, 1.5, 2.0 })
        add ("resynthesis", resynthesis, "delay-reverb-lfo", Patch::delayReverbLfo, scale, true, false);
    for (const auto scale : { 1.0, 2.0 })
        add ("resynthesis", resynthesis, "busy", Patch::busy, scale, true, false);
    for (const auto scale : { 1.0, 2.0 })
        add ("resynthesis", resynthesis, "default", Patch::standard, scale, true, true);
    add ("effects", effects, "empty-rack", Patch::standard, 1.0, false, false);
    add ("effects", effects, "eight-effects", Patch::eightEffects, 1.0, false, false);
    return all;
}

[[maybe_unused]] const bool registered = []
{
    for (const auto& c : cases())
        benchmark::RegisterBenchmark (c.name.c_str(), [c] (benchmark::State& state) { standaloneIdle (state, c); })
            ->Unit (benchmark::kMillisecond)
            ->Iterations (1);

    return true;
}();
} // namespace
