#pragma once

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvia::test
{
/** What a plug-in wrapper hears of one parameter through the processor, as it
    tells the host: "begin", "end" and each value (two decimals), in order.
    Message thread, or whichever thread the processor tells its listeners on. */
class WrapperRecorder final : public juce::AudioProcessorListener
{
public:
    explicit WrapperRecorder (int parameterIndexToWatch) : parameterIndex (parameterIndexToWatch) {}

    std::vector<juce::String> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index == parameterIndex)
            events.push_back (juce::String (value, 2));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            events.push_back ("begin");
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            events.push_back ("end");
    }

private:
    const int parameterIndex;
};
} // namespace orvia::test
