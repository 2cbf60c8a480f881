#pragma once

#include <complex>
#include <deque>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/readouts/TVKLPCModelReadout.h"
#include "ui/kit/TVKComponent.h"

/** The vocal-modelling filter that the LPC vocoder node (28) estimates from
    the voice: the magnitude response of its all-pole model over the spectrum
    area's frequency axis, a filled curve in the accent colour, in front of a
    waterfall of earlier curves that move 13 px right and 3 px up and fade by
    1 dB per update. It takes no clicks.
    The curve is rebuilt only when the node has published a new model (its
    readout's feed, of which this is the one reader); the waterfall lives in
    one image at the display's physical resolution, drawn into once per frame.
    Threads: message thread only (timer and frame callback). */
class TVKLPCFilterResponse final : public TVKComponent, public juce::Timer
{
public:
    explicit TVKLPCFilterResponse (TVKProcessorInterface* processorToUse);
    ~TVKLPCFilterResponse() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Draws the queued curves into the waterfall. */
    void vBlankCallback() override;
    /** Takes a new model, when there is one, into the live curve and the queue. */
    void timerCallback() override;

    /** Multiplies every alpha of `image` by `amount` and moves its content
        `dx` px right and `dy` px up, clearing what is uncovered on the left
        and at the bottom: the same pixels as the framework's alpha multiply
        followed by its section move, in one pass. Only rows `from` to `to`
        (to the last when negative) are written: above them the image is
        clear down to `from + dy`, below them the caller paints over it. */
    static void fadeAndMove (juce::Image& image, float amount, int dx, int dy, int from = 0, int to = -1);

    /** Fills `area` in `fill` and then in a vertical `gradient`, and
        `outline` in `stroke`, each through `transform`, onto `image` within
        `clip` (a clip's edge table as the framework keeps it; null for the
        whole image): the same pixels as the framework's clip to the area
        with two fills of it and a fill of the outline, but the area's two
        fills in one pass, with one store for the pixels it covers whole. */
    static void fillCurve (juce::Image& image, const juce::Path& area, const juce::Path& outline,
                           const juce::AffineTransform& transform, juce::Colour fill,
                           const juce::ColourGradient& gradient, juce::Colour stroke,
                           const juce::EdgeTable* clip = nullptr);

    /** A path's coverage of an image's pixels, kept to cut images to that
        path again and again: apply gives the pixels that drawing the image
        clipped to the path onto a transparent one gives. */
    class ClipMask
    {
    public:
        void build (juce::Rectangle<int> bounds, const juce::Path& path, const juce::AffineTransform& transform);
        void apply (juce::Image& image) const;
        [[nodiscard]] bool fits (const juce::Image& image) const noexcept { return image.getBounds() == bounds; }
        /** The clip's edge table, as the framework's clip to the path keeps it. */
        [[nodiscard]] const juce::EdgeTable* getTable() const noexcept { return table ? &*table : nullptr; }

    private:
        std::optional<juce::EdgeTable> table;
        /** Per pixel, the weight the framework's blit gives it (256 for whole
            coverage); per row, the run it covers whole. */
        std::vector<juce::uint16> weights;
        std::vector<juce::Range<int>> wholeRuns;
        juce::Rectangle<int> bounds;
    };

    /** The spectrum area's axis, extended below 0 for the points left of the area. */
    [[nodiscard]] static float frequencyAt (float p) noexcept;

    static constexpr double responseSampleRate = 44100.0;
    static constexpr int lpcNode = 28;
    static constexpr int timerIntervalMs = 16;
    static constexpr float stepRight = 13.0f;
    static constexpr float stepUp = 3.0f;
    /** -1 dB per update. */
    static constexpr float decay = 0.8912509f;
    static constexpr float floorDb = -90.0f;
    static constexpr float cornerRadius = 4.0f;

    TVKLPCModelReadout* readout = nullptr;
    std::vector<float> frequencies;
    std::vector<float> pointX;
    std::vector<std::complex<float>> evaluationPoints;
    std::vector<float> tiltWeights;
    float tiltAmount = 0.0f;
    std::vector<float> response;
    std::vector<float> displayValues;
    std::vector<float> previousDisplayValues;
    /** The live curve's vertices, one per display point. */
    std::vector<juce::Point<float>> curvePoints;
    juce::Path clipPath;
    juce::Path livePath;
    /** livePath's 1 px stroke as an outline to fill, in component coordinates,
        flattened for the display scale it was built at. */
    juce::Path liveOutline;
    float liveOutlineScale = 0.0f;

    /** An update queued for the waterfall: the curve's area, its outline,
        and its lowest vertex. */
    struct Snapshot
    {
        juce::Path area;
        juce::Path outline;
        float lowest = 0.0f;
    };
    std::deque<Snapshot> snapshots;
    juce::ColourGradient fillGradient;
    juce::Image waterfall;
    /** The waterfall's first row that may hold ink: those above are clear. */
    int inkedTop = 0;
    /** The first row of the last frame's rectangle of the area's fill, which
        holds that fill but for its left edge's stroke. */
    int solidFrom = 0;
    /** The darkening shade over the area, and the visible waterfall under it. */
    juce::Image shade;
    juce::Image composite;
    /** Per byte of the shade: its pixel's alpha (what lies under it keeps
        256 - alpha), a byte rather than a 16-bit factor so that the blend
        reads half as much. */
    std::vector<juce::uint8> shadeAlpha;
    /** The rounded corners' cut, for the composite. */
    ClipMask cornerMask;
    bool compositeIsCurrent = false;
    float displayScale = 1.0f;
    int xMargin = 0;
    juce::Random random;

private:
    void buildLivePath();
    /** The outline that both the live stroke and the waterfall's stroke fill,
        so the curve is stroked once per update instead of once per drawing. */
    void buildLiveOutline();
    [[nodiscard]] juce::ColourGradient shadeGradient() const;
    /** Draws the whole area from the cached composite (the shaded waterfall,
        the live curve on it, cut to the rounded corners); false when the
        scale leaves no whole-pixel blit, for the caller to draw it directly. */
    bool paintComposite (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKLPCFilterResponse)
};
