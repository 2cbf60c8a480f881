#pragma once

#include <functional>
#include <utility>

#include "nodes/readouts/TVKEngineReadout.h"
#include "nodes/readouts/TVKReadout.h"

/** The editor's one way to what the engine shows: a node's readout by node
    number (the struct of the node's kind through getReadout<Readout>, null for
    a node without one or of another kind), and the processor's own readout.
    The processor installs the node query when it has built its graph, as it
    installs the parameter manager's modulation-offset query.

    Threads: setNodeQuery at construction, before anything reads; then every
    operation may be called from any thread (the query only looks a node up by
    number in a graph whose nodes stay put). */
class TVKReadoutProvider
{
public:
    using NodeQuery = std::function<TVKReadout*(int nodeNumber)>;

    void setNodeQuery (NodeQuery query) { nodeQuery = std::move (query); }

    [[nodiscard]] TVKReadout* getReadout (int nodeNumber) const
    {
        return nodeQuery != nullptr ? nodeQuery (nodeNumber) : nullptr;
    }

    template <typename Readout>
    [[nodiscard]] Readout* getReadout (int nodeNumber) const
    {
        return readoutCast<Readout> (getReadout (nodeNumber));
    }

    [[nodiscard]] TVKEngineReadout& getEngineReadout() noexcept { return engine; }
    [[nodiscard]] const TVKEngineReadout& getEngineReadout() const noexcept { return engine; }

private:
    NodeQuery nodeQuery;
    TVKEngineReadout engine;
};
