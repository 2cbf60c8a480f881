#include "dsp/samples/TVKSampleResampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <soxr.h>

namespace TVKSampleResampler
{
std::int64_t getOutputLength (std::int64_t inputLength, double inputRate, double outputRate) noexcept
{
    if (inputLength <= 0 || ! (inputRate > 0.0) || ! (outputRate > 0.0) || ! std::isfinite (inputRate) ||
        ! std::isfinite (outputRate))
        return 0;

    return static_cast<std::int64_t> (std::ceil (static_cast<double> (inputLength) * outputRate / inputRate));
}

bool resample (const float* input, std::int64_t inputLength, double inputRate, float* output, std::int64_t outputLength,
               double outputRate)
{
    if (input == nullptr || output == nullptr || inputLength <= 0 || outputLength <= 0 ||
        getOutputLength (inputLength, inputRate, outputRate) <= 0)
        return false;

    const auto ioSpec = soxr_io_spec (SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const auto qualitySpec = soxr_quality_spec (SOXR_VHQ, SOXR_LINEAR_PHASE);
    // One thread: the conversion runs on a loader thread that is already off the audio path.
    const auto runtimeSpec = soxr_runtime_spec (1);

    // The one-shot call drops the filter's delay and flushes its tail, so the
    // output starts at input time 0 and ends with the input.
    std::vector<float> converted (static_cast<size_t> (outputLength));
    size_t numDone = 0;
    const auto error = soxr_oneshot (inputRate, outputRate, 1, input, static_cast<size_t> (inputLength), nullptr,
                                     converted.data(), converted.size(), &numDone, &ioSpec, &qualitySpec, &runtimeSpec);

    if (error != nullptr)
        return false;

    numDone = std::min (numDone, converted.size());
    std::fill (converted.begin() + static_cast<std::ptrdiff_t> (numDone), converted.end(), 0.0f);
    std::copy (converted.begin(), converted.end(), output);
    return true;
}
} // namespace TVKSampleResampler
