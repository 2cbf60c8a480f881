#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/TVKNodeNames.h"
#include "ui/controls/spectrum/TVKSpectrumWidgetBase.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKValueTreeControlBase.h"

class TVKSpectralEqWidget;

/** The small bar at the spectral EQ's top right: the filter's on/off switch,
    a randomise button and the settings menu of basic filter shapes. It fades
    in while the pointer is over its widget.
    Threads: message thread only. */
class TVKSpectralEqControlBar final : public TVKComponent
{
public:
    TVKSpectralEqControlBar (TVKProcessorInterface* processorToUse, TVKSpectralEqWidget& owner);
    ~TVKSpectralEqControlBar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** A random filter shape, drawn from a freshly seeded generator. */
    void _randomizeEq();
    /** A random filter shape from `random`: the first draw picks the shape
        unless `shape` (0 to 6) is given. */
    void randomizeEq (juce::Random& random, int shape = -1);
    /** The values of one random shape for `numBands` bands of the range, before snapping. */
    [[nodiscard]] static std::vector<float> makeRandomShape (int shape, juce::Random& random, int numBands, float start,
                                                             float end);

    /** Shows the settings menu by the settings button (asynchronously); the
        widget's frame callback rests until the choice is applied. */
    void showSettingsMenu();
    [[nodiscard]] static juce::PopupMenu createSettingsMenu();
    /** Applies a settings menu item (0: dismissed, nothing changes). */
    void applySettingsChoice (int itemId);

    enum SettingsItem
    {
        resetItem = 1,
        lowPassItem,
        highPassItem,
        bandPassItem,
        notchItem,
        combItem,
        invertItem,
        reverseItem
    };

    static constexpr int randomShapes = 7;
    static constexpr float randomGridDb = 2.0f;

    TVKSpectralEqWidget& widget;
    std::unique_ptr<TVKButton> toggleButton;
    std::unique_ptr<TVKButton> randomizeButton;
    std::unique_ptr<TVKButton> settingsButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSpectralEqControlBar)
};

/** The 30-band spectrum filter that the modulator processor node (27)
    applies to the voice before the LPC analysis, drawn as the node applies it
    (after the modulated offset, scale, tilt and resolution) and edited by
    drawing band gains with the mouse. While the pointer is over it the raw
    band settings, a 0 dB line and a highlight column under the pointer fade
    in with the control bar; while the spectrum controls are used the shaped
    curve shows at full strength.

    The display beneath repaints every frame, so the widget keeps its picture
    (with the bar's) at the window's pixels and paints only when what it
    draws changes: the bands and the switch tell it of their changes, and its
    frame callback compares the modulated parameters and the column under the
    pointer with what it last repainted for.
    Threads: message thread only. */
class TVKSpectralEqWidget final : public TVKSpectrumWidgetBase,
                                  public TVKValueTreeControlBase,
                                  public juce::SettableTooltipClient
{
public:
    explicit TVKSpectralEqWidget (TVKProcessorInterface* processorToUse);
    ~TVKSpectralEqWidget() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;
    void handleMessage (const TVKMessage* message) override;
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;
    /** The band menu of the base is not offered here. */
    void showContextMenu (const juce::MouseEvent&) override {}

    /** The band points of the filter as drawn: shaped (as the node applies
        it, smoothed) or the raw settings. */
    [[nodiscard]] std::vector<juce::Point<float>> computeCurvePoints (bool withShaping);
    /** The path through computeCurvePoints, rounded. */
    juce::Path updateCurvePath (bool withShaping);
    [[nodiscard]] bool isEqActive();
    /** A bit for each band whose column is highlighted under a pointer. */
    [[nodiscard]] juce::uint32 highlightedBands();

    enum HoverState
    {
        idle = 0,
        pointerOver = 1,
        controlsEntered = 2
    };

    struct Channel
    {
        float value = 0.0f;
        float target = 0.0f;
        float start = 0.0f;
    };

    /** Every channel starts from where it is towards the targets, now. */
    void restartAnimation (float hoverTarget, float curveTarget, float barTarget);
    /** Moves the channels on to the clock's time. */
    void updateAnimation();

    static constexpr int numBands = 30;
    static_assert (numBands <= 32, "the highlighted bands are one bit each");
    static constexpr float minDb = -24.0f;
    static constexpr float maxDb = 12.0f;
    static constexpr float restingCurve = 0.25f;
    static constexpr float transitionsPerSecond = 8.0f;
    static constexpr int eqNode = TVKConstants::modulatorProcessorNode;
    static inline const juce::Identifier activeProperty { "VocoderEqActive" };
    static juce::Identifier bandProperty (int band) { return "EqBand" + juce::String (band); }
    static constexpr int resolutionParameter = 89;
    static constexpr int tiltParameter = 88;
    static constexpr int offsetParameter = 86;
    static constexpr int scaleParameter = 87;

    /** What a paint reads that nothing tells the widget of (the bands and
        the switch do): while it stays as the frame callback last repainted
        for, the kept picture shows it. */
    struct Look
    {
        std::array<float, 4> modulation {};
        juce::uint32 highlighted = 0;

        bool operator== (const Look& other) const noexcept;
        bool operator!= (const Look& other) const noexcept { return ! operator== (other); }
    };
    /** Reads what a paint would read now, without building anything. */
    [[nodiscard]] Look currentLook();
    /** Curve paths built so far: a paint from the kept picture builds none. */
    [[nodiscard]] int getCurveBuilds() const noexcept { return curveBuilds; }

    std::unique_ptr<TVKSpectralEqControlBar> controlBar;
    float zeroLineY = 0.0f;
    std::vector<juce::Point<float>> points;
    juce::Path curvePath, outlinePath, clipPath;

    int hoverState = idle;
    bool animating = false;
    juce::int64 animationStart = 0;
    Channel hover, curve, bar;

    /** Wall-clock milliseconds; tests drive it. */
    std::function<juce::int64()> clock = [] { return juce::Time::currentTimeMillis(); };
    /** Whether the pointer is over the widget or its bar; tests may stand in for it. */
    std::function<bool()> isPointerOver = [this] { return isMouseOver (true); };

private:
    void applyHover (int newState);

    Look painted;
    bool bandsChanged = true;
    int curveBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSpectralEqWidget)
};
