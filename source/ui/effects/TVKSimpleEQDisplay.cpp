/*
 * Shows an equaliser's response curves with one draggable handle per band, and turns drags and
 * wheel moves into parameter gestures. Handles and curves are refreshed by separate routes:
 * parameter and state changes lead to updateNodePositions, while vBlankCallback and changes of
 * hover or selection lead to updateResponsePaths. Both build into scratch members, compare with
 * what is shown, swap and repaint. A drag runs in a fixed order: mouseDown opens the gestures,
 * writeDraggedBand writes only while they are open, and mouseUp makes the last write before
 * closing them.
 */
#include "ui/effects/TVKSimpleEQDisplay.h"

#include <algorithm>
#include <cmath>

#include "ui/kit/TVKFonts.h"

namespace
{
constexpr int numBands = TVKEQFace::numBands;

// The proportion of the rack's 1000:1 frequency axis.
float proportionOf (float frequencyHz) noexcept
{
    constexpr auto span = TVKSimpleEQDisplay::maximumHz - TVKSimpleEQDisplay::minimumHz;
    // Inside the axis f runs from 1 to 1000, so its logarithm divided by 3 runs from 0 to 1.
    // Halfway up the span f is 500.5, which lands at about 0.9. The floor at 0 keeps the
    // logarithm's argument from going negative.
    const auto f = std::max (0.0f, 1.0f + 999.0f * (frequencyHz - TVKSimpleEQDisplay::minimumHz) / span);
    return std::log10 (f) / 3.0f;
}

// Inverse of proportionOf: a proportion of 0.5 gives (31.62 - 1) / 999, about 3 percent of the
// span above the minimum.
float frequencyOf (float proportion) noexcept
{
    constexpr auto span = TVKSimpleEQDisplay::maximumHz - TVKSimpleEQDisplay::minimumHz;
    return (std::pow (1000.0f, proportion) - 1.0f) / 999.0f * span + TVKSimpleEQDisplay::minimumHz;
}

bool isDrawable (const juce::Path& path)
{
    // A level line has bounds without height, so a band curve lying exactly on the middle line
    // counts as not drawable.
    return ! path.isEmpty() && ! path.getBounds().isEmpty();
}
} // namespace

// The node must have an EQ face, since it is dereferenced here, and both must outlive the display.
TVKSimpleEQDisplay::TVKSimpleEQDisplay (TVKProcessorInterface* processorToUse, TVKNodeFace& nodeToShow,
                                        Band initialSelection, std::function<void (Band)> bandSelected)
    : TVKComponent (processorToUse), node (nodeToShow), eq (*nodeToShow.getEQFace()), selectedBand (initialSelection),
      onBandSelected (std::move (bandSelected))
{
    setCallVBlankCallback (true);
    // Fills bands, which the attachment loop below and the later type, settings and enabled
    // lookups all read.
    eq.getBandControls (bands);

    for (auto& band : bands)
        for (auto* parameter : { band.frequencyParameter, band.qParameter, band.gainParameter })
            if (parameter != nullptr)
                // A parameter's echo that leaves the handles where they are repaints nothing.
                attachments.push_back (std::make_unique<TVKParameterAttachment> (*parameter, [this] (float, float)
                                                                                 { updateNodePositions (false); }));

    // The tree is kept as a member because a ValueTree listener is registered with that particular
    // object, and the destructor has to remove it from the same one.
    nodeState = node.getState();
    nodeState.addListener (this);
    setRepaintsOnMouseActivity (true);
    isNodePrepared = node.isPreparedNode();
}

TVKSimpleEQDisplay::~TVKSimpleEQDisplay()
{
    // A drag cut short still closes its gestures: the attachments end them.
    attachments.clear();
    nodeState.removeListener (this);
}

// Matches by address. A null parameter matches no attachment and gives null, so callers may pass
// an absent parameter without testing it first.
TVKParameterAttachment* TVKSimpleEQDisplay::attachmentFor (const TVKParameter* parameter) const
{
    for (const auto& attachment : attachments)
        if (&attachment->getParameter() == parameter)
            return attachment.get();

    return nullptr;
}

// Decides what a handle's height stands for: gain for these types, Q in decibels for the others.
// dragParameters and updateNodePositions must both follow it, or a drag would write a different
// value from the one plotted.
bool TVKSimpleEQDisplay::isGainType (int type) noexcept
{
    return type == TVKIIRFilter::peak || type == TVKIIRFilter::lowShelf || type == TVKIIRFilter::highShelf;
}

float TVKSimpleEQDisplay::frequencyToX (float frequencyHz, float width) noexcept
{
    return width * proportionOf (frequencyHz);
}

float TVKSimpleEQDisplay::xToFrequency (float x, float width) noexcept
{
    return width > 0.0f ? frequencyOf (x / width) : minimumHz;
}

// Zero lies on the middle line, plus valueRange at the top and minus valueRange at the bottom.
// With a height of 200, half of valueRange gives 200 * (1 - 0.75) = 50. Values beyond the range
// are not clamped.
float TVKSimpleEQDisplay::valueToY (float value, float height) noexcept
{
    return height * (1.0f - (value + valueRange) / (2.0f * valueRange));
}

// Inverse of valueToY: y 50 of 200 gives 0.75 * 2 - 1, half of valueRange.
float TVKSimpleEQDisplay::yToValue (float y, float height) noexcept
{
    return height > 0.0f ? (1.0f - y / height) * 2.0f * valueRange - valueRange : 0.0f;
}

float TVKSimpleEQDisplay::magnitudeToY (float magnitude, float height) noexcept
{
    // A magnitude of 1 is 0 dB and lands mid-height. Zero has no logarithm, so it takes the lowest
    // value directly.
    const auto db = magnitude > 0.0f ? std::max (-valueRange, 20.0f * std::log10 (magnitude)) : -valueRange;
    const auto u = (db + valueRange) / (2.0f * valueRange);

    // At or past either end of the range the point is pushed outside the display, so the stroke
    // does not run along its edge.
    if (u <= 0.0f)
        return height + offscreen;

    if (u >= 1.0f)
        return -offscreen;

    return height - u * height;
}

int TVKSimpleEQDisplay::bandType (Band band) const
{
    return static_cast<int> (bands[static_cast<size_t> (band)].typeValue.getValue());
}

bool TVKSimpleEQDisplay::bandEnabled (Band band) const
{
    return static_cast<bool> (bands[static_cast<size_t> (band)].enabledValue.getValue());
}

TVKSimpleEQDisplay::DragParameters TVKSimpleEQDisplay::dragParameters (Band band) const
{
    const auto& controls = bands[static_cast<size_t> (band)];
    // mouseDown keeps this pair for the whole drag, so a type change midway does not switch the
    // vertical parameter being written.
    return { controls.frequencyParameter, isGainType (bandType (band)) ? controls.gainParameter : controls.qParameter };
}

void TVKSimpleEQDisplay::updateNodePositions (bool repaintAlways)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    if (w <= 0.0f || h <= 0.0f)
        return;

    positionsBuilt.clear();

    for (Band band = 0; band < numBands; ++band)
    {
        TVKSimpleEQ::BandSettings settings;
        bands[static_cast<size_t> (band)].getSettings (settings);
        // Q is plotted in decibels: a Q of 1 sits on the middle line and a Q of 2 about 6 above
        // it.
        const auto value = isGainType (settings.type) ? settings.gainDb : 20.0f * std::log10 (settings.q);
        positionsBuilt.emplace_back (frequencyToX (settings.frequencyHz, w), valueToY (value, h));
    }

    const auto moved = positionsBuilt != nodePositions;
    // The swap keeps the old list as the buffer for the next rebuild.
    nodePositions.swap (positionsBuilt);

    if (moved || repaintAlways)
        repaint();
}

void TVKSimpleEQDisplay::resized()
{
    updateNodePositions();
    // One curve point per pixel column. At zero width buildPath leaves the paths empty, and
    // vBlankCallback tries again each frame while the node is prepared.
    responsePointCount = static_cast<std::uint64_t> (std::max (0, getWidth()));
}

std::optional<TVKSimpleEQDisplay::Band> TVKSimpleEQDisplay::hitTestHandle (juce::Point<float> p) const
{
    // The hit area is the square around the handle's circle. Where handles overlap, the lowest
    // band wins.
    for (size_t i = 0; i < nodePositions.size(); ++i)
    {
        const auto c = nodePositions[i];

        if (p.x >= c.x - handleRadius && p.x < c.x + handleRadius && p.y >= c.y - handleRadius &&
            p.y < c.y + handleRadius)
            return static_cast<Band> (i);
    }

    return std::nullopt;
}

void TVKSimpleEQDisplay::mouseMove (const juce::MouseEvent& e)
{
    const auto hit = hitTestHandle (e.position);

    if (hit == hoveredBand)
        return;

    hoveredBand = hit;
    // The repaint is forced because hovering also recolours the handle, which a comparison of
    // paths would not notice.
    updateResponsePaths (true);
}

void TVKSimpleEQDisplay::mouseExit (const juce::MouseEvent&)
{
    // During a drag the hover stays, even when the pointer leaves the display.
    if (! hoveredBand.has_value() || isDragging)
        return;

    hoveredBand.reset();
    updateResponsePaths (true);
}

void TVKSimpleEQDisplay::mouseDown (const juce::MouseEvent& e)
{
    const auto hit = hitTestHandle (e.position);

    if (! hit.has_value())
        return;

    isDragging = true;
    draggedBand = *hit;
    selectedBand = *hit;
    // Keeps the grab point: a handle taken 3 pixels off its centre stays 3 pixels off the pointer
    // instead of jumping to it.
    dragOffset = nodePositions[static_cast<size_t> (*hit)] - e.position;

    // One gesture per written parameter for the whole drag, so the host
    // records the drag as automation.
    gestureParameters = dragParameters (draggedBand);

    for (auto* parameter : { gestureParameters.frequency, gestureParameters.vertical })
        if (auto* attachment = attachmentFor (parameter); attachment != nullptr && ! attachment->isGestureInProgress())
            attachment->beginGesture();

    eq.setSoloRequest ({ draggedBand, true });
    // Comes after selectedBand is set, as the selected curve is built from it.
    updateResponsePaths (true);

    if (onBandSelected)
        onBandSelected (selectedBand);
}

void TVKSimpleEQDisplay::moveDraggedHandle (const juce::MouseEvent& e)
{
    const auto i = static_cast<size_t> (draggedBand);

    if (i >= nodePositions.size())
        return;

    const auto target = e.position + dragOffset;
    // Clamped to the display, so a pointer dragged outside holds the handle at the edge.
    nodePositions[i] = { std::clamp (target.x, 0.0f, static_cast<float> (getWidth())),
                         std::clamp (target.y, 0.0f, static_cast<float> (getHeight())) };
}

void TVKSimpleEQDisplay::writeDraggedBand()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto i = static_cast<size_t> (draggedBand);

    if (w <= 0.0f || h <= 0.0f || i >= nodePositions.size())
        return;

    // Read before writing: the handles go back to the parameters afterwards.
    const auto position = nodePositions[i];
    const auto write = [this] (TVKParameter* parameter, float plainValue)
    {
        // A found attachment also proves the parameter is not null, so it can be used on the next
        // line.
        if (auto* attachment = attachmentFor (parameter); attachment != nullptr && attachment->isGestureInProgress())
            attachment->setValueAsPartOfGesture (parameter->convertToNormalised (plainValue));
    };

    write (gestureParameters.frequency, xToFrequency (position.x, w));
    write (gestureParameters.vertical, yToValue (position.y, h));
    // The attachments do not hand the display its own edits back.
    updateNodePositions();
}

void TVKSimpleEQDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (! isDragging)
        return;

    moveDraggedHandle (e);
    writeDraggedBand();
    eq.setSoloRequest ({ draggedBand, true });
}

void TVKSimpleEQDisplay::mouseUp (const juce::MouseEvent& e)
{
    if (! isDragging)
        return;

    moveDraggedHandle (e);
    isDragging = false;
    dragOffset = {};
    // The final write has to precede endGesture, because writes outside a gesture are dropped.
    writeDraggedBand();

    for (auto* parameter : { gestureParameters.frequency, gestureParameters.vertical })
        if (auto* attachment = attachmentFor (parameter))
            attachment->endGesture();

    // Cleared only now, since both the last write and the loop above read it.
    gestureParameters = {};
    eq.setSoloRequest ({ draggedBand, false });
    updateNodePositions();
}

void TVKSimpleEQDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel changes Q for every band type, including those whose vertical drag sets the gain.
    auto* q = hoveredBand.has_value() ? bands[static_cast<size_t> (*hoveredBand)].qParameter : nullptr;
    auto* attachment = attachmentFor (q);

    // Off a handle the wheel scrolls the rack around the display.
    if (q == nullptr || attachment == nullptr)
        return TVKComponent::mouseWheelMove (e, wheel);

    // Unless the wheel is reversed, a positive deltaY lowers Q: 0.1 takes a tenth of valueRange
    // off. Each wheel event is a complete gesture of its own.
    const auto d = wheel.isReversed ? wheel.deltaY : -wheel.deltaY;
    attachment->setPlainValueAsCompleteGesture (
        std::clamp (q->getPlainValue() + valueRange * d, -valueRange, valueRange));
    updateNodePositions();
}

void TVKSimpleEQDisplay::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    updateNodePositions();
}

void TVKSimpleEQDisplay::updateResponsePaths (bool repaintAlways)
{
    // References into the scratch paths. After the swaps below these hold the previous curves,
    // which the next build clears.
    auto& [response, selected, hovered] = pathsBuilt;

    if (! isNodePrepared)
    {
        response.clear();
        selected.clear();
        hovered.clear();
    }
    else
    {
        buildPath (response, std::nullopt);
        buildPath (selected, selectedBand);

        if (hoveredBand.has_value())
            buildPath (hovered, hoveredBand);
        else
            hovered.clear();
    }

    // Coefficients that changed to give the same curves repaint nothing.
    const auto moved = response != responsePath || selected != selectedBandPath || hovered != hoveredBandPath;
    responsePath.swapWithPath (response);
    selectedBandPath.swapWithPath (selected);
    hoveredBandPath.swapWithPath (hovered);

    if (moved || repaintAlways)
        repaint();
}

// Builds the curve of one band, or of the whole equaliser when no band is given. It relies on
// responsePointCount from resized and on the current component size.
void TVKSimpleEQDisplay::buildPath (juce::Path& path, std::optional<Band> band)
{
    path.clear();
    const auto n = static_cast<int> (responsePointCount);
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    if (n < 1)
        return;

    const TVKEQFace::SoloRequest selection { band.value_or (0), band.has_value() };
    frequencies.resize (static_cast<size_t> (n));
    left.resize (static_cast<size_t> (n));
    right.resize (static_cast<size_t> (n));

    for (int i = 0; i < n; ++i)
        frequencies[static_cast<size_t> (i)] = frequencyOf (static_cast<float> (i) / static_cast<float> (n));

    eq.getMagnitudeResponse (frequencies.data(), left.data(), right.data(), n, selection);

    // Each band's own centre, so a narrow peak or notch between two pixels still shows.
    struct Centre
    {
        float frequency, y;
    };

    std::vector<Centre> centres;
    const auto settings = eq.getDisplaySettings();

    for (Band b = 0; b < numBands; ++b)
    {
        if (band.has_value() && *band != b)
            continue;

        auto fc = settings[static_cast<size_t> (b)].frequencyHz;
        float l = 1.0f, r = 1.0f;
        eq.getMagnitudeResponse (&fc, &l, &r, 1, selection);
        centres.push_back ({ fc, magnitudeToY (l, h) });
    }

    // Two centres can fall between the same pair of samples. In ascending order they are added
    // left to right, so the line does not double back.
    std::sort (centres.begin(), centres.end(), [] (auto& a, auto& b) { return a.frequency < b.frequency; });

    const auto yAt = [&] (int i)
    {
        const auto k = static_cast<size_t> (i);
        // The channels are averaged as magnitudes before the conversion to decibels: 1.0 and 0.5
        // give 0.75, about -2.5 dB.
        return magnitudeToY (0.5f * (left[k] + right[k]), h);
    };

    // Peaks, shelves and other types not named here fill the area between the curve and the 0 dB
    // line. The three named types and the whole response fill down to the bottom.
    const auto closesAtZero = band.has_value() && [type = bandType (*band)]
    { return type != TVKIIRFilter::lowPass && type != TVKIIRFilter::highPass && type != TVKIIRFilter::notch; }();
    const auto mid = h * 0.5f;
    const auto first = yAt (0);

    if (closesAtZero)
    {
        path.startNewSubPath (-offscreen, mid);
        path.lineTo (-offscreen, first);
    }
    else
    {
        path.startNewSubPath (-offscreen, first);
    }

    for (int i = 1; i < n; ++i)
    {
        const auto below = frequencies[static_cast<size_t> (i - 1)];
        const auto above = frequencies[static_cast<size_t> (i)];

        for (const auto& c : centres)
            if (c.frequency >= below && c.frequency < above)
                path.lineTo (frequencyToX (c.frequency, w), c.y);

        path.lineTo (frequencyToX (above, w), yAt (i));
    }

    const auto last = yAt (n - 1);
    // The last sample stops a pixel short of the right edge, so its height is carried on to the
    // edge and beyond.
    path.lineTo (w, last);
    path.lineTo (w + offscreen, last);

    if (closesAtZero)
    {
        // Left open, so stroking it draws no line along the middle. paintOverChildren closes a
        // copy for the fill.
        path.lineTo (w + offscreen, mid);
    }
    else
    {
        // The corners lie outside the display, which keeps the closing edges out of sight when the
        // outline is stroked.
        path.lineTo (w + offscreen, h + offscreen);
        path.lineTo (-offscreen, h + offscreen);
        path.closeSubPath();
    }
}

void TVKSimpleEQDisplay::vBlankCallback()
{
    const auto changed = eq.takeResponseChanged();
    const auto prepared = node.isPreparedNode();

    // An unprepared node has no curve to draw: nothing is redone until it is prepared.
    if (! changed && isNodePrepared == prepared && (! prepared || isDrawable (responsePath)))
        return;

    // Set before the rebuild, which reads it to choose between building and clearing the paths.
    isNodePrepared = prepared;
    updateResponsePaths (false);
}

void TVKSimpleEQDisplay::paintOverChildren (juce::Graphics& g)
{
    const juce::PathStrokeType outline (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    if (isDrawable (selectedBandPath))
    {
        auto closed = selectedBandPath;
        closed.closeSubPath();
        g.setColour (juce::Colour (violet).withAlpha (selectedFillAlpha));
        g.fillPath (closed);
        g.setColour (juce::Colour (violet));
        g.strokePath (selectedBandPath, outline);
    }

    if (isDrawable (hoveredBandPath))
    {
        auto closed = hoveredBandPath;
        closed.closeSubPath();
        g.setColour (juce::Colour (lavender).withAlpha (hoveredFillAlpha));
        g.fillPath (closed);
    }

    g.setColour (juce::Colour (curveColour));
    // Drawn over both band fills, with the handles on top of everything.
    g.strokePath (responsePath, juce::PathStrokeType (2.0f));

    drawHandles (g);
}

void TVKSimpleEQDisplay::drawHandles (juce::Graphics& g)
{
    // bandEnabled indexes bands by handle, so more handles than bands would read past them.
    if (nodePositions.size() > static_cast<size_t> (numBands))
        return;

    g.setFont (TVKFonts::inter8());

    for (size_t i = 0; i < nodePositions.size(); ++i)
    {
        const auto band = static_cast<Band> (i);
        const auto c = nodePositions[i];
        const auto hovered = hoveredBand == band;
        juce::Colour outer, inner, number;

        // The order of the tests sets the priority: disabled colours win over dragging, and
        // dragging over selection.
        if (! bandEnabled (band))
        {
            outer = number = hovered ? hoverGrey : slateGrey;
            inner = lightGrey;
        }
        else if (isDragging && draggedBand == band)
        {
            outer = number = lightGrey;
            inner = violet;
        }
        else if (selectedBand == band)
        {
            outer = hovered ? lavender : violet;
            inner = lightGrey;
            number = violet;
        }
        else
        {
            outer = hovered ? lavender : violet;
            inner = darkViolet;
            number = lightGrey;
        }

        g.setColour (outer);
        g.fillEllipse (c.x - handleRadius, c.y - handleRadius, 2.0f * handleRadius, 2.0f * handleRadius);
        g.setColour (inner);
        // The smaller disc covers the middle of the outer one, leaving a ring handleRadius - 5
        // wide.
        g.fillEllipse (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f);
        g.setColour (number);
        g.drawText (juce::String (i + 1), juce::Rectangle<float> (c.x - 8.0f, c.y - 8.0f, 16.0f, 16.0f),
                    juce::Justification::centred, true);
    }
}
