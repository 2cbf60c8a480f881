/*
 * Shows the processor's load as a bar while profiling is switched on. setEnabledFromSettings is
 * the one place that switches the meter: the constructor calls it for the initial state and
 * handleMessage for later changes, and it starts or stops both the measuring and the per-frame
 * hook. The hook polls the load and asks for a repaint when it has moved far enough, and paint
 * turns the stored readings into bar, colour and text. A click opens a menu built from the readout
 * provider's values.
 */
#include "ui/kit/TVKCpuMeter.h"

#include <cmath>

#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "services/TVKGlobalInfo.h"
#include "ui/kit/TVKFonts.h"

namespace
{
// The framework's Pade approximant of sin (juce::dsp::FastMathApproximations),
// which the editor's modules do not include; the bar's blend follows it.
float fastSin (float x) noexcept
{
    // An odd rational function: for small x the two leading constants cancel and the result is
    // about x. The meter passes angles from 0 to a quarter turn.
    const auto x2 = x * x;
    const auto numerator = -x * (-11511339840.0f + x2 * (1640635920.0f + x2 * (-52785432.0f + x2 * 479249.0f)));
    const auto denominator = 11511339840.0f + x2 * (277920720.0f + x2 * (3177720.0f + x2 * 18361.0f));
    return numerator / denominator;
}

// The load at which the bar starts turning to the overload colour. The factor 4 in barColourFor is
// 1 / (1 - 0.75), so the two must change together.
constexpr float blendStart = 0.75f;
} // namespace

TVKCPUMeter::TVKCPUMeter (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    setEnabledFromSettings();
    subscribe (TVKMessageNames::PROCESSOR_PROFILING_CHANGED);
}

TVKCPUMeter::~TVKCPUMeter()
{
    processor->setCpuLoadMeasuring (false);
}

void TVKCPUMeter::setEnabledFromSettings()
{
    const auto on = processor->getGlobalInfo()->getDevFeature (TVKServiceKeys::PROCESSOR_PROFILING);

    // A message can arrive without the setting having changed, so the readings are cleared on a
    // real switch only. Clearing them keeps a load from an earlier session of profiling off the
    // bar.
    if (on != profilingOn)
    {
        profilingOn = on;
        cpuLoad = 0.0f;
        lastDrawnLoad = 0.0f;
    }

    processor->setCpuLoadMeasuring (on);
    setCallVBlankCallback (on);
    setRepaintsOnMouseActivity (on);
    repaint();
}

void TVKCPUMeter::handleMessage (const TVKMessage*)
{
    setEnabledFromSettings();
}

void TVKCPUMeter::vBlankCallback()
{
    const auto load = processor->getCpuLoad();

    // Compares with the last accepted reading, not the previous frame's, so slow drift adds up:
    // from 0.500, a load of 0.506 is ignored and 0.512 repaints.
    if (std::abs (cpuLoad - load) > repaintThreshold)
    {
        cpuLoad = load;
        repaint();
    }
}

juce::Colour TVKCPUMeter::barColourFor (float load)
{
    if (load >= 1.0f)
        return overloadColour;

    // The blend eases out along a quarter sine: a load of 0.875 gives an angle of pi / 4 and about
    // 71 % overload colour. At 1.0 the sine reaches 1, so the colour does not jump where the
    // branch above takes over.
    if (load >= blendStart)
        return barColour.interpolatedWith (overloadColour,
                                           fastSin ((load - blendStart) * 4.0f * juce::MathConstants<float>::halfPi));

    return barColour;
}

// A load of 0.125 is 12.5 %, which becomes 13 after adding 0.5 and taking the floor. Loads above 1
// are not capped, so 1.2 reads "120%".
juce::String TVKCPUMeter::loadText (float load)
{
    // In double: the nudge that sends exact halves up is lost in a float.
    return juce::String (static_cast<int> (std::floor (static_cast<double> (load) * 100.0 + 1.5e-8 + 0.5))) + "%";
}

void TVKCPUMeter::paint (juce::Graphics& g)
{
    if (! profilingOn)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    const auto bounds = getLocalBounds().toFloat();
    juce::Path clip;
    clip.addRoundedRectangle (bounds, cornerSize);
    // The fills below are plain rectangles; this clip gives them their rounded corners.
    g.reduceClipRegion (clip);
    g.fillAll (backgroundColour);

    // The larger of this and the previous reading: a one-frame spike shows twice.
    const auto shown = juce::jmax (cpuLoad, lastDrawnLoad);
    // Stores the reading itself, not the larger value shown, or a peak would hold the bar up for
    // good. Painting therefore changes state: readings of 0.9 and then 0.2 paint 0.9 twice, and
    // the paint after that shows 0.2.
    lastDrawnLoad = cpuLoad;

    g.setColour (barColourFor (shown));
    // Above a load of 1 the bar is wider than the component, and the clip cuts it off.
    g.fillRect (bounds.withWidth (bounds.getWidth() * shown));

    if (isMouseOver (false))
        g.fillAll (hoverColour);

    g.setFont (TVKFonts::inter10());
    g.setColour (textColour);
    g.drawText (loadText (shown), getLocalBounds(), juce::Justification::centred, true);
}

juce::PopupMenu TVKCPUMeter::createInfoMenu() const
{
    // From the readout: the processor's own fields may change inside a block.
    const auto* readouts = processor->getReadoutProvider();
    const auto sampleRate = readouts != nullptr ? readouts->getEngineReadout().hostSampleRate.get() : 0.0;
    const auto blockSize = readouts != nullptr ? readouts->getEngineReadout().hostBlockSize.get() : 0;
    const auto latency = readouts != nullptr ? readouts->getEngineReadout().latencySamples.get() : 0;
    // 512 samples at 48000 Hz are 10.7 ms. The check avoids dividing by zero when there is no
    // readout or no sample rate yet.
    const auto latencyMs = sampleRate > 0.0 ? latency / sampleRate * 1000.0 : 0.0;

    juce::PopupMenu menu;
    menu.addItem (1, "Sample rate: " + juce::String (juce::roundToInt (sampleRate)) + " Hz", false);
    menu.addItem (2, "Block size: " + juce::String (blockSize) + " samples", false);
    menu.addItem (3, "Latency: " + juce::String (latency) + " samples (" + juce::String (latencyMs, 1) + " ms)", false);
    return menu;
}

void TVKCPUMeter::mouseDown (const juce::MouseEvent&)
{
    if (! profilingOn)
        return;

    // Informational only: nothing to perform when it closes.
    createInfoMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}
