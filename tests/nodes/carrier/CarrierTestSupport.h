#pragma once

#include "support/ContentFormatsForTests.h"

namespace orvia::test
{
/** Every sample-bearing mode with its lengths at 44.1 and 48 kHz. */
struct SampleLengths
{
    int mode;
    int length44100;
    int length48000;
};

inline constexpr SampleLengths sampleLengths[] = {
    { 1, 44100, 48000 },    { 4, 26487, 28829 },    { 9, 88200, 96000 },    { 10, 220452, 239948 },
    { 12, 529470, 576294 }, { 13, 396900, 432000 }, { 14, 495249, 539046 }, { 15, 528723, 575481 },
};
} // namespace orvia::test
