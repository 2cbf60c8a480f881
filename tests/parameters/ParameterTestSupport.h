/*
 * Gives the parameter tests two listeners that store what they hear in call order, one for the
 * parameter's own callbacks and one for the host's. Neither takes a lock, so the lists must be
 * read on the thread that makes the callbacks.
 */
#pragma once

#include <vector>

#include <juce_events/juce_events.h>

#include "parameters/TVKParameter.h"
#include "support/StubProcessorInterface.h"
#include "support/TestEnvironment.h"

namespace orvia::test
{
// Records every callback of a parameter listener.
class RecordingParameterListener final : public TVKParameter::Listener
{
public:
    struct Event
    {
        juce::String kind;
        juce::String parameterID;
        // Stays at -1 for events other than a modulator change, as those are built without an
        // index.
        int modulatorIndex = -1;
    };

    std::vector<Event> events;

    void valueChanged (const juce::String& id) override { events.push_back ({ "value", id }); }
    void mappingChanged (const juce::String& id) override { events.push_back ({ "mapping", id }); }
    void modulatorConnectionChanged (const juce::String& id, int index) override
    {
        events.push_back ({ "modulator", id, index });
    }
    void lockStateChanged (const juce::String& id) override { events.push_back ({ "lock", id }); }

    // Looks through all events since the list was last cleared.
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
    // The interface demands this override; gestures are not recorded.
    void parameterGestureChanged (int, bool) override {}
};

} // namespace orvia::test
