/*
 * Walks through the effect kinds, makes each panel with the factory, binds it to the matching node
 * in slot A and saves a picture of it as a PNG beside the test executable. Blocks and a spell of
 * message handling come before the picture, so displays have data to show. The only automatic
 * check on the drawing is a count of distinct colours; the rest is left to whoever looks at the
 * images.
 */
#include <iostream>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "EffectPanelTestSupport.h"
#include "constants/TVKNodeNames.h"
#include "graph/TVKProcessorGroup.h"
#include "ui/effects/TVKMiniEffectPanelBase.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"

// Each of the eight effect panels as the factory makes it, bound to slot A's
// node of its kind while blocks run, drawn at scale 2 for review.
namespace
{
class EffectPanelSnapshots : public orvia::test::RackSuite
{
protected:
    void TearDown() override
    {
        // A failed assertion leaves the loop with a panel still bound, so it is dropped before the
        // active slot changes. The slot then goes back to the delay for the cases that follow.
        panel.reset();
        group().setActiveSlot (orvia::test::slotADelayIndex);
        bank().updateRouting();
        RackSuite::TearDown();
    }

    // Activates the first node of this kind and returns it once the graph has settled. With no
    // match it returns null and leaves the active slot as it was.
    TVKProcessorNodeBase* useKind (int kind)
    {
        const auto& nodes = group().getNodes();

        for (int i = 0; i < nodes.size(); ++i)
        {
            if (nodes[i]->getNodeKind() == kind)
            {
                group().setActiveSlot (i);
                bank().updateRouting();
                settleGraph();
                return nodes[i];
            }
        }

        return nullptr;
    }

    std::unique_ptr<TVKMiniEffectPanelBase> panel;
};

TEST_F (EffectPanelSnapshots, EveryPanelDrawsBoundToItsRunningNode)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("review")
                            .getChildFile ("effect-panels");
    ASSERT_TRUE (folder.createDirectory());

    // Counts upwards from delay to shifter, so the kinds need to stay consecutive numbers with
    // these two at the ends.
    for (int kind = TVKEffectNodeKinds::delay; kind <= TVKEffectNodeKinds::shifter; ++kind)
    {
        SCOPED_TRACE (kind);
        auto* node = useKind (kind);
        ASSERT_NE (node, nullptr);

        panel = createMiniEffectPanel (kind, &processor());
        ASSERT_NE (panel, nullptr) << "the factory makes every kind's panel";
        panel->setSize (994, 76);
        panel->nodeID = node->getNodeId();
        panel->audioGraphRebuilt();
        panel->connectToNode();
        showInEditor (*panel);

        runBlocks (40);
        orvia::test::pumpUntil ([] { return false; }, 200);

        const auto image = panel->createComponentSnapshot (panel->getLocalBounds(), true, 2.0f);
        std::set<juce::uint32> colours;

        // At scale 2 the image is 1988 by 152, and every fourth pixel each way gives 497 by 38
        // samples, enough to tell a drawing from a flat fill.
        for (int y = 0; y < image.getHeight(); y += 4)
            for (int x = 0; x < image.getWidth(); x += 4)
                colours.insert (image.getPixelAt (x, y).getARGB());

        EXPECT_GT (colours.size(), 20u) << "drawn, not blank";

        const auto name = panel->getEffectName().toLowerCase().replaceCharacter (' ', '-');
        auto file = folder.getChildFile (name + ".png");
        // A JUCE file stream appends to an existing file, so an old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

        closeEditor();
        panel.reset();
    }

    std::cout << "effect panel snapshots: " << folder.getFullPathName() << std::endl;
}
} // namespace
