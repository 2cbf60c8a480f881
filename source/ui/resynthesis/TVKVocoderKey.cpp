/*
 * Draws one key of the vocoder keyboard and runs its two overlays, which the key owns and which
 * refer back to it. resized() builds the outline, gradients and overlay bounds from the key's size
 * and its neighbours, so the neighbours must be linked before the key is first sized. Painting
 * copies a cached picture of the face and redraws that picture when its scale bar, press state or
 * pixel grid changes. The overlays store timestamps and levels rather than counting frames: each
 * works out its opacity from the clock when it paints, and its paint decides whether further frame
 * callbacks are wanted.
 */
#include "ui/resynthesis/TVKVocoderKey.h"

#include <cmath>

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "nodes/readouts/TVKVoiceChainSettings.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/resynthesis/TVKAnimationClock.h"

namespace
{
constexpr int pitchDetectionNodeId = TVKConstants::pitchDetectionNode;
constexpr double hoverFadeSeconds = 0.125;
constexpr float stripHeight = 8.0f;
constexpr int textAreaHeight = 36;
constexpr float blackCorner = 7.0f;
constexpr float whiteCorner = 8.0f;
// Distance of a curve's control points from the corner, as a share of the radius. With radius 8
// they lie 3.6 px from the corner, which makes the cubic close to a quarter circle.
constexpr float cornerControl = 0.45f;
// The notch figures depend on each other and on the header's: shoulder 88 + inner corner 9 =
// notchDepth 97, and bottom inset 14 + 9 = notchWidth 23. Change one alone and the left and right
// notches no longer mirror each other.
constexpr float notchInnerCorner = 9.0f;
constexpr float notchShoulder = 88.0f;
constexpr float notchBottomInset = 14.0f;
constexpr juce::uint8 pressedAlpha = 0x20;
// Seconds of fade gained per second held beyond shortestFadeSeconds. The 8 s limit is therefore
// reached after about 0.17 s of holding.
constexpr double heldFadeFactor = 64.0;

const juce::Colour lightText { TVKColours::grey2 };
const juce::Colour glowColour { TVKColours::grey1 };
const juce::Colour outlineTop { TVKColours::grey7 };
const juce::Colour outlineBottom { TVKColours::grey5 };
const juce::Colour blackBar { TVKColours::grey6 };
const juce::Colour whiteBar { TVKColours::grey5 };

// Can be negative if the clock is set back, so callers clamp the result from 0.
double secondsSince (juce::int64 startMs)
{
    return static_cast<double> (TVKAnimationClock::nowMs() - startMs) / 1000.0;
}

// Shared by the key's scale bar and the hover bars above it, so that both follow the toggle state
// together.
juce::Colour barColour (const TVKVocoderKey& key)
{
    if (key.getToggleState())
        return TVKVocoderKey::purple;

    return key.isBlack ? blackBar : whiteBar;
}
} // namespace

//==============================================================================
TVKVocoderKeyHoverAnimation::TVKVocoderKeyHoverAnimation (TVKProcessorInterface* processorToUse,
                                                          TVKVocoderKey& keyToUse)
    : TVKComponent (processorToUse), key (keyToUse)
{
    noteName = replaceAccidentalGlyphs (getMidiNoteName (key.noteIndex, false));
    transitionStartMs = TVKAnimationClock::nowMs();
    setInterceptsMouseClicks (false, false);
}

float TVKVocoderKeyHoverAnimation::currentLevel() const
{
    const auto elapsed = juce::jlimit (0.0, hoverFadeSeconds, secondsSince (transitionStartMs));
    const auto level = startValue + (targetValue - startValue) * static_cast<float> (elapsed / hoverFadeSeconds);
    return juce::jlimit (0.0f, 1.0f, level);
}

// A fade takes the full 125 ms however far it has to go. If the pointer leaves at level 0.4, the
// level 50 ms later is 0.4 - 0.4 * 0.4 = 0.24. Starting from the last painted level keeps a fade
// that is reversed midway from jumping.
void TVKVocoderKeyHoverAnimation::startFade (bool hovered)
{
    isHovered = hovered;
    startValue = value;
    targetValue = hovered ? 1.0f : 0.0f;
    transitionStartMs = TVKAnimationClock::nowMs();
    repaint();
}

void TVKVocoderKeyHoverAnimation::drop()
{
    isHovered = false;
    value = startValue = targetValue = 0.0f;
    // paint() returns early on a disabled key and never reaches its own call that ends the
    // callbacks, so they are ended here.
    setCallVBlankCallback (false);
}

void TVKVocoderKeyHoverAnimation::paint (juce::Graphics& g)
{
    if (! isEnabled())
        return;

    const auto v = currentLevel();

    if (v > 0.0f)
    {
        // The name goes as soon as the pointer leaves; the bars alone fade out.
        if (isHovered)
        {
            g.setColour (lightText.withMultipliedAlpha (v));
            g.setFont (TVKFonts::inter12());
            g.drawText (noteName, textArea, juce::Justification::centred, true);
        }

        const auto w = static_cast<float> (key.getWidth());
        const auto h = static_cast<float> (key.getHeight());
        const auto colour = barColour (key);
        // The bars continue upwards from the scale bar at h - 9 in steps of 9 px. The subtracted
        // 0.25 staggers them: the lowest shows from the start, the second once v passes 0.5, the
        // third once v passes about 0.67. At v = 1 their opacities are 0.5, 0.25 and 0.125.
        const std::array<std::pair<float, float>, 3> bars {
            { { h - 18.0f, 0.5f * v }, { h - 27.0f, 0.5f * v - 0.25f }, { h - 36.0f, 0.375f * v - 0.25f } }
        };

        for (const auto& [y, alpha] : bars)
            if (alpha > 0.0f)
            {
                g.setColour (colour.withMultipliedAlpha (alpha));
                g.fillRoundedRectangle (5.0f, y, w - 10.0f, 4.0f, 2.0f);
            }
    }

    setCallVBlankCallback (v > 0.0f && v < 1.0f);
    // Kept as the starting point for the next startFade().
    value = v;
}

//==============================================================================
TVKVocoderKeyDetectedAnimation::TVKVocoderKeyDetectedAnimation (TVKProcessorInterface* processorToUse,
                                                                TVKVocoderKey& keyToUse)
    : TVKComponent (processorToUse), key (keyToUse)
{
    lastChangeMs = detectionStartMs = TVKAnimationClock::nowMs();
    setInterceptsMouseClicks (false, false);
}

void TVKVocoderKeyDetectedAnimation::reset()
{
    // With the distance back at noDetection, the next pitch in range counts as a new detection and
    // restarts the hold time.
    distance = noDetection;
    fadeSeconds = shortestFadeSeconds;
    peak = 0.0f;
}

// Turns the distance into the three values the glow is computed from: the peak, the fade time and
// the moment the fade began. An unchanged distance returns early, so a perfectly steady pitch lets
// the fade run on, while any movement within range starts it again from the peak.
void TVKVocoderKeyDetectedAnimation::setPitchDistance (float semitones)
{
    // Everything from half a semitone outwards becomes the same value, so a pitch moving about far
    // from this key causes no repaints.
    const auto c = juce::jmin (std::abs (semitones), noDetection);

    if (juce::approximatelyEqual (c, distance))
        return;

    const auto previous = distance;
    distance = c;
    const auto now = TVKAnimationClock::nowMs();

    if (c < noDetection && previous >= noDetection)
        detectionStartMs = now;
    else if (c >= noDetection && previous < noDetection)
    {
        // The pitch has just left: the hold time sets the fade. Held for 0.1 s, it gives (0.1 -
        // 0.05) * 64 + 0.05 = 3.25 s.
        const auto held = static_cast<double> (now - detectionStartMs) / 1000.0;
        const auto fade = juce::jlimit (shortestFadeSeconds, longestFadeSeconds,
                                        (held - shortestFadeSeconds) * heldFadeFactor + shortestFadeSeconds);
        // A brief return during a long fade must not shorten it; paint() sets the time back once
        // the fade is over.
        fadeSeconds = juce::jmax (fadeSeconds, fade);
    }

    if (c < noDetection)
        peak = juce::jmax (peak, juce::jlimit (0.0f, 1.0f, noDetection - c));

    lastChangeMs = now;
    repaint();
}

// Falls quadratically: with a peak of 0.4, half the fade time leaves 0.5 * 0.5 * 0.4 = 0.1.
// fadeSeconds is never below shortestFadeSeconds, so the division is sound.
float TVKVocoderKeyDetectedAnimation::currentBrightness() const
{
    const auto elapsed = juce::jlimit (0.0, longestFadeSeconds, secondsSince (lastChangeMs));
    const auto progress = juce::jlimit (0.0, 1.0, elapsed / fadeSeconds);

    if (progress >= 1.0)
        return 0.0f;

    return static_cast<float> ((1.0 - progress) * (1.0 - progress)) * peak;
}

bool TVKVocoderKeyDetectedAnimation::hasFaded() const
{
    const auto elapsed = juce::jlimit (0.0, longestFadeSeconds, secondsSince (lastChangeMs));
    return juce::jlimit (0.0, 1.0, elapsed / fadeSeconds) >= 1.0;
}

void TVKVocoderKeyDetectedAnimation::vBlankCallback()
{
    // A finished fade still needs one more repaint, because paint() is what clears the strip and
    // stops the callbacks. After a partial paint paintedGlow is empty, which differs from any
    // colour and so forces a full repaint.
    if (hasFaded() || paintedGlow != glowColour.withMultipliedAlpha (currentBrightness()).getARGB())
        repaint();
}

void TVKVocoderKeyDetectedAnimation::paint (juce::Graphics& g)
{
    if (hasFaded())
    {
        // The end of the animation: callbacks stop, and the fade time and peak return to their
        // initial values. The distance stays, so the strip lights again only when
        // setPitchDistance() receives a different one.
        setCallVBlankCallback (false);
        fadeSeconds = shortestFadeSeconds;
        peak = 0.0f;
        return;
    }

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto first = key.noteIndex == 0;
    const auto last = key.noteIndex == TVKVoiceChainReadout::numNotes - 1;
    juce::Path shape;
    // Made about twice as tall as the strip, so its lower edge falls outside the component and is
    // clipped. Only the outer top corners of the first and last key are rounded, matching the
    // key's outline.
    shape.addRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), 2.0f * juce::jmax (h - 1.0f, 0.0f), 8.0f, 8.0f,
                               first, last, false, false);

    const auto glow = glowColour.withMultipliedAlpha (currentBrightness());

    // A paint of part of the strip leaves the rest showing an older colour.
    if (g.getClipBounds().contains (getLocalBounds()))
        paintedGlow = glow.getARGB();
    else
        paintedGlow.reset();

    if (! g.getClipBounds().isEmpty() && ! shape.isEmpty())
    {
        g.setColour (glow);
        g.fillPath (shape);
    }

    // Keeps frames coming until a paint finds the fade complete.
    setCallVBlankCallback (true);
}

//==============================================================================
TVKVocoderKey::TVKVocoderKey (TVKProcessorInterface* processorToUse, int note) : TVKButton (processorToUse)
{
    // Must be set before the overlays are made: the hover overlay reads it in its constructor to
    // find the note name.
    noteIndex = note;
    isBlack = isBlackNote (note);
    setTooltip ("Scale Note\n\nAdd or remove this note from the current scale.");

    // The overlays animate on their own; the key is not drawn through a cached image.
    TVKCachedComponentImage::setBuffered (*this, false);

    hoverOverlay = std::make_unique<TVKVocoderKeyHoverAnimation> (processorToUse, *this);
    addAndMakeVisible (*hoverOverlay);
    detectedStrip = std::make_unique<TVKVocoderKeyDetectedAnimation> (processorToUse, *this);
    addAndMakeVisible (*detectedStrip);

    if (auto* graph = processorToUse->getGraphFace())
        pitchDetectionNode = graph->getNodeFace (pitchDetectionNodeId);

    onClick = [processorToUse] { processorToUse->getMessageManager()->postMessage (TVKMessageNames::SCALE_CHANGED); };
}

TVKVocoderKey::~TVKVocoderKey() = default;

// The double remainder also brings negative notes into 0 .. 11: -2 becomes 10, a black key.
bool TVKVocoderKey::isBlackNote (int note) noexcept
{
    static constexpr std::array<bool, 12> black { false, true,  false, true,  false, false,
                                                  true,  false, true,  false, true,  false };
    return black[static_cast<size_t> (((note % 12) + 12) % 12)];
}

void TVKVocoderKey::setLit (bool shouldBeLit)
{
    if (shouldBeLit == isLit)
        return;

    isLit = shouldBeLit;

    // Only the fill changes: a repaint of the whole bounds would repaint the
    // black keys in the notches too.
    for (const auto& part : getFillArea())
        repaint (part);
}

void TVKVocoderKey::mouseEnter (const juce::MouseEvent& e)
{
    TVKButton::mouseEnter (e);

    // A repeated enter must not restart a fade that is already under way.
    if (! hoverOverlay->isHovered)
        hoverOverlay->startFade (true);
}

void TVKVocoderKey::mouseExit (const juce::MouseEvent& e)
{
    TVKButton::mouseExit (e);

    if (hoverOverlay->isHovered)
        hoverOverlay->startFade (false);
}

void TVKVocoderKey::enablementChanged()
{
    TVKButton::enablementChanged();

    // A disabled key paints no hover, so its fade would never end by itself.
    if (! isEnabled())
        hoverOverlay->drop();
}

bool TVKVocoderKey::hitTest (int x, int y)
{
    return outline.contains (static_cast<float> (x), static_cast<float> (y));
}

void TVKVocoderKey::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    hoverOverlay->setBounds (getLocalBounds());

    // Only a black neighbour cuts a notch. No two black notes are adjacent, so a black key never
    // has one itself.
    const auto a = leftNeighbour != nullptr && leftNeighbour->isBlack;
    const auto b = rightNeighbour != nullptr && rightNeighbour->isBlack;
    const auto R = juce::jmax (w - 1.0f, 0.0f);
    const auto B = juce::jmax (h - 1.0f, 0.0f);
    const auto r = isBlack ? blackCorner : whiteCorner;
    const auto c = cornerControl * r;
    const auto notch = static_cast<float> (notchWidth);
    // L and E are the left and right edges of the part above the notch depth. R and B sit one
    // pixel inside the bounds to leave room for the outline's stroke.
    const auto L = a ? notch : 0.0f;
    const auto E = b ? R - notch : R;

    // Strip and note name are confined to the narrow upper part, since the black keys cover the
    // rest of the top.
    detectedStrip->setBounds (juce::roundToInt (L), 0, juce::roundToInt (E - L), static_cast<int> (stripHeight));
    hoverOverlay->textArea = { juce::roundToInt (L), 0, juce::roundToInt (E - L), textAreaHeight };

    outline.clear();

    // Inner keys get square top corners so that they meet their neighbours; only the two ends of
    // the keyboard are rounded.
    if (leftNeighbour != nullptr)
        outline.startNewSubPath (L, 0.5f);
    else
    {
        outline.startNewSubPath (L, r + 0.5f);
        outline.cubicTo (L, 0.5f + c, L + c, 0.5f, L + r, 0.5f);
    }

    if (rightNeighbour != nullptr)
        outline.lineTo (E, 0.5f);
    else
    {
        outline.lineTo (E - r, 0.5f);
        outline.cubicTo (E - c, 0.5f, E, 0.5f + c, E, r + 0.5f);
    }

    // Right notch: down the inner edge to y = 88, then a curve out to (E + 9, 97) and along to the
    // full width.
    if (b)
    {
        outline.lineTo (E, notchShoulder);
        outline.cubicTo (E, notchDepth - c, E + c, notchDepth, E + notchInnerCorner, notchDepth);
        outline.lineTo (R, notchDepth);
    }

    outline.lineTo (R, B - r);
    outline.cubicTo (R, B - c, R - c, B, R - r, B);
    outline.lineTo (r + 0.5f, B);
    outline.cubicTo (c + 0.5f, B, 0.5f, B - c, 0.5f, B - r);

    // Left notch, drawn in the opposite direction: from the left edge at y = 97 to x = 14, then a
    // curve up to (23, 88). The closing line runs from there to the top.
    if (a)
    {
        outline.lineTo (0.5f, notchDepth);
        outline.lineTo (notchBottomInset, notchDepth);
        outline.cubicTo (notchBottomInset + c, notchDepth, notch, notchDepth - c, notch, notchShoulder);
    }

    outline.closeSubPath();
    outline.setUsingNonZeroWinding (true);
    // Stroke and face pictures were made from the old outline. Scale 0 matches no real scale, so
    // the next paintFace() builds the stroke again.
    strokeScale = 0.0f;
    faces = {};

    normalFill = juce::ColourGradient::vertical ((isBlack ? TVKColours::grey9 : TVKColours::grey6), 0.0f,
                                                 (isBlack ? TVKColours::grey10 : TVKColours::grey8), h);
    litFill = juce::ColourGradient::vertical (purple, 0.0f, (isBlack ? TVKColours::grey11 : TVKColours::grey9), h);
}

juce::RectangleList<int> TVKVocoderKey::getFillArea() const
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto left = leftNeighbour != nullptr && leftNeighbour->isBlack;
    const auto right = rightNeighbour != nullptr && rightNeighbour->isBlack;
    juce::RectangleList<int> area;

    if (! left && ! right)
    {
        area.add (getLocalBounds());
        return area;
    }

    // The outline's half-pixel stroke reaches the pixel before an edge; one
    // more to spare on each side.
    constexpr int reach = 2;
    // For a key 60 px wide with both notches the inner edges lie at 23 and 36, and the columns 21
    // up to but not including 38 are covered. The extra - 1 on the right is there because the
    // outline ends at w - 1.
    const auto columnLeft = left ? notchWidth - reach : 0;
    const auto columnRight = right ? w - notchWidth + reach - 1 : w;
    area.add (juce::Rectangle<int>::leftTopRightBottom (columnLeft, 0, columnRight, h));
    // Below the notches' shoulders, where their inner corners curve out.
    area.add (juce::Rectangle<int>::leftTopRightBottom (0, static_cast<int> (notchShoulder) - reach, w, h));
    return area;
}

juce::RectangleList<int> TVKVocoderKey::getOpaqueArea() const
{
    // Two pixels inside the outline, clear of its rounded corners and notches,
    // where the antialiased edge cannot reach.
    constexpr int inset = 2;
    const auto w = getWidth();
    const auto h = getHeight();
    const auto r = static_cast<int> (std::ceil (isBlack ? blackCorner : whiteCorner));
    const auto notch = static_cast<int> (std::ceil (notchDepth));
    const auto left = leftNeighbour != nullptr && leftNeighbour->isBlack ? notchWidth : 0;
    const auto right = rightNeighbour != nullptr && rightNeighbour->isBlack ? w - notchWidth : w;
    // Between two neighbours the top corners are square, so the area can start right below the
    // edge; an end key has to stay clear of its rounded corner.
    const auto top = leftNeighbour != nullptr && rightNeighbour != nullptr ? inset : r + inset;

    juce::RectangleList<int> area;
    area.addWithoutMerging (juce::Rectangle<int>::leftTopRightBottom (left + inset, top, right - inset, h - r - inset));

    // A notched key is wider below its notches, so a second rectangle adds that lower part. It
    // overlaps the first, which is harmless for a list of covered places.
    if (left > 0 || right < w)
        area.addWithoutMerging (
            juce::Rectangle<int>::leftTopRightBottom (r + inset, notch + inset, w - r - inset, h - r - inset));

    return area;
}

bool TVKVocoderKey::showsScaleBar() const
{
    return pitchDetectionNode != nullptr && TVKVoiceChainReadout::isTrackingMode (
                                                TVKVoiceChainSettings::readGlobalMode (pitchDetectionNode->getState()));
}

void TVKVocoderKey::paint (juce::Graphics& g)
{
    const auto pixels = TVKDevicePixels::of (g);

    if (! pixels.has_value())
    {
        paintFace (g);
        return;
    }

    // Everything that changes the picture apart from size and lit flag. Something new drawn in
    // paintFace() that can vary must be added here and to matches(), or an old picture stays on
    // screen.
    const FaceState state { showsScaleBar() ? barColour (*this).getARGB() : 0u, isMouseButtonDown (false), *pixels };
    // One picture for each lit state, so a key that flashes on and off switches between two
    // finished images.
    auto& face = faces[isLit ? 1 : 0];
    const auto size = pixels->cacheSize (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
    const auto fits = face.image.getWidth() == size.x && face.image.getHeight() == size.y;

    if (! fits || ! face.state.has_value() || ! face.state->matches (state))
    {
        // A picture of the right size is reused but cleared first; otherwise the translucent edge
        // pixels would blend over the old ones and darken or thicken. A key without area gets a
        // null image and draws nothing.
        if (! fits)
            face.image =
                size.x > 0 && size.y > 0 ? juce::Image (juce::Image::ARGB, size.x, size.y, true) : juce::Image();
        else if (face.image.isValid())
            face.image.clear (face.image.getBounds());

        if (face.image.isValid())
        {
            juce::Graphics faceGraphics (face.image);
            // Lets paintFace() keep working in key coordinates, whether it draws to the window or
            // into the cache.
            faceGraphics.addTransform (pixels->toCache());
            paintFace (faceGraphics);
        }

        face.state = state;
    }

    if (face.image.isValid())
        drawImageWithinClip (g, face.image, pixels->fromCache());
}

void TVKVocoderKey::paintFace (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    {
        // The clip to the outline must end with the fill: the stroke is centred on the outline,
        // and its outer half would be cut off.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (outline);
        g.setGradientFill (isLit ? litFill : normalFill);
        g.fillAll();
    }

    // What strokePath would build on every paint, kept per pixel scale (the
    // stroke's curve accuracy follows it): the same path, filled the same way.
    if (const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor(); scale != strokeScale)
    {
        outlineStroke.clear();
        juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (outlineStroke, outline, {}, scale);
        strokeScale = scale;
    }

    g.setGradientFill (juce::ColourGradient::vertical (outlineTop, 0.0f, outlineBottom, h));
    g.fillPath (outlineStroke);

    if (showsScaleBar())
    {
        g.setColour (barColour (*this));
        g.fillRoundedRectangle (5.0f, h - 9.0f, w - 10.0f, 4.0f, 2.0f);
    }

    if (isMouseButtonDown (false))
        g.fillAll ((isBlack ? TVKColours::grey7 : TVKColours::grey10).withAlpha (pressedAlpha));
}
