#pragma once

#include <cstddef>
#include <cstdint>

/** The carrier content the build embedded, one entry per file. The content
    generator (tools/content) writes the definition together with the files
    themselves, so the list of files exists in one place only.

    Threads: constant-initialised data (no static constructor runs); any
    thread, the audio thread included. */
namespace TVKCarrierContentIndex
{
enum class Kind
{
    sample44100,
    sample48000,
    wavetable
};

/** The oscillator mode of the default wavetable, which every mode without a
    table of its own uses. */
inline constexpr int defaultWavetableMode = 0;

struct Entry
{
    int oscillatorMode;
    Kind kind;
    const unsigned char* data;
    const std::uint64_t* size;
};

extern const Entry entries[];
extern const size_t numEntries;
} // namespace TVKCarrierContentIndex
