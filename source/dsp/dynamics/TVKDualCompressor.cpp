/*
 * Scales a stereo signal in place by the summed dB gain of an upward and a downward section,
 * turned into one factor and multiplied by the make-up gain. Both sections measure the same
 * unscaled input, so neither reacts to the other's gain. A block goes sample by sample while an
 * active section is unsteady or unlinked, and otherwise in chunks that pass through rows of
 * levels, gains and factors. The two paths have to stay equivalent, since a stream can switch
 * between them from block to block.
 */
#include "dsp/dynamics/TVKDualCompressor.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "dsp/TVKDspMath.h"
#include "dsp/TVKWideClones.h"
#include "dsp/dynamics/TVKDecibelMath.h"

namespace
{
/** The factor of a gain in dB; no gain change (0 dB, the factor 1) costs no power. */
float factorOf (float db) noexcept
{
    return TVKDecibelMath::decibelsToFactor (db);
}
} // namespace

// An exact comparison of every field; a new setting has to be added here or a change to it would
// go unnoticed. A record that holds a NaN is unequal even to itself.
bool TVKCompressorBandSettings::operator== (const TVKCompressorBandSettings& o) const noexcept
{
    return attack == o.attack && release == o.release && bypassUpward == o.bypassUpward &&
           upwardThreshold == o.upwardThreshold && upwardRatio == o.upwardRatio && bypassDownward == o.bypassDownward &&
           downwardThreshold == o.downwardThreshold && downwardRatio == o.downwardRatio && knee == o.knee &&
           stereoLink == o.stereoLink && makeupGain == o.makeupGain && upwardRange == o.upwardRange;
}

void TVKDualCompressor::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
    upward.prepare (newSampleRate, maximumBlockSize);
    downward.prepare (newSampleRate, maximumBlockSize);
    makeup.prepare (newSampleRate, maximumBlockSize);
}

// The stored settings stay as they are; only the running state of the three parts is reset.
void TVKDualCompressor::reset() noexcept
{
    upward.reset();
    downward.reset();
    makeup.reset();
}

void TVKDualCompressor::setSettings (const Settings& s, bool immediate) noexcept
{
    settings = s;
    const auto jump = immediate || ! smoothParameters;
    // The zero stands where the downward section gets s.attack, so the attack setting affects
    // downward compression alone. The release and the knee are shared.
    upward.setParameters (TVKDynamicsHQ::upward, 0.0f, s.release, s.upwardThreshold, s.upwardRatio, s.stereoLink,
                          s.upwardRange, s.knee, jump);
    downward.setParameters (TVKDynamicsHQ::downward, s.attack, s.release, s.downwardThreshold, s.downwardRatio,
                            s.stereoLink, 0.0f, s.knee, jump);
    makeup.setGainDb (s.makeupGain, jump);
}

void TVKDualCompressor::processSample (float& left, float& right) noexcept
{
    // A bypassed section leaves its gains at 0 dB and so adds nothing to the sum. It is not called
    // at all, so its detector does not advance during the bypass.
    float upLeft = 0.0f, upRight = 0.0f, downLeft = 0.0f, downRight = 0.0f;
    // Handed to both sections and made anew for each sample, because its levels belong to this
    // input only.
    TVKDynamicsHQ::DecibelMemo levels;

    if (! settings.bypassUpward)
        upward.computeGainReduction (left, right, upLeft, upRight, &levels);

    if (! settings.bypassDownward)
        downward.computeGainReduction (left, right, downLeft, downRight, &levels);

    // Taken once per sample for both channels, even with both sections bypassed, so that a ramp
    // keeps its pace.
    const auto makeupGain = makeup.getNextGain();
    // Gains add in dB: +6 upward and -4 downward make +2 dB, a factor of about 1.259.
    const auto dbLeft = upLeft + downLeft;
    const auto dbRight = upRight + downRight;
    const auto factorLeft = factorOf (dbLeft) * makeupGain;
    const auto factorRight = dbRight == dbLeft ? factorLeft : factorOf (dbRight) * makeupGain;
    left *= factorLeft;
    right *= factorRight;
}

void TVKDualCompressor::processBlock (float* left, float* right, int numSamples) noexcept
{
    // A bypassed section does not run, so its state cannot rule out the chunk path.
    const auto linked = (settings.bypassUpward || upward.isSteadyAndLinked()) &&
                        (settings.bypassDownward || downward.isSteadyAndLinked());

    if (! linked)
    {
        for (int i = 0; i < numSamples; ++i)
            processSample (left[i], right[i]);

        return;
    }

    // Each chunk has to fit the fixed rows: 600 samples go as 256, 256 and 88.
    for (int start = 0; start < numSamples; start += maxChunk)
        processLinkedChunk (left + start, right + start, std::min (maxChunk, numSamples - start));
}

TVK_WIDE_CLONES
void TVKDualCompressor::processLinkedChunk (float* left, float* right, int numSamples) noexcept
{
    // Keeps the count within the rows and turns a negative one into zero.
    const auto n = static_cast<size_t> (std::clamp (numSamples, 0, maxChunk));
    const auto count = static_cast<int> (n);

    // Rows written before they are read, on the stack: every band's compressor
    // shares them there, warm in cache, where rows of its own would be fetched
    // again at every block.
    std::array<float, maxChunk> levelsDb;
    std::array<float, maxChunk> chunkUpLeft, chunkUpRight, chunkDownLeft, chunkDownRight;

    // The larger magnitude of the two channels is the level of a fully linked pair, so one row
    // serves both sections.
    TVKDecibelMath::peakDecibels (left, right, levelsDb.data(), count, TVKDynamicsHQ::silenceDb);

    for (auto [section, bypassed, gainLeft, gainRight] :
         { std::tuple { &upward, settings.bypassUpward, chunkUpLeft.data(), chunkUpRight.data() },
           std::tuple { &downward, settings.bypassDownward, chunkDownLeft.data(), chunkDownRight.data() } })
    {
        if (bypassed)
        {
            // Zeros let the summing loop below run without a branch for the bypass.
            std::fill (gainLeft, gainLeft + n, 0.0f);
            std::fill (gainRight, gainRight + n, 0.0f);
        }
        else
        {
            section->computeLinkedGainReduction (levelsDb.data(), gainLeft, gainRight, count);
        }
    }

    // The sums in dB go into the up rows and their factors into the down rows.
    // The comparisons gather in an integer, so the loop runs in lanes.
    auto alike = 1;

    for (size_t i = 0; i < n; ++i)
    {
        chunkUpLeft[i] = chunkUpLeft[i] + chunkDownLeft[i];
        chunkUpRight[i] = chunkUpRight[i] + chunkDownRight[i];
        alike &= static_cast<int> (chunkUpRight[i] == chunkUpLeft[i]);
    }

    const auto sidesAlike = alike != 0;

    TVKDecibelMath::factors (chunkUpLeft.data(), chunkDownLeft.data(), count);

    // When the sides match throughout, the right down row still holds dB, not factors. That works
    // only because the loops below take the left factor wherever the two sums are equal. One
    // differing sample converts the whole row.
    if (! sidesAlike)
        TVKDecibelMath::factors (chunkUpRight.data(), chunkDownRight.data(), count);

    size_t i = 0;
#if defined(__SSE2__)
    // A make-up gain that holds still gives the same factor at every sample:
    // four samples at a time, each lane taking the right factor by a mask.
    if (! makeup.ramping)
    {
        const auto makeupGain = _mm_set1_ps (makeup.linearGain);

        // The index carries on into the loop below, which finishes the last 0 to 3 samples.
        for (; i + 4 <= n; i += 4)
        {
            const auto factorLeft = _mm_mul_ps (_mm_loadu_ps (chunkDownLeft.data() + i), makeupGain);
            const auto ownRight = _mm_mul_ps (_mm_loadu_ps (chunkDownRight.data() + i), makeupGain);
            const auto same =
                _mm_cmpeq_ps (_mm_loadu_ps (chunkUpRight.data() + i), _mm_loadu_ps (chunkUpLeft.data() + i));
            const auto factorRight = _mm_or_ps (_mm_and_ps (same, factorLeft), _mm_andnot_ps (same, ownRight));
            _mm_storeu_ps (left + i, _mm_mul_ps (_mm_loadu_ps (left + i), factorLeft));
            _mm_storeu_ps (right + i, _mm_mul_ps (_mm_loadu_ps (right + i), factorRight));
        }
    }
#endif

    // Runs the whole chunk when the make-up gain is ramping, since each sample then needs its own
    // step of the ramp.
    for (; i < n; ++i)
    {
        const auto makeupGain = makeup.getNextGain();
        const auto factorLeft = chunkDownLeft[i] * makeupGain;
        const auto factorRight = chunkUpRight[i] == chunkUpLeft[i] ? factorLeft : chunkDownRight[i] * makeupGain;
        left[i] *= factorLeft;
        right[i] *= factorRight;
    }
}
