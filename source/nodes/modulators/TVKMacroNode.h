#pragma once

#include "nodes/modulators/TVKModulationSourceNode.h"

/** A macro (nodes 3 and 4): a modulation source whose value is its one
    parameter, Macro, 0 to 1, modulation included. The user's name for it is
    kept in the node state ("MacroName") and carried by the display name.

    Threads: getDisplayName and bindStateValues on the message thread; the
    block and the pulls on the audio thread (see the source frame). */
class TVKMacroNode final : public TVKModulationSourceNode
{
public:
    static constexpr int nodeKind = 18;
    static inline const juce::String defaultMacroName { "Untitled" };

    TVKMacroNode (int nodeNumber, TVKProcessorInterface* processorInterface);

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void applyParametersImmediately() override;
    void bindStateValues() override;
    /** "Macro 1", or "Macro 1 - " and the name in title case when it says more. */
    juce::String getDisplayName() override;

    [[nodiscard]] float getMacroValue() const noexcept { return parameterValues[0]; }

protected:
    float computeBlockValue (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept override;

private:
    void installVoiceHooks();

    TVKReadOnlyCachedValue<juce::String> macroNameValue;
};
