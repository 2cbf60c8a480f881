/*
 * Destroys, rebinds and regroups knobs while the parameters they were bound to live on in the
 * processor. Each case changes a parameter after the knob has let go of it or swapped its group.
 * It then checks the knob's value or picture, or only that the change goes through. Where a
 * notification could still be queued, the pending messages are dispatched before the case ends.
 */
#include <memory>

#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "TestEnvironment.h"
#include "ui/controls/knobs/TVKKnobLayerGroupBase.h"
#include "ui/controls/knobs/TVKParameterKnob.h"

// Knobs, groups and layers coming and going while their parameter and their
// window go on; the sanitized run reports any use after release.
namespace
{
constexpr int macroParameter = 0;
// LFO 1 rate: several mappings, so a mapping switch reaches the knob.
constexpr int lfoRateParameter = 2;

// Paints from the knob it draws, so a layer that outlives its knob shows.
class ValueLayer final : public TVKKnobLayerBase
{
public:
    using TVKKnobLayerBase::TVKKnobLayerBase;

    void paint (juce::Graphics& g) override
    {
        // The knob is read on each paint and not checked for null, so its pointer has to be set
        // before the first paint.
        const auto proportion = (float) knob->valueToProportionOfLength (knob->getValue());
        g.setColour (juce::Colours::white);
        g.fillRect (getLocalBounds().toFloat().withWidth ((float) getWidth() * proportion));
    }
};

class KnobLifetime : public orvia::test::KitProcessorSuite
{
protected:
    void TearDown() override
    {
        // The parameter outlives the case's knob, so a mapping chosen in one case would otherwise
        // stay selected.
        auto& rate = parameterAt (lfoRateParameter);
        rate.setCurrentMappingSkipModel (rate.getSpec().defaultMapping);
    }

    void installValueGroup (TVKParameterKnob& knob, int style)
    {
        knob.layerGroup = std::make_unique<TVKKnobLayerGroupBase> (style);
        auto& layer = knob.layerGroup->addLayer (std::make_unique<ValueLayer> (&processor), true);
        layer.knob = &knob;
        knob.addAndMakeVisible (*knob.layerGroup);
        knob.setBounds (0, 0, 120, 40);
    }
};

TEST_F (KnobLifetime, DestroyedKnobHearsNothingMoreFromItsParameter)
{
    auto knob = std::make_unique<TVKParameterKnob> (&processor, nullptr);
    installValueGroup (*knob, 9);
    knob->setParameter (lfoRateParameter);
    knob.reset();

    auto& rate = parameterAt (lfoRateParameter);
    // Value, mapping and modulator changes are all raised after the knob is gone, so a
    // registration left behind for one of them would be called here.
    rate.setValue (0.7f);
    rate.setCurrentMappingSkipModel (1);
    rate.sendModulatorConnectionChangedMessage (0);
    orvia::test::dispatchPendingMessages();
}

TEST_F (KnobLifetime, RebindingLeavesTheOldParameter)
{
    TVKParameterKnob knob (&processor, nullptr);
    knob.setParameter (lfoRateParameter);
    knob.setParameter (macroParameter);
    // Read after the second binding, so it is the macro's value that must survive the LFO rate
    // moving to 0.9.
    const auto shown = knob.getValue();

    parameterAt (lfoRateParameter).setValue (0.9f);
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (knob.getValue(), shown);
}

TEST_F (KnobLifetime, ReplacingTheGroupReleasesItsLayersAndTheKnobPaintsOn)
{
    TVKParameterKnob knob (&processor, nullptr);
    knob.setParameter (macroParameter);
    installValueGroup (knob, 9);
    const auto first = knob.createComponentSnapshot (knob.getLocalBounds());

    installValueGroup (knob, 6);
    EXPECT_EQ (knob.getNumChildComponents(), 1);
    parameterAt (macroParameter).setValue (0.25f);
    const auto second = knob.createComponentSnapshot (knob.getLocalBounds());
    // The helper asks for a width of 120, but style 6 has a knob 115 wide.
    EXPECT_EQ (second.getWidth(), 115);
}
} // namespace
