#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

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
    attributes or more than maxAttributes in all, more than maxDistinctNames
    distinct element and attribute names (these counts are taken before JUCE
    sees any name), an attribute given twice, a name that JUCE's writer would not
    write back as a name, and a character reference that is no character.
    Comments, processing instructions and the XML declaration are skipped.
    Text content becomes JUCE text elements, as JUCE's parser makes them.

    Every element and attribute name that reaches JUCE enters its global
    string pool, where each new name costs a shift of all the others; a
    caller that knows which elements it reads passes a filter, and the rest are
    skipped before JUCE sees their names.

    Threads: stateless; any thread. Not for the audio thread (it allocates). */
namespace TVKXmlReader
{
inline constexpr int maxDepth = 256;
// JUCE adds attributes one by one, each a walk through those of the element
// (and a value tree its properties likewise), so the work grows with the
// square of an element's count. A drawn curve of the plug-in keeps four per
// point on one element, up to 4,096 points, beside the node's own; its whole
// state has some 3,700 (and 1,500 distinct names) before curves are drawn.
inline constexpr int maxAttributesPerElement = 4 * 4096 + 256;
inline constexpr size_t maxAttributes = size_t (1) << 16;
// JUCE pools each new name with a shift of those already pooled, so the work
// grows with the square of their count.
inline constexpr size_t maxDistinctNames = size_t (1) << 16;

/** Whether an element below the root is kept, from the names of its
    ancestors (root first) and its own name; a skipped element is left out
    with everything inside it. */
using ElementFilter = std::function<bool (const std::vector<std::string_view>& ancestors, std::string_view name)>;

/** The bound of a file read when the caller gives none. */
inline constexpr size_t defaultMaxFileBytes = size_t (64) << 20;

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
[[nodiscard]] Result parse (const void* data, size_t numBytes, const ElementFilter& filter = {});

/** Parses a whole file; anything but a regular file of at most maxBytes is
    refused, as is a file that cannot be read. */
[[nodiscard]] Result parse (const juce::File& file, size_t maxBytes = defaultMaxFileBytes,
                            const ElementFilter& filter = {});

/** The document as a value tree, as juce::ValueTree::fromXml makes it (text
    content dropped, a "base64:" attribute decoded to a binary value), but
    refusing a "base64:" value that is not exactly what
    MemoryBlock::toBase64Encoding writes (JUCE would allocate whatever size
    it names) and two attributes that give the same property. */
[[nodiscard]] TreeResult parseTree (const void* data, size_t numBytes, const ElementFilter& filter = {});
[[nodiscard]] TreeResult parseTree (const juce::File& file, size_t maxBytes = defaultMaxFileBytes,
                                    const ElementFilter& filter = {});

/** Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
    values beyond U+10FFFF), so that JUCE may decode them. */
[[nodiscard]] bool isValidUtf8 (const void* data, size_t numBytes) noexcept;
} // namespace TVKXmlReader
