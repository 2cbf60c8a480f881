/*
 * Four small SVG drawings are held as constant text, and each accessor hands out one of them with
 * its length in bytes. The text has static storage, so a pointer to it stays valid for the whole
 * run.
 */
#include "ui/effects/TVKBandFilterPanelIcons.h"

namespace
{
constexpr char reverbSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"13\" height=\"13\" viewBox=\"0 0 13 13\" fill=\"none\" "
    "stroke=\"#e4e4eb\" stroke-linecap=\"round\">"
    "<rect x=\"1.5\" y=\"1.5\" width=\"5\" height=\"5\" rx=\"0.68\"/>"
    "<rect x=\"6.5\" y=\"6.5\" width=\"5\" height=\"5\" rx=\"0.68\"/>"
    "<path d=\"M8.5 1.5L11.5 4.5M1.5 8.5L4.5 11.5\"/>"
    "</svg>";

// The bars sit 3.75 apart and share the centre line y = 9.5: the first spans 2 to 17, the last 8
// to 11.
constexpr char delaySvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"19\" height=\"19\" viewBox=\"0 0 19 19\" fill=\"#E4E4EB\">"
    "<rect x=\"1.5\" y=\"2\" width=\"1.5\" height=\"15\" rx=\"0.75\"/>"
    "<rect x=\"5.25\" y=\"4\" width=\"1.5\" height=\"11\" rx=\"0.75\"/>"
    "<rect x=\"9\" y=\"5.5\" width=\"1.5\" height=\"8\" rx=\"0.75\"/>"
    "<rect x=\"12.75\" y=\"7\" width=\"1.5\" height=\"5\" rx=\"0.75\"/>"
    "<rect x=\"16.5\" y=\"8\" width=\"1.5\" height=\"3\" rx=\"0.75\"/>"
    "</svg>";

// SVG y grows downwards, so the flat parts at y = 3 are the upper peaks and the one at y = 12 is
// the lower.
constexpr char distortionSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"15\" height=\"15\" viewBox=\"0 0 15 15\" fill=\"none\" "
    "stroke=\"#E4E4EB\" stroke-linejoin=\"round\" stroke-linecap=\"round\">"
    "<polyline points=\"1,7.5 2.5,3 4.5,3 6,7.5 7.5,12 9.5,12 11,7.5 12.5,3 14,3\"/>"
    "</svg>";

constexpr char bandFilterSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"15\" height=\"17\" viewBox=\"0 0 15 17\" fill=\"none\" "
    "stroke=\"#e4e4eb\" stroke-linecap=\"round\">"
    "<path d=\"M1 15.5C4 15.5 5 2 7.5 2S11 15.5 14 15.5\"/>"
    "</svg>";
} // namespace

namespace TVKBandFilterPanelIcons
{
TVKEffectIcons::SvgData reverb()
{
    // sizeof counts the closing zero, hence the minus one: "abc" takes 4 bytes and gives 3. This
    // needs the drawings to stay arrays; for a pointer sizeof would give the pointer's size.
    return { reverbSvg, sizeof (reverbSvg) - 1 };
}

TVKEffectIcons::SvgData delay()
{
    return { delaySvg, sizeof (delaySvg) - 1 };
}

TVKEffectIcons::SvgData distortion()
{
    return { distortionSvg, sizeof (distortionSvg) - 1 };
}

TVKEffectIcons::SvgData bandFilter()
{
    return { bandFilterSvg, sizeof (bandFilterSvg) - 1 };
}
} // namespace TVKBandFilterPanelIcons
