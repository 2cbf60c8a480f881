// The host's state block, as setStateInformation reads it. Beyond not
// crashing, whatever is accepted must write back (JUCE's writer) as a block
// that reads again, and its value tree must come back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "TVKFuzzTreeCompare.h"
#include "processor/TVKStateBlock.h"

namespace
{
[[noreturn]] void fail (const char* what, const juce::String& detail)
{
    std::fprintf (stderr, "%s: %s\n", what, detail.toRawUTF8());
    std::abort();
}

int sizeOf (const juce::MemoryBlock& block)
{
    return static_cast<int> (block.getSize());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return 0;

    const auto numBytes = static_cast<int> (size);
    const auto parsed = TVKStateBlock::parse (data, numBytes);

    if (parsed.element != nullptr)
    {
        juce::MemoryBlock written;
        TVKStateBlock::write (*parsed.element, written);

        if (const auto again = TVKStateBlock::parse (written.getData(), sizeOf (written)); again.element == nullptr)
            fail ("an accepted element does not read back", again.error);
    }

    const auto tree = TVKStateBlock::parseTree (data, numBytes);

    // The tree form refuses more (binary values), never less.
    if (tree.tree.isValid() && parsed.element == nullptr)
        fail ("a tree accepted where the element is refused", parsed.error);

    if (tree.tree.isValid())
    {
        juce::MemoryBlock written;
        TVKStateBlock::write (*tree.tree.createXml(), written);
        const auto again = TVKStateBlock::parseTree (written.getData(), sizeOf (written));

        if (! again.tree.isValid())
            fail ("an accepted tree does not read back", again.error);

        if (! TVKFuzzTreeCompare::sameTree (again.tree, tree.tree))
            fail ("a tree reads back changed", tree.tree.toXmlString());
    }

    return 0;
}
