// Restoring a plug-in state in-process, as a host reopening a project does: a
// fresh instance's own state, and the same state with n distinct element names
// in its Parameters section that no parameter has (400,000 made a 20 MB state
// that took 13 s, each new name costing JUCE's global name pool a walk
// through all the others). The time per restore should not grow faster than
// the state's size.
#include <string>

#include <benchmark/benchmark.h>

#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKStateBlock.h"

namespace
{
// The state block of the text, built without JUCE's XML classes (which pool
// every name).
juce::MemoryBlock blockOfText (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (TVKStateBlock::magic));
    out.writeInt (static_cast<int> (text.size()));
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

void stateRestore (benchmark::State& state)
{
    OrviaAudioProcessor processor;
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    auto text = TVKStateBlock::readText (saved.getData(), static_cast<int> (saved.getSize())).toStdString();

    const auto numUnknown = state.range (0);
    std::string unknown;

    // Fresh names each run, so the pool never knew them.
    const auto prefix = "Unknown" + std::to_string (juce::Random::getSystemRandom().nextInt (1 << 30)) + "_";

    for (juce::int64 i = 0; i < numUnknown; ++i)
        unknown += "<" + prefix + std::to_string (i) + " mapped_value=\"1\"/>";

    const std::string section = "<Parameters>";
    text.insert (text.find (section) + section.size(), unknown);
    const auto block = blockOfText (text);

    for (auto _ : state)
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    state.counters["state_MB"] = static_cast<double> (block.getSize()) / (1024.0 * 1024.0);
}
} // namespace

BENCHMARK (stateRestore)->Arg (0)->Arg (400000)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
