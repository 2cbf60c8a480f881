// A preset file of the User pack, as the browser meets it: its tags and
// identifier read for the tag index, then loaded into a prepared instance
// while it plays and a few blocks rendered (every sample finite). Beyond not
// crashing: a file that reads as a tree is applied unless the version gate
// refuses it (and then nothing is applied), and the tree written back as the
// plug-in writes presets reads again the same. A preset that was applied is
// followed by the fresh instance's state, so each input starts alike.
#include <cstdint>

#include "TVKFuzzHost.h"
#include "TVKFuzzTreeCompare.h"
#include "base/TVKAppFolders.h"
#include "presets/TVKPresetActions.h"
#include "presets/TVKPresetManager.h"

namespace
{
using TVKFuzzHost::fail;

TVKFuzzHost::Host* host = nullptr;
juce::MemoryBlock freshState;

TVKPresetActions& actions()
{
    return *host->getProcessor().getPresetManager()->getPresetActions();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    host = &TVKFuzzHost::initialise();
    host->getProcessor().getStateInformation (freshState);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto file = getPresetsFolder().getChildFile ("User").getChildFile ("Fuzz.xml");
    TVKFuzzHost::writeFile (file, data, size);

    juce::ignoreUnused (readPresetTags (file), readPresetUuid (file));

    const auto tree = readPresetFileTree (file, TVKFileBounds::presetBytes);
    const auto before = actions().getNumTreesApplied();
    host->change ([&] { actions().loadDiskBasedPresetFile (file, "User"); });
    host->render();
    const auto applied = actions().getNumTreesApplied() != before;

    if (applied != (tree.isValid() && ! TVKPresetActions::isRefusedByVersionGate (tree)))
        fail (applied ? "a preset applied that the gate or the reader refuses" : "a readable preset not applied",
              juce::String (static_cast<int> (size)) + " bytes");

    if (tree.isValid())
    {
        const auto text = toPresetFileText (tree);

        if (! writePresetText (file, text))
            fail ("cannot write", file.getFullPathName());

        if (! TVKFuzzTreeCompare::sameTree (readPresetFileTree (file, TVKFileBounds::presetBytes), tree))
            fail ("a preset written back reads changed", text);
    }

    if (applied)
        host->change (
            [&] {
                host->getProcessor().setStateInformation (freshState.getData(),
                                                          static_cast<int> (freshState.getSize()));
            });

    return 0;
}
