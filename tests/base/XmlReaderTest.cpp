/*
 * XML text is fed to the reader in both of its forms, as an element and as a value tree, and the
 * results are held against fixed expectations or against JUCE's own reading. Tables of cases cover
 * refusals, where a part of the error text must match, and accepted documents, which are written
 * back on one line and compared. Helper functions build texts that sit exactly at a limit or one
 * step past it. Round trips start from JUCE's writer, so that what it produces is known to be
 * readable. The UTF-8 check is also tested alone, on raw byte sequences.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/TVKXmlReader.h"

namespace
{
TVKXmlReader::Result parseText (const std::string& text)
{
    // The size is passed along with the pointer, so a zero byte inside the text reaches the parser
    // and does not shorten the text beforehand.
    return TVKXmlReader::parse (text.data(), text.size());
}

TVKXmlReader::TreeResult parseTreeText (const std::string& text)
{
    return TVKXmlReader::parseTree (text.data(), text.size());
}

// A depth of 2 gives `<a><a></a></a>`. The one repeated name keeps the limit on distinct names out
// of play.
std::string nested (int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text;
}

// The names are numbered so that none is given twice: a count of 2 gives `<a k0="" k1=""/>`. A
// repeated name would be refused for another reason than the one under test.
std::string withAttributes (int count)
{
    std::string text = "<a";

    for (int i = 0; i < count; ++i)
        text += " k" + std::to_string (i) + "=\"\"";

    return text + "/>";
}

// The elements inside one root.
std::string repeated (const std::string& element, size_t count)
{
    std::string text = "<r>";

    for (size_t i = 0; i < count; ++i)
        text += element;

    return text + "</r>";
}

// Each element brings a new name, e0, e1 and so on, without attributes or further nesting, so only
// the limit on names can be passed.
std::string distinctElements (size_t count)
{
    std::string text = "<r>";

    for (size_t i = 0; i < count; ++i)
        text += "<e" + std::to_string (i) + "/>";

    return text + "</r>";
}

struct RefusedCase
{
    const char* name;
    std::string text;
    // Matched with `contains`, so a case names only the words that tell its refusal from the
    // others.
    const char* reason; // a part of the error
};

TEST (XmlReader, RefusesWhatIsNotSafeOrCannotBeWrittenBack)
{
    // Byte positions count from 0: in the stray byte case `<a>` fills bytes 0 to 2 and the bad
    // byte is number 3. The backslash inside `<?\?>` keeps the compiler from seeing a trigraph.
    // For the limit on all attributes, each element carries exactly as many as one element may
    // have, and the number of elements is the quotient of the two limits plus one. No element is
    // too large by itself, yet the sum passes the total.
    const RefusedCase cases[] = {
        { "empty", "", "no text" },
        { "byte-order mark only", "\xef\xbb\xbf", "no text" },
        { "only a comment", "<!-- x -->", "No document element" },
        { "stray byte", "<a>\xff</a>", "not UTF-8 at byte 3" },
        { "overlong slash", "<a v=\"\xc0\xaf\"/>", "not UTF-8" },
        { "surrogate", "<a>\xed\xa0\x80</a>", "not UTF-8" },
        { "beyond U+10FFFF", "<a>\xf4\x90\x80\x80</a>", "not UTF-8" },
        { "cut sequence at the end", "<a/>\xe2\x82", "not UTF-8" },
        { "entity that names itself", "<!DOCTYPE a [<!ENTITY x \"&x;\">]><a>&x;</a>", "DOCTYPE" },
        { "external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>", "DOCTYPE" },
        { "unterminated character reference", "<O>&#x", "at byte" },
        { "processing instruction in a tag", "<a><x\"<?\?>x", "at byte" },
        { "unclosed element", "<a><b></a>", "at byte" },
        { "two roots", "<a/><b/>", "more than one root" },
        { "attribute given twice", "<a k=\"0\" k=\"2\"/>", "\"k\" given twice" },
        { "element name JUCE cannot write", "<a\xc2\xa0/>", "element name" },
        { "attribute name JUCE cannot write", "<a k\xc3\x97=\"1\"/>", "attribute name" },
        { "reference to a surrogate", "<a v=\"&#xD800;\"/>", "not UTF-8" },
        { "reference beyond U+10FFFF", "<a>&#x110000;</a>", "no character" },
        { "nesting one too deep", nested (TVKXmlReader::maxDepth + 1), "nested deeper" },
        { "nesting far too deep", nested (100000), "nested deeper" },
        { "too many attributes", withAttributes (TVKXmlReader::maxAttributesPerElement + 1), "attributes in one" },
        { "too many attributes in all",
          repeated (withAttributes (TVKXmlReader::maxAttributesPerElement),
                    TVKXmlReader::maxAttributes / TVKXmlReader::maxAttributesPerElement + 1),
          "more than 65536 attributes" },
        { "too many distinct names", distinctElements (TVKXmlReader::maxDistinctNames + 1), "distinct names" },
    };

    for (const auto& c : cases)
    {
        // The element form must give both a null element and a fitting reason. The tree form is
        // then held to refusing the same text.
        const auto result = parseText (c.text);
        EXPECT_EQ (result.element, nullptr) << c.name;
        EXPECT_TRUE (result.error.contains (c.reason)) << c.name << ": " << result.error;
        EXPECT_FALSE (parseTreeText (c.text).tree.isValid()) << c.name;
    }

    // A null pointer gives no element even though the size claims 12 bytes.
    EXPECT_EQ (TVKXmlReader::parse (nullptr, 12).element, nullptr);
    EXPECT_EQ (TVKXmlReader::parse (juce::File ("/no/such/folder/x.xml")).error, "no such file");
}

TEST (XmlReader, ReadsWellFormedDocumentsAsJuceDid)
{
    struct AcceptedCase
    {
        const char* name;
        std::string text;
        std::string expected; // the element written back on one line
    };

    // Expected texts are what JUCE writes back, not the input: a character reference returns in
    // decimal, so &#x1D11E; becomes &#119070;, and an apostrophe returns unescaped. The zero byte
    // case needs its explicit length of 7, or the string would end at the zero. In the nesting
    // case the innermost element is empty and is written as `<a/>`. At a limit of 3 that means two
    // opening tags, 6 characters, then the insertion, then two closing tags.
    const AcceptedCase cases[] = {
        { "declaration, comment and processing instruction skipped",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c --><Orvia><?x?>text</Orvia>", "<Orvia>text</Orvia>" },
        { "byte-order mark", "\xef\xbb\xbf<a k=\"1\"/>", "<a k=\"1\"/>" },
        { "text ends at the first zero byte", std::string ("<a/>\0<b", 7), "<a/>" },
        { "predefined entities and references", "<a v=\"&lt;&amp;&gt;&quot;&apos;&#233;&#x1D11E;\"/>",
          "<a v=\"&lt;&amp;&gt;&quot;'&#233;&#119070;\"/>" },
        { "text runs joined across comments, whitespace-only runs dropped", "<a>\r\n  <b/>x<!-- c -->y\r\nz</a>",
          "<a><b/>xy\nz</a>" },
        { "CDATA is text", "<a><![CDATA[<raw>]]></a>", "<a>&lt;raw&gt;</a>" },
        { "nesting at the limit", nested (TVKXmlReader::maxDepth),
          nested (TVKXmlReader::maxDepth - 1).insert (static_cast<size_t> (TVKXmlReader::maxDepth - 1) * 3, "<a/>") },
    };

    for (const auto& c : cases)
    {
        const auto result = parseText (c.text);
        // A fatal check, because the element is dereferenced below.
        ASSERT_NE (result.element, nullptr) << c.name << ": " << result.error;
        EXPECT_TRUE (result.error.isEmpty());
        EXPECT_EQ (result.element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
                   juce::String::fromUTF8 (c.expected.data(), static_cast<int> (c.expected.size())))
            << c.name;
    }

    // Exactly at the limit is still accepted; one more is among the refused cases.
    const auto many = parseText (withAttributes (TVKXmlReader::maxAttributesPerElement));
    ASSERT_NE (many.element, nullptr);
    EXPECT_EQ (many.element->getNumAttributes(), TVKXmlReader::maxAttributesPerElement);
}

// What the plug-in writes (JUCE's writer, default format) reads back the same
// as JUCE's own parser reads it.
TEST (XmlReader, WhatJuceWritesReadsBackUnchanged)
{
    // Each value strains a different part of the writing: the empty string, markup characters,
    // line breaks and tabs, characters of two to four UTF-8 bytes, a control character, and a long
    // value.
    const juce::String values[] = {
        "",
        "plain",
        "<&>\"'",
        "line\r\nbreak\ttab",
        juce::String::fromUTF8 ("caf\xc3\xa9 \xe2\x99\xaf \xf0\x9d\x84\x9e"),
        juce::String::charToString (1) + "control",
        juce::String::repeatedString ("long ", 40),
    };

    juce::XmlElement root ("Orvia");
    auto* child = root.createNewChildElement ("App_State");

    for (int i = 0; i < static_cast<int> (std::size (values)); ++i)
        child->setAttribute ("value_" + juce::String (i), values[i]);

    root.createNewChildElement ("Text")->addTextElement (juce::String::fromUTF8 ("some text \xc3\xa9 <&>"));
    // The name uses the punctuation that the reader must accept in names: point, hyphen,
    // underscore and colon, with a digit as well.
    root.createNewChildElement ("x.y-z_1:w");

    const auto text = root.toString();
    const auto utf8 = text.toStdString();
    const auto result = parseText (utf8);
    ASSERT_NE (result.element, nullptr) << result.error;

    const auto juceRead = juce::parseXML (text);
    ASSERT_NE (juceRead, nullptr);
    // The false argument means that the order of attributes counts too. The result is compared
    // with JUCE's parse of the same text and then with the element it was written from.
    EXPECT_TRUE (result.element->isEquivalentTo (juceRead.get(), false));
    EXPECT_TRUE (result.element->isEquivalentTo (&root, false));
}

TEST (XmlReader, TreeFormMatchesJuceAndRefusesBadBinaryValues)
{
    juce::MemoryBlock binary;

    // One byte of each number is appended. On a little-endian machine that is the lowest one,
    // giving 0 to 255 and then 0 to 43, so every byte value occurs.
    for (int i = 0; i < 300; ++i)
        binary.append (&i, 1);

    juce::ValueTree tree ("Orvia");
    tree.setProperty ("text", "a \"b\"", nullptr);
    tree.setProperty ("number", 1.25, nullptr);
    tree.setProperty ("blob", binary, nullptr);
    tree.appendChild (juce::ValueTree ("Child", { { "k", 1 } }), nullptr);

    // JUCE writes the binary property as text under a name starting with `base64:`, which the tree
    // form has to turn back into bytes.
    const auto written = tree.createXml()->toString().toStdString();
    const auto read = parseTreeText (written);
    ASSERT_TRUE (read.tree.isValid()) << read.error;
    EXPECT_TRUE (read.tree.isEquivalentTo (juce::ValueTree::fromXml (juce::String (written))));
    ASSERT_NE (read.tree.getProperty ("blob").getBinaryData(), nullptr);
    EXPECT_EQ (*read.tree.getProperty ("blob").getBinaryData(), binary);

    // An empty binary value, as JUCE writes it (compared apart: JUCE's
    // comparison of two empty blocks passes null to memcmp).
    const auto empty = parseTreeText ("<a base64:e=\"0.\"/>");
    ASSERT_TRUE (empty.tree.isValid()) << empty.error;
    ASSERT_NE (empty.tree.getProperty ("e").getBinaryData(), nullptr);
    // The number before the point is the size in bytes, so "0." is a complete value with nothing
    // after the point.
    EXPECT_EQ (empty.tree.getProperty ("e").getBinaryData()->getSize(), 0u);

    // Text content has no place in a value tree.
    const auto withText = parseTreeText ("<a k=\"1\">text<b/>more</a>");
    ASSERT_TRUE (withText.tree.isValid());
    // Both runs of text are dropped without an error, and the element between them remains as the
    // only child.
    EXPECT_EQ (withText.tree.getNumChildren(), 1);

    // A binary value must have a size, a point, and enough characters to fill that size. Four
    // characters of six bits hold 3 bytes, far from the 100000000 claimed. The size 4294967296 is
    // 2 to the power of 32, which would be 0 if cut to 32 bits and would then seem to match the
    // empty text after it. The last case shows that the prefix is not part of the property's name:
    // k and base64:k are the same property.
    const RefusedCase cases[] = {
        { "negative size", "<a base64:k=\"-1.A\"/>", "base64:k" },
        { "size beyond int", "<a base64:k=\"4294967296.\"/>", "base64:k" },
        { "size the text does not hold", "<a base64:k=\"100000000.AAAA\"/>", "base64:k" },
        { "no size", "<a base64:k=\".AAAA\"/>", "base64:k" },
        { "no point", "<a base64:k=\"AAAA\"/>", "base64:k" },
        { "character outside the alphabet", "<a base64:k=\"2.AA/\"/>", "base64:k" },
        { "no property name", "<a base64:=\"1.AA\"/>", "base64:" },
        { "same property twice", "<a k=\"x\" base64:k=\"1.AA\"/>", "\"k\" given twice" },
    };

    for (const auto& c : cases)
    {
        const auto result = parseTreeText (c.text);
        EXPECT_FALSE (result.tree.isValid()) << c.name;
        EXPECT_TRUE (result.error.contains (c.reason)) << c.name << ": " << result.error;
        // As an element these are only text.
        EXPECT_NE (parseText (c.text).element, nullptr) << c.name;
    }
}

TEST (XmlReader, Utf8Check)
{
    struct Utf8Case
    {
        std::string bytes;
        bool valid;
    };

    // The valid sequences stand at the edges of each length: U+0080 and U+07FF, U+0800 and U+FFFF,
    // U+10000 and U+10FFFF, with U+D7FF and U+E000 on either side of the surrogates. The invalid
    // ones step just outside: a lone continuation byte, overlong forms, a surrogate, values past
    // the end, a sequence cut short, and one whose second byte is no continuation byte.
    const Utf8Case cases[] = {
        { "", true },
        { "ascii \t\r\n", true },
        { "\xc2\x80\xdf\xbf", true },
        { "\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf", true },
        { "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", true },
        { "\x80", false },
        { "\xc1\xbf", false },
        { "\xe0\x9f\xbf", false },
        { "\xed\xa0\x80", false },
        { "\xf0\x8f\xbf\xbf", false },
        { "\xf4\x90\x80\x80", false },
        { "\xf5\x80\x80\x80", false },
        { "\xe2\x82", false },
        { "\xe2\x28\xa1", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TVKXmlReader::isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid)
            << juce::String::toHexString (c.bytes.data(), static_cast<int> (c.bytes.size()));
}
} // namespace
