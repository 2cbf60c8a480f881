/*
 * Builds complete WAVE files in memory and writes them to disk scrambled. The two top-level
 * builders turn samples into a list of chunks, each filled through the little-endian append
 * helpers, and makeRiff joins that list into one byte vector. Chunks come out in the order they
 * were pushed, so the builders place the format chunk ahead of the data. Scrambling happens only
 * in the final write, so the builders return plain RIFF bytes.
 */
#pragma once

// RIFF/WAVE writing for the content generator: mono 24-bit PCM samples and
// 32-bit float wavetables, with the optional chunks the readers skip, stored
// scrambled like every content file.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dsp/samples/TVKContentScrambler.h"

namespace orvia::content
{
using Bytes = std::vector<std::uint8_t>;

// Keeps the low 16 bits and silently drops the rest, low byte first.
inline void appendU16 (Bytes& out, std::uint32_t value)
{
    out.push_back (static_cast<std::uint8_t> (value & 0xffu));
    out.push_back (static_cast<std::uint8_t> ((value >> 8) & 0xffu));
}

// Low half first, so 0x00010203 is stored as 03 02 01 00.
inline void appendU32 (Bytes& out, std::uint32_t value)
{
    appendU16 (out, value & 0xffffu);
    appendU16 (out, value >> 16);
}

// Writes exactly fieldSize bytes: longer text is cut, shorter text is filled with zeros, and text
// that fills the field gets no terminator.
inline void appendText (Bytes& out, const std::string& text, size_t fieldSize)
{
    for (size_t i = 0; i < fieldSize; ++i)
        out.push_back (i < text.size() ? static_cast<std::uint8_t> (text[i]) : 0);
}

struct Chunk
{
    std::string id; // four characters
    Bytes data;
};

inline Bytes makeRiff (const std::vector<Chunk>& chunks)
{
    Bytes body;
    appendText (body, "WAVE", 4);

    for (const auto& chunk : chunks)
    {
        appendText (body, chunk.id, 4);
        // The stored size leaves out the pad byte: 3 data bytes record 3 but occupy 4, which keeps
        // the next chunk on an even offset. The RIFF size below does count the padding, and the
        // WAVE tag too.
        appendU32 (body, static_cast<std::uint32_t> (chunk.data.size()));
        body.insert (body.end(), chunk.data.begin(), chunk.data.end());
        if ((chunk.data.size() & 1u) != 0)
            body.push_back (0);
    }

    Bytes file;
    appendText (file, "RIFF", 4);
    appendU32 (file, static_cast<std::uint32_t> (body.size()));
    file.insert (file.end(), body.begin(), body.end());
    return file;
}

inline Chunk makeFormatChunk (std::uint32_t formatTag, std::uint32_t rate, std::uint32_t bitsPerSample)
{
    Chunk chunk { "fmt ", {} };
    // One channel, so a frame is one sample: 24 bits at 48000 Hz gives 3 bytes per frame and
    // 144000 bytes per second.
    const auto bytesPerFrame = bitsPerSample / 8;
    appendU16 (chunk.data, formatTag);
    appendU16 (chunk.data, 1); // mono
    appendU32 (chunk.data, rate);
    appendU32 (chunk.data, rate * bytesPerFrame);
    appendU16 (chunk.data, bytesPerFrame);
    appendU16 (chunk.data, bitsPerSample);
    return chunk;
}

/** A broadcast-wave description: fixed fields, then the coding history. */
inline Chunk makeBroadcastChunk (const std::string& description, std::uint32_t rate)
{
    // These widths, plus 8 bytes of time reference and 2 of version, put the coding history at
    // offset 602. Changing any of them shifts every later field.
    constexpr size_t descriptionSize = 256, originatorSize = 32, referenceSize = 32, dateSize = 10, timeSize = 8;
    constexpr size_t umidSize = 64, reservedSize = 190;

    Chunk chunk { "bext", {} };
    appendText (chunk.data, description, descriptionSize);
    appendText (chunk.data, "Orvia content generator", originatorSize);
    appendText (chunk.data, "ORVIA-CARRIER", referenceSize);
    appendText (chunk.data, "2024-01-01", dateSize);
    appendText (chunk.data, "00:00:00", timeSize);
    appendU32 (chunk.data, 0); // time reference, low
    appendU32 (chunk.data, 0); // time reference, high
    appendU16 (chunk.data, 1); // version
    appendText (chunk.data, {}, umidSize + reservedSize);
    appendText (chunk.data, "A=PCM,F=" + std::to_string (rate) + ",W=24,M=mono,T=synthesised\r\n", 48);
    return chunk;
}

/** Mono 24-bit PCM. */
inline Bytes makeSampleWav (const std::vector<double>& samples, std::uint32_t rate, bool withBroadcastChunk,
                            const std::string& description)
{
    constexpr double fullScale = 8388607.0;
    std::vector<Chunk> chunks;

    if (withBroadcastChunk)
        chunks.push_back (makeBroadcastChunk (description, rate));

    chunks.push_back (makeFormatChunk (1, rate, 24));

    Chunk data { "data", {} };
    data.data.reserve (samples.size() * 3);
    for (auto x : samples)
    {
        // Clamping keeps the result within 24 bits, and the scale is symmetric, so -1.0 gives
        // -8388607. For example, -0.5 rounds away from zero to -4194304, stored as 00 00 C0.
        const auto value = static_cast<std::int32_t> (std::lround (std::clamp (x, -1.0, 1.0) * fullScale));
        const auto bits = static_cast<std::uint32_t> (value);
        data.data.push_back (static_cast<std::uint8_t> (bits & 0xffu));
        data.data.push_back (static_cast<std::uint8_t> ((bits >> 8) & 0xffu));
        data.data.push_back (static_cast<std::uint8_t> ((bits >> 16) & 0xffu));
    }
    chunks.push_back (std::move (data));
    return makeRiff (chunks);
}

/** Mono 32-bit float frames. The header rate is nominal; readers ignore it. */
inline Bytes makeWavetableWav (const std::vector<float>& samples, int frameSize, bool withExtraChunks)
{
    constexpr std::uint32_t floatFormat = 3;
    constexpr std::uint32_t nominalRate = 44100;
    constexpr size_t junkSize = 28;
    std::vector<Chunk> chunks;

    if (withExtraChunks)
        chunks.push_back ({ "JUNK", Bytes (junkSize, 0) });

    chunks.push_back (makeFormatChunk (floatFormat, nominalRate, 32));

    if (withExtraChunks)
    {
        Chunk clm { "clm ", {} };
        const auto text = "<!>" + std::to_string (frameSize) + " 00000000 wavetable (Orvia)";
        // The field is as long as the text, so nothing is cut or padded here.
        appendText (clm.data, text, text.size());
        chunks.push_back (std::move (clm));
    }

    Chunk fact { "fact", {} };
    appendU32 (fact.data, static_cast<std::uint32_t> (samples.size()));
    chunks.push_back (std::move (fact));

    Chunk data { "data", {} };
    data.data.resize (samples.size() * sizeof (float));
    for (size_t i = 0; i < samples.size(); ++i)
    {
        std::uint32_t bits = 0;
        // Copies the float's bit pattern; the shifts then fix the byte order whatever the host's,
        // so 1.0f becomes 00 00 80 3F.
        std::memcpy (&bits, &samples[i], sizeof (bits));
        for (size_t b = 0; b < 4; ++b)
            data.data[i * 4 + b] = static_cast<std::uint8_t> ((bits >> (8 * b)) & 0xffu);
    }
    chunks.push_back (std::move (data));
    return makeRiff (chunks);
}

/** Scrambles and writes; false on any write error. */
inline bool writeScrambled (const std::string& path, Bytes bytes)
{
    TVKContentScrambler::scramble (bytes.data(), bytes.size());
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
    // Closing flushes the buffer, so a late write failure shows in the state tested below. A
    // failed open also ends up as false.
    out.close();
    return static_cast<bool> (out);
}
} // namespace orvia::content
