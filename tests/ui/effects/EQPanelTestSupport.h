/*
 * Puts the EQ in slot A into the same state before each case and logs, per parameter index, the
 * order of gesture begins, values and ends that a processor listener hears. The suite activates
 * the EQ, fetches its band controls, writes every band and then runs blocks so the node takes the
 * values up. Cases change bands through the same helper and ask the log for counts.
 */
#pragma once

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "EffectPanelTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/effects/TVKSimpleEQNode.h"
#include "parameters/TVKParameter.h"

// What the EQ's panel, display and selector cases share: slot A holding its
// EQ (node 39), the EQ's bands set to a known state, and a record of what the
// host hears of the parameters.
namespace orvia::test::eqpanel
{
constexpr int slotAEQNode = 39;
namespace Keys = TVKConstants::SimpleEQKeys;

// Gesture begins, values and ends per host parameter index.
class HostLog final : public juce::AudioProcessorListener
{
public:
    enum Kind
    {
        begin,
        value,
        end
    };

    // Listens from construction to destruction, so the processor has to outlive the log. Create it
    // after the setup edits if those should not be counted.
    explicit HostLog (juce::AudioProcessor& processorToHear) : heard (processorToHear) { heard.addListener (this); }
    ~HostLog() override { heard.removeListener (this); }

    // Only the fact of a change is kept, not its value, so a drag reads as begin, value, value,
    // end.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        events[index].push_back (value);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events[index].push_back (begin);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events[index].push_back (end);
    }

    [[nodiscard]] int count (const TVKParameter& parameter, Kind kind) const
    {
        // Looked up without inserting: an empty entry left behind by a count would make
        // heardAnything report true for a silent parameter.
        const auto found = events.find (parameter.getParameterIndex());
        return found == events.end() ? 0
                                     : static_cast<int> (std::count (found->second.begin(), found->second.end(), kind));
    }

    [[nodiscard]] bool heardAnything (const TVKParameter& parameter) const
    {
        return events.count (parameter.getParameterIndex()) != 0;
    }

    std::map<int, std::vector<Kind>> events;

private:
    juce::AudioProcessor& heard;
};

// Slot A's active node is its EQ, its four bands set by each case.
class EQSuite : public RackSuite
{
protected:
    void SetUp() override
    {
        RackSuite::SetUp();
        group().setActiveSlot (eqSlotIndex());
        settleGraph();
        // Session state can outlast a case, so a band selected earlier would otherwise still be
        // selected here.
        session().removeProperty ("SIMPLE_EQ_NODE_39_SELECTED_FILTER", nullptr);
        eqNode().getBandControls (bands);

        // Gain and Q start at 0 and the frequencies are spread out, band 0 at 100 Hz and band 1 at
        // 200 Hz, so no two bands share a position.
        for (size_t band = 0; band < bands.size(); ++band)
            setBand (band, TVKSimpleEQNode::defaultTypes[band], 100.0f * static_cast<float> (band + 1), 0.0f, 0.0f);

        state().setProperty (Keys::soloModeActive, false, nullptr);
        runBlocks (2);
    }

    static int eqSlotIndex() { return group().getNodes().indexOf (graph().getNodeProcessor (slotAEQNode)); }
    // The cast is to a reference, so a node of another type throws std::bad_cast instead of giving
    // null.
    static TVKSimpleEQNode& eqNode()
    {
        return dynamic_cast<TVKSimpleEQNode&> (*graph().getNodeProcessor (slotAEQNode));
    }
    static juce::ValueTree& state() { return eqNode().getState(); }

    // Type and enabled flag live in the node's state tree, the other three in parameters taking
    // plain units such as Hz and dB. Run blocks afterwards if the audio side has to see the
    // change.
    void setBand (size_t band, int type, float frequencyHz, float gainDb, float q, bool enabled = true)
    {
        auto& b = bands[band];
        state().setProperty (Keys::filterType[band], type, nullptr);
        state().setProperty (Keys::filterEnabled[band], enabled, nullptr);
        b.frequencyParameter->setPlainValue (frequencyHz);
        b.gainParameter->setPlainValue (gainDb);
        b.qParameter->setPlainValue (q);
    }

    // Filled by SetUp; the control pointers are not usable before that.
    std::array<TVKSimpleEQNode::BandControls, TVKSimpleEQNode::numBands> bands;
};
} // namespace orvia::test::eqpanel
