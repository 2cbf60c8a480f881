#pragma once

#include <array>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/readouts/TVKEffectReadout.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

class TVKParameter;

/** The delay's echo pattern over four seconds (four bars while the time is
    tempo-synced): a dry bar at time 0 and a bar per echo at multiples of the
    delay time, each shorter than the one before by the feedback, the left
    channel upwards from the middle and the right downwards, over a grid of
    quarters that fades out at the top and the bottom.

    Built silent; the delay panel binds it to the delay's readout and its time
    parameter, which starts the frame callback. Each frame it compares the
    readout's current values with those last drawn and repaints on any
    difference; only the grid shows while the delay is not prepared.

    Threads: message thread only. */
class TVKSimpleDelayResponse : public TVKComponent
{
public:
    explicit TVKSimpleDelayResponse (TVKProcessorInterface* processorToUse);
    ~TVKSimpleDelayResponse() override;

    /** Binds the readout and the delay's time parameter (whose current mapping
        tells seconds from tempo sync) and starts the frame callback. */
    void bind (TVKEffectReadout* readout, TVKParameter* delayTimeParameter);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    /** One channel (0 left, 1 right): its dry bar and echoes. */
    void drawChannel (juce::Graphics& g, int channel);

    /** The dry and wet weights of a wet amount. */
    [[nodiscard]] static std::array<float, 2> weightsFor (float wet) noexcept;

    juce::Rectangle<int> plotArea;
    bool drawnPrepared = false;
    juce::Identifier drawnTimeKind;
    float drawnDelaySeconds = 0.0f;
    float drawnMix = 0.5f;
    float drawnLeftTime = 1.0f, drawnRightTime = 1.0f;
    float drawnFeedback = 1.0f;
    /** Not owned: the delay's readout and its time parameter. */
    TVKEffectReadout* node = nullptr;
    TVKParameter* timeParameter = nullptr;
    float timeSpan = 4.0f;
    juce::Identifier timeKindName { "Time" };

    /** What the last paint drew per channel: the dry bar's height, and each
        echo's column and height (empty while only the grid shows). */
    std::array<float, 2> drawnDryHeights {};
    std::array<std::vector<juce::Point<float>>, 2> drawnEchoes;

    static inline const juce::Colour gridColour { TVKColours::grey5 };
    static inline const juce::Colour dryColour { TVKColours::grey2 };
    static inline const juce::Colour echoColour { TVKColours::purple1 };
    static constexpr int maxEchoes = 4096;

private:
    [[nodiscard]] juce::Identifier currentTimeKind() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSimpleDelayResponse)
};
