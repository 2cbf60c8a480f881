#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace TVKParameterIDs
{
/** Longest parameter ID an AAX host accepts. */
inline constexpr int aaxMaxIdLength = 31;

/** The AAX form of a parameter ID: the bytes reversed, then cut to the first
    31 characters, so a long ID loses its leading characters. IDs are ASCII. */
juce::String toAaxParameterId (const juce::String& parameterId);

/** The ID the host sees for the parameter at index: the parameter's own ID
    (the AAX form in the AAX wrapper) or, when there is no such parameter or it
    has no ID, the index in decimal. */
juce::String getHostParameterId (const juce::AudioProcessor& processor, int index,
                                 juce::AudioProcessor::WrapperType wrapper);
} // namespace TVKParameterIDs
