#pragma once

#include <functional>
#include <mutex>

#include <juce_events/juce_events.h>

#include "processor/TVKProcessorInterface.h"
#include "support/TestEnvironment.h"

namespace orvia::test
{
// A processor interface that only knows its message bus.
class BusOnlyProcessor final : public TVKProcessorInterface
{
public:
    TVKMessageManagerInterface* bus = nullptr;

    juce::AudioProcessor* getAudioProcessor() override { return nullptr; }
    TVKProcessingSettings* getProcessingSettings() override { return nullptr; }
    TVKActionableIssueManager* getActionableIssueManager() override { return nullptr; }
    TVKAudioGraphManagerInterface* getAudioGraphManager() override { return nullptr; }
    TVKGlobalInfo* getGlobalInfo() override { return nullptr; }
    TVKMessageManagerInterface* getMessageManager() override { return bus; }
    TVKModulationManager* getModulationManager() override { return nullptr; }
    TVKParameterManager* getParameterManager() override { return nullptr; }
    TVKPresetManager* getPresetManager() override { return nullptr; }
    TVKRequestManager* getRequestManager() override { return nullptr; }
    TVKAnalyticsManager* getAnalyticsManager() override { return nullptr; }
    TVKSessionInfo* getSessionInfo() override { return nullptr; }
    TVKThreadPoolManager* getThreadPoolManager() override { return nullptr; }
    juce::AudioFormatManager* getAudioFormatManager() override { return nullptr; }
    TVKLogger* getLogger() override { return nullptr; }
    void endChangeAndFadeIn() override {}
    void beginChangeWithFadeOut() override {}
    float getCpuLoad() override { return 0.0f; }
    void setCpuLoadMeasuring (bool) override {}
    float getHostBpm() override { return 0.0f; }
    bool didPlayheadJump() override { return false; }
    void checkForUpdates() override {}
    void setOutputClippingEnabled (bool) override {}
    void setInternalMidiOutputEnabled (bool) override {}
};

// Runs the message loop until the condition holds or the time is up.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pumpMessages (5);
    }

    return true;
}

// Collects what is written to the framework's logger while it is installed.
class CapturingLogger final : public juce::Logger
{
public:
    CapturingLogger() { juce::Logger::setCurrentLogger (this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

    juce::StringArray getLines() const
    {
        const std::lock_guard<std::mutex> guard (mutex);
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
