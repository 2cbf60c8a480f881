// Restoring a plug-in state in-process, as a host reopening a project does: a
// fresh instance's own state, and the same state with n distinct element names
// in its Parameters section that no parameter has (400,000 made a 20 MB state
// that took 13 s, each new name costing JUCE's global name pool a walk
// through all the others), or with n distinct attribute names on its nodes
// (refused past TVKXmlReader::maxDistinctNames). The time per restore should
// not grow faster than the state's size.
#include <string>

#include <benchmark/benchmark.h>

#include "constants/TVKNodeNames.h"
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
    const bool asAttributes = state.range (1) != 0;
    std::string unknown;

    // Fresh names each run, so the pool never knew them.
    const auto prefix = "Unknown" + std::to_string (juce::Random::getSystemRandom().nextInt (1 << 30)) + "_";

    for (juce::int64 i = 0; i < numUnknown; ++i)
    {
        if (! asAttributes)
            unknown += "<" + prefix + std::to_string (i) + " mapped_value=\"1\"/>";
        else if (i % TVKXmlReader::maxAttributesPerElement == 0)
            unknown += (i == 0 ? "<" : "/><") +
                       TVKConstants::getNodeName (static_cast<int> (i / TVKXmlReader::maxAttributesPerElement) + 1)
                           .toStdString();

        if (asAttributes)
            unknown += " " + prefix + std::to_string (i) + "=\"1\"";
    }

    if (asAttributes && numUnknown > 0)
        unknown += "/>";

    const std::string section = asAttributes ? "<Node_Properties>" : "<Parameters>";
    text.insert (text.find (section) + section.size(), unknown);
    const auto block = blockOfText (text);

    for (auto _ : state)
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    state.counters["state_MB"] = static_cast<double> (block.getSize()) / (1024.0 * 1024.0);
}
} // namespace

BENCHMARK (stateRestore)
    ->Args ({ 0, 0 })
    ->Args ({ 400000, 0 })
    ->Args ({ 60000, 1 })
    ->Args ({ 400000, 1 })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
