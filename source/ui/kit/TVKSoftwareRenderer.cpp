/*
 * Draws pictures by working directly on the pixels of JUCE's software renderer when they land
 * unscaled on whole device pixels. placeOnWholePixels makes that decision for copyOpaqueImage,
 * blendImage and wholeOpaqueTarget. A false or null result from these comes before any pixel is
 * changed, so the caller can still draw by another route. All three work on the current state of
 * the renderer's stack, with its clip, transform and target image.
 */
#include "ui/kit/TVKSoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/kit/TVKPixelBlends.h"

namespace
{
#if TVK_WIDE_PIXEL_BLENDS
// The whole groups of eight of blendPixels; the number of pixels done.
__attribute__ ((target ("avx2"))) int blendPixelsWide (const juce::PixelARGB* over, juce::PixelARGB* onto,
                                                       int count) noexcept
{
    // Ends at the largest multiple of eight not above count, 24 for 29 pixels; blendPixels goes on
    // from there.
    auto i = 0;

    for (; i + 8 <= count; i += 8)
    {
        const auto o = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (over + i));

        // Nothing over them leaves the pixels as they are: a picture that is
        // mostly clear (a curve, a bar faded out) costs little more than a read.
        if (_mm256_testz_si256 (o, o))
            continue;

        auto* at = reinterpret_cast<__m256i*> (onto + i);
        _mm256_storeu_si256 (at, TVKPixelBlends::blendOver8 (_mm256_loadu_si256 (at), o));
    }

    return i;
}

#endif

using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using Rectangles = SavedState::RectangleListRegionType;

// Where `size` pixels drawn through `transform` land in the state's image,
// when an opaque draw there can be done as plain pixel work: a rectangle-list
// clip and whole device pixels, unscaled.
struct WholePixelPlacement
{
    // Refers to the clip owned by the state, so a placement must not outlive that state or a
    // change of its clip.
    const Rectangles& rectangles;
    juce::Rectangle<int> placed;
};

std::optional<WholePixelPlacement> placeOnWholePixels (const SavedState& state, juce::Point<int> size,
                                                       const juce::AffineTransform& transform)
{
    const auto* rectangles = dynamic_cast<const Rectangles*> (state.clip.get());

    // The cast also gives null for a state without a clip, so that case ends here too. The alpha
    // of the fill colour is the opacity at which images are drawn; anything below full needs real
    // blending.
    if (rectangles == nullptr || size.x <= 0 || size.y <= 0 || state.fillType.colour.getAlpha() != 0xff)
        return std::nullopt;

    // The picture's own transform combined with the state's, which gives positions in the target
    // image.
    const auto total = state.transform.getTransformWith (transform);

    if (! TVKSoftwareRenderer::landsOnWholePixels (total, size))
        return std::nullopt;

    return WholePixelPlacement { *rectangles,
                                 { (int) std::round (total.getTranslationX()),
                                   (int) std::round (total.getTranslationY()), size.x, size.y } };
}

// The framework's renderers keep their state stack protected; a pointer to
// that member, formed through a class derived from them, reads it on any of
// them.
struct StackAccess : juce::LowLevelGraphicsSoftwareRenderer
{
    // The type of this pointer names the class that declares stack, not StackAccess, so it can be
    // applied to a renderer that is no StackAccess.
    static constexpr auto stackMember = &StackAccess::stack;
};
} // namespace

// Null when the context is of another kind, such as a plain software renderer.
TVKSoftwareRenderer* TVKSoftwareRenderer::of (juce::Graphics& g) noexcept
{
    return dynamic_cast<TVKSoftwareRenderer*> (&g.getInternalContext());
}

std::optional<juce::AffineTransform> TVKSoftwareRenderer::deviceTransformOf (juce::Graphics& g)
{
    // Unlike of, this accepts JUCE's own software renderer as well.
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());

    if (renderer == nullptr)
        return std::nullopt;

    return (renderer->*StackAccess::stackMember)->transform.getTransform();
}

bool TVKSoftwareRenderer::landsOnWholePixels (const juce::AffineTransform& total, juce::Point<int> size) noexcept
{
    // An error in the scale grows with the distance from the origin, so it is measured at the far
    // edge: a factor of 1.001 is off by 0.01 over 10 pixels but by a whole pixel over 1000. The 1
    // keeps the test meaningful for an empty size.
    const auto extent = (float) std::max ({ size.x, size.y, 1 });
    const auto near = [] (float value, float target) { return std::abs (value - target) <= wholePixelTolerance; };
    const auto nearWhole = [&near] (float value) { return near (value, std::round (value)); };

    return near (total.mat00 * extent, extent) && near (total.mat11 * extent, extent) &&
           near (total.mat01 * extent, 0.0f) && near (total.mat10 * extent, 0.0f) && nearWhole (total.mat02) &&
           nearWhole (total.mat12);
}

bool TVKSoftwareRenderer::copyOpaqueImage (const juce::Image& image, const juce::AffineTransform& transform)
{
    auto& state = *stack;

    // No clip means that nothing is visible, so the work counts as done. This has to come before
    // placeOnWholePixels, which answers a missing clip with a refusal.
    if (state.clip == nullptr)
        return true;

    const auto source = image.getFormat();
    const auto target = state.image.getFormat();
    const auto placement = placeOnWholePixels (state, { image.getWidth(), image.getHeight() }, transform);

    if (! placement.has_value() || ! image.isValid() || source != juce::Image::ARGB ||
        (target != juce::Image::ARGB && target != juce::Image::RGB))
        return false;

    const auto placed = placement->placed;
    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (state.image, juce::Image::BitmapData::readWrite);

    // The rows are read and written through casts to these pixel types, which is valid only if the
    // pixels are packed at exactly that stride.
    if (from.pixelStride != (int) sizeof (juce::PixelARGB) ||
        to.pixelStride !=
            (target == juce::Image::ARGB ? (int) sizeof (juce::PixelARGB) : (int) sizeof (juce::PixelRGB)))
        return false;

    for (const auto& rectangle : placement->rectangles.clip)
    {
        // Raw pointers know no clipping, so the area is cut to the clip, the picture and the
        // target image before any address is formed.
        const auto area = rectangle.getIntersection (placed).getIntersection (state.image.getBounds());

        for (int row = area.getY(); row < area.getBottom(); ++row)
        {
            // With the picture placed at x = 10 and an area that starts at 30, reading starts in
            // column 20 of the picture.
            const auto* in = reinterpret_cast<const juce::PixelARGB*> (
                from.getPixelPointer (area.getX() - placed.getX(), row - placed.getY()));

            if (target == juce::Image::ARGB)
            {
                // The pixels replace what was there, alpha included. Nothing checks that the
                // picture is opaque; the caller must see to it.
                std::copy_n (in, area.getWidth(),
                             reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (area.getX(), row)));
            }
            else
            {
                auto* out = reinterpret_cast<juce::PixelRGB*> (to.getPixelPointer (area.getX(), row));

                for (int i = 0; i < area.getWidth(); ++i)
                    out[i].set (in[i]);
            }
        }
    }

    return true;
}

std::unique_ptr<juce::Image::BitmapData> TVKSoftwareRenderer::wholeOpaqueTarget (juce::Point<int> size,
                                                                                 const juce::AffineTransform& transform)
{
    auto& state = *stack;
    const auto placement = placeOnWholePixels (state, size, transform);

    if (! placement.has_value() || state.image.getFormat() != juce::Image::ARGB)
        return nullptr;

    const auto placed = placement->placed;

    // The caller writes through the result without clipping, so the whole rectangle has to lie
    // inside both the image and the clip; a partial overlap gives null.
    if (! state.image.getBounds().contains (placed) || ! placement->rectangles.clip.containsRectangle (placed))
        return nullptr;

    // The view covers only the placed rectangle, so its pixel 0, 0 is the picture's top left
    // corner.
    auto target =
        std::make_unique<juce::Image::BitmapData> (state.image, placed.getX(), placed.getY(), placed.getWidth(),
                                                   placed.getHeight(), juce::Image::BitmapData::readWrite);

    if (target->pixelStride != (int) sizeof (juce::PixelARGB))
        return nullptr;

    return target;
}

void TVKSoftwareRenderer::blendPixels (const juce::PixelARGB* over, juce::PixelARGB* onto, int count) noexcept
{
    // The stages share this index and each goes on where the last one stopped. With all of them
    // built in and running, 29 pixels are done as 24 in eights, 4 in one group of four and 1
    // singly.
    auto i = 0;
#if TVK_WIDE_PIXEL_BLENDS
    if (TVKPixelBlends::runsWide)
        i = blendPixelsWide (over, onto, count);
#endif
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4)
    {
        const auto o = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (over + i));

        // All 16 mask bits are set only when the four pixels are entirely zero, and blending those
        // would change nothing.
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (o, _mm_setzero_si128())) == 0xffff)
            continue;

        auto* at = reinterpret_cast<__m128i*> (onto + i);
        _mm_storeu_si128 (at, TVKPixelBlends::blendOver4 (_mm_loadu_si128 (at), o));
    }
#endif
    for (; i < count; ++i)
        onto[i].blend (over[i]);
}

// inkedColumns, when given, needs one entry for each row of the picture, in the picture's own
// columns; the index is not checked. Null means that the rows are blended in full.
bool TVKSoftwareRenderer::blendImage (const juce::Image& image, const juce::AffineTransform& transform,
                                      const std::vector<juce::Range<int>>* inkedColumns)
{
    auto& state = *stack;

    if (state.clip == nullptr)
        return true;

    const auto placement = placeOnWholePixels (state, { image.getWidth(), image.getHeight() }, transform);

    if (! placement.has_value() || ! image.isValid() || image.getFormat() != juce::Image::ARGB ||
        state.image.getFormat() != juce::Image::ARGB)
        return false;

    const auto placed = placement->placed;
    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (state.image, juce::Image::BitmapData::readWrite);

    if (from.pixelStride != (int) sizeof (juce::PixelARGB) || to.pixelStride != (int) sizeof (juce::PixelARGB))
        return false;

    for (const auto& rectangle : placement->rectangles.clip)
    {
        const auto area = rectangle.getIntersection (placed).getIntersection (state.image.getBounds());

        for (int row = area.getY(); row < area.getBottom(); ++row)
        {
            // Moves the columns from the target's coordinates to the picture's. An area from 30 to
            // 80 with the picture at 10 becomes 20 to 70, and ink from 0 to 40 narrows that to 20
            // to 40.
            auto columns = juce::Range<int> (area.getX(), area.getRight()) - placed.getX();

            if (inkedColumns != nullptr)
                columns = columns.getIntersectionWith ((*inkedColumns)[(size_t) (row - placed.getY())]);

            if (columns.isEmpty())
                continue;

            // The picture is read at its own columns, while the target needs the placement added
            // back: column 20 goes to 30 in the example above.
            blendPixels (
                reinterpret_cast<const juce::PixelARGB*> (
                    from.getPixelPointer (columns.getStart(), row - placed.getY())),
                reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (columns.getStart() + placed.getX(), row)),
                columns.getLength());
        }
    }

    return true;
}
