/*
 * Paints a slider's value fill and, over it, the bar of one chosen modulator. paint stores
 * valueProportion first, because axisPosition and the bars start from it, then fills the value and
 * stops unless shownModulator is a connected modulator. A plain connection gets one bar from
 * drawModulationBar, which also supplies the outline shape in span. If the amount has its own
 * modulation input, paint builds the span from the depth range instead and passes it in as a clip.
 * Graphics state is saved and restored in pairs across these methods.
 */
#include "ui/controls/knobs/TVKSliderModulationLines.h"

#include <algorithm>
#include <cmath>

#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "parameters/TVKParameterManager.h"
#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/kit/TVKColours.h"

namespace
{
// Serves both as the limit for modulator indices and as the distance to a modulator's depth input:
// with a first modulation channel of 4, modulator 3 has its depth input on channel 27.
// TVKParameterLabel works out the same channel with TVKModulation::depthChannelOffset, so the two
// numbers have to agree.
constexpr int numModulators = 20;
const juce::Colour outlineColour { TVKColours::grey9 };
const juce::Colour tickColour { 0x801e1e1e };

juce::Path roundedRectangle (juce::Rectangle<float> r, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (r, corner);
    return path;
}
} // namespace

TVKSliderModulationLines::TVKSliderModulationLines (TVKProcessorInterface* processorToUse)
    : TVKKnobLayerBase (processorToUse)
{
}

TVKSliderModulationLines::~TVKSliderModulationLines() = default;

// Maps a proportion to a coordinate along the track, with 0 at the left or at the bottom. A
// vertical track at y 2 of height 152 puts 0.25 at 2 + 152 - 38 = 116.
float TVKSliderModulationLines::axisPosition (float q) const noexcept
{
    return isVertical ? trackBounds.getY() + trackBounds.getHeight() - q * trackBounds.getHeight()
                      : trackBounds.getX() + q * trackBounds.getWidth();
}

// The bar's near edge across the track. Vertical bars stand 2 pixels to the right of it.
// Horizontal ones are centred on it or sit 2 pixels above: for y 20, height 10 and thickness 4
// that is 23 or 14.
float TVKSliderModulationLines::barCross() const noexcept
{
    if (isVertical)
        return trackBounds.getRight() + 2.0f;
    if (barCentredOnTrack)
        return trackBounds.getY() + trackBounds.getHeight() / 2.0f - barThickness / 2.0f;
    return trackBounds.getY() - barThickness - 2.0f;
}

bool TVKSliderModulationLines::isDepthModulated (int m) const
{
    const auto& spec = knob->parameter->getSpec();
    auto* graph = processor->getGraphFace();
    return spec.isModulatable && graph != nullptr &&
           graph->isInputConnected (spec.nodeID, spec.firstModulationChannel + numModulators + m);
}

// The node's effective amount this block (already doubled when bipolar); 0
// when the node or the parameter's row cannot be found.
float TVKSliderModulationLines::liveAmount (int m) const
{
    auto* graph = processor->getGraphFace();
    auto* node = graph != nullptr ? graph->getNodeFace (knob->parameter->getSpec().nodeID) : nullptr;
    if (node == nullptr)
        return 0.0f;
    auto& handler = *node;
    const auto& rows = handler.getRowParameters();
    const auto found = std::find (rows.begin(), rows.end(), knob->parameter);
    return found != rows.end() ? handler.getSlotAmount ((int) (found - rows.begin()), m) : 0.0f;
}

void TVKSliderModulationLines::clipToModulationArea (juce::Graphics& g)
{
    g.saveState();
    const auto& t = trackBounds;
    // The band limits drawing along the track but leaves room across it, which a bar beside or
    // above the track needs to be visible. Without the band, drawing is confined to the rounded
    // track itself.
    if (clipToSliderBand)
    {
        const auto band = isVertical ? juce::Rectangle<float> (t.getX(), t.getY(), (float) getWidth(), t.getHeight())
                                     : juce::Rectangle<float> (t.getX(), 0.0f, t.getWidth(), (float) getHeight());
        juce::Path bandPath;
        bandPath.addRectangle (band);
        g.reduceClipRegion (bandPath);
    }
    else
    {
        g.reduceClipRegion (roundedRectangle (t, trackCornerRadius));
    }
}

// Relies on paint having checked the knob, its parameter and the modulation manager, and having
// set valueProportion, as none of these is tested here. A bypassed connection keeps amount 0 and
// so yields a bar of no length.
void TVKSliderModulationLines::drawModulationBar (juce::Graphics& g, int m, juce::Colour colour, juce::Path& span)
{
    auto* modulation = processor->getModulationManager();
    const auto p = knob->parameterIndex;
    const auto bipolar = modulation->isModulationBipolar (p, m);

    float amount = 0.0f;
    if (! modulation->isModulationBypassed (p, m))
    {
        // liveAmount already includes the bipolar doubling, so the factor of 2 belongs to the
        // static amount alone.
        if (isDepthModulated (m))
            amount = liveAmount (m);
        else
            amount = modulation->getModulationAmount (p, m) * (bipolar ? 2.0f : 1.0f);
    }

    clipToModulationArea (g);

    const auto& t = trackBounds;
    juce::Rectangle<float> bar;
    if (isVertical)
    {
        // A bipolar bar is centred on the value, and the doubled amount gives the full swing on
        // each side: 0.2 becomes 0.4, which on a 100 pixel track is 20 pixels up and 20 down. A
        // positive one-sided bar grows upwards, hence the shift by its length; a negative one
        // hangs down from the value.
        const auto length = std::abs (t.getHeight() * amount);
        auto top = axisPosition (valueProportion);
        if (bipolar)
            top -= length / 2.0f;
        else if (amount >= 0.0f)
            top -= length;
        bar = { barCross(), top, barThickness, length };
    }
    else
    {
        // Here the coordinate grows with the value, so it is the negative amount that needs the
        // start moved back.
        const auto length = std::abs (t.getWidth() * amount);
        auto start = axisPosition (valueProportion);
        if (bipolar)
            start -= length / 2.0f;
        else if (amount < 0.0f)
            start -= length;
        bar = { start, barCross(), length, barThickness };
    }

    // An empty span takes this bar's shape, which paint later outlines. A span that is already
    // filled is left as it is and trims the bar to the sweep it describes. The rounded ends come
    // from this clip, since the fill itself is a plain rectangle.
    if (span.isEmpty())
        span = roundedRectangle (bar, barCornerRadius);

    g.reduceClipRegion (span);
    g.setColour (colour);
    g.fillRect (bar);
    g.restoreState();
}

void TVKSliderModulationLines::paint (juce::Graphics& g)
{
    if (knob == nullptr)
        return;

    // The knob's own position, not the modulated value: modulation bars start where the user left
    // the control, while the fill below may move with the modulation.
    valueProportion = (float) knob->valueToProportionOfLength (knob->getValue());

    auto* parameter = knob->parameter;
    if (parameter == nullptr)
        return;

    auto* modulation = processor->getModulationManager();
    const auto p = knob->parameterIndex;
    const auto& t = trackBounds;

    // Value fill: the modulated value while anything modulates the parameter.
    // Without the engine's managers there is only the plain value to show.
    auto* parameters = processor->getParameterManager();
    const auto v = modulation == nullptr || parameters == nullptr || modulation->getNumConnectedModulators (p) == 0
                       ? parameter->getValue()
                       : parameters->getModulatedValue (p);
    const auto fill = isVertical ? juce::Rectangle<float> (t.getX(), t.getBottom() - v * t.getHeight(), t.getWidth(),
                                                           v * t.getHeight())
                                 : juce::Rectangle<float> (t.getX(), t.getY(), v * t.getWidth(), t.getHeight());
    // The clip is half a pixel larger than the track on each side and rounds off a square fill
    // where it meets the track's ends.
    g.saveState();
    g.reduceClipRegion (roundedRectangle ({ t.getX() - 0.5f, t.getY() - 0.5f, std::max (t.getWidth() + 1.0f, 0.0f),
                                            std::max (t.getHeight() + 1.0f, 0.0f) },
                                          trackCornerRadius));
    g.setColour (valueFillColour);
    if (roundedValueFill)
        g.fillPath (roundedRectangle (fill, trackCornerRadius));
    else
        g.fillRect (fill);
    g.restoreState();

    const auto m = shownModulator;
    const auto& spec = parameter->getSpec();
    auto* graph = processor->getGraphFace();
    if (! spec.isModulatable || graph == nullptr || modulation == nullptr ||
        ! juce::isPositiveAndBelow (m, numModulators) || ! modulation->isModulatorConnected (p, m))
        return;

    juce::Path span;
    juce::Path ticks;

    const auto depthChannel = spec.firstModulationChannel + numModulators + m;
    if (! graph->isInputConnected (spec.nodeID, depthChannel))
    {
        drawModulationBar (g, m, modulation->getConnectionColours (p, m).first, span);
    }
    else
    {
        // Turns the feeding node's ID into a modulator index; a source outside the modulator nodes
        // becomes -1. The colours follow that source, except while the shown modulator is the
        // highlighted one, when its own connection colours are used.
        const auto source = graph->getInputSourceNode (spec.nodeID, depthChannel) - firstModulatorNode;
        const auto depthSource = juce::isPositiveAndBelow (source, numModulators) ? source : -1;
        const auto emphasised =
            modulation->highlightState != nullptr ? modulation->highlightState->getEffectiveModulator() : -1;
        const auto& colours = emphasised == m ? modulation->getConnectionColours (p, m)
                                              : modulation->getConnectionColoursFor (p, m, depthSource);

        const auto a = modulation->getModulationAmount (p, m);
        const auto r = modulation->getDepthModulationRange (p, m);
        const auto bipolar = modulation->isModulationBipolar (p, m);

        clipToModulationArea (g);

        const auto cross = barCross();
        juce::Path depthBars;
        // Adds one bar as long as the depth range, plus a tick at each end, and returns the
        // stretch it covers along the track. extendsBack moves the bar towards smaller
        // coordinates, which is left or up.
        auto addDepthBar = [&] (float centreProportion, bool extendsBack)
        {
            if (isVertical)
            {
                const auto length = std::abs (t.getHeight() * r);
                auto top = axisPosition (centreProportion);
                if (extendsBack)
                    top -= length;
                depthBars.addRoundedRectangle (juce::Rectangle<float> (cross, top, barThickness, length),
                                               barCornerRadius);
                ticks.startNewSubPath (cross, top + length);
                ticks.lineTo (cross + barThickness, top + length);
                ticks.startNewSubPath (cross, top);
                ticks.lineTo (cross + barThickness, top);
                return juce::Range<float> (top, top + length);
            }
            const auto length = std::abs (t.getWidth() * r);
            auto start = axisPosition (centreProportion);
            if (extendsBack)
                start -= length;
            depthBars.addRoundedRectangle (juce::Rectangle<float> (start, cross, length, barThickness),
                                           barCornerRadius);
            ticks.startNewSubPath (start, cross);
            ticks.lineTo (start, cross + barThickness);
            ticks.startNewSubPath (start + length, cross);
            ticks.lineTo (start + length, cross + barThickness);
            return juce::Range<float> (start, start + length);
        };

        // Horizontal bars extend back (left) for a negative range, vertical
        // ones back (up) for a positive one: both follow the range's sign.
        const auto along = addDepthBar (valueProportion + a, isVertical ? r >= 0.0f : r < 0.0f);
        // With a 100 pixel horizontal track at x 0, value 0.5, amount 0.2 and range 0.1, the first
        // bar covers 70 to 80. A bipolar connection mirrors it about the value, 20 to 30, and the
        // span becomes the bounds of both, 20 to 80.
        if (bipolar)
        {
            addDepthBar (valueProportion - a, isVertical ? r < 0.0f : r >= 0.0f);
            span = roundedRectangle (depthBars.getBounds(), barCornerRadius);
        }
        else
        {
            // A one-sided span reaches from the value to the far end of the depth bar. The same
            // numbers give 50 to 80; an amount of -0.3 gives a bar from 20 to 30 and a span from
            // 20 to 50, so min and max cover both directions.
            const auto value = axisPosition (valueProportion);
            const auto from = std::min (along.getStart(), value);
            const auto to = std::max (along.getEnd(), value);
            span = roundedRectangle (isVertical ? juce::Rectangle<float> (cross, from, barThickness, to - from)
                                                : juce::Rectangle<float> (from, cross, to - from, barThickness),
                                     barCornerRadius);
        }

        g.setColour (colours.second);
        g.fillPath (span);
        g.restoreState();

        // Comes after the span's fill so that the current amount shows on top of the whole sweep.
        drawModulationBar (g, m, colours.first, span);

        if (! ticks.isEmpty())
        {
            clipToModulationArea (g);
            // A tick at an outer end of the span is centred on its edge, so this clip cuts away
            // the outer half of its stroke.
            g.reduceClipRegion (span);
            g.setColour (tickColour);
            g.strokePath (ticks,
                          juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            g.restoreState();
        }
    }

    // The outline is confined to the track, so it is left out for styles whose bars may lie
    // outside it.
    if (! clipToSliderBand)
    {
        g.saveState();
        g.reduceClipRegion (roundedRectangle (t, trackCornerRadius));
        g.setColour (outlineColour);
        g.strokePath (span, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        g.restoreState();
    }
}
