#include "nodes/TVKPresetLoadVersion.h"

#include "processor/interface/TVKProcessorInterface.h"
#include "services/TVKVersions.h"

namespace TVKPresetLoadVersion
{
std::optional<juce::String> getLoadedPresetVersion (TVKProcessorInterface* processor)
{
    // Without a preset manager no preset is in loading. The processor has none
    // yet (getPresetManager answers null); the version of the preset in loading
    // is to be read from its current-preset information here.
    if (processor == nullptr || processor->getPresetManager() == nullptr)
        return std::nullopt;

    jassertfalse;
    return std::nullopt;
}

bool isOlderThan (const juce::String& version, const char* limit)
{
    return isVersionOlder (version, limit, false);
}
} // namespace TVKPresetLoadVersion
