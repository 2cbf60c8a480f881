/*
 * Paints the rotary knob faces as stacks of shadows, shaded discs, a conic sheen and a pointer,
 * laid from the bottom up. Each paint starts with updateValue, which reads the slider and leaves
 * valueProportion and valueAngle for the later steps: the proportion turns the sheen, the angle
 * places the pointer and turns the gear. That call is also the null check on knob, which the
 * shadow helpers dereference without one of their own, so it has to come first. Disc sizes are
 * fixed numbers around centre and do not scale with the knob's bounds.
 */
#include "ui/controls/knobs/TVKRotaryKnobFaces.h"

#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDrawingUtilities.h"

namespace
{
// Both values are alpha, red, green, blue: alpha 0xB2 covers about 70 percent of what lies below,
// while greyRim is opaque.
constexpr juce::uint32 purpleRim = 0xB29280FE;
constexpr juce::uint32 greyRim = 0xFFA3AEC2;
constexpr float pi = juce::MathConstants<float>::pi;
} // namespace

// Stores geometry only; knob has to be set afterwards, as createRotaryGroup does, before a paint
// draws anything.
TVKRotaryFaceBase::TVKRotaryFaceBase (TVKProcessorInterface* processorToUse, juce::Point<float> centreToUse,
                                      float diameter)
    : TVKKnobLayerBase (processorToUse), centre (centreToUse), faceDiameter (diameter)
{
}

TVKRotaryFaceBase::~TVKRotaryFaceBase() = default;

bool TVKRotaryFaceBase::updateValue()
{
    if (knob == nullptr)
        return false;

    const auto start = (float) knob->getRotaryParameters().startAngleRadians;
    const auto end = (float) knob->getRotaryParameters().endAngleRadians;
    valueProportion = (float) knob->valueToProportionOfLength (knob->getValue());
    // Angles run clockwise from twelve o'clock. With the knob's limits of 1.25 pi and 2.75 pi, a
    // proportion of 0.5 gives 2 pi, straight up. Only the angle is clamped here, not the
    // proportion.
    valueAngle = juce::jlimit (start, end, start + valueProportion * (end - start));
    return true;
}

juce::Path TVKRotaryFaceBase::disc (float diameter) const
{
    juce::Path path;
    path.addEllipse (centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter);
    return path;
}

// The end points touch the top and bottom of a disc of the same diameter, so the full colour range
// falls on it: diameter 30 around y 23 runs from 8 to 38.
juce::ColourGradient TVKRotaryFaceBase::verticalGradient (float diameter, juce::Colour top, juce::Colour bottom) const
{
    return { top, centre.x, centre.y - diameter / 2.0f, bottom, centre.x, centre.y + diameter / 2.0f, false };
}

// The area handed over is the knob's whole local bounds, so knob must not be null.
void TVKRotaryFaceBase::drawShadowOf (juce::Graphics& g, TVKShadowRenderer& renderer, const juce::Path& path) const
{
    renderer.drawShadow (g, { 0, 0, knob->getWidth(), knob->getHeight() }, path);
}

juce::Path TVKRotaryFaceBase::insetFacePath() const
{
    // Half a percent of the knob's width, so the shadow hides under the face's edge.
    const auto k = (float) knob->getWidth() * 0.005f;
    const auto r = faceDiameter / 2.0f;
    // On a knob 100 wide, k is 0.5 and a face of 60 casts from a disc of 59; the clamp stops a
    // small face from getting a negative size.
    const auto d = juce::jmax (0.0f, faceDiameter - 2.0f * k);
    juce::Path path;
    path.addEllipse (centre.x - r + k, centre.y - r + k, d, d);
    return path;
}

void TVKRotaryFaceBase::drawSheen (juce::Graphics& g, float diameter, int margin, const juce::ColourGradient& stops,
                                   float rotation) const
{
    // Restores the caller's clip on return; without it, everything painted after the sheen would
    // be cut to this disc.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (disc (diameter));

    // Works on a copy because alternatingStops leaves the end points unset; they are placed here,
    // across the disc's horizontal diameter.
    auto gradient = stops;
    gradient.point1 = { centre.x - diameter / 2.0f, centre.y };
    gradient.point2 = { centre.x + diameter / 2.0f, centre.y };
    // The square overshoots the disc by margin on each side and the clip trims it back: diameter
    // 20 with margin 2 fills 24 by 24.
    const auto size = juce::roundToInt (diameter) + 2 * margin;
    drawConicGradient (g, gradient,
                       { juce::roundToInt (centre.x - diameter / 2.0f - (float) margin),
                         juce::roundToInt (centre.y - diameter / 2.0f - (float) margin), size, size },
                       rotation);
}

void TVKRotaryFaceBase::drawPointer (juce::Graphics& g, float r1, float r2, float width) const
{
    const auto halfPi = juce::MathConstants<float>::halfPi;
    // Subtracting a quarter turn converts from clockwise-from-the-top to the x axis that cos and
    // sin start from, so an angle of 2 pi gives (0, -1), which is up on screen.
    const juce::Point<float> u (std::cos (valueAngle - halfPi), std::sin (valueAngle - halfPi));
    juce::Path line;
    line.startNewSubPath (centre + u * r1);
    line.lineTo (centre + u * r2);
    g.setColour (juce::Colour (pointerColour));
    g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

void TVKRotaryFaceBase::initShadow (TVKShadowRenderer& renderer, juce::uint32 colour, int x, int y, int radius)
{
    TVKShadowLayer layer;
    layer.colour = juce::Colour (colour);
    layer.xOffset = x;
    layer.yOffset = y;
    layer.radius = radius;
    renderer.addLayer (layer);
}

// An odd number of positions begins and ends on x, so the colours match where the conic sweep
// meets itself; an even number would leave a visible seam.
juce::ColourGradient TVKRotaryFaceBase::alternatingStops (juce::Colour x, juce::Colour y,
                                                          std::initializer_list<double> positions)
{
    juce::ColourGradient gradient;
    bool even = true;

    for (auto position : positions)
    {
        gradient.addColour (position, even ? x : y);
        even = ! even;
    }

    return gradient;
}

//==============================================================================
TVKRotarySteelMiniKnob::TVKRotarySteelMiniKnob (TVKProcessorInterface* processorToUse, juce::Colour x, juce::Colour y)
    : TVKRotaryFaceBase (processorToUse, { 23.0f, 23.0f }, 30.0f), sheenX (x), sheenY (y)
{
    initShadow (faceShadowA, 0x73000000, 3, 5, 5);
    initShadow (faceShadowB, 0x73000000, 4, 6, 9);
    initShadow (capShadow, 0xA6000000, 2, 2, 6);
}

TVKRotarySteelMiniKnob::~TVKRotarySteelMiniKnob() = default;

void TVKRotarySteelMiniKnob::paint (juce::Graphics& g)
{
    if (! updateValue())
        return;

    const auto inset = insetFacePath();
    drawShadowOf (g, faceShadowA, inset);
    drawShadowOf (g, faceShadowB, inset);

    // The 28 disc covers all but a one-pixel ring of the lighter 30 disc, which remains as the
    // rim.
    g.setGradientFill (verticalGradient (30.0f, juce::Colour (0xFF99A7BE), juce::Colour (0xFF656F81)));
    g.fillPath (disc (30.0f));
    g.setGradientFill (verticalGradient (28.0f, juce::Colour (0xFF4B5461), juce::Colour (0xFF1D2127)));
    g.fillPath (disc (28.0f));

    drawShadowOf (g, capShadow, disc (20.0f));
    // The sheen turns against the value: rotation falls from 0.9 at the minimum to 0 at the
    // maximum. Its disc has the cap's diameter, so only the part of the cap shadow outside it
    // stays visible.
    drawSheen (g, 20.0f, 2, alternatingStops (sheenX, sheenY, { 0.0, 0.25, 0.5, 0.75, 1.0 }),
               (1.0f - valueProportion) * 0.9f);

    // The two crescents sit half a turn apart on the cap's edge, and come after the sheen, which
    // would otherwise paint over them.
    g.setColour (juce::Colour (purpleRim));
    g.fillPath (createCrescentPath (centre.x, centre.y, 9.0f, 10.0f, pi / 4.0f));
    g.setColour (juce::Colour (greyRim));
    g.fillPath (createCrescentPath (centre.x, centre.y, 9.5f, 10.0f, 5.0f * pi / 4.0f));

    drawPointer (g, 9.0f, 5.5f, 2.0f);
}

TVKRotaryDarkSteelMiniKnob::TVKRotaryDarkSteelMiniKnob (TVKProcessorInterface* processorToUse)
    : TVKRotarySteelMiniKnob (processorToUse, TVKColours::grey7, TVKColours::grey9)
{
}

TVKRotaryLightSteelMiniKnob::TVKRotaryLightSteelMiniKnob (TVKProcessorInterface* processorToUse)
    : TVKRotarySteelMiniKnob (processorToUse, juce::Colour (0xFF4E5766), juce::Colour (0xFFA3AEC2))
{
}

//==============================================================================
TVKRotaryMacroKnobBase::TVKRotaryMacroKnobBase (TVKProcessorInterface* processorToUse, const Sizes& sizesToUse)
    : TVKRotaryFaceBase (processorToUse, { sizesToUse.centreX, sizesToUse.centreY }, sizesToUse.face),
      sizes (sizesToUse)
{
    initShadow (faceShadowA, 0x73000000, 1, 3, 5);
    // Only this shadow varies between the macro sizes; sizes is already initialised when the
    // constructor body runs.
    initShadow (faceShadowB, 0x73000000, sizes.shadowBX, sizes.shadowBY, sizes.shadowBRadius);
    initShadow (capShadow, 0xD9000000, 2, 2, 6);
}

TVKRotaryMacroKnobBase::~TVKRotaryMacroKnobBase() = default;

void TVKRotaryMacroKnobBase::paint (juce::Graphics& g)
{
    if (! updateValue())
        return;

    const auto inset = insetFacePath();
    drawShadowOf (g, faceShadowA, inset);
    drawShadowOf (g, faceShadowB, inset);

    g.setGradientFill (verticalGradient (sizes.face, juce::Colour (sizes.faceTop), juce::Colour (0xFF39404A)));
    g.fillPath (disc (sizes.face));
    g.setGradientFill (verticalGradient (sizes.bezel, juce::Colour (0xFF2B3038), juce::Colour (0xFF2B2F36)));
    g.fillPath (disc (sizes.bezel));

    const auto cap = disc (sizes.cap);
    // The gradient runs diagonally, from left of the middle down to the cap's lower right. For the
    // small cap of 44 around (52, 53) that is (41, 53) to (63, 75).
    const juce::ColourGradient capGradient (juce::Colour (0xFF424750), centre.x - sizes.cap / 4.0f, centre.y,
                                            juce::Colour (0xFF17191B), centre.x + sizes.cap / 4.0f,
                                            centre.y + sizes.cap / 2.0f, false);
    drawShadowOf (g, capShadow, cap);
    g.setGradientFill (capGradient);
    g.fillPath (cap);

    // Two ways to light the rim. Here the cap is filled twice, shifted half a pixel each way, then
    // covered by the unshifted cap, leaving purple along the lower right and grey along the upper
    // left. The last fill is what hides the two colours elsewhere.
    if (sizes.offsetRimLights)
    {
        g.setColour (juce::Colour (purpleRim));
        g.fillPath (cap, juce::AffineTransform::translation (0.5f, 0.5f));
        g.setColour (juce::Colour (greyRim));
        g.fillPath (cap, juce::AffineTransform::translation (-0.5f, -0.5f));
        g.setGradientFill (capGradient);
        g.fillPath (cap);
    }
    else
    {
        const auto inner = sizes.cap / 2.0f - 1.0f;
        const auto outer = sizes.cap / 2.0f;
        g.setColour (juce::Colour (purpleRim));
        g.fillPath (createCrescentPath (centre.x, centre.y, inner, outer, pi / 4.0f));
        g.setColour (juce::Colour (greyRim));
        g.fillPath (createCrescentPath (centre.x, centre.y, inner, outer, 5.0f * pi / 4.0f));
    }

    const auto dark = TVKColours::grey9;
    const auto light = TVKColours::grey7;
    drawSheen (g, sizes.sheen, 2, alternatingStops (dark, light, { 0.0, 0.25, 0.5, 0.75, 1.0 }),
               (1.0f - valueProportion) * 0.9f);
    drawPointer (g, sizes.pointerFrom, sizes.pointerTo, sizes.pointerWidth);
}

// The values fill Sizes by position, in declaration order; swapping two floats still compiles. The
// centre and face size are repeated in geometryForStyle and have to change together.
TVKRotaryMacroLargeKnob::TVKRotaryMacroLargeKnob (TVKProcessorInterface* processorToUse)
    : TVKRotaryMacroKnobBase (processorToUse, { 79.0f, 78.0f, 92.0f, 0xFF4E5766, 83.0f, 67.0f, 62.0f, 27.0f, 21.5f,
                                                4.0f, false, 12, 4, 12 })
{
}

TVKRotaryMacroSmallKnob::TVKRotaryMacroSmallKnob (TVKProcessorInterface* processorToUse)
    : TVKRotaryMacroKnobBase (
          processorToUse, { 52.0f, 53.0f, 60.0f, 0xFF4C5563, 54.0f, 44.0f, 42.0f, 17.0f, 13.5f, 3.0f, true, 12, 2, 9 })
{
}

//==============================================================================
juce::Path TVKRotaryGearKnob::createGearIcon()
{
    // The rim traced point by point: each notch is a round bite of radius 2.15
    // centred just outside the rim, cutting 1.08 into it.
    constexpr float radius = 16.0f;
    constexpr float notchRadius = 2.15f;
    // The centre lies at 16 + 2.15 - 1.08 = 17.07, so the deepest point of a notch is at 17.07 -
    // 2.15 = 14.92 from the middle.
    constexpr float notchCentre = radius + notchRadius - 1.08f;
    constexpr int numPoints = 720;

    juce::Path gear;

    for (int i = 0; i < numPoints; ++i)
    {
        const auto angle = 2.0f * pi * (float) i / (float) numPoints;
        // Offset from the nearest notch, the notches lying every 60 degrees from the top.
        const auto sector = pi / 3.0f;
        // At 70 degrees the nearest notch is at 60 and the offset is 10; at 350 it is the one at
        // 360, giving -10.
        const auto offset = angle - sector * std::round (angle / sector);
        const auto across = notchCentre * std::sin (offset);
        auto r = radius;

        // The ray from the middle crosses the notch circle only while across is below its radius,
        // which also keeps the square root real. The nearer crossing is taken, and jmin keeps the
        // rim where that crossing lies outside it.
        if (std::abs (across) < notchRadius)
            r = juce::jmin (r,
                            notchCentre * std::cos (offset) - std::sqrt (notchRadius * notchRadius - across * across));

        // Sine for x and negated cosine for y start the outline at the top and run it clockwise,
        // inside a box from 0 to 32.
        const juce::Point<float> point (radius + r * std::sin (angle), radius - r * std::cos (angle));

        if (i == 0)
            gear.startNewSubPath (point);
        else
            gear.lineTo (point);
    }

    gear.closeSubPath();
    return gear;
}

TVKRotaryGearKnob::TVKRotaryGearKnob (TVKProcessorInterface* processorToUse)
    : TVKRotaryFaceBase (processorToUse, { 55.0f, 42.0f }, 42.0f)
{
    initShadow (baseShadow, 0x73000000, 1, 4, 8);
    initShadow (gearShadow, 0xD9000000, 2, 2, 6);

    gearOutline = createGearIcon();
    const auto bounds = gearOutline.getBounds();
    // The notches at top and bottom shorten the height to about 31.8 while the width stays 32, so
    // each axis needs its own factor to fill 32 by 32.
    const auto sx = 32.0f / bounds.getWidth();
    const auto sy = 32.0f / bounds.getHeight();
    // Scaling also moves the box's corner, so the scaled corner is subtracted to centre the gear,
    // which paint then rotates about that same point.
    gearOutline.applyTransform (juce::AffineTransform::scale (sx, sy).translated (
        centre.x - 16.0f - bounds.getX() * sx, centre.y - 16.0f - bounds.getY() * sy));
}

TVKRotaryGearKnob::~TVKRotaryGearKnob() = default;

void TVKRotaryGearKnob::paint (juce::Graphics& g)
{
    if (! updateValue())
        return;

    faceDiameter = 42.0f;
    const auto base = disc (42.0f);
    drawShadowOf (g, baseShadow, base);
    g.setGradientFill (verticalGradient (42.0f, juce::Colour (0xFF5A6475), juce::Colour (0xFF444D59)));
    g.fillPath (base);

    const auto rotation = 1.0f - valueProportion;
    drawSheen (g, 40.0f, 0,
               alternatingStops (TVKColours::grey8, TVKColours::grey9, { 0.0, 0.2, 0.4, 0.6, 0.8, 0.9, 1.0 }),
               rotation);

    // Turning a copy keeps gearOutline at its zero angle; rotating the member would add each
    // paint's angle to the last. The outline's top notch ends up in line with the pointer.
    auto turned = gearOutline;
    turned.applyTransform (juce::AffineTransform::rotation (valueAngle, centre.x, centre.y));

    // The renderer keeps its image until told; the notches' shadow must turn too.
    if (turned != gearShadow.lastShape)
        gearShadow.cacheValid = false;

    drawShadowOf (g, gearShadow, turned);
    // The same half-pixel rim lighting as the small macro cap: both shifted fills must precede the
    // gradient fill that covers their middle.
    g.setColour (TVKColours::violet2);
    g.fillPath (turned, juce::AffineTransform::translation (0.5f, 0.5f));
    // The cast selects the 0 to 255 alpha overload rather than the one taking a float from 0 to 1;
    // 0xBF is about 75 percent.
    g.setColour (TVKColours::grey2.withAlpha ((juce::uint8) 0xBF));
    g.fillPath (turned, juce::AffineTransform::translation (-0.5f, -0.5f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF6C788C), centre.x - 16.0f, centre.y - 16.0f,
                                             juce::Colour (0xFF0B0C0E), centre.x + 16.0f, centre.y + 16.0f, false));
    g.fillPath (turned);

    drawSheen (g, 26.0f, 0,
               alternatingStops (TVKColours::grey7, TVKColours::grey9, { 0.0, 0.2, 0.4, 0.6, 0.8, 0.9, 1.0 }),
               rotation);
    drawPointer (g, 10.0f, 6.0f, 2.5f);
}
