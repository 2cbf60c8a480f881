#pragma once

#include "ui/kit/TVKComponent.h"

/** The effects-rack page.

    Threads: message thread only. */
class TVKMiniEffectsView : public TVKComponent
{
public:
    explicit TVKMiniEffectsView (TVKProcessorInterface* processorToUse);
    ~TVKMiniEffectsView() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniEffectsView)
};
