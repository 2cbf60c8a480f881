#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "ui/kit/TVKColours.h"

namespace
{
namespace C = TVKColours;

TEST (Palette, ValuesInTableOrder)
{
    const juce::uint32 expected[] {
        0xFFF2F2F5, 0xFFE4E4EB, 0xFFC9C9D2, 0xFFA6AEC0, 0xFF6F788A, 0xFF4E5765, 0xFF434C5A, 0xFF353D47,
        0xFF282C33, 0xFF1C1F24, 0xFF131619, 0xFFA68BFA, 0xFF8D7AFF, 0xFF6D29D9, 0xFF541DAA, 0xFFFBCB15,
        0xFFA78500, 0xFFFFA42E, 0xFFE9680A, 0xFFB67520, 0xFF885818, 0xFF57A7E1, 0xFF3676D4, 0xFF665CEA,
        0xFF3A4D97, 0xFF72E0E7, 0xFF0DCBE0, 0xFF00939E, 0xFF01666E, 0xFFE69EFF, 0xFFBF85D5, 0xFF9D55B6,
        0xFF6B3B7B, 0xFFFF4647, 0xFFB63232, 0xFF22D47E, 0xFF359566, 0xFF000000,
    };
    const auto& colours = C::getAllColours();
    ASSERT_EQ (colours.size(), std::size (expected));

    std::set<juce::uint32> distinct;

    for (size_t i = 0; i < colours.size(); ++i)
    {
        EXPECT_EQ (colours[i].get().getARGB(), expected[i]) << "palette entry " << i;
        distinct.insert (colours[i].get().getARGB());
    }

    // Equal values would make the shade lookup ambiguous.
    EXPECT_EQ (distinct.size(), colours.size());
    EXPECT_EQ (&colours.back().get(), &C::black);
}

TEST (Palette, RampsHoldEveryColourButBlackOnceInOrder)
{
    const size_t lengths[] { 11, 4, 2, 4, 4, 4, 4, 2, 2 };
    const auto& ramps = C::getRamps();
    const auto& colours = C::getAllColours();

    // The ramps, laid end to end, are the palette without black: the same
    // objects, not copies of their values.
    size_t next = 0;

    for (size_t r = 0; r < ramps.size(); ++r)
    {
        EXPECT_EQ (ramps[r].size(), lengths[r]) << "ramp " << r;

        for (const auto& shade : ramps[r])
            EXPECT_EQ (&shade.get(), &colours.at (next++).get()) << "ramp " << r;
    }

    EXPECT_EQ (next, colours.size() - 1);
}

TEST (Palette, ShadeLookup)
{
    struct Case
    {
        juce::uint32 colour;
        int steps;
        juce::uint32 expected;
    };

    const Case cases[] {
        { 0xFF6F788A, 1, 0xFF4E5765 },  // grey5 one darker
        { 0xFF6F788A, -1, 0xFFA6AEC0 }, // grey5 one lighter
        { 0xFF6F788A, 0, 0xFF6F788A },  // step 0
        { 0xFFF2F2F5, -1, 0xFFF2F2F5 }, // lightest of a ramp, lighter
        { 0xFF131619, 1, 0xFF131619 },  // darkest of a ramp, darker
        { 0xFFF2F2F5, 10, 0xFF131619 }, // the whole grey ramp
        { 0xFFF2F2F5, 11, 0xFFF2F2F5 }, // one past it
        { 0xFFA78500, 1, 0xFFA78500 },  // yellow2 is its ramp's end
        { 0xFF6B3B7B, -3, 0xFFE69EFF }, // purple4 to purple1
        { 0xFF22D47E, 1, 0xFF359566 },  // the last ramp is searched too
        { 0xFF000000, 1, 0xFF000000 },  // black is in no ramp
        { 0xFF123456, 1, 0xFF123456 },  // a foreign colour
        { 0x806F788A, 1, 0x806F788A },  // a palette colour made translucent
        { 0xFF6F788A, std::numeric_limits<int>::max(), 0xFF6F788A },
        { 0xFF6F788A, std::numeric_limits<int>::min(), 0xFF6F788A },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getPaletteShade (juce::Colour (c.colour), c.steps).getARGB(), c.expected)
            << std::hex << c.colour << " steps " << std::dec << c.steps;
}
} // namespace
