/*
 * Stores the mid signal in a circular line and reads it back one comb period earlier through a
 * four-point curve, then adds the scaled result to the left and subtracts it from the right. The
 * untouched side signal goes back on last. Control starts at processBlock or processSample: a
 * ramping block runs processAt per sample, while a settled one lets processAt fix the delay and
 * then works in chunks. Both routes share the line, writePosition and the cached delay, and they
 * keep the same order of arithmetic so that their outputs match. prepare has to size the line
 * before any audio runs.
 */
#include "dsp/effects/TVKSimpleCombStereoizer.h"
#include "dsp/TVKWideClones.h"

#include <algorithm>
#include <array>
#include <cmath>

void TVKSimpleCombStereoizer::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<2>::prepare (newSampleRate, maximumBlockSize);
    // At 48000 Hz this gives 4801 slots, while the longest delay is about 2400 samples. A read
    // position therefore falls below zero by less than one line length, and adding the length once
    // brings it back.
    lineLength = static_cast<int> (lineSeconds * newSampleRate) + 1;
    // Drops the cached delay, which was counted in samples of the old rate. Without this, an
    // unchanged frequency would go on using it.
    delayFrequency = -1.0f;
    line.assign (static_cast<size_t> (lineLength), 0.0f);
    writePosition = 0;
    smoothers[amountSmoother].setCurrentAndTargetValue (0.0f);
    smoothers[frequencySmoother].setCurrentAndTargetValue (initialFrequencyHz);
}

void TVKSimpleCombStereoizer::setParameters (float amount, float frequencyHz, bool immediate) noexcept
{
    // Each value is checked on its own, so a NaN amount does not hold back a valid frequency.
    if (std::isfinite (amount))
        setSmoothed (amountSmoother, amount, immediate);

    if (std::isfinite (frequencyHz))
        setSmoothed (frequencySmoother, frequencyHz, immediate);
}

namespace
{
/** Catmull-Rom through the four neighbours of the read position. */
inline float curve (float ym1, float y0, float y1, float y2, float t) noexcept
{
    // Gives y0 at t = 0 and y1 at t = 1, so neighbouring segments join. Between them it can
    // overshoot: neighbours 0, 1, 1, 0 at t = 0.5 give 1.125.
    return y0 + 0.5f * (y1 - ym1) * t + (ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2) * t * t +
           (1.5f * y0 - 0.5f * ym1 - 1.5f * y1 + 0.5f * y2) * t * t * t;
}
} // namespace

float TVKSimpleCombStereoizer::combAt (int i, float t) const noexcept
{
    const auto* data = line.data();
    float ym1, y0, y1, y2;

    // The direct reads need slots i - 1 to i + 2 inside the line. Otherwise each index is folded:
    // with 4801 slots, i = 4800 reads 4799, 4800, 0 and 1.
    if (i >= 1 && i + 2 < lineLength)
    {
        ym1 = data[i - 1];
        y0 = data[i];
        y1 = data[i + 1];
        y2 = data[i + 2];
    }
    else
    {
        const auto at = [this, data] (int index)
        {
            if (index < 0)
                index += lineLength;
            else if (index >= lineLength)
                index -= lineLength;

            return data[index];
        };

        ym1 = at (i - 1);
        y0 = at (i);
        y1 = at (i + 1);
        y2 = at (i + 2);
    }

    return curve (ym1, y0, y1, y2, t);
}

void TVKSimpleCombStereoizer::processAt (float amountValue, float frequency, float& left, float& right) noexcept
{
    const auto amount = std::max (0.0f, amountValue);

    // The division is repeated only when the frequency moves. At 48000 Hz, 200 Hz gives a delay of
    // about 240 samples. The low limit is tested before dividing, so zero never becomes a divisor,
    // and capping the frequency at the sample rate keeps the delay near one sample or more.
    if (frequency != delayFrequency)
    {
        delayFrequency = frequency;
        const auto period =
            frequency < lowestFrequencyHz ? longestPeriodSeconds : 1.0f / std::min (sampleRate, frequency);
        delaySamples = static_cast<double> (sampleRate) * static_cast<double> (period);
        // Only settled chunks ask; a ramping frequency never does.
        gridChecked = false;
    }

    const auto mid = (left + right) * 0.5f;
    const auto side = (left - right) * 0.5f;
    // Written before the read, because at a delay of one sample the curve uses this very slot as
    // its y1. Only the dry mid is stored, so the comb does not feed back into itself.
    line[static_cast<size_t> (writePosition)] = mid;

    auto h = static_cast<double> (writePosition) - delaySamples;

    // With writePosition 100, a delay of 240 and 4801 slots, -140 becomes 4661.
    if (h < 0.0)
        h += lineLength;

    const auto i = static_cast<int> (h);
    const auto comb = combAt (i, static_cast<float> (h - i)) * amount;

    left = mid + comb;
    right = mid - comb;

    if (++writePosition == lineLength)
        writePosition = 0;

    if (levelCompensation)
    {
        // Full amount leaves a gain of 0.75, half amount 0.875. It is applied before the side is
        // added, so the side keeps its level.
        const auto gain = 1.0f - compensationDepth * amount;
        left *= gain;
        right *= gain;
    }

    left += side;
    right -= side;
}

void TVKSimpleCombStereoizer::processSample (float& left, float& right) noexcept
{
    const auto amount = smoothers[amountSmoother].getNextValue();
    const auto frequency = smoothers[frequencySmoother].getNextValue();
    processAt (amount, frequency, left, right);
}

void TVKSimpleCombStereoizer::gatherComb (const int* index, const float* fraction, float* comb,
                                          int numSamples) const noexcept
{
    // The four neighbours in a plain loop, then the curve in one the compiler vectorises.
    const auto* data = line.data();
    const auto length = lineLength;
    // One row per neighbour and one column per sample, with room for chunkLength samples;
    // numSamples must not exceed that.
    std::array<std::array<float, chunkLength>, 4> y;

    for (int j = 0; j < numSamples; ++j)
    {
        const auto u = static_cast<size_t> (j);
        const auto i = index[j];

        if (i >= 1 && i + 2 < length)
        {
            y[0][u] = data[i - 1];
            y[1][u] = data[i];
            y[2][u] = data[i + 1];
            y[3][u] = data[i + 2];
        }
        else
        {
            for (int k = 0; k < 4; ++k)
            {
                // The four reads start one slot before i, as in combAt, and one correction by the
                // length is enough at either end.
                auto at = i - 1 + k;
                at = at < 0 ? at + length : (at >= length ? at - length : at);
                y[static_cast<size_t> (k)][u] = data[at];
            }
        }
    }

    for (int j = 0; j < numSamples; ++j)
    {
        const auto u = static_cast<size_t> (j);
        comb[j] = curve (y[0][u], y[1][u], y[2][u], y[3][u], fraction[j]);
    }
}

bool TVKSimpleCombStereoizer::isDelayOnGrid() noexcept
{
    // For 4801 slots and a delay of 2400 samples, the sum 7201 has exponent 12, so the grid is
    // 2^-39. The delay passes if it is a whole multiple of that. Short delays can carry finer bits
    // and fail, which only sends their chunks down the general path.
    if (! gridChecked)
    {
        // On a grid of the line's magnitudes every read position is exact:
        // positions one sample apart are then one apart, with one fraction.
        const auto grid = std::ldexp (1.0, std::ilogb (static_cast<double> (lineLength) + delaySamples) + 1 - 52);
        delayOnGrid = std::isfinite (delaySamples) && std::fmod (delaySamples, grid) == 0.0;
        gridChecked = true;
    }

    return delayOnGrid;
}

int TVKSimpleCombStereoizer::steadyStart (int numSamples, float& fraction) noexcept
{
    const auto length = lineLength;
    const auto w = writePosition;

    // A chunk that would cross the end of the line is refused here, which lets the caller store
    // its mids with a single copy.
    if (w + numSamples > length || ! isDelayOnGrid())
        return -1;

    const auto at = [this, length] (int position)
    {
        auto h = static_cast<double> (position) - delaySamples;

        if (h < 0.0)
            h += length;

        return h;
    };

    // With exact positions, the first and last reads one run apart mean every
    // read in between follows the last, at the first's fraction.
    const auto h0 = at (w);
    const auto i0 = static_cast<int> (h0);

    // The first test catches reads that wrap inside the chunk. The others leave room for the
    // curve: 64 reads from i0 = 100 end at 163 and touch slots 99 to 165.
    if (static_cast<int> (at (w + numSamples - 1)) != i0 + numSamples - 1 || i0 < 1 || i0 + numSamples + 1 >= length)
        return -1;

    fraction = static_cast<float> (h0 - i0);
    return i0;
}

TVK_WIDE_CLONES
void TVKSimpleCombStereoizer::processSettledChunk (float amount, float* left, float* right, int numSamples) noexcept
{
    // Reads reach at most two samples past the delay, so from a delay of two
    // samples on, and while the chunk is shorter than the line beyond the
    // delay, no read meets a value written later in the chunk: all writes
    // first, then all reads.
    if (! (delaySamples >= 2.0) || static_cast<double> (numSamples + 2) > lineLength - delaySamples)
    {
        // Writes and reads alternate here as in processSample, so a read may meet a value from
        // this same chunk. Passing delayFrequency back keeps processAt from working out the delay
        // again.
        for (int j = 0; j < numSamples; ++j)
            processAt (amount, delayFrequency, left[j], right[j]);

        return;
    }

    // Mid and side are kept apart from the buffers because left and right are overwritten at the
    // end. The arrays limit numSamples to chunkLength.
    std::array<float, chunkLength> mid, side, comb;
    std::array<int, chunkLength> index {};
    std::array<float, chunkLength> fraction;
    auto* data = line.data();
    const auto length = lineLength;
    const auto delay = delaySamples;

    for (int j = 0; j < numSamples; ++j)
    {
        const auto u = static_cast<size_t> (j);
        mid[u] = (left[j] + right[j]) * 0.5f;
        side[u] = (left[j] - right[j]) * 0.5f;
    }

    auto steadyFraction = 0.0f;

    // Has to run before writePosition moves, since the read positions are measured from it.
    if (const auto first = steadyStart (numSamples, steadyFraction); first >= 0)
    {
        std::copy_n (mid.begin(), numSamples, data + writePosition);
        writePosition = writePosition + numSamples == length ? 0 : writePosition + numSamples;
        const auto* run = data + first;

        for (int j = 0; j < numSamples; ++j)
            comb[static_cast<size_t> (j)] = curve (run[j - 1], run[j], run[j + 1], run[j + 2], steadyFraction);
    }
    else
    {

        // Runs between wraps of the write position, in loops the compiler vectorises.
        auto w = writePosition;

        // With 4801 slots, w = 4790 and 64 samples, the runs are 11 and 53 long.
        for (int j = 0; j < numSamples;)
        {
            const auto run = std::min (numSamples - j, length - w);
            std::copy_n (mid.begin() + j, run, data + w);

            for (int r = 0; r < run; ++r)
            {
                // Each position is formed afresh from the write index, as processAt does. Stepping
                // the last one forward could round differently.
                auto h = static_cast<double> (w + r) - delay;

                if (h < 0.0)
                    h += length;

                const auto i = static_cast<int> (h);
                index[static_cast<size_t> (j + r)] = i;
                fraction[static_cast<size_t> (j + r)] = static_cast<float> (h - i);
            }

            j += run;
            w += run;

            if (w == length)
                w = 0;
        }

        writePosition = w;

        // With the delay settled the reads mostly follow each other: then the
        // neighbours are a run of the line, read in one loop the compiler vectorises.
        const auto firstIndex = index[0];
        auto jumps = 0;

        // Stays zero only if every index equals firstIndex + j. Indices 10, 11, 13 leave 13 ^ 12 =
        // 1. Collecting the bits avoids a branch in the loop.
        for (int j = 0; j < numSamples; ++j)
            jumps |= index[static_cast<size_t> (j)] ^ (firstIndex + j);

        // Consecutive indices do not prove equal fractions when the delay is off the grid, so each
        // sample keeps its own.
        if (jumps == 0 && firstIndex >= 1 && firstIndex + numSamples + 1 < length)
        {
            const auto* run = data + firstIndex;

            for (int j = 0; j < numSamples; ++j)
            {
                const auto u = static_cast<size_t> (j);
                comb[u] = curve (run[j - 1], run[j], run[j + 1], run[j + 2], fraction[u]);
            }
        }
        else
            gatherComb (index.data(), fraction.data(), comb.data(), numSamples);
    }

    // The amount must arrive already held at zero or above, which processBlock sees to; processAt
    // does that for itself.
    const auto gain = levelCompensation ? 1.0f - compensationDepth * amount : 1.0f;
    const auto compensate = levelCompensation;

    // Scale, mix, compensate, then add the side: the same order as processAt. Regrouping these
    // steps could change the rounding and break the bit-for-bit match.
    for (int j = 0; j < numSamples; ++j)
    {
        const auto u = static_cast<size_t> (j);
        const auto c = comb[u] * amount;
        auto l = mid[u] + c;
        auto r = mid[u] - c;

        if (compensate)
        {
            l *= gain;
            r *= gain;
        }

        left[j] = l + side[u];
        right[j] = r - side[u];
    }
}

TVK_WIDE_CLONES
void TVKSimpleCombStereoizer::processBlock (float* left, float* right, int numSamples) noexcept
{
    auto& amountRamp = smoothers[amountSmoother];
    auto& frequencyRamp = smoothers[frequencySmoother];

    if (! amountRamp.isSmoothing() && ! frequencyRamp.isSmoothing())
    {
        // Settled: the same two values for every sample.
        const auto amount = amountRamp.getNextValue();
        const auto frequency = frequencyRamp.getNextValue();

        // Must come before the first sample is touched, as an empty block has no left[0].
        if (numSamples <= 0)
            return;

        // Sets the delay for this frequency.
        processAt (amount, frequency, left[0], right[0]);

        // Starts at 1 because sample 0 is already done. A block of 512 leaves 511 samples: seven
        // chunks of 64 and one of 63.
        for (int start = 1; start < numSamples; start += chunkLength)
            processSettledChunk (std::max (0.0f, amount), left + start, right + start,
                                 std::min (chunkLength, numSamples - start));

        return;
    }

    // One running ramp is enough to bring the whole block here, even if it ends partway through.
    // Both smoothers step once per sample to stay in time with processSample.
    for (int j = 0; j < numSamples; ++j)
    {
        const auto amount = amountRamp.getNextValue();
        const auto frequency = frequencyRamp.getNextValue();
        processAt (amount, frequency, left[j], right[j]);
    }
}

void TVKSimpleCombStereoizer::reset() noexcept
{
    // The cached delay may stay, since it depends on the rate and frequency and not on what the
    // line holds.
    std::fill (line.begin(), line.end(), 0.0f);
    writePosition = 0;
    settleSmoothers();
}
