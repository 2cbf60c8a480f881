#include "services/TVKVersions.h"

#include <cstdlib>

#include "base/TVKServiceKeys.h"
#include "services/TVKGlobalInfo.h"

namespace
{
constexpr int numVersionParts = 3;

bool splitVersion (const juce::String& version, juce::StringArray& parts)
{
    if (! version.containsOnly (".0123456789"))
        return false;

    parts.addTokens (version, ".", "");
    return parts.size() == numVersionParts;
}

long partValue (const juce::String& part)
{
    // atol of the digits, saturated at the largest 32-bit value.
    constexpr long maxPartValue = 2147483647L;
    const auto digits = part.trimCharactersAtStart ("0");

    if (digits.length() > 10)
        return maxPartValue;

    const auto value = std::atoll (digits.toRawUTF8());
    return value > maxPartValue ? maxPartValue : static_cast<long> (value);
}

juce::String readVersion (TVKProcessorInterface* processor, const juce::Identifier& key)
{
    return processor != nullptr ? processor->getGlobalInfo()->getProperty (key, noVersion).toString() : noVersion;
}
} // namespace

bool isVersionOlder (const juce::String& a, const juce::String& b, bool majorOnly)
{
    juce::StringArray partsA, partsB;

    if (! splitVersion (a, partsA) || ! splitVersion (b, partsB))
        return false;

    const int partsToCompare = majorOnly ? 1 : numVersionParts;

    for (int i = 0; i < partsToCompare; ++i)
    {
        const auto valueA = partValue (partsA[i]);
        const auto valueB = partValue (partsB[i]);

        if (valueA != valueB)
            return valueA < valueB;
    }

    return false;
}

juce::String getLastKnownVersion (TVKProcessorInterface* processor)
{
    return readVersion (processor, TVKServiceKeys::LAST_KNOWN_VERSION);
}

juce::String getLastForcedVersion (TVKProcessorInterface* processor)
{
    return readVersion (processor, TVKServiceKeys::LAST_FORCED_VERSION);
}

juce::String getLastIgnoredVersion (TVKProcessorInterface* processor)
{
    return readVersion (processor, TVKServiceKeys::LAST_IGNORED_VERSION);
}

void setRememberedVersion (TVKProcessorInterface* processor, const juce::String& keyName, const juce::String& version)
{
    if (processor == nullptr || keyName.isEmpty())
        return;

    processor->getGlobalInfo()->setProperty (juce::Identifier (keyName), version);
}

juce::String readRememberedVersion (TVKProcessorInterface* processor, const juce::Identifier& key)
{
    return processor != nullptr ? processor->getGlobalInfo()->readPropertyLocked (key, noVersion).toString()
                                : noVersion;
}

void postRememberedVersion (TVKProcessorInterface* processor, const juce::Identifier& key, const juce::String& version)
{
    if (processor != nullptr)
        processor->getGlobalInfo()->setPropertyOnMessageThread (key, version);
}

void resetLastIgnoredVersion (TVKProcessorInterface* processor)
{
    setRememberedVersion (processor, TVKServiceKeys::LAST_IGNORED_VERSION.toString(), noVersion);
}

void ignoreLastKnownVersion (TVKProcessorInterface* processor)
{
    setRememberedVersion (processor, TVKServiceKeys::LAST_IGNORED_VERSION.toString(), getLastKnownVersion (processor));
}
