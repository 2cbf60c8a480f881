#include <memory>

#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "parameters/TVKParameterManager.h"
#include "ui/resynthesis/KeyboardPanelTestSupport.h"
#include "ui/resynthesis/TVKSpectrumPanel.h"
#include "ui/resynthesis/TVKVocoderView.h"

// The resynthesis page opened and closed while what it listens to is still
// on its way: bus messages, property changes and a Resolution drag.
namespace
{
namespace PitchKeys = TVKConstants::PitchDetectionKeys;
namespace InputKeys = TVKConstants::ModulatorInputKeys;

class VocoderViewLifetime : public orvia::test::KeyboardPanelSuite
{
};

TEST_F (VocoderViewLifetime, PagesGoWithMessagesAndChangesStillQueued)
{
    auto& input = processor().getParameterManager()->getNodeValueTree (23);
    const auto savedRetrigger = input[InputKeys::freezeMode];
    const auto savedGlide = nodeState()[PitchKeys::pitchGlideActive];

    for (int round = 0; round < 3; ++round)
    {
        orvia::test::DesktopWindow window ({ 60, 60, 994, 418 });
        auto page = std::make_unique<TVKVocoderView> (interface());
        page->setBounds (window.getLocalBounds());
        window.addAndMakeVisible (*page);
        orvia::test::dispatchPendingMessages();

        // A drag of Resolution begun, the mode and switches changed, a preset finished.
        page->resolutionKnob->knob.onDragStart();
        page->spectrumPanel->updateHoverState();
        setMode (round % 2 == 0 ? 1 : 2);
        post (TVKMessageNames::CARRIER_MODE_CHANGED);
        input.setProperty (InputKeys::freezeMode, round % 2 == 0, nullptr);
        nodeState().setProperty (PitchKeys::pitchGlideActive, round % 2 == 1, nullptr);
        post (TVKMessageNames::PRESET_LOAD_FINISHED);

        page.reset();
        post (TVKMessageNames::SPECTRAL_EQ_CONTROL_EXITED);
        orvia::test::dispatchPendingMessages();
    }

    input.setProperty (InputKeys::freezeMode, savedRetrigger, nullptr);
    nodeState().setProperty (PitchKeys::pitchGlideActive, savedGlide, nullptr);
    orvia::test::dispatchPendingMessages();

    // A page built afterwards still follows the bus.
    auto page = std::make_unique<TVKVocoderView> (interface());
    setMode (2);
    post (TVKMessageNames::CARRIER_MODE_CHANGED);
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE (page->shapeKnob->isEnabled());
}
} // namespace
