#include <iostream>
#include <vector>

#include <gtest/gtest.h>

#include "EffectRackTestSupport.h"
#include "nodes/effects/TVKCrushDistortionNode.h"
#include "nodes/effects/TVKSimpleEQNode.h"
#include "orvia_test/ProcessorRender.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"
#include "parameters/TVKParameter.h"

// The rack page as a new user tries it: a distortion and an EQ added from the
// selector row, the EQ set to cut the highs, a sung vowel through the whole
// processor, then the EQ's row dragged above the distortion's.
namespace
{
using namespace orvia::test::rack;

constexpr int equalizerKind = 12;
constexpr int distortionButton = 3; // Chorus, Compressor, Delay, Distortion, Equalizer, ...
constexpr int equalizerButton = 4;
constexpr double rate = orvia::test::rackSampleRate;
constexpr int silentSamples = 14400; // 0.3 s before the voice starts
constexpr int voicedSamples = 96000; // 2 s of voice
constexpr float cutHz = 1000.0f;

// A node's parameter values and state, put back once the case is over: the
// processor is shared by every case of the binary.
struct SavedNode
{
    explicit SavedNode (TVKProcessorNodeBase& nodeToSave) : node (nodeToSave), state (node.getState().createCopy())
    {
        auto& handler = node.getParameterHandler();

        for (int row = 0; row < handler.getNumRows(); ++row)
            values.push_back (handler.getParameter (row)->getValue());
    }

    void restore()
    {
        auto& handler = node.getParameterHandler();

        for (int row = 0; row < handler.getNumRows(); ++row)
            handler.getParameter (row)->setValueNotifyingHost (values[(size_t) row]);

        node.getState().copyPropertiesFrom (state, nullptr);
    }

    TVKProcessorNodeBase& node;
    juce::ValueTree state;
    std::vector<float> values;
};

class RackPageNewUser : public RackRowSuite
{
protected:
    void SetUp() override
    {
        RackRowSuite::SetUp();

        // The factory's own panels: the page as it ships.
        for (int kind = 8; kind <= 15; ++kind)
            TVKMiniEffectPanelFactory::setCreator (kind, savedCreators[(size_t) (kind - 8)]);

        saved.emplace_back (nodeOfKind (slot (0), distortionKind));
        saved.emplace_back (nodeOfKind (slot (1), equalizerKind));
    }

    void TearDown() override
    {
        view.reset();
        closeEditor();

        for (auto& node : saved)
            node.restore();

        RackRowSuite::TearDown();
    }

    // Both effects added as a user adds them, the distortion driven hard and
    // every EQ band a low-pass at cutHz.
    void addDistortionThenEQ()
    {
        openRackPage();
        auto* selector = dynamic_cast<TVKMiniEffectSelectorRow*> (rows().back());
        ASSERT_NE (selector, nullptr);
        mouse.click (*selector->effectButtons[distortionButton]);
        settleGraph();
        selector = dynamic_cast<TVKMiniEffectSelectorRow*> (rows().back());
        ASSERT_NE (selector, nullptr);
        mouse.click (*selector->effectButtons[equalizerButton]);
        settleGraph();

        auto& distortion = nodeOfKind (slot (0), distortionKind);
        distortion.getParameterHandler()
            .getParameter (TVKCrushDistortionNode::driveRow)
            ->setPlainValue (TVKCrushDistortion::maximumDriveDb);

        auto& eq = dynamic_cast<TVKSimpleEQNode&> (nodeOfKind (slot (1), equalizerKind));
        std::array<TVKSimpleEQNode::BandControls, TVKSimpleEQNode::numBands> bands;
        eq.getBandControls (bands);

        for (auto& band : bands)
        {
            eq.getState().setProperty (band.typeKey, TVKIIRFilter::lowPass, nullptr);
            eq.getState().setProperty (band.enabledKey, true, nullptr);
            band.frequencyParameter->setPlainValue (cutHz);
            band.gainParameter->setPlainValue (0.0f);
            band.qParameter->setPlainValue (0.0f);
        }

        settleGraph();
    }

    // A sung vowel (after a silence) through the processor from a fresh start; channel 0 of the output.
    static std::vector<float> render()
    {
        int count = 0;
        const auto* vowels = orvia::test::getVowels (count);
        const auto voice =
            orvia::test::renderVowel ([] (double) { return 150.0; }, vowels[0], rate, silentSamples + voicedSamples,
                                      [] (double t) { return t >= silentSamples / rate; });
        return orvia::test::renderThrough (processor(), voice, orvia::test::rackBlockSize);
    }

    // The share of the output's energy above 2.5 octaves over the cut, in dB, a second into the voice.
    static double highShareDb (const std::vector<float>& signal)
    {
        return orvia::test::bandEnergyDb (signal, (size_t) silentSamples + 24000, rate, 6.0 * cutHz, 20000.0);
    }

    static double voicedRms (const std::vector<float>& signal)
    {
        return orvia::test::rms (signal, (size_t) silentSamples + 24000);
    }

    // The EQ's row dragged to the top through the panel's own drag, the pointer read through its seam.
    void dragRowToTop (TVKMiniEffectGroupPanel& row)
    {
        auto& content = *row.getParentComponent();
        juce::Point<float> pointer;
        const auto pointAt = [&] (int y) { pointer = content.localPointToGlobal (juce::Point<int> (10, y)).toFloat(); };
        const auto realPointer = panel().pointerScreenPosition;
        panel().pointerScreenPosition = [&pointer] { return pointer; };
        pointAt (row.getY() + 40);
        row.mouseDrag (orvia::test::pressOn (row, { 5.0f, 40.0f }));
        ASSERT_TRUE (panel().isDragging());
        pointAt (10);
        panel().updateDragOrder (false);
        row.mouseUp (orvia::test::pressOn (row, { 5.0f, 40.0f }));
        panel().pointerScreenPosition = realPointer;
        settleGraph();
    }

    // After a few frames, so the displays show what was just rendered and set.
    void saveSnapshot (const juce::File& folder, const juce::String& name)
    {
        const auto until = juce::Time::getMillisecondCounter() + 200;
        orvia::test::pumpUntil ([until] { return juce::Time::getMillisecondCounter() >= until; });
        const auto image = view->createComponentSnapshot (view->getLocalBounds(), true, 2.0f);
        EXPECT_EQ (image.getWidth(), 2 * view->getWidth());
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }

    std::vector<SavedNode> saved;
};

// Distortion then EQ: the EQ cuts what the distortion adds. EQ first: the
// distortion's harmonics come after the cut and reach the output.
TEST_F (RackPageNewUser, DraggingTheEQAboveTheDistortionLetsItsHarmonicsThrough)
{
    addDistortionThenEQ();
    ASSERT_EQ (shownGroups(), "6 7 S");
    ASSERT_EQ (rowAt (0).getEffectPanel()->getEffectName(), "Distortion");
    ASSERT_EQ (rowAt (1).getEffectPanel()->getEffectName(), "Equalizer");
    EXPECT_EQ (bank().getSlotOrder(), defaultOrder());

    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("review")
                            .getChildFile ("rack-page");
    ASSERT_TRUE (folder.createDirectory());

    const auto cutAfter = render();
    saveSnapshot (folder, "distortion-then-eq");
    ASSERT_GT (voicedRms (cutAfter), 0.001) << "the voice reaches the output";

    auto& eqRow = rowAt (1);
    dragRowToTop (eqRow);

    EXPECT_EQ (bank().getSlotOrder(), (juce::Array<int> { 7, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 }));
    EXPECT_EQ (shownGroups(), "7 6 S");
    EXPECT_EQ (&rowAt (0), &eqRow) << "the rows are kept";

    const auto cutBefore = render();
    saveSnapshot (folder, "eq-then-distortion");
    ASSERT_GT (voicedRms (cutBefore), 0.001);

    const auto before = highShareDb (cutAfter);
    const auto after = highShareDb (cutBefore);
    EXPECT_LT (before, -60.0) << "the EQ after the distortion cuts its harmonics";
    EXPECT_GT (after, -50.0) << "EQ first, the distortion's harmonics reach the output";
    EXPECT_GT (after, before + 30.0) << before << " dB then " << after << " dB";
    std::cout << "rack page snapshots: " << folder.getFullPathName() << std::endl;
}
} // namespace
