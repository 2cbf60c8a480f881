// A host's state block applied to a prepared instance while it plays (as a
// host restores a project), then a few blocks rendered: every output sample
// must be finite. A state the instance took is followed by the fresh
// instance's own, so each input starts from the same patch.
#include <cstdint>
#include <limits>

#include "TVKFuzzHost.h"
#include "presets/TVKPresetActions.h"
#include "presets/TVKPresetManager.h"

namespace
{
TVKFuzzHost::Host* host = nullptr;
juce::MemoryBlock freshState;

int numTreesApplied()
{
    return host->getProcessor().getPresetManager()->getPresetActions()->getNumTreesApplied();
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
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return 0;

    auto& processor = host->getProcessor();
    const auto before = numTreesApplied();
    host->change ([&] { processor.setStateInformation (data, static_cast<int> (size)); });
    host->render();

    if (numTreesApplied() != before)
        host->change (
            [&] { processor.setStateInformation (freshState.getData(), static_cast<int> (freshState.getSize())); });

    return 0;
}
