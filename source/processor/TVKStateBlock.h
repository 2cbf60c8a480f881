#pragma once

#include <memory>

#include <juce_core/juce_core.h>

/** The plug-in state block hosts store: "VC2!", a little-endian 32-bit count
    of XML bytes, the XML text (UTF-8, with declaration and "\r\n" line ends)
    and one zero byte. */
namespace TVKStateBlock
{
inline constexpr juce::uint32 magic = 0x21324356; // "VC2!" read little-endian
inline constexpr int headerSize = 8;
inline constexpr int minimumSize = headerSize + 1;

/** Replaces the block's content with the state block of the element. */
void write (const juce::XmlElement& root, juce::MemoryBlock& destination);

/** The XML text of a state block; empty when the bytes are not one (too
    short, wrong magic, length 0 or less). A length beyond the block is cut
    at the block's end. */
juce::String readText (const void* data, int sizeInBytes);

/** The parsed document of a state block, or null. */
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);
} // namespace TVKStateBlock
