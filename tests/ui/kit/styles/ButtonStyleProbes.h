#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "../KitImageProbes.h"
#include "StubProcessorInterface.h"
#include "ui/kit/TVKButton.h"

// Buttons painted through the framework's own paint call in a chosen state,
// offscreen, and the probes the painter tests read them with.
namespace orvia::test::styles
{
// The six looks every painter has.
enum class Look
{
    off,
    hovered,
    on,
    onHovered,
    pressed,
    disabled
};

inline const char* lookName (Look look)
{
    switch (look)
    {
        case Look::off:
            return "off";
        case Look::hovered:
            return "hovered";
        case Look::on:
            return "on";
        case Look::onHovered:
            return "on and hovered";
        case Look::pressed:
            return "pressed";
        case Look::disabled:
            return "disabled";
    }

    return "?";
}

inline constexpr Look allLooks[] { Look::off, Look::hovered, Look::on, Look::onHovered, Look::pressed, Look::disabled };

// An 8 x 8 green square, recolourable (the fill sits on the root's child).
inline constexpr const char* squareIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8">
  <rect x="0" y="0" width="8" height="8" fill="#00ff00"/>
</svg>)";

// A 16 x 4 bar, to tell a second icon from the first.
inline constexpr const char* barIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 4">
  <rect x="0" y="0" width="16" height="4" fill="#0000ff"/>
</svg>)";

inline TVKSVGIcon makeIcon (const char* text)
{
    return TVKSVGIcon (text, std::strlen (text));
}

// A button in one style, size and text, unparented.
struct StyledButton
{
    StyledButton (int styleNumber, int width, int height, const juce::String& text = {})
    {
        button.setButtonText (text);
        button.setStyle (styleNumber);
        button.setSize (width, height);
    }

    template <typename Style>
    Style& styleAs()
    {
        auto* style = dynamic_cast<Style*> (button.getStyle());
        EXPECT_NE (style, nullptr);
        return *style;
    }

    // The button in the state, painted as the framework paints it.
    juce::Image paint (bool on, bool over, bool down, bool enabled = true)
    {
        button.setEnabled (enabled);
        button.setToggleState (on, juce::dontSendNotification);
        button.setState (down ? juce::Button::buttonDown
                              : (over ? juce::Button::buttonOver : juce::Button::buttonNormal));
        return button.createComponentSnapshot (button.getLocalBounds(), false);
    }

    juce::Image paint (Look look)
    {
        switch (look)
        {
            case Look::off:
                return paint (false, false, false);
            case Look::hovered:
                return paint (false, true, false);
            case Look::on:
                return paint (true, false, false);
            case Look::onHovered:
                return paint (true, true, false);
            case Look::pressed:
                return paint (false, true, true);
            case Look::disabled:
                return paint (false, false, false, false);
        }

        return {};
    }

    StubProcessorInterface processor;
    TVKButton button { &processor };
};

inline bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 0)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Every colour channel of `c` lies between those of `a` and `b` (inclusive,
// give or take 2), and `c` is all but opaque (an edge pixel of a curve may
// miss a sliver).
inline bool colourBetween (juce::Colour c, juce::Colour a, juce::Colour b)
{
    const auto within = [] (int v, int x, int y) { return v >= std::min (x, y) - 2 && v <= std::max (x, y) + 2; };
    return within (c.getRed(), a.getRed(), b.getRed()) && within (c.getGreen(), a.getGreen(), b.getGreen()) &&
           within (c.getBlue(), a.getBlue(), b.getBlue()) && c.getAlpha() >= 0xE0;
}

// The alpha-weighted centre of the pixels in `area` that `select` accepts.
template <typename Select>
juce::Point<double> centroidWhere (const juce::Image& image, juce::Rectangle<int> area, Select select)
{
    double sum = 0.0, sumX = 0.0, sumY = 0.0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (! select (pixel))
                continue;

            const auto weight = static_cast<double> (pixel.getAlpha());
            sum += weight;
            sumX += weight * (x + 0.5);
            sumY += weight * (y + 0.5);
        }

    return sum > 0.0 ? juce::Point<double> (sumX / sum, sumY / sum) : juce::Point<double> (-1.0, -1.0);
}

// The smallest rectangle holding every pixel that `select` accepts (empty when none).
template <typename Select>
juce::Rectangle<int> boundsWhere (const juce::Image& image, Select select)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (select (image.getPixelAt (x, y)))
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }

    return right < 0 ? juce::Rectangle<int>()
                     : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}
} // namespace orvia::test::styles
