#include "ui/modulation/matrix/TVKModMatrixSetUp.h"

#include "constants/TVKNodeNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "parameters/TVKParameterSpec.h"

namespace
{
const juce::StringArray effectKinds { "TVKCrushDistortionNode", "TVKSimpleChorusNode",   "TVKSimpleReverbNode",
                                      "TVKSimpleDelayNode",     "TVKMorphingFilterNode", "TVKMultiBandCompressorNode",
                                      "TVKRingShiftNode",       "TVKSimpleEQNode" };
const juce::StringArray modulatorKinds { "TVKMacroNode", "TVKSynthMorphingLFONode", "TVKSynthClickableEnvelopeNode",
                                         "TVKSynthEnvelopeFollowerNode" };
const juce::StringArray modulatorTitles { "Macro", "LFO", "Curve", "Follower" };

TVKModMatrixSection section (juce::String name, juce::String prefix, juce::Array<int> nodes)
{
    return { std::move (name), std::move (prefix), std::move (nodes), false };
}
} // namespace

juce::Array<TVKModMatrixSection> TVKModMatrixSetUp::makeSections (TVKProcessorInterface* processorInterface)
{
    juce::Array<TVKModMatrixSection> sections;
    // "Input Gain" and "Input Gate" live on the modulator input node (23).
    sections.add (section ("Input", "Input", { 23 }));
    sections.add (section ("Resynth", "Resynth", { 28, 23, 27, 26, 25 }));
    sections.add (section ("Voices", "Voice", { 26 }));
    sections.add (section ("Retune", "Retune", { 24 }));
    sections.add (section ("Spectrum", "Spectrum", { 27 }));
    sections.add (section ("Global", "Global", { 23, 163 }));
    sections.add ({ {}, {}, {}, true });

    const auto nodes = processorInterface->getGraphFace()->getAllNodeFaces();
    for (auto* node : nodes)
        if (effectKinds.contains (TVKConstants::getNodeKindName (node->getNodeKind())) &&
            ! getCatalogueIndicesForNode (node->getNodeId()).isEmpty())
            sections.add (section (TVKConstants::getNodeDisplayName (node->getNodeId()), {}, { node->getNodeId() }));

    sections.add ({ {}, {}, {}, true });

    juce::Array<int> byKind[4];
    for (auto* node : nodes)
        if (const auto kind = modulatorKinds.indexOf (TVKConstants::getNodeKindName (node->getNodeKind())); kind >= 0)
            byKind[kind].add (node->getNodeId());

    for (int kind = 0; kind < 4; ++kind)
        sections.add (section (modulatorTitles[kind], {}, byKind[kind]));

    return sections;
}

void TVKModMatrixSetUp::apply (TVKModMatrixView& view, TVKProcessorInterface* processorInterface)
{
    auto& listBox = view.getListBox();
    listBox.destinationMenu->sections.addArray (makeSections (processorInterface));
    // "Macro 2" is followed by a separator in the source menus.
    listBox.sourceMenu->separatorAfter.addIfNotAlreadyThere (1);

    for (const auto& area : passThroughAreas)
        view.overlay->passThroughAreas.add (area);

    auto* manager = processorInterface->getModulationManager();
    auto& quickView = manager->quickViewState->quickViewModulators;
    quickView.clear();
    for (int m = 2; m < TVKModulation::numModulators; ++m)
        quickView.push_back (m);

    manager->matrixViewAvailable = true;
}
