#pragma once

/** Small helpers shared by the filter blocks. */
namespace TVKFilterMath
{
constexpr float butterworthQ = 0.70710677f;

/** The two cut-off factors a stereo spread gives (left, right): a positive
    spread raises the right channel by (1 + 2s) and lowers the left by
    (1 - 0.5s); a negative spread mirrors this. */
struct SpreadFactors
{
    float left = 1.0f;
    float right = 1.0f;
};

[[nodiscard]] inline SpreadFactors spreadFactors (float spread) noexcept
{
    if (spread >= 0.0f)
        return { 1.0f - 0.5f * spread, 1.0f + 2.0f * spread };

    const auto s = -spread;
    return { 1.0f + 2.0f * s, 1.0f - 0.5f * s };
}
} // namespace TVKFilterMath
