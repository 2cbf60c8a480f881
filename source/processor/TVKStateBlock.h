#pragma once

#include <memory>

#include <juce_core/juce_core.h>

#include "base/TVKXmlReader.h"

/** The plug-in state block hosts store: "VC2!", a little-endian 32-bit count
    of XML bytes, the XML text (UTF-8, with declaration and "\r\n" line ends)
    and one zero byte. The bytes come from the host's project file, so the
    text is read with TVKXmlReader. */
namespace TVKStateBlock
{
inline constexpr juce::uint32 magic = 0x21324356; // "VC2!" read little-endian
inline constexpr int headerSize = 8;
inline constexpr int minimumSize = headerSize + 1;

/** Replaces the block's content with the state block of the element. */
void write (const juce::XmlElement& root, juce::MemoryBlock& destination);

/** The XML text of a state block; empty when the bytes are not one (too
    short, wrong magic, length 0 or less) or are not UTF-8. A length beyond
    the block is cut at the block's end. */
juce::String readText (const void* data, int sizeInBytes);

/** The parsed document of a state block, or null with the reason; the reason
    is empty when the bytes are not a state block at all. Logs nothing. */
TVKXmlReader::Result parse (const void* data, int sizeInBytes);

/** The document as a value tree, as parse reads it, without the elements
    the filter skips. */
TVKXmlReader::TreeResult parseTree (const void* data, int sizeInBytes, const TVKXmlReader::ElementFilter& filter = {});

/** parse, writing one ERROR line when a state block's XML is refused; bytes
    that are not a state block are ignored without a line. */
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);
} // namespace TVKStateBlock
