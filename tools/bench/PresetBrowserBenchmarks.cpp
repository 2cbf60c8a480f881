// The preset popup over a large library, on a window of the X display: the
// time to open the editor (construction, the window and the first paint)
// with range(0) presets in the "User" pack, which the browser lists, and of
// one click on a visible row's heart with the popup showing (the click, what
// the message loop then has queued, and the paint it leads to), also with
// range(1) tags on the first preset. The library
// lives in a data home of its own in the temporary folder, made once per
// size and kept for later runs; its presets are small files that hold only
// what the browser reads (their tags). Needs an X
// display; ./orvia bench starts a virtual one.
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

// See SpectrumAreaBenchmarks.cpp: the kit's button leaves one framework
// overload alone on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "BenchDisplay.h"
#include "base/TVKAppFolders.h"
#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "processor/OrviaAudioProcessor.h"
#include "services/TVKGlobalInfo.h"
#include "ui/editor/OrviaAudioProcessorEditor.h"
#pragma GCC diagnostic pop

namespace
{
using orvia::bench::dispatchAllPending;
using orvia::bench::haveDisplay;

constexpr int tagsPerLibrary = 24;
constexpr auto tagLoadTimeout = std::chrono::seconds (120);

// A data home holding a library of that many presets, made on first use and
// kept for the process; XDG_DATA_HOME points at it while an instance of this
// type lives.
class LibraryHome
{
public:
    explicit LibraryHome (int numPresets, int tagsOfFirst = 0)
    {
        if (const auto* text = std::getenv ("XDG_DATA_HOME"))
            previous = text;

        static std::map<std::pair<int, int>, juce::File> made;
        auto& home = made[{ numPresets, tagsOfFirst }];

        if (home == juce::File())
        {
            home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("orvia-bench-presets-" + juce::String (numPresets) + "-" +
                                      juce::String (tagsOfFirst));
            point (home);

            // A library left whole by an earlier run is used again, without its favourites.
            const auto marker = home.getChildFile ("library-made");
            if (marker.existsAsFile())
            {
                (void) getFavoritesFile().deleteFile();
            }
            else
            {
                home.deleteRecursively();
                writeLibrary (numPresets, tagsOfFirst);
                (void) marker.create();
            }
        }

        point (home);
    }

    ~LibraryHome()
    {
        if (previous.has_value())
            ::setenv ("XDG_DATA_HOME", previous->c_str(), 1);
        else
            ::unsetenv ("XDG_DATA_HOME");
    }

private:
    static void point (const juce::File& home) { ::setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1); }

    static void writeLibrary (int numPresets, int tagsOfFirst)
    {
        const auto user = getPresetsFolder().getChildFile ("User");
        (void) user.createDirectory();

        for (int i = 0; i < numPresets; ++i)
        {
            auto tags = "T" + juce::String (i % tagsPerLibrary) + ";T" + juce::String ((i / 7) % tagsPerLibrary);

            if (i == 0 && tagsOfFirst > 0)
            {
                juce::MemoryOutputStream many;
                for (int tag = 0; tag < tagsOfFirst; ++tag)
                    many << (tag > 0 ? ";M" : "M") << juce::String (tag);
                tags = many.toString();
            }

            const auto text =
                "<App_State><Meta TAGS=\"" + tags + "\" UUID=\"bench-" + juce::String (i) + "\"/></App_State>\n";
            (void) user.getChildFile ("Sound " + juce::String (i).paddedLeft ('0', 5) + ".xml").replaceWithText (text);
        }
    }

    std::optional<std::string> previous;
};

void prepareSettings (OrviaAudioProcessor& processor)
{
    auto* settings = processor.getGlobalInfo();
    settings->setProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, true);
    settings->setProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, 1.0);
}

std::unique_ptr<juce::AudioProcessorEditor> openOnDesktop (OrviaAudioProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->addToDesktop (0);
    editor->setVisible (true);

    if (auto* peer = editor->getPeer())
        peer->performAnyPendingRepaintsNow();

    return editor;
}

TVKOrviaMainView& mainViewOf (juce::AudioProcessorEditor& editor)
{
    return dynamic_cast<OrviaAudioProcessorEditor&> (editor).getMainView();
}

// Runs the message loop until the editor's model holds the tags the
// background load reads; false when that did not happen in time.
bool waitForTags (juce::AudioProcessorEditor& editor)
{
    const auto until = std::chrono::steady_clock::now() + tagLoadTimeout;
    auto& model = *mainViewOf (editor).presetViewModel;

    while (! model.tagsLoaded && std::chrono::steady_clock::now() < until)
    {
        dispatchAllPending();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    dispatchAllPending();
    return model.tagsLoaded;
}

void presetEditorOpen (benchmark::State& state)
{
    if (! haveDisplay (state))
        return;

    const LibraryHome home ((int) state.range (0));
    OrviaAudioProcessor processor;
    prepareSettings (processor);
    double settledSeconds = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto editor = openOnDesktop (processor);
        state.PauseTiming();
        // The tags follow from the pool thread: how long until the editor has settled.
        if (! waitForTags (*editor))
            state.SkipWithError ("the tags did not arrive");
        settledSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        editor.reset();
        dispatchAllPending();
        state.ResumeTiming();
    }

    state.counters["settled_ms"] = 1000.0 * settledSeconds / static_cast<double> (state.iterations());
}

void presetHeartClick (benchmark::State& state)
{
    if (! haveDisplay (state))
        return;

    const LibraryHome home ((int) state.range (0), (int) state.range (1));
    OrviaAudioProcessor processor;
    prepareSettings (processor);
    auto editor = openOnDesktop (processor);

    if (! waitForTags (*editor))
    {
        state.SkipWithError ("the tags did not arrive");
        return;
    }

    processor.getMessageManager()->postMessage (TVKMessageNames::SHOW_PRESET_BROWSER_VIEW, {}, {}, {}, {});
    dispatchAllPending();
    auto* peer = editor->getPeer();
    auto& browser = *mainViewOf (*editor).presetPopups->loadView->presetBrowser;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto* row = browser.getRow (0);
        state.ResumeTiming();

        if (row == nullptr)
        {
            state.SkipWithError ("the browser shows no row");
            break;
        }

        // The button's click arrives through the message loop.
        row->favouriteButton->triggerClick();
        dispatchAllPending();

        if (peer != nullptr)
            peer->performAnyPendingRepaintsNow();
    }

    editor.reset();
    dispatchAllPending();
}
} // namespace

BENCHMARK (presetEditorOpen)->Arg (20000)->Unit (benchmark::kMillisecond)->Iterations (5);
// Presets by the tags of the first preset (which the tag browser and the
// save page list).
BENCHMARK (presetHeartClick)
    ->Args ({ 20000, 0 })
    ->Args ({ 1000, 200000 })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (20);
