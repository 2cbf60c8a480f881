#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/TVKNodeNames.h"
#include "ui/kit/TVKComponent.h"

/** The row of thin bars of the retune display: -100 to +100 cents, lit from
    the centre to the deviation. Takes no clicks.
    Threads: message thread only. */
class TVKVocoderRetuneBar final : public TVKComponent
{
public:
    explicit TVKVocoderRetuneBar (TVKProcessorInterface* processorToUse);

    void paint (juce::Graphics& g) override;

    /** The row's geometry for a width: gaps between bars, used width and left margin. */
    struct Row
    {
        int gaps = 0;
        float width = 0.0f;
        float margin = 0.0f;
    };
    [[nodiscard]] static Row rowFor (float width) noexcept;

    /** Sets the value and repaints the bars it changes: those between the
        old and the new value's places, and the centre's side when the sign
        changes. */
    void setValue (float newValue);

    /** Semitones, -1.001 to 1.001. */
    float value = 0.0f;

    static constexpr float pitch = 6.0f;
    static constexpr float barWidth = 2.0f;
};

/** The note name in the middle of the retune display, fading out over 1.5 s
    once no pitch is tracked. Takes no clicks.
    Threads: message thread only. */
class TVKVocoderRetuneNoteDisplay final : public TVKComponent
{
public:
    explicit TVKVocoderRetuneNoteDisplay (TVKProcessorInterface* processorToUse);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Repaints where any of the names is drawn: all that a new name or a
        step of the fade changes. */
    void repaintName();

    /** The dark box behind the name. */
    [[nodiscard]] static juce::Rectangle<float> boxFor (float width, float height) noexcept;

    static constexpr float boxInset = 138.0f;
    static constexpr float boxTop = 8.0f;
    static constexpr float boxCorner = 8.0f;

    /** Where the names' glyphs and the box may reach, with a pixel to spare. */
    juce::Rectangle<int> nameArea;
    /** -1 none, 0 to 11 C to B. */
    int pitchClass = -1;
    juce::StringArray noteNames;
    juce::int64 fadeStart = 0;
    bool fading = false;
    bool fadedOut = false;

    static constexpr double fadeMs = 1500.0;

    /** Wall-clock milliseconds; tests drive it. */
    std::function<juce::int64()> clock = [] { return juce::Time::currentTimeMillis(); };
};

/** How far the resynthesised pitch lies from the note the retuner aims at,
    each frame: the bar row, the note's name and the cent ticks. It reads the
    carrier's published notes and node 24's global mode; outside the retuning
    modes it shows no deviation and lets the name fade.
    Threads: message thread only. */
class TVKVocoderRetuneDisplay final : public TVKComponent, public juce::SettableTooltipClient
{
public:
    explicit TVKVocoderRetuneDisplay (TVKProcessorInterface* processorToUse);
    ~TVKVocoderRetuneDisplay() override;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;
    void vBlankCallback() override;

    /** The -75, -50, +50 and +75 cent marks under the bar row. */
    class CentBars final : public TVKComponent
    {
    public:
        explicit CentBars (TVKProcessorInterface* processorToUse);
        void paint (juce::Graphics& g) override;
    };

    float inputNote = -1.0f;
    float outputNote = -1.0f;
    int targetNote = -1;

    std::unique_ptr<TVKVocoderRetuneBar> retuneBar;
    std::unique_ptr<TVKVocoderRetuneNoteDisplay> noteDisplay;
    std::unique_ptr<CentBars> centBars;
    juce::Path clipPath;

    static constexpr int carrierNode = TVKConstants::carrierProcessorNode;
    static constexpr int pitchDetectionNode = TVKConstants::pitchDetectionNode;
};
