#pragma once

#include "nodes/readouts/TVKReadout.h"

/** What the processor itself shows: the CPU meter's load, the tempo, and the
    rates and sizes it was prepared with. The audio thread writes the load and
    the tempi once per block; the rates, block size and latency are written
    where the processor prepares (which may be inside a block) and where it
    reports a new latency. Views read these, never the processor's or a
    node's own fields, which the audio thread may be changing. */
struct TVKEngineReadout
{
    /** The smoothed load of the audio callback as a proportion (0 to 1), while measuring is on. */
    TVKReadoutValue<float> cpuLoad { 0.0f };
    /** The host's tempo in the last block that gave one (120 before any). */
    TVKReadoutValue<float> hostBpm { 120.0f };
    /** The tempo the nodes follow: the host's scaled by the session's tempo scale. */
    TVKReadoutValue<float> effectiveBpm { 120.0f };
    /** The host's rate and block size (0 before the first prepare). */
    TVKReadoutValue<double> hostSampleRate { 0.0 };
    TVKReadoutValue<int> hostBlockSize { 0 };
    /** The rate the graph and its nodes run at: the host's times the oversampling factor. */
    TVKReadoutValue<double> graphSampleRate { 0.0 };
    /** The latency reported to the host, in host samples. */
    TVKReadoutValue<int> latencySamples { 0 };
};
