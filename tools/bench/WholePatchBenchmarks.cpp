// The whole plug-in as a new instance assembles it, run in-process through its
// own block processing at 44.1 kHz / 512: the default patch, and a heavy one
// (every effect slot running an effect, 2x oversampling, four carrier voices
// in the oscillator mode of the widest unison), as real-time factors on one
// core; and the memory an instance adds with every slot's effect prepared,
// also with every slot a delay: the heap it adds here, and the peak resident
// size of a fresh process of this program that makes just that instance, so
// that neither the harness's earlier benchmarks nor their freed memory count.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "processor/OrviaAudioProcessor.h"

namespace
{
constexpr double benchRate = 44100.0;
constexpr int benchBlock = 512;
constexpr int delayEffectSlot = 4;
constexpr int widestUnisonMode = 1;

/** A figure of /proc/self/status in MB ("VmRSS", "VmHWM"); 0 where absent. */
double procStatusMegabytes (const std::string& key)
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind (key + ":", 0) == 0)
            return std::stod (line.substr (key.size() + 1)) / 1024.0;

    return 0.0;
}

/** Heap bytes in use in MB, the allocator's mapped blocks included: large
    blocks come from their own mappings until frees raise the allocator's
    threshold, so the arena figure alone would depend on what ran before. */
double heapInUseMegabytes()
{
    const auto info = mallinfo2();
    return static_cast<double> (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

/** Effect slot s runs effect `effectFor (s)` (1 distortion to 8 EQ). */
template <typename EffectFor>
void activateEffects (OrviaAudioProcessor& processor, EffectFor effectFor)
{
    auto& graph = processor.getGraph();

    for (int slot = 0; slot < TVKConstants::numEffectSlots; ++slot)
        graph.getProcessorGroup (TVKProcessorGroup::numModulatorSlotGroups + slot)->setActiveSlot (effectFor (slot));
}

void makeHeavy (OrviaAudioProcessor& processor)
{
    processor.getProcessingSettings()->settingsTree.setProperty ("OversamplingFactor", 1, nullptr);
    activateEffects (processor, [] (int slot) { return 1 + slot % TVKConstants::numEffectKinds; });

    // Four carrier voices in the oscillator mode of the widest unison.
    auto& carrier = processor.getGraph().getNodeProcessor (TVKConstants::carrierProcessorNode)->getState();
    for (const auto& enabled : TVKConstants::CarrierProcessorKeys::oscEnabled)
        carrier.setProperty (enabled, true, nullptr);
    carrier.setProperty (TVKConstants::CarrierProcessorKeys::oscillatorMode, widestUnisonMode, nullptr);
}

void runPatch (benchmark::State& state, bool heavy)
{
    OrviaAudioProcessor processor;

    if (heavy)
        makeHeavy (processor);

    processor.setRateAndBufferSizeDetails (benchRate, benchBlock);
    processor.prepareToPlay (benchRate, benchBlock);

    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), benchBlock);
    juce::MidiBuffer midi;

    // A steady vowel-like tone at 196 Hz, whose period is 225 samples at this
    // rate: made once, so the figure counts the plug-in and not the test signal.
    constexpr int tonePeriod = 225;
    std::vector<float> tone (static_cast<size_t> (tonePeriod + benchBlock));
    for (size_t i = 0; i < tone.size(); ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * static_cast<double> (i) / tonePeriod;
        tone[i] = static_cast<float> (0.3 * std::sin (phase) + 0.15 * std::sin (2.0 * phase));
    }
    int toneOffset = 0;

    for (auto _ : state)
    {
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, tone.data() + toneOffset, benchBlock);
        toneOffset = (toneOffset + benchBlock) % tonePeriod;

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime_x"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * benchBlock / benchRate, benchmark::Counter::kIsRate);
}

void defaultPatch (benchmark::State& state)
{
    runPatch (state, false);
}

void heavyPatch (benchmark::State& state)
{
    runPatch (state, true);
}

// The default patch of a new instance for a fixed number of host blocks: the
// same work on every run, so that instruction counts (callgrind) of two builds
// compare exactly.
constexpr int fixedPatchBlocks = 600;

void defaultPatchFixedBlocks (benchmark::State& state)
{
    runPatch (state, false);
}

/** The instance the memory figures measure; range 0 every slot a different
    effect, 1 every slot a delay. */
std::unique_ptr<OrviaAudioProcessor> makePreparedInstance (bool allDelays)
{
    auto processor = std::make_unique<OrviaAudioProcessor>();
    activateEffects (*processor, [allDelays] (int slot)
                     { return allDelays ? delayEffectSlot : 1 + slot % TVKConstants::numEffectKinds; });
    processor->setRateAndBufferSizeDetails (benchRate, benchBlock);
    processor->prepareToPlay (benchRate, benchBlock);

    juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), benchBlock);
    juce::MidiBuffer midi;
    buffer.clear();
    processor->processBlock (buffer, midi);
    return processor;
}

// The fresh process: this program run again with only the benchmark below, which
// exists only when this variable names the file it reports to.
constexpr const char* childReportVariable = "ORVIA_BENCH_INSTANCE_REPORT";

/** In the fresh process: the resident size before the instance, then the
    process's peak with it, in MB, written to the report file. */
void instanceInFreshProcess (benchmark::State& state)
{
    const auto* reportPath = std::getenv (childReportVariable);

    for (auto _ : state)
    {
        const auto before = procStatusMegabytes ("VmRSS");
        const auto instance = makePreparedInstance (state.range (0) != 0);
        std::ofstream report (reportPath);
        report << before << ' ' << procStatusMegabytes ("VmHWM") << '\n';
    }
}

[[maybe_unused]] const auto childRegistered = []
{
    if (std::getenv (childReportVariable) != nullptr)
        benchmark::RegisterBenchmark ("instanceInFreshProcess", instanceInFreshProcess)
            ->Arg (0)
            ->Arg (1)
            ->Iterations (1);

    return true;
}();

struct FreshProcessFigures
{
    double residentBefore = 0.0;
    double peak = 0.0;
    bool valid = false;
};

/** Runs this program again for one instance and reads what it reports. */
FreshProcessFigures measureInFreshProcess (bool allDelays)
{
    FreshProcessFigures figures;
    char reportTemplate[] = "/tmp/orvia-bench-instance-XXXXXX";
    const auto descriptor = mkstemp (reportTemplate);

    if (descriptor < 0)
        return figures;

    close (descriptor);
    const std::string reportPath (reportTemplate);

    std::string program (4096, '\0');
    const auto length = readlink ("/proc/self/exe", program.data(), program.size() - 1);

    if (length > 0)
    {
        program.resize (static_cast<size_t> (length));
        std::string filter = "--benchmark_filter=^instanceInFreshProcess/" + std::to_string (allDelays ? 1 : 0) + "/";
        std::vector<char*> arguments { program.data(), filter.data(), nullptr };

        std::vector<std::string> environment;
        for (auto** entry = environ; *entry != nullptr; ++entry)
            environment.emplace_back (*entry);
        environment.push_back (std::string (childReportVariable) + "=" + reportPath);

        std::vector<char*> environmentPointers;
        for (auto& entry : environment)
            environmentPointers.push_back (entry.data());
        environmentPointers.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // The child's own table would interleave with this one.
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

        pid_t child = 0;
        int status = 0;

        if (posix_spawn (&child, program.c_str(), &actions, nullptr, arguments.data(), environmentPointers.data()) ==
                0 &&
            waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0)
        {
            std::ifstream report (reportPath);
            figures.valid = static_cast<bool> (report >> figures.residentBefore >> figures.peak);
        }

        posix_spawn_file_actions_destroy (&actions);
    }

    std::remove (reportPath.c_str());
    return figures;
}

/** range(0): 0 every slot a different effect, 1 every slot a delay. */
void instanceMemory (benchmark::State& state)
{
    const auto allDelays = state.range (0) != 0;

    for (auto _ : state)
    {
        const auto before = heapInUseMegabytes();
        const auto instance = makePreparedInstance (allDelays);
        state.counters["instance_MB"] = heapInUseMegabytes() - before;
    }

    const auto fresh = measureInFreshProcess (allDelays);

    if (! fresh.valid)
    {
        state.SkipWithError ("the fresh process measuring one instance failed");
        return;
    }

    // The fresh process's peak holds the program and its libraries as well;
    // the growth is what the instance itself made resident.
    state.counters["fresh_process_peak_MB"] = fresh.peak;
    state.counters["instance_resident_MB"] = fresh.peak - fresh.residentBefore;
}
} // namespace

BENCHMARK (defaultPatch)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (heavyPatch)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (defaultPatchFixedBlocks)->Iterations (fixedPatchBlocks)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (instanceMemory)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
