#pragma once

#include "processor/TVKProcessorBase.h"

class TVKHostCallLock;

/** The product class the plug-in factory creates.

    createEditor and the plug-in factory are defined above the engine, in
    source/product, which alone may see the editor.

    Built on the host's thread, it keeps the message thread's work out until
    it is whole (TVKHostCallLock), without waiting for that thread; the state
    calls and prepare do the same. */
class OrviaAudioProcessor final : public TVKProcessorBase
{
public:
    explicit OrviaAudioProcessor (TVKGraphAssembly assembly = TVKGraphAssembly::wholeGraph);
    ~OrviaAudioProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;

private:
    OrviaAudioProcessor (TVKGraphAssembly assembly, const TVKHostCallLock&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrviaAudioProcessor)
};
