#pragma once

class TVKAudioGraphManager;

/** Where one host parameter lands: a graph node and a row of its parameter handler. */
struct TVKParameterBindingEntry
{
    int nodeID = 0;
    int row = 0;
};

/** The binding table: the node and row of catalogue index 0 to 1149, held as
    fixed layout rules (the node table's numbering, the slots' row offsets and
    the pitch-detection node's one exception); {0, 0} for any other index. */
[[nodiscard]] TVKParameterBindingEntry getParameterBindingEntry (int catalogueIndex) noexcept;

/** Binds every host parameter to its node's row, once per processor, with one
    shared modulation-name cache. A node missing from the graph (a graph holding
    only some of the nodes, as the tests build) skips its entries.
    Message thread, while the graph is assembled. */
void bindAllParameters (TVKAudioGraphManager& graphManager);
