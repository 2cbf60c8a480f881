#pragma once

#include "base/TVKAllPoleModel.h"
#include "base/TVKTripleBuffer.h"
#include "nodes/readouts/TVKReadout.h"

/** What the LPC vocoder node (28) shows: the voice model its analyser
    published at its latest analysis, with the gain the response view uses,
    and whether the node is prepared. The display is the model feed's one
    reader: takeNewest tells it whether a new model came since its last look.
    The feed belongs to the node's voice analyser and lives as long as it. */
struct TVKLPCModelReadout final : TVKReadout
{
    static constexpr auto readoutKind = TVKReadoutKind::lpcModel;

    TVKLPCModelReadout() noexcept : TVKReadout (readoutKind) {}

    /** Reader: the response display. Null until the node sets it up. */
    TVKTripleBuffer<TVKAllPoleModel>* voiceModel = nullptr;
    TVKReadoutValue<bool> prepared { false };
};
