#pragma once

#include <cstdint>

/** Whole-signal sample-rate conversion of one channel with libsoxr at its
    very-high-quality setting (linear phase). The output is time-aligned with
    the input (the filter delay is removed) and has exactly
    getOutputLength() samples.

    Threads: any thread but the audio thread (it allocates). */
namespace TVKSampleResampler
{
/** ceil(inputLength x outputRate / inputRate); 0 for a rate that is not positive. */
[[nodiscard]] std::int64_t getOutputLength (std::int64_t inputLength, double inputRate, double outputRate) noexcept;

/** Converts `inputLength` samples into `outputLength` samples (trimmed or padded
    with zeros to that length); false when the rates are not positive or the
    library fails, in which case the output is left untouched. */
[[nodiscard]] bool resample (const float* input, std::int64_t inputLength, double inputRate, float* output,
                             std::int64_t outputLength, double outputRate);
} // namespace TVKSampleResampler
