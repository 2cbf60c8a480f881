/*
 * Checks that a tilt of 1.5 dB per octave gives +3 dB two octaves above the pivot.
 */
#include <gtest/gtest.h>

#include "dsp/TVKSpectralTiltTable.h"

TEST (SpectralTiltTable, TiltsAroundThePivot)
{
    TVKSpectralTiltTable table;
    table.setNumBins (1025, 2048);
    table.update (1.5f, 0.0f, 48000.0f); // pivot 0: 1 kHz

    // 500 Hz rounds to bin 21, about 492 Hz, hence the tolerance.
    const auto binAt = [] (float hz) { return static_cast<int> (hz / (48000.0f / 2048.0f) + 0.5f); };
    EXPECT_NEAR (table.dbAt (binAt (4000.0f)), 3.0f, 0.05f);
    EXPECT_NEAR (table.dbAt (binAt (1000.0f)), 0.0f, 0.05f);
    EXPECT_NEAR (table.dbAt (binAt (500.0f)), -1.5f, 0.05f);
    EXPECT_EQ (table.dbAt (5000), 0.0f); // outside the table
}
