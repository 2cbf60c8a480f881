// Restoring a plug-in state in-process, as a host reopening a project does: a
// fresh instance's own state, and the same state with n distinct element names
// in its Parameters section that no parameter has (400,000 made a 20 MB state
// that took 13 s, each new name costing JUCE's global name pool a shift of
// all the others), with n distinct attribute names on its nodes, or with n
// attributes of the same 4,096 names on elements inside one node (400 such
// elements took 37 s, JUCE adding each attribute with a walk through those
// before it). Past TVKXmlReader's bounds the state is refused before JUCE sees
// it. The time per restore should not grow faster than the state's size.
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
    const auto kind = state.range (1);
    const bool asAttributes = kind == 1;
    std::string unknown;

    // Fresh names each run, so the pool never knew them.
    const auto prefix = "Unknown" + std::to_string (juce::Random::getSystemRandom().nextInt (1 << 30)) + "_";

    for (juce::int64 i = 0; kind != 2 && i < numUnknown; ++i)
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

    if (kind == 2)
    {
        std::string attributes;

        for (int a = 0; a < TVKXmlReader::maxAttributesPerElement; ++a)
            attributes += " " + prefix + std::to_string (a) + "=\"1\"";

        unknown = "<" + TVKConstants::getNodeName (1).toStdString() + ">";

        for (juce::int64 e = 0; e < numUnknown / TVKXmlReader::maxAttributesPerElement; ++e)
            unknown += "<Point" + attributes + "/>";

        unknown += "</" + TVKConstants::getNodeName (1).toStdString() + ">";
    }

    const std::string section = kind == 0 ? "<Parameters>" : "<Node_Properties>";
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
    ->Args ({ 61440, 2 })
    ->Args ({ 1638400, 2 })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
