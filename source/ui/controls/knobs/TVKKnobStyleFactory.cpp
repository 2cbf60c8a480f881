/*
 * Turns a style number into a finished knob look in two steps. buildGroup picks the builder family
 * for the style, then installKnobLayerGroup hands the group to the knob and fits slider style,
 * size and bounds to it. A group built elsewhere can enter at the second step.
 */
#include "ui/controls/knobs/TVKKnobStyleFactory.h"

#include "ui/controls/knobs/TVKKnobLayerGroupBuilders.h"
#include "ui/controls/knobs/TVKKnobStyleLayouts.h"
#include "ui/controls/knobs/TVKParameterKnob.h"

namespace
{
// The mini XY dry/wet thumb changes colour on hover and drag.
constexpr int hoverDrawnStyle = TVKKnobStyles::sliderHorizontalMiniXYDryWet;

std::unique_ptr<TVKKnobLayerGroupBase> buildGroup (TVKParameterKnob& knob, int style)
{
    switch (style)
    {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            return createRotaryGroup (knob, style);

        case 7:
        case 8:
        case 11:
            return createVerticalGroup (knob, style);

        case 6:
        case 9:
        case 10:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
            return createHorizontalGroup (knob, style);

        default:
            return nullptr;
    }
}
} // namespace

void createKnobLayerGroup (TVKParameterKnob& knob, int style)
{
    jassert (style >= 0 && style < TVKKnobStyles::numStyles);
    auto group = buildGroup (knob, style);

    // Leaving before the install keeps the knob's present group and settings untouched.
    if (group == nullptr)
        return;

    // A later style change keeps it: the knob cannot tell who else needs it.
    if (style == hoverDrawnStyle)
        knob.setRepaintsOnMouseActivity (true);

    installKnobLayerGroup (knob, std::move (group));
}

void installKnobLayerGroup (TVKParameterKnob& knob, std::unique_ptr<TVKKnobLayerGroupBase> group)
{
    jassert (group != nullptr);

    if (group == nullptr)
        return;

    // The assignment destroys the previous group, and JUCE takes a destroyed component out of its
    // parent, so only the new one is added below.
    knob.layerGroup = std::move (group);
    knob.addAndMakeVisible (*knob.layerGroup);

    if (knob.layerGroup->getSliderStyle() != knob.getSliderStyle())
        knob.setSliderStyle (knob.layerGroup->getSliderStyle());

    const auto knobBounds = knob.layerGroup->getKnobBounds();

    // A zero width means the style has no knob rectangle, as in row 16, and the knob keeps its
    // size.
    if (knobBounds.getWidth() != 0)
        knob.setSize (knobBounds.getWidth(), knobBounds.getHeight());

    // Comes after setSize, because the local bounds are the new ones only from then on.
    knob.layerGroup->setBounds (knob.getLocalBounds());
}
