#include "ui/kit/TVKStackBlur.h"

#include <array>
#include <cstdint>
#include <vector>

namespace
{
// The algorithm's 8-bit tables: (sum * multiplier) >> shift divides a window
// sum by (radius + 1)^2. The shift is the smallest that puts the multiplier
// above 256, the multiplier rounds up, which keeps a full 255 at 255. These
// are the published tables, entry for entry.
struct DivisionTables
{
    std::array<std::uint32_t, TVKStackBlur::maximumRadius + 1> multiplier {};
    std::array<std::uint32_t, TVKStackBlur::maximumRadius + 1> shift {};
};

constexpr DivisionTables makeDivisionTables()
{
    DivisionTables tables;

    for (std::uint32_t radius = 0; radius <= TVKStackBlur::maximumRadius; ++radius)
    {
        const auto divisor = static_cast<std::uint64_t> (radius + 1) * (radius + 1);
        std::uint32_t shift = 0;

        while ((std::uint64_t { 1 } << shift) <= 256 * divisor)
            ++shift;

        tables.shift[radius] = shift;
        tables.multiplier[radius] =
            static_cast<std::uint32_t> (((std::uint64_t { 1 } << shift) + divisor - 1) / divisor);
    }

    return tables;
}

constexpr DivisionTables divisionTables = makeDivisionTables();
static_assert (divisionTables.multiplier[2] == 456 && divisionTables.shift[2] == 12);
static_assert (divisionTables.multiplier[254] == 259 && divisionTables.shift[254] == 24);

// One line of `length` samples `stride` bytes apart. The stack holds the
// 2r + 1 samples of the window around the current one; sumIn is the sum of
// the r samples right of it, sumOut of the r + 1 up to and including it.
void blurLine (std::uint8_t* line, int length, int stride, int radius, std::vector<std::uint8_t>& stack)
{
    const auto windowSize = 2 * radius + 1;
    const auto last = length - 1;
    const auto multiplier = std::uint64_t { divisionTables.multiplier[static_cast<size_t> (radius)] };
    const auto shift = divisionTables.shift[static_cast<size_t> (radius)];

    std::uint64_t sum = 0, sumIn = 0, sumOut = 0;
    const auto first = line[0];

    for (int i = 0; i <= radius; ++i)
    {
        stack[static_cast<size_t> (i)] = first;
        sum += static_cast<std::uint64_t> (first) * static_cast<std::uint64_t> (i + 1);
        sumOut += first;
    }

    for (int i = 1; i <= radius; ++i)
    {
        const auto sample = line[static_cast<ptrdiff_t> (std::min (i, last)) * stride];
        stack[static_cast<size_t> (i + radius)] = sample;
        sum += static_cast<std::uint64_t> (sample) * static_cast<std::uint64_t> (radius + 1 - i);
        sumIn += sample;
    }

    auto centre = radius;
    auto incoming = std::min (radius, last);

    for (int x = 0; x < length; ++x)
    {
        line[static_cast<ptrdiff_t> (x) * stride] = static_cast<std::uint8_t> ((sum * multiplier) >> shift);

        sum -= sumOut;

        // The window's leftmost sample leaves; its slot takes the new rightmost.
        auto leftmost = centre + windowSize - radius;
        if (leftmost >= windowSize)
            leftmost -= windowSize;

        sumOut -= stack[static_cast<size_t> (leftmost)];

        if (incoming < last)
            ++incoming;

        const auto sample = line[static_cast<ptrdiff_t> (incoming) * stride];
        stack[static_cast<size_t> (leftmost)] = sample;
        sumIn += sample;
        sum += sumIn;

        // The next sample becomes the centre and moves from the right half to the left.
        if (++centre >= windowSize)
            centre = 0;

        const auto next = stack[static_cast<size_t> (centre)];
        sumOut += next;
        sumIn -= next;
    }
}
} // namespace

namespace TVKStackBlur
{
void blurSingleChannel (juce::Image& image, int radius)
{
    if (! image.isValid() || image.getFormat() != juce::Image::SingleChannel)
        return;

    radius = juce::jlimit (minimumRadius, maximumRadius, radius);
    const auto width = image.getWidth();
    const auto height = image.getHeight();

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    std::vector<std::uint8_t> stack (static_cast<size_t> (2 * radius + 1));

    for (int y = 0; y < height; ++y)
        blurLine (pixels.getLinePointer (y), width, pixels.pixelStride, radius, stack);

    for (int x = 0; x < width; ++x)
        blurLine (pixels.getPixelPointer (x, 0), height, pixels.lineStride, radius, stack);
}
} // namespace TVKStackBlur
