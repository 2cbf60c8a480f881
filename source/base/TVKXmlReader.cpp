/*
 * Turns XML bytes into a juce::XmlElement or a juce::ValueTree, or into a text saying why they
 * were refused. The parse and parseTree overloads all end in parseBytes, which checks the raw
 * bytes, has pugixml build a document, looks for its single root, lets Census count names and
 * attributes, and only then lets Converter build JUCE elements. Census and Converter walk the same
 * document with the same form and filter, and the string views they keep point into it, so it must
 * outlive both. A failure ends the work, and its reason is passed up with a null element.
 */
#include "base/TVKXmlReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <pugixml.hpp>

#include "platform/TVKPlatformFiles.h"

namespace TVKXmlReader
{
namespace
{
// JUCE strings count in int.
constexpr size_t maxInputBytes = static_cast<size_t> (std::numeric_limits<int>::max());

constexpr unsigned char byteOrderMark[] = { 0xef, 0xbb, 0xbf };

// Entities other than the five predefined ones stay as they are written;
// whitespace-only text is kept here so that runs can be judged whole, as
// JUCE's parser does.
constexpr unsigned int parseOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_doctype | pugi::parse_ws_pcdata;

constexpr std::string_view base64Prefix = "base64:";
// The alphabet of MemoryBlock::toBase64Encoding.
constexpr std::string_view base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
// Ten digits are enough for the largest int, 2147483647, and keep the sum in isBase64Text far from
// overflowing 64 bits.
constexpr size_t maxBase64LengthDigits = 10;
constexpr int bitsPerByte = 8;
constexpr int bitsPerBase64Character = 6;

// Where the UTF-8 in the bytes first goes wrong, or numBytes when it does not.
size_t findInvalidUtf8 (const unsigned char* bytes, size_t numBytes) noexcept
{
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte

        // Leads from 0x80 to 0xc1 match no branch and are refused: up to 0xbf they are
        // continuation bytes, and 0xc0 and 0xc1 could only start overlong forms.
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            if (lead == 0xe0)
                low = 0xa0; // overlong
            else if (lead == 0xed)
                high = 0x9f; // surrogates
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            if (lead == 0xf0)
                low = 0x90; // overlong
            else if (lead == 0xf4)
                high = 0x8f; // beyond U+10FFFF
        }
        else
            return i;

        // The length test comes first, so bytes[i + 1] is read only when the whole sequence fits.
        // For example, ed a0 80 fails on its second byte, since after 0xed that byte may not pass
        // 0x9f.
        if (numBytes - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return i;

        // Only the second byte ever has a narrowed range; later ones need just the 10xxxxxx
        // pattern. For a two-byte sequence the loop does not run.
        for (size_t k = 2; k < length; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return i;

        i += length;
    }

    return numBytes;
}

// Needed although parseBytes has already checked the raw input: pugixml turns character references
// into bytes after that check, so &#xD800; can put an encoded surrogate into a value.
bool isValidUtf8Text (const char* text) noexcept
{
    const auto length = std::strlen (text);
    return findInvalidUtf8 (reinterpret_cast<const unsigned char*> (text), length) == length;
}

bool isBase64Text (std::string_view text)
{
    // The alphabet itself contains a dot, so only the first one separates the byte count from the
    // characters.
    const auto dot = text.find ('.');

    if (dot == 0 || dot == std::string_view::npos || dot > maxBase64LengthDigits)
        return false;

    juce::int64 numBytes = 0;

    for (size_t i = 0; i < dot; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;

        numBytes = numBytes * 10 + (text[i] - '0');
    }

    // Ten digits can still spell a number as large as 9999999999, so the range needs its own test.
    if (numBytes > std::numeric_limits<int>::max())
        return false;

    const auto characters = text.substr (dot + 1);
    // Rounds the bits up to whole characters: 1 byte gives (8 + 5) / 6 = 2, 3 bytes give (24 + 5)
    // / 6 = 4, and 0 bytes give 5 / 6 = 0, so "0." with nothing after the dot passes.
    const auto expected = (static_cast<size_t> (numBytes) * bitsPerByte + bitsPerBase64Character - 1) /
                          static_cast<size_t> (bitsPerBase64Character);

    return characters.size() == expected && characters.find_first_not_of (base64Alphabet) == std::string_view::npos;
}

enum class Form
{
    element, // text content kept, attributes as they are
    tree     // what ValueTree::fromXml will take: no text, checked binary values
};

// The name a value tree gives the attribute's value.
std::string_view propertyName (Form form, const pugi::xml_attribute& attribute)
{
    // In tree form "base64:data" gives "data"; in element form it comes back whole. The result is
    // a view into the attribute's own name, so nothing is copied. A bare "base64:" gives an empty
    // name, which addAttributes refuses.
    const std::string_view name (attribute.name());

    if (form == Form::tree && name.substr (0, base64Prefix.size()) == base64Prefix)
        return name.substr (base64Prefix.size());

    return name;
}

juce::String moreThan (size_t bound, const char* what)
{
    return "more than " + juce::String (static_cast<juce::int64> (bound)) + " " + what;
}

/** Counts what the conversion would hand to JUCE, before any of it does: JUCE
    pools each new name at a cost that grows with the pool, and adds each
    attribute with a walk through those of its element, so a document past
    these bounds is refused with JUCE untouched. Elements the filter skips are
    not counted; below maxDepth the conversion refuses anyway. */
class Census
{
public:
    Census (Form formToCount, const ElementFilter& filterToUse) : form (formToCount), filter (filterToUse) {}

    /** Why the document is refused; empty when it is within the bounds. */
    juce::String count (const pugi::xml_node& root)
    {
        // The root has depth 1 here and in Converter::convert, so both apply maxDepth to the same
        // elements.
        visit (root, 1);
        return error;
    }

private:
    void visit (const pugi::xml_node& node, int depth)
    {
        if (depth > maxDepth || ! countName (node.name()))
            return;

        size_t ownAttributes = 0;

        for (auto attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        {
            // Counting before comparing lets exactly 4 * 4096 + 256 = 16,640 attributes pass in
            // one element; the next one is refused. The total over all counted elements works the
            // same way and may reach 65,536.
            if (++ownAttributes > static_cast<size_t> (maxAttributesPerElement))
                return refuse (moreThan (static_cast<size_t> (maxAttributesPerElement), "attributes in one element"));

            if (++attributes > maxAttributes)
                return refuse (moreThan (maxAttributes, "attributes"));

            // In tree form a binary attribute can add two names, the written one and the one
            // without its prefix. For other attributes both calls see the same name and the second
            // adds nothing.
            if (! countName (attribute.name()) || ! countName (propertyName (form, attribute)))
                return;
        }

        // No return lies between this push and the pop below, so the list again ends with the
        // parent when visit comes back.
        ancestors.emplace_back (node.name());

        for (auto child = node.first_child(); child && error.isEmpty(); child = child.next_sibling())
            if (child.type() == pugi::node_element && (! filter || filter (ancestors, child.name())))
                visit (child, depth + 1);

        ancestors.pop_back();
    }

    // Also reports an earlier refusal, so visit can stop on its result alone. The set compares
    // names by content, so a repeated name takes no new place; element and attribute names share
    // the one bound.
    bool countName (std::string_view name)
    {
        if (error.isNotEmpty())
            return false;

        distinctNames.insert (name);

        if (distinctNames.size() <= maxDistinctNames)
            return true;

        refuse (moreThan (maxDistinctNames, "distinct names"));
        return false;
    }

    void refuse (const juce::String& reason)
    {
        if (error.isEmpty())
            error = reason;
    }

    const Form form;
    // Held by reference, so the caller's filter must outlive the object.
    const ElementFilter& filter;
    juce::String error;
    size_t attributes = 0;
    std::unordered_set<std::string_view> distinctNames;
    std::vector<std::string_view> ancestors;
};

// Builds the JUCE elements from a document that Census has passed. The recursive calls share
// error, names and ancestors, and a failure leaves ancestors unbalanced, so one object serves one
// conversion.
class Converter
{
public:
    Converter (Form formToMake, const ElementFilter& filterToUse) : form (formToMake), filter (filterToUse) {}

    // A null result means failure with the reason in error. Each level returns it at once, and the
    // unique_ptrs free whatever had been built.
    std::unique_ptr<juce::XmlElement> convert (const pugi::xml_node& node, int depth)
    {
        if (depth > maxDepth)
            return fail ("elements nested deeper than " + juce::String (maxDepth));

        const auto* name = node.name();

        if (! isValidUtf8Text (name))
            return fail ("an element name that is not UTF-8");

        const auto tagName = juce::String::fromUTF8 (name);

        if (! juce::XmlElement::isValidXmlName (tagName))
            return fail ("the element name \"" + tagName + "\" that cannot be written back");

        auto element = std::make_unique<juce::XmlElement> (tagName);

        if (! addAttributes (node, *element))
            return nullptr;

        ancestors.emplace_back (name);

        // Children are prepended from the last, since appending walks the list.
        std::vector<const char*> textRun;

        // Children "x", a comment, "y", <e/>, "z" are met from the end: "z" is collected, <e/>
        // flushes it and is prepended, then "y" and "x" are collected and the last flush prepends
        // "xy". The result reads "xy", <e/>, "z".
        for (auto child = node.last_child(); child; child = child.previous_sibling())
        {
            const auto type = child.type();

            if (type == pugi::node_element)
            {
                // A skipped element does not end the text run, so the text on both sides of it is
                // joined.
                if (filter && ! filter (ancestors, child.name()))
                    continue;

                // The collected text follows this child in the document, so it has to be prepended
                // first.
                flushText (textRun, *element);
                auto converted = convert (child, depth + 1);

                if (converted == nullptr)
                    return nullptr;

                // The parent element takes ownership of the released pointer.
                element->prependChildElement (converted.release());
            }
            else if (type == pugi::node_pcdata || type == pugi::node_cdata)
            {
                // Tested before the form is looked at, so a tree is refused for such text too,
                // although its text is then dropped.
                if (! isValidUtf8Text (child.value()))
                    return fail ("a character reference that is no character");

                if (form == Form::tree)
                    continue;

                if (type == pugi::node_pcdata)
                {
                    textRun.push_back (child.value());
                }
                else
                {
                    // A CDATA section ends the run around it and becomes a text element of its
                    // own, even when it holds only whitespace.
                    flushText (textRun, *element);
                    element->prependChildElement (
                        juce::XmlElement::createTextElement (juce::String::fromUTF8 (child.value())));
                }
            }
        }

        // Text in front of the first child element has no further element to flush it.
        flushText (textRun, *element);
        ancestors.pop_back();
        return element;
    }

    juce::String error;

private:
    // Returning nullptr_t lets convert write "return fail (...)" for its unique_ptr result; refuse
    // does the same for the bool of addAttributes.
    std::nullptr_t fail (const juce::String& reason)
    {
        if (error.isEmpty())
            error = reason;

        return nullptr;
    }

    bool refuse (const juce::String& reason)
    {
        fail (reason);
        return false;
    }

    bool addAttributes (const pugi::xml_node& node, juce::XmlElement& element)
    {
        // The list is scratch space shared by all levels of the recursion; it is free for reuse
        // because convert finishes an element's attributes before visiting its children.
        names.clear();

        for (auto attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        {
            if (names.size() >= static_cast<size_t> (maxAttributesPerElement))
                return refuse ("more than " + juce::String (maxAttributesPerElement) + " attributes in one element");

            if (! isValidUtf8Text (attribute.name()) || ! isValidUtf8Text (attribute.value()))
                return refuse ("an attribute that is not UTF-8 text");

            const auto property = propertyName (form, attribute);

            // The lengths differ only when propertyName took off the prefix, so this picks out the
            // binary attributes of the tree form.
            if (property.size() != std::strlen (attribute.name()))
                if (property.empty() || ! isBase64Text (attribute.value()))
                    return refuse ("the binary attribute \"" + juce::String::fromUTF8 (attribute.name()) +
                                   "\" that is not base-64 text");

            names.push_back (property);
        }

        // Sorting puts equal names side by side for adjacent_find. In tree form "base64:a" and "a"
        // both gave "a" and are refused as a pair; setAttribute would silently overwrite a
        // repeated name.
        std::sort (names.begin(), names.end());
        const auto twice = std::adjacent_find (names.begin(), names.end());

        if (twice != names.end())
            return refuse ("the attribute \"" +
                           juce::String::fromUTF8 (twice->data(), static_cast<int> (twice->size())) + "\" given twice");

        for (auto attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        {
            const auto name = juce::String::fromUTF8 (attribute.name());

            if (! juce::XmlElement::isValidXmlName (name))
                return refuse ("the attribute name \"" + name + "\" that cannot be written back");

            element.setAttribute (juce::Identifier (name), juce::String::fromUTF8 (attribute.value()));
        }

        return true;
    }

    // A run of text between comments is one text element; JUCE's parser also
    // drops a run that is only whitespace.
    static void flushText (std::vector<const char*>& run, juce::XmlElement& element)
    {
        if (run.empty())
            return;

        juce::String text;

        // The pieces were pushed from last to first, so walking them in reverse restores document
        // order.
        for (auto piece = run.rbegin(); piece != run.rend(); ++piece)
            text += juce::String::fromUTF8 (*piece);

        // Cleared before the whitespace test, so a dropped run does not carry over into the next
        // one.
        run.clear();

        if (text.containsNonWhitespaceChars())
            element.prependChildElement (juce::XmlElement::createTextElement (text));
    }

    const Form form;
    const ElementFilter& filter;
    std::vector<std::string_view> names;
    std::vector<std::string_view> ancestors;
};

Result parseBytes (const void* data, size_t numBytes, Form form, const ElementFilter& filter)
{
    // A null pointer counts as empty input whatever size is given, and ends in "no text".
    if (data == nullptr)
        numBytes = 0;

    auto* bytes = static_cast<const unsigned char*> (data);

    // The cut comes before the size check, so only the bytes in front of the first zero count
    // towards maxInputBytes.
    if (numBytes > 0)
        if (const auto* zero = std::memchr (bytes, 0, numBytes))
            numBytes = static_cast<size_t> (static_cast<const unsigned char*> (zero) - bytes);

    if (numBytes > maxInputBytes)
        return { nullptr, "more than " + juce::String (maxInputBytes) + " bytes" };

    size_t offset = 0;

    if (numBytes >= sizeof (byteOrderMark) && std::memcmp (bytes, byteOrderMark, sizeof (byteOrderMark)) == 0)
        offset = sizeof (byteOrderMark);

    // Catches both empty input and a byte-order mark with nothing after it.
    if (numBytes == offset)
        return { nullptr, "no text" };

    // Starts at byte 0, mark included, so the reported position is one in the caller's data.
    const auto invalid = findInvalidUtf8 (bytes, numBytes);

    if (invalid != numBytes)
        return { nullptr, "text that is not UTF-8 at byte " + juce::String (static_cast<juce::int64> (invalid)) };

    pugi::xml_document document;
    // load_buffer parses its own copy, so the caller's bytes stay unchanged. Naming the encoding
    // keeps pugixml from guessing one that findInvalidUtf8 did not check.
    const auto parsed = document.load_buffer (bytes + offset, numBytes - offset, parseOptions, pugi::encoding_utf8);

    // pugixml counts from behind the mark, so its length is added back: an error at 10 after a
    // three-byte mark is reported at byte 13.
    if (! parsed)
        return { nullptr,
                 juce::String (parsed.description()) + " at byte " +
                     juce::String (static_cast<juce::int64> (parsed.offset) + static_cast<juce::int64> (offset)) };

    pugi::xml_node root;

    for (auto node = document.first_child(); node; node = node.next_sibling())
    {
        // The node exists only because parseOptions has parse_doctype; without that flag pugixml
        // would skip a DOCTYPE unreported.
        if (node.type() == pugi::node_doctype)
            return { nullptr, "a DOCTYPE" };

        if (node.type() == pugi::node_element)
        {
            if (root)
                return { nullptr, "more than one root element" };

            root = node;
        }
    }

    if (! root)
        return { nullptr, "no root element" };

    // Must get the same form and filter as the Converter, or the counts would not describe what is
    // converted.
    if (const auto refusal = Census (form, filter).count (root); refusal.isNotEmpty())
        return { nullptr, refusal };

    Converter converter (form, filter);
    auto element = converter.convert (root, 1);

    if (element == nullptr)
        return { nullptr, converter.error };

    return { std::move (element), {} };
}

Result readFile (const juce::File& file, size_t maxBytes, Form form, const ElementFilter& filter)
{
    // A caller's bound above maxInputBytes is lowered to it.
    const auto read = TVKPlatformFiles::readFile (file, juce::jmin (maxBytes, maxInputBytes));

    if (! read.ok())
        return { nullptr, TVKPlatformFiles::describe (read.status) };

    return parseBytes (read.bytes.getData(), read.bytes.getSize(), form, filter);
}

// Takes the result by value, so the intermediate XML elements are freed once the tree has been
// made from them.
TreeResult treeOf (Result parsed)
{
    if (parsed.element == nullptr)
        return { {}, parsed.error };

    return { juce::ValueTree::fromXml (*parsed.element), {} };
}
} // namespace

Result parse (const void* data, size_t numBytes, const ElementFilter& filter)
{
    return parseBytes (data, numBytes, Form::element, filter);
}

Result parse (const juce::File& file, size_t maxBytes, const ElementFilter& filter)
{
    return readFile (file, maxBytes, Form::element, filter);
}

TreeResult parseTree (const void* data, size_t numBytes, const ElementFilter& filter)
{
    return treeOf (parseBytes (data, numBytes, Form::tree, filter));
}

TreeResult parseTree (const juce::File& file, size_t maxBytes, const ElementFilter& filter)
{
    return treeOf (readFile (file, maxBytes, Form::tree, filter));
}

bool isValidUtf8 (const void* data, size_t numBytes) noexcept
{
    // Null is valid only with a length of zero. Unlike in parseBytes, a zero byte does not end the
    // text here; it counts as an ordinary one-byte character.
    if (data == nullptr)
        return numBytes == 0;

    return findInvalidUtf8 (static_cast<const unsigned char*> (data), numBytes) == numBytes;
}
} // namespace TVKXmlReader
