#pragma once

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "../KitImageProbes.h"
#include "StubProcessorInterface.h"
#include "ui/kit/TVKButton.h"

// Painters of the text, tab and navigation styles: a button of one style and size painted offscreen through its
// painter, with the hover and press flags the framework would pass; pixel probes by colour.
namespace orvia::test::rows
{
// A 10 x 10 square whose fill recolours: placement and colour probes.
inline constexpr const char* squareIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
  <rect x="0" y="0" width="10" height="10" fill="#00ff00"/>
</svg>)";

inline TVKSVGIcon makeSquareIcon()
{
    return TVKSVGIcon (squareIconSvg, std::strlen (squareIconSvg));
}

struct StyledButton
{
    StyledButton (int styleNumber, int width, int height, const juce::String& text = {})
    {
        button.setButtonText (text);
        button.setBounds (0, 0, width, height);
        button.setStyle (styleNumber);
    }

    template <typename Style>
    Style& style()
    {
        auto* typed = dynamic_cast<Style*> (button.getStyle());
        EXPECT_NE (typed, nullptr);
        return *typed;
    }

    void setOn (bool on) { button.setToggleState (on, juce::dontSendNotification); }

    juce::Image paint (bool highlighted = false, bool down = false)
    {
        return renderImage (button.getWidth(), button.getHeight(),
                            [&] (juce::Graphics& g) { button.getStyle()->paint (g, highlighted, down); });
    }

    StubProcessorInterface processor;
    TVKButton button { &processor };
};

// Whether two colours differ by at most `tolerance` in every channel.
inline bool closeTo (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Pixels of `colour` (opaque, within the tolerance) in `area`, and their centre.
struct ColourPatch
{
    int count = 0;
    juce::Point<double> centre;
};

inline ColourPatch findColour (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {},
                               int tolerance = 2)
{
    if (area.isEmpty())
        area = image.getBounds();

    area = area.getIntersection (image.getBounds());
    ColourPatch patch;
    double sumX = 0.0, sumY = 0.0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (closeTo (image.getPixelAt (x, y), colour, tolerance))
            {
                ++patch.count;
                sumX += x + 0.5;
                sumY += y + 0.5;
            }

    if (patch.count > 0)
        patch.centre = { sumX / patch.count, sumY / patch.count };

    return patch;
}

inline std::string describe (juce::Colour colour)
{
    return colour.toDisplayString (true).toStdString();
}
} // namespace orvia::test::rows
