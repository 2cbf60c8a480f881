#pragma once

#include "nodes/readouts/TVKReadout.h"

/** What the processor itself shows: the CPU meter's load and the host tempo,
    written by the audio thread once per block. */
struct TVKEngineReadout
{
    /** The smoothed load of the audio callback as a proportion (0 to 1), while measuring is on. */
    TVKReadoutValue<float> cpuLoad { 0.0f };
    /** The host's tempo in the last block that gave one (120 before any). */
    TVKReadoutValue<float> hostBpm { 120.0f };
};
