#pragma once

#include "ui/kit/TVKComponent.h"

/** The strip of global modulation sources under the resynthesis page.

    Threads: message thread only. */
class TVKVocoderModulationToolbar : public TVKComponent
{
public:
    explicit TVKVocoderModulationToolbar (TVKProcessorInterface* processorToUse);
    ~TVKVocoderModulationToolbar() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKVocoderModulationToolbar)
};
