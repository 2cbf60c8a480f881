#include <gtest/gtest.h>

#include <iostream>

#include "HostedUserRun.h"

// The built VST3's blocks on a host's audio thread while its editor draws
// the whole main view on the message thread and a user moves through it.
namespace
{
using namespace orvia::test::hosted;

// Long enough for several frames and a few dozen blocks on each view.
constexpr int millisecondsPerView = 600;
constexpr int minimumBlocksPerView = 30;
// A sanitized build on a loaded machine takes seconds to show a click.
constexpr int changeTimeoutMs = 20000;

struct Step
{
    const char* what;
    juce::Point<int> click;
    // Where the click shows, and the share of it that must change.
    juce::Rectangle<int> area;
    double changedShare;
};

// The pages (the rack, then back), the first modulator's popup and the
// matrix, each drawing for a while: the blocks take nothing from the heap
// and never wait for the view, whatever it locks meanwhile.
TEST_F (HostedMainView, BlocksAllocateNothingWhileTheMainViewDrawsEachPage)
{
    const auto layout = findLayout();
    ASSERT_FALSE (layout.matrixButton.isOrigin());
    ASSERT_FALSE (layout.firstModulatorCell.isOrigin());
    const Step steps[] = {
        { "the rack tab", rackTab, pageArea, 0.05 },
        { "the resynthesis tab", resynthesisTab, pageArea, 0.05 },
        { "the first modulator's cell", layout.firstModulatorCell, bottomStrip, 0.1 },
        { "the matrix button", layout.matrixButton, pageArea, 0.2 },
        // A press beside the matrix's card closes it; the next shows the rack.
        { "beside the matrix", rackTab, pageArea, 0.2 },
        { "the rack tab again", rackTab, pageArea, 0.05 },
    };

    auto plugin = loadVst3();
    ASSERT_NE (plugin, nullptr);
    OpenEditor editor (*plugin, screen);
    ASSERT_TRUE (editor.isShown());
    ThreadedHostAudio audio (*plugin);
    ASSERT_TRUE (audio.getError().isEmpty()) << audio.getError();

    auto previous = editor.capture();
    for (const auto& step : steps)
    {
        const auto blocksBefore = audio.getCountedBlocks();
        pointer.click (editor.onScreen (step.click));
        juce::Image shown;
        EXPECT_TRUE (orvia::test::pumpUntil (
            [&]
            {
                shown = editor.capture();
                return shown.isValid() && differingShare (shown, previous, step.area) > step.changedShare;
            },
            changeTimeoutMs))
            << "the click on " << step.what << " changed nothing";
        orvia::test::pumpMessages (millisecondsPerView);
        EXPECT_GE (audio.getCountedBlocks() - blocksBefore, minimumBlocksPerView) << step.what;
        previous = editor.capture();
    }
    audio.stop();
    pointer.moveTo ({ 1500, 1000 });

    EXPECT_EQ (audio.getRefusedBlocks(), 0);
    EXPECT_EQ (audio.getAllocations(), 0);
    if (orvia::test::WaitCounter::isAvailable())
    {
        // The framework's wrapper takes the processor's callback lock each block.
        std::cout << "hosted blocks: " << audio.getCountedBlocks() << ", locks taken " << audio.getLocks() << std::endl;
        EXPECT_EQ (audio.getWaits(), 0);
    }
    else
        std::cout << "locks and waits not counted: the sanitizer's interceptors own those calls" << std::endl;
}
} // namespace
