#pragma once

#include <cstddef>

/** The bytes of the four font files compiled into the library (assembled in
    as read-only data from the system's font packages at build time; see
    cmake/OrviaFonts.cmake). They live as long as the library. */
namespace TVKFontData
{
struct File
{
    const void* data;
    size_t size;
};

/** Inter Semi Bold: the kit's sans serif. */
File inter() noexcept;
/** League Mono Wide Regular: the extra-expanded display face. */
File display() noexcept;
/** DejaVu Sans: a face that covers the sharp and flat signs. */
File symbol() noexcept;
/** League Mono Medium: the monospaced face. */
File mono() noexcept;
} // namespace TVKFontData
