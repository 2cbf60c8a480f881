#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// Offscreen rendering and pixel probes for the kit's drawing tests: no
// window, no display.
namespace orvia::test
{
// A cleared ARGB image of the given size, painted by `paint`.
inline juce::Image renderImage (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

inline int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

// Pixels in `area` (the whole image when empty) whose alpha exceeds `threshold`.
inline int countInked (const juce::Image& image, juce::Rectangle<int> area = {}, int threshold = 0)
{
    if (area.isEmpty())
        area = image.getBounds();

    area = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (alphaAt (image, x, y) > threshold)
                ++count;

    return count;
}

// The alpha-weighted centre of the image's pixels (pixel centres at +0.5).
inline juce::Point<double> alphaCentroid (const juce::Image& image)
{
    double sum = 0.0, sumX = 0.0, sumY = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto alpha = static_cast<double> (alphaAt (image, x, y));
            sum += alpha;
            sumX += alpha * (x + 0.5);
            sumY += alpha * (y + 0.5);
        }

    return sum > 0.0 ? juce::Point<double> (sumX / sum, sumY / sum) : juce::Point<double>();
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace orvia::test
