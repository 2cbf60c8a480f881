/*
 * Samples a private LFO once per pixel column and draws the result scaled by the live fade gain. A
 * paint first pulls the node's settings, then evaluates the cycle, then layers the faded curve,
 * its fill, the live position and the drag preview in that order. The frame callback merely
 * requests that paint.
 */
#include "ui/modulation/TVKWaveformDisplay.h"

#include <cmath>

#include "nodes/readouts/TVKModulationSourceReadout.h"

TVKWaveformDisplay::TVKWaveformDisplay (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    setInterceptsMouseClicks (false, false);
    lfo.prepare (48000.0f, 512.0f);
}

void TVKWaveformDisplay::setSettings (const Settings& newSettings)
{
    lfo.discreteShape = newSettings.discreteShape;
    lfo.playMode = TVKMorphingLFO::looping;
    lfo.setParameters (newSettings.shape, newSettings.randomAmount, 1.0f, 0.0f, newSettings.level, 0.0f);
    // The cycle is drawn unfaded; the live gain scales it.
    lfo.fadeActive = false;
    lfo.fadeGain = 1.0f;
}

// Steps the phase by hand through i / width, so width 4 samples 0, 0.25, 0.5 and 0.75 and phase 1
// is not reached. A width of zero or less gives an empty vector. Phase and segment index are put
// back afterwards; the phase offset stays at zero.
std::vector<float> TVKWaveformDisplay::evaluateCycle (int width)
{
    std::vector<float> values (static_cast<size_t> (juce::jmax (0, width)));
    const auto savedPhase = lfo.phase;
    const auto savedSegment = lfo.segmentIndex;
    lfo.phaseOffset = 0.0;

    for (size_t i = 0; i < values.size(); ++i)
    {
        lfo.phase = static_cast<double> (i) / static_cast<double> (width);
        // No time passes: the value at this phase, level applied, clamped.
        values[i] = juce::jlimit (0.0f, 1.0f, lfo.getNextValue (0.0));
    }

    lfo.phase = savedPhase;
    lfo.segmentIndex = savedSegment;
    return values;
}

void TVKWaveformDisplay::vBlankCallback()
{
    if (isVisible())
        repaint();
}

void TVKWaveformDisplay::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto fullHeight = getHeight();

    if (w <= 0)
        return;

    // At height 100 the curve gets 76 pixels below the margin: value 1 lies at y 24, value 0 at y
    // 100. The floor of 3 keeps the plot height positive in a very low component.
    const auto h = static_cast<float> (juce::jmax (fullHeight - topMargin, 3));
    const auto top = static_cast<float> (topMargin);
    const auto gain = readout != nullptr ? juce::jlimit (0.0f, 1.0f, readout->fadeGain.get()) : 1.0f;
    // Has to come before evaluateCycle, or the cycle would show the previous paint's settings.
    if (settingsSource)
        setSettings (settingsSource());

    const auto values = evaluateCycle (w);

    const auto pathOf = [&] (float scale)
    {
        juce::Path path;

        for (size_t i = 0; i < values.size(); ++i)
        {
            const auto point = juce::Point<float> (static_cast<float> (i), (1.0f - values[i] * scale) * h + top);

            if (i == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        return path;
    };

    // At full gain both curves would coincide, so the reference is left out.
    if (gain < 1.0f)
    {
        g.setColour (referenceColour);
        g.strokePath (pathOf (1.0f), juce::PathStrokeType (2.0f));
    }

    auto path = pathOf (gain);
    g.setColour (strokeColour);
    g.strokePath (path, juce::PathStrokeType (2.0f));

    // Half level of the faded curve: with h 76, gain 1 gives 24 + 38 = 62 and gain 0.5 gives 81.
    // The path is closed here after its stroke, so the closing edges are filled to but not
    // outlined.
    const auto middle = top + static_cast<float> (static_cast<int> (h) / 2) + (1.0f - gain) * h / 2.0f;
    path.lineTo (static_cast<float> (w), middle);
    path.lineTo (0.0f, middle);
    path.closeSubPath();

    const auto centreX = static_cast<float> (w) / 2.0f;
    juce::ColourGradient fill (strokeColour.withAlpha (static_cast<juce::uint8> (0xAB)), centreX,
                               static_cast<float> (std::round ((1.0f - gain) * h)) + top,
                               strokeColour.withAlpha (static_cast<juce::uint8> (0xAB)), centreX, h + 21.0f, false);
    fill.addColour (0.4, strokeColour.withAlpha (static_cast<juce::uint8> (0x1C)));
    fill.addColour (0.5, strokeColour.withAlpha (static_cast<juce::uint8> (0x00)));
    fill.addColour (0.6, strokeColour.withAlpha (static_cast<juce::uint8> (0x1C)));
    g.setGradientFill (fill);
    g.fillPath (path);

    if (readout != nullptr)
    {
        // Position 1 gives x = w, one past the last column, hence the limit on the line below. The
        // dot uses the curve's value * gain formula and so sits at the faded height.
        const auto position = readout->cyclePosition.get();
        const auto value = juce::jlimit (0.0f, 1.0f, readout->cycleValue.get());
        const auto x = position * static_cast<float> (w);
        g.setColour (positionColour);
        // A crisp one-pixel line on the column the position falls in.
        g.drawVerticalLine (juce::jlimit (0, w - 1, static_cast<int> (x)), 0.0f, static_cast<float> (fullHeight));
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ x, (1.0f - value * gain) * h + top }));
    }

    if (previewActive)
    {
        const auto x = static_cast<float> (w) * phasePreview;
        const auto height = static_cast<float> (fullHeight);
        g.setColour (previewColour);
        g.fillRect (x - 1.0f, 0.0f, 2.0f, height);

        // A fade of 0.5 cycles at width 200 makes a wedge 100 pixels wide, to the right of the bar
        // for either sign. An unset isFreeRunning counts as not free running.
        if (! (isFreeRunning && isFreeRunning()) && fadeCycles != 0.0f)
        {
            const auto d = std::abs (fadeCycles) * static_cast<float> (w);
            juce::Path wedge;

            if (fadeCycles >= 0.0f)
                wedge.addTriangle (x, 0.0f, x, height, x + d, 0.0f);
            else
                wedge.addTriangle (x, 0.0f, x + d, height, x, height);

            g.setColour (previewColour.withAlpha (static_cast<juce::uint8> (0x29)));
            g.fillPath (wedge);
        }
    }
}
