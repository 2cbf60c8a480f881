/*
 * Feeds saved state blocks to TVKStateBlock and to the processor, and checks that both agree on
 * what is readable. The first test loads damaged files and compares the parse result, the tree,
 * the raw text and the number of log lines written on restore. The second takes a block the
 * processor has just produced and compares its reading with JUCE's own XML parser. Log lines are
 * counted as differences, so earlier entries don't matter.
 */
#include <gtest/gtest.h>

#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKStateBlock.h"
#include "services/ServicesTestSupport.h"

namespace
{
using namespace orvia::test;

// The text stops at the opening bracket, so a line matches whatever reason follows it.
const juce::String refusedLine = "[ERROR] Plug-in state not restored: its XML is refused (";

// Blocks that once crashed, hung or read out of bounds: each is refused with
// one ERROR line, or, when it is a sound document, read.
TEST (StateBlockBadInput, EachCaseIsRefusedWithOneLineOrRead)
{
    struct BadBlock
    {
        const char* name;
        const char* rootTag; // nullptr when refused
        // Tells a failure in decoding from a failure in parsing: only the invalid UTF-8 case
        // yields empty text, while the other refused blocks still give text that the parser then
        // rejects.
        bool textIsUtf8 = true;
    };

    const BadBlock cases[] = {
        { "state-entity-recursion.bin", nullptr },
        { "state-hang-processing-instruction.bin", nullptr },
        { "state-overread-invalid-utf8.bin", nullptr, false },
        { "state-overread-unterminated-charref.bin", nullptr },
        // A processing instruction is no fault of the document.
        { "state-hang-pi-wellformed.bin", "Orvia" },
    };

    OrviaAudioProcessor processor;
    const juce::File folder (ORVIA_TEST_DATA_DIR "/fuzz-cases");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock block;
        ASSERT_TRUE (folder.getChildFile (c.name).loadFileAsData (block));
        const auto size = static_cast<int> (block.getSize());

        const auto parsed = TVKStateBlock::parse (block.getData(), size);
        EXPECT_EQ (parsed.element == nullptr, c.rootTag == nullptr);
        EXPECT_EQ (parsed.error.isEmpty(), c.rootTag != nullptr) << parsed.error;
        // EXPECT_EQ does not stop the test, so the element is checked again here before it is
        // dereferenced.
        if (c.rootTag != nullptr && parsed.element != nullptr)
        {
            EXPECT_EQ (parsed.element->getTagName(), c.rootTag);
        }

        EXPECT_EQ (TVKStateBlock::parseTree (block.getData(), size).tree.isValid(), c.rootTag != nullptr);
        EXPECT_EQ (TVKStateBlock::readText (block.getData(), size).isNotEmpty(), c.textIsUtf8);

        // Taken after the direct parse calls, so that the difference below covers only what
        // setStateInformation logs.
        const auto linesBefore = countLogLinesContaining (refusedLine);
        processor.setStateInformation (block.getData(), size);
        EXPECT_EQ (countLogLinesContaining (refusedLine) - linesBefore, c.rootTag == nullptr ? 1 : 0);
    }
}

// The plug-in's own block reads as JUCE's parser read it, as element and as tree.
TEST (StateBlockBadInput, OwnStateReadsAsBefore)
{
    OrviaAudioProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto size = static_cast<int> (state.getSize());

    const auto linesBefore = countLogLinesContaining (refusedLine);
    const auto element = TVKStateBlock::read (state.getData(), size);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (countLogLinesContaining (refusedLine), linesBefore);

    const auto juceRead = juce::parseXML (TVKStateBlock::readText (state.getData(), size));
    ASSERT_NE (juceRead, nullptr);
    // With false the order of attributes counts as well, so a reader that reordered them would
    // fail here.
    EXPECT_TRUE (element->isEquivalentTo (juceRead.get(), false));

    const auto tree = TVKStateBlock::parseTree (state.getData(), size);
    ASSERT_TRUE (tree.tree.isValid()) << tree.error;
    EXPECT_TRUE (tree.tree.isEquivalentTo (juce::ValueTree::fromXml (*juceRead)));
}
} // namespace
