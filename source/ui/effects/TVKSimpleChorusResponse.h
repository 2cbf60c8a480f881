#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/readouts/TVKEffectDisplayValues.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKOpaqueBackdrop.h"

class TVKNodeFace;

/** The chorus voices on a 5 to 70 ms axis: a bar per voice at its present
    delay, the left channel above, the right below, each trailing a fading
    tail to the right while the feedback is positive. Each frame compares the
    voices with those last drawn and repaints when one moved visibly (by
    visibleMovePx or more), there only the voices that moved, or everything
    when the feedback or voice count changed. Opaque over a picture of what
    lies beneath it (TVKOpaqueBackdrop): a frame paints the voices' strip
    without the page, row and panel beneath.

    Threads: message thread; the voices are read from the node's readout,
    without a lock. */
class TVKSimpleChorusResponse final : public TVKComponent
{
public:
    explicit TVKSimpleChorusResponse (TVKProcessorInterface* processorToUse);
    ~TVKSimpleChorusResponse() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    /** One voice of one channel at a delay in seconds. */
    void drawVoice (juce::Graphics& g, const TVKChorusVoices& voices, float delaySeconds, bool rightChannel);

    /** The tails' weight for a voice count: 0.25, less with more voices. */
    [[nodiscard]] static float weightForVoices (std::uint64_t voiceCount) noexcept;

    float voiceWeight = 0.0f;
    /** Not owned; the chorus node, set by the panel. */
    TVKNodeFace* node = nullptr;
    juce::Rectangle<int> plotArea;

    static constexpr float shortestDelay = 0.005f;
    static constexpr float delaySpan = 0.065f;
    /** A voice's move smaller than this (in pixels) is not redrawn. */
    static constexpr float visibleMovePx = 0.25f;
    static inline const juce::Colour leftColour { TVKColours::blue1 };
    static inline const juce::Colour rightColour { TVKColours::purple1 };

private:
    /** The node's voices; none while it is missing or unprepared. */
    [[nodiscard]] std::optional<TVKChorusVoices> readVoices() const;
    /** The same voices, none of them drawn visibleMovePx or more apart. */
    [[nodiscard]] bool looksLike (const std::optional<TVKChorusVoices>& a,
                                  const std::optional<TVKChorusVoices>& b) const noexcept;

    /** A voice's bar at a delay. */
    [[nodiscard]] float voiceX (float delaySeconds) const noexcept;
    /** The pixels a voice's bar and tail cover. */
    [[nodiscard]] juce::Rectangle<float> voiceArea (const TVKChorusVoices& voices, float delaySeconds,
                                                    bool rightChannel) const noexcept;

    TVKOpaqueBackdrop backdrop { *this };
    std::optional<TVKChorusVoices> drawnVoices;
    /** The voices a frame asked a paint for. */
    std::optional<TVKChorusVoices> frameVoices;
    bool hasDrawn = false;
    bool laidOut = false;

    JUCE_DECLARE_NON_COPYABLE (TVKSimpleChorusResponse)
};
