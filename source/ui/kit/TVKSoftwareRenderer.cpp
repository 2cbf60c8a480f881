#include "ui/kit/TVKSoftwareRenderer.h"

#include <algorithm>
#include <cmath>

TVKSoftwareRenderer* TVKSoftwareRenderer::of (juce::Graphics& g) noexcept
{
    return dynamic_cast<TVKSoftwareRenderer*> (&g.getInternalContext());
}

bool TVKSoftwareRenderer::copyOpaqueImage (const juce::Image& image, const juce::AffineTransform& transform)
{
    auto& state = *stack;

    if (state.clip == nullptr)
        return true;

    using Rectangles = juce::RenderingHelpers::SoftwareRendererSavedState::RectangleListRegionType;
    const auto* rectangles = dynamic_cast<const Rectangles*> (state.clip.get());
    const auto total = state.transform.getTransformWith (transform);
    const auto x = std::round (total.getTranslationX());
    const auto y = std::round (total.getTranslationY());
    const auto source = image.getFormat();
    const auto target = state.image.getFormat();

    if (rectangles == nullptr || ! image.isValid() || state.fillType.colour.getAlpha() != 0xff || total.mat00 != 1.0f ||
        total.mat11 != 1.0f || total.mat01 != 0.0f || total.mat10 != 0.0f || x != total.getTranslationX() ||
        y != total.getTranslationY() || source != juce::Image::ARGB ||
        (target != juce::Image::ARGB && target != juce::Image::RGB))
        return false;

    const auto placed = image.getBounds().translated ((int) x, (int) y);
    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (state.image, juce::Image::BitmapData::readWrite);

    if (from.pixelStride != (int) sizeof (juce::PixelARGB) ||
        to.pixelStride !=
            (target == juce::Image::ARGB ? (int) sizeof (juce::PixelARGB) : (int) sizeof (juce::PixelRGB)))
        return false;

    for (const auto& rectangle : rectangles->clip)
    {
        const auto area = rectangle.getIntersection (placed).getIntersection (state.image.getBounds());

        for (int row = area.getY(); row < area.getBottom(); ++row)
        {
            const auto* in = reinterpret_cast<const juce::PixelARGB*> (
                from.getPixelPointer (area.getX() - placed.getX(), row - placed.getY()));

            if (target == juce::Image::ARGB)
            {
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
