/*
 * Draws the modulation display around a rotary face: an inner ring with the shown modulator's
 * amount, and an outer track lit up to the modulated value. Each paint recomputes the value,
 * angles and ring radius from the knob and the managers, so the listener callbacks only have to
 * decide whether a repaint is worthwhile. Arc positions are proportions of the knob's range,
 * turned into angles by angleOf. A modulator number of -1 means none throughout, and then just the
 * track and the value line are drawn.
 */
#include "ui/controls/knobs/TVKRotaryModulationRings.h"

#include "parameters/TVKParameterManager.h"
#include "ui/controls/knobs/TVKParameterKnob.h"

namespace
{
constexpr int numModulators = TVKModulationSnapshot::numModulators;

struct RingGeometry
{
    float centreX, centreY, ringThickness, ringGap, trackThickness, faceDiameter, trackRadius;
};

const RingGeometry& geometryForStyle (int style)
{
    // Each row leaves room between ring and track. For macroSmall the ring is centred at 1.5 + 30
    // + 1 = 32.5 and covers 31 to 34, while the track covers 35 to 37.
    static const RingGeometry macroSmall { 52.0f, 53.0f, 3.0f, 1.0f, 2.0f, 60.0f, 36.0f };
    static const RingGeometry macroLarge { 79.0f, 78.0f, 5.0f, 1.0f, 3.0f, 92.0f, 54.5f };
    static const RingGeometry gear { 55.0f, 42.0f, 3.0f, 1.0f, 2.0f, 42.0f, 27.0f };
    static const RingGeometry mini { 23.0f, 23.0f, 2.5f, 0.0f, 1.5f, 32.0f, 20.0f };

    switch (style)
    {
        case 0:
            return macroSmall;
        case 1:
            return macroLarge;
        case 3:
            return gear;
        // Styles 2, 4 and 5 share the mini row, matching the faces of that size.
        default:
            return mini;
    }
}
} // namespace

TVKRotaryModulationRings::TVKRotaryModulationRings (TVKProcessorInterface* processorToUse)
    : TVKKnobLayerBase (processorToUse), TVKModulationManager::Listener (processorToUse),
      TVKModulationHighlightState::Listener (processorToUse)
{
}

TVKRotaryModulationRings::~TVKRotaryModulationRings() = default;

void TVKRotaryModulationRings::setGeometryForStyle (int style)
{
    jassert (style >= 0 && style <= 5);
    const auto& geometry = geometryForStyle (style);
    centre = { geometry.centreX, geometry.centreY };
    ringThickness = geometry.ringThickness;
    ringGap = geometry.ringGap;
    trackThickness = geometry.trackThickness;
    faceDiameter = geometry.faceDiameter;
    trackRadius = geometry.trackRadius;
}

// Uses the same limits the knob's constructor gives its slider, so arcs line up with the face's
// pointer. The clamp cuts arcs at the ends of the sweep: from 0.9 to 1.2 draws only 0.9 to 1.0.
float TVKRotaryModulationRings::angleOf (float proportion) const
{
    const auto start = (float) TVKParameterKnob::rotaryStartAngle;
    const auto end = (float) TVKParameterKnob::rotaryEndAngle;
    return juce::jlimit (start, end, start + proportion * (end - start));
}

// The ends may come in either order, so a negative span draws backwards from its start.
void TVKRotaryModulationRings::strokeArc (juce::Graphics& g, float radius, float from, float to, juce::Colour colour)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, angleOf (from), angleOf (to), true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (ringThickness));
}

int TVKRotaryModulationRings::getShownModulator() const
{
    // The callback may be unset, and calling an empty one would fail; the rings then act as if no
    // modulator were shown.
    if (knob == nullptr || ! shownModulator)
        return -1;

    return shownModulator();
}

bool TVKRotaryModulationRings::isEmphasised (int modulator) const
{
    return modulator != -1 && modulator == TVKModulationManager::Listener::processorInterface->getModulationManager()
                                               ->highlightState->getEffectiveModulator();
}

void TVKRotaryModulationRings::drawAmountArc (juce::Graphics& g, bool bipolar, float radius, float span,
                                              juce::Colour colour)
{
    // The span arrives already doubled for a bipolar connection. At value 0.5 with amount 0.2,
    // unipolar covers 0.5 to 0.7, and bipolar has span 0.4 and covers 0.3 to 0.7.
    const auto from = bipolar ? valueProportion - span / 2.0f : valueProportion;
    strokeArc (g, radius, from, from + span, colour);
}

void TVKRotaryModulationRings::drawDepthMarks (juce::Graphics& g, bool bipolar, float radius, float span,
                                               juce::Colour colour)
{
    // One hundredth of the 270 degree sweep, so a mark is 2.7 degrees wide. A mark pushed past the
    // end of the range clamps to zero length.
    constexpr float markLength = 0.01f;

    if (! bipolar)
    {
        strokeArc (g, radius, valueProportion + span, valueProportion + span + markLength, colour);
        return;
    }

    strokeArc (g, radius, valueProportion + span / 2.0f, valueProportion + span / 2.0f + markLength, colour);
    strokeArc (g, radius, valueProportion - span / 2.0f, valueProportion - span / 2.0f + markLength, colour);
}

void TVKRotaryModulationRings::paint (juce::Graphics& g)
{
    if (knob == nullptr)
        return;

    valueProportion = (float) knob->valueToProportionOfLength (knob->getValue());
    valueAngle = angleOf (valueProportion);
    const auto* parameter = knob->parameter;
    const auto index = knob->parameterIndex;
    // Later uses of parameter and index rely on this flag; an unbound knob shows its plain value
    // as the modulated one.
    const auto bound = parameter != nullptr && index >= 0;

    modulatedAngle =
        bound ? angleOf (TVKModulationManager::Listener::processorInterface->getParameterManager()->getModulatedValue (
                    index))
              : valueAngle;
    ringRadius = ringThickness / 2.0f + faceDiameter / 2.0f + ringGap;

    const auto m = bound ? getShownModulator() : -1;
    auto* manager = TVKModulationManager::Listener::processorInterface->getModulationManager();

    // The order matters: bound guards the parameter pointer, and the range test on m comes before
    // the manager calls and the liveValues lookup.
    if (bound && parameter->getSpec().isModulatable && m >= 0 && m < numModulators &&
        manager->isModulatorConnected (index, m))
    {
        const auto connection = manager->getConnection (index, m);
        const auto bipolar = connection.bipolar;
        const auto v = bipolar ? connection.amount * 2.0f : connection.amount;

        if (! connection.hasDepthModulation)
        {
            drawAmountArc (g, bipolar, ringRadius, v, manager->getConnectionColours (index, m).first);
        }
        else
        {
            const auto dv = bipolar ? connection.depthRange * 2.0f : connection.depthRange;
            // An out-of-range depth modulator becomes -1 before the colour lookup.
            const auto depthSource = connection.depthModulator >= 0 && connection.depthModulator < numModulators
                                         ? connection.depthModulator
                                         : -1;
            const auto& colours = isEmphasised (m) ? manager->getConnectionColours (index, m)
                                                   : manager->getConnectionColoursFor (index, m, depthSource);
            // Doubled for a bipolar connection, as the audio thread applies it.
            const auto live = knob->modulationSnapshot.liveValues[(size_t) m];
            const auto p = valueProportion;

            drawAmountArc (g, bipolar, ringRadius, v, colours.first);

            if (! bipolar)
            {
                // Unipolar example with p 0.3, v 0.2, dv 0.1 and live 0.25: the amount covers 0.3
                // to 0.5, the possible depth 0.5 to 0.6, and the live part 0.5 to 0.55. live is a
                // whole amount measured from p, not an addition to v, and is drawn last to show
                // over the depth range.
                strokeArc (g, ringRadius, p + v, p + v + dv, colours.second);
                strokeArc (g, ringRadius, p + v, p + live, colours.first);
            }
            else
            {
                // The bipolar case mirrors this around p with halved spans: p 0.5, v 0.2 and dv
                // 0.1 put the depth range at 0.6 to 0.65 and 0.4 to 0.35.
                strokeArc (g, ringRadius, p + v / 2.0f, p + v / 2.0f + dv / 2.0f, colours.second);
                strokeArc (g, ringRadius, p - v / 2.0f, p - v / 2.0f - dv / 2.0f, colours.second);
                strokeArc (g, ringRadius, p + v / 2.0f, p + live / 2.0f, colours.first);
                strokeArc (g, ringRadius, p - v / 2.0f, p - live / 2.0f, colours.first);
            }

            // Marks go on top of the arcs, at the set amount and at the amount plus full depth
            // range.
            drawDepthMarks (g, bipolar, ringRadius, v, juce::Colour (markColour));
            drawDepthMarks (g, bipolar, ringRadius, v + dv, juce::Colour (markColour));
        }
    }

    const auto start = (float) TVKParameterKnob::rotaryStartAngle;
    const auto end = (float) TVKParameterKnob::rotaryEndAngle;
    const juce::PathStrokeType trackStroke (trackThickness, juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::rounded);

    // trackPath is a member kept between paints, so without clearing it the old arcs would be
    // stroked again.
    trackPath.clear();
    trackPath.addCentredArc (centre.x, centre.y, trackRadius, trackRadius, 0.0f, modulatedAngle, end, true);
    g.setColour (juce::Colour (trackColour));
    g.strokePath (trackPath, trackStroke);

    juce::Path lit;
    // The track splits at the modulated angle, while the line below stands at the unmodulated
    // value, so the gap between them shows the current modulation.
    lit.addCentredArc (centre.x, centre.y, trackRadius, trackRadius, 0.0f, start, modulatedAngle, true);
    g.setColour (juce::Colour (lightColour));
    g.strokePath (lit, trackStroke);

    const auto halfPi = juce::MathConstants<float>::halfPi;
    const juce::Point<float> u (std::cos (valueAngle - halfPi), std::sin (valueAngle - halfPi));
    juce::Path line;
    // The line reaches from the face's edge to the track's outer edge, 30 to 37 for macroSmall, in
    // the lit colour still set from above.
    line.startNewSubPath (centre + u * (faceDiameter / 2.0f));
    line.lineTo (centre + u * (trackThickness / 2.0f + trackRadius));
    g.strokePath (line, juce::PathStrokeType (trackThickness));
}

void TVKRotaryModulationRings::connectionBypassChanged (int parameterIndex, int modulator)
{
    // Excluding -1 matters because getShownModulator also returns -1 when nothing is shown, and
    // the two would compare equal.
    if (knob != nullptr && parameterIndex == knob->parameterIndex && modulator != -1 &&
        modulator == getShownModulator())
        repaint();
}

void TVKRotaryModulationRings::modulationHighlightChanged()
{
    const auto shown = getShownModulator();
    const auto flag = shown != -1 && isEmphasised (shown);

    // Highlight changes elsewhere leave this knob's flag as it was, so they cost no repaint.
    if (flag == showsEmphasisedModulator)
        return;

    showsEmphasisedModulator = flag;
    repaint();
}
