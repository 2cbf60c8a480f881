/*
 * Checks the message name table by reading its header as text, because C++ cannot list the
 * constants of a namespace at run time. One test compares each parsed constant with its own text
 * and with isListedMessageName. The other strips comments from the remaining sources and searches
 * them for a quoted copy of a table name. Both need the source folder to be on disk when the tests
 * run.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"

namespace
{
// getSiblingFile starts from the parent of the data folder, so /p/tests/data leads to /p/source.
// tableFile is built from this value and must stay below it.
const juce::File sourceFolder = juce::File (ORVIA_TEST_DATA_DIR).getSiblingFile ("../source");
const juce::File tableFile = sourceFolder.getChildFile ("constants/TVKMessageNames.h");

struct Definition
{
    // A line FOO { "FOO" } gives the constant FOO and the text FOO, without quotes.
    juce::String constant;
    juce::String text;
};

// Every `inline const juce::String NAME { "TEXT" };` of one namespace of the table.
std::vector<Definition> readDefinitions (const juce::String& namespaceName)
{
    const auto table = tableFile.loadFileAsString();
    // The newline in the search text keeps out a namespace whose name merely begins the same way.
    // If nothing matches, the body and the result are empty, which the callers catch by asserting
    // a size above zero.
    const auto body = table.fromFirstOccurrenceOf ("namespace " + namespaceName + "\n", false, false)
                          .upToFirstOccurrenceOf ("} // namespace " + namespaceName, false, false);
    std::vector<Definition> definitions;

    for (const auto& line : juce::StringArray::fromLines (body))
    {
        const auto trimmed = line.trim();

        // A definition has to fit on one line. With its text on the next line, the parsed text
        // would be empty and differ from the constant.
        if (trimmed.startsWith ("inline const juce::String "))
            definitions.push_back (
                { trimmed.fromFirstOccurrenceOf ("juce::String ", false, false)
                      .upToFirstOccurrenceOf (" ", false, false),
                  trimmed.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false) });
    }

    return definitions;
}

// The text of a source file with its comments blanked out, string literals kept.
juce::String withoutComments (const juce::String& source)
{
    juce::String result;
    auto text = source.getCharPointer();
    bool inString = false;

    while (! text.isEmpty())
    {
        const auto c = *text;

        if (inString)
        {
            result << c;
            ++text;

            // The character after a backslash is copied unseen, so an escaped quote does not end
            // the literal.
            if (c == '\\' && ! text.isEmpty())
                result << *text++;
            else if (c == '"')
                inString = false;
        }
        else if (c == '/' && text[1] == '/')
        {
            // Stops before the newline, which is then copied as code, so the line structure
            // survives for the per-line search.
            while (! text.isEmpty() && *text != '\n')
                ++text;
        }
        else if (c == '/' && text[1] == '*')
        {
            text += 2;

            while (! text.isEmpty() && ! (*text == '*' && text[1] == '/'))
                ++text;

            // An unclosed comment runs to the end of the text, where there is no closing mark to
            // step over.
            if (! text.isEmpty())
                text += 2;
        }
        else
        {
            inString = c == '"';
            result << c;
            ++text;
        }
    }

    return result;
}
} // namespace

TEST (MessageNames, EveryNameOfTheTableIsListedUnderItsOwnText)
{
    const auto definitions = readDefinitions ("TVKMessageNames");
    ASSERT_GT (definitions.size(), 0u) << tableFile.getFullPathName();
    std::set<juce::String> texts;

    for (const auto& definition : definitions)
    {
        EXPECT_EQ (definition.constant, definition.text);
        EXPECT_TRUE (isListedMessageName (definition.text)) << definition.text;
        EXPECT_TRUE (texts.insert (definition.text).second) << definition.text << " twice";
    }

    // Exact and case-sensitive, as the bus matches names.
    for (const auto* unlisted : { "", "preset_load_finished", "PRESET_LOAD_FINISHED ", "OUTPUT_AMP_LEFT", "TICK" })
        EXPECT_FALSE (isListedMessageName (unlisted)) << unlisted;
}

TEST (MessageNames, NoOtherSourceFileSpellsATableName)
{
    // The names keep their quotes, so a table name inside a longer literal is not a hit.
    std::vector<juce::String> names;

    for (const auto& table : { "TVKMessageNames", "TVKMeterNames" })
        for (const auto& definition : readDefinitions (table))
            names.push_back ("\"" + definition.text + "\"");

    ASSERT_GT (names.size(), 0u);
    juce::StringArray offenders;

    for (const auto& entry : juce::RangedDirectoryIterator (sourceFolder, true, "*.h;*.cpp"))
    {
        const auto file = entry.getFile();

        if (file == tableFile)
            continue;

        const auto code = withoutComments (file.loadFileAsString());

        for (const auto& name : names)
        {
            if (! code.contains (name))
                continue;

            // A tree key of the same text is an identifier of its own.
            for (const auto& line : juce::StringArray::fromLines (code))
                if (line.contains (name) && ! line.contains ("juce::Identifier"))
                    offenders.add (file.getRelativePathFrom (sourceFolder) + ": " + line.trim());
        }
    }

    EXPECT_TRUE (offenders.isEmpty()) << "take these names from constants/TVKMessageNames.h:\n"
                                      << offenders.joinIntoString ("\n");
}
