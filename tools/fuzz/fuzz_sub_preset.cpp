// A sub-preset file, loaded as the node panels load one: through the standard
// load function of a node of a prepared instance while it plays, then a few
// blocks rendered (every sample finite). The node is the first whose kind the
// file's root names, so the fuzzer reaches every kind's state; a root that
// names no kind goes to the first node, which refuses it. The node's own
// sub-preset from before is loaded back afterwards, so each input starts alike.
#include <cstdint>

#include "TVKFuzzHost.h"
#include "base/TVKAppFolders.h"
#include "constants/TVKNodeNames.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "presets/TVKPresetManager.h"
#include "presets/TVKSubPresetActions.h"

namespace
{
TVKFuzzHost::Host* host = nullptr;

TVKSubPresetActions& actions()
{
    return *host->getProcessor().getPresetManager()->getSubPresetActions();
}

int findNodeFor (const juce::ValueTree& tree)
{
    const auto nodes = host->getProcessor().getAudioGraphManager()->getAllNodeProcessors();

    for (auto* node : nodes)
        if (node != nullptr && tree.hasType (TVKConstants::getNodeKindName (node->getNodeKind())))
            return node->getNodeId();

    return nodes.isEmpty() ? -1 : nodes.getFirst()->getNodeId();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    host = &TVKFuzzHost::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto file = getUserSubPresetFolder ("Fuzz").getChildFile ("Fuzz.xml");
    TVKFuzzHost::writeFile (file, data, size);

    int nodeId = -1;
    juce::ValueTree before;
    const auto load = [&] (juce::ValueTree& tree)
    {
        nodeId = findNodeFor (tree);
        actions().createSubPresetTree (before, nodeId, {});
        actions().getStandardSubPresetLoadFunction (nodeId) (tree);
    };

    host->change ([&] { actions().loadSubPresetFile (file, load, "fuzz", true); });
    host->render();

    if (before.isValid())
        host->change ([&] { actions().getStandardSubPresetLoadFunction (nodeId) (before); });

    return 0;
}
