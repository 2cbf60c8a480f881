#pragma once

#include <memory>

#include "constants/TVKNodeNames.h"
#include "graph/NodeTestSupport.h"
#include "nodes/readouts/TVKCarrierReadout.h"

namespace orvia::test
{
/** A pass-through stand-in for the carrier at node 26: it publishes what the
    LPC vocoder follows of the carrier in a readout of the carrier's kind,
    whose values a test sets; its prepared flag follows the graph's prepare
    and release, as the carrier's does. */
class CarrierStandIn final : public TestNode
{
public:
    static constexpr int carrierKind = 3;
    static constexpr int carrierInputs = 926;

    explicit CarrierStandIn (TVKProcessorInterface* processorInterface)
        : TestNode (TVKConstants::carrierProcessorNode, carrierKind, carrierInputs, 2, processorInterface)
    {
        recordEvents = false;
    }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        TestNode::prepareToPlay (sampleRate, maximumBlockSize);
        readout.prepared.set (true);
    }

    void releaseResources() override
    {
        readout.prepared.set (false);
        TestNode::releaseResources();
    }

    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }

    TVKCarrierReadout readout;
};
} // namespace orvia::test
