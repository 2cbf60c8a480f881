/*
 * Checks the CPU meter from the published load to its pixels: when it measures, the colour, text
 * and bar width it shows, how long a spike stays, when it repaints and what its menu lists. Cases
 * publish a load in the engine readout, run the meter's frame callback by hand and then read a
 * snapshot or count paints. The load has to be published before the frame, and a meter that
 * already exists must be told when the profiling feature is switched. The readout belongs to the
 * shared processor, so the fixture sets the load back to 0 after each case.
 */
#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "KitTestSupport.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "ui/kit/TVKCpuMeter.h"

namespace
{
// At 100 pixels wide, one pixel is one percent of load, so a load of 0.5 puts the bar's end at x =
// 50.
constexpr int meterWidth = 100;
constexpr int meterHeight = 20;

// Counts the meter's paints: a child that every repaint of the meter reaches.
class PaintProbe final : public juce::Component
{
public:
    // Takes the probe out of mouse handling, so events over it go to the meter as if it were not
    // there.
    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

class CpuMeterTest : public orvia::test::KitSuite
{
protected:
    // What the audio thread publishes after a measured block.
    static void publishLoad (float load) { processor().getReadoutProvider()->getEngineReadout().cpuLoad.set (load); }

    // Taking the snapshot paints the meter, so each call counts as one paint. The spike case
    // relies on this.
    static juce::Colour barPixel (TVKCPUMeter& meter, int x)
    {
        // Row 3: clear of the text and inside the rounded corners.
        return meter.createComponentSnapshot (meter.getLocalBounds(), false).getPixelAt (x, 3);
    }

    void TearDown() override
    {
        // Done before the base's TearDown, since processor() comes from the base suite.
        publishLoad (0.0f);
        KitSuite::TearDown();
    }
};

// The readout holds 0.4 from the start, yet getCpuLoad gives 0 while the feature is off. It gives
// 0.4 once the meter profiles and 0 again after the meter is destroyed.
TEST_F (CpuMeterTest, MeasuresOnlyWhileTheFeatureIsOnAndNeverAfterTheMeterGoes)
{
    setProfiling (false);
    publishLoad (0.4f);
    auto meter = std::make_unique<TVKCPUMeter> (&processor());
    EXPECT_FALSE (meter->isProfiling());
    EXPECT_FALSE (meter->isCallingVBlankCallback());
    EXPECT_EQ (processor().getCpuLoad(), 0.0f);

    // The settings menu's message switches it on.
    setProfiling (true);
    // The meter already exists, so it learns of the new setting through this message, and the case
    // pumps until it has arrived.
    orvia::test::busOf (processor()).postMessage (TVKMessageNames::PROCESSOR_PROFILING_CHANGED, true);
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return meter->isProfiling(); }));
    EXPECT_TRUE (meter->isCallingVBlankCallback());
    EXPECT_FLOAT_EQ (processor().getCpuLoad(), 0.4f);

    meter.reset();
    EXPECT_EQ (processor().getCpuLoad(), 0.0f);
}

// The bar's colour and the text for a load.
struct LoadCase
{
    float load;
    const char* text;
    juce::uint32 colour;
};

class CpuMeterLoads : public CpuMeterTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P (CpuMeterLoads, BarColourAndText)
{
    const auto param = GetParam();
    // Halves round up: 0.875 is 87.5 and reads 88%, and 0.125 is 12.5 and reads 13%.
    EXPECT_EQ (TVKCPUMeter::loadText (param.load), juce::String (param.text));
    // Up to 0.75 the colour stays the same, and 1.0 gives full red. For 0.875 the red channel is
    // 141 + 0.707 x 114, about 221, which is the 0xDD in the table.
    EXPECT_TRUE (orvia::test::coloursMatch (TVKCPUMeter::barColourFor (param.load), juce::Colour (param.colour), 1))
        << TVKCPUMeter::barColourFor (param.load).toString();

    setProfiling (true);
    TVKCPUMeter meter (&processor());
    meter.setSize (meterWidth, meterHeight);
    publishLoad (param.load);
    meter.vBlankCallback();
    // x = 5 lies within the bar even at the smallest load, 0.125, whose bar ends near x = 12.
    EXPECT_TRUE (orvia::test::coloursMatch (barPixel (meter, 5), juce::Colour (param.colour), 2));
}

// 0.875 lies sin (pi / 4), about 71 %, of the way to red.
INSTANTIATE_TEST_SUITE_P (Loads, CpuMeterLoads,
                          ::testing::Values (LoadCase { 0.5f, "50%", 0xFF8D7AFF },
                                             LoadCase { 0.75f, "75%", 0xFF8D7AFF },
                                             LoadCase { 0.875f, "88%", 0xFFDD557E },
                                             LoadCase { 1.0f, "100%", 0xFFFF4647 },
                                             LoadCase { 0.125f, "13%", 0xFF8D7AFF }));

TEST_F (CpuMeterTest, BarCoversTheLoadsShareOfTheWidth)
{
    setProfiling (true);
    TVKCPUMeter meter (&processor());
    meter.setSize (meterWidth, meterHeight);
    publishLoad (0.5f);
    meter.vBlankCallback();
    // The bar ends at x = 50, so 45 and 55 lie on either side, clear of the edge itself.
    EXPECT_TRUE (orvia::test::coloursMatch (barPixel (meter, 45), TVKCPUMeter::barColour));
    EXPECT_TRUE (orvia::test::coloursMatch (barPixel (meter, 55), TVKCPUMeter::backgroundColour));
}

// x = 55 is under the bar at 0.7 and beyond it at 0.2. The first paint shows the spike, the second
// still does although 0.2 has been published since, and the third is back to the background.
TEST_F (CpuMeterTest, OneFrameSpikeShowsForTwoPaints)
{
    setProfiling (true);
    TVKCPUMeter meter (&processor());
    meter.setSize (meterWidth, meterHeight);
    publishLoad (0.2f);
    meter.vBlankCallback();
    // The pixel is ignored: two paints use up any hold from the first load, so the spike starts
    // from a settled meter.
    barPixel (meter, 0);
    barPixel (meter, 0);

    publishLoad (0.7f);
    meter.vBlankCallback();
    EXPECT_TRUE (orvia::test::coloursMatch (barPixel (meter, 55), TVKCPUMeter::barColour));
    publishLoad (0.2f);
    meter.vBlankCallback();
    EXPECT_TRUE (orvia::test::coloursMatch (barPixel (meter, 55), TVKCPUMeter::barColour));
    EXPECT_TRUE (orvia::test::coloursMatch (barPixel (meter, 55), TVKCPUMeter::backgroundColour));
}

TEST_F (CpuMeterTest, SmallChangesDoNotRepaint)
{
    setProfiling (true);
    // A real window is needed here, because repaint() leads to a paint only for a component that
    // is showing on the desktop.
    orvia::test::QuietWindow window ({ meterWidth, meterHeight });
    TVKCPUMeter meter (&processor());
    meter.setBounds (0, 0, meterWidth, meterHeight);
    meter.setCallVBlankCallback (false);      // the test runs the frames
    meter.setRepaintsOnMouseActivity (false); // other cases may move the display's pointer
    PaintProbe probe;
    probe.setBounds (0, 0, 2, 2);
    meter.addAndMakeVisible (probe);
    window.addAndMakeVisible (meter);
    // Showing the window causes paints of its own. Waiting for them keeps them out of the counts
    // below.
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return probe.paints > 0; }));

    // repaint() only marks an area and the paint follows through the message loop, so messages are
    // pumped before the count is read. The count is then cleared, so each call reports its own
    // paints.
    const auto paintsAfter = [&] (float load)
    {
        publishLoad (load);
        meter.vBlankCallback();
        orvia::test::pumpMessages (50);
        const auto paints = probe.paints;
        probe.paints = 0;
        return paints;
    };

    // The result is dropped: this call settles the shown load at 0.5, against which the next loads
    // are compared. 0.505 and 0.49 differ by at most 0.01 and paint nothing, while 0.53 differs by
    // 0.03 and does.
    paintsAfter (0.5f);
    EXPECT_EQ (paintsAfter (0.505f), 0);
    EXPECT_EQ (paintsAfter (0.49f), 0);
    EXPECT_GT (paintsAfter (0.53f), 0);
    EXPECT_FLOAT_EQ (meter.getShownLoad(), 0.53f);
}

TEST_F (CpuMeterTest, ClicksShowTheAudioSettingsOnlyWithTheFeatureOn)
{
    // What the processor published when it was prepared: the processor's own
    // fields are not read, since a block may be changing them.
    auto& engine = processor().getReadoutProvider()->getEngineReadout();
    // Kept so they can be put back at the end, as the readout is shared with the processor. The
    // values set below give a latency of 480 / 48000 s, which is the 10.0 ms in the menu.
    const auto rate = engine.hostSampleRate.get();
    const auto blockSize = engine.hostBlockSize.get();
    const auto latency = engine.latencySamples.get();
    engine.hostSampleRate.set (48000.0);
    engine.hostBlockSize.set (256);
    engine.latencySamples.set (480);

    orvia::test::QuietWindow window ({ meterWidth, meterHeight });
    setProfiling (false);
    TVKCPUMeter meter (&processor());
    meter.setBounds (0, 0, meterWidth, meterHeight);
    window.addAndMakeVisible (meter);

    meter.mouseDown (orvia::test::pressOn (meter, { 10.0f, 10.0f }));
    EXPECT_FALSE (orvia::test::closeMenus());
    meter.mouseDown (orvia::test::rightPressOn (meter, { 10.0f, 10.0f }));
    EXPECT_FALSE (orvia::test::closeMenus());

    setProfiling (true);
    // No message is posted in this case, so a direct call makes the meter take up the changed
    // setting.
    meter.setEnabledFromSettings();
    meter.mouseDown (orvia::test::pressOn (meter, { 10.0f, 10.0f }));
    EXPECT_TRUE (orvia::test::closeMenus());

    juce::StringArray texts;
    const auto menu = meter.createInfoMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        EXPECT_FALSE (it.getItem().isEnabled);
        // The id is joined to the text so that one comparison checks numbering, wording and order.
        texts.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
    }

    EXPECT_EQ (texts, juce::StringArray ({ "1 Sample rate: 48000 Hz", "2 Block size: 256 samples",
                                           "3 Latency: 480 samples (10.0 ms)" }));
    engine.hostSampleRate.set (rate);
    engine.hostBlockSize.set (blockSize);
    engine.latencySamples.set (latency);
}

// A load is published and a frame is run, so an empty picture can only be due to the feature being
// off.
TEST_F (CpuMeterTest, PaintsNothingWithTheFeatureOff)
{
    setProfiling (false);
    publishLoad (0.5f);
    TVKCPUMeter meter (&processor());
    meter.setSize (meterWidth, meterHeight);
    meter.vBlankCallback();
    EXPECT_EQ (orvia::test::countInked (meter.createComponentSnapshot (meter.getLocalBounds(), false)), 0);
}
} // namespace
