/*
 * Builds and lays out a strip of modulation controls and keeps one switch in step with the synth
 * mode. The constructor makes the children and subscribes to two messages; either of them leads to
 * refreshDryRetuning, which reads the mode afresh from the pitch detection node. Each macro knob
 * holds a plain pointer to its drag handle, which fixes the order of destruction. The outline that
 * paint strokes is prepared in resized, so it changes only with the size.
 */
#include "ui/resynthesis/TVKVocoderModulationToolbar.h"

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "nodes/readouts/TVKVoiceChainSettings.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDrawingUtilities.h"

namespace
{
constexpr int macroKnobStyle = 5;
constexpr int firstMacroNode = TVKConstants::firstMacroNode;

// k counts from 1, parameters and nodes from 0: k = 2 gives parameter 1 and node firstMacroNode +
// 1, while the help text gets the 2 itself.
std::unique_ptr<TVKKnobContainer> makeMacroKnob (TVKProcessorInterface* processor, int k)
{
    auto knob = std::make_unique<TVKKnobContainer> (processor);
    knob->setStyle (macroKnobStyle);
    knob->setParameter (k - 1);
    knob->setMacroNodeID (firstMacroNode + k - 1);
    knob->knob.setTooltip (makeMacroKnobHelpText (juce::String (k)));
    return knob;
}

// Takes the same k as makeMacroKnob, so a knob and its handle belong to one macro: k = 2 gives
// source index 1.
std::unique_ptr<TVKModulationDragSource> makeMacroSource (TVKProcessorInterface* processor, int k)
{
    auto source = std::make_unique<TVKModulationDragSource> (processor);
    source->setShadowPreset (true, 18);
    source->setSourceStyle (1);
    source->setSourceIndex (k - 1);
    return source;
}
} // namespace

TVKVocoderModulationToolbar::TVKVocoderModulationToolbar (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse)
{
    matrixButton = std::make_unique<TVKModMatrixButton> (processor);
    matrixButton->setShadowShown (false);
    matrixButton->setOutlineColour (TVKColours::grey6);
    addAndMakeVisible (*matrixButton);

    macroKnob1 = makeMacroKnob (processor, 1);
    macroKnob2 = makeMacroKnob (processor, 2);
    addAndMakeVisible (*macroKnob1);
    addAndMakeVisible (*macroKnob2);

    macroSource1 = makeMacroSource (processor, 1);
    macroSource2 = makeMacroSource (processor, 2);
    addAndMakeVisible (*macroSource1);
    addAndMakeVisible (*macroSource2);
    // These pointers do not own the handles, so each handle must exist by now and outlive its
    // knob.
    macroKnob1->highlightAnchor = macroSource1.get();
    macroKnob2->highlightAnchor = macroSource2.get();

    modulatorSlots = std::make_unique<TVKMultiModDisplay> (processor, numModulatorSlots, TVKMultiModDisplayConfig {});
    addAndMakeVisible (*modulatorSlots);

    for (int i = 0; i < numModulatorSlots; ++i)
        modulatorSlots->setDisplayModulatorType (i, i);

    dryWetArea = std::make_unique<TVKVocoderDryWetArea> (processor);
    addAndMakeVisible (*dryWetArea);

    subscribe (TVKMessageNames::CARRIER_MODE_CHANGED);
    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    // Sets the switch's first state; it uses dryWetArea, so it must come after the children are
    // made.
    refreshDryRetuning();
}

// Members are destroyed in reverse order of declaration, which by itself would free the handles
// while the knobs still pointed at them.
TVKVocoderModulationToolbar::~TVKVocoderModulationToolbar()
{
    // The knobs point at the handles: they go first.
    macroKnob1.reset();
    macroKnob2.reset();
}

// Without a graph or a pitch detection node the switch keeps the state it had.
void TVKVocoderModulationToolbar::refreshDryRetuning()
{
    if (auto* graph = processor->getGraphFace())
    {
        if (auto* node = graph->getNodeFace (TVKConstants::pitchDetectionNode))
        {
            const auto mode = TVKVoiceChainSettings::readGlobalMode (node->getState());
            dryWetArea->dryRetuneButton->setEnabled (mode == TVKVoiceChainReadout::pitchTrack ||
                                                     mode == TVKVoiceChainReadout::midiTrack);
            dryWetArea->repaint();
        }
    }

    repaint();
}

void TVKVocoderModulationToolbar::handleMessage (const TVKMessage*)
{
    refreshDryRetuning();
}

void TVKVocoderModulationToolbar::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    matrixButton->setBounds (8, 0, 16, h);
    macroKnob1->setTopLeftPosition (26, 1);
    macroKnob2->setTopLeftPosition (117, 1);
    macroSource1->setBounds (97, 4, 20, 20);
    macroSource2->setBounds (188, 4, 20, 20);
    // The slots leave 220 px free on both sides: at a width of 1002 they run from 220 to 782, and
    // the dry/wet area from 794 to 1002.
    modulatorSlots->setBounds (220, 0, w - 440, h);
    dryWetArea->setBounds (794, 0, 208, h);

    macroOutline.clear();
    // The half-pixel offsets put the 1 px stroke on whole pixels: at a height of 28 the path runs
    // from 0.5 to 27.5 and the stroke covers 0 to 28.
    macroOutline.addRoundedRectangle (28.5f, 0.5f, 187.0f, h < 1 ? 0.0f : static_cast<float> (h - 1), 7.5f);
}

void TVKVocoderModulationToolbar::paint (juce::Graphics& g)
{
    g.setColour (TVKColours::grey6);
    g.strokePath (macroOutline, juce::PathStrokeType (1.0f));
}
