/*
 * Builds shared lookup tables on demand and supplies small numeric helpers for noise, rounding,
 * ramps and phase resets. Acquire fills an empty slot under that slot's lock and publishes the
 * pointer; the table accessors load it without the lock, and the release that ends the last use
 * clears and frees it. A caller must hold a reference for as long as it uses an accessor's
 * pointer. The helpers keep no state of their own and work on storage the caller passes in.
 */
#include "SynthesisShared.h"

#include "dsp/toolbox/vector/SeriesEvaluation.h"
#include "dsp/toolbox/vector/SignalGenerators.h"
#include "dsp/toolbox/vector/Transfers.h"
#include "dsp/toolbox/vector/VectorArithmetic.h"
#include "dsp/toolbox/vector/VectorElementwise.h"
#include "dsp/toolbox/vector/Windows.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

namespace toolbox
{
namespace
{

// One slot per table. Constant-initialised, so the locks exist before any
// code runs; the pointer is atomic because renders read it without the lock.
// A table with users is never rebuilt, so a render sees one table throughout.
struct TableSlot
{
    std::mutex lock;
    std::atomic<void*> data { nullptr };
    // Read and written only under the lock, so it needs no atomic type.
    int users = 0;
};

TableSlot slots[5];

TableSlot& slotOf (SharedTable table) noexcept
{
    return slots[int (table)];
}

std::unique_ptr<float[]> buildSinc()
{
    constexpr int total = sincTablePhases * sincTableTaps;
    auto a = std::make_unique<float[]> (total);
    auto b = std::make_unique<float[]> (total);
    vectorFill (a.get(), 1.0f, total);
    windowKaiser (b.get(), total, 0.7);
    vectorAddScaled (a.get(), b.get(), -0.9f, total);
    windowKaiser (b.get(), total, 9.0);
    vectorMultiply (b.get(), a.get(), total);
    windowSinc (a.get(), total, 3.8125);
    vectorMultiply (b.get(), a.get(), total);
    vectorScale (b.get(), 7.602131f, total);
    // Turns ten consecutive runs of 2048 into rows of ten taps, each run reversed: for k = 3,
    // phase 0 takes b[8191] and lands in a[3]. The passes together overwrite the whole of a, so it
    // can double as scratch space above.
    for (int k = 0; k < sincTableTaps; ++k)
    {
        vectorReverse (b.get() + k * sincTablePhases, sincTablePhases);
        vectorScatterStrided (a.get(), b.get() + k * sincTablePhases, sincTablePhases, sincTableTaps, k);
    }
    return a;
}

// The filter runs at ordinary signal level from zero states; only the finished noise is scaled
// down.
std::unique_ptr<float[]> buildNoise()
{
    auto noise = std::make_unique<float[]> (noiseTableLength);
    vectorFillNoise (noise.get(), noiseTableLength);
    float s1 = 0, s2 = 0, s3 = 0;
    pinkFilter (noise.get(), noiseTableLength, s1, s2, s3);
    vectorScale (noise.get(), 3.0000001e-15f, noiseTableLength);
    return noise;
}

std::unique_ptr<std::int16_t[]> buildCosine()
{
    auto table = std::make_unique<std::int16_t[]> (cosineTableLength);
    const float step = float (3.14159265358979323846 / 16384.0);
    // 16384 intervals need one entry more, so both 0 and π are stored. Adding 0.5 makes the
    // truncating cast round positive values to the nearest: entry 0 is 16383.5, stored as 16383.
    for (int i = 0; i < cosineTableLength; ++i)
        table[i] = std::int16_t (std::cos (float (i) * step) * 16383.0f + 0.5f);
    return table;
}

std::unique_ptr<float[]> buildStepResidual()
{
    static constexpr float residual[] = { 0.99985999f,  -2.97566009f,  -0.2393f,     7.83528996f,
                                          -3.25094008f, -11.51282978f, 13.50376034f, -4.36022997f };
    auto table = std::make_unique<float[]> (stepResidualLength);
    // The ends are the centres of the first and last of 4096 equal cells across [0, 1].
    signalRampLinear (table.get(), stepResidualLength, 1.0f / 8192.0f, 1.0f - 1.0f / 8192.0f);
    polyEval (table.get(), stepResidualLength, residual, 7);
    vectorScale (table.get(), 2147483648.0f, stepResidualLength);
    return table;
}

// Gives up ownership as an untyped pointer. destroy must cast back to the element type allocated
// here, so a table of another type needs a case in both.
void* build (SharedTable table)
{
    switch (table)
    {
        case SharedTable::sincInterpolation:
            return buildSinc().release();
        case SharedTable::filterNoise:
        case SharedTable::ladderNoise:
            return buildNoise().release();
        case SharedTable::cosine:
            return buildCosine().release();
        case SharedTable::stepResidual:
            return buildStepResidual().release();
    }
    return nullptr;
}

void destroy (SharedTable table, void* data) noexcept
{
    if (table == SharedTable::cosine)
        delete[] static_cast<std::int16_t*> (data);
    else
        delete[] static_cast<float*> (data);
}

// T must be the type that build allocated. The acquire load pairs with the release store in
// sharedTableAcquire, so a thread that sees the pointer also sees the filled contents.
template <typename T>
const T* tableData (SharedTable table) noexcept
{
    return static_cast<const T*> (slotOf (table).data.load (std::memory_order_acquire));
}

} // namespace

int sharedTableAcquire (SharedTable table)
{
    auto& slot = slotOf (table);
    const std::lock_guard<std::mutex> hold (slot.lock);
    // Simultaneous first users queue on the lock and the later ones find the table built. The lock
    // already orders them, so a relaxed load is enough.
    if (slot.data.load (std::memory_order_relaxed) == nullptr)
        slot.data.store (build (table), std::memory_order_release);
    return slot.users++;
}

void sharedTableRelease (SharedTable table) noexcept
{
    auto& slot = slotOf (table);
    const std::lock_guard<std::mutex> hold (slot.lock);
    // The last user finds a count of 1. The exchange clears the slot before the memory is deleted,
    // so later accessor calls get null.
    if (slot.users < 2)
    {
        destroy (table, slot.data.exchange (nullptr, std::memory_order_acq_rel));
    }
    --slot.users;
}

int sharedTableUsers (SharedTable table) noexcept
{
    auto& slot = slotOf (table);
    const std::lock_guard<std::mutex> hold (slot.lock);
    return slot.users;
}

const float* sincInterpolationTable() noexcept
{
    return tableData<float> (SharedTable::sincInterpolation);
}

const float* filterNoiseTable() noexcept
{
    return tableData<float> (SharedTable::filterNoise);
}

const float* ladderNoiseTable() noexcept
{
    return tableData<float> (SharedTable::ladderNoise);
}

const std::int16_t* cosineTable() noexcept
{
    return tableData<std::int16_t> (SharedTable::cosine);
}

const float* stepResidualTable() noexcept
{
    return tableData<float> (SharedTable::stepResidual);
}

// A draw of 0.5 becomes 1.4 after the first offset; an even entry then ends at 2.5 and an odd one
// at -1.4 + 1.1 = -0.3, before scaling.
void guardNoiseFill (GuardNoise& noise)
{
    float* v = noise.values;
    vectorFillNoise (v, 16);
    vectorAbs (v, 16);
    vectorAddScalar (v, 0.9f, 16);
    vectorNegateOdd (v, 8);
    vectorAddScalar (v, 1.1f, 16);
    vectorScale (v, 5e-16f, 16);
}

FloatPair guardNoiseTake (const GuardNoise& noise, std::int32_t& index) noexcept
{
    // The mask yields an even position from 0 to 14 whatever index holds, so at + 1 stays inside
    // the array. After 14 the index wraps to 0.
    const int at = index & 14;
    index = (at + 2) & 15;
    return { noise.values[at], noise.values[at + 1] };
}

// A third-order recursive filter whose states hold the last three values of w, not past outputs.
// Passing the same states again continues the stream across buffers.
void pinkFilter (float* x, int n, float& s1, float& s2, float& s3) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float w = s3 * 0.5056004f + (s2 * -1.9850127f + (s1 * 2.479309f + x[i]));
        const float y = s3 * -0.035872f + (s2 * 0.553428f + (w * 0.57735f + s1 * -1.093526f));
        // Oldest first, or s2 would be overwritten before s3 takes it.
        s3 = s2;
        s2 = s1;
        s1 = w;
        x[i] = y;
    }
}

std::int32_t roundToInt (double value) noexcept
{
    // 2.5 becomes 3 and -2.5 becomes -3.
    const double rounded = std::trunc (value >= 0.0 ? value + 0.5 : value - 0.5);
    // The negated comparison lets NaN land here too. Both range tests must precede the cast, which
    // is undefined for values that do not fit.
    if (! (rounded > double (std::numeric_limits<std::int32_t>::min())))
        return std::isnan (rounded) ? 0 : std::numeric_limits<std::int32_t>::min();
    if (rounded > double (std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t (rounded);
}

std::int64_t rampDelta (double target, double value, double smoothing) noexcept
{
    // A state stops moving once its step is below one unit: a gap of 40 with smoothing 1/64 gives
    // 0.625, hence 0.
    const double delta = std::trunc ((target - value) * smoothing);
    // Just below 2^63 (about 9.223e18), so the conversions to int64 are defined.
    constexpr double limit = 9.2e18;
    if (std::isnan (delta))
        return 0;
    if (delta >= limit)
        return std::int64_t (limit);
    if (delta <= -limit)
        return -std::int64_t (limit);
    return std::int64_t (delta);
}

void PhaseReset::request (std::uint32_t& resetPhase, std::int32_t& requests, float position) noexcept
{
    const double x = double (clampControl (position, 0.0f, 1.0f));
    // Scaling by 2^30 keeps the rounded value within a signed 32-bit integer; the shift restores
    // the full cycle. Position 0.25 gives 268435456, shifted to 2^30, a quarter cycle.
    resetPhase = std::uint32_t (roundToInt (x * 1073741824.0)) << 2;
    requests = wrapAdd (requests, 1);
}

bool PhaseReset::take (std::int32_t requests, std::int32_t& done) noexcept
{
    // Only inequality matters, so the counter may wrap, and several requests before a render
    // collapse into one reset to the latest position.
    if (requests == done)
        return false;
    done = requests;
    return true;
}

} // namespace toolbox
