#include <gtest/gtest.h>

#include "dsp/TVKHalfBandDecimator.h"
#include "dsp/TVKMidSide.h"
#include "orvia_test/Robustness.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::RobustnessRow;

/** The voice path of the LPC vocoder node: both channels down to 48 kHz,
    mid/side at the low rate, and back up. */
struct DecimatedPair
{
    void prepare (float rate, float maximumBlockSize)
    {
        for (auto& decimator : decimators)
            decimator.prepare (rate, static_cast<int> (maximumBlockSize));
    }

    void reset() noexcept
    {
        for (auto& decimator : decimators)
            decimator.reset();
    }

    void process (float* left, float* right, int n) noexcept
    {
        const auto decimated = decimators[0].decimate (left, n);
        (void) decimators[1].decimate (right, n);
        midSideEncode (left, right, decimated);
        decimators[0].upsample (left, decimated, n);
        decimators[1].upsample (right, decimated, n);
    }

    TVKHalfBandDecimator decimators[2];
};

std::vector<RobustnessRow> decimatorRows()
{
    std::vector<RobustnessRow> rows;

    // Two and three stages; the half-band filters ring a little above full scale.
    for (const auto rate : { 192000.0, 384000.0 })
    {
        RobustnessRow row =
            DspRow<DecimatedPair> (rate < 200000.0 ? "HalfBandDecimator192k" : "HalfBandDecimator384k", 2.0f)
                .block ([] (DecimatedPair& pair, float* l, float* r, int n) { pair.process (l, r, n); });
        row.sampleRate = rate;
        rows.push_back (row);
    }

    return rows;
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (HalfBandDecimatorRobustness, decimatorRows);
