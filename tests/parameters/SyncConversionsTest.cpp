/*
 * Checks the arithmetic between musical divisions and seconds: names become beats, and an index of
 * a given kind becomes a duration at a tempo and back again.
 */
#include <gtest/gtest.h>

#include "parameters/TVKSyncConversions.h"
#include "parameters/TVKTextToValue.h"

using namespace TVKSyncConversions;
namespace Kinds = TVKConverterKinds;

// A quarter is one beat and a bar four; D multiplies by 1.5 and T by 2/3, so "1 Bar T" is 4 * 2/3
// = 8/3. A leading minus is kept, and an unknown name gives 0.
TEST (SyncConversions, DivisionLengthsComeFromTheirNames)
{
    const struct
    {
        const char* name;
        double beats;
    } cases[] = { { "1/4", 1.0 },         { "1/128", 4.0 / 128.0 }, { "1/128 D", 1.5 * 4.0 / 128.0 },
                  { "1/4 T", 2.0 / 3.0 }, { "1 Bar", 4.0 },         { "1 Bar T", 8.0 / 3.0 },
                  { "1/1 T", 8.0 / 3.0 }, { "1.5 Bar", 6.0 },       { "1 Bar D", 6.0 },
                  { "32 Bar", 128.0 },    { "-1/4", -1.0 },         { "nonsense", 0.0 } };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (getDivisionBeats (c.name), c.beats) << c.name;
}

// Hz gives the period, 1 / 2 = 0.5 s, while time and percent pass unchanged. The zero-start kind
// puts "0" first, which moves each division up by one.
TEST (SyncConversions, ValuesToSecondsAndBack)
{
    EXPECT_DOUBLE_EQ (syncValueToSeconds (2.0, Kinds::hz, 120.0), 0.5);
    EXPECT_DOUBLE_EQ (syncValueToSeconds (0.3, Kinds::time, 120.0), 0.3);
    EXPECT_DOUBLE_EQ (syncValueToSeconds (15.0, Kinds::syncRate, 120.0), 0.5);
    EXPECT_DOUBLE_EQ (syncValueToSeconds (15.0, Kinds::syncRateInverted, 60.0), 1.0);
    EXPECT_DOUBLE_EQ (syncValueToSeconds (0.0, Kinds::syncRateZeroStart, 120.0), 0.0);
    EXPECT_DOUBLE_EQ (syncValueToSeconds (16.0, Kinds::syncRateZeroStart, 120.0), 0.5);
    EXPECT_DOUBLE_EQ (syncValueToSeconds (7.0, Kinds::percent, 120.0), 7.0);

    // The way back picks the nearest division: 0.49 s still finds the quarter, and 1000 s ends at
    // the last index. Hz has no divisions and gives 0.
    EXPECT_EQ (secondsToSyncIndex (0.5, Kinds::syncRate, 120.0), 15);
    EXPECT_EQ (secondsToSyncIndex (0.49, Kinds::syncRate, 120.0), 15);
    EXPECT_EQ (secondsToSyncIndex (1000.0, Kinds::syncRate, 120.0), 30);
    EXPECT_EQ (secondsToSyncIndex (0.5, Kinds::syncRateZeroStart, 120.0), 16);
    EXPECT_EQ (secondsToSyncIndex (0.0, Kinds::syncRateZeroStart, 120.0), 0);
    EXPECT_EQ (secondsToSyncIndex (2.0, Kinds::syncRateWholeInverted, 120.0), 8);
    EXPECT_EQ (secondsToSyncIndex (0.5, Kinds::hz, 120.0), 0);
}
