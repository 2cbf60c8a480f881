#pragma once

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "EffectPanelTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "parameters/TVKParameter.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"
#include "ui/effects/TVKVariableBandpassDisplay.h"

// What the reverb, delay and distortion panel cases share: slot A with one
// of the three as its active effect, a panel from the factory bound to it
// as a rack row binds it, and a host tempo the cases can change.
namespace orvia::test::bandfx
{
using orvia::test::slotADelayIndex;
using orvia::test::slotADelayNode;

constexpr int slotADistortionNode = 32;
constexpr int slotAReverbNode = 33;
constexpr int distortionIndex = 1;
constexpr int reverbIndex = 2;

struct Effect
{
    int kind, node, slotIndex;
};

constexpr Effect distortion { TVKEffectNodeKinds::distortion, slotADistortionNode, distortionIndex };
constexpr Effect reverb { TVKEffectNodeKinds::reverb, slotAReverbNode, reverbIndex };
constexpr Effect delay { TVKEffectNodeKinds::delay, slotADelayNode, slotADelayIndex };

// A host whose tempo the case sets; read on the audio thread.
class Tempo final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm.load());
        return info;
    }

    std::atomic<double> bpm { 120.0 };
};

class BandFilterSuite : public RackSuite
{
protected:
    void SetUp() override
    {
        RackSuite::SetUp();
        syncedAtStart = node (delay).getState().getProperty (delayMappingKey());
    }

    void TearDown() override
    {
        node (delay).getState().setProperty (delayMappingKey(), syncedAtStart, nullptr);

        // The processor outlives the case: its effects go back to their defaults.
        for (const auto& effect : { distortion, reverb, delay })
            for (auto* parameter : node (effect).getParameterHandler().getParameters())
                if (parameter != nullptr)
                    parameter->setValueNotifyingHost (parameter->getDefaultValue());

        for (const auto& effect : { distortion, reverb, delay })
            session().removeProperty (TVKMiniEffectPanelBase::displayTabKeyFor (effect.node), nullptr);

        processor().setPlayHead (nullptr);
        RackSuite::TearDown();
    }

    static void activate (const Effect& effect)
    {
        group().setActiveSlot (effect.slotIndex);
        settleGraph();
        session().removeProperty (TVKMiniEffectPanelBase::displayTabKeyFor (effect.node), nullptr);
    }

    // The effect active in slot A and a factory panel bound to it, sized as a row shows it.
    template <typename Panel>
    static std::unique_ptr<Panel> makePanel (const Effect& effect)
    {
        activate (effect);
        auto base = createMiniEffectPanel (effect.kind, &processor());
        auto* panel = dynamic_cast<Panel*> (base.get());

        if (panel == nullptr)
            return nullptr;

        base.release();
        std::unique_ptr<Panel> owned (panel);
        owned->setSize (994, 76);
        owned->nodeID = effect.node;
        owned->audioGraphRebuilt();
        owned->connectToNode();
        return owned;
    }

    static TVKProcessorNodeBase& node (const Effect& effect) { return *graph().getNodeProcessor (effect.node); }

    static TVKParameter& row (const Effect& effect, int index)
    {
        return *node (effect).getParameterHandler().getParameter (index);
    }

    static TVKEffectReadout& readout (const Effect& effect)
    {
        return *processor().getReadoutProvider()->getReadout<TVKEffectReadout> (effect.node);
    }

    static void setNormalised (const Effect& effect, int index, float value)
    {
        row (effect, index).setValueNotifyingHost (value);
    }

    static void setPlain (const Effect& effect, int index, float value)
    {
        row (effect, index).setPlainValueNotifyingHost (value);
    }

    static const juce::Identifier& delayMappingKey() { return TVKConstants::SimpleDelayKeys::delayTimeCurrentMapping; }

    // The delay's time in seconds (mapping 0) or tempo-synced (1).
    static void setDelaySynced (bool synced)
    {
        node (delay).getState().setProperty (delayMappingKey(), synced ? 1 : 0, nullptr);
    }

    // Enough blocks for the effects' glides (0.2 s at most) to end.
    static void settleAudio() { runBlocks (80); }

    Tempo tempo;
    juce::var syncedAtStart;
};
} // namespace orvia::test::bandfx
