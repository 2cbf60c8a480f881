/*
 * Tells, while a preset loads, which version it carries and whether that predates a limit, so that
 * state migrations can pick out older presets.
 */
#include "nodes/TVKPresetLoadVersion.h"

#include "interface/TVKPresetManagerInterface.h"
#include "services/TVKVersions.h"

namespace TVKPresetLoadVersion
{
std::optional<juce::String> getLoadedPresetVersion (TVKProcessorInterface* processor)
{
    // Without a preset manager no preset is in loading.
    auto* manager = processor != nullptr ? processor->getPresetManager() : nullptr;
    auto* record = manager != nullptr ? manager->getCurrentPresetInfo() : nullptr;

    if (record == nullptr)
        return std::nullopt;

    return record->version;
}

bool isOlderThan (const juce::String& version, const char* limit)
{
    // The false is the answer for a version that cannot be compared.
    return isVersionOlder (version, limit, false);
}
} // namespace TVKPresetLoadVersion
