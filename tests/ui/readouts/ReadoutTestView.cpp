/*
 * Draws live engine readouts next to a knob that is attached to one parameter, so that tests can
 * follow values in both directions. On each vertical blank the view gathers the readouts into a
 * copy of the last drawn state and repaints only if something differs. Painting uses that stored
 * state alone and never asks the engine. The knob writes through the attachment, and the
 * attachment's callback moves the knob back without a notification.
 */
#include "ReadoutTestView.h"

#include <algorithm>
#include <cmath>

#include "constants/TVKNodeNames.h"
#include "nodes/readouts/TVKLevelReadout.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"

namespace orvia::test
{
namespace
{
constexpr int cellWidth = 14;
constexpr int cellPitch = 16;
} // namespace

ReadoutTestView::ReadoutTestView (TVKProcessorInterface& engine, int modulationSourceNode, int knobParameterIndex)
    : TVKComponent (&engine), sourceNode (modulationSourceNode)
{
    setOpaque (true);
    setSize (width, height);

    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setRange (0.0, 1.0);
    knob.setBounds (knobArea);
    knob.onDragStart = [this] { attachment->beginGesture(); };
    knob.onValueChange = [this]
    {
        // A change during a drag joins the gesture opened by onDragStart; one outside a drag, such
        // as a setValue with a notification, has to open and close its own.
        if (attachment->isGestureInProgress())
            attachment->setValueAsPartOfGesture (static_cast<float> (knob.getValue()));
        else
            attachment->setValueAsCompleteGesture (static_cast<float> (knob.getValue()));
    };
    knob.onDragEnd = [this] { attachment->endGesture(); };
    addAndMakeVisible (knob);

    // The index has to name an existing parameter, as the attachment takes it by reference.
    auto* parameter = engine.getParameterManager()->getParameter (knobParameterIndex);
    jassert (parameter != nullptr);
    attachment =
        std::make_unique<TVKParameterAttachment> (*parameter,
                                                  [this] (float normalisedValue, float)
                                                  {
                                                      valuesGivenToKnob.push_back (normalisedValue);
                                                      // With a notification, onValueChange would send the
                                                      // engine's own value back to it.
                                                      knob.setValue (normalisedValue, juce::dontSendNotification);
                                                  });
    attachment->sendInitialUpdate();

    setCallVBlankCallback (true);
}

ReadoutTestView::~ReadoutTestView()
{
    // Stops the callbacks before the members they use are destroyed.
    setCallVBlankCallback (false);
}

juce::Rectangle<int> ReadoutTestView::cellOf (int pitchClass)
{
    return { scaleArea.getX() + cellPitch * pitchClass, scaleArea.getY(), cellWidth, scaleArea.getHeight() };
}

int ReadoutTestView::barHeight (float level, juce::Rectangle<int> area)
{
    return static_cast<int> (std::lround (std::clamp (level, 0.0f, 1.0f) * static_cast<float> (area.getHeight())));
}

void ReadoutTestView::vBlankCallback()
{
    auto& provider = *getProcessorInterface()->getReadoutProvider();
    // Starts from the drawn state, so a readout that is absent in this frame keeps its last
    // values.
    auto next = drawn;

    if (const auto* levels = provider.getReadout<TVKLevelReadout> (TVKConstants::vocoderOutputNode))
        next.meter =
            std::max (levels->getMeter (TVKLevelReadout::outputLeft), levels->getMeter (TVKLevelReadout::outputRight));

    if (auto* source = provider.getReadout<TVKModulationSourceReadout> (sourceNode))
        if (auto* history = source->getHistory (0))
        {
            const auto n = history->copyLatest (taken.data(), historyLength);
            next.history.insert (next.history.end(), taken.begin(), taken.begin() + n);

            // Drops the oldest entries: with room for 100, 98 held and 5 new ones make 103, and
            // the first 3 go.
            if (next.history.size() > static_cast<size_t> (historyLength))
                next.history.erase (next.history.begin(),
                                    next.history.end() - static_cast<std::ptrdiff_t> (historyLength));
        }

    if (const auto* chain = provider.getReadout<TVKVoiceChainReadout> (TVKConstants::pitchDetectionNode))
    {
        next.scaleRoot = chain->scaleRoot.get();
        next.noteMask = chain->noteMask.get();
    }

    // Counts callbacks, including those that lead to no repaint.
    ++frames;

    if (next.meter != drawn.meter || next.history != drawn.history || next.scaleRoot != drawn.scaleRoot ||
        next.noteMask != drawn.noteMask)
    {
        drawn = std::move (next);
        repaint();
    }
}

void ReadoutTestView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));

    g.setColour (juce::Colour (meterColour));
    // Moving the top keeps the bottom edge in place, so the bar grows upwards.
    g.fillRect (meterArea.withTop (meterArea.getBottom() - barHeight (drawn.meter, meterArea)));

    // Two pixels per entry, the newest at the right edge.
    g.setColour (juce::Colour (historyColour));
    auto x = historyArea.getRight() - 2 * static_cast<int> (drawn.history.size());

    for (const auto value : drawn.history)
    {
        const auto h = barHeight (value, historyArea);
        g.fillRect (x, historyArea.getBottom() - h, 2, h);
        x += 2;
    }

    // A pitch class is in the scale when the note that many semitones above
    // the root is on.
    for (int pitchClass = 0; pitchClass < numPitchClasses; ++pitchClass)
    {
        // Adding the number of classes keeps the remainder from going negative: with twelve, root
        // 9 and class 2 give (2 - 9 + 12) % 12 = 5.
        const auto degree = (pitchClass - drawn.scaleRoot + numPitchClasses) % numPitchClasses;
        const auto inScale = (drawn.noteMask & (1 << degree)) != 0;
        // The root gets its own colour only while its note is on; otherwise it is drawn as out of
        // scale.
        g.setColour (juce::Colour (degree == 0 && inScale ? rootColour : inScale ? inScaleColour : outOfScaleColour));
        g.fillRect (cellOf (pitchClass));
    }
}
} // namespace orvia::test
