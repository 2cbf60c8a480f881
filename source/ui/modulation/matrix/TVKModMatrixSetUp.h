#pragma once

#include "ui/modulation/matrix/TVKModMatrixView.h"

/** The product's configuration of the generic matrix, written once after the
    main view has built it: the destination sections, the overlay's
    pass-through areas, the modulators the quick view follows and the
    manager's matrix flag. */
namespace TVKModMatrixSetUp
{
/** The sections in menu order: the voice chain's, a divider, one per effect
    node of the graph, a divider, one per modulator kind. */
juce::Array<TVKModMatrixSection> makeSections (TVKProcessorInterface* processorInterface);

void apply (TVKModMatrixView& view, TVKProcessorInterface* processorInterface);

/** Overlay areas whose clicks reach the editor below the open matrix. */
inline const juce::Rectangle<int> passThroughAreas[] = { { 6, 36, 34, 190 }, { 6, 494, 786, 74 } };
} // namespace TVKModMatrixSetUp
