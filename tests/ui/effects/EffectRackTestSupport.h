#pragma once

#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "EffectPanelTestSupport.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageListener.h"
#include "ui/effects/TVKMiniEffectBankPanel.h"
#include "ui/effects/TVKMiniEffectGroupPanel.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"
#include "ui/effects/TVKMiniEffectSelectorRow.h"
#include "ui/effects/TVKMiniEffectsView.h"

// What the rack's row and page cases share: every slot free at the start, a
// small panel standing in for every effect kind (so the cases do not hang on
// which panels the factory has), and the rack page in an editor window.
namespace orvia::test::rack
{
constexpr int firstSlotGroup = 6;
constexpr int numSlots = 12;
constexpr int emptyKind = 7;
constexpr int delayKind = 8;
constexpr int distortionKind = 9;
constexpr int reverbKind = 10;
constexpr int chorusKind = 11;

// Covers the kinds that useStandInPanels replaces; any other, such as emptyKind (7), gives an
// empty string.
inline juce::String effectNameOf (int kind)
{
    switch (kind)
    {
        case 8:
            return "Delay";
        case 9:
            return "Distortion";
        case 10:
            return "Reverb";
        case 11:
            return "Chorus";
        case 12:
            return "Equalizer";
        case 13:
            return "Filter";
        case 14:
            return "Compressor";
        case 15:
            return "Shifter";
        default:
            return {};
    }
}

// Binds the common controls and names its node's display-tab key, as the
// panels with display tabs do.
template <int Kind>
class StandInPanel final : public TVKMiniEffectPanelBase
{
public:
    explicit StandInPanel (TVKProcessorInterface* p) : TVKMiniEffectPanelBase (p) {}

    void connectToNode() override
    {
        connectCommonControls();
        // The key is built from nodeID, so the node has to be set before connectToNode runs.
        displayTabPropertyID = displayTabKeyFor (nodeID);
    }

    juce::String getEffectName() const override { return effectNameOf (Kind); }
    void clearSessionProperties() override { ++clearedSessionProperties(); }

    // Each Kind has a count of its own, shared by all its panels. Nothing here resets it, so
    // compare it before and after an action instead of expecting it to start at zero.
    static int& clearedSessionProperties()
    {
        static int count = 0;
        return count;
    }

    static std::unique_ptr<TVKMiniEffectPanelBase> create (TVKProcessorInterface* p)
    {
        return std::make_unique<StandInPanel> (p);
    }
};

class MessageLog final : public TVKMessageListener
{
public:
    MessageLog (TVKProcessorInterface* p, const juce::StringArray& namesToHear) : TVKMessageListener (p)
    {
        for (const auto& name : namesToHear)
            subscribe (name);
    }

    void handleMessage (const TVKMessage* message) override
    {
        names.add (message->name);
        firstArguments.add (message->arg1);
    }

    // Entry i here and entry i of firstArguments come from the same message, in order of arrival.
    juce::StringArray names;
    juce::Array<juce::var> firstArguments;
};

class RackRowSuite : public RackSuite
{
protected:
    void SetUp() override
    {
        RackSuite::SetUp();
        useStandInPanels();

        for (int i = 0; i < numSlots; ++i)
        {
            // Also takes out the delay that the base SetUp switched on, since slot 0 is slot A
            // (group 6).
            slot (i).setActiveSlot (0);
            slot (i).setBypassed (false);
        }

        bank().setSlotOrder (defaultOrder());
        settleGraph();
    }

    void TearDown() override
    {
        // The page goes before the editor that holds it and before the slots change, so no row is
        // left to hear the rebuilds below.
        view.reset();
        closeEditor();

        for (int i = 0; i < numSlots; ++i)
        {
            slot (i).setActiveSlot (0);
            slot (i).setBypassed (true);
        }

        bank().setSlotOrder (defaultOrder());
        settleGraph();

        for (int kind = 8; kind <= 15; ++kind)
            TVKMiniEffectPanelFactory::setCreator (kind, savedCreators[(size_t) (kind - 8)]);

        // The loop above freed slot A; this returns it to the delay that RackSuite::SetUp selects,
        // before the base suite bypasses it.
        group().setActiveSlot (slotADelayIndex);
        RackSuite::TearDown();
    }

    void useStandInPanels()
    {
        const std::array<TVKMiniEffectPanelFactory::Creator, 8> standIns {
            StandInPanel<8>::create,  StandInPanel<9>::create,  StandInPanel<10>::create, StandInPanel<11>::create,
            StandInPanel<12>::create, StandInPanel<13>::create, StandInPanel<14>::create, StandInPanel<15>::create,
        };

        // What setCreator returns is kept at kind - 8, so kind 8 sits at 0 and kind 15 at 7;
        // TearDown passes it back by the same index.
        for (int kind = 8; kind <= 15; ++kind)
            savedCreators[(size_t) (kind - 8)] =
                TVKMiniEffectPanelFactory::setCreator (kind, standIns[(size_t) (kind - 8)]);
    }

    static juce::Array<int> defaultOrder()
    {
        juce::Array<int> order;

        for (int i = 0; i < numSlots; ++i)
            order.add (firstSlotGroup + i);

        return order;
    }

    // Index 0 is group 6 and index 11 is group 17.
    static TVKProcessorGroup& slot (int index) { return *graph().getProcessorGroup (firstSlotGroup + index); }

    // The group's node index of a kind.
    static int indexOfKind (TVKProcessorGroup& g, int kind)
    {
        const auto& nodes = g.getNodes();

        for (int i = 0; i < nodes.size(); ++i)
            if (nodes[i]->getNodeKind() == kind)
                return i;

        return -1;
    }

    // The group must hold a node of this kind, because indexOfKind answers -1 when it does not.
    static TVKProcessorNodeBase& nodeOfKind (TVKProcessorGroup& g, int kind)
    {
        return *g.getNodes()[indexOfKind (g, kind)];
    }

    // Does not settle the graph; call settleGraph before expecting the page to follow.
    static void occupy (int slotIndex, int kind)
    {
        slot (slotIndex).setActiveSlot (indexOfKind (slot (slotIndex), kind));
    }

    // The rack page as the main view places it, in an editor window.
    void openRackPage()
    {
        view = std::make_unique<TVKMiniEffectsView> (&processor());
        view->setSize (1000, 418);
        showInEditor (*view);
        settleGraph();
    }

    // Valid only between openRackPage and TearDown.
    TVKMiniEffectBankPanel& panel() { return *view->getBankPanel(); }

    std::vector<TVKDraggableSlot*> rows() { return panel().getSlots(); }

    // The index counts the selector row too and must name a slot row; at() throws past the last
    // row.
    TVKMiniEffectGroupPanel& rowAt (size_t index)
    {
        auto* row = dynamic_cast<TVKMiniEffectGroupPanel*> (rows().at (index));
        EXPECT_NE (row, nullptr);
        return *row;
    }

    // The groups of the slot rows top to bottom, "S" for the selector row.
    juce::String shownGroups()
    {
        // Groups 6 and 7 with the selector row between them read "6 S 7"; rows of other types are
        // left out.
        juce::StringArray names;

        for (auto* row : rows())
        {
            if (auto* slotRow = dynamic_cast<TVKMiniEffectGroupPanel*> (row))
                names.add (juce::String (slotRow->getGroup()->getGroupIndex()));
            else if (dynamic_cast<TVKMiniEffectSelectorRow*> (row) != nullptr)
                names.add ("S");
        }

        return names.joinIntoString (" ");
    }

    std::unique_ptr<TVKMiniEffectsView> view;
    std::array<TVKMiniEffectPanelFactory::Creator, 8> savedCreators {};
};
} // namespace orvia::test::rack
