/*
 * Pulls four font files into the library's read-only data with assembler directives and hands each
 * out as a pointer and a byte count. One assembly block defines, for each font, a symbol at its
 * first byte and a companion symbol holding its length. The C linkage declarations give C++ access
 * to those symbols, and the accessors wrap them in a File without copying or checking the bytes.
 * Names and types must therefore agree between the assembly and the declarations.
 */
#include "ui/kit/TVKFontData.h"

#include <cstdint>

// The build names each font file (cmake/OrviaFonts.cmake); .incbin keeps the
// files out of the C++ compiler, and the build tracks them as dependencies.
#if ! defined(ORVIA_FONT_FILE_INTER) || ! defined(ORVIA_FONT_FILE_DISPLAY) || ! defined(ORVIA_FONT_FILE_SYMBOL) ||     \
    ! defined(ORVIA_FONT_FILE_MONO)
#error "the font files are named by cmake/OrviaFonts.cmake"
#endif

// The end label stands before the second alignment, so padding is not counted: a file of 1001
// bytes gets the size 1001, though its size word starts at offset 1008. `file` must expand to a
// string literal, since it is joined to its neighbours. The section push and pop must stay paired,
// or whatever the compiler emits next would land among the fonts.
#define ORVIA_EMBED_FONT(symbol, file)                                                                                 \
    "    .pushsection .rodata.orvia_fonts,\"a\",%progbits\n"                                                           \
    "    .balign 16\n"                                                                                                 \
    "    .globl " #symbol "\n"                                                                                         \
    "    .hidden " #symbol "\n"                                                                                        \
    "    .type " #symbol ", %object\n" #symbol ":\n"                                                                   \
    "    .incbin \"" file "\"\n"                                                                                       \
    ".L" #symbol "_end:\n"                                                                                             \
    "    .size " #symbol ", .L" #symbol "_end - " #symbol "\n"                                                         \
    "    .balign 8\n"                                                                                                  \
    "    .globl " #symbol "_size\n"                                                                                    \
    "    .hidden " #symbol "_size\n"                                                                                   \
    "    .type " #symbol "_size, %object\n" #symbol "_size:\n"                                                         \
    "    .8byte .L" #symbol "_end - " #symbol "\n"                                                                     \
    "    .size " #symbol "_size, 8\n"                                                                                  \
    "    .popsection\n"

// clang-format off
__asm__ (ORVIA_EMBED_FONT (orvia_font_inter, ORVIA_FONT_FILE_INTER)
         ORVIA_EMBED_FONT (orvia_font_display, ORVIA_FONT_FILE_DISPLAY)
         ORVIA_EMBED_FONT (orvia_font_symbol, ORVIA_FONT_FILE_SYMBOL)
         ORVIA_EMBED_FONT (orvia_font_mono, ORVIA_FONT_FILE_MONO));
// clang-format on

#undef ORVIA_EMBED_FONT

// C linkage keeps these names equal to the assembler's labels. The fonts are declared as arrays
// because the label is the first byte itself; a pointer declaration would read the file's opening
// bytes as an address. The 64-bit sizes match the .8byte words.
extern "C"
{
    __attribute__ ((visibility ("hidden"))) extern const unsigned char orvia_font_inter[];
    __attribute__ ((visibility ("hidden"))) extern const std::uint64_t orvia_font_inter_size;
    __attribute__ ((visibility ("hidden"))) extern const unsigned char orvia_font_display[];
    __attribute__ ((visibility ("hidden"))) extern const std::uint64_t orvia_font_display_size;
    __attribute__ ((visibility ("hidden"))) extern const unsigned char orvia_font_symbol[];
    __attribute__ ((visibility ("hidden"))) extern const std::uint64_t orvia_font_symbol_size;
    __attribute__ ((visibility ("hidden"))) extern const unsigned char orvia_font_mono[];
    __attribute__ ((visibility ("hidden"))) extern const std::uint64_t orvia_font_mono_size;
}

namespace TVKFontData
{
File inter() noexcept
{
    // The array decays to its address, while the size is a value read from the word stored behind
    // the font.
    return { orvia_font_inter, static_cast<size_t> (orvia_font_inter_size) };
}

File display() noexcept
{
    return { orvia_font_display, static_cast<size_t> (orvia_font_display_size) };
}

File symbol() noexcept
{
    return { orvia_font_symbol, static_cast<size_t> (orvia_font_symbol_size) };
}

File mono() noexcept
{
    return { orvia_font_mono, static_cast<size_t> (orvia_font_mono_size) };
}
} // namespace TVKFontData
