/*
 * Checks the routines that move data between layouts and number formats: strided copies, splitting
 * and joining complex values, and conversions between float, integer and double. Many calls use
 * the same storage as source and destination, so their results depend on the order in which
 * elements are read and written. Those checks compare the whole buffer, which also shows what
 * happens to elements past the output.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/Transfers.h"

using namespace toolbox;
using namespace toolbox::test;

TEST (Transfers, StridedGatherAndScatter)
{
    const std::vector<float> src { 10, 11, 12, 13, 14, 15 };
    struct Case
    {
        const char* name;
        int n, stride, offset;
        std::vector<float> expected;
    };
    // Element i comes from src[offset + i * stride]. Stride 0 repeats one element, a negative
    // stride needs an offset at the far end (5, 4, ... 0), and stride 2 from offset 1 reads
    // indices 1, 3 and 5.
    const Case gathers[] = {
        { "copy", 6, 1, 0, src },
        { "fill", 3, 0, 4, { 14, 14, 14 } },
        { "reverse", 6, -1, 5, { 15, 14, 13, 12, 11, 10 } },
        { "channel 1 of 2", 3, 2, 1, { 11, 13, 15 } },
    };
    for (const auto& testCase : gathers)
    {
        std::vector<float> dst (size_t (testCase.n));
        vectorGatherStrided (dst.data(), src.data(), testCase.n, testCase.stride, testCase.offset);
        EXPECT_EQ (dst, testCase.expected) << testCase.name;
    }

    std::vector<float> interleaved (6, 0.0f);
    const float channel[] = { 1, 2 };
    // Two values with stride 3 from offset 2 land at indices 2 and 5; the gaps keep their old
    // contents.
    vectorScatterStrided (interleaved.data(), channel, 2, 3, 2);
    EXPECT_EQ (interleaved, (std::vector<float> { 0, 0, 1, 0, 0, 2 }));
    vectorScatterStrided (interleaved.data(), src.data(), 3, 0, 0); // the last value stays
    EXPECT_EQ (interleaved[0], 12.0f);
}

TEST (Transfers, ComplexPartsInPlace)
{
    std::vector<ComplexFloat> spectrum { { 1, 2 }, { 3, 4 } };
    auto* floats = reinterpret_cast<float*> (spectrum.data());
    complexRealPart (floats, spectrum.data(), 2);
    // The parts are packed into the first two floats and the rest stays, hence the trailing 3, 4.
    // Going front to back works because the write at i never passes the read at 2 * i.
    EXPECT_EQ (std::vector<float> (floats, floats + 4), (std::vector<float> { 1, 3, 3, 4 }));

    // Refilled because the previous call overwrote part of the input.
    spectrum = { { 1, 2 }, { 3, 4 } };
    complexImagPart (floats, spectrum.data(), 2);
    EXPECT_EQ (std::vector<float> (floats, floats + 4), (std::vector<float> { 2, 4, 3, 4 }));

    // Expanding n floats into n values in the same storage.
    std::vector<ComplexFloat> expanded (2);
    auto* storage = reinterpret_cast<float*> (expanded.data());
    storage[0] = 1;
    storage[1] = 2;
    // A null imaginary part means zeros. Expansion has to protect unread input: writing { 1, 0 }
    // first would destroy the 2 in storage[1], so the last value must be read before the first is
    // written.
    complexFromParts (expanded.data(), storage, nullptr, 2);
    EXPECT_EQ (std::vector<float> (storage, storage + 4), (std::vector<float> { 1, 0, 2, 0 }));

    const float re[] = { 5, 6 }, im[] = { -1, -2 };
    std::vector<ComplexFloat> z (2);
    // Either part may be null; here the real parts become zero.
    complexFromParts (z.data(), nullptr, im, 2);
    EXPECT_EQ (z[1].re, 0.0f);
    EXPECT_EQ (z[1].im, -2.0f);
    complexFromParts (z.data(), re, im, 2);
    EXPECT_EQ (z[0].re, 5.0f);
    EXPECT_EQ (z[0].im, -1.0f);
}

TEST (Transfers, FloatToIntRoundsHalfAwayAndSaturates)
{
    // Out-of-range values saturate and NaN gives the smallest integer. 2147483520 is the largest
    // float below 2^31 and must pass unchanged. In the last three cases the sum with 0.5 is a tie
    // between two floats: 8388609.5 rounds to the even 8388610.
    const std::pair<float, std::int32_t> cases[] = {
        { 2.5f, 3 },
        { -2.5f, -3 },
        { 0.5f, 1 },
        { -0.5f, -1 },
        { -0.0f, 0 },
        { 1.4f, 1 },
        { 3e9f, 2147483647 },
        { -3e9f, -2147483647 - 1 },
        { 2147483520.0f, 2147483520 },
        { -2147483648.0f, -2147483647 - 1 },
        { quietNaN, -2147483647 - 1 },
        // The half is added in float: these move one step further.
        { 0.49999997f, 1 },
        { 8388609.0f, 8388610 },
        { -8388609.0f, -8388610 },
    };
    std::vector<float> values;
    for (const auto& testCase : cases)
        values.push_back (testCase.first);
    std::vector<std::int32_t> converted (values.size());
    vectorFloatToInt (converted.data(), values.data(), int (values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ (converted[i], cases[i].second) << values[i];

    // In place, in both directions.
    std::vector<std::int32_t> words { 16777217, -3, 7 };
    // 16777217 is 2^24 + 1, which float cannot hold, so it becomes 16777216 and the way back
    // cannot restore it.
    vectorIntToFloat (reinterpret_cast<float*> (words.data()), words.data(), 3);
    const auto* asFloats = reinterpret_cast<const float*> (words.data());
    EXPECT_EQ (std::vector<float> (asFloats, asFloats + 3), (std::vector<float> { 16777216, -3, 7 }));
    vectorFloatToInt (words.data(), asFloats, 3);
    EXPECT_EQ (words, (std::vector<std::int32_t> { 16777216, -3, 7 }));
}

TEST (Transfers, FloatAndDoubleConversion)
{
    const float narrow[] = { 0.1f, -2 };
    std::vector<double> wide (2);
    vectorFloatToDouble (wide.data(), narrow, 2);
    // Widening is exact, so the result is the float nearest 0.1, not the double 0.1.
    EXPECT_EQ (wide[0], double (0.1f));

    // Narrowing in the source's own storage, front to back.
    std::vector<double> storage { 1.0000000001, 2.5, 1e40, -0.1 };
    auto* floats = reinterpret_cast<float*> (storage.data());
    // Each float takes half the space of its source, so writes stay behind the unread doubles.
    // 1e40 exceeds the float range and becomes infinity.
    vectorDoubleToFloat (floats, storage.data(), 4);
    expectSameFloats (std::vector<float> (floats, floats + 4), { 1, 2.5f, infinity, -0.1f }, "narrowed");
}
