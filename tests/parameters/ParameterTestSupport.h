#pragma once

#include <vector>

#include <juce_events/juce_events.h>

#include "parameters/TVKParameter.h"
#include "processor/TVKProcessorInterface.h"
#include "support/TestEnvironment.h"

namespace orvia::test
{
// A processor interface that only knows its tempo.
class TempoOnlyProcessor final : public TVKProcessorInterface
{
public:
    float bpm = 120.0f;

    juce::AudioProcessor* getAudioProcessor() override { return nullptr; }
    TVKProcessingSettings* getProcessingSettings() override { return nullptr; }
    TVKActionableIssueManager* getActionableIssueManager() override { return nullptr; }
    TVKAudioGraphManagerInterface* getAudioGraphManager() override { return nullptr; }
    TVKGlobalInfo* getGlobalInfo() override { return nullptr; }
    TVKMessageManagerInterface* getMessageManager() override { return nullptr; }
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
    float getHostBpm() override { return bpm; }
    bool didPlayheadJump() override { return false; }
    void checkForUpdates() override {}
    void setOutputClippingEnabled (bool) override {}
    void setInternalMidiOutputEnabled (bool) override {}
};

// Records every callback of a parameter listener.
class RecordingParameterListener final : public TVKParameter::Listener
{
public:
    struct Event
    {
        juce::String kind;
        juce::String parameterID;
        int modulatorIndex = -1;
    };

    std::vector<Event> events;

    void valueChanged (const juce::String& id) override { events.push_back ({"value", id}); }
    void mappingChanged (const juce::String& id) override { events.push_back ({"mapping", id}); }
    void modulatorConnectionChanged (const juce::String& id, int index) override
    {
        events.push_back ({"modulator", id, index});
    }
    void lockStateChanged (const juce::String& id) override { events.push_back ({"lock", id}); }

    int count (const juce::String& kind) const
    {
        int found = 0;

        for (const auto& event : events)
            if (event.kind == kind)
                ++found;

        return found;
    }
};

// Counts what the host would hear of a parameter.
class HostRecorder final : public juce::AudioProcessorParameter::Listener
{
public:
    std::vector<float> values;

    void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
    void parameterGestureChanged (int, bool) override {}
};

} // namespace orvia::test
