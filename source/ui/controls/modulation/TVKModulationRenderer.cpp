/*
 * Turns the state of one parameter's shown modulation into a set of normalised spans, marks and
 * colours, and draws them as bars. Once per display refresh vBlankCallback builds that state and
 * repaints only if it differs from the last one; paint then builds it again and hands it to the
 * two drawing methods that subclasses supply. updateShownModulator is the other path: it
 * re-targets the slider and shows or hides the dropdown when the connections or the highlight
 * change. TVKModulationLines is the variant that draws straight bars in areas given as fixed
 * rectangles or computed by a function.
 */
#include "ui/controls/modulation/TVKModulationRenderer.h"

#include <algorithm>

#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "ui/controls/modulation/TVKModulationAssignmentDropdown.h"
#include "ui/controls/modulation/TVKModulationSlider.h"
#include "ui/kit/TVKDrawingUtilities.h"

namespace
{
constexpr int numDepthMarks = 4;

juce::Rectangle<float> subRectangle (float from, float to, juce::Rectangle<float> bounds)
{
    // The ends may come in either order, since Range::between sorts them.
    return mapRangeOntoRectangle (juce::Range<float>::between (from, to), bounds);
}

juce::Path fullyRounded (juce::Rectangle<float> r)
{
    juce::Path path;
    // Half the shorter side makes the ends semicircles: 40 by 10 gets a radius of 5.
    path.addRoundedRectangle (r, std::min (r.getWidth(), r.getHeight()) / 2.0f);
    return path;
}

// The live amount the parameter's node applied for modulator m in its latest
// block; 0 when the node or the parameter's row cannot be found.
float effectiveAmountOf (TVKGraphFace& graph, TVKParameter& parameter, int m)
{
    auto* node = graph.getNodeFace (parameter.getSpec().nodeID);

    if (node == nullptr)
        return 0.0f;

    auto& handler = *node;
    const auto& rows = handler.getRowParameters();
    // Matched by address, not by value. The position in the list is the row, so the third entry
    // reads row 2.
    const auto found = std::find (rows.begin(), rows.end(), &parameter);
    return found != rows.end() ? handler.getSlotAmount (static_cast<int> (found - rows.begin()), m) : 0.0f;
}
} // namespace

bool TVKModulationDisplayState::operator== (const TVKModulationDisplayState& other) const
{
    // The comparison is exact and decides whether a frame is repainted, so a field that affects
    // the drawing has to be compared here as well.
    return range == other.range && upperDepth == other.upperDepth && lowerDepth == other.lowerDepth &&
           upperLive == other.upperLive && lowerLive == other.lowerLive && depthMarks == other.depthMarks &&
           value == other.value && modulatedValue == other.modulatedValue && firstColour == other.firstColour &&
           secondColour == other.secondColour;
}

//==============================================================================
TVKModulationRenderer::TVKModulationRenderer (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), modulationSlider (std::make_unique<TVKModulationSlider> (processorToUse, this)),
      assignmentDropdown (std::make_unique<TVKModulationAssignmentDropdown> (processorToUse))
{
    addAndMakeVisible (*modulationSlider);
    assignmentDropdown->onViewInModMatrix = [this] { selectParameterInMatrix(); };
    // Starts hidden; updateShownModulator shows it once there is more than one modulator to choose
    // from.
    addChildComponent (*assignmentDropdown);
    // The live amounts and the modulated value are polled every refresh instead of being announced
    // by a listener.
    setCallVBlankCallback (true);
}

// The children go before the component base.
TVKModulationRenderer::~TVKModulationRenderer()
{
    assignmentDropdown.reset();
    modulationSlider.reset();
}

void TVKModulationRenderer::selectParameterInMatrix()
{
    const auto area = getScaledAreaInEditor();
    processor->getModulationManager()->matrixState->setSelectedParameter (parameterIndex, area, area);
}

void TVKModulationRenderer::updateShownModulator()
{
    // Not bound to a parameter yet, or unbound again.
    if (parameterIndex == -1)
        return;

    auto* modulation = processor->getModulationManager();
    auto* parameter = processor->getParameterManager()->getParameter (parameterIndex);

    if (parameter == nullptr)
        return;

    const auto shown = modulation->highlightState->getShownModulatorForParameter (parameterIndex);
    const auto count = modulation->getNumConnectedModulators (parameterIndex);

    // Detached first, so the slider cannot go on editing the previous modulator's amount. With no
    // modulator shown it stays detached.
    modulationSlider->detachFromValueTrees();
    modulationSlider->shownModulator = shown;

    if (shown != -1)
        modulationSlider->attachToValueTree (
            parameter->getSpec().nodeID,
            parameter->getModulationPropertyID (static_cast<int> (TVKModulationPropertyKind::amount), shown));

    assignmentDropdown->setVisible (count >= 2);
}

TVKModulationDisplayState TVKModulationRenderer::buildDisplayState()
{
    TVKModulationDisplayState state;
    auto* modulation = processor->getModulationManager();
    auto* parameters = processor->getParameterManager();
    auto* graph = processor->getGraphFace();
    // A missing parameter, manager or graph, or no shown modulator, returns the default state.
    auto* parameter = parameters != nullptr ? parameters->getParameter (parameterIndex) : nullptr;

    if (parameter == nullptr || modulation == nullptr || graph == nullptr)
        return state;

    const auto p = parameterIndex;
    const auto m = modulation->highlightState->getShownModulatorForParameter (p);

    if (m == -1)
        return state;

    const auto& spec = parameter->getSpec();
    // The amount of a connection can itself be modulated, through a second group of channels that
    // starts at a fixed offset from the first. Modulator 2 uses the third channel of that group.
    const auto depthChannel = spec.firstModulationChannel + TVKModulation::depthChannelOffset + m;
    const auto depthConnected = spec.isModulatable && graph->isInputConnected (spec.nodeID, depthChannel);
    // Which modulator drives the depth; -1 without a depth connection.
    const auto depthSource =
        depthConnected ? TVKModulation::modulatorForNode (graph->getInputSourceNode (spec.nodeID, depthChannel)) : -1;

    const auto bipolar = modulation->isModulationBipolar (p, m);
    const auto amount = modulation->getModulationAmount (p, m);
    const auto depthRange = depthConnected ? modulation->getDepthModulationRange (p, m) : 0.0f;
    const auto value = parameter->getValue();
    // Stored doubled for a bipolar connection.
    const auto effectiveAmount = effectiveAmountOf (*graph, *parameter, m) * (bipolar ? 0.5f : 1.0f);

    state.value = value;
    // A bipolar connection reaches both ways: value 0.5 and amount 0.2 give 0.3 to 0.7. A unipolar
    // one gives 0.5 to 0.7, or 0.5 down to 0.3 for an amount of -0.2, so `to` can lie below
    // `from`.
    state.range = { bipolar ? value - amount : value, value + amount };

    if (depthConnected)
    {
        // Continuing the bipolar example with a depth range of 0.1, the upper depth span is 0.7 to
        // 0.8 and the lower one 0.3 to 0.2. The marks then sit at 0.7, 0.8, 0.3 and 0.2.
        state.upperDepth = TVKModulationSpan { state.range.to, state.range.to + depthRange };
        // Runs from the end of the set range to where the depth modulation has moved it: an
        // effective amount of 0.25 gives 0.7 to 0.75 above and, when bipolar, 0.3 to 0.25 below.
        state.upperLive = TVKModulationSpan { state.range.to, value + effectiveAmount };
        state.depthMarks.emplace();
        state.depthMarks->reserve (numDepthMarks);
        state.depthMarks->push_back (state.range.to);
        state.depthMarks->push_back (state.range.to + depthRange);

        if (bipolar)
        {
            state.lowerDepth = TVKModulationSpan { state.range.from, state.range.from - depthRange };
            state.lowerLive = TVKModulationSpan { value - amount, value - effectiveAmount };
            state.depthMarks->push_back (state.range.from);
            state.depthMarks->push_back (state.range.from - depthRange);
        }
    }

    state.modulatedValue = parameters->getModulatedValue (p);

    const auto emphasised = modulation->highlightState->getEffectiveModulator();
    // The depth source takes part in the colours only while depth is connected and the emphasised
    // modulator is not the shown one.
    const auto& colours = depthConnected && emphasised != m ? modulation->getConnectionColoursFor (p, m, depthSource)
                                                            : modulation->getConnectionColours (p, m);
    state.firstColour = colours.first;
    state.secondColour = colours.second;
    return state;
}

void TVKModulationRenderer::paint (juce::Graphics& g)
{
    if (parameterIndex == -1)
        return;

    // Built afresh rather than taken from the last frame, so a repaint requested from elsewhere
    // also draws current values.
    const auto state = buildDisplayState();
    drawModulationRange (g, state);
    drawModulatedValue (g, state);
}

void TVKModulationRenderer::vBlankCallback()
{
    // Hidden (no modulator shown, or off screen), nothing would be painted.
    if (parameterIndex == -1 || ! isShowingOnDisplay())
    {
        // Forgetting the old state forces a repaint on the first frame after the renderer shows
        // again.
        lastShown.reset();
        return;
    }

    auto state = buildDisplayState();

    if (lastShown.has_value() && *lastShown == state)
        return;

    lastShown = std::move (state);
    repaint();
}

void TVKModulationRenderer::resized()
{
    // Default bounds are set only while a child has no size, so a layout chosen by the owner
    // survives later resizes.
    if (modulationSlider->getWidth() == 0 || modulationSlider->getHeight() == 0)
        modulationSlider->setBounds (0, 0, defaultSliderSize, defaultSliderSize);

    // Placed directly below the slider at the same size, which is why the slider's bounds are
    // settled first.
    if (assignmentDropdown->getWidth() == 0 || assignmentDropdown->getHeight() == 0)
        assignmentDropdown->setBounds (modulationSlider->getBounds().translated (0, modulationSlider->getHeight()));
}

//==============================================================================
juce::Path makeModulationBarPath (const TVKModulationSpan& span, juce::Rectangle<float> bounds)
{
    const auto corner = std::min (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    // A square area counts as horizontal.
    const auto vertical = bounds.getWidth() < bounds.getHeight();
    const auto forward = span.to - span.from >= 0.0f;
    // Has positive size even for a backward span, so the direction must be taken from the span
    // itself.
    const auto bar = subRectangle (span.from, span.to, bounds);

    // Forward is up on a vertical bar, right on a horizontal one.
    const auto roundTop = vertical && forward;
    const auto roundBottom = vertical && ! forward;
    const auto roundRight = ! vertical && forward;
    const auto roundLeft = ! vertical && ! forward;

    juce::Path path;
    // Only the far end of the bar is rounded, and the end it grows from stays square so that
    // adjoining spans meet flush. The flags go top left, top right, bottom left, bottom right: a
    // forward horizontal bar rounds both right corners.
    path.addRoundedRectangle (bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight(), corner, corner,
                              roundTop || roundLeft, roundTop || roundRight, roundBottom || roundLeft,
                              roundBottom || roundRight);
    return path;
}

//==============================================================================
TVKModulationLines::TVKModulationLines (TVKProcessorInterface* processorToUse, TVKModulationArea rangeAreaToUse,
                                        TVKModulationArea valueAreaToUse, bool valueWithTrackToUse)
    : TVKModulationRenderer (processorToUse), rangeArea (std::move (rangeAreaToUse)),
      valueArea (std::move (valueAreaToUse)), valueWithTrack (valueWithTrackToUse)
{
}

TVKModulationLines::~TVKModulationLines() = default;

std::optional<juce::Rectangle<float>> TVKModulationLines::resolveArea (const TVKModulationArea& area) const
{
    if (const auto* fixed = std::get_if<juce::Rectangle<float>> (&area))
        return *fixed;

    // The function is called at each draw, so the area follows the current size. An empty function
    // counts as no area, and nothing is drawn for it.
    if (const auto* provider = std::get_if<std::function<juce::Rectangle<float> (juce::Rectangle<int>)>> (&area))
        if (*provider)
            return (*provider) (getLocalBounds());

    return std::nullopt;
}

void TVKModulationLines::drawModulationRange (juce::Graphics& g, const TVKModulationDisplayState& state)
{
    const auto area = resolveArea (rangeArea);

    if (! area.has_value())
        return;

    const auto b = *area;
    juce::Graphics::ScopedSaveState saved (g);
    const auto track = fullyRounded (b);
    // The bars are clipped to the pill shape, so spans that reach the ends or go past them do not
    // spill over its round edges.
    g.reduceClipRegion (track);
    g.setColour (juce::Colour (trackColour));
    g.fillPath (track);

    g.setColour (state.firstColour);
    g.fillPath (makeModulationBarPath (state.range, b));

    // Later fills cover earlier ones: the range first, then the depth spans, the live spans and
    // finally the marks.
    if (state.upperDepth.has_value())
    {
        g.setColour (state.secondColour);
        g.fillPath (makeModulationBarPath (*state.upperDepth, b));

        if (state.lowerDepth.has_value())
            g.fillPath (makeModulationBarPath (*state.lowerDepth, b));
    }

    if (state.upperLive.has_value())
    {
        g.setColour (state.firstColour);
        g.fillPath (makeModulationBarPath (*state.upperLive, b));

        if (state.lowerLive.has_value())
            g.fillPath (makeModulationBarPath (*state.lowerLive, b));
    }

    if (state.depthMarks.has_value())
    {
        // One pixel along the bar.
        const auto half = 0.5f / std::max (b.getWidth(), b.getHeight());
        // On a bar 100 pixels long half a pixel is 0.005, so a mark at 0.7 covers 0.695 to 0.705.
        juce::Path marks;

        for (const auto mark : *state.depthMarks)
            marks.addRectangle (subRectangle (mark - half, mark + half, b));

        g.setColour (juce::Colour (markColour));
        g.fillPath (marks);
    }
}

void TVKModulationLines::drawModulatedValue (juce::Graphics& g, const TVKModulationDisplayState& state)
{
    const auto area = resolveArea (valueArea);

    if (! area.has_value())
        return;

    const auto v = *area;

    if (! valueWithTrack)
    {
        g.setColour (juce::Colour (pillColour));
        // The pill stretches between the set value and the modulated one, in either direction.
        g.fillPath (fullyRounded (subRectangle (state.value, state.modulatedValue, v)));
        return;
    }

    const auto track = fullyRounded (v);
    g.setColour (juce::Colour (trackColour));
    g.fillPath (track);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (track);
    const auto t = notchLength / std::max (v.getWidth(), v.getHeight());
    // The fill goes on past the modulated value by one notch length, away from the set value. With
    // t at 0.04, a value of 0.5 modulated to 0.7 fills 0.5 to 0.74, and one modulated to 0.3 fills
    // 0.5 down to 0.26.
    const auto capEnd = state.modulatedValue < state.value ? state.modulatedValue - t : state.modulatedValue + t;
    g.setColour (juce::Colour (lightColour));
    g.fillRect (subRectangle (state.value, capEnd, v));
    g.setColour (juce::Colour (trackColour));
    // Cuts a gap in the track colour centred on the modulated value. In the first example it
    // covers 0.68 to 0.72 and leaves a light tip from 0.72 to 0.74, so it has to be drawn after
    // the light fill.
    g.fillRect (subRectangle (state.modulatedValue - t / 2.0f, state.modulatedValue + t / 2.0f, v));
}
