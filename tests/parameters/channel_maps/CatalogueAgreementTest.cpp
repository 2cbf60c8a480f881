#include <gtest/gtest.h>

#include "parameters/TVKParameterSpec.h"
#include "parameters/channel_maps/TVKChannelNameTables.h"

namespace
{
using namespace TVKChannelMaps;

// Modulation is connected by the catalogue's first modulation channel and saved
// by channel name: both must point at the same input channel.
TEST (CatalogueAgreement, FirstModulationChannelIsTheChannelOfTheKey)
{
    std::array<int, TVKConstants::numGraphNodes + 1> modulatablePerNode {};

    for (int index = 0; index < TVKConstants::numHostParameters; ++index)
    {
        const auto entry = getParameterSpec (index);
        SCOPED_TRACE (entry.parameterID);

        if (! entry.isModulatable)
        {
            EXPECT_EQ (entry.firstModulationChannel, -1);
            EXPECT_EQ (getInputChannelIndex (entry.nodeID, entry.key + "ModIn0"), -1);
            continue;
        }

        EXPECT_EQ (getInputChannelIndex (entry.nodeID, entry.key + "ModIn0"), entry.firstModulationChannel);
        EXPECT_EQ (getInputChannelIndex (entry.nodeID, entry.key + "ModDepthIn0"), entry.firstModulationChannel + 20);

        for (int kind = 0; kind < TVKConstants::numModulationPropertyKinds; ++kind)
            EXPECT_EQ (entry.getModulationKey (kind),
                       entry.key + TVKConstants::modulationKeySuffixes[static_cast<size_t> (kind)]);

        ++modulatablePerNode[static_cast<size_t> (entry.nodeID)];
    }

    // Every block of every node belongs to one modulatable parameter.
    for (int node = 3; node <= 163; ++node)
        EXPECT_EQ (modulatablePerNode[static_cast<size_t> (node)],
                   getChannelLayout (getNodeKind (node)).modulatableKeys.size)
            << node;
}
} // namespace
