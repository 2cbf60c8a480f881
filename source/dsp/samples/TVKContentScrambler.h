#pragma once

#include <cstddef>
#include <cstdint>

/** The byte-by-byte scrambling of the content files (".tv_wav", ".tv_table", ".tv_mp3").

    Each byte depends only on its own value and its position in the file, so a reader can seek
    anywhere and unscramble from there. It keeps the files from opening as plain audio; it is
    not encryption and holds no secret. Header-only and free of JUCE so that the build-time
    content generator can use it too. Any thread.
*/
namespace TVKContentScrambler
{
[[nodiscard]] constexpr std::uint8_t maskAt (std::uint64_t position) noexcept
{
    return static_cast<std::uint8_t> (position * 0x9du + (position >> 8) * 0x3bu + 0xa5u);
}

[[nodiscard]] constexpr int rotationAt (std::uint64_t position) noexcept
{
    return static_cast<int> (position % 7u) + 1;
}

[[nodiscard]] constexpr std::uint8_t scrambleByte (std::uint8_t plain, std::uint64_t position) noexcept
{
    const auto masked = static_cast<unsigned> (plain ^ maskAt (position));
    const auto r = rotationAt (position);
    return static_cast<std::uint8_t> ((masked << r) | (masked >> (8 - r)));
}

[[nodiscard]] constexpr std::uint8_t unscrambleByte (std::uint8_t scrambled, std::uint64_t position) noexcept
{
    const auto s = static_cast<unsigned> (scrambled);
    const auto r = rotationAt (position);
    const auto rotated = static_cast<std::uint8_t> ((s >> r) | (s << (8 - r)));
    return static_cast<std::uint8_t> (rotated ^ maskAt (position));
}

/** Scrambles `size` bytes in place; `firstPosition` is the file position of data[0]. */
inline void scramble (std::uint8_t* data, std::size_t size, std::uint64_t firstPosition = 0) noexcept
{
    for (std::size_t i = 0; i < size; ++i)
        data[i] = scrambleByte (data[i], firstPosition + i);
}

/** Reverses scramble() for `size` bytes read from file position `firstPosition`. */
inline void unscramble (std::uint8_t* data, std::size_t size, std::uint64_t firstPosition = 0) noexcept
{
    for (std::size_t i = 0; i < size; ++i)
        data[i] = unscrambleByte (data[i], firstPosition + i);
}

static_assert (unscrambleByte (scrambleByte (0x00, 0), 0) == 0x00);
static_assert (unscrambleByte (scrambleByte (0xff, 12345), 12345) == 0xff);
static_assert (scrambleByte ('R', 0) != 'R');
} // namespace TVKContentScrambler
