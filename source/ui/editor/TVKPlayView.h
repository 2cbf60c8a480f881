#pragma once

#include <memory>

#include "ui/controls/pads/TVKXYPad.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

/** The developer play page: one large circular XY pad that moves the two
    macros together, framed by a thin outline. It paints no background.

    Threads: message thread only. */
class TVKPlayView : public TVKComponent
{
public:
    explicit TVKPlayView (TVKProcessorInterface* processorToUse);
    ~TVKPlayView() override;

    /** The pad keeps its position, becomes padSize square and is centred at
        (width / 2, padCentreY). */
    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

    TVKXYPad& getPad() noexcept { return *pad; }

    static constexpr int padSize = 392;
    static constexpr int padCentreY = 270;
    static constexpr int padThumbStyle = 2;
    static inline const juce::Colour outlineColour { TVKColours::grey9 };

private:
    std::unique_ptr<TVKXYPad> pad;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPlayView)
};
