#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "nodes/readouts/TVKEngineReadout.h"
#include "nodes/readouts/TVKReadout.h"
#include "nodes/readouts/TVKSpectrumAnalyzerFace.h"

/** The editor's one way to what the engine shows: a node's readout by node
    number (the struct of the node's kind through getReadout<Readout>, null for
    a node without one or of another kind), the processor's own readout, and
    the analysers of an effect readout's spectrum feeds for the panel that
    shows them. The processor installs the node query when it has built its
    graph, as it installs the parameter manager's modulation-offset query, and
    the analysers' maker with it.

    Threads: setNodeQuery and setAnalyzersMaker at construction, before
    anything reads; createEffectAnalyzers on the message thread; every other
    operation may be called from any thread (the query only looks a node up by
    number in a graph whose nodes stay put). */
class TVKReadoutProvider
{
public:
    using NodeQuery = std::function<TVKReadout*(int nodeNumber)>;
    using AnalyzersMaker = std::function<std::unique_ptr<TVKEffectAnalyzersFace> (TVKEffectReadout&)>;

    void setNodeQuery (NodeQuery query) { nodeQuery = std::move (query); }
    void setAnalyzersMaker (AnalyzersMaker maker) { analyzersMaker = std::move (maker); }

    /** New analysers of the readout's feeds, each feed's one consumer (the
        caller's old ones must go first); null before the maker is installed. */
    [[nodiscard]] std::unique_ptr<TVKEffectAnalyzersFace> createEffectAnalyzers (TVKEffectReadout& readout) const
    {
        return analyzersMaker != nullptr ? analyzersMaker (readout) : nullptr;
    }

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
    AnalyzersMaker analyzersMaker;
    TVKEngineReadout engine;
};
