#pragma once

#include <cstddef>
#include <memory>

#include <juce_data_structures/juce_data_structures.h>

/** The one reader of XML that comes from outside the program: host state
    blocks, "global.settings", preset, sub-preset, pack and metadata files.
    JUCE's own parser is not safe on such bytes (it expands entities without
    limit, loops for ever on some processing instructions and reads past the
    end of bad UTF-8), so the text is parsed by pugixml, which never expands a
    DTD, and then checked so that what is accepted is also what JUCE's writer
    can write back in a form that reads again.

    Refused, each with a reason: text that is not UTF-8 (a leading byte-order
    mark is allowed; the text ends at its first zero byte, as a juce::String
    of it would), a document that is not well formed, a DOCTYPE (its entities
    could not be honoured), no root element or more than one, nesting deeper
    than maxDepth, an element with more than maxAttributesPerElement
    attributes, an attribute given twice, a name that JUCE's writer would not
    write back as a name, and a character reference that is no character.
    Comments, processing instructions and the XML declaration are skipped.
    Text content becomes JUCE text elements, as JUCE's parser makes them.

    Threads: stateless; any thread. Not for the audio thread (it allocates). */
namespace TVKXmlReader
{
inline constexpr int maxDepth = 256;
// JUCE adds attributes one by one, each a walk through those already there.
inline constexpr int maxAttributesPerElement = 4096;

struct Result
{
    std::unique_ptr<juce::XmlElement> element; // null when refused
    juce::String error;                        // why it was refused; empty otherwise
};

struct TreeResult
{
    juce::ValueTree tree; // invalid when refused
    juce::String error;
};

/** Parses the UTF-8 text of numBytes bytes. */
[[nodiscard]] Result parse (const void* data, size_t numBytes);

/** Parses a whole file; a file that cannot be read is refused too. */
[[nodiscard]] Result parse (const juce::File& file);

/** The document as a value tree, as juce::ValueTree::fromXml makes it (text
    content dropped, a "base64:" attribute decoded to a binary value), but
    refusing a "base64:" value that is not exactly what
    MemoryBlock::toBase64Encoding writes (JUCE would allocate whatever size
    it names) and two attributes that give the same property. */
[[nodiscard]] TreeResult parseTree (const void* data, size_t numBytes);
[[nodiscard]] TreeResult parseTree (const juce::File& file);

/** Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
    values beyond U+10FFFF), so that JUCE may decode them. */
[[nodiscard]] bool isValidUtf8 (const void* data, size_t numBytes) noexcept;
} // namespace TVKXmlReader
