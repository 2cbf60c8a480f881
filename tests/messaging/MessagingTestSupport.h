/*
 * Gathers what is sent to juce::Logger so that tests can read or count the lines, with a mutex
 * because any thread may log.
 */
#pragma once

#include <functional>
#include <mutex>

#include <juce_events/juce_events.h>

#include "support/StubProcessorInterface.h"
#include "support/TestEnvironment.h"

namespace orvia::test
{
// Collects what is written to the framework's logger while it is installed.
class CapturingLogger final : public juce::Logger
{
public:
    CapturingLogger() { juce::Logger::setCurrentLogger (this); }
    // Sets no logger at all instead of the previous one, so two of these must not overlap.
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

    juce::StringArray getLines() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        // Returns a copy made under the lock, so the caller can read it while logging goes on.
        return lines;
    }

    int countLinesContaining (const juce::String& text) const
    {
        const std::lock_guard<std::mutex> guard (mutex);
        int count = 0;

        for (const auto& line : lines)
            if (line.contains (text))
                ++count;

        return count;
    }

private:
    void logMessage (const juce::String& message) override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        lines.add (message);
    }

    mutable std::mutex mutex;
    juce::StringArray lines;
};
} // namespace orvia::test
