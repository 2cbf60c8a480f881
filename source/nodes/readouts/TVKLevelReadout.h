#pragma once

#include <array>

#include "nodes/readouts/TVKReadout.h"

/** The level meters of a node (the output meters of the vocoder output node
    and of the modulator input node): per slot the linear peak level (1 =
    full scale) that the node holds for its meter window, written once per
    block. */
struct TVKLevelReadout final : TVKReadout
{
    static constexpr auto readoutKind = TVKReadoutKind::levels;

    enum Meter
    {
        outputLeft,
        outputRight,
        numMeters
    };

    TVKLevelReadout() noexcept : TVKReadout (readoutKind) {}

    [[nodiscard]] float getMeter (Meter meter) const noexcept { return meters[static_cast<size_t> (meter)].get(); }

    std::array<TVKReadoutValue<float>, numMeters> meters {};
};
