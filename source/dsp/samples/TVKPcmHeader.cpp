/*
 * Reads WAV and AIFF headers from a TVKDecoderStream and reports the channel and frame counts they
 * declare, without reading sample data. Both readers check the twelve-byte file header, then pass
 * a lambda to one chunk walker, which hands over each chunk's identifier, size and body position
 * until the lambda returns false. The lambda collects fields in captured locals. The WAV reader
 * decides at the data chunk, so its format chunk must come first; the AIFF reader takes its two
 * chunks in either order and compares them after the walk. A failed check gives an empty optional.
 */
#include "dsp/samples/TVKPcmHeader.h"

#include <cstdint>

namespace TVKPcmHeader
{
namespace
{
constexpr juce::int64 fileHeaderBytes = 12; // "RIFF" or "FORM", size, form type
constexpr int chunkHeaderBytes = 8;         // identifier, size
constexpr int wavFormatBytes = 16;          // tag, channels, rate, bytes per second, block size, bits
constexpr int ds64SizesBytes = 16;          // RIFF size, data size (64-bit each)
constexpr int aiffCommonBytes = 8;          // channels, frames, bits (the rate follows)
constexpr int aiffSoundHeaderBytes = 8;     // offset, block size
constexpr std::uint32_t rf64UnknownSize = 0xffffffffu;

enum WavFormatTag : std::uint32_t
{
    pcm = 0x0001,
    ieeeFloat = 0x0003,
    extensible = 0xfffe
};

// The first character goes into the top byte, so "fmt " becomes 0x666d7420, the value readFourCC
// gives for the same four bytes. The cast to uint8_t keeps a negative char from spreading its sign
// over the other bytes.
constexpr std::uint32_t fourCC (const char (&id)[5]) noexcept
{
    return static_cast<std::uint32_t> (static_cast<std::uint8_t> (id[0])) << 24 |
           static_cast<std::uint32_t> (static_cast<std::uint8_t> (id[1])) << 16 |
           static_cast<std::uint32_t> (static_cast<std::uint8_t> (id[2])) << 8 |
           static_cast<std::uint32_t> (static_cast<std::uint8_t> (id[3]));
}

// Identifiers are read first byte highest whatever the file's byte order, so RIFX chunks match the
// same constants. Only sizes and fields follow bigEndian.
std::uint32_t readFourCC (const std::uint8_t* bytes) noexcept
{
    return static_cast<std::uint32_t> (bytes[0]) << 24 | static_cast<std::uint32_t> (bytes[1]) << 16 |
           static_cast<std::uint32_t> (bytes[2]) << 8 | static_cast<std::uint32_t> (bytes[3]);
}

// Builds the value from its lowest byte up, for at most eight bytes: 0x10 0x00 reads as 16
// little-endian and 4096 big-endian.
std::uint64_t readUnsigned (const std::uint8_t* bytes, int numBytes, bool bigEndian) noexcept
{
    std::uint64_t value = 0;

    for (int i = 0; i < numBytes; ++i)
        value |= static_cast<std::uint64_t> (bytes[bigEndian ? numBytes - 1 - i : i]) << (8 * i);

    return value;
}

// Rounds up to whole bytes: 12 bits take 2, 24 bits take 3, and 0 bits give 0, which the callers
// must refuse before dividing.
juce::int64 bytesPerSample (std::uint64_t bitsPerSample) noexcept
{
    return static_cast<juce::int64> ((bitsPerSample + 7) / 8);
}

/** Walks the chunks after the file header, calling visit (identifier, size,
    body position) until it returns false or the chunks run out. */
template <typename Visitor>
void forEachChunk (TVKDecoderStream& file, bool bigEndian, Visitor&& visit)
{
    for (auto position = fileHeaderBytes; position <= file.getLength() - chunkHeaderBytes;)
    {
        std::uint8_t header[chunkHeaderBytes] {};

        if (! file.readAt (position, header, chunkHeaderBytes))
            return;

        // At most 32 bits wide, so the sum that forms the next position cannot overflow 64 bits.
        // Each pass moves on by at least the eight header bytes, so zero-sized chunks cannot stall
        // the walk, and an oversized one ends it.
        const auto size = readUnsigned (header + 4, 4, bigEndian);
        const auto body = position + chunkHeaderBytes;

        if (! visit (readFourCC (header), size, body))
            return;

        // Chunks start on even positions.
        position = body + static_cast<juce::int64> (size + (size & 1));
    }
}
} // namespace

std::optional<Declared> readWav (TVKDecoderStream& file)
{
    std::uint8_t header[fileHeaderBytes] {};

    if (! file.readAt (0, header, static_cast<int> (fileHeaderBytes)) || readFourCC (header + 8) != fourCC ("WAVE"))
        return std::nullopt;

    const auto kind = readFourCC (header);
    const auto bigEndian = kind == fourCC ("RIFX");
    const auto rf64 = kind == fourCC ("RF64");

    if (kind != fourCC ("RIFF") && ! bigEndian && ! rf64)
        return std::nullopt;

    std::optional<std::uint64_t> ds64DataBytes;
    std::uint64_t numChannels = 0, blockAlign = 0, bitsPerSample = 0;
    bool haveFormat = false;
    std::optional<Declared> declared;

    forEachChunk (file, bigEndian,
                  [&] (std::uint32_t id, std::uint64_t size, juce::int64 body)
                  {
                      // The data size is the second 64-bit field, hence the offset of 8. RF64 is
                      // little-endian here. If the read fails, the walk goes on and the data
                      // chunk's own 32-bit size stands.
                      if (id == fourCC ("ds64") && rf64 && size >= ds64SizesBytes)
                      {
                          std::uint8_t sizes[ds64SizesBytes] {};
                          if (file.readAt (body, sizes, ds64SizesBytes))
                              ds64DataBytes = readUnsigned (sizes + 8, 8, false);
                      }
                      else if (id == fourCC ("fmt ") && ! haveFormat)
                      {
                          std::uint8_t format[wavFormatBytes] {};
                          // Ending the walk here leaves declared empty, so the file is refused.
                          if (size < wavFormatBytes || ! file.readAt (body, format, wavFormatBytes))
                              return false;

                          const auto tag = readUnsigned (format, 2, bigEndian);
                          if (tag != pcm && tag != ieeeFloat && tag != extensible)
                              return false;

                          numChannels = readUnsigned (format + 2, 2, bigEndian);
                          blockAlign = readUnsigned (format + 12, 2, bigEndian);
                          bitsPerSample = readUnsigned (format + 14, 2, bigEndian);
                          haveFormat = true;
                      }
                      else if (id == fourCC ("data"))
                      {
                          // RF64 marks a size too large for 32 bits with all ones; the real one
                          // must already have come from ds64, so that chunk has to precede the
                          // data.
                          const auto dataBytes =
                              rf64 && size == rf64UnknownSize && ds64DataBytes.has_value() ? *ds64DataBytes : size;
                          const auto frameBytes =
                              static_cast<juce::int64> (numChannels) * bytesPerSample (bitsPerSample);

                          // The block size must match exactly: two 24-bit channels need 6, and 8
                          // is refused. With the earlier tests passed, frameBytes is above zero
                          // and can divide. A partial last frame is dropped: 1003 bytes at 4 per
                          // frame give 250 frames.
                          if (haveFormat && numChannels > 0 && bitsPerSample > 0 &&
                              static_cast<juce::int64> (blockAlign) == frameBytes &&
                              dataBytes <= static_cast<std::uint64_t> (file.getLength() - body))
                              declared = Declared { static_cast<int> (numChannels),
                                                    static_cast<juce::int64> (dataBytes) / frameBytes };
                          // The first data chunk ends the walk, accepted or not.
                          return false;
                      }

                      return true;
                  });

    return declared;
}

std::optional<Declared> readAiff (TVKDecoderStream& file)
{
    std::uint8_t header[fileHeaderBytes] {};

    if (! file.readAt (0, header, static_cast<int> (fileHeaderBytes)) || readFourCC (header) != fourCC ("FORM") ||
        (readFourCC (header + 8) != fourCC ("AIFF") && readFourCC (header + 8) != fourCC ("AIFC")))
        return std::nullopt;

    std::optional<Declared> common;
    juce::int64 frameBytes = 0;
    std::optional<std::uint64_t> soundBytes; // the sample data of the SSND chunk
    bool faulty = false;

    forEachChunk (file, true,
                  [&] (std::uint32_t id, std::uint64_t size, juce::int64 body)
                  {
                      if (id == fourCC ("COMM") && ! common.has_value())
                      {
                          std::uint8_t fields[aiffCommonBytes] {};
                          if (size < aiffCommonBytes || ! file.readAt (body, fields, aiffCommonBytes))
                          {
                              faulty = true;
                              return false;
                          }

                          const auto numChannels = readUnsigned (fields, 2, true);
                          frameBytes = static_cast<juce::int64> (numChannels) *
                                       bytesPerSample (readUnsigned (fields + 6, 2, true));
                          common = Declared { static_cast<int> (numChannels),
                                              static_cast<juce::int64> (readUnsigned (fields + 2, 4, true)) };
                      }
                      else if (id == fourCC ("SSND") && ! soundBytes.has_value())
                      {
                          std::uint8_t fields[aiffSoundHeaderBytes] {};
                          if (size < aiffSoundHeaderBytes || ! file.readAt (body, fields, aiffSoundHeaderBytes))
                          {
                              faulty = true;
                              return false;
                          }

                          const auto offset = readUnsigned (fields, 4, true);
                          // The order of the fields is offset, then block size. The second test
                          // also protects the subtraction below from wrapping; its sum is formed
                          // in 64 bits, so a huge offset cannot wrap either.
                          if (size > static_cast<std::uint64_t> (file.getLength() - body) ||
                              size < aiffSoundHeaderBytes + offset)
                          {
                              faulty = true;
                              return false;
                          }

                          soundBytes = size - aiffSoundHeaderBytes - offset;
                      }

                      // Goes on until both chunks were seen, in whichever order they come.
                      return ! (common.has_value() && soundBytes.has_value());
                  });

    // Dividing the bytes instead of multiplying the frames avoids overflow, and the tests before
    // it rule out a zero divisor. With 1000 sound bytes and 4 bytes per frame, 250 declared frames
    // pass and 251 do not.
    if (faulty || ! common.has_value() || ! soundBytes.has_value() || common->numChannels < 1 || frameBytes <= 0 ||
        static_cast<std::uint64_t> (common->numFrames) > *soundBytes / static_cast<std::uint64_t> (frameBytes))
        return std::nullopt;

    return common;
}
} // namespace TVKPcmHeader
