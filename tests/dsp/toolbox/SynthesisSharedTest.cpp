/*
 * Exercises the tables and small numeric helpers shared by the synthesis objects. The tables are
 * process-wide and counted by users: an acquire builds one when it has none, a getter hands out
 * its address, and the last release frees it. Tests that acquire a table therefore read it only
 * before the matching release and give back every use, since the first test requires all counts to
 * start at zero. The remaining tests check guard noise, fast exponentials, rounding and phase
 * resets on local values.
 */
#include "SynthesisTestSupport.h"

#include "dsp/toolbox/synthesis/StateVariableFilter.h"
#include "dsp/toolbox/synthesis/SynthesisShared.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// Returns an untyped address so that one loop can check tables with different element types for
// presence and identity.
const void* tableOf (SharedTable table)
{
    switch (table)
    {
        case SharedTable::sincInterpolation:
            return sincInterpolationTable();
        case SharedTable::filterNoise:
            return filterNoiseTable();
        case SharedTable::ladderNoise:
            return ladderNoiseTable();
        case SharedTable::cosine:
            return cosineTable();
        case SharedTable::stepResidual:
            return stepResidualTable();
    }
    // Reached only by a value outside the listed enumerators; without a default label, compilers
    // can warn when a new enumerator has no case.
    return nullptr;
}

} // namespace

TEST (SharedTables, BuiltOnFirstAcquireFreedOnLastRelease)
{
    for (const auto table : { SharedTable::sincInterpolation, SharedTable::filterNoise, SharedTable::ladderNoise,
                              SharedTable::cosine, SharedTable::stepResidual })
    {
        // Asserted rather than expected: a use left over from elsewhere would shift every count
        // below.
        ASSERT_EQ (sharedTableUsers (table), 0);
        ASSERT_EQ (tableOf (table), nullptr);
        // The result is the number of users before the call, so 0 means this call built the table.
        EXPECT_EQ (sharedTableAcquire (table), 0);
        EXPECT_NE (tableOf (table), nullptr);
        sharedTableRelease (table);
        EXPECT_EQ (tableOf (table), nullptr);
        EXPECT_EQ (sharedTableUsers (table), 0);

        // The second round has two overlapping users: the first release must leave the table at
        // the same address, and only the second may free it.
        EXPECT_EQ (sharedTableAcquire (table), 0);
        const void* rebuilt = tableOf (table);
        EXPECT_NE (rebuilt, nullptr);
        EXPECT_EQ (sharedTableAcquire (table), 1);
        sharedTableRelease (table);
        EXPECT_EQ (tableOf (table), rebuilt);
        EXPECT_EQ (sharedTableUsers (table), 1);
        sharedTableRelease (table);
        EXPECT_EQ (tableOf (table), nullptr);
    }
}

// A rebuilt noise table continues the uniform sequence: it differs.
TEST (SharedTables, RebuiltNoiseTableDiffers)
{
    (void) sharedTableAcquire (SharedTable::filterNoise);
    // Copied out because the release below frees the storage behind the pointer.
    const std::vector<float> first (filterNoiseTable(), filterNoiseTable() + noiseTableLength);
    sharedTableRelease (SharedTable::filterNoise);
    (void) sharedTableAcquire (SharedTable::filterNoise);
    const std::vector<float> second (filterNoiseTable(), filterNoiseTable() + noiseTableLength);
    sharedTableRelease (SharedTable::filterNoise);
    EXPECT_NE (first, second);
    // This is the RMS level of the noise, not a count; the band only pins its order of magnitude.
    const auto size = rms (first);
    EXPECT_GT (size, 1e-16);
    EXPECT_LT (size, 1e-14);
}

// Each filter starts 2531 entries after the previous one, wrapping at 4096: 2 * 2531 = 5062, and
// 5062 - 4096 = 966.
TEST (SharedTables, NoiseOffsetsStepBy2531)
{
    StateVariableFilter filters[3];
    for (auto& filter : filters)
        stateVariableFilterInit (&filter, 48000, 20);
    EXPECT_EQ (filters[0].noiseIndex, 0);
    EXPECT_EQ (filters[1].noiseIndex, 2531);
    EXPECT_EQ (filters[2].noiseIndex, 966);
    // The release takes no filter, so it must run once per init to bring the user count back to
    // zero.
    for (int i = 0; i < 3; ++i)
        stateVariableFilterRelease();
    EXPECT_EQ (sharedTableUsers (SharedTable::filterNoise), 0);
}

TEST (SharedTables, CosineAndStepResidualContents)
{
    (void) sharedTableAcquire (SharedTable::cosine);
    // Index i stands for the angle pi * i / 16384, so 8192 is a quarter turn and 16384 a half
    // turn. There -16383 + 0.5 = -16382.5 truncates to -16382, which is why the two extremes
    // differ in size.
    const std::int16_t* cosine = cosineTable();
    EXPECT_EQ (cosine[0], 16383);
    EXPECT_EQ (cosine[8192], 0);
    EXPECT_EQ (cosine[16384], -16382);
    // +0.5 then truncation toward zero: negative entries lean toward zero.
    for (int i = 0; i < cosineTableLength; ++i)
    {
        const double exact = 16383 * std::cos (pi * i / 16384);
        // A negative value can end up almost 1.5 too high: -5.49 + 0.5 = -4.99 truncates to -4.
        // The extra 1e-3 leaves room for floating-point error.
        ASSERT_NEAR (cosine[i], exact, exact >= 0 ? 0.5 + 1e-3 : 1.5 + 1e-3) << i;
    }
    sharedTableRelease (SharedTable::cosine);

    // The residual falls from about 1 at the wrap to about 0 from 0.75 on.
    (void) sharedTableAcquire (SharedTable::stepResidual);
    const float* residual = stepResidualTable();
    // Entries are stored scaled by 2^31, so dividing by it gives the residual in units of the
    // step.
    EXPECT_NEAR (residual[0] / 2147483648.0, 1.0, 1e-3);
    for (int i = 3072; i < stepResidualLength; ++i)
        ASSERT_LT (std::fabs (residual[i]) / 2147483648.0, 1e-3) << i;
    sharedTableRelease (SharedTable::stepResidual);

    // Each row of 10 taps interpolates with the gain that undoes the source
    // emphasis (1.003 at 0 Hz).
    (void) sharedTableAcquire (SharedTable::sincInterpolation);
    const float* sinc = sincInterpolationTable();
    // Samples every 97th phase row; the sum of a row's taps is its gain for a constant input, here
    // about 0.997.
    for (int row = 0; row < sincTablePhases; row += 97)
    {
        double sum = 0;
        for (int k = 0; k < sincTableTaps; ++k)
            sum += sinc[row * sincTableTaps + k];
        EXPECT_NEAR (sum, 1.0 / 1.003, 1e-4) << row;
    }
    sharedTableRelease (SharedTable::sincInterpolation);
}

TEST (GuardNoise, TinyAndTakenInPairs)
{
    // Even entries lie in 1e-15 to 1.5e-15 and odd ones in -4e-16 to 1e-16, so the sum of a pair
    // stays positive, at least about 6e-16.
    GuardNoise noise;
    guardNoiseFill (noise);
    for (int i = 0; i < 16; i += 2)
    {
        EXPECT_GE (noise.values[i], 2.0f * 5e-16f) << i;
        EXPECT_LE (noise.values[i], 3.0f * 5e-16f) << i;
        EXPECT_LE (noise.values[i + 1], 1e-16f) << i + 1;
        EXPECT_GE (noise.values[i + 1], -0.8f * 5e-16f) << i + 1;
    }
    // The caller owns the read position. Nine takes advance it by 18, which wraps at 16 to 2, so
    // the ninth pair is the first one again.
    std::int32_t index = 0;
    for (int take = 0; take < 9; ++take)
    {
        const auto pair = guardNoiseTake (noise, index);
        EXPECT_EQ (pair.first, noise.values[(2 * take) % 16]);
        EXPECT_EQ (pair.second, noise.values[(2 * take) % 16 + 1]);
    }
    EXPECT_EQ (index, 2);
}

TEST (SynthesisConventions, ExponentialsAndRounding)
{
    // Dividing by the exact value makes the tolerance relative. Near 10, rounding p to float alone
    // costs up to about 5e-7 of it.
    for (double p = 0; p <= 10; p += 0.01)
        ASSERT_NEAR (fastExp16 (float (p)) / std::exp (p), 1.0, 3e-6) << p;
    for (double p = -3; p <= 3; p += 0.01)
        ASSERT_NEAR (fastExp32 (float (p)) / std::exp (p), 1.0, 4e-3) << p;

    struct Case
    {
        double value;
        std::int32_t rounded;
    };
    // Halves round away from zero, values out of range saturate, and NaN becomes 0.
    for (const auto& c : { Case { 2.5, 3 }, Case { -2.5, -3 }, Case { 0.49, 0 }, Case { -0.49, 0 },
                           Case { 1e20, INT32_MAX }, Case { -1e20, INT32_MIN }, Case { std::nan (""), 0 } })
        EXPECT_EQ (roundToInt (c.value), c.rounded) << c.value;

    // Reset requests: position limited to [0, 1], 1 wrapping to 0.
    struct Reset
    {
        float position;
        std::uint32_t phase;
    };
    // A full cycle is 2^32 phase steps, so 0.25 gives 2^30. Position 3 is limited to 1 and then
    // wraps to 0, while -1 is limited to 0.
    for (const auto& r :
         { Reset { 0.25f, 1u << 30 }, Reset { 1, 0 }, Reset { 3, 0 }, Reset { -1, 0 }, Reset { 0.5f, 1u << 31 } })
    {
        // Starts at a value that no case expects, so a request that left the phase alone would
        // fail.
        std::uint32_t phase = 7;
        std::int32_t requests = 0, done = 0;
        PhaseReset::request (phase, requests, r.position);
        EXPECT_EQ (phase, r.phase) << r.position;
        // One request is reported by exactly one take; the second finds nothing new.
        EXPECT_TRUE (PhaseReset::take (requests, done));
        EXPECT_FALSE (PhaseReset::take (requests, done));
    }
}
