/*
 * Swaps layer groups through installKnobLayerGroup and reads back what the knob has become. The
 * layers set a flag in their destructor, which shows whether an old group was released during the
 * swap. One case moves a bound knob from style 1 to style 9 and checks size, slider style and
 * binding. The other ends on style 16, which has no knob rectangle of its own.
 */
#include <memory>

#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "TestEnvironment.h"
#include "ui/controls/knobs/TVKKnobLayerGroupBase.h"
#include "ui/controls/knobs/TVKKnobStyleFactory.h"
#include "ui/controls/knobs/TVKParameterKnob.h"

// A group put on a knob: the knob takes the group's slider style and knob
// size, the old group goes with its layers, and the knob's value, range and
// binding stay.
namespace
{
using R = juce::Rectangle<int>;
constexpr int macroParameter = 0;

// Tells the case when it is destroyed.
class WatchedLayer final : public TVKKnobLayerBase
{
public:
    WatchedLayer (TVKProcessorInterface* processorToUse, bool& goneToUse)
        : TVKKnobLayerBase (processorToUse), gone (goneToUse)
    {
    }

    ~WatchedLayer() override { gone = true; }

private:
    bool& gone;
};

class KnobGroupInstallLifetime : public orvia::test::KitProcessorSuite
{
protected:
    std::unique_ptr<TVKKnobLayerGroupBase> groupWithLayer (int style, bool& gone)
    {
        auto group = std::make_unique<TVKKnobLayerGroupBase> (style);
        // The group takes ownership of the layer and addLayer returns a reference to it, so the
        // knob can still be set after the unique_ptr is given away.
        group->addLayer (std::make_unique<WatchedLayer> (&processor, gone)).knob = &knob;
        return group;
    }

    TVKParameterKnob knob { &processor, nullptr };
};

TEST_F (KnobGroupInstallLifetime, RotaryToHorizontalReplacesGroupStyleAndSizeKeepingTheBinding)
{
    parameterAt (macroParameter).setValue (0.3f);
    knob.setParameter (macroParameter);
    knob.setBounds (5, 6, 10, 10);

    bool rotaryGone = false, sliderGone = false;
    installKnobLayerGroup (knob, groupWithLayer (1, rotaryGone));
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::LinearVertical);
    // The position 5, 6 is kept, while the 10 by 10 size gives way to style 1's 158 by 134.
    EXPECT_EQ (knob.getBounds(), R (5, 6, 158, 134));

    installKnobLayerGroup (knob, groupWithLayer (9, sliderGone));
    EXPECT_TRUE (rotaryGone);
    EXPECT_FALSE (sliderGone);
    EXPECT_EQ (knob.getNumChildComponents(), 1);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (knob.getBounds(), R (5, 6, 189, 26));
    // Group and layer bounds are relative to their parents, so both start at 0, 0 although the
    // knob sits at 5, 6.
    EXPECT_EQ (knob.layerGroup->getBounds(), R (0, 0, 189, 26));
    EXPECT_EQ (knob.layerGroup->getLayer (0)->getBounds(), R (0, 0, 189, 26));

    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.3f);
    EXPECT_DOUBLE_EQ (knob.getMaximum(), 1.0);
    // A new value set after both swaps reaches the knob only if it is still attached; the 0.3
    // above could be a leftover.
    parameterAt (macroParameter).setValue (0.6f);
    orvia::test::dispatchPendingMessages();
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.6f) << "the binding did not survive the change";
}

TEST_F (KnobGroupInstallLifetime, SelfPaintingStyleKeepsTheKnobsSize)
{
    knob.setBounds (0, 0, 46, 46);
    bool gone = false;
    installKnobLayerGroup (knob, groupWithLayer (5, gone));
    // Style 5's knob is also 46 by 46, so neither swap should alter the size set above.
    installKnobLayerGroup (knob, std::make_unique<TVKKnobLayerGroupBase> (16));

    EXPECT_TRUE (gone);
    EXPECT_EQ (knob.getBounds(), R (0, 0, 46, 46));
    EXPECT_EQ (knob.layerGroup->getBounds(), R (0, 0, 46, 46));
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::LinearVertical);
}
} // namespace
