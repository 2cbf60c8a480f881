// The whole plug-in as a new instance assembles it, run in-process through its
// own block processing at 44.1 kHz on a sung voice (BenchSungVoice.h): the
// default patch in host blocks of 512, 32 and 8 samples and at 4x
// oversampling, and a heavy one (every effect slot running an effect, 2x
// oversampling, four carrier voices in the oscillator mode of the widest
// unison) in the same host blocks, as real-time factors on one core. Beside
// each time stands the figure that does not move with the machine's load:
// the instructions per sample of audio, counted by callgrind in a fresh
// process of this program over a fixed stretch of the voice (when valgrind
// is installed); from the default patch's counts, the fixed cost of a graph
// block and what blocks of 32 cost against blocks of 512. And the memory an instance adds (the default patch at
// 96 kHz, every slot a different effect, every slot a delay): the heap it
// adds here, and the peak resident size of a fresh process of this program
// that makes just that instance, so that neither the harness's earlier
// benchmarks nor their freed memory count.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ORVIA_BENCH_HAS_CALLGRIND 1
#else
#define ORVIA_BENCH_HAS_CALLGRIND 0
#endif

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSungVoice.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "interface/TVKProcessingSettings.h"
#include "processor/OrviaAudioProcessor.h"

namespace
{
constexpr double benchRate = 44100.0;
constexpr int memoryBlock = 512;
constexpr int delayEffectSlot = 4;
constexpr int widestUnisonMode = 1;
constexpr int heavyOversamplingExponent = 1;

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
    processor.getProcessingSettings()->settingsTree.setProperty ("OversamplingFactor", heavyOversamplingExponent,
                                                                 nullptr);
    activateEffects (processor, [] (int slot) { return 1 + slot % TVKConstants::numEffectKinds; });

    // Four carrier voices in the oscillator mode of the widest unison.
    auto& carrier = processor.getGraph().getNodeProcessor (TVKConstants::carrierProcessorNode)->getState();
    for (const auto& enabled : TVKConstants::CarrierProcessorKeys::oscEnabled)
        carrier.setProperty (enabled, true, nullptr);
    carrier.setProperty (TVKConstants::CarrierProcessorKeys::oscillatorMode, widestUnisonMode, nullptr);
}

struct PatchCase
{
    const char* name;
    bool heavy;
    int oversamplingExponent;
    int block;
    bool dryCorrection = false;
};

// The default patch at the usual host block, at small ones (whose cost per
// second shows the fixed cost of a block), oversampled and with the dry voice
// pitch-corrected; the heavy patch at the same block sizes.
constexpr std::array<PatchCase, 8> patchCases { {
    { "default/512", false, 0, 512 },
    { "default/32", false, 0, 32 },
    { "default/8", false, 0, 8 },
    { "default_x4/512", false, 2, 512 },
    { "default_dryCorrected/512", false, 0, 512, true },
    { "heavy/512", true, heavyOversamplingExponent, 512 },
    { "heavy/32", true, heavyOversamplingExponent, 32 },
    { "heavy/8", true, heavyOversamplingExponent, 8 },
} };

/** A patch ready to play, and the buffer its host blocks go through. */
struct PreparedPatch
{
    explicit PreparedPatch (const PatchCase& patch)
    {
        orvia::bench::getSungVoice (benchRate);

        if (patch.heavy)
            makeHeavy (processor);
        else if (patch.oversamplingExponent != 0)
            processor.getProcessingSettings()->settingsTree.setProperty ("OversamplingFactor",
                                                                         patch.oversamplingExponent, nullptr);

        if (patch.dryCorrection)
            processor.getGraph()
                .getNodeProcessor (TVKConstants::pitchDetectionNode)
                ->getState()
                .setProperty (TVKConstants::PitchDetectionKeys::dryPitchCorrectionActive, true, nullptr);

        processor.setRateAndBufferSizeDetails (benchRate, patch.block);
        processor.prepareToPlay (benchRate, patch.block);
        buffer.setSize (processor.getTotalNumInputChannels(), patch.block);
    }

    /** The next host block of the voice, looping at its end. */
    void processNext()
    {
        const auto& voice = orvia::bench::getSungVoice (benchRate);
        const auto block = buffer.getNumSamples();

        if (position + static_cast<size_t> (block) > voice.size())
            position = 0;

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, voice.data() + position, block);
        position += static_cast<size_t> (block);

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    OrviaAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    size_t position = 0;
};

// The fresh processes: this program run again with only the benchmarks below,
// which exist only when these variables are set.
constexpr const char* instanceReportVariable = "ORVIA_BENCH_INSTANCE_REPORT";
constexpr const char* callgrindChildVariable = "ORVIA_BENCH_CALLGRIND_CHILD";
// Set, it leaves the instruction counts out (for a quick run of the times).
constexpr const char* skipCountVariable = "ORVIA_BENCH_NO_INSTRUCTIONS";

/** The path of this program. */
std::string ownProgram()
{
    std::string program (4096, '\0');
    const auto length = readlink ("/proc/self/exe", program.data(), program.size() - 1);
    program.resize (static_cast<size_t> (juce::jmax (ssize_t { 0 }, length)));
    return program;
}

/** Runs `arguments` (found on the path) with one more environment variable,
    its output discarded; true when it exits with 0. */
bool runQuietly (std::vector<std::string> arguments, const std::string& extraVariable)
{
    std::vector<char*> argumentPointers;
    for (auto& argument : arguments)
        argumentPointers.push_back (argument.data());
    argumentPointers.push_back (nullptr);

    std::vector<std::string> environment;
    for (auto** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back (*entry);
    environment.push_back (extraVariable);

    std::vector<char*> environmentPointers;
    for (auto& entry : environment)
        environmentPointers.push_back (entry.data());
    environmentPointers.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child's own table would interleave with this one.
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t child = 0;
    int status = 0;
    const auto ok = posix_spawnp (&child, argumentPointers[0], &actions, nullptr, argumentPointers.data(),
                                  environmentPointers.data()) == 0 &&
                    waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    posix_spawn_file_actions_destroy (&actions);
    return ok;
}

/** A temporary file's path, removed again by its destructor. */
struct TemporaryPath
{
    TemporaryPath()
    {
        char pattern[] = "/tmp/orvia-bench-XXXXXX";
        const auto descriptor = mkstemp (pattern);

        if (descriptor >= 0)
        {
            close (descriptor);
            path = pattern;
        }
    }

    ~TemporaryPath()
    {
        if (! path.empty())
            std::remove (path.c_str());
    }

    TemporaryPath (const TemporaryPath&) = delete;
    TemporaryPath& operator= (const TemporaryPath&) = delete;

    std::string path;
};

// The stretch of the voice whose instructions are counted: after the first
// second, so that the start of the analysis does not weigh in.
constexpr double countedFromSeconds = 1.0;
constexpr double countedSeconds = 3.0;

/** In the fresh process under callgrind: the patch runs uncounted to the
    counted stretch, then counted over it. The voice comes from the parent's
    file named by the variable. */
void patchInstructions (benchmark::State& state, const PatchCase& patch)
{
    std::ifstream voiceFile (std::getenv (callgrindChildVariable), std::ios::binary);
    std::vector<float> voice (static_cast<size_t> ((countedFromSeconds + countedSeconds) * benchRate) + 1);
    voiceFile.read (reinterpret_cast<char*> (voice.data()),
                    static_cast<std::streamsize> (voice.size() * sizeof (float)));

    if (! voiceFile)
    {
        state.SkipWithError ("no voice from the parent");
        return;
    }

    orvia::bench::setSungVoice (benchRate, std::move (voice));

    for (auto _ : state)
    {
        PreparedPatch prepared (patch);
        const auto blocksBefore = static_cast<int> (countedFromSeconds * benchRate) / patch.block;
        const auto countedBlocks = static_cast<int> (countedSeconds * benchRate) / patch.block;

        for (int block = 0; block < blocksBefore; ++block)
            prepared.processNext();

#if ORVIA_BENCH_HAS_CALLGRIND
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
#endif
        for (int block = 0; block < countedBlocks; ++block)
            prepared.processNext();
#if ORVIA_BENCH_HAS_CALLGRIND
        CALLGRIND_STOP_INSTRUMENTATION;
#endif
    }
}

/** Writes the voice where a callgrind child reads it. */
bool writeVoiceFile (const std::string& path)
{
    const auto& voice = orvia::bench::getSungVoice (benchRate);
    std::ofstream voiceFile (path, std::ios::binary);
    voiceFile.write (reinterpret_cast<const char*> (voice.data()),
                     static_cast<std::streamsize> (voice.size() * sizeof (float)));
    return static_cast<bool> (voiceFile);
}

/** What one callgrind count of a patch gives per sample of audio: every
    thread's instructions (the pitch range analysis runs on a thread of its
    own, so this moves a little from run to run) and those of the audio
    thread's processBlock calls alone. */
struct InstructionCount
{
    double total = 0.0;
    double inProcessBlock = 0.0;
    // Last-level misses (instruction fetches, data reads and writes), every
    // thread's, with the machine's L2 as the last level; negative when the
    // cache simulation gave none.
    double lastLevelMisses = -1.0;
};

/** callgrind's cache options for this machine's level 1 and level 2 caches
    (the last level it simulates is the L2, which is what one core works
    in), read from sysfs; empty where sysfs does not tell. */
std::vector<std::string> cacheSimulationOptions()
{
    std::map<std::string, std::string> geometry;

    for (int index = 0; index < 8; ++index)
    {
        const auto folder = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string (index) + "/";
        const auto read = [&folder] (const char* name)
        {
            std::ifstream file (folder + name);
            std::string value;
            file >> value;
            return value;
        };

        auto size = read ("size");
        const auto level = read ("level"), type = read ("type"), ways = read ("ways_of_associativity"),
                   line = read ("coherency_line_size");

        if (size.empty() || ways.empty() || line.empty())
            continue;

        // "32K", "512K", "32768K", "1M".
        auto bytes = std::stol (size);
        if (size.back() == 'K')
            bytes *= 1024;
        else if (size.back() == 'M')
            bytes *= 1024 * 1024;

        const auto option = std::to_string (bytes) + "," + ways + "," + line;

        if (level == "1" && type == "Instruction")
            geometry["--I1="] = option;
        else if (level == "1" && type == "Data")
            geometry["--D1="] = option;
        else if (level == "2")
            geometry["--LL="] = option;
    }

    if (geometry.count ("--LL=") == 0)
        return {};

    std::vector<std::string> options { "--cache-sim=yes" };
    for (const auto& [option, value] : geometry)
        options.push_back (option + value);
    return options;
}

/** The instructions of a function and of everything it calls, read from the
    records of a callgrind dump: the first event of each cost line in the
    function's records, where the line after a "calls=" holds that call's
    inclusive cost. */
std::optional<double> inclusiveInstructions (std::ifstream& dump, const std::string& function)
{
    std::map<std::string, std::string> names;
    std::string line;
    bool inFunction = false;
    double sum = 0.0;
    bool found = false;

    const auto nameOf = [&names] (const std::string& definition)
    {
        // "(id) name" defines the id's name, "(id)" refers to it.
        const auto close = definition.find (')');
        const auto id = definition.substr (0, close + 1);
        if (close + 1 < definition.size())
            names[id] = definition.substr (close + 2);
        return names[id];
    };

    while (std::getline (dump, line))
    {
        if (line.rfind ("fn=", 0) == 0)
        {
            inFunction = nameOf (line.substr (3)) == function;
            found = found || inFunction;
        }
        else if (line.rfind ("cfn=", 0) == 0)
        {
            nameOf (line.substr (4));
        }
        else if (! line.empty() && (std::isdigit (static_cast<unsigned char> (line[0])) != 0 || line[0] == '+' ||
                                    line[0] == '-' || line[0] == '*'))
        {
            if (inFunction)
            {
                std::istringstream fields (line);
                std::string position;
                double instructions = 0.0;
                if (fields >> position >> instructions)
                    sum += instructions;
            }
        }
    }

    return found ? std::optional<double> (sum) : std::nullopt;
}

/** The instructions per sample of audio callgrind counts for a patch in a
    fresh process; empty when valgrind cannot be run. */
std::optional<InstructionCount> countInstructionsPerSample (const PatchCase& patch)
{
    if (! ORVIA_BENCH_HAS_CALLGRIND || std::getenv (skipCountVariable) != nullptr)
        return {};

    const TemporaryPath output, voicePath;
    if (output.path.empty() || voicePath.path.empty())
        return {};

    if (! writeVoiceFile (voicePath.path))
        return {};

    std::vector<std::string> arguments { "valgrind", "--tool=callgrind", "--instr-atstart=no",
                                         "--callgrind-out-file=" + output.path };
    for (const auto& option : cacheSimulationOptions())
        arguments.push_back (option);
    arguments.push_back (ownProgram());
    arguments.push_back (std::string ("--benchmark_filter=^patchInstructions/") + patch.name + "/");

    if (! runQuietly (arguments, std::string (callgrindChildVariable) + "=" + voicePath.path))
        return {};

    // The dump's "events:" line names the columns; its "totals:" (or
    // "summary:") line holds them, the instructions first.
    std::ifstream dump (output.path);
    std::string line;
    std::vector<std::string> events;
    std::vector<double> totals;

    while (std::getline (dump, line))
    {
        if (line.rfind ("events:", 0) == 0)
        {
            std::istringstream names (line.substr (7));
            events.assign (std::istream_iterator<std::string> (names), std::istream_iterator<std::string>());
        }
        else if (line.rfind ("totals:", 0) == 0 || (totals.empty() && line.rfind ("summary:", 0) == 0))
        {
            std::istringstream values (line.substr (line.find (':') + 1));
            totals.assign (std::istream_iterator<double> (values), std::istream_iterator<double>());
        }
    }

    if (totals.empty() || totals.front() <= 0.0)
        return {};

    const std::optional<double> instructions = totals.front();
    auto lastLevelMisses = -1.0;

    for (size_t column = 0; column < events.size() && column < totals.size(); ++column)
        if (events[column] == "ILmr" || events[column] == "DLmr" || events[column] == "DLmw")
            lastLevelMisses = juce::jmax (0.0, lastLevelMisses) + totals[column];

    dump.clear();
    dump.seekg (0);
    const auto inProcessBlock =
        inclusiveInstructions (dump, "TVKProcessorBase::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&)");

    const auto samples =
        static_cast<double> (static_cast<int> (countedSeconds * benchRate) / patch.block) * patch.block;
    return InstructionCount { *instructions / samples, inProcessBlock.value_or (0.0) / samples,
                              lastLevelMisses < 0.0 ? -1.0 : lastLevelMisses / samples };
}

/** The count of a patch, counted once per run of this program. */
std::optional<InstructionCount> instructionsPerSampleOf (const PatchCase& patch)
{
    static std::map<std::string, std::optional<InstructionCount>> counted;

    if (const auto found = counted.find (patch.name); found != counted.end())
        return found->second;

    return counted[patch.name] = countInstructionsPerSample (patch);
}

void runPatch (benchmark::State& state, const PatchCase& patch)
{
    PreparedPatch prepared (patch);

    for (auto _ : state)
        prepared.processNext();

    state.counters["realtime_x"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * patch.block / benchRate, benchmark::Counter::kIsRate);

    if (const auto perSample = instructionsPerSampleOf (patch))
    {
        state.counters["instr_per_sample"] = perSample->total;
        state.counters["in_processBlock"] = perSample->inProcessBlock;
        if (perSample->lastLevelMisses >= 0.0)
            state.counters["ll_miss_per_sample"] = perSample->lastLevelMisses;
    }
    else
        state.SetLabel ("no instruction count");
}

const PatchCase& patchNamed (const std::string& name)
{
    for (const auto& patch : patchCases)
        if (name == patch.name)
            return patch;

    return patchCases.front();
}

/** What a graph block costs whatever its length, from the default patch's
    processBlock counts in host blocks of 512 and of 32: per sample, a cost
    per sample plus a fixed cost per graph block spread over the block's
    length (the graph's blocks are 256 samples in host blocks of 512, 32 in
    host blocks of 32). And the instructions of a second of audio in blocks
    of 32 against blocks of 512. */
void graphBlockFixedCost (benchmark::State& state)
{
    const auto& large = patchNamed ("default/512");
    const auto& small = patchNamed ("default/32");

    for (auto _ : state)
    {
    }

    const auto largeCount = instructionsPerSampleOf (large);
    const auto smallCount = instructionsPerSampleOf (small);

    if (! largeCount || ! smallCount)
    {
        state.SetLabel ("no instruction count");
        return;
    }

    const auto graphBlock = [] (int hostBlock)
    {
        return static_cast<double> (TVKProcessingSettings::graphBlockSizeFor (
            TVKProcessingSettings::defaultInternalBlockSizeIndex, benchRate, hostBlock));
    };

    const auto large512 = largeCount->inProcessBlock;
    const auto small32 = smallCount->inProcessBlock;
    state.counters["instr_per_graph_block"] =
        (small32 - large512) / (1.0 / graphBlock (small.block) - 1.0 / graphBlock (large.block));
    state.counters["block32_to_block512"] = small32 / large512;
}

[[maybe_unused]] const auto patchesRegistered = []
{
    const auto child = std::getenv (callgrindChildVariable) != nullptr;

    // For profiling a child by hand: ORVIA_BENCH_WRITE_VOICE=FILE writes the
    // voice it reads from ORVIA_BENCH_CALLGRIND_CHILD=FILE.
    if (const auto* path = std::getenv ("ORVIA_BENCH_WRITE_VOICE"))
        writeVoiceFile (path);

    for (const auto& patch : patchCases)
    {
        if (child)
        {
            benchmark::RegisterBenchmark ((std::string ("patchInstructions/") + patch.name).c_str(),
                                          [&patch] (benchmark::State& state) { patchInstructions (state, patch); })
                ->Iterations (1);
        }
        else
        {
            benchmark::RegisterBenchmark ((std::string ("wholePatch/") + patch.name).c_str(),
                                          [&patch] (benchmark::State& state) { runPatch (state, patch); })
                ->Unit (benchmark::kMicrosecond)
                ->UseRealTime();
        }
    }

    if (! child)
        benchmark::RegisterBenchmark ("wholePatch/default/fixedCostPerGraphBlock", graphBlockFixedCost)->Iterations (1);

    return true;
}();

// The memory cases: range(0) the rate in Hz, range(1) the effect slots
// (0 as a new instance has them, 1 every slot a different effect, 2 every slot
// a delay).
constexpr int slotsAsNew = 0;
constexpr int slotsAllDelays = 2;

/** The instance the memory figures measure, after a second of the voice. */
std::unique_ptr<OrviaAudioProcessor> makePreparedInstance (double rate, int slots)
{
    auto processor = std::make_unique<OrviaAudioProcessor>();

    if (slots != slotsAsNew)
        activateEffects (*processor,
                         [slots] (int slot) {
                             return slots == slotsAllDelays ? delayEffectSlot : 1 + slot % TVKConstants::numEffectKinds;
                         });

    processor->setRateAndBufferSizeDetails (rate, memoryBlock);
    processor->prepareToPlay (rate, memoryBlock);

    juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), memoryBlock);
    juce::MidiBuffer midi;
    const auto& voice = orvia::bench::getSungVoice (rate);

    for (size_t start = 0; start + memoryBlock <= static_cast<size_t> (rate); start += memoryBlock)
    {
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, voice.data() + start, memoryBlock);
        processor->processBlock (buffer, midi);
    }

    return processor;
}

/** In the fresh process: the resident size before the instance, then the
    process's peak with it, in MB, written to the report file. The voice is
    made first, so that it does not count. */
void instanceInFreshProcess (benchmark::State& state)
{
    const auto* reportPath = std::getenv (instanceReportVariable);
    const auto rate = static_cast<double> (state.range (0));
    orvia::bench::getSungVoice (rate);

    for (auto _ : state)
    {
        const auto before = procStatusMegabytes ("VmRSS");
        const auto instance = makePreparedInstance (rate, static_cast<int> (state.range (1)));
        std::ofstream report (reportPath);
        report << before << ' ' << procStatusMegabytes ("VmHWM") << '\n';
    }
}

void addMemoryCases (benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args ({ 96000, slotsAsNew })->Args ({ 44100, 1 })->Args ({ 44100, slotsAllDelays });
}

[[maybe_unused]] const auto childRegistered = []
{
    if (std::getenv (instanceReportVariable) != nullptr)
        addMemoryCases (
            benchmark::RegisterBenchmark ("instanceInFreshProcess", instanceInFreshProcess)->Iterations (1));

    return true;
}();

struct FreshProcessFigures
{
    double residentBefore = 0.0;
    double peak = 0.0;
    bool valid = false;
};

/** Runs this program again for one instance and reads what it reports. */
FreshProcessFigures measureInFreshProcess (double rate, int slots)
{
    FreshProcessFigures figures;
    const TemporaryPath report;

    if (report.path.empty())
        return figures;

    const std::vector<std::string> arguments { ownProgram(), "--benchmark_filter=^instanceInFreshProcess/" +
                                                                 std::to_string (static_cast<int> (rate)) + "/" +
                                                                 std::to_string (slots) + "/" };

    if (runQuietly (arguments, std::string (instanceReportVariable) + "=" + report.path))
    {
        std::ifstream input (report.path);
        figures.valid = static_cast<bool> (input >> figures.residentBefore >> figures.peak);
    }

    return figures;
}

void instanceMemory (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    const auto slots = static_cast<int> (state.range (1));
    orvia::bench::getSungVoice (rate);

    for (auto _ : state)
    {
        const auto before = heapInUseMegabytes();
        const auto instance = makePreparedInstance (rate, slots);
        state.counters["instance_MB"] = heapInUseMegabytes() - before;
    }

    const auto fresh = measureInFreshProcess (rate, slots);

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

BENCHMARK (instanceMemory)->Apply (addMemoryCases)->Iterations (1)->Unit (benchmark::kMillisecond);
