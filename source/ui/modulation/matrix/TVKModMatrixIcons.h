/*
 * Holds the SVG source of the matrix's small icons as constant strings and measures them on
 * request. Each icon is written as adjacent raw string literals, which the language joins into one
 * null-terminated text. A caller passes the pointer together with the length from sizeOf to the
 * code that parses the SVG.
 */
#pragma once

#include <cstring>

/** The matrix's vector icons (SVG text, drawn in white and recoloured). */
namespace TVKModMatrixIcons
{
inline constexpr const char* bypass =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<circle cx="12" cy="12" r="7" fill="none" stroke="#8d7aff" stroke-width="2"/>)"
    R"(<rect x="11" y="3" width="2" height="18" fill="#8d7aff"/></svg>)";
// One arrow to the right. It shares the 25 by 10 view box with bipolar, so the two can swap places
// without a layout change.
inline constexpr const char* unipolar =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="25" height="10" viewBox="0 0 25 10">)"
    R"(<path d="M3 5H21M17 2L21 5L17 8" fill="none" stroke="#ffffff" stroke-width="1.5"/></svg>)";
inline constexpr const char* bipolar =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="25" height="10" viewBox="0 0 25 10">)"
    R"(<path d="M3 3H21M18 1L21 3L18 5M22 7H4M7 5L4 7L7 9" fill="none" stroke="#ffffff" stroke-width="1.2"/></svg>)";
// The fill stays on the root, out of recolouring's reach, so the cross stays strokes.
inline constexpr const char* close =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12" viewBox="0 0 12 12" fill="none">)"
    R"(<path d="M2 2L10 10M10 2L2 10" stroke="#A3AEC2" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/></svg>)";
inline constexpr const char* follower =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="11" viewBox="0 0 21 11">)"
    R"(<path d="M1 11V6H4V11M6 11V2H9V11M11 11V4H14V11M16 11V7H19V11" fill="#ffffff"/></svg>)";
inline constexpr const char* curve =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="21" height="10" viewBox="0 0 21 10">)"
    R"(<path d="M1 9H7V4H13V1H20" fill="none" stroke="#ffffff" stroke-width="1.2"/>)"
    R"(<circle cx="7" cy="4" r="1.2" fill="#ffffff"/><circle cx="13" cy="1.5" r="1.2" fill="#ffffff"/></svg>)";
inline constexpr const char* lfo =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="12" viewBox="0 0 20 12">)"
    R"(<path d="M1 6C3.5 -1 6.5 -1 10 6C13.5 13 16.5 13 19 6" fill="none" stroke="#ffffff" stroke-width="1.5"/></svg>)";
// The large-arc flag sends the curve the long way round over the top, leaving a gap of 10 units at
// the bottom, with a pointer line inside.
inline constexpr const char* macro =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="13" viewBox="0 0 16 13">)"
    R"(<path d="M3 12A6 6 0 1 1 13 12" fill="none" stroke="#ffffff" stroke-width="1.5"/>)"
    R"(<path d="M8 7L11 4" stroke="#ffffff" stroke-width="1.5"/></svg>)";

inline size_t sizeOf (const char* icon)
{
    // The constants are plain pointers, so sizeof would give the pointer's size. strlen counts the
    // text without its terminator and needs a non-null icon.
    return std::strlen (icon);
}
} // namespace TVKModMatrixIcons
