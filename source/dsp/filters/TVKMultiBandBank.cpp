#include "dsp/filters/TVKMultiBandBank.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr float defaultCrossoversHz[] { 200.0f, 2000.0f, 8000.0f };

#if defined(__SSE2__)
/** One biquad section of both channels (lane 0 left, lane 1 right) with
    fixed coefficients: the arithmetic, flush and runaway bound of
    TVKIIRFilter::processSample, the state held until the caller commits. */
struct SectionLanes
{
    SectionLanes (TVKIIRFilter& leftSection, TVKIIRFilter& rightSection) noexcept : l (leftSection), r (rightSection)
    {
        const auto& cl = l.coefficients;
        const auto& cr = r.coefficients;
        b0 = _mm_set_pd (cr.b0, cl.b0);
        b1 = _mm_set_pd (cr.b1, cl.b1);
        b2 = _mm_set_pd (cr.b2, cl.b2);
        a1 = _mm_set_pd (cr.a1, cl.a1);
        a2 = _mm_set_pd (cr.a2, cl.a2);
        z1 = _mm_set_pd (r.z1, l.z1);
        z2 = _mm_set_pd (r.z2, l.z2);
    }

    /** The output (rounded to float, back in double) for in; false on a runaway. */
    bool step (__m128d in, __m128d& out) noexcept
    {
        const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        const auto floor = _mm_set1_pd (TVKDspMath::doubleFlushFloor);
        const auto flush = [absMask, floor] (__m128d x)
        { return _mm_andnot_pd (_mm_cmplt_pd (_mm_and_pd (x, absMask), floor), x); };
        const auto y = _mm_add_pd (_mm_mul_pd (b0, in), z1);

        if (_mm_movemask_pd (_mm_cmplt_pd (_mm_and_pd (y, absMask), _mm_set1_pd (TVKIIRFilter::blowUpLimit))) != 3)
            return false;

        nextZ1 = flush (_mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, in), _mm_mul_pd (a1, y)), z2));
        nextZ2 = flush (_mm_sub_pd (_mm_mul_pd (b2, in), _mm_mul_pd (a2, y)));
        out = _mm_cvtps_pd (_mm_cvtpd_ps (y));
        return true;
    }

    void commit() noexcept
    {
        z1 = nextZ1;
        z2 = nextZ2;
    }

    /** The state back into the two sections. */
    void store() noexcept
    {
        _mm_storel_pd (&l.z1, z1);
        _mm_storeh_pd (&r.z1, z1);
        _mm_storel_pd (&l.z2, z2);
        _mm_storeh_pd (&r.z2, z2);
    }

    TVKIIRFilter& l;
    TVKIIRFilter& r;
    __m128d b0, b1, b2, a1, a2, z1, z2, nextZ1 {}, nextZ2 {};
};

__m128d loadPair (const float* left, const float* right, int i) noexcept
{
    return _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i)));
}

void storePair (__m128d x, float* left, float* right, int i) noexcept
{
    const auto f = _mm_cvtpd_ps (x);
    _mm_store_ss (left + i, f);
    _mm_store_ss (right + i, _mm_shuffle_ps (f, f, 1));
}
#endif
} // namespace

void TVKMultiBandBank::setNumBands (int n) noexcept
{
    numBands = std::clamp (n, 1, maxBands);
    numActiveUnits = numBands - 1;
}

void TVKMultiBandBank::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);

    for (size_t k = 0; k < units.size(); ++k)
    {
        auto& unit = units[k];
        unit.lowPass.prepare (newSampleRate, maximumBlockSize);
        unit.highPass.prepare (newSampleRate, maximumBlockSize);

        for (auto& allPass : unit.allPasses)
            allPass.prepare (newSampleRate, maximumBlockSize);

        setCrossover (static_cast<int> (k), defaultCrossoversHz[k], true);
    }

    bands.setSize (2 * maxBands, std::max (1, static_cast<int> (maximumBlockSize)), false, true, false);
}

void TVKMultiBandBank::setCrossover (int unit, float frequencyHz, bool immediate) noexcept
{
    if (unit < 0 || unit >= maxUnits)
        return;

    auto& u = units[static_cast<size_t> (unit)];
    u.lowPass.setParameters (TVKIIRFilter::lowPass, frequencyHz, immediate);
    u.highPass.setParameters (TVKIIRFilter::highPass, frequencyHz, immediate);

    for (auto& allPass : u.allPasses)
        allPass.setParameters (TVKIIRFilter::allPass, frequencyHz, TVKFilterMath::butterworthQ, 0.0f, 0.0f, immediate);
}

void TVKMultiBandBank::processBlock (const float* left, const float* right, int numSamples) noexcept
{
    // The band buffer holds one prepared block; a longer one is the caller's
    // fault, and is cut only to keep the writes inside the buffer.
    expectPreparedBlockSize (numSamples);
    numSamples = std::min (numSamples, bands.getNumSamples());

    if (numSamples <= 0)
        return;

    // Filter by filter over the block: each keeps its own state, so the order
    // of the samples through every filter is that of a sample-by-sample pass.
    auto* restL = bands.getWritePointer (2 * numActiveUnits);
    auto* restR = bands.getWritePointer (2 * numActiveUnits + 1);
    std::copy (left, left + numSamples, restL);
    std::copy (right, right + numSamples, restR);

    for (int k = 0; k < numActiveUnits; ++k)
    {
        auto& unit = units[static_cast<size_t> (k)];
        auto* lowL = bands.getWritePointer (2 * k);
        auto* lowR = bands.getWritePointer (2 * k + 1);
        const auto start = runSettledUnit (k, numSamples);

        if (start == numSamples)
            continue;

        std::copy (restL + start, restL + numSamples, lowL + start);
        std::copy (restR + start, restR + numSamples, lowR + start);
        const auto count = numSamples - start;
        unit.lowPass.processBlock (lowL + start, lowR + start, count);
        unit.highPass.processBlock (restL + start, restR + start, count);

        // Bands below this split get its phase so that all bands stay aligned.
        for (int b = 0; b < k; ++b)
            unit.allPasses[static_cast<size_t> (b)].processBlock (bands.getWritePointer (2 * b) + start,
                                                                  bands.getWritePointer (2 * b + 1) + start, count);
    }
}

int TVKMultiBandBank::runSettledUnit (int k, int numSamples) noexcept
{
#if defined(__SSE2__)
    auto& unit = units[static_cast<size_t> (k)];

    if (! unit.lowPass.isSettled() || ! unit.highPass.isSettled())
        return 0;

    for (int b = 0; b < k; ++b)
        if (! unit.allPasses[static_cast<size_t> (b)].isSettled())
            return 0;

    // Every filter of the split in one pass, so their recursions overlap; a
    // runaway stops the pass before that sample, for the filters' own code.
    SectionLanes low0 (unit.lowPass.getSection (0, 0), unit.lowPass.getSection (1, 0));
    SectionLanes low1 (unit.lowPass.getSection (0, 1), unit.lowPass.getSection (1, 1));
    SectionLanes high0 (unit.highPass.getSection (0, 0), unit.highPass.getSection (1, 0));
    SectionLanes high1 (unit.highPass.getSection (0, 1), unit.highPass.getSection (1, 1));
    SectionLanes all0 (unit.allPasses[0].getSection (0, 0), unit.allPasses[0].getSection (1, 0));
    SectionLanes all1 (unit.allPasses[1].getSection (0, 0), unit.allPasses[1].getSection (1, 0));
    auto* restL = bands.getWritePointer (2 * numActiveUnits);
    auto* restR = bands.getWritePointer (2 * numActiveUnits + 1);
    auto* lowL = bands.getWritePointer (2 * k);
    auto* lowR = bands.getWritePointer (2 * k + 1);
    float* bandL[2] { bands.getWritePointer (0), bands.getWritePointer (std::min (2, 2 * k)) };
    float* bandR[2] { bands.getWritePointer (1), bands.getWritePointer (std::min (3, 2 * k + 1)) };
    int i = 0;

    for (; i < numSamples; ++i)
    {
        const auto x = loadPair (restL, restR, i);
        __m128d l0, l1, h0, h1, a0 {}, a1 {};

        if (! low0.step (x, l0) || ! low1.step (l0, l1) || ! high0.step (x, h0) || ! high1.step (h0, h1))
            break;

        if (k > 0 && ! all0.step (loadPair (bandL[0], bandR[0], i), a0))
            break;

        if (k > 1 && ! all1.step (loadPair (bandL[1], bandR[1], i), a1))
            break;

        low0.commit();
        low1.commit();
        high0.commit();
        high1.commit();
        storePair (l1, lowL, lowR, i);
        storePair (h1, restL, restR, i);

        if (k > 0)
        {
            all0.commit();
            storePair (a0, bandL[0], bandR[0], i);
        }

        if (k > 1)
        {
            all1.commit();
            storePair (a1, bandL[1], bandR[1], i);
        }
    }

    for (auto* section : { &low0, &low1, &high0, &high1 })
        section->store();

    if (k > 0)
        all0.store();

    if (k > 1)
        all1.store();

    return i;
#else
    juce::ignoreUnused (k, numSamples);
    return 0;
#endif
}

void TVKMultiBandBank::reset() noexcept
{
    for (auto& unit : units)
    {
        unit.lowPass.reset();
        unit.highPass.reset();

        for (auto& allPass : unit.allPasses)
            allPass.reset();
    }

    bands.clear();
}

void TVKMultiBandGainDifference::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
    workBuffer.setSize (numWorkChannels, std::max (1, static_cast<int> (maximumBlockSize)), false, true, false);
    workBuffer.clear();
    ready = true;
}

void TVKMultiBandGainDifference::updateGainInfo (const juce::AudioBuffer<float>& afterCompression) noexcept
{
    if (! ready || afterCompression.getNumChannels() < workBuffer.getNumChannels() ||
        afterCompression.getNumSamples() < workBuffer.getNumSamples())
        return;

    const auto n = workBuffer.getNumSamples();
    const auto outputCleared = afterCompression.hasBeenCleared();
    auto& next = published.getWriteSlot();
    next = {};
    next.numBands = workBuffer.getNumChannels() / 2;

    for (int k = 0; k < next.numBands; ++k)
    {
        auto& info = next.bands[static_cast<size_t> (k)];
        info.inputPeakLeft = workBuffer.getMagnitude (2 * k, 0, n);
        info.inputPeakRight = workBuffer.getMagnitude (2 * k + 1, 0, n);
        info.outputPeakLeft = outputCleared ? 0.0f : afterCompression.getMagnitude (2 * k, 0, n);
        info.outputPeakRight = outputCleared ? 0.0f : afterCompression.getMagnitude (2 * k + 1, 0, n);
        info.differenceRight = info.outputPeakRight - info.inputPeakRight;
        info.differenceLeft = info.outputPeakLeft - info.inputPeakLeft;
    }

    published.publish();
}

void TVKMultiBandGainDifference::reset() noexcept
{
    workBuffer.clear();
}

TVKMultiBandGainDifference::Published TVKMultiBandGainDifference::getGainInfo() noexcept
{
    published.takeNewest();
    return published.getReadSlot();
}
