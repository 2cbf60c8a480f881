#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "ui/controls/modulation/ModulationControlTestSupport.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/KitTestSupport.h"

// What the matrix cases share: the real processor's modulation and graph,
// every connection (and depth connection) undone after a case, the matrix
// state back at rest, and helpers that pick parameters and modulators.
namespace orvia::test
{
class MatrixSuite : public ModulationControlSuite
{
protected:
    static constexpr int lfo1 = 2;
    static constexpr int lfo2 = 5;

    void SetUp() override { restMatrix(); }

    void TearDown() override
    {
        closeOpenMenus();
        disconnectEverything();
        restMatrix();
        ModulationControlSuite::TearDown();
    }

    void restMatrix()
    {
        auto& state = matrix();
        state.setSelectedModulator (-1, {}, {});
        state.setSelectedParameter (-1, {}, {});
        state.globalMatrixSelected = false;
        state.setModulatorIDFilter (-1);
        state.setParameterIDFilter (-1);
        state.filtersBypassed = false;
    }

    // Every connection in the graph, depth sources first, so a case starts
    // and ends with none whatever a failed case left.
    void disconnectEverything()
    {
        auto* parameters = realProcessor().getParameterManager();
        for (int p = 0; p < numCatalogueParameters; ++p)
        {
            auto* parameter = parameters->getParameter (p);
            if (parameter == nullptr || ! parameter->getSpec().isModulatable)
                continue;

            for (const auto m : manager().getConnectedModulators (p))
            {
                const auto& spec = parameter->getSpec();
                const auto depth = TVKModulation::modulatorForNode (graph().getInputSourceNode (
                    spec.nodeID, spec.firstModulationChannel + TVKModulation::depthChannelOffset + m));
                if (depth >= 0)
                    (void) manager().disconnectDepthModulator (p, depth, m);
                (void) manager().disconnectModulator (p, m);
            }
        }
    }

    TVKModulationMatrixState& matrix() { return *manager().matrixState; }

    // Modulatable parameters every one of `modulators` can reach, in catalogue order.
    std::vector<int> reachableParameters (const std::vector<int>& modulators, size_t howMany)
    {
        std::vector<int> found;
        auto* parameters = realProcessor().getParameterManager();
        for (int p = 0; p < numCatalogueParameters && found.size() < howMany; ++p)
        {
            auto* parameter = parameters->getParameter (p);
            if (parameter == nullptr || ! parameter->getSpec().isModulatable)
                continue;

            bool reachable = true;
            for (const auto m : modulators)
                reachable = reachable && manager().canConnect (p, m);
            if (reachable)
                found.push_back (p);
        }
        return found;
    }

    void connectWithDepth (int p, int m, int depthSource)
    {
        connect (p, m);
        manager().connectDepthModulator (p, depthSource, m, true, true);
    }
};
} // namespace orvia::test
