/*
 * The TVKParameter constructor looks its spec up by such an index, so these numbers must follow
 * any reordering of the catalogue.
 */
#pragma once

// Catalogue indices the tests use.
namespace TestIndices
{
inline constexpr int lfoRateSlot1 = 2;
inline constexpr int modulatorInputGain = 56;
inline constexpr int freeze = 58;
inline constexpr int freezeRate = 59;
inline constexpr int retuneAmount = 60;
inline constexpr int glideTime = 1148;
inline constexpr int distortionInputGainSlotA = 90;
inline constexpr int delayTimeSlotA = 119;
} // namespace TestIndices
