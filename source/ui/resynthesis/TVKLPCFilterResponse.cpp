#include "ui/resynthesis/TVKLPCFilterResponse.h"

#include <algorithm>
#include <cmath>

#include "nodes/readouts/TVKReadoutProvider.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKPixelBlends.h"
#include "ui/kit/TVKSoftwareRenderer.h"
#include "ui/resynthesis/TVKSpectrumAxis.h"

namespace
{
constexpr float lowestHz = 0.020817878f;
constexpr float belowSpanHz = 21.37996f;
const juce::Colour background { TVKColours::grey10 };
const juce::Colour accent { TVKColours::violet2 };
constexpr juce::uint16 wholeWeight = 256;

#if TVK_WIDE_PIXEL_BLENDS
// The whole groups of eight of blendRow and blendRowOnto; the number of pixels done.
__attribute__ ((target ("avx2"))) int blendRowWide (const juce::PixelARGB* over, const juce::PixelARGB* under,
                                                    juce::PixelARGB* out, int count) noexcept
{
    auto i = 0;

    for (; i + 8 <= count; i += 8)
    {
        const auto o = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (over + i));
        const auto u = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (under + i));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out + i), TVKPixelBlends::blendOver8 (u, o));
    }

    return i;
}

__attribute__ ((target ("avx2"))) int blendRowOntoWide (juce::PixelARGB* pixels, juce::PixelARGB under,
                                                        int count) noexcept
{
    const auto u = _mm256_set1_epi32 ((int) under.getNativeARGB());
    auto i = 0;

    for (; i + 8 <= count; i += 8)
    {
        auto* at = reinterpret_cast<__m256i*> (pixels + i);
        _mm256_storeu_si256 (at, TVKPixelBlends::blendOver8 (u, _mm256_loadu_si256 (at)));
    }

    return i;
}

#endif

// A row's bytes faded as the framework's alpha multiply rounds them, from
// another row (never the same one).
inline void fadeBytesPlain (const juce::uint8* __restrict source, juce::uint8* __restrict target, size_t count,
                            unsigned multiplier) noexcept
{
    for (size_t i = 0; i < count; ++i)
        target[i] = (juce::uint8) ((multiplier * source[i]) >> 8);
}

#if TVK_WIDE_PIXEL_BLENDS
// The same loop, which the compiler vectorises in AVX2's wider lanes.
__attribute__ ((target ("avx2"))) void fadeBytesWide (const juce::uint8* __restrict source,
                                                      juce::uint8* __restrict target, size_t count,
                                                      unsigned multiplier) noexcept
{
    for (size_t i = 0; i < count; ++i)
        target[i] = (juce::uint8) ((multiplier * source[i]) >> 8);
}
#endif

void fadeBytes (const juce::uint8* source, juce::uint8* target, size_t count, unsigned multiplier) noexcept
{
#if TVK_WIDE_PIXEL_BLENDS
    if (TVKPixelBlends::runsWide)
    {
        fadeBytesWide (source, target, count, multiplier);
        return;
    }
#endif
    fadeBytesPlain (source, target, count, multiplier);
}

// out[i] is over[i] blended onto under[i].
void blendRow (const juce::PixelARGB* over, const juce::PixelARGB* under, juce::PixelARGB* out, int count) noexcept
{
    auto i = 0;
#if TVK_WIDE_PIXEL_BLENDS
    if (TVKPixelBlends::runsWide)
        i = blendRowWide (over, under, out, count);
#endif
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4)
    {
        const auto o = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (over + i));
        const auto u = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (under + i));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + i), TVKPixelBlends::blendOver4 (u, o));
    }
#endif
    for (; i < count; ++i)
    {
        auto pixel = under[i];
        pixel.blend (over[i]);
        out[i] = pixel;
    }
}

// Each of the pixels blended onto `under`.
void blendRowOnto (juce::PixelARGB* pixels, juce::PixelARGB under, int count) noexcept
{
    auto i = 0;
#if TVK_WIDE_PIXEL_BLENDS
    if (TVKPixelBlends::runsWide)
        i = blendRowOntoWide (pixels, under, count);
#endif
#if defined(__SSE2__)
    const auto u = _mm_set1_epi32 ((int) under.getNativeARGB());

    for (; i + 4 <= count; i += 4)
    {
        auto* at = reinterpret_cast<__m128i*> (pixels + i);
        _mm_storeu_si128 (at, TVKPixelBlends::blendOver4 (u, _mm_loadu_si128 (at)));
    }
#endif
    for (; i < count; ++i)
    {
        auto pixel = under;
        pixel.blend (pixels[i]);
        pixels[i] = pixel;
    }
}

// The framework's solid fill of an opaque colour and its vertical gradient
// fill over the same edge table, blended pixel by pixel as its fillers blend
// them; a pixel covered whole takes the row's result in one store.
struct AreaFill
{
    const juce::Image::BitmapData& data;
    juce::PixelARGB fill;
    const juce::PixelARGB* shades;
    const juce::PixelARGB* filled;
    juce::PixelARGB* line = nullptr;
    juce::PixelARGB shade, whole;

    void setEdgeTableYPos (int y) noexcept
    {
        line = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y));
        shade = shades[y];
        whole = filled[y];
    }

    void handleEdgeTablePixel (int x, int level) noexcept
    {
        line[x].blend (fill, (juce::uint32) level);
        line[x].blend (shade, (juce::uint32) level);
    }

    void handleEdgeTablePixelFull (int x) noexcept { line[x] = whole; }

    void handleEdgeTableLine (int x, int width, int level) noexcept
    {
        // An edge table hands out its whole runs at level 255, where the
        // fill replaces the pixel and the shade blends over it: the row's
        // result.
        if (level >= 0xff && fill.getAlpha() >= 0xff)
        {
            handleEdgeTableLineFull (x, width);
            return;
        }

        auto solid = fill;
        solid.multiplyAlpha (level);

        for (auto* p = line + x; p < line + x + width; ++p)
        {
            if (solid.getAlpha() >= 0xff)
                *p = solid;
            else
                p->blend (solid);

            if (level < 0xff)
                p->blend (shade, (juce::uint32) level);
            else
                p->blend (shade);
        }
    }

    void handleEdgeTableLineFull (int x, int width) noexcept { std::fill (line + x, line + x + width, whole); }
};

// The framework's solid fill, as its filler blends it.
struct SolidFill
{
    const juce::Image::BitmapData& data;
    juce::PixelARGB colour;
    juce::PixelARGB* line = nullptr;

    void setEdgeTableYPos (int y) noexcept { line = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y)); }
    void handleEdgeTablePixel (int x, int level) noexcept { line[x].blend (colour, (juce::uint32) level); }
    void handleEdgeTablePixelFull (int x) noexcept { line[x].blend (colour); }

    void handleEdgeTableLine (int x, int width, int level) noexcept
    {
        auto p = colour;
        p.multiplyAlpha (level);
        run (x, width, p);
    }

    void handleEdgeTableLineFull (int x, int width) noexcept { run (x, width, colour); }

    void run (int x, int width, juce::PixelARGB p) noexcept
    {
        if (p.getAlpha() >= 0xff)
            std::fill (line + x, line + x + width, p);
        else
            for (auto* d = line + x; d < line + x + width; ++d)
                d->blend (p);
    }
};

// The framework's fill of a vertical gradient, as its filler blends it: one
// colour per row, from `shades`.
struct ShadedFill
{
    const juce::Image::BitmapData& data;
    const juce::PixelARGB* shades;
    juce::PixelARGB* line = nullptr;
    juce::PixelARGB shade;

    void setEdgeTableYPos (int y) noexcept
    {
        line = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y));
        shade = shades[y];
    }

    void handleEdgeTablePixel (int x, int level) noexcept { line[x].blend (shade, (juce::uint32) level); }
    void handleEdgeTablePixelFull (int x) noexcept { line[x].blend (shade); }

    void handleEdgeTableLine (int x, int width, int level) noexcept
    {
        if (level < 0xff)
            for (auto* p = line + x; p < line + x + width; ++p)
                p->blend (shade, (juce::uint32) level);
        else
            handleEdgeTableLineFull (x, width);
    }

    void handleEdgeTableLineFull (int x, int width) noexcept
    {
        for (auto* p = line + x; p < line + x + width; ++p)
            p->blend (shade);
    }
};

// A vertical gradient's colour on each of `rows` rows of an image, as the
// framework's fill of it gives them: what it gives over nothing in a
// one-pixel column.
void shadesOfGradient (const juce::ColourGradient& gradient, const juce::AffineTransform& transform, int rows,
                       std::vector<juce::PixelARGB>& shades)
{
    shades.resize ((size_t) std::max (0, rows));

    if (rows <= 0)
        return;

    juce::Image column (juce::Image::ARGB, 1, rows, true);
    {
        juce::Graphics g (column);
        g.addTransform (transform);
        g.setGradientFill (gradient);
        g.fillAll();
    }

    const juce::Image::BitmapData columnData (column, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < rows; ++y)
        shades[(size_t) y] = *reinterpret_cast<const juce::PixelARGB*> (columnData.getLinePointer (y));
}

// The weight the framework's untransformed blit gives each pixel of an edge
// table: the level, or whole where it copies.
struct WeightRecorder
{
    juce::uint16* weights;
    int width;
    juce::uint16* line = nullptr;

    void setEdgeTableYPos (int y) noexcept { line = weights + (size_t) y * (size_t) width; }
    void handleEdgeTablePixel (int x, int level) noexcept { line[x] = (juce::uint16) level; }
    void handleEdgeTablePixelFull (int x) noexcept { line[x] = wholeWeight; }

    void handleEdgeTableLine (int x, int count, int level) noexcept
    {
        std::fill_n (line + x, count, level < 0xfe ? (juce::uint16) level : wholeWeight);
    }

    void handleEdgeTableLineFull (int x, int count) noexcept { std::fill_n (line + x, count, wholeWeight); }
};
} // namespace

TVKLPCFilterResponse::TVKLPCFilterResponse (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    if (auto* provider = processorToUse->getReadoutProvider())
        readout = provider->getReadout<TVKLPCModelReadout> (lpcNode);

    random.setSeedRandomly();
    setInterceptsMouseClicks (false, false);
    startTimer (timerIntervalMs);
    setCallVBlankCallback (true);
}

TVKLPCFilterResponse::~TVKLPCFilterResponse()
{
    stopTimer();
}

void TVKLPCFilterResponse::invalidateBackdrop() noexcept
{
    backdropIsCurrent = false;
    compositeIsCurrent = false;
}

void TVKLPCFilterResponse::moved()
{
    invalidateBackdrop();
}

void TVKLPCFilterResponse::parentHierarchyChanged()
{
    TVKComponent::parentHierarchyChanged();
    invalidateBackdrop();
}

void TVKLPCFilterResponse::visibilityChanged()
{
    TVKComponent::visibilityChanged();
    invalidateBackdrop();
}

float TVKLPCFilterResponse::frequencyAt (float p) noexcept
{
    if (p <= -1.0f)
        return lowestHz;
    if (p < 0.0f)
        return lowestHz + (std::pow (100.0f, p + 1.0f) - 1.0f) / 99.0f * belowSpanHz;
    return TVKSpectrumAxis::frequencyAt (p);
}

void TVKLPCFilterResponse::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    xMargin = juce::roundToInt ((float) w * 0.5f);
    waterfallColumn = (int) std::floor ((float) xMargin * displayScale);
    compositeSize = TVKDevicePixels { displayScale, devicePhase }.cacheSize ((float) w, (float) h);

    // Wide enough for every column the composite reads, past the phase too.
    const auto imageWidth =
        std::max (juce::roundToInt ((float) (w + xMargin) * displayScale), waterfallColumn + compositeSize.x);
    const auto imageHeight = juce::roundToInt ((float) h * 1.5f * displayScale);

    if (! waterfall.isValid() || waterfall.getWidth() != imageWidth || waterfall.getHeight() != imageHeight)
    {
        waterfall = imageWidth > 0 && imageHeight > 0 ? juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true)
                                                      : juce::Image();
        inkedTop = waterfall.getHeight();
        solidFrom = waterfall.getHeight();
    }

    shade = {};
    liveRowsAreCurrent = false;
    invalidateBackdrop();
    frequencies.clear();
    pointX.clear();

    if (w > 0)
    {
        auto n = juce::roundToInt (1.5f * (float) w);
        n = (n + 3) / 4 * 4;

        for (int k = 0; k <= n; k += 4)
        {
            const auto x = (float) (k - n + w);
            frequencies.push_back (frequencyAt ((x - 1.0f) / (float) w));
            frequencies.push_back (frequencyAt ((x + 1.0f) / (float) w));
            pointX.push_back (x);
        }
    }

    response.assign (frequencies.size(), floorDb);
    displayValues.assign (frequencies.size(), floorDb);
    previousDisplayValues.assign (frequencies.size(), floorDb);
    curvePoints.clear();

    evaluationPoints.clear();
    tiltWeights.clear();
    tiltAmount = 3.0f;

    for (auto f : frequencies)
    {
        evaluationPoints.push_back (
            std::polar (1.0f, (float) (-juce::MathConstants<double>::twoPi / responseSampleRate) * f));
        tiltWeights.push_back (f <= 10.0f ? 0.0f : tiltAmount * std::log2 (f / 10.0f));
    }

    fillGradient = juce::ColourGradient::vertical (accent, 0.0f, accent.withAlpha ((juce::uint8) 0), (float) h);
    clipPath.clear();
    clipPath.addRoundedRectangle (1.0f, 1.0f, (float) std::max (0, w - 2), (float) std::max (0, h - 2), 7.0f);
}

void TVKLPCFilterResponse::timerCallback()
{
    // Hidden, it takes nothing: the timer waits for the frame callback, which
    // runs only while the component shows, so a hidden page wakes nobody.
    if (! isShowingOnDisplay())
    {
        stopTimer();
        return;
    }

    if (readout == nullptr || readout->voiceModel == nullptr || ! readout->prepared.get() || pointX.empty())
        return;

    const auto fresh = readout->voiceModel->takeNewest();

    if (! fresh && ! livePath.isEmpty())
        return;

    previousDisplayValues = displayValues;
    const auto& model = readout->voiceModel->getReadSlot();

    model.responseDb (evaluationPoints.data(), response.data(), response.size());

    if (tiltAmount != 0.0f)
        for (size_t i = 0; i < response.size(); ++i)
            response[i] += tiltWeights[i];

    for (size_t i = 0; i < displayValues.size(); ++i)
    {
        const auto v = (response[i] + displayValues[i] - 36.0f) * 0.5f;
        displayValues[i] = 0.75f * v + 0.25f * previousDisplayValues[i];
    }

    buildLivePath();
    buildLiveOutline();
    const auto lowest =
        std::max_element (curvePoints.begin(), curvePoints.end(), [] (auto a, auto b) { return a.y < b.y; });
    snapshots.push_back ({ livePath, liveOutline, lowest != curvePoints.end() ? lowest->y : 0.0f, liveOutlineScale });
    compositeIsCurrent = false;
    liveRowsAreCurrent = false;
}

void TVKLPCFilterResponse::buildLivePath()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto halfWidth = w * 0.5f;
    curvePoints.clear();

    for (size_t i = 0; i < pointX.size(); ++i)
    {
        const auto x = pointX[i];
        const auto t = 0.5f * (displayValues[2 * i] + displayValues[2 * i + 1]);
        auto u = (std::max (t, floorDb) - floorDb) / 96.0f;

        if (x < 0.0f)
        {
            const auto fade = halfWidth > 0.0f ? (x + halfWidth) / halfWidth : 0.0f;
            u *= fade * fade;
        }

        auto b = h;

        if (u < 0.25f)
        {
            const auto q = 4.0f * u * u;
            u = (u - q) * 4.0f * u + q;
            const auto j = h - 1.5f * (random.nextFloat() - 0.5f);
            b = j + (h - j) * 4.0f * u;
        }

        curvePoints.emplace_back (x, b * (1.0f - u));
    }

    // Cleared rather than made anew, so that its storage serves every update.
    auto& path = sharpPath;
    path.clear();

    if (! curvePoints.empty())
    {
        // Three coordinates a vertex, and room for the closing edges.
        path.preallocateSpace (3 * ((int) curvePoints.size() + 4));
        path.startNewSubPath (curvePoints.front().x, h + halfWidth);

        for (const auto& point : curvePoints)
            path.lineTo (point);

        path.lineTo (1.5f * w, curvePoints.back().y);
        path.lineTo (1.5f * w, h + halfWidth);
        path.closeSubPath();
    }

    livePath = path.createPathWithRoundedCorners (cornerRadius);
}

void TVKLPCFilterResponse::buildLiveOutline()
{
    // What the framework's strokePath fills, at the accuracy it would use
    // for this display scale; the waterfall fills it scaled by that scale,
    // which is the stroke of the scaled curve at width s.
    liveOutline.clear();
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (liveOutline, livePath, {}, displayScale);
    liveOutlineScale = displayScale;
}

void TVKLPCFilterResponse::fadeAndMove (juce::Image& image, float amount, int dx, int dy, int from, int to)
{
    // The framework's alpha multiply and section move, in one pass over
    // whole rows of bytes (which the compiler vectorises) instead of two
    // passes of one pixel at a time; the arithmetic is the framework's, so
    // the pixels come out the same.
    const auto iw = image.getWidth();
    const auto ih = image.getHeight();

    if (iw <= 0 || ih <= 0)
        return;

    dx = std::clamp (dx, 0, iw);
    dy = std::clamp (dy, 0, ih);
    const auto written = to < 0 ? ih : std::min (to, ih);
    from = std::max (from, 0);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const auto bytesPerPixel = data.pixelStride;
    const auto multiplier = (unsigned) (int) (amount * 255.0f) + 1u;
    const auto fade = [multiplier] (juce::uint8 c) noexcept { return (juce::uint8) ((multiplier * c) >> 8); };
    const auto keptBytes = (size_t) (iw - dx) * (size_t) bytesPerPixel;
    const auto clearedBytes = (size_t) dx * (size_t) bytesPerPixel;

    for (int y = from; y < std::min (ih - dy, written); ++y)
    {
        auto* row = data.getLinePointer (y);
        const auto* source = data.getLinePointer (y + dy);
        auto* target = row + clearedBytes;

        if (dy > 0)
        {
            fadeBytes (source, target, keptBytes, multiplier);
        }
        else
        {
            // Within one row: backwards, so nothing is read after it is written.
            for (auto i = keptBytes; i > 0; --i)
                target[i - 1] = fade (source[i - 1]);
        }

        std::fill (row, row + clearedBytes, (juce::uint8) 0);
    }

    for (int y = std::max (from, ih - dy); y < written; ++y)
    {
        auto* row = data.getLinePointer (y);
        std::fill (row, row + (size_t) iw * (size_t) bytesPerPixel, (juce::uint8) 0);
    }
}

void TVKLPCFilterResponse::vBlankCallback()
{
    if (! isTimerRunning())
        startTimer (timerIntervalMs);

    if (snapshots.empty())
        return;

    const auto n = (int) snapshots.size();

    if (waterfall.isValid())
    {
        const auto s = displayScale;
        const auto iw = (float) waterfall.getWidth();
        const auto ih = (float) waterfall.getHeight();

        // The newest area covers the rows below its lowest vertex whole
        // (past its rounded corners and their edge), and its opaque fill
        // replaces them: they need not be faded and moved first. The
        // framework leaves the last column a little short of whole; that
        // column lies outside the rounded corners and only moves out.
        const auto& newest = snapshots.back();
        const auto newestBounds = newest.area.getBoundsTransformed (toWaterfall());
        auto rows = -1;

        if (newestBounds.getX() <= 0.0f && newestBounds.getRight() >= iw &&
            newestBounds.getBottom() - cornerRadius * s >= ih)
            rows = (int) std::ceil ((newest.lowest + cornerRadius + 1.0f) * s + devicePhase.y);

        // Rows whose source lies above the ink stay clear.
        const auto dy = juce::roundToInt (stepUp * (float) n * s);
        inkedTop = std::max (0, inkedTop - dy);
        fadeAndMove (waterfall, std::pow (decay, (float) n), juce::roundToInt (stepRight * (float) n * s), dy, inkedTop,
                     rows);

        const auto width = waterfall.getWidth();
        const auto height = waterfall.getHeight();
        const juce::Image::BitmapData data (waterfall, juce::Image::BitmapData::readWrite);
        // The rows the newest area covers whole are one rectangle; older
        // curves stay out of them, since it would only cover them again.
        const auto covered = rows >= 0 ? std::min (rows, height) : height;

        // The framework's fill of the path within the rows it can touch, in
        // its edge table's pixels; the table is kept from fill to fill. The
        // newest curve's tables are built for the composite too, in its
        // pixels over the waterfall's (whole pixels to the left of them).
        const auto liveRows = std::max (compositeSize.y, covered);
        const auto fillWithinRows =
            [this, width, liveRows] (const juce::Path& path, int age, int from, int to, TVKEdgeRows* live, auto& filler)
        {
            const auto transform = live != nullptr ? toComposite() : toWaterfall ((float) age);
            const auto dx = live != nullptr ? waterfallColumn : 0;
            const auto bounds = path.getBoundsTransformed (transform).translated ((float) dx, 0.0f);
            from = std::max (from, (int) std::floor (bounds.getY()) - 1);
            to = std::min (to, (int) std::ceil (bounds.getBottom()) + 1);

            if (live != nullptr)
            {
                live->build ({ -dx, 0, width, std::max (liveRows, to) }, path, transform);
                live->iterate (filler, dx, from, to);
            }
            else if (from < to)
            {
                waterfallShape.build ({ 0, from, width, to - from }, path, transform);
                waterfallShape.iterate (filler);
            }
        };
        // Only when the newest outline is the live one, made for this scale.
        const auto shareLive = liveOutlineScale == displayScale && snapshots.back().outlineScale == displayScale;

        SolidFill areaFiller { data, background.getPixelARGB(), nullptr };

        for (int index = 0; index < n; ++index)
        {
            const auto age = n - 1 - index;
            const auto transform = toWaterfall ((float) age);
            const auto& snapshot = snapshots[(size_t) index];
            const auto top = snapshot.outline.getBoundsTransformed (transform)
                                 .getUnion (snapshot.area.getBoundsTransformed (transform))
                                 .getY();
            inkedTop = std::min (inkedTop, std::max (0, (int) std::floor (top) - 1));
            const auto isNewest = index == n - 1;
            const auto live = isNewest && shareLive;
            fillWithinRows (snapshot.area, age, 0, covered, live ? &liveAreaRows : nullptr, areaFiller);

            if (isNewest)
            {
                // The rectangle need only fill the left edge of the rows the
                // last frame's rectangle filled too: elsewhere they still hold
                // that fill, which nothing has drawn over since. The fill is
                // opaque: it replaces the pixels.
                const auto leftEdge = (int) std::ceil (s) + 1;
                const auto filledWidth = covered >= solidFrom ? std::min (leftEdge, width) : width;

                for (int y = covered; y < height; ++y)
                    std::fill_n (reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y)), filledWidth,
                                 areaFiller.colour);

                solidFrom = covered;
            }

            ShadedFill strokeFiller { data, strokeShadesFor (age, height), nullptr, {} };
            fillWithinRows (snapshot.outline, age, 0, isNewest ? height : covered, live ? &liveOutlineRows : nullptr,
                            strokeFiller);
            liveRowsAreCurrent = live;
        }
    }

    snapshots.clear();
    compositeIsCurrent = false;
    repaint();
}

const juce::PixelARGB* TVKLPCFilterResponse::strokeShadesFor (int age, int height)
{
    if (strokeShadesHeight != height)
    {
        strokeShades.clear();
        strokeShadesHeight = height;
    }

    if ((int) strokeShades.size() <= age)
        strokeShades.resize ((size_t) age + 1);

    auto& shades = strokeShades[(size_t) age];

    if (shades.size() != (size_t) height)
    {
        const auto alpha = std::pow (decay, (float) age);
        shadesOfGradient (juce::ColourGradient::vertical (TVKColours::grey5.withAlpha (alpha), 0.0f,
                                                          TVKColours::grey8.withAlpha (alpha), (float) height),
                          {}, height, shades);
    }

    return shades.data();
}

void TVKLPCFilterResponse::fillCurve (juce::Image& image, const juce::Path& area, const juce::Path& outline,
                                      const juce::AffineTransform& transform, juce::Colour fill,
                                      const juce::ColourGradient& gradient, juce::Colour stroke,
                                      const TVKEdgeRows* clip)
{
    if (image.getBounds().isEmpty())
        return;

    CurveRaster raster;
    raster.build (image.getBounds(), area, outline, transform, fill, gradient, stroke, clip);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < image.getHeight(); ++y)
        raster.drawRow (data, y);
}

void TVKLPCFilterResponse::CurveRaster::Rows::record (const TVKEdgeRows& table)
{
    struct Recorder
    {
        Rows& rows;

        void setEdgeTableYPos (int y)
        {
            while (rows.firstRow + (int) rows.starts.size() <= y)
                rows.starts.push_back ((int) rows.spans.size());
        }

        void handleEdgeTablePixel (int x, int level) { rows.spans.push_back ({ x, 0, level }); }
        void handleEdgeTablePixelFull (int x) { rows.spans.push_back ({ x, 0, 256 }); }
        void handleEdgeTableLine (int x, int width, int level) { rows.spans.push_back ({ x, width, level }); }
        void handleEdgeTableLineFull (int x, int width) { rows.spans.push_back ({ x, width, 256 }); }
    };

    clear();
    const auto bounds = table.getBounds();
    firstRow = bounds.getY();
    Recorder recorder { *this };
    table.iterate (recorder);
    recorder.setEdgeTableYPos (bounds.getBottom());
}

void TVKLPCFilterResponse::CurveRaster::Rows::clear() noexcept
{
    starts.clear();
    spans.clear();
}

template <class Filler>
void TVKLPCFilterResponse::CurveRaster::Rows::replay (int y, Filler& filler) const
{
    const auto index = y - firstRow;

    if (index < 0 || index + 1 >= (int) starts.size() || starts[(size_t) index] == starts[(size_t) index + 1])
        return;

    filler.setEdgeTableYPos (y);

    for (auto i = starts[(size_t) index]; i < starts[(size_t) index + 1]; ++i)
    {
        const auto& span = spans[(size_t) i];

        if (span.width == 0)
        {
            if (span.level == 256)
                filler.handleEdgeTablePixelFull (span.x);
            else
                filler.handleEdgeTablePixel (span.x, span.level);
        }
        else if (span.level == 256)
        {
            filler.handleEdgeTableLineFull (span.x, span.width);
        }
        else
        {
            filler.handleEdgeTableLine (span.x, span.width, span.level);
        }
    }
}

void TVKLPCFilterResponse::CurveRaster::setColours (juce::Colour fill, juce::Colour stroke,
                                                    const juce::ColourGradient& gradient,
                                                    const juce::AffineTransform& transform, int rows)
{
    fillPixel = fill.getPixelARGB();
    strokePixel = stroke.getPixelARGB();

    if (rows == shadedRows && gradient == shadedGradient && transform == shadedTransform &&
        fillPixel.getNativeARGB() == shadedFill.getNativeARGB())
        return;

    // The gradient is vertical: its colour for each row is what it gives
    // over nothing in a one-pixel column.
    shadesOfGradient (gradient, transform, rows, shades);
    filled.resize ((size_t) rows);

    for (int y = 0; y < rows; ++y)
    {
        filled[(size_t) y] = fillPixel;
        filled[(size_t) y].blend (shades[(size_t) y]);
    }

    shadedRows = rows;
    shadedGradient = gradient;
    shadedTransform = transform;
    shadedFill = fillPixel;
}

void TVKLPCFilterResponse::CurveRaster::build (const TVKEdgeRows& areaRows, const TVKEdgeRows& outlineRows,
                                               const juce::AffineTransform& transform, juce::Colour fill,
                                               const juce::ColourGradient& gradient, juce::Colour stroke,
                                               const TVKEdgeRows& clip)
{
    area.clear();
    outline.clear();
    setColours (fill, stroke, gradient, transform, clip.getBounds().getBottom());

    // The framework's tables for the clip's bounds hold the same rows; the
    // points they hold to the clip's edges lie outside the clip, where these
    // hold them further out, and the clip leaves neither.
    within.buildClipped (clip, areaRows);
    area.record (within);
    outlineShape.buildClipped (outlineRows, clip);
    outline.record (outlineShape);
}

void TVKLPCFilterResponse::CurveRaster::build (juce::Rectangle<int> bounds, const juce::Path& areaPath,
                                               const juce::Path& outlinePath, const juce::AffineTransform& transform,
                                               juce::Colour fill, const juce::ColourGradient& gradient,
                                               juce::Colour stroke, const TVKEdgeRows* clip)
{
    // Cleared rather than replaced, so that a frame's curve reuses the last one's storage.
    area.clear();
    outline.clear();
    fillPixel = fill.getPixelARGB();
    strokePixel = stroke.getPixelARGB();

    if (bounds.isEmpty())
        return;

    if (! areaPath.isEmpty())
    {
        setColours (fill, stroke, gradient, transform, bounds.getBottom());

        // The edge table the framework's clip to the area builds. Its fills
        // of the clip intersect that with their rectangle, whole pixels over
        // the clip's bounds at any scale: the same levels at the same edges,
        // so the clip's table stands for theirs.
        const auto* region = clip;

        if (region == nullptr)
        {
            within.build (bounds);
            region = &within;
        }

        areaShape.build (region->getBounds(), areaPath, transform);
        within.buildClipped (*region, areaShape);
        area.record (within);
    }

    if (! outlinePath.isEmpty())
    {
        outlineShape.build (clip != nullptr ? clip->getBounds() : bounds, outlinePath, transform);

        if (clip != nullptr)
            outlineShape.clipTo (*clip);

        outline.record (outlineShape);
    }
}

template <class Run>
void TVKLPCFilterResponse::CurveRaster::forEachWholeRun (int y, Run&& run) const
{
    const auto index = y - area.firstRow;

    if (fillPixel.getAlpha() < 0xff || index < 0 || index + 1 >= (int) area.starts.size())
        return;

    // AreaFill's whole runs: an edge table's runs at level 255 and its full lines.
    for (auto i = area.starts[(size_t) index]; i < area.starts[(size_t) index + 1]; ++i)
        if (const auto& span = area.spans[(size_t) i]; span.width > 0 && span.level >= 0xff)
            run (span.x, span.x + span.width);
}

void TVKLPCFilterResponse::CurveRaster::drawRow (const juce::Image::BitmapData& data, int y) const
{
    AreaFill areaFiller { data, fillPixel, shades.data(), filled.data(), nullptr, {}, {} };
    area.replay (y, areaFiller);
    SolidFill outlineFiller { data, strokePixel, nullptr };
    outline.replay (y, outlineFiller);
}

void TVKLPCFilterResponse::ClipMask::build (juce::Rectangle<int> area, const juce::Path& path,
                                            const juce::AffineTransform& transform)
{
    bounds = area;
    weights.assign ((size_t) area.getWidth() * (size_t) area.getHeight(), 0);
    wholeRuns.assign ((size_t) area.getHeight(), {});

    if (area.isEmpty())
        return;

    // The framework's clip of a rectangle to the path.
    TVKEdgeRows shape;
    shape.build (area, path, transform);
    TVKEdgeRows rectangle;
    rectangle.build (area);
    table.buildClipped (rectangle, shape);
    WeightRecorder recorder { weights.data(), area.getWidth() };
    table.iterate (recorder);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        const auto* row = weights.data() + (size_t) y * (size_t) area.getWidth();
        const auto* end = row + area.getWidth();
        const auto* first = std::find (row, end, wholeWeight);
        const auto* last = std::find_if (first, end, [] (juce::uint16 w) { return w != wholeWeight; });
        wholeRuns[(size_t) y] = { (int) (first - row), (int) (last - row) };
    }
}

void TVKLPCFilterResponse::ClipMask::apply (juce::Image& image) const
{
    jassert (fits (image));
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < bounds.getHeight(); ++y)
        applyRow (data, y);
}

void TVKLPCFilterResponse::ClipMask::applyRow (const juce::Image::BitmapData& data, int y) const
{
    const auto width = bounds.getWidth();

    // Only the pixels the path does not cover whole: the blit onto nothing
    // leaves the others as they are.
    const auto cut = [] (juce::PixelARGB& pixel, juce::uint16 weight) noexcept
    {
        if (weight == wholeWeight)
            return;

        juce::PixelARGB out (0, 0, 0, 0);
        out.blend (pixel, weight);
        pixel = out;
    };

    auto* line = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y));
    const auto* row = weights.data() + (size_t) y * (size_t) width;
    const auto run = wholeRuns[(size_t) y];

    for (int x = 0; x < run.getStart(); ++x)
        cut (line[x], row[x]);

    for (int x = run.getEnd(); x < width; ++x)
        cut (line[x], row[x]);
}

juce::AffineTransform TVKLPCFilterResponse::toComposite() const noexcept
{
    return TVKDevicePixels { displayScale, devicePhase }.toCache();
}

juce::AffineTransform TVKLPCFilterResponse::toWaterfall (float age) const noexcept
{
    const auto s = displayScale;
    return juce::AffineTransform::scale (s).translated ((float) waterfallColumn + devicePhase.x + stepRight * age * s,
                                                        devicePhase.y - stepUp * age * s);
}

juce::ColourGradient TVKLPCFilterResponse::shadeGradient() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    return juce::ColourGradient (background.withAlpha ((juce::uint8) 0), 0.0f, h,
                                 background.withAlpha ((juce::uint8) 0x80), w, h - w, false);
}

bool TVKLPCFilterResponse::paintComposite (juce::Graphics& g)
{
    // The visible part of the waterfall with the shade and the live curve
    // already over it, so a paint is one blit where it was a blit, a gradient
    // over the whole area, two fills and a stroke, each with clips of its
    // own; rebuilt only when the waterfall or the curve has moved. The blend
    // is the framework's. Every layer is drawn at the window's pixels, so the
    // composite is copied onto them unresampled at any scale.
    const auto s = displayScale;
    const auto fw = compositeSize.x;
    const auto fh = compositeSize.y;

    if (! waterfall.isValid() || fw <= 0 || fh <= 0)
        return false;

    if (! shade.isValid() || shade.getWidth() != fw || shade.getHeight() != fh)
    {
        shade = juce::Image (juce::Image::ARGB, fw, fh, true);
        juce::Graphics sg (shade);
        sg.addTransform (toComposite());
        sg.setGradientFill (shadeGradient());
        sg.fillAll();
        composite = juce::Image (juce::Image::ARGB, fw, fh, false);
        cornerMask.build (composite.getBounds(), clipPath, toComposite());
        const juce::Image::BitmapData pixels (shade, juce::Image::BitmapData::readOnly);
        const auto rowOf = [&pixels] (int y)
        { return reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y)); };

        // Pixel (x, y) lies at x - y + fh - 1 along the diagonal.
        shadeDiagonal.resize ((size_t) (fw + fh - 1));

        for (int i = 0; i < (int) shadeDiagonal.size(); ++i)
            shadeDiagonal[(size_t) i] = rowOf (std::max (0, (fh - 1) - i))[std::max (0, i - (fh - 1))];

        for (int y = 0; y < fh && ! shadeDiagonal.empty(); ++y)
            if (! std::equal (rowOf (y), rowOf (y) + fw, shadeDiagonal.data() + (fh - 1 - y),
                              [] (auto a, auto b) { return a.getNativeARGB() == b.getNativeARGB(); }))
                shadeDiagonal.clear();

        compositeIsCurrent = false;
    }

    // Over what lies beneath wherever the composite lands on whole window
    // pixels: where it is drawn at them (any scale, when the context tells
    // where it lands), or at a whole scale. The window pixels along the edges
    // that the area covers only in part then take what lies beneath them
    // whole, which is what they show with nothing over them. Otherwise the
    // framework paints beneath each time.
    const auto overBackdrop = TVKDevicePixels { s, devicePhase }.isWhole() || TVKDevicePixels::of (g).has_value();

    if (overBackdrop && (! backdropIsCurrent || backdropRowStarts.size() != (size_t) fh + 1u ||
                         (! backdrop.empty() && backdrop.back().end != fw)))
    {
        // Opaque pixels, as a window's would be where nothing is painted.
        juce::Image beneath (juce::Image::RGB, fw, fh, true);
        {
            juce::Graphics context (beneath);
            context.addTransform (toComposite());
            paintWhatLiesBeneath (*this, context);
        }
        const juce::Image::BitmapData pixels (beneath, juce::Image::BitmapData::readOnly);
        backdrop.clear();
        backdropRowStarts.clear();

        for (int y = 0; y < fh; ++y)
        {
            backdropRowStarts.push_back (backdrop.size());
            const auto* row = reinterpret_cast<const juce::PixelRGB*> (pixels.getLinePointer (y));

            for (int x = 0; x < fw; ++x)
            {
                juce::PixelARGB colour;
                colour.set (row[x]);

                if (x == 0 || backdrop.back().colour.getNativeARGB() != colour.getNativeARGB())
                    backdrop.push_back ({ x + 1, colour });
                else
                    backdrop.back().end = x + 1;
            }
        }

        backdropRowStarts.push_back (backdrop.size());
        backdropIsCurrent = true;
        compositeIsCurrent = false;
    }

    const auto toArea = TVKDevicePixels { s, devicePhase }.fromCache();
    auto* renderer = TVKSoftwareRenderer::of (g);
    // A composite made anew for a paint of the whole area is made straight
    // in the window's pixels: one pass over them instead of a second image
    // written and then copied.
    const auto target = overBackdrop && ! compositeIsCurrent && renderer != nullptr
                            ? renderer->wholeOpaqueTarget (compositeSize, toArea)
                            : nullptr;

    if (! compositeIsCurrent)
    {
        if (liveOutlineScale != displayScale)
            buildLiveOutline();

        // The live curve on the shaded waterfall within the rounded corners,
        // as the layers took the clip one by one.
        if (const auto* clip = cornerMask.getTable(); liveRowsAreCurrent && clip != nullptr)
            liveRaster.build (liveAreaRows, liveOutlineRows, toComposite(), background, fillGradient, accent, *clip);
        else
            liveRaster.build (composite.getBounds(), livePath, liveOutline, toComposite(), background, fillGradient,
                              accent, cornerMask.getTable());

        const juce::Image::BitmapData over (shade, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData under (waterfall, juce::Image::BitmapData::readOnly);
        const auto made =
            target == nullptr
                ? std::make_unique<juce::Image::BitmapData> (composite, juce::Image::BitmapData::readWrite)
                : nullptr;
        const auto& out = target != nullptr ? *target : *made;
        const auto ox = waterfallColumn;
        const auto columns = std::clamp (waterfall.getWidth() - ox, 0, fw);
        const auto rows = std::min (fh, waterfall.getHeight());
        const auto diagonal = ! shadeDiagonal.empty();

        // Row by row, every layer while the row is at hand: the shade over
        // the waterfall, the corners' cut, the curve, and the backdrop. The
        // runs the live area covers whole take its opaque fill over anything,
        // so the layers beneath it are made only outside them.
        for (int y = 0; y < fh; ++y)
        {
            const auto* o = diagonal ? shadeDiagonal.data() + (fh - 1 - y)
                                     : reinterpret_cast<const juce::PixelARGB*> (over.getLinePointer (y));
            auto* d = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (y));
            const auto kept = y < rows ? columns : 0;
            const auto* u =
                kept > 0 ? reinterpret_cast<const juce::PixelARGB*> (under.getLinePointer (y)) + ox : nullptr;

            uncoveredRuns.clear();
            auto from = 0;
            liveRaster.forEachWholeRun (y,
                                        [this, &from] (int start, int end)
                                        {
                                            if (start > from)
                                                uncoveredRuns.emplace_back (from, start);

                                            from = std::max (from, end);
                                        });

            if (from < fw)
                uncoveredRuns.emplace_back (from, fw);

            for (const auto run : uncoveredRuns)
            {
                const auto blendEnd = std::clamp (kept, run.getStart(), run.getEnd());

                if (blendEnd > run.getStart())
                    blendRow (o + run.getStart(), u + run.getStart(), d + run.getStart(), blendEnd - run.getStart());

                std::copy (o + blendEnd, o + run.getEnd(), d + blendEnd);
            }

            cornerMask.applyRow (out, y);
            liveRaster.drawRow (out, y);

            if (overBackdrop)
            {
                // The framework's blend of the row over the backdrop's opaque
                // pixels, on whole words so that it vectorises: every pixel
                // comes out opaque. The live area's whole runs are opaque
                // already, and a blend over an opaque pixel leaves it.
                auto x = 0;
                auto next = uncoveredRuns.cbegin();

                for (auto index = backdropRowStarts[(size_t) y]; index < backdropRowStarts[(size_t) y + 1]; ++index)
                {
                    const auto [end, colour] = backdrop[index];

                    for (auto r = next; r != uncoveredRuns.cend() && r->getStart() < end; ++r)
                        if (const auto part = r->getIntersectionWith ({ x, end }); ! part.isEmpty())
                            blendRowOnto (d + part.getStart(), colour, part.getLength());

                    while (next != uncoveredRuns.cend() && next->getEnd() <= end)
                        ++next;

                    x = end;
                }
            }
        }

        // Made in the window, the composite image holds an older one.
        compositeIsCurrent = target == nullptr;
    }

    // The window left out what is beneath for this paint; from the next one
    // it paints it itself.
    if (! overBackdrop && isOpaque())
        paintWhatLiesBeneath (*this, g);

    if (target == nullptr && (! overBackdrop || renderer == nullptr || ! renderer->copyOpaqueImage (composite, toArea)))
        drawImageWithinClip (g, composite, toArea);

    // Opaque from the next paint: nothing beneath is painted for it then.
    if (isOpaque() != overBackdrop)
        setOpaque (overBackdrop);

    return true;
}

void TVKLPCFilterResponse::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Without a context that tells where it lands, as before: at the scale alone.
    const auto pixels = TVKDevicePixels::of (g).value_or (TVKDevicePixels { scale, {} });

    if (scale != displayScale || ! TVKDevicePixels { scale, pixels.phase }.matches ({ displayScale, devicePhase }))
    {
        displayScale = scale;
        devicePhase = pixels.phase;
        resized();
    }

    if (paintComposite (g))
        return;

    // The window left out what is beneath for this paint; from the next one
    // it paints it itself.
    if (isOpaque())
    {
        paintWhatLiesBeneath (*this, g);
        setOpaque (false);
    }

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (clipPath);

    if (waterfall.isValid())
        g.drawImageTransformed (waterfall, toWaterfall().inverted());

    g.setGradientFill (shadeGradient());
    g.fillAll();

    // The curve's area is rasterised once for both of its fills: clipped to
    // it, each fill covers what a fill of the path would.
    if (! livePath.isEmpty())
    {
        juce::Graphics::ScopedSaveState area (g);

        if (g.reduceClipRegion (livePath))
        {
            g.setColour (background);
            g.fillAll();
            g.setGradientFill (fillGradient);
            g.fillAll();
        }
    }

    // Drawn at another scale than the outline was flattened for.
    if (liveOutlineScale != displayScale)
        buildLiveOutline();

    g.setColour (accent);
    g.fillPath (liveOutline);
}
