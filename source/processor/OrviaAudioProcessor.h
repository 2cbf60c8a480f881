#pragma once

#include "processor/TVKProcessorBase.h"

/** The product class the plug-in factory creates.

    createEditor and the plug-in factory are defined above the engine, in
    source/product, which alone may see the editor. */
class OrviaAudioProcessor final : public TVKProcessorBase
{
public:
    explicit OrviaAudioProcessor (TVKGraphAssembly assembly = TVKGraphAssembly::wholeGraph);
    ~OrviaAudioProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrviaAudioProcessor)
};
