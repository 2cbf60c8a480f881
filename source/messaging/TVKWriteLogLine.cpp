/*
 * Builds a bracketed level name padded to five characters plus the text, so level 3 gives "[WARN ]
 * text", and hands it to JUCE's current logger.
 */
#include "messaging/TVKWriteLogLine.h"

namespace
{
juce::String getLevelName (int level)
{
    static constexpr const char* levelNames[] = { "TRACE", "DEBUG", "INFO", "WARN", "ERROR" };

    if (juce::isPositiveAndBelow (level, static_cast<int> (std::size (levelNames))))
        return levelNames[level];

    return "INVLD";
}
} // namespace

void writeLogLine (const juce::String& text, int level)
{
    juce::Logger::writeToLog ("[" + getLevelName (level).paddedRight (' ', 5) + "] " + text);
}
