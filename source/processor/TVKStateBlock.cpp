#include "processor/TVKStateBlock.h"

namespace TVKStateBlock
{
void write (const juce::XmlElement& root, juce::MemoryBlock& destination)
{
    destination.reset();

    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt (static_cast<int> (magic));
        out.writeInt (0);
        root.writeTo (out, juce::XmlElement::TextFormat());
        out.writeByte (0);
    }

    const auto textLength = static_cast<juce::uint32> (destination.getSize() - minimumSize);
    auto* bytes = static_cast<juce::uint8*> (destination.getData());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<juce::uint8> ((textLength >> (8 * i)) & 0xff);
}

juce::String readText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < minimumSize)
        return {};

    if (juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (length <= 0 || bytes[headerSize] == 0)
        return {};

    return juce::String::fromUTF8 (bytes + headerSize, juce::jmin (length, sizeInBytes - headerSize));
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    const auto text = readText (data, sizeInBytes);

    if (text.isEmpty())
        return nullptr;

    return juce::parseXML (text);
}
} // namespace TVKStateBlock
