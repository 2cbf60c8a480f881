/*
 * Once per display frame, vBlankCallback turns the node's two output levels into bar heights in
 * decibels and asks for a repaint when something drawn has changed. bindToNode finds the node and
 * sets the decibel floor, updateChannel moves one channel's level, hold and clip state, and paint
 * draws from those fields without altering them. The needsRepaint flag joins the two halves, so
 * code that changes a drawn value has to set it too. barA and barB must be given their geometry
 * from outside.
 */
#include "ui/controls/knobs/TVKSliderMeter.h"

#include <algorithm>
#include <cmath>

#include "constants/TVKMessageNames.h"
#include "nodes/readouts/TVKLevelReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "services/TVKGlobalInfo.h"
#include "ui/controls/knobs/TVKKnobLayerBase.h"
#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/kit/TVKColours.h"

namespace
{
const juce::Colour levelColour { TVKColours::violet2 };
const juce::Colour holdColour { 0x998d7aff };
const juce::Colour clipColour { TVKColours::red1 };
} // namespace

TVKSliderMeter::TVKSliderMeter (TVKKnobLayerBase& ownerTrackToUse)
    : TVKComponent (ownerTrackToUse.getProcessorInterface()), ownerTrack (&ownerTrackToUse)
{
    // Clicks and drags fall through to whatever lies beneath, so the meter never blocks the slider
    // it sits in.
    setInterceptsMouseClicks (false, false);
    setCallVBlankCallback (true);
}

TVKSliderMeter::~TVKSliderMeter() = default;

void TVKSliderMeter::resized()
{
    isHorizontal = getWidth() > getHeight();
}

// Puts both channels at silence. A clip timer of 1 means no fade is running. While the meter is
// hidden this runs on each callback and leaves needsRepaint set, so the first visible frame
// redraws.
void TVKSliderMeter::resetToFloor()
{
    levelA = levelB = holdA = holdB = minDb;
    clipTimerA = clipTimerB = 1.0f;
    smoothedA = smoothedB = 0.0f;
    clipAlphaA = clipAlphaB = 0.0f;
    needsRepaint = true;
}

void TVKSliderMeter::bindToNode()
{
    auto* knob = ownerTrack->knob;
    if (knob == nullptr || knob->parameter == nullptr)
        return;

    auto* parameter = knob->parameter;
    if (auto* readouts = processor->getReadoutProvider())
        sourceNode = readouts->getReadout<TVKLevelReadout> (parameter->getSpec().nodeID);

    levelNamesA = { TVKMeterNames::OUTPUT_AMP_LEFT };
    levelNamesB = { TVKMeterNames::OUTPUT_AMP_RIGHT };

    const auto& range = parameter->getCurrentMapping().range;
    // The floor is the negated width of the range, not its lower end: a range of -48 to 12 gives
    // -48 - 12 = -60, drawn as -60 to 0 dB.
    const auto span = (float) range.start - (float) range.end;
    if (minDb != span || maxDb != 0.0f)
    {
        // A range that runs downwards would give a positive floor; 0 dB
        // leaves the bars empty instead.
        minDb = span > 0.0f ? 0.0f : span;
        maxDb = 0.0f;
        clipThreshold = 1.0f;
        resetToFloor();
    }
}

// A name the node does not publish reads as silence.
float TVKSliderMeter::readLevel (const juce::String& name) const noexcept
{
    if (name == TVKMeterNames::OUTPUT_AMP_LEFT)
        return sourceNode->getMeter (TVKLevelReadout::outputLeft);
    if (name == TVKMeterNames::OUTPUT_AMP_RIGHT)
        return sourceNode->getMeter (TVKLevelReadout::outputRight);
    return 0.0f;
}

void TVKSliderMeter::updateChannel (const juce::StringArray& names, float dt, float& level, float& hold,
                                    float& smoothed, float& clipAlpha, float& clipTimer)
{
    float e = 0.0f;
    for (const auto& name : names)
        e = std::max (e, readLevel (name));

    if (e >= clipThreshold)
    {
        // An over pins both bars to the top and skips the smoothing below, so smoothed keeps its
        // earlier value. Setting the timer to dt, which is below 1, arms the fade: at 20 ms per
        // frame the next quieter frame draws alpha 0.98.
        clipAlpha = 1.0f;
        clipTimer = dt;
        level = hold = maxDb;
        needsRepaint = true;
        return;
    }

    if (clipTimer < 1.0f)
    {
        clipAlpha = juce::jlimit (0.0f, 1.0f, 1.0f - clipTimer);
        clipTimer += dt;
        needsRepaint = true;
    }

    // Averages in linear gain before converting. The test for zero keeps log10 from returning
    // minus infinity, which would then spread into level and hold.
    smoothed = (e + smoothed) * 0.5f;
    const auto target = smoothed > 0.0f ? std::max (20.0f * std::log10 (smoothed), minDb) : minDb;

    // Each frame moves halfway to the target, but a fall is capped by the rate. At 60 frames a
    // second and level -10 with target -60, halfway is -35, the cap allows 1.5 dB, and the larger
    // value, -11.5, wins. The hold bar falls 0.75 dB in the same frame.
    auto n = (target + level) * 0.5f;
    if (n < level)
        n = std::max (level - levelFallDbPerSecond * dt, n);
    n = juce::jlimit (minDb, maxDb, n);

    auto m = (target + hold) * 0.5f;
    if (m < hold)
        m = std::max (hold - holdFallDbPerSecond * dt, m);
    m = juce::jlimit (minDb, maxDb, m);

    if (n != level || m != hold)
    {
        level = n;
        hold = m;
        needsRepaint = true;
    }
}

void TVKSliderMeter::vBlankCallback()
{
    if (! isShowingOnDisplay())
    {
        resetToFloor();
        return;
    }

    if (sourceNode == nullptr)
        bindToNode();

    // Binding may have failed, in which case it is tried again next frame. This test is also what
    // lets readLevel use sourceNode unchecked.
    if (sourceNode != nullptr && processor->getGlobalInfo() != nullptr)
    {
        const auto dt = (float) (processor->getGlobalInfo()->getMsPerFrame() / 1000.0);
        updateChannel (levelNamesA, dt, levelA, holdA, smoothedA, clipAlphaA, clipTimerA);
        updateChannel (levelNamesB, dt, levelB, holdB, smoothedB, clipAlphaB, clipTimerB);
    }

    if (needsRepaint)
    {
        needsRepaint = false;
        repaint (getBarsArea());
    }
}

juce::Rectangle<int> TVKSliderMeter::getBarsArea() const
{
    // Every bar and clip marker lies within the two bars' rectangles; a
    // pixel to spare around their rounded-out edges.
    const auto bars = barA.getUnion (barB);

    if (bars.isEmpty())
        return getLocalBounds();

    return bars.getSmallestIntegerContainer().expanded (1).getIntersection (getLocalBounds());
}

juce::Rectangle<float> TVKSliderMeter::barFor (float value, juce::Rectangle<float> bar) const
{
    const auto extent = maxDb - minDb;
    // A zero span has no proportion: the bar stays empty.
    const auto q = extent > 0.0f ? (value - minDb) / extent : 0.0f;
    if (isHorizontal)
        return { bar.getX(), bar.getY(), std::max (q * bar.getWidth(), 0.0f), bar.getHeight() };
    // Screen y grows downwards, so a vertical bar is anchored at its bottom. With a bar at y 2 of
    // height 152 and a floor of -60, a value of -15 gives q 0.75, top 40 and height 114.
    return { bar.getX(), bar.getY() + bar.getHeight() * (1.0f - q), bar.getWidth(), q * bar.getHeight() };
}

void TVKSliderMeter::fillClipMarker (juce::Graphics& g, float alpha, juce::Rectangle<float> bar) const
{
    if (alpha <= 0.0f)
        return;
    g.setColour (clipColour.withAlpha ((juce::uint8) (alpha >= 1.0f ? 255 : juce::roundToInt (alpha * 255.0f))));
    if (isHorizontal)
        g.fillRect (juce::Rectangle<float> (bar.getRight() - 2.0f, bar.getY(), 2.0f, bar.getHeight()));
    else
        g.fillRect (juce::Rectangle<float> (bar.getX(), bar.getY(), bar.getWidth(), 2.0f));
}

void TVKSliderMeter::paint (juce::Graphics& g)
{
    // Hold bars go down first so that the level bars cover their lower part and just the stretch
    // above the level stands out.
    if (holdA > levelA || holdB > levelB)
    {
        g.setColour (holdColour);
        g.fillRect (barFor (holdA, barA));
        g.fillRect (barFor (holdB, barB));
    }

    g.setColour (levelColour);
    g.fillRect (barFor (levelA, barA));
    g.fillRect (barFor (levelB, barB));

    fillClipMarker (g, clipAlphaA, barA);
    fillClipMarker (g, clipAlphaB, barB);
}
