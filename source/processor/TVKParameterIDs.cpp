/*
 * Derives the parameter IDs shown to a host, with a reversed and shortened form for AAX and a
 * decimal index as the fallback.
 */
#include "processor/TVKParameterIDs.h"

#include <algorithm>
#include <string>

namespace TVKParameterIDs
{
juce::String toAaxParameterId (const juce::String& parameterId)
{
    std::string bytes (parameterId.toRawUTF8());
    std::reverse (bytes.begin(), bytes.end());

    // Cutting after the reversal keeps the end of the original: a 35-character ID loses its first
    // 4 characters, and IDs that differ only near the end stay distinct.
    if (bytes.size() > static_cast<size_t> (aaxMaxIdLength))
        bytes.resize (static_cast<size_t> (aaxMaxIdLength));

    return juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()));
}

juce::String getHostParameterId (const juce::AudioProcessor& processor, int index,
                                 juce::AudioProcessor::WrapperType wrapper)
{
    const auto& parameters = processor.getParameters();

    if (juce::isPositiveAndBelow (index, parameters.size()))
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[index]))
        {
            if (wrapper == juce::AudioProcessor::wrapperType_AAX)
                return toAaxParameterId (withId->paramID);

            return withId->paramID;
        }
    }

    return juce::String (index);
}
} // namespace TVKParameterIDs
