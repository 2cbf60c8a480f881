/*
 * Checks two stages: a device identifier is read from the first file in a list that yields text,
 * and that text is hashed into a machine identifier of twelve hex digits.
 */
#include <gtest/gtest.h>

#include "platform/TVKPlatformMachineId.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKMachineId.h"

namespace
{
TEST (MachineIdTest, TwelveLowerCaseHexDigitsStableAcrossCalls)
{
    const auto id = getMachineId();

    EXPECT_EQ (id.length(), 12);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef")) << id;
    EXPECT_EQ (getMachineId(), id);
    EXPECT_EQ (id, makeMachineId (TVKPlatformMachineId::getDeviceId()));
}

TEST (MachineIdTest, HashesTheDeviceIdentifier)
{
    EXPECT_EQ (makeMachineId (""), "e3b0c44298fc");
    // The first twelve hex digits of the SHA-256 of "abc", a standard test vector.
    EXPECT_EQ (makeMachineId ("abc"), "ba7816bf8f01");
}

TEST (MachineIdTest, FirstReadableNonEmptyIdentifierFileWins)
{
    const auto folder = orvia::test::makeFreshDataHome ("machine");
    const auto missing = folder.getChildFile ("missing");
    const auto empty = folder.getChildFile ("empty");
    const auto second = folder.getChildFile ("second");
    // Whitespace alone must count as empty, so that the search goes on to the next file.
    ASSERT_TRUE (empty.replaceWithText ("  \n"));
    ASSERT_TRUE (second.replaceWithText ("0123456789abcdef0123456789abcdef\n"));

    EXPECT_EQ (TVKPlatformMachineId::readFirstDeviceId ({ missing, empty, second }),
               "0123456789abcdef0123456789abcdef");
    EXPECT_EQ (TVKPlatformMachineId::readFirstDeviceId ({ missing, empty }), "");
}
} // namespace
