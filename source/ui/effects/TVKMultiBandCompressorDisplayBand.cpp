/*
 * Draws and edits one band's two thresholds and two ratios, with four Control objects linking
 * parameters to screen areas. A parameter change or a resize goes through updateControlBounds(),
 * whose rectangles serve both hit testing and painting. The mouse handlers turn a point into a
 * downward and an upward drag target, and mouseDrag() turns the distance from dragOrigin into
 * parameter writes. Highlights and value labels go through the owning display, whose interaction
 * state paint() reads back. This code only reads bandBounds, nodeID, bandIndex and the bypass
 * properties, so they must be set before the band can react, show levels or toggle a bypass.
 */
#include "ui/effects/TVKMultiBandCompressorDisplayBand.h"

#include <algorithm>
#include <cmath>

#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKEffectReadout.h"
#include "parameters/TVKParameterManager.h"
#include "ui/effects/TVKMultiBandCompressorDisplay.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
constexpr float lineScaleBottomDb = -66.0f;
constexpr float lineScaleSpanDb = 72.0f;
// The meter shares the 72 dB span of the threshold lines but starts 6 dB higher, so one height
// means two different levels on the two scales.
constexpr float meterBottomDb = -60.0f;
constexpr juce::uint8 highlightAlpha = 0x55;

// Asks JUCE's global modifier state, so a button pressed over another component counts as well,
// unlike with isMouseButtonDown().
bool noButtonHeld()
{
    return ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

// Containment with the left and top edges, without the right and bottom ones.
bool inside (const juce::Rectangle<float>& r, juce::Point<float> p)
{
    return r.contains (p);
}

// The limits come before the cast because a byte would wrap: 1.01 would round to 258 and end up as
// 2.
juce::uint8 alphaOf (float a)
{
    if (a <= 0.0f)
        return 0;

    if (a >= 1.0f)
        return 255;

    return static_cast<juce::uint8> (juce::roundToInt (a * 255.0f));
}
} // namespace

//==============================================================================
TVKMultiBandCompressorDisplayBand::Control::Control (TVKProcessorInterface* processorToUse,
                                                     TVKMultiBandCompressorDisplayBand& owner, bool threshold)
    : TVKParameterControlBase (processorToUse), isThreshold (threshold), band (&owner)
{
}

// Runs for ratio changes too. They move no area, but the repaint in updateControlBounds() is what
// redraws the fans with their new spacing.
void TVKMultiBandCompressorDisplayBand::Control::parameterValueChanged (float, float)
{
    band->updateControlBounds();
}

//==============================================================================
TVKMultiBandCompressorDisplayBand::Meter::Meter (TVKProcessorInterface* processorToUse, std::function<Band()> source)
    : TVKComponent (processorToUse), levelSource (std::move (source))
{
    // Hovering and dragging over the meter must reach the band underneath.
    setInterceptsMouseClicks (false, false);
    setCallVBlankCallback (true);
}

// Moves the levels a tenth of the way to the new reading per frame: a jump from 0 to 1 shows as
// 0.1, 0.19, 0.271 and so on. The speed therefore follows the frame rate.
void TVKMultiBandCompressorDisplayBand::Meter::vBlankCallback()
{
    // Without a source the reading is zero, so the bars sink instead of freezing at their last
    // level.
    const auto r = levelSource != nullptr ? levelSource() : Band {};

    if (r == smoothed)
        return;

    // 0.100000024 is 1 - 0.9 in single precision.
    constexpr float keep = 0.9f, take = 1.0f - 0.9f;
    const auto blend = [] (float old, float now) { return keep * old + take * now; };
    smoothed.inputPeakRight = blend (smoothed.inputPeakRight, r.inputPeakRight);
    smoothed.inputPeakLeft = blend (smoothed.inputPeakLeft, r.inputPeakLeft);
    smoothed.outputPeakRight = blend (smoothed.outputPeakRight, r.outputPeakRight);
    smoothed.outputPeakLeft = blend (smoothed.outputPeakLeft, r.outputPeakLeft);
    smoothed.differenceRight = blend (smoothed.differenceRight, r.differenceRight);
    smoothed.differenceLeft = blend (smoothed.differenceLeft, r.differenceLeft);
    repaint();
}

void TVKMultiBandCompressorDisplayBand::Meter::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // The left bar takes its 4 px first and the right one gets what remains: 10 px give 4 and 4
    // with a gap of 2, while 6 px give 4 and 2.
    const auto widthA = std::min (w, 4.0f);
    const auto widthB = std::min (w - widthA, 4.0f);

    const auto drawBar = [&g, h] (float x, float barWidth, float input, float output)
    {
        // Level in dB above the meter's bottom. The test keeps zero away from log10, and -6 is
        // also what the -66 dB floor yields. An input of 1.0 gives 60, which puts the bar's top at
        // h / 6.
        const auto c = input > 0.0f ? std::max (20.0f * std::log10 (input), lineScaleBottomDb) + 60.0f : -6.0f;
        const auto top = (1.0f - c / lineScaleSpanDb) * h;
        juce::Path bar;
        // Below -60 dB top lies under the lower edge, and the max turns the negative height into
        // an empty bar. Only the upper corners are rounded.
        bar.addRoundedRectangle (x, top, barWidth, std::max (h - top, 0.0f), 1.0f, 1.0f, true, true, false, false);
        g.setColour (juce::Colour (barColour));
        g.fillPath (bar);

        const auto d = output > 0.0f ? std::max (20.0f * std::log10 (output), lineScaleBottomDb) : lineScaleBottomDb;
        // The marker keeps its own colour up to -0.5 dB, is mixed half and half at -0.25 dB and
        // has the full clip colour from 0 dB on.
        const auto towardsRed = juce::jlimit (0.0f, 1.0f, (d + 0.5f) * 2.0f);
        g.setColour (juce::Colour (markerColour).interpolatedWith (juce::Colour (clipColour), towardsRed));
        // Taking off 2 px centres the 4 px marker on its level. Silence counts as -66 dB and moves
        // it past the lower edge: with h = 144 it starts at 154.
        g.fillRoundedRectangle (x, (1.0f - (d - meterBottomDb) / lineScaleSpanDb) * h - 2.0f, barWidth, 4.0f, 1.0f);
    };

    drawBar (0.0f, widthA, smoothed.inputPeakLeft, smoothed.outputPeakLeft);
    drawBar (w - widthB, widthB, smoothed.inputPeakRight, smoothed.outputPeakRight);
}

//==============================================================================
TVKMultiBandCompressorDisplayBand::TVKMultiBandCompressorDisplayBand (TVKProcessorInterface* processorToUse,
                                                                      TVKMultiBandCompressorDisplay& owner)
    : TVKComponent (processorToUse), display (&owner)
{
    upwardRatioControl = std::make_unique<Control> (processorToUse, *this, false);
    downwardRatioControl = std::make_unique<Control> (processorToUse, *this, false);
    upwardThresholdControl = std::make_unique<Control> (processorToUse, *this, true);
    downwardThresholdControl = std::make_unique<Control> (processorToUse, *this, true);
    setTooltip (TVKHelpText::compressorBand);

    // The callback keeps a plain this pointer, which holds because the band owns the meter.
    meter = std::make_unique<Meter> (processorToUse, [this] { return readMeterLevels(); });
    addAndMakeVisible (*meter);
}

TVKMultiBandCompressorDisplayBand::~TVKMultiBandCompressorDisplayBand() = default;

// With a height of 216 one dB is 3 px: -18 dB lies at 72 and -42 dB at 144. Values off the scale
// are not clamped and give a y outside the height.
float TVKMultiBandCompressorDisplayBand::yForThreshold (float decibels, float height) noexcept
{
    return height - (decibels - lineScaleBottomDb) / lineScaleSpanDb * height;
}

// Looks the node up anew on each call and keeps no pointer to it. If any link is missing or the
// readout is not prepared, the zeros let the meter sink to rest.
TVKMultiBandCompressorDisplayBand::Meter::Band TVKMultiBandCompressorDisplayBand::readMeterLevels() const
{
    auto* graph = processor->getGraphFace();
    auto* node = graph != nullptr ? graph->getNodeFace (nodeID) : nullptr;
    auto* readout = node != nullptr ? readoutCast<TVKEffectReadout> (node->getReadout()) : nullptr;

    if (readout == nullptr || ! readout->prepared.get() || readout->readBandMeters == nullptr)
        return {};

    const auto readings = readout->readBandMeters();
    // numBands is clamped before the cast, since a negative count would become a huge unsigned
    // number and let any index through.
    return bandIndex <
                   static_cast<std::uint64_t> (std::clamp (readings.numBands, 0, TVKBandMeterReadings::maximumBands))
               ? readings.bands[static_cast<size_t> (bandIndex)]
               : Meter::Band {};
}

// The guard for code that reads the controls' parameters without a check of its own, such as
// updateControlBounds(), mouseDrag() and paint().
bool TVKMultiBandCompressorDisplayBand::areControlsAttached() const noexcept
{
    return upwardRatioControl->isAttached() && downwardRatioControl->isAttached() &&
           upwardThresholdControl->isAttached() && downwardThresholdControl->isAttached();
}

bool TVKMultiBandCompressorDisplayBand::isDisplayEnabled() const
{
    return display->isDisplayEnabled();
}

// An unset property name, an invalid tree and a missing property all count as not bypassed.
bool TVKMultiBandCompressorDisplayBand::readBypass (const juce::Identifier& property) const
{
    if (property.isNull())
        return false;

    auto& tree = processor->getParameterManager()->getNodeValueTree (nodeID);
    return tree.isValid() && static_cast<bool> (tree.getProperty (property, false));
}

void TVKMultiBandCompressorDisplayBand::updateControlBounds()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // Both thresholds are read below, so one missing parameter leaves the old areas standing.
    if (! areControlsAttached() || w <= 0.0f || h <= 0.0f)
        return;

    const auto yD = yForThreshold (downwardThresholdControl->parameter->getPlainValue(), h);
    const auto yU = yForThreshold (upwardThresholdControl->parameter->getPlainValue(), h);
    // The downward ratio owns the space above its line, the upward ratio the space below its own.
    // The strips straddle the lines by 6 px on both sides and so overlap these areas, which makes
    // the test order in chooseTargets() matter.
    downwardRatioControl->bounds = { 0.0f, 0.0f, w, yD };
    downwardThresholdControl->bounds = { 0.0f, yD - strip / 2.0f, w, strip };
    upwardRatioControl->bounds = { 0.0f, yU, w, h };
    upwardThresholdControl->bounds = { 0.0f, yU - strip / 2.0f, w, strip };
    repaint();
}

void TVKMultiBandCompressorDisplayBand::resized()
{
    updateControlBounds();
}

// The component covers the whole display, so points outside bandBounds must be refused here for
// the mouse to reach the other bands.
bool TVKMultiBandCompressorDisplayBand::hitTest (int x, int y)
{
    return inside (bandBounds, { static_cast<float> (x), static_cast<float> (y) });
}

// Strips are tested before the ratio areas they overlap, or half of each strip could not be
// grabbed. Where both strips overlap, the downward one wins. With lines at y 72 and 144, y 70
// takes the downward threshold, 50 its ratio and 180 the upward ratio.
void TVKMultiBandCompressorDisplayBand::chooseTargets (juce::Point<float> p)
{
    downwardDragTarget = upwardDragTarget = nullptr;

    if (inside (downwardThresholdControl->bounds, p))
        downwardDragTarget = downwardThresholdControl.get();
    else if (inside (upwardThresholdControl->bounds, p))
        upwardDragTarget = upwardThresholdControl.get();
    else if (inside (downwardRatioControl->bounds, p))
        downwardDragTarget = downwardRatioControl.get();
    else if (inside (upwardRatioControl->bounds, p))
        upwardDragTarget = upwardRatioControl.get();
    else
    {
        // Between the lines, such as at y 100 in that case, both thresholds are taken and move
        // together.
        downwardDragTarget = downwardThresholdControl.get();
        upwardDragTarget = upwardThresholdControl.get();
    }
}

void TVKMultiBandCompressorDisplayBand::updateHover (juce::Point<float> position)
{
    // A held button means a drag is running, whose targets must stay as mouseDown() chose them.
    if (! isEnabled() || isMouseButtonDown())
        return;

    chooseTargets (position);

    // The interaction state belongs to the display, so it is left alone while a button is held
    // anywhere.
    if (isDisplayEnabled() && noButtonHeld())
        display->interaction.activeControls = { downwardDragTarget, upwardDragTarget };

    updateValueLabels();
}

// Sets or clears both labels on each call, so it has to run after any change of targets, active
// controls or bypass state.
void TVKMultiBandCompressorDisplayBand::updateValueLabels()
{
    const auto downwardBypassed = readBypass (downwardBypassProperty);
    const auto upwardBypassed = readBypass (upwardBypassProperty);
    const auto cx = bandBounds.getX() + bandBounds.getWidth() / 2.0f;
    const auto h = static_cast<float> (getHeight());
    const auto& state = display->interaction;

    const auto labelFor = [&] (Control* target, float y, bool hidden, int index)
    {
        // Hovering does not require attached controls, hence the test for a parameter.
        if (isDisplayEnabled() && target != nullptr && state.isActive (target) && target->parameter != nullptr)
        {
            TVKMultiBandCompressorDisplay::ValueLabel label;
            label.text = target->parameter->getText (target->parameter->getValue(), 0);
            label.bounds = { cx - 28.0f, y, 56.0f, 12.0f };
            label.hidden = hidden;
            display->setValueLabel (index, label);
        }
        else
        {
            display->clearValueLabel (index);
        }
    };

    // Slot 0 is the downward side at the top and slot 1 the upward side at the bottom. Both stay 4
    // px off their edge, as the label is 12 px high.
    labelFor (downwardDragTarget, 4.0f, downwardBypassed, 0);
    labelFor (upwardDragTarget, h - 16.0f, upwardBypassed, 1);
}

void TVKMultiBandCompressorDisplayBand::mouseMove (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    if (! isMouseButtonDown())
        repaint();

    updateHover (e.position);
}

void TVKMultiBandCompressorDisplayBand::mouseEnter (const juce::MouseEvent& e)
{
    updateHover (e.position);
}

void TVKMultiBandCompressorDisplayBand::mouseExit (const juce::MouseEvent&)
{
    // With both targets null, updateValueLabels() clears both labels.
    downwardDragTarget = upwardDragTarget = nullptr;

    if (isDisplayEnabled() && noButtonHeld())
        display->interaction.activeControls = { nullptr, nullptr };

    updateValueLabels();
    repaint();
}

// Stores normalised values for all four controls, so it can run before the targets are chosen.
void TVKMultiBandCompressorDisplayBand::captureDragStart()
{
    for (auto* control : { upwardRatioControl.get(), downwardRatioControl.get(), upwardThresholdControl.get(),
                           downwardThresholdControl.get() })
        control->dragStartValue = control->parameter != nullptr ? control->parameter->getValue() : 0.0f;
}

void TVKMultiBandCompressorDisplayBand::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! areControlsAttached())
        return;

    if (e.mods.isCtrlDown())
    {
        juce::Identifier side;

        // The same areas as in chooseTargets(), but strip and ratio area count as one side.
        // Between the lines side stays null and nothing is toggled.
        if (inside (downwardThresholdControl->bounds, e.position) || inside (downwardRatioControl->bounds, e.position))
            side = downwardBypassProperty;
        else if (inside (upwardThresholdControl->bounds, e.position) || inside (upwardRatioControl->bounds, e.position))
            side = upwardBypassProperty;

        if (! side.isNull())
        {
            auto& tree = processor->getParameterManager()->getNodeValueTree (nodeID);

            // A property not yet present reads as false, so the first click sets it to true.
            // Without an undo manager the change cannot be undone through the tree.
            if (tree.isValid())
                tree.setProperty (side, ! static_cast<bool> (tree.getProperty (side, false)), nullptr);
        }

        updateValueLabels();
        repaint();
        return;
    }

    fineDrag = e.mods.isShiftDown();
    captureDragStart();
    dragOrigin = e.mouseDownPosition.y;
    chooseTargets (e.mouseDownPosition);

    if (isDisplayEnabled())
        display->interaction.activeControls = { downwardDragTarget, upwardDragTarget };

    updateValueLabels();
    repaint();
}

// Returns a plain value, not a normalised one. It is worked out from the value at the drag's start
// instead of being added up event by event, so snapping does not swallow slow movements.
float TVKMultiBandCompressorDisplayBand::computeDragValue (const Control& control, float y, float mouseDownY,
                                                           bool invert) const
{
    const auto h = static_cast<float> (getHeight());
    // Together with the halving below, a drag over the full height covers a quarter of the range.
    // With h = 216, 54 px upwards give 54 / 432 x 0.5 = 0.0625, or 0.015625 with Shift.
    auto d = (mouseDownY - y) / (2.0f * h);

    if (invert)
        d = -d;

    d *= 0.5f;

    if (fineDrag)
        d *= 0.25f;

    const auto n = juce::jlimit (0.0f, 1.0f, control.dragStartValue + d);
    const auto& range = control.parameter->getCurrentMapping().range;
    // Snapping here lets the callers compare against a legal value and skip movements that stay
    // within the same step.
    return static_cast<float> (range.snapToLegalValue (range.convertFrom0to1 (static_cast<double> (n))));
}

void TVKMultiBandCompressorDisplayBand::setThresholdKeepingOrder (Control& control, float value)
{
    auto* upward = upwardThresholdControl->parameter;
    auto* downward = downwardThresholdControl->parameter;

    // The other threshold is carried along without a gesture of its own.
    const auto carry = [] (Control& carried, float plainValue)
    {
        carried.setPlainValueFromControl (plainValue);
        carried.showParameterValue();
    };

    // The other threshold moves first, so the order also holds between the two writes. With upward
    // at -30 and downward at -20, raising upward to -15 first lifts downward to -15.
    if (&control == upwardThresholdControl.get() && value > downward->getPlainValue())
        carry (*downwardThresholdControl, value);
    else if (&control == downwardThresholdControl.get() && upward->getPlainValue() > value)
        carry (*upwardThresholdControl, value);

    if (! TVKMultiBandCompressorDisplay::nearlyEqual (value, control.parameter->getPlainValue()))
        setControlValue (control, value);
}

void TVKMultiBandCompressorDisplayBand::setControlValue (Control& control, float plainValue)
{
    control.setPlainValueAsCompleteGesture (plainValue);
    // The attachment does not hand a control its own edit back.
    control.showParameterValue();
}

void TVKMultiBandCompressorDisplayBand::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || e.mods.isCtrlDown() || ! areControlsAttached())
        return;

    // Without a new start, the fine factor would apply to the whole distance so far: a change of
    // 0.0625 would drop to 0.015625 as Shift goes down.
    if (e.mods.isShiftDown() != fineDrag)
    {
        // From here the drag goes on at the new speed without a jump.
        fineDrag = e.mods.isShiftDown();
        captureDragStart();
        dragOrigin = e.position.y;
    }

    const auto y = e.position.y;
    const auto writeRatio = [&] (Control& control, bool invert)
    {
        const auto v = computeDragValue (control, y, dragOrigin, invert);

        if (! TVKMultiBandCompressorDisplay::nearlyEqual (v, control.parameter->getPlainValue()))
            setControlValue (control, v);
    };

    // The two sides are handled independently, since a drag between the lines has a target on
    // each. Each threshold is computed from its own start value, so a carry caused by the first
    // write is replaced by the second side's own value.
    if (downwardDragTarget == downwardThresholdControl.get())
        setThresholdKeepingOrder (*downwardThresholdControl,
                                  computeDragValue (*downwardThresholdControl, y, dragOrigin, false));
    else if (downwardDragTarget == downwardRatioControl.get())
        writeRatio (*downwardRatioControl, true);

    if (upwardDragTarget == upwardThresholdControl.get())
        setThresholdKeepingOrder (*upwardThresholdControl,
                                  computeDragValue (*upwardThresholdControl, y, dragOrigin, false));
    else if (upwardDragTarget == upwardRatioControl.get())
        writeRatio (*upwardRatioControl, false);

    updateValueLabels();
}

// Highlight and targets are cleared first, because updateHover() returns early on a disabled band
// and would leave them behind.
void TVKMultiBandCompressorDisplayBand::mouseUp (const juce::MouseEvent& e)
{
    fineDrag = false;
    downwardDragTarget = upwardDragTarget = nullptr;

    if (isDisplayEnabled())
        display->interaction.activeControls = { nullptr, nullptr };

    updateHover (e.position);
    repaint();
}

void TVKMultiBandCompressorDisplayBand::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! areControlsAttached())
        return;

    const auto p = e.mouseDownPosition;
    const auto toDefault = [] (Control& control) { return control.parameter->getCurrentMapping().defaultValue; };

    // A default goes through the same order rule as a drag, so resetting one threshold can move
    // the other.
    if (inside (downwardThresholdControl->bounds, p))
        setThresholdKeepingOrder (*downwardThresholdControl, toDefault (*downwardThresholdControl));
    else if (inside (upwardThresholdControl->bounds, p))
        setThresholdKeepingOrder (*upwardThresholdControl, toDefault (*upwardThresholdControl));
    else
    {
        // Stays null between the lines, where a double click resets nothing.
        Control* ratio = nullptr;

        if (inside (downwardRatioControl->bounds, p))
            ratio = downwardRatioControl.get();
        else if (inside (upwardRatioControl->bounds, p))
            ratio = upwardRatioControl.get();

        if (ratio != nullptr)
        {
            const auto v = toDefault (*ratio);

            if (! TVKMultiBandCompressorDisplay::nearlyEqual (v, ratio->parameter->getPlainValue()))
                setControlValue (*ratio, v);
        }
    }
}

void TVKMultiBandCompressorDisplayBand::paint (juce::Graphics& g)
{
    if (! areControlsAttached() || bandBounds.isEmpty())
        return;

    // The layer dims a disabled band as one picture, so overlapping shapes do not show through
    // each other. It must be closed again, so nothing may return between here and the end.
    g.beginTransparencyLayer (isEnabled() ? 1.0f : 0.75f);

    const auto upBypassed = readBypass (upwardBypassProperty);
    const auto downBypassed = readBypass (downwardBypassProperty);
    const auto fillUp = juce::Colour (upBypassed ? bypassedFillColour : activeColour);
    const auto fillDown = juce::Colour (downBypassed ? bypassedFillColour : activeColour);
    const auto lineUp = juce::Colour (upBypassed ? bypassedLineColour : activeColour);
    const auto lineDown = juce::Colour (downBypassed ? bypassedLineColour : activeColour);

    const auto& upStrip = upwardThresholdControl->bounds;
    const auto& downStrip = downwardThresholdControl->bounds;
    const auto yU = upStrip.getCentreY();
    const auto yD = downStrip.getCentreY();
    const auto x = bandBounds.getX();
    const auto width = bandBounds.getWidth();
    const auto& state = display->interaction;

    if (isDisplayEnabled())
    {
        // Fades in over the first quarter of the strip and out over the last: a 12 px strip has
        // its full highlight from 3 to 9 px.
        const auto stripGradient = [&g, x, width] (const juce::Rectangle<float>& area, juce::Colour colour)
        {
            juce::ColourGradient gradient (colour.withAlpha (static_cast<juce::uint8> (0)), 0.0f, area.getY(),
                                           colour.withAlpha (static_cast<juce::uint8> (0)), 0.0f, area.getBottom(),
                                           false);
            gradient.addColour (0.25, colour.withAlpha (highlightAlpha));
            gradient.addColour (0.75, colour.withAlpha (highlightAlpha));
            g.setGradientFill (gradient);
            // Only y and height come from the area, as the controls' rectangles span the whole
            // display and x and width must be the band's.
            g.fillRect (x, area.getY(), width, area.getHeight());
        };

        // Both thresholds must be tested before either alone, or the first single case would hide
        // the fill between the lines.
        if (state.isActive (upwardThresholdControl.get()) && state.isActive (downwardThresholdControl.get()))
        {
            g.setGradientFill (
                { fillDown.withAlpha (highlightAlpha), 0.0f, yD, fillUp.withAlpha (highlightAlpha), 0.0f, yU, false });
            g.fillRect (x, yD, width, yU - yD);
        }
        else if (state.isActive (upwardThresholdControl.get()))
            stripGradient (upStrip, fillUp);
        else if (state.isActive (downwardThresholdControl.get()))
            stripGradient (downStrip, fillDown);
        else if (state.isActive (upwardRatioControl.get()))
        {
            const auto& area = upwardRatioControl->bounds;
            g.setColour (fillUp.withAlpha (highlightAlpha));
            g.fillRect (x, area.getY(), width, area.getHeight());
        }
        else if (state.isActive (downwardRatioControl.get()))
        {
            const auto& area = downwardRatioControl->bounds;
            g.setColour (fillDown.withAlpha (highlightAlpha));
            g.fillRect (x, area.getY(), width, area.getHeight());
        }
    }

    const auto cx = x + width / 2.0f;
    // Distance between fan lines in px: 16 at a normalised ratio of 0, 14.125 at 0.0625 and 1 at
    // 1. The max keeps pow from returning NaN for a negative base.
    const auto spacing = [] (const Control& ratio)
    { return 16.0f - 15.0f * std::pow (std::max (ratio.parameter->getValue(), 0.0f), 0.75f); };
    const auto sU = spacing (*upwardRatioControl);
    const auto sD = spacing (*downwardRatioControl);

    // The fans open away from the space between the thresholds, upward ratio below and downward
    // ratio above. Alpha falls from 234 at the first line to 191 at the third and 0 at the
    // twelfth, which is therefore invisible.
    for (int i = 1; i <= 12; ++i)
    {
        const auto alpha = alphaOf (1.0f - static_cast<float> (i) / 12.0f);
        g.setColour (lineUp.withAlpha (alpha));
        g.drawLine (cx - width / 4.0f, yU + static_cast<float> (i) * sU, cx + width / 4.0f,
                    yU + static_cast<float> (i) * sU);
        g.setColour (lineDown.withAlpha (alpha));
        g.drawLine (cx - width / 4.0f, yD - static_cast<float> (i) * sD, cx + width / 4.0f,
                    yD - static_cast<float> (i) * sD);
    }

    // Drawn last so that the threshold lines lie over highlights and fans.
    g.setColour (lineUp);
    g.drawLine (x, yU, x + width, yU);
    g.setColour (lineDown);
    g.drawLine (x, yD, x + width, yD);

    g.endTransparencyLayer();
}
