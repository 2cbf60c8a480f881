#include "ui/controls/knobs/TVKSliderLayers.h"

#include <cmath>

#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"

namespace
{
const juce::Colour lightGrey { TVKColours::grey4 };
const juce::Colour midGrey { TVKColours::grey5 };
const juce::Colour darkStripe { TVKColours::grey8 };
const juce::Colour captionColour { TVKColours::grey2 };
const juce::Colour dimCaptionColour { 0x99e4e4eb };
const juce::Colour darkTrack { TVKColours::grey7 };
const juce::Colour capDark { 0xff616c80 };
const juce::Colour capLight { 0xff909cb3 };
const juce::Colour capOutline { 0xff2f353f };

constexpr int innerShadow = 17;
constexpr int thumbShadow = 18;
constexpr int trackShadow = 19;

juce::Path roundedRectangle (juce::Rectangle<float> r, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (r, corner);
    return path;
}

void drawShadowed (juce::Graphics& g, TVKShadowRenderer& shadow, int preset, juce::Rectangle<int> area,
                   const juce::Path& shape)
{
    shadow.setShadowType (preset);
    shadow.drawShadow (g, area, shape);
}

void drawCaption (juce::Graphics& g, const juce::Font& font, juce::Colour colour, juce::Rectangle<int> area,
                  juce::Justification justification)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText ("Dry", area, justification, true);
}

// A meter cap: filled with its gradient, then outlined.
void drawCap (juce::Graphics& g, const juce::Path& cap, juce::ColourGradient gradient)
{
    g.setGradientFill (gradient);
    g.fillPath (cap);
    g.setColour (capOutline);
    g.strokePath (cap, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Path capPath (juce::Rectangle<float> r, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    juce::Path path;
    path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 2.0f, 2.0f, topLeft, topRight,
                              bottomLeft, bottomRight);
    return path;
}
} // namespace

TVKSliderLayer::TVKSliderLayer (TVKProcessorInterface* processorToUse) : TVKKnobLayerBase (processorToUse) {}

TVKSliderLayer::~TVKSliderLayer() = default;

float TVKSliderLayer::getValueProportion() const
{
    return knob != nullptr ? (float) knob->valueToProportionOfLength (knob->getValue()) : 0.0f;
}

float TVKSliderLayer::getValueX() const
{
    return trackBounds.getX() + getValueProportion() * trackBounds.getWidth();
}

float TVKSliderLayer::getValueY() const
{
    return trackBounds.getY() + trackBounds.getHeight() - getValueProportion() * trackBounds.getHeight();
}

void TVKSliderHorizontalSmallTrack::paint (juce::Graphics& g)
{
    const auto shape = roundedRectangle (trackBounds, 4.0f);
    drawShadowed (g, shadow, trackShadow, getLocalBounds(), shape);
    g.setColour (lightGrey);
    g.fillPath (shape);
}

void TVKSliderHorizontalLargeTrack::paint (juce::Graphics& g)
{
    const auto shape = roundedRectangle (trackBounds, 5.0f);
    TVKShadowRenderer freshShadow;
    drawShadowed (g, freshShadow, trackShadow, getLocalBounds(), shape);
    g.setColour (lightGrey);
    g.fillPath (shape);
}

void TVKSliderHorizontalTinyTrack::paint (juce::Graphics& g)
{
    const auto shape = roundedRectangle (trackBounds, 2.5f);
    g.setColour (midGrey);
    g.fillPath (shape);
    drawShadowed (g, shadow, innerShadow, getLocalBounds(), shape);
}

void TVKSliderHorizontalDryWetTrack::paint (juce::Graphics& g)
{
    drawCaption (g, TVKFonts::inter10(), captionColour, { 0, 0, 26, getHeight() }, juce::Justification::centredLeft);
    const auto shape = roundedRectangle (trackBounds, 3.0f);
    g.setColour (midGrey);
    g.fillPath (shape);
    drawShadowed (g, shadow, innerShadow, getLocalBounds(), shape);
}

void TVKSliderHorizontalMiniXYDryWetTrack::paint (juce::Graphics& g)
{
    drawCaption (g, TVKFonts::inter12(), dimCaptionColour, { 0, 0, 38, getHeight() }, juce::Justification::centredLeft);
    g.setColour (darkTrack);
    g.fillPath (roundedRectangle (trackBounds, trackBounds.getHeight() / 2.0f));
}

void TVKSliderHorizontalDryWet_OrviaTrack::paint (juce::Graphics& g)
{
    drawCaption (g, TVKFonts::inter10(), captionColour, { 16, 5, 18, 12 }, juce::Justification::centred);
    g.setColour (darkTrack);
    g.fillRoundedRectangle ({ trackX, trackY, trackWidth, trackHeight }, 3.0f);
}

TVKSliderMeterLargeTrack::TVKSliderMeterLargeTrack (TVKProcessorInterface* processorToUse)
    : TVKSliderLayer (processorToUse), meter (*this)
{
    addAndMakeVisible (meter);
}

TVKSliderMeterLargeTrack::~TVKSliderMeterLargeTrack() = default;

void TVKSliderMeterLargeTrack::resized()
{
    meter.setBounds (getLocalBounds());
}

void TVKSliderHorizontalMeterLargeTrack::paint (juce::Graphics& g)
{
    const auto x = (int) trackBounds.getX();
    const auto w = (int) trackBounds.getWidth();
    g.setColour (meterBarColour);
    g.fillRect (x, (int) trackBounds.getY(), w, 5);
    g.fillRect (x, (int) (trackBounds.getY() + trackBounds.getHeight() - 5.0f), w, 5);
}

void TVKSliderHorizontalSmallThumb::paintThumb (juce::Graphics& g, float halfWidth, float height, float stripeHalfWidth,
                                                float gripSize, float gripInset, float firstGripTop, float gripStep)
{
    const auto cx = getValueX();
    const auto body = roundedRectangle ({ cx - halfWidth, 0.0f, halfWidth * 2.0f, height }, 4.0f);
    // A thumb that moved needs its shadow rebuilt.
    if (shadow.lastShape != body)
        shadow.cacheValid = false;
    drawShadowed (g, shadow, thumbShadow, getLocalBounds(), body);

    g.setColour (midGrey);
    g.fillPath (body);
    g.setColour (darkStripe);
    g.fillRect (juce::Rectangle<float> (cx - stripeHalfWidth, 0.0f, stripeHalfWidth * 2.0f, height));

    juce::Path grip;
    for (int i = 0; i < 4; ++i)
        grip.addEllipse (cx - gripInset, firstGripTop + gripStep * (float) i, gripSize, gripSize);
    g.setColour (midGrey);
    g.fillPath (grip);
}

void TVKSliderHorizontalSmallThumb::paint (juce::Graphics& g)
{
    paintThumb (g, 4.0f, 16.0f, 2.0f, 1.5f, 0.75f + 0.1f, 3.0f, 3.0f);
}

void TVKSliderHorizontalLargeThumb::paint (juce::Graphics& g)
{
    paintThumb (g, 6.0f, 24.0f, 4.0f, 2.0f, 1.0f + 0.3f, 5.0f, 4.0f);
}

void TVKSliderHorizontalTinyThumb::paint (juce::Graphics& g)
{
    const auto cx = getValueX();
    const auto& t = trackBounds;
    g.saveState();
    g.reduceClipRegion (roundedRectangle (t, 2.5f));
    g.setColour (midGrey);
    g.fillRect (juce::Rectangle<float> (cx - 3.0f, t.getY(), 6.0f, t.getHeight()));
    g.setColour (lightGrey);
    g.fillRect (juce::Rectangle<float> (cx - 1.0f, t.getY(), 2.0f, t.getHeight()));
    g.restoreState();
}

void TVKSliderHorizontalGlideThumb::paint (juce::Graphics& g)
{
    const auto cx = (int) std::round (getValueX());
    const auto& t = trackBounds;
    const auto y = (int) t.getY();
    const auto h = (int) t.getHeight();
    g.saveState();
    g.reduceClipRegion (roundedRectangle (t, 2.5f));
    g.setColour (midGrey);
    g.fillRect (cx - 3, y, 6, h);
    g.setColour (lightGrey);
    g.fillRect (cx - 1, y, 2, h);
    g.restoreState();
}

void TVKSliderHorizontalDryWetThumb::paint (juce::Graphics& g)
{
    const auto cx = getValueX();
    g.setColour (TVKColours::grey1);
    g.fillRoundedRectangle ({ cx - 2.0f, trackBounds.getY() + trackBounds.getHeight() * 0.5f - 9.0f, 4.0f, 18.0f },
                            2.0f);
}

void TVKSliderHorizontalDryWet_OrviaThumb::paint (juce::Graphics& g)
{
    using Track = TVKSliderHorizontalDryWet_OrviaTrack;
    const auto cx = Track::trackX + Track::trackWidth * getValueProportion();
    g.setColour (captionColour);
    g.fillRoundedRectangle ({ cx - 2.5f, Track::trackY + Track::trackHeight * 0.5f - 9.0f, 5.0f, 18.0f }, 2.5f);
}

void TVKSliderHorizontalMiniXYDryWetThumb::paint (juce::Graphics& g)
{
    const auto left = getValueX() - 3.0f;
    auto colourA = idleColourA;
    auto colourB = idleColourB;
    // A held button keeps the drag look even after the pointer has left.
    if (knob != nullptr && knob->isMouseButtonDown (true))
    {
        colourA = dragColourA;
        colourB = dragColourB;
    }
    else if (knob != nullptr && knob->isMouseOver (true))
    {
        colourA = hoverColourA;
        colourB = hoverColourB;
    }

    g.setGradientFill (juce::ColourGradient (colourA, left, 3.5f, colourB, left + 6.0f, 20.5f, false));
    g.fillRoundedRectangle ({ left, 3.5f, 6.0f, 17.0f }, 3.0f);
    g.setGradientFill (juce::ColourGradient (idleColourA, left, 3.5f, idleColourB, left + 6.0f, 20.5f, false));
    g.drawRoundedRectangle ({ left + 0.5f, 4.0f, 5.0f, 16.0f }, 3.0f, 1.0f);
}

void TVKSliderHorizontalMeterLargeThumb::paint (juce::Graphics& g)
{
    const auto capX = getValueX() - 2.5f + 0.5f;
    const auto& t = trackBounds;

    const juce::Rectangle<float> upper { capX, t.getY() + 0.5f, 4.0f, 6.0f };
    drawCap (g, capPath (upper, true, true, false, false),
             juce::ColourGradient (capDark, upper.getX(), upper.getY(), capLight, upper.getRight(), upper.getBottom(),
                                   false));

    const juce::Rectangle<float> lower { capX, t.getY() + t.getHeight() - 6.5f, 4.0f, 6.0f };
    drawCap (g, capPath (lower, false, false, true, true),
             juce::ColourGradient (capLight, lower.getX(), lower.getY(), capDark, lower.getRight(), lower.getBottom(),
                                   false));
}

void TVKSliderVerticalMiniTrack::paint (juce::Graphics& g)
{
    const auto shape = roundedRectangle (trackBounds, 2.0f);
    g.setColour (midGrey);
    g.fillPath (shape);
    drawShadowed (g, shadow, innerShadow, getLocalBounds(), shape);
}

void TVKSliderVerticalMiniThumb::paint (juce::Graphics& g)
{
    const auto cy = getValueY();
    const auto& t = trackBounds;
    g.saveState();
    g.reduceClipRegion (roundedRectangle (t, 2.0f));
    g.setColour (lightGrey);
    g.fillRect (juce::Rectangle<float> (t.getX(), cy - 3.0f, t.getWidth(), 6.0f));
    g.setColour (midGrey);
    g.fillRect (juce::Rectangle<float> (t.getX(), cy - 1.0f, t.getWidth(), 2.0f));
    g.restoreState();
}

void TVKSliderVerticalMeterLargeTrack::paint (juce::Graphics& g)
{
    g.setColour (darkStripe);
    g.fillRect (meterBarA);
    g.fillRect (meterBarB);
}

void TVKSliderVerticalMeterLargeThumb::paint (juce::Graphics& g)
{
    const auto capY = getValueY() - 2.5f + 0.5f;
    const auto& t = trackBounds;

    const juce::Rectangle<float> left { t.getX() + 0.5f, capY, 6.0f, 4.0f };
    drawCap (g, capPath (left, true, false, true, false),
             juce::ColourGradient (capDark, left.getX(), capY, capLight, left.getRight(), capY, false));

    const juce::Rectangle<float> right { t.getX() + 19.5f, capY, 6.0f, 4.0f };
    drawCap (g, capPath (right, false, true, false, true),
             juce::ColourGradient (capLight, right.getX(), capY, capDark, right.getRight(), capY, false));
}

void TVKSliderLayerGroup::repaintModulationLayer()
{
    TVKKnobLayerGroupBase::repaintModulationLayer();
    if (secondModulationLines != nullptr && track != nullptr)
        track->repaint();
}

void TVKSliderRVCollabPrimary::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    auto* parameter = knob != nullptr ? knob->parameter : nullptr;
    const auto v = parameter != nullptr ? parameter->getValue() : 0.0f;

    g.setColour (juce::Colour (0xff6d6d6d).interpolatedWith (juce::Colour (0xffbab9b9), v));
    const auto top = (float) height * (1.0f - v);
    g.fillRoundedRectangle ({ 0.0f, top, (float) width, (float) height - top }, 4.0f);

    const auto& font = TVKFonts::mono12();
    g.setFont (font);
    g.setColour (v <= 0.55f ? TVKColours::grey1 : juce::Colour (0xff383838));
    const auto fontHeight = (int) std::ceil (font.getHeight());
    if (parameter == nullptr)
        return;
    g.drawText (parameter->getSpec().shortName.toUpperCase(), 9, height - fontHeight - 9, width - 18, fontHeight,
                juce::Justification::left, true);
    g.drawText (parameter->getCurrentValueAsText(), 9, height / 2, width - 18, fontHeight, juce::Justification::left,
                true);
}
