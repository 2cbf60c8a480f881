// The notes of an update, large: the time the update check takes to bring
// an answer's changelog of range(0) bytes to the file's CR LF line ends, and
// the first paint of the notice's changelog view over a file of range(0)
// bytes (reading it, building and laying out the text, painting). The notes
// are lines of about 60 characters under a version heading every 20 lines.
// The paint needs an X display; ./orvia bench starts a virtual one.
#include <cstdlib>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "BenchDisplay.h"
#include "base/TVKAppFolders.h"
#include "processor/OrviaAudioProcessor.h"
#include "services/TVKUpdateJobs.h"
#include "ui/editor/panels/TVKChangelogViewport.h"
#pragma GCC diagnostic pop

namespace
{
constexpr int linesPerVersion = 20;

juce::String makeNotes (int numBytes, const char* lineEnd)
{
    juce::MemoryOutputStream notes;
    int version = 999;

    for (int line = 0; static_cast<int> (notes.getDataSize()) < numBytes; ++line)
    {
        if (line % linesPerVersion == 0)
            notes << "1." << juce::String (version--) << ".0" << lineEnd;
        else
            notes << "- A change to the sound, note " << juce::String (line) << ", with a few more words" << lineEnd;
    }

    return notes.toString();
}

void changelogLineEnds (benchmark::State& state)
{
    const auto notes = makeNotes ((int) state.range (0), "\n");

    for (auto _ : state)
        benchmark::DoNotOptimize (withCrLfLineEnds (notes));
}

void changelogFirstPaint (benchmark::State& state)
{
    if (! orvia::bench::haveDisplay (state))
        return;

    std::optional<std::string> previous;
    if (const auto* text = std::getenv ("XDG_DATA_HOME"))
        previous = text;

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvia-bench-changelog");
    ::setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
    const auto file = getChangelogFile ("1.3.0");
    (void) file.getParentDirectory().createDirectory();
    (void) file.replaceWithText (makeNotes ((int) state.range (0), "\r\n"));
    OrviaAudioProcessor processor;

    for (auto _ : state)
    {
        TVKChangelogViewport viewport (&processor, "1.3.0");
        viewport.setBounds (0, 0, 404, 214);
        benchmark::DoNotOptimize (viewport.createComponentSnapshot (viewport.getLocalBounds()));

        if (! viewport.hasText())
            state.SkipWithError ("the changelog was not shown");
    }

    home.deleteRecursively();

    if (previous.has_value())
        ::setenv ("XDG_DATA_HOME", previous->c_str(), 1);
    else
        ::unsetenv ("XDG_DATA_HOME");
}
} // namespace

BENCHMARK (changelogLineEnds)->Arg (880 << 10)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (changelogFirstPaint)->Arg (880 << 10)->Arg (8 << 20)->Unit (benchmark::kMillisecond)->Iterations (3);
