/*
 * Drawing and geometry helpers shared by the editor's components: faded lines, panels, inner
 * shadows, conic gradients, crescents, drag snapshots and images that stay sharp at any editor
 * scale. The sharp images rest on TVKDevicePixels, which records the scale and the fraction of a
 * pixel at which a point lands on the device. A cache image rendered for that scale and fraction
 * can be copied pixel for pixel, and drawImageWithinClip tests for that case before it falls back
 * to resampling. The remaining functions stand alone and keep no state between calls.
 */
#include "ui/kit/TVKDrawingUtilities.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKEditorInterface.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKSoftwareRenderer.h"

namespace
{
constexpr juce::juce_wchar sharpSign = 0x266F;
constexpr juce::juce_wchar flatSign = 0x266D;

// Positions along a faded line: the middle colour is reached at 40 % of its length and held until
// 60 %.
constexpr double fadeInEnd = 0.4;
constexpr double fadeOutStart = 0.6;

// Beyond the shape's bounds on every side, so the inverted shape's outer edge
// casts nothing inside.
constexpr float innerShadowMargin = 10.0f;

// How far one unit of rotation turns the conic gradient (1.25 is one turn),
// and the largest position below 1, which keeps the last table entry reachable
// without wrapping.
constexpr double conicRotationScale = 0.8;
constexpr double conicLastPosition = 0.99999988;

// A point this little short of a whole device pixel lies on it.
constexpr float wholePixelTolerance = TVKSoftwareRenderer::wholePixelTolerance;

// The crescent's outline is drawn in steps of a hundredth of a turn.
constexpr float crescentStep = juce::MathConstants<float>::twoPi / 100.0f;
// Half of the hundred steps in a full turn, so each side of the crescent spans exactly pi. It must
// change together with crescentStep.
constexpr int crescentHalfSteps = 50;

// The drag snapshot: twice the editor's scale, so it stays sharp on dense
// screens, and two-thirds opaque.
constexpr double snapshotOversampling = 2.0;
constexpr float snapshotAlpha = 0.667f;
} // namespace

void drawFadedLine (juce::Graphics& g, float y, float left, float right, juce::Colour edgeColour)
{
    // The constructor puts the edge colour at both ends and the added stops put grey in the
    // middle: a line from 0 to 200 is plain grey from 80 to 120.
    juce::ColourGradient gradient (edgeColour, left, y, edgeColour, right, y, false);
    gradient.addColour (fadeInEnd, TVKColours::grey5);
    gradient.addColour (fadeOutStart, TVKColours::grey5);
    g.setGradientFill (gradient);
    g.drawLine (left, y, right, y, 1.0f);
}

juce::AttributedString createAccidentalAttributedString (const juce::String& text, const juce::Font& font,
                                                         juce::Colour colour)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::left);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setLineSpacing (0.0f);

    // Symbols are set in points at two thirds of the text font's height: a height of 15 gives 10
    // points.
    const auto symbolFont = juce::Font (TVKFonts::symbolTypeface()).withPointHeight (font.getHeight() / 3.0f * 2.0f);

    // Characters are appended one by one because the font can change at any of them, as in a note
    // name followed by a sharp.
    for (auto character : text)
    {
        const auto isAccidental = character == sharpSign || character == flatSign;
        attributed.append (juce::String::charToString (character), isAccidental ? symbolFont : font, colour);
    }

    return attributed;
}

juce::String makeMacroKnobHelpText (juce::String number)
{
    return "Macro " + number + "\n\nUse the macro knobs to control the\nkey parameters in the preset.";
}

void drawGradientPanel (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize)
{
    const auto top = static_cast<float> (area.getY());
    const auto bottom = static_cast<float> (area.getBottom());
    const auto x = static_cast<float> (area.getX());

    g.setGradientFill ({ TVKColours::grey6, x, top, TVKColours::grey8, x, bottom, false });
    g.fillRoundedRectangle (area.toFloat(), cornerSize);

    // A one-pixel stroke is centred on its path, so the path is inset by half a pixel to keep the
    // stroke inside the area: for x = 10 and width 100 it runs from 10.5 to 109.5 and covers 10 to
    // 110. The limits at 0 keep an empty area from giving a negative size.
    g.setGradientFill ({ TVKColours::grey5, x, top, TVKColours::grey7, x, bottom, false });
    g.drawRoundedRectangle (x + 0.5f, top + 0.5f, static_cast<float> (juce::jmax (area.getWidth() - 1, 0)),
                            static_cast<float> (juce::jmax (area.getHeight() - 1, 0)), cornerSize, 1.0f);
}

// Casts the shadow of everything around the shape and keeps the part that falls inside it. The
// shape's own interior is not filled here, so the caller paints that first.
void drawInnerShadow (juce::Graphics& g, juce::Path shape, juce::DropShadow shadow)
{
    juce::Graphics::ScopedSaveState saved (g);

    auto outside = shape;
    outside.addRectangle (shape.getBounds().expanded (innerShadowMargin));
    // With the even-odd rule a point inside the shape lies within both outlines and counts as
    // empty, while a point between the shape and the larger rectangle counts as filled. This makes
    // a frame with a hole in the form of the shape.
    outside.setUsingNonZeroWinding (false);

    g.reduceClipRegion (shape);
    shadow.drawForPath (g, outside);
}

void drawConicGradient (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area,
                        float rotation)
{
    // An image needs at least one pixel in each direction.
    if (area.isEmpty())
        return;

    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::HeapBlock<juce::PixelARGB> table;
    // The table's length is chosen by the framework for this gradient, so positions are scaled by
    // the returned count instead of a fixed size.
    const auto entries = gradient.createLookupTable (juce::AffineTransform(), table);
    const auto lastEntry = static_cast<double> (entries - 1);
    // Integer division puts the centre on a pixel: a width of 5 at x = 0 gives 2. At that pixel dx
    // and dy are both 0, for which atan2 is defined and returns 0.
    const auto centreX = area.getX() + area.getWidth() / 2;
    const auto centreY = area.getY() + area.getHeight() / 2;
    const auto offset = static_cast<double> (rotation) * conicRotationScale;

    {
        // The inner block ends the pixel access before the image is drawn, since some image types
        // write their data back only when this object is destroyed.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int row = 0; row < area.getHeight(); ++row)
        {
            const auto dy = static_cast<double> (area.getY() + row - centreY);

            for (int column = 0; column < area.getWidth(); ++column)
            {
                const auto dx = static_cast<double> (area.getX() + column - centreX);
                // Turns the angle into a fraction of a turn that starts at the left and runs
                // clockwise on screen: directly above the centre it is 0.25. A rotation of 0.5
                // adds 0.4 and makes that 0.65.
                auto t = (std::atan2 (dy, dx) + juce::MathConstants<double>::pi) / juce::MathConstants<double>::twoPi +
                         offset;
                // Taking away the floor wraps any rotation, negative ones included, into a single
                // turn. The limit then keeps the position within the table.
                t = juce::jlimit (0.0, conicLastPosition, t - std::floor (t));
                *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (column, row)) =
                    table[juce::roundToInt (t * lastEntry)];
            }
        }
    }

    g.drawImageTransformed (
        image, juce::AffineTransform::translation (static_cast<float> (area.getX()), static_cast<float> (area.getY())));
}

// Built around the origin with the crescent on the right: down-to-up along an ellipse with
// half-width innerRadiusX, then back down along the circle. An innerRadiusX of 0 gives a half
// disc, one equal to radius gives no area, and a negative one bulges past the half.
juce::Path createCrescentPath (float centreX, float centreY, float innerRadiusX, float radius, float angle)
{
    juce::Path path;
    path.startNewSubPath (0.0f, radius);

    for (int i = 1; i < crescentHalfSteps; ++i)
    {
        const auto a = static_cast<float> (i) * crescentStep;
        path.lineTo (std::sin (a) * innerRadiusX, std::cos (a) * radius);
    }

    // Starts at exactly pi, the top point where both curves meet, which is why the first loop
    // stops one step before it. closeSubPath adds the last piece to the bottom point.
    for (int j = 0; j < crescentHalfSteps; ++j)
    {
        const auto a = juce::MathConstants<float>::pi - static_cast<float> (j) * crescentStep;
        path.lineTo (std::sin (a) * radius, std::cos (a) * radius);
    }

    path.closeSubPath();
    // The rotation comes first, while the centre is still the origin; after the move it would
    // swing the crescent around the component's corner.
    path.applyTransform (juce::AffineTransform::rotation (angle).translated (centreX, centreY));
    return path;
}

// Narrows the caller's area in place and also returns a copy of the result. The longer side is the
// axis, and a square counts as horizontal. A range of 0.25 to 0.75 on an area at x = 10 with width
// 200 gives x = 60 and width 100.
juce::Rectangle<float> mapRangeOntoRectangle (juce::Range<float> range, juce::Rectangle<float>& area)
{
    const auto vertical = area.getWidth() < area.getHeight();
    auto start = range.getStart();
    auto end = range.getEnd();

    // Upwards on a vertical area: 0 is the bottom.
    if (vertical)
    {
        start = 1.0f - start;
        end = 1.0f - end;
    }

    start = juce::jlimit (0.0f, 1.0f, start);
    end = juce::jlimit (0.0f, 1.0f, end);
    // Flipping a vertical range reverses its ends, so they are sorted again: 0 to 0.3 becomes 1
    // and 0.7, which on a height of 100 is y = 70 and length 30. A range wholly outside 0 to 1 has
    // been clamped to a single edge and gives length 0.
    const auto lo = juce::jmin (start, end);
    const auto hi = juce::jmax (start, end);

    if (vertical)
    {
        const auto y = area.getY() + lo * area.getHeight();
        const auto length = (hi - lo) * area.getHeight();
        area.setY (y);
        area.setHeight (length);
    }
    else
    {
        const auto x = area.getX() + lo * area.getWidth();
        const auto length = (hi - lo) * area.getWidth();
        area.setX (x);
        area.setWidth (length);
    }

    return area;
}

void startDragWithSnapshot (juce::Component& source, const juce::var& description, const juce::MouseEvent& e)
{
    auto* editor = TVKEditorInterface::findEnclosing (source).editor;
    const auto scale = editor != nullptr ? editor->getEditorScaleFactor() : 1.0;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&source);

    // Dragging needs a container among the source's parents; this check comes before the cost of
    // rendering the snapshot.
    if (container == nullptr)
        return;

    // An opaque component can give a snapshot without an alpha channel, and fading needs one,
    // hence the conversion to ARGB.
    auto snapshot =
        source
            .createComponentSnapshot (source.getLocalBounds(), true, static_cast<float> (scale * snapshotOversampling))
            .convertedToFormat (juce::Image::ARGB);
    snapshot.multiplyAllAlphas (snapshotAlpha);

    // The event may belong to a child of the source, so its position is first brought into the
    // source's coordinates.
    const auto grabbed = e.getEventRelativeTo (&source).getPosition();
    // The offset leads from the pointer back to the image's corner, in editor-scaled units without
    // the oversampling, which ScaledImage divides out again. At scale 1.5, a grab at (10, 4) gives
    // (-15, -6) while the image itself holds 3 pixels per unit.
    const juce::Point<int> offset (-juce::roundToInt (scale * grabbed.x), -juce::roundToInt (scale * grabbed.y));

    container->startDragging (description, &source, juce::ScaledImage (snapshot, snapshotOversampling), false, &offset);
}

// Descendants come before their own parent, and siblings keep their back-to-front order. The
// component passed in is not part of the result.
std::vector<juce::Component*> collectAllChildComponents (juce::Component& parent)
{
    std::vector<juce::Component*> result;

    for (auto* child : parent.getChildren())
    {
        const auto below = collectAllChildComponents (*child);
        result.insert (result.end(), below.begin(), below.end());
        result.push_back (child);
    }

    return result;
}

void TVKScaledImage::rescale()
{
    if (data == nullptr || bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return;

    // Decoding goes through the framework's shared image cache. The flag is cleared even when
    // decoding fails, so bad data is not tried again at every rescale.
    if (needsLoad)
    {
        sourceImage = juce::ImageCache::getFromMemory (data, dataSize);
        needsLoad = false;
    }

    const TVKDevicePixels pixels { pixelScale, pixelPhase };
    const auto whole = pixels.isWhole();
    // At scale 2, bounds of 24 x 16 give 48 x 32 pixels. At scale 1.5 and phase 0.5, a width of 15
    // needs 22.5 + 0.5 = 23 pixels, since the phase counts towards the extent.
    const auto size = whole ? juce::Point<int> (juce::roundToInt (bounds.getWidth() * pixelScale),
                                                juce::roundToInt (bounds.getHeight() * pixelScale))
                            : pixels.cacheSize (bounds.getWidth(), bounds.getHeight());

    // Data that does not decode, or a size that rounds to nothing, leaves the
    // last image in place.
    if (! sourceImage.isValid() || size.x <= 0 || size.y <= 0)
        return;

    if (whole)
    {
        scaledImage = sourceImage.rescaled (size.x, size.y, juce::Graphics::highResamplingQuality);
        return;
    }

    // Between whole scales: the bounds' size times the scale exactly, placed
    // at the fraction of a pixel where the bounds land.
    juce::Image image (juce::Image::ARGB, size.x, size.y, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (
        sourceImage, juce::AffineTransform::scale (bounds.getWidth() * pixelScale / (float) sourceImage.getWidth(),
                                                   bounds.getHeight() * pixelScale / (float) sourceImage.getHeight())
                         .translated (pixelPhase));
    scaledImage = image;
}

// Chooses between a plain copy and a resampled draw. A copy is possible when each image pixel
// falls exactly on one device pixel; it then handles just the part of the image under the clip.
void drawImageWithinClip (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform,
                          const std::vector<juce::Range<int>>* inkedColumns)
{
    const auto blits = [&]
    {
        if (! image.isValid())
            return false;

        if (const auto device = TVKSoftwareRenderer::deviceTransformOf (g))
            return TVKSoftwareRenderer::landsOnWholePixels (transform.followedBy (*device),
                                                            { image.getWidth(), image.getHeight() });

        // A context that does not tell where it lands: a whole scale only.
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto isWhole = [] (float v) { return v == std::floor (v); };
        // The comparisons are exact, so a near miss is resampled. On a context of scale 2, an
        // image drawn at scale 0.5 and offset 3.5 passes: 0.5 * 2 is 1 and 3.5 * 2 is the whole
        // pixel 7.
        return isWhole (scale) && transform.mat01 == 0.0f && transform.mat10 == 0.0f &&
               transform.mat00 * scale == 1.0f && transform.mat11 * scale == 1.0f &&
               isWhole (transform.mat02 * scale) && isWhole (transform.mat12 * scale);
    }();

    if (! blits)
    {
        g.drawImageTransformed (image, transform);
        return;
    }

    // In the kit's window contexts the blend runs several pixels at a time.
    if (auto* renderer = TVKSoftwareRenderer::of (g);
        renderer != nullptr && renderer->blendImage (image, transform, inkedColumns))
        return;

    // A pixel of margin: the clip's bounds round outwards, the blit must not fall short.
    const auto needed = g.getClipBounds()
                            .toFloat()
                            .transformedBy (transform.inverted())
                            .getSmallestIntegerContainer()
                            .expanded (1)
                            .getIntersection (image.getBounds());

    // The clip does not touch the image, so there is nothing to draw.
    if (needed.isEmpty())
        return;

    // At the lowest quality the framework rounds a translation a rounding
    // error off whole pixels to them and blits; at any other it resamples.
    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The cut-out starts at its own (0, 0), so it is first moved back to its place in the full
    // image and then takes the caller's transform.
    g.drawImageTransformed (
        image.getClippedImage (needed),
        juce::AffineTransform::translation ((float) needed.getX(), (float) needed.getY()).followedBy (transform));
}

// Gives no value for a rotated, sheared, mirrored or unevenly scaled context, nor when the device
// transform is unknown; callers must handle that case. Writing the scale check as a negated
// comparison also rejects NaN.
std::optional<TVKDevicePixels> TVKDevicePixels::of (juce::Graphics& g, juce::Point<float> point)
{
    const auto device = TVKSoftwareRenderer::deviceTransformOf (g);

    if (! device.has_value() || device->mat01 != 0.0f || device->mat10 != 0.0f || ! (device->mat00 > 0.0f) ||
        std::abs (device->mat00 - device->mat11) > device->mat00 * 1.0e-6f)
        return std::nullopt;

    auto at = point;
    device->transformPoint (at.x, at.y);
    // A point a rounding error short of a whole pixel lies on it.
    const auto fraction = [] (float v)
    {
        // Adding the tolerance before the floor lifts a value just short of 12 to the whole pixel
        // 12. The difference is then slightly negative, and the limit turns it into a phase of 0.
        const auto whole = std::floor (v + wholePixelTolerance);
        return std::max (0.0f, v - whole);
    };

    return TVKDevicePixels { device->mat00, { fraction (at.x), fraction (at.y) } };
}

// Leads from units measured from the recorded point to pixels of the cache image: at scale 1.5 and
// phase 0.25, 10 becomes 15.25.
juce::AffineTransform TVKDevicePixels::toCache() const noexcept
{
    return juce::AffineTransform::scale (scale).translated (phase);
}

// The inverse of toCache, with the steps undone in reverse order: 15.25 less 0.25 is 15, and
// divided by 1.5 that is 10 again.
juce::AffineTransform TVKDevicePixels::fromCache() const noexcept
{
    return juce::AffineTransform::translation (-phase).scaled (1.0f / scale);
}

// Rounds up so that a partly covered last pixel gets its place: a width of 10 at scale 1.5 and
// phase 0.25 ends at 15.25 and needs 16 pixels. The tolerance stops a rounding error from adding
// an empty column or row.
juce::Point<int> TVKDevicePixels::cacheSize (float width, float height) const noexcept
{
    const auto extent = [] (float from, float length)
    { return std::max (0, (int) std::ceil (from + length - wholePixelTolerance)); };
    return { extent (phase.x, width * scale), extent (phase.y, height * scale) };
}

// Tells whether a cache rendered for one placement can serve another. The scale must be identical
// because a difference in it grows across the image, while a tiny shift of phase stays tiny.
bool TVKDevicePixels::matches (const TVKDevicePixels& other) const noexcept
{
    return scale == other.scale && std::abs (phase.x - other.phase.x) <= wholePixelTolerance &&
           std::abs (phase.y - other.phase.y) <= wholePixelTolerance;
}

bool TVKDevicePixels::isWhole() const noexcept
{
    return scale == std::floor (scale) && phase.isOrigin();
}

// Repaints, in the component's own coordinates, what is behind it: from the top level down, each
// ancestor's own painting and then the siblings behind the branch that leads to the component. The
// component itself is not painted.
void paintWhatLiesBeneath (juce::Component& component, juce::Graphics& g)
{
    std::vector<juce::Component*> chain;

    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        chain.push_back (c);

    std::reverse (chain.begin(), chain.end());

    // The top level's coordinates: what each component's bounds and transform
    // lead to, undone from the component up.
    const auto toParent = [] (const juce::Component& c)
    { return juce::AffineTransform::translation ((float) c.getX(), (float) c.getY()).followedBy (c.getTransform()); };
    auto toTop = juce::AffineTransform();

    // Runs from the component up to the top level's direct child. The top level's own position is
    // left out, because its coordinates are the ones wanted. For a component without a parent the
    // loop does not run.
    for (size_t i = chain.size() - 1; i > 0; --i)
        toTop = toTop.followedBy (toParent (*chain[i]));

    juce::Graphics::ScopedSaveState saved (g);
    // The context arrives in the component's coordinates; the inverse moves it to the top level's,
    // from where the loop steps down again one component at a time.
    g.addTransform (toTop.inverted());

    for (size_t i = 0; i + 1 < chain.size(); ++i)
    {
        auto& ancestor = *chain[i];
        auto* next = chain[i + 1];

        {
            // Clips, transforms and colours that the ancestor sets while painting end with this
            // block and do not reach its children.
            juce::Graphics::ScopedSaveState own (g);
            ancestor.paint (g);
        }

        for (auto* sibling : ancestor.getChildren())
        {
            // Children are listed back to front, so what follows the branch lies in front of it
            // and must not appear.
            if (sibling == next)
                break;

            if (! sibling->isVisible())
                continue;

            juce::Graphics::ScopedSaveState behind (g);
            g.addTransform (toParent (*sibling));

            // An empty clip means the sibling is out of sight and its whole subtree can be
            // skipped. Passing false keeps the sibling's own transparency.
            if (g.reduceClipRegion (sibling->getLocalBounds()))
                sibling->paintEntireComponent (g, false);
        }

        // Made outside the inner saved states on purpose: this transform and clip build up from
        // level to level until the outermost state is restored.
        g.addTransform (toParent (*next));

        // Once an ancestor's bounds leave no clip, nothing deeper can show either.
        if (! g.reduceClipRegion (next->getLocalBounds()))
            return;
    }
}
