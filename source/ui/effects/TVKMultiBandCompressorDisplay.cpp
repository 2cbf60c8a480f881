/*
 * Lets the user split the spectrum into bands by dragging handles, and keeps the band areas,
 * meters and labels in step with them. A drag turns the pointer's x into a frequency, setFrequency
 * limits and writes it, and the handle then moves before layoutBands, which reads the handle
 * centres. A parameter change reported by callback takes the same layout path. The band count
 * arrives through the attached property and decides which children are visible. Hover and drag
 * state and both labels live in the shared interaction object.
 */
#include "ui/effects/TVKMultiBandCompressorDisplay.h"

#include <algorithm>
#include <cmath>

#include "constants/TVKNodePropertyKeys.h"
#include "ui/effects/TVKMultiBandCompressorDisplayBand.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
// Keeps hovering from changing the active controls while a button is held, such as when a drag
// passes over another handle.
bool noButtonHeld()
{
    return ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}
} // namespace

//==============================================================================
float TVKMultiBandCompressorDisplay::proportionOfFrequency (float hz) noexcept
{
    // Written as a negation so that NaN also lands at 0.
    if (! (hz > lowestFrequency))
        return 0.0f;

    if (hz >= highestFrequency)
        return 1.0f;

    const auto span = highestFrequency - lowestFrequency;
    // With this span the logarithm's argument equals hz / 20, so each decade takes a third of the
    // width: 200 Hz gives log10 (10) / 3 = 0.333 and 2000 Hz gives 0.667.
    return std::log10 (1.0f + 999.0f * (hz - lowestFrequency) / span) / 3.0f;
}

float TVKMultiBandCompressorDisplay::frequencyOfProportion (float proportion) noexcept
{
    const auto span = highestFrequency - lowestFrequency;
    // The inverse amounts to 20 * 1000^p, so 0.5 gives about 632 Hz. The proportion is not limited
    // here; mouseDrag does that before calling.
    return (std::pow (1000.0f, proportion) - 1.0f) / 999.0f * span + lowestFrequency;
}

bool TVKMultiBandCompressorDisplay::nearlyEqual (float a, float b) noexcept
{
    // Equal infinities match, while NaN matches nothing, itself included.
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    const auto difference = std::abs (a - b);
    // The tolerance grows with the larger value, about 0.00012 at 1000; the fixed term covers
    // values next to zero.
    return difference <= 1.17549435e-38f || difference <= std::max (std::abs (a), std::abs (b)) * 1.1920929e-7f;
}

//==============================================================================
TVKMultiBandCompressorDisplayCrossover::TVKMultiBandCompressorDisplayCrossover (TVKProcessorInterface* processorToUse,
                                                                                TVKMultiBandCompressorDisplay& owner)
    : TVKComponent (processorToUse), TVKParameterControlBase (processorToUse), display (&owner)
{
    setRepaintsOnMouseActivity (true);
    setTooltip (TVKHelpText::compressorCrossoverFrequency);
}

TVKMultiBandCompressorDisplayCrossover::~TVKMultiBandCompressorDisplayCrossover() = default;

bool TVKMultiBandCompressorDisplayCrossover::isDisplayEnabled() const
{
    return display->isDisplayEnabled();
}

void TVKMultiBandCompressorDisplayCrossover::resized()
{
    // Before it is attached the handle sits at the axis' start.
    const auto hz = parameter != nullptr ? parameter->getPlainValue() : TVKMultiBandCompressorDisplay::lowestFrequency;
    const auto w = static_cast<float> (getWidth());
    // The strip is centred on the frequency: at 600 px wide, 200 Hz puts the centre at 200 and the
    // left edge at 194.
    handleBounds = { w * TVKMultiBandCompressorDisplay::proportionOfFrequency (hz) - handleWidth / 2.0f, 0.0f,
                     handleWidth, static_cast<float> (getHeight()) };
}

bool TVKMultiBandCompressorDisplayCrossover::hitTest (int x, int y)
{
    // Both handles span the whole display in front of the bands, so without this test the topmost
    // one would take every click.
    return handleBounds.contains (static_cast<float> (x), static_cast<float> (y));
}

void TVKMultiBandCompressorDisplayCrossover::paint (juce::Graphics& g)
{
    const auto h = static_cast<float> (getHeight());
    juce::Path path;
    // Grip and centre line share one path and one fill, so the translucent disabled colour is
    // applied once.
    path.addRoundedRectangle (handleBounds.getX() + 4.0f, h / 2.0f - 8.0f, handleBounds.getWidth() - 8.0f, 16.0f,
                              (handleBounds.getWidth() - 8.0f) / 2.0f);
    const auto centre = handleBounds.getCentreX();
    path.addRectangle (centre - 0.5f, 0.0f, 1.0f, h);

    const juce::Colour colour (handleColour);
    g.setColour (isEnabled() ? colour : colour.withAlpha (disabledHandleAlpha));
    g.fillPath (path);
}

void TVKMultiBandCompressorDisplayCrossover::parameterTextChanged()
{
    // setFrequency snaps with this copy, so it has to follow the parameter's mapping.
    if (parameter != nullptr)
        range = parameter->getCurrentMapping().range;
}

void TVKMultiBandCompressorDisplayCrossover::parameterValueChanged (float, float)
{
    // The handle moves first, since layoutBands takes the band edges from its centre.
    resized();
    display->layoutBands();
    display->repaint();
}

void TVKMultiBandCompressorDisplayCrossover::setFrequency (float hz)
{
    if (parameter == nullptr)
        return;

    // With fewer bands the second handle is hidden, so its frequency must not restrict the first.
    if (display->getNumberOfBandsProperty() >= 3)
    {
        // A side without a neighbour uses the end of the axis. With the lower handle at 200 Hz the
        // upper one stops at 400 Hz; with the upper at 2000 Hz the lower one stops at 1000 Hz.
        const auto lowerLimit = lowerNeighbour != nullptr && lowerNeighbour->parameter != nullptr
                                    ? 2.0f * lowerNeighbour->parameter->getPlainValue()
                                    : TVKMultiBandCompressorDisplay::lowestFrequency;
        const auto upperLimit = upperNeighbour != nullptr && upperNeighbour->parameter != nullptr
                                    ? 0.5f * upperNeighbour->parameter->getPlainValue()
                                    : TVKMultiBandCompressorDisplay::highestFrequency;
        hz = hz < lowerLimit ? lowerLimit : std::min (upperLimit, hz);
    }

    // The parameter's own range wins over the neighbours.
    const auto snapped = static_cast<float> (range.snapToLegalValue (static_cast<double> (hz)));

    // Ends here when limiting or snapping leads back to the current value, so pushing against a
    // limit creates no empty host gestures.
    if (TVKMultiBandCompressorDisplay::nearlyEqual (snapped, parameter->getPlainValue()))
        return;

    setPlainValueAsCompleteGesture (snapped);

    resized();
    display->layoutBands();
    display->repaint();
}

void TVKMultiBandCompressorDisplayCrossover::showValueLabel()
{
    if (parameter == nullptr)
        return;

    TVKMultiBandCompressorDisplay::ValueLabel label;
    label.text = parameter->getText (parameter->getValue(), 0);
    // 24 px wider than the handle on each side, so 60 px in all and centred over it;
    // paintOverChildren shifts it if it crosses an edge.
    label.bounds = { handleBounds.getX() - 24.0f, 4.0f, std::max (handleBounds.getWidth() + 48.0f, 0.0f), 12.0f };
    display->setValueLabel (0, label);
}

void TVKMultiBandCompressorDisplayCrossover::mouseEnter (const juce::MouseEvent&)
{
    if (isDisplayEnabled() && noButtonHeld())
        display->interaction.activeControls = { this, nullptr };

    display->clearValueLabel (1);
    showValueLabel();
}

void TVKMultiBandCompressorDisplayCrossover::mouseExit (const juce::MouseEvent&)
{
    if (isDisplayEnabled() && noButtonHeld())
        display->interaction.activeControls = { nullptr, nullptr };

    display->clearValueLabel (0);
    display->clearValueLabel (1);
}

void TVKMultiBandCompressorDisplayCrossover::mouseDown (const juce::MouseEvent&)
{
    if (isDisplayEnabled())
        display->interaction.activeControls = { this, nullptr };
}

void TVKMultiBandCompressorDisplayCrossover::mouseDrag (const juce::MouseEvent& e)
{
    if (! isDisplayEnabled() || getWidth() <= 0)
        return;

    // The component spans the full axis, so its local x is the proportion directly. Pointers
    // beyond the edges stick to 20 Hz or 20 kHz.
    const auto p = juce::jlimit (0.0f, 1.0f, e.position.x / static_cast<float> (getWidth()));
    setFrequency (TVKMultiBandCompressorDisplay::frequencyOfProportion (p));
    showValueLabel();
}

void TVKMultiBandCompressorDisplayCrossover::mouseUp (const juce::MouseEvent&)
{
    if (! isDisplayEnabled())
        return;

    display->interaction.activeControls = { nullptr, nullptr };

    // If the pointer is still over the handle, the label stays as it does for hovering.
    if (! isMouseOver (false))
    {
        display->clearValueLabel (0);
        display->clearValueLabel (1);
    }
}

void TVKMultiBandCompressorDisplayCrossover::mouseDoubleClick (const juce::MouseEvent&)
{
    // The default passes through setFrequency too, so a neighbour can keep the handle from
    // reaching it.
    if (isDisplayEnabled() && parameter != nullptr)
        setFrequency (parameter->getCurrentMapping().defaultValue);
}

//==============================================================================
TVKMultiBandCompressorDisplay::TVKMultiBandCompressorDisplay (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), TVKValueTreeControlBase (processorToUse)
{
    interaction.processor = processorToUse;
    interaction.owner = this;

    for (auto& band : bands)
    {
        band = std::make_unique<TVKMultiBandCompressorDisplayBand> (processorToUse, *this);
        addAndMakeVisible (*band);
    }

    // Added after the bands so that the handles lie in front and get the mouse first.
    for (auto& crossover : crossovers)
    {
        crossover = std::make_unique<TVKMultiBandCompressorDisplayCrossover> (processorToUse, *this);
        addAndMakeVisible (*crossover);
    }

    crossovers[0]->upperNeighbour = crossovers[1].get();
    crossovers[1]->lowerNeighbour = crossovers[0].get();
}

TVKMultiBandCompressorDisplay::~TVKMultiBandCompressorDisplay()
{
    // Detached while the bands and crossovers that the property callback uses still exist.
    detachFromValueTrees();
}

int TVKMultiBandCompressorDisplay::getNumberOfBandsProperty()
{
    return propertyId.isNull() ? 0 : static_cast<int> (getPropertyValue());
}

int TVKMultiBandCompressorDisplay::getBandCount()
{
    // A missing or unattached property reads as 0 and so counts as one band.
    return juce::jlimit (1, 3, getNumberOfBandsProperty());
}

void TVKMultiBandCompressorDisplay::setValueLabel (int index, const ValueLabel& label)
{
    auto& stored = interaction.valueLabels[static_cast<size_t> (index)];

    if (stored == label)
        return;

    stored = label;
    repaint();
}

void TVKMultiBandCompressorDisplay::layoutBands()
{
    const auto n = getBandCount();
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto c1 = crossovers[0]->handleBounds.getCentreX();
    const auto c2 = crossovers[1]->handleBounds.getCentreX();

    const auto place = [h] (TVKMultiBandCompressorDisplayBand& band, float x, float width)
    {
        // Band components cover the full display; bandBounds marks each one's share, and the meter
        // keeps its own width in the middle of it.
        band.bandBounds = { x, 0.0f, width, h };
        band.meter->setBounds (juce::roundToInt (x + (width - static_cast<float> (band.meterWidth)) / 2.0f), 0,
                               band.meterWidth, juce::roundToInt (h));
    };

    if (n == 1)
    {
        place (*bands[0], 0.0f, w);
    }
    else if (n == 2)
    {
        place (*bands[0], 0.0f, c1);
        place (*bands[1], c1, w - c1);
    }
    else
    {
        place (*bands[0], 0.0f, c1);
        place (*bands[1], c1, c2 - c1);
        place (*bands[2], c2, w - c2);
    }
}

void TVKMultiBandCompressorDisplay::resized()
{
    const auto area = getLocalBounds();

    // Crossovers come before layoutBands, because their resized refreshes the handle positions it
    // reads.
    for (auto& crossover : crossovers)
        crossover->setBounds (area);

    for (auto& band : bands)
        band->setBounds (area);

    // A band of the same size is not told by setBounds; its strips follow the new layout.
    layoutBands();

    for (auto& band : bands)
        band->updateControlBounds();
}

void TVKMultiBandCompressorDisplay::propertyChangedOnMessageThread (const juce::Identifier& property)
{
    if (property != propertyId)
        return;

    const auto n = getBandCount();

    // visibleBands starts at 0 and the count is at least 1, so the first notification always sets
    // up the visibility.
    if (n != visibleBands)
    {
        visibleBands = n;
        bands[0]->setVisible (true);
        bands[1]->setVisible (n > 1);
        crossovers[0]->setVisible (n > 1);
        bands[2]->setVisible (n == 3);
        crossovers[1]->setVisible (n == 3);

        // Reapplies the limits for the new count and may write the parameters. Going to three
        // bands with handles at 1000 and 1500 Hz, the first drops to 750 Hz, if its range allows
        // that, and the second can then stay.
        for (auto& crossover : crossovers)
            if (crossover->parameter != nullptr)
                crossover->setFrequency (crossover->parameter->getPlainValue());

        resized();
        repaint();
    }

    // Also runs when the property changed but the limited count did not.
    if (onBandCountChanged != nullptr)
        onBandCountChanged (n);
}

void TVKMultiBandCompressorDisplay::paintOverChildren (juce::Graphics& g)
{
    if (! isEnabled())
        return;

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    for (const auto& label : interaction.valueLabels)
    {
        if (label.hidden || label.text.isEmpty())
            continue;

        // Grown by half a pixel so that the limits below include the outline's outer half, then
        // shrunk back. A label starting at x = -30 is moved to 4 and ends up drawn from 4.5.
        auto r = label.bounds.expanded (0.5f);
        // Moved, not resized, to keep clear of the edges.
        r.setX (std::max (labelEdgeMargin, std::min (r.getX(), w - labelEdgeMargin - r.getWidth())));
        r.setY (std::max (0.0f, std::min (r.getY(), h - r.getHeight())));
        r = r.reduced (0.5f);

        const auto corner = r.getHeight() / 2.0f;
        g.setColour (juce::Colour (labelBackgroundColour));
        g.fillRoundedRectangle (r, corner);
        g.setColour (juce::Colour (labelTextColour));
        g.setFont (TVKFonts::inter10());
        g.drawText (label.text, r, juce::Justification::centred, true);
        g.drawRoundedRectangle (r, corner, 1.0f);
    }
}
