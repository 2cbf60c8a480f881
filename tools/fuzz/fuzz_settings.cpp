// "global.settings" as TVKGlobalInfo::loadFromFile reads it. Beyond not
// crashing: an accepted tree is a GLOBAL_INFO tree whose known values every
// reader may convert (JUCE's conversions included), and saving it gives a
// file that reads back as the same tree with nothing more dropped.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "TVKFuzzTreeCompare.h"
#include "base/TVKServiceKeys.h"
#include "services/TVKGlobalInfo.h"

namespace
{
[[noreturn]] void fail (const char* what, const juce::String& detail)
{
    std::fprintf (stderr, "%s: %s\n", what, detail.toRawUTF8());
    std::abort();
}

// What the settings' readers do with the values (the logger, the editor, the
// frame timing).
void readAsTheProgramDoes (const juce::ValueTree& tree)
{
    namespace Keys = TVKServiceKeys;
    const auto frames =
        TVKGlobalInfo::getFramesPerSecondForIndex (static_cast<int> (tree.getProperty (Keys::FRAME_RATE_INDEX, 2)));

    if (! (frames > 0.0))
        fail ("no frame rate", tree.toXmlString());

    juce::ignoreUnused (static_cast<int> (tree.getProperty (Keys::LOG_LEVEL, 2)),
                        static_cast<double> (tree.getProperty (Keys::EDITOR_SCALE_FACTOR, 1.0)),
                        static_cast<bool> (tree.getProperty (Keys::CRASH_LOG, false)),
                        static_cast<bool> (tree.getProperty (Keys::DEV_FEATURES_MODE, false)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto read = TVKGlobalInfo::readSettings (data, size);

    if (! read.tree.isValid())
    {
        if (read.error.isEmpty())
            fail ("refused without a reason", {});

        return 0;
    }

    if (! read.tree.hasType (TVKServiceKeys::GLOBAL_INFO))
        fail ("a foreign root accepted", read.tree.getType().toString());

    readAsTheProgramDoes (read.tree);

    // As saveToFile writes it.
    const auto saved = read.tree.createXml()->toString().toStdString();
    const auto again = TVKGlobalInfo::readSettings (saved.data(), saved.size());

    if (! again.tree.isValid())
        fail ("a saved file does not read back", again.error);

    if (! TVKFuzzTreeCompare::sameTree (again.tree, read.tree) || ! again.droppedValues.isEmpty())
        fail ("a saved file reads back changed", juce::String (saved));

    return 0;
}
