/*
 * Packs an XML document into the binary block a host stores, and unpacks it again. Each reader
 * goes through findText, which checks the header and gives a view of the text, so the rules for a
 * valid block live in one place.
 */
#include "processor/TVKStateBlock.h"

#include "base/TVKLogFile.h"

namespace TVKStateBlock
{
namespace
{
// A view into the caller's bytes, not a copy: it is valid only as long as they are.
struct TextBytes
{
    const char* data = nullptr;
    size_t size = 0;
};

// The XML bytes of the block; none when the bytes are not a state block.
TextBytes findText (const void* data, int sizeInBytes)
{
    // Nine bytes at least, so the magic, the count and the first text byte can be read below.
    if (data == nullptr || sizeInBytes < minimumSize)
        return {};

    if (juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    // A count of 2^31 or more turns negative in the cast and is refused here too.
    if (length <= 0 || bytes[headerSize] == 0)
        return {};

    // A 20-byte block that claims 100 text bytes gives 20 - 8 = 12.
    return { bytes + headerSize, static_cast<size_t> (juce::jmin (length, sizeInBytes - headerSize)) };
}
} // namespace

void write (const juce::XmlElement& root, juce::MemoryBlock& destination)
{
    destination.reset();

    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt (static_cast<int> (magic));
        // Holds the place of the count, which is known only after the text is written.
        out.writeInt (0);
        root.writeTo (out, juce::XmlElement::TextFormat());
        out.writeByte (0);
    }

    // The stream trims the block to the written size when it closes, so the size is read after its
    // scope. A 120-byte text makes a 129-byte block, and 129 - 9 = 120 goes into bytes 4 to 7,
    // lowest byte first.
    const auto textLength = static_cast<juce::uint32> (destination.getSize() - minimumSize);
    auto* bytes = static_cast<juce::uint8*> (destination.getData());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<juce::uint8> ((textLength >> (8 * i)) & 0xff);
}

juce::String readText (const void* data, int sizeInBytes)
{
    const auto text = findText (data, sizeInBytes);

    if (text.size == 0 || ! TVKXmlReader::isValidUtf8 (text.data, text.size))
        return {};

    return juce::String::fromUTF8 (text.data, static_cast<int> (text.size));
}

TVKXmlReader::Result parse (const void* data, int sizeInBytes)
{
    const auto text = findText (data, sizeInBytes);

    if (text.size == 0)
        return {};

    return TVKXmlReader::parse (text.data, text.size);
}

TVKXmlReader::TreeResult parseTree (const void* data, int sizeInBytes, const TVKXmlReader::ElementFilter& filter)
{
    const auto text = findText (data, sizeInBytes);

    if (text.size == 0)
        return {};

    return TVKXmlReader::parseTree (text.data, text.size, filter);
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    auto parsed = parse (data, sizeInBytes);

    // Bytes that are no state block come back with an empty reason, which keeps them out of the
    // log.
    if (parsed.error.isNotEmpty())
        writeLogLine ("Plug-in state not restored: its XML is refused (" + parsed.error + ")", TVKLogLevel::error);

    return std::move (parsed.element);
}
} // namespace TVKStateBlock
