#pragma once

#include <complex>
#include <deque>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/readouts/TVKLPCModelReadout.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKEdgeRows.h"

/** The vocal-modelling filter that the LPC vocoder node (28) estimates from
    the voice: the magnitude response of its all-pole model over the spectrum
    area's frequency axis, a filled curve in the accent colour, in front of a
    waterfall of earlier curves that move 13 px right and 3 px up and fade by
    1 dB per update. It takes no clicks.
    The curve is rebuilt only when the node has published a new model (its
    readout's feed, of which this is the one reader); the waterfall lives in
    one image at the window's pixels (its scale, and the fraction of a pixel
    the area lands on between whole scales), drawn into once per frame, so
    that a paint copies it without resampling at any scale.
    Threads: message thread only (timer and frame callback). */
class TVKLPCFilterResponse final : public TVKComponent, public juce::Timer
{
public:
    explicit TVKLPCFilterResponse (TVKProcessorInterface* processorToUse);
    ~TVKLPCFilterResponse() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    /** What lies beneath changed: it is drawn into the backdrop again at the next paint. */
    void invalidateBackdrop() noexcept;
    /** Draws the queued curves into the waterfall, and starts the timer
        again when it stopped while the component was hidden. */
    void vBlankCallback() override;
    /** Takes a new model, when there is one, into the live curve and the
        queue; stops the timer while the component is not showing. */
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
                           const TVKEdgeRows* clip = nullptr);

    /** The pixels fillCurve draws, kept row by row as the edge tables hand
        them out, so that one row of the image can be drawn while it is at
        hand: drawing every row gives what fillCurve gives. */
    class CurveRaster
    {
    public:
        void build (juce::Rectangle<int> bounds, const juce::Path& area, const juce::Path& outline,
                    const juce::AffineTransform& transform, juce::Colour fill, const juce::ColourGradient& gradient,
                    juce::Colour stroke, const TVKEdgeRows* clip = nullptr);
        /** The same from the area's and the outline's edge tables, built
            already through `transform` over at least the clip's rows and
            columns, and clipped to `clip`. */
        void build (const TVKEdgeRows& areaRows, const TVKEdgeRows& outlineRows, const juce::AffineTransform& transform,
                    juce::Colour fill, const juce::ColourGradient& gradient, juce::Colour stroke,
                    const TVKEdgeRows& clip);
        void drawRow (const juce::Image::BitmapData& data, int y) const;
        /** Calls `run (start, end)` for each run of row `y` that the area
            covers whole with an opaque fill, left to right: drawRow replaces
            those pixels, whatever they held. */
        template <class Run>
        void forEachWholeRun (int y, Run&& run) const;

    private:
        void setColours (juce::Colour fill, juce::Colour stroke, const juce::ColourGradient& gradient,
                         const juce::AffineTransform& transform, int rows);

        /** One call of an edge table's iteration on its row: a pixel when
            `width` is 0, whole coverage at level 256. */
        struct Span
        {
            int x = 0;
            int width = 0;
            int level = 0;
        };

        /** An edge table's calls, by row. */
        struct Rows
        {
            int firstRow = 0;
            std::vector<int> starts;
            std::vector<Span> spans;
            void record (const TVKEdgeRows& table);
            void clear() noexcept;
            template <class Filler>
            void replay (int y, Filler& filler) const;
        };

        Rows area, outline;
        /** The edge tables of the last build, kept for their storage. */
        TVKEdgeRows within, areaShape, outlineShape;
        std::vector<juce::PixelARGB> shades, filled;
        juce::PixelARGB fillPixel, strokePixel;
        /** What the shades were made for. */
        int shadedRows = -1;
        juce::ColourGradient shadedGradient;
        juce::AffineTransform shadedTransform;
        juce::PixelARGB shadedFill;
    };

    /** A path's coverage of an image's pixels, kept to cut images to that
        path again and again: apply gives the pixels that drawing the image
        clipped to the path onto a transparent one gives. */
    class ClipMask
    {
    public:
        void build (juce::Rectangle<int> bounds, const juce::Path& path, const juce::AffineTransform& transform);
        void apply (juce::Image& image) const;
        /** Row `y` of apply, on the image's pixels. */
        void applyRow (const juce::Image::BitmapData& data, int y) const;
        [[nodiscard]] bool fits (const juce::Image& image) const noexcept { return image.getBounds() == bounds; }
        /** The clip's edge table, as the framework's clip to the path keeps it. */
        [[nodiscard]] const TVKEdgeRows* getTable() const noexcept { return bounds.isEmpty() ? nullptr : &table; }

    private:
        TVKEdgeRows table;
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
    /** The live curve before its corners are rounded. */
    juce::Path sharpPath;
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
        /** The display scale the outline was flattened for. */
        float outlineScale = 0.0f;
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
    /** One colour of a backdrop row, up to column `end`. */
    struct BackdropRun
    {
        int end = 0;
        juce::PixelARGB colour;
    };
    /** What lies beneath the area, opaque, at the window's pixels: the
        composite is blended over it once per change and is opaque then, so
        that a paint copies it and nothing beneath is painted. Its rows as
        runs of one colour (the area's is plain), each row from its index in
        `backdropRowStarts`. */
    std::vector<BackdropRun> backdrop;
    std::vector<size_t> backdropRowStarts;
    bool backdropIsCurrent = false;
    /** The shade's pixels along one line from the bottom left corner up and
        to the right, when each of its rows is a slice of that line (its
        gradient runs at 45 degrees): a composite then reads a few kilobytes
        of shade instead of an image of the whole area. Empty otherwise. */
    std::vector<juce::PixelARGB> shadeDiagonal;
    /** The rounded corners' cut, for the composite. */
    ClipMask cornerMask;
    /** The live curve as the composite's rows take it. */
    CurveRaster liveRaster;
    /** The edge table of the waterfall's last fill, kept for its storage. */
    TVKEdgeRows waterfallShape;
    /** The newest curve's area and outline as the waterfall took them, in
        the composite's pixels over the waterfall's columns and rows: the
        waterfall lies whole pixels to their right, so the composite takes
        the live curve from them instead of rasterising it again. */
    TVKEdgeRows liveAreaRows, liveOutlineRows;
    bool liveRowsAreCurrent = false;
    /** The stroke's gradient on each row of the waterfall, by the age of the curve it strokes. */
    std::vector<std::vector<juce::PixelARGB>> strokeShades;
    int strokeShadesHeight = 0;
    /** A composite row's runs outside the live area's whole runs. */
    std::vector<juce::Range<int>> uncoveredRuns;
    bool compositeIsCurrent = false;
    float displayScale = 1.0f;
    /** The fraction of a window pixel by which the area's top left corner
        lands past a whole one (none at a whole scale): the waterfall and the
        composite are drawn at it, so that they land on whole pixels. */
    juce::Point<float> devicePhase;
    int xMargin = 0;
    /** The waterfall's column under the area's left edge, less the phase. */
    int waterfallColumn = 0;
    /** The window pixels the area touches: the composite's size. */
    juce::Point<int> compositeSize;
    juce::Random random;

private:
    void buildLivePath();
    /** The outline that both the live stroke and the waterfall's stroke fill,
        so the curve is stroked once per update instead of once per drawing. */
    void buildLiveOutline();
    [[nodiscard]] juce::ColourGradient shadeGradient() const;
    /** The stroke's gradient colours on the waterfall's rows for a curve `age` updates old. */
    const juce::PixelARGB* strokeShadesFor (int age, int height);
    /** The area's coordinates to the composite's pixels. */
    [[nodiscard]] juce::AffineTransform toComposite() const noexcept;
    /** The area's coordinates to the waterfall's pixels, for a curve `age` updates old. */
    [[nodiscard]] juce::AffineTransform toWaterfall (float age = 0.0f) const noexcept;
    /** Draws the whole area from the cached composite (the shaded waterfall,
        the live curve on it, cut to the rounded corners, and over the
        backdrop where it lands on whole window pixels), a copy onto them,
        or, when the composite is made anew for a paint of the whole area,
        made in them; false when there is no area to draw, for the caller to
        draw it directly. */
    bool paintComposite (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKLPCFilterResponse)
};
