#include "ui/effects/TVKEffectIcons.h"
#include "ui/kit/TVKColours.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
// An open ring (gap of 80 degrees at the top) with a bar through the gap.
constexpr char powerSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#E4E4EB\" d=\"M17.14 6.87A8 8 0 1 1 6.86 6.87L8.14 8.4A6 6 0 1 0 15.86 8.4Z\"/>"
    "<rect fill=\"#E4E4EB\" x=\"11\" y=\"2.5\" width=\"2\" height=\"9.5\" rx=\"1\"/>"
    "</svg>";

#define TVK_ICON_44(body)                                                                                              \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"44\" height=\"44\" viewBox=\"0 0 44 44\">" body "</svg>"

// Delay: three echoes fading to the right.
constexpr char delaySvg[] = TVK_ICON_44 ("<circle fill=\"#FFFFFF\" cx=\"11\" cy=\"22\" r=\"6\"/>"
                                         "<circle fill=\"#FFFFFF\" fill-opacity=\"0.7\" cx=\"24\" cy=\"22\" r=\"4.5\"/>"
                                         "<circle fill=\"#FFFFFF\" fill-opacity=\"0.4\" cx=\"35\" cy=\"22\" r=\"3\"/>");
// Distortion: a square-clipped wave.
constexpr char distortionSvg[] =
    TVK_ICON_44 ("<path fill=\"#FFFFFF\" d=\"M6 24h6V12h10v20h10V20h6v4h-4v12H20V16h-6v12H6z\"/>");
// Reverb: nested arcs spreading from a point.
constexpr char reverbSvg[] =
    TVK_ICON_44 ("<circle fill=\"#FFFFFF\" cx=\"10\" cy=\"22\" r=\"3\"/>"
                 "<path fill=\"#FFFFFF\" d=\"M16 12a14 14 0 0 1 0 20l-1.6-1.4a12 12 0 0 0 0-17.2z\"/>"
                 "<path fill=\"#FFFFFF\" d=\"M23 7a20 20 0 0 1 0 30l-1.6-1.4a18 18 0 0 0 0-27.2z\"/>"
                 "<path fill=\"#FFFFFF\" d=\"M30 3a26 26 0 0 1 0 38l-1.6-1.4a24 24 0 0 0 0-35.2z\"/>");
// Chorus: three overlapping voices.
constexpr char chorusSvg[] =
    TVK_ICON_44 ("<circle fill=\"#FFFFFF\" fill-opacity=\"0.5\" cx=\"15\" cy=\"22\" r=\"8\"/>"
                 "<circle fill=\"#FFFFFF\" fill-opacity=\"0.5\" cx=\"22\" cy=\"22\" r=\"8\"/>"
                 "<circle fill=\"#FFFFFF\" fill-opacity=\"0.5\" cx=\"29\" cy=\"22\" r=\"8\"/>");
// Equalizer: three sliders at different heights.
constexpr char equalizerSvg[] =
    TVK_ICON_44 ("<rect fill=\"#FFFFFF\" x=\"9\" y=\"8\" width=\"4\" height=\"28\" rx=\"2\"/>"
                 "<rect fill=\"#FFFFFF\" x=\"20\" y=\"14\" width=\"4\" height=\"22\" rx=\"2\"/>"
                 "<rect fill=\"#FFFFFF\" x=\"31\" y=\"20\" width=\"4\" height=\"16\" rx=\"2\"/>");
// Filter: a low-pass curve with its resonant bump.
constexpr char filterSvg[] =
    TVK_ICON_44 ("<path fill=\"#FFFFFF\" d=\"M5 18h16c4 0 6-6 9-6s4 8 9 20h-3c-4-9-5-15-6-15s-3 5-9 5H5z\"/>");
// Compressor: two arrows pressing on a bar.
constexpr char compressorSvg[] =
    TVK_ICON_44 ("<rect fill=\"#FFFFFF\" x=\"8\" y=\"20\" width=\"28\" height=\"4\" rx=\"2\"/>"
                 "<path fill=\"#FFFFFF\" d=\"M22 17l-7-8h14z\"/>"
                 "<path fill=\"#FFFFFF\" d=\"M22 27l7 8H15z\"/>");
// Shifter: a ring with an arrow through it.
constexpr char shifterSvg[] = TVK_ICON_44 (
    "<path fill=\"#FFFFFF\" d=\"M22 8a14 14 0 1 1 0 28a14 14 0 1 1 0-28zm0 3a11 11 0 1 0 0 22a11 11 0 1 0 0-22z\"/>"
    "<path fill=\"#FFFFFF\" d=\"M12 20.5h16v-5l7 6.5-7 6.5v-5H12z\"/>");

#undef TVK_ICON_44

template <size_t N>
TVKEffectIcons::SvgData svg (const char (&text)[N])
{
    return { text, N - 1 };
}

// The plates are drawn at twice the row's size, then kept as PNG data so the
// rows load them like any embedded picture.
juce::MemoryBlock drawPlate (bool selector)
{
    constexpr int width = 1988;
    constexpr int height = 152;
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        const juce::Rectangle<float> row (0.0f, 0.0f, 994.0f, 76.0f);
        // A shade lighter than the page, so the bypass shade shows on it.
        g.setColour (juce::Colour (0xFF23272E));
        g.fillRoundedRectangle (row, 8.0f);
        g.setColour (TVKColours::grey9);
        g.drawRoundedRectangle (row.reduced (0.5f), 8.0f, 1.0f);

        if (selector)
        {
            g.setColour (TVKColours::grey2);
            g.setFont (juce::Font (13.0f, juce::Font::bold));
            g.drawText ("Add effect", juce::Rectangle<float> (32.0f, 0.0f, 180.0f, 76.0f),
                        juce::Justification::centredLeft);
        }
        else
        {
            // The left strip behind the switch, the name and the icon.
            g.setColour (TVKColours::grey9);
            g.fillRoundedRectangle (juce::Rectangle<float> (1.0f, 1.0f, 132.0f, 74.0f), 7.0f);
            g.setColour (TVKColours::grey8);
            g.fillRect (juce::Rectangle<float> (133.0f, 1.0f, 1.0f, 74.0f));
        }
    }

    juce::MemoryBlock data;
    juce::MemoryOutputStream out (data, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    out.flush();
    return data;
}

TVKEffectIcons::ImageData imageData (const juce::MemoryBlock& block)
{
    return { block.getData(), static_cast<int> (block.getSize()) };
}
} // namespace

namespace TVKEffectIcons
{
SvgData power()
{
    return { powerSvg, sizeof (powerSvg) - 1 };
}

SvgData effectIcon (int nodeKind)
{
    switch (nodeKind)
    {
        case 8:
            return svg (delaySvg);
        case 9:
            return svg (distortionSvg);
        case 10:
            return svg (reverbSvg);
        case 11:
            return svg (chorusSvg);
        case 12:
            return svg (equalizerSvg);
        case 13:
            return svg (filterSvg);
        case 14:
            return svg (compressorSvg);
        case 15:
            return svg (shifterSvg);
        default:
            return { nullptr, 0 };
    }
}

ImageData slotRowBackground()
{
    static const juce::MemoryBlock block = drawPlate (false);
    return imageData (block);
}

ImageData selectorRowBackground()
{
    static const juce::MemoryBlock block = drawPlate (true);
    return imageData (block);
}
} // namespace TVKEffectIcons
