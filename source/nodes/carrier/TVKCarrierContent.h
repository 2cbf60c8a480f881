#pragma once

#include <cstddef>

/** One content file compiled into the program: its bytes and their count. */
struct TVKEmbeddedFile
{
    const void* data = nullptr;
    size_t size = 0;

    [[nodiscard]] bool isEmpty() const noexcept { return data == nullptr || size == 0; }

    [[nodiscard]] bool operator== (const TVKEmbeddedFile& other) const noexcept
    {
        return data == other.data && size == other.size;
    }

    [[nodiscard]] bool operator!= (const TVKEmbeddedFile& other) const noexcept { return ! (*this == other); }
};

/** The carrier's built-in sources by oscillator mode (1 to 15): scrambled WAV
    files (".tv_wav" samples, ".tv_table" wavetables) that the build synthesises
    and links in as read-only data.

    Threads: the data is constant; any thread, the audio thread included
    (lookups only, no allocation). */
namespace TVKCarrierContent
{
/** Which recording of a sample: every sample exists at both rates. */
enum class SampleRateFamily
{
    rate44100,
    rate48000
};

/** The mode's sample, or an empty file for modes without one (and modes outside 1 to 15). */
[[nodiscard]] TVKEmbeddedFile getSample (int oscillatorMode, SampleRateFamily family) noexcept;

/** The mode's wavetable (the default table for modes 1, 2, 7, 8 and 12 to 15),
    or an empty file for modes outside 1 to 15. */
[[nodiscard]] TVKEmbeddedFile getWavetable (int oscillatorMode) noexcept;
} // namespace TVKCarrierContent
