#pragma once

#include <cstddef>

/** Vector icons of the resynthesis view, drawn for it at their sizes. Stroke
    icons are recoloured through their strokes only (their fills are none). */
namespace TVKResynthesisIcons
{
/** 26 x 17: a waveform, the spectrum filter's on/off switch. */
inline constexpr char spectrumWave[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="17" viewBox="0 0 26 17">)"
    R"(<path d="M1.5 8.5 C3.5 8.5 4.5 2.5 7 2.5 S10.5 14.5 13 14.5 S16.5 2.5 19 2.5 S22.5 8.5 24.5 8.5" )"
    R"(fill="none" stroke="#C9C9D2" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/></svg>)";
/** 15 x 16: a die. */
inline constexpr char spectrumRandomize[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="16" viewBox="0 0 15 16">)"
    R"(<rect x="1" y="1.5" width="13" height="13" rx="3" fill="none" stroke="#C9C9D2" stroke-width="1.4"/>)"
    R"(<circle cx="4.75" cy="5.25" r="0.6" fill="none" stroke="#C9C9D2" stroke-width="1.5"/>)"
    R"(<circle cx="10.25" cy="5.25" r="0.6" fill="none" stroke="#C9C9D2" stroke-width="1.5"/>)"
    R"(<circle cx="7.5" cy="8" r="0.6" fill="none" stroke="#C9C9D2" stroke-width="1.5"/>)"
    R"(<circle cx="4.75" cy="10.75" r="0.6" fill="none" stroke="#C9C9D2" stroke-width="1.5"/>)"
    R"(<circle cx="10.25" cy="10.75" r="0.6" fill="none" stroke="#C9C9D2" stroke-width="1.5"/></svg>)";
/** 15 x 15: three sliders. */
inline constexpr char spectrumSettings[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="15" height="15" viewBox="0 0 15 15">)"
    R"(<path d="M1 3.5 H14 M1 7.5 H14 M1 11.5 H14" fill="none" stroke="#C9C9D2" stroke-width="1.2" )"
    R"(stroke-linecap="round"/>)"
    R"(<circle cx="4.5" cy="3.5" r="1.6" fill="none" stroke="#C9C9D2" stroke-width="1.4"/>)"
    R"(<circle cx="10.5" cy="7.5" r="1.6" fill="none" stroke="#C9C9D2" stroke-width="1.4"/>)"
    R"(<circle cx="6.5" cy="11.5" r="1.6" fill="none" stroke="#C9C9D2" stroke-width="1.4"/></svg>)";
/** 14 x 13: a power symbol. */
inline constexpr char power[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="14" height="13" viewBox="0 0 14 13">)"
    R"(<path d="M4.2 3.2 A5 5 0 1 0 9.8 3.2 M7 1 V6.5" fill="none" stroke="#6F788A" stroke-width="1.6" )"
    R"(stroke-linecap="round"/></svg>)";
/** 24 x 24: a curve gliding from a low note to a high one. */
inline constexpr char glide[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<path d="M4 17 H8 C12 17 12 7 16 7 H20" fill="none" stroke="#C9C9D2" stroke-width="1.8" )"
    R"(stroke-linecap="round" stroke-linejoin="round"/></svg>)";
/** 24 x 24: a held note, a bar with a padlock-like hold. */
inline constexpr char pitchHold[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<rect x="6" y="11" width="12" height="9" rx="2" fill="none" stroke="#E4E4EB" stroke-width="1.6"/>)"
    R"(<path d="M9 11 V8 A3 3 0 0 1 15 8 V11" fill="none" stroke="#E4E4EB" stroke-width="1.6" )"
    R"(stroke-linecap="round"/></svg>)";

template <std::size_t N>
constexpr std::size_t sizeOf (const char (&)[N]) noexcept
{
    return N - 1;
}
} // namespace TVKResynthesisIcons

namespace TVKResynthesisIcons
{
/** 20 x 20: the freeze button's own icon, a small snowflake. */
inline constexpr char freeze[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">)"
    R"(<path d="M10 1.5 V18.5 M2.64 5.75 L17.36 14.25 M2.64 14.25 L17.36 5.75 )"
    R"(M7.6 3 L10 5 L12.4 3 M7.6 17 L10 15 L12.4 17" fill="none" stroke="#E4E4EB" stroke-width="1.21212" )"
    R"(stroke-linecap="round" stroke-linejoin="round"/></svg>)";
/** 62 x 56: the large snowflake behind the freeze button's ends. */
inline constexpr char snowflake[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="62" height="56" viewBox="0 0 62 56">)"
    R"(<path d="M31 2 V54 M8.5 15 L53.5 41 M8.5 41 L53.5 15 )"
    R"(M24 6 L31 12 L38 6 M24 50 L31 44 L38 50 M10.5 24 L19 21 L17.5 12 M51.5 32 L43 35 L44.5 44 )"
    R"(M10.5 32 L19 35 L17.5 44 M51.5 24 L43 21 L44.5 12" fill="none" stroke="#353D47" stroke-width="3" )"
    R"(stroke-linecap="round" stroke-linejoin="round"/></svg>)";
} // namespace TVKResynthesisIcons
