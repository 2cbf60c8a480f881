/*
 * Drives the compressor's band display with hand-made mouse events and checks the parameters, the
 * gestures reported to the host and the pixels drawn. The fixture binds a panel to the compressor
 * node with three bands and default crossovers; a case sets the rows it needs, then presses, drags
 * and releases on a crossover or a band. HostLog records gesture begins and ends, which separates
 * a change made by the user from one that is merely carried along. Node state outlives a case, so
 * TearDown drops the panel and then resets the bypass flags and the band count. The last cases
 * turn to the meters, with set levels and with running audio.
 */
#include <cmath>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "CompressorChorusTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "ui/kit/KitImageProbes.h"

namespace
{
namespace Keys = TVKConstants::MultiBandCompressorKeys;
using namespace orvia::test::comppanel;
using Band = TVKMultiBandCompressorDisplayBand;
using orvia::test::alphaAt;
using orvia::test::countInked;
using orvia::test::dispatchPendingMessages;
using orvia::test::renderImage;

// Rows of the compressor's parameters. The names ending in 0 are the first of three neighbouring
// rows, one per band: downwardThreshold0 + 1 = 12 is the downward threshold of band 1.
enum CompressorRow
{
    crossover1 = 6,
    crossover2 = 7,
    upwardThreshold0 = 8,
    downwardThreshold0 = 11,
    upwardRatio0 = 14,
    downwardRatio0 = 17
};

class MultiBandCompressorDisplay : public EffectSuite
{
protected:
    void SetUp() override
    {
        EffectSuite::SetUp();
        activate (compressorIndex);
        setBands (3);
        // The crossovers go back to their defaults before the panel is made, so it binds to a
        // known layout whatever an earlier case left behind.
        for (auto row : { crossover1, crossover2 })
            row_ (row).setPlainValueNotifyingHost (row_ (row).getCurrentMapping().defaultValue);
        panel = makeBound<TVKMiniCompressorPanel> (compressorNode);
    }

    void TearDown() override
    {
        // The panel goes first, so it does not react to the resets that follow.
        panel.reset();
        for (int b = 0; b < 3; ++b)
        {
            stateOf (compressorNode).setProperty (Keys::bypassUpward[static_cast<size_t> (b)], false, nullptr);
            stateOf (compressorNode).setProperty (Keys::bypassDownward[static_cast<size_t> (b)], false, nullptr);
        }
        setBands (3);
        EffectSuite::TearDown();
    }

    static TVKParameter& row_ (int row) { return rowOf (compressorNode, row); }
    static void setBands (int n) { stateOf (compressorNode).setProperty (Keys::numberOfBands, n, nullptr); }

    TVKMultiBandCompressorDisplay& display() { return *panel->display; }
    TVKMultiBandCompressorDisplayCrossover& crossover (int k) { return *display().crossovers[static_cast<size_t> (k)]; }
    Band& band (int b) { return *display().bands[static_cast<size_t> (b)]; }

    static juce::MouseEvent at (juce::Component& c, juce::Point<float> p,
                                int mods = juce::ModifierKeys::leftButtonModifier,
                                std::optional<juce::Point<float>> down = {})
    {
        // Builds the event straight from coordinates in `c`, without a real pointer. `down` is
        // where the press took place; left out, it equals `p`, so a handler that works from the
        // distance dragged would see none.
        const auto now = juce::Time::getCurrentTime();
        const auto pressed = down.value_or (p);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (mods),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, now, pressed, now, 1, false);
    }

    // A drag of a band from `from` to `to` (band coordinates), pressed and released.
    void dragBand (Band& b, juce::Point<float> from, juce::Point<float> to, int mods = 0)
    {
        const auto left = juce::ModifierKeys::leftButtonModifier;
        b.mouseDown (at (b, from, left | mods));
        b.mouseDrag (at (b, to, left | mods, from));
        // The release drops the left button but keeps modifiers such as Shift, as a real release
        // with the key still held would.
        b.mouseUp (at (b, to, mods, from));
    }

    std::unique_ptr<TVKMiniCompressorPanel> panel;
};

TEST_F (MultiBandCompressorDisplay, CrossoverDragsStopAtTheLimitsOfTheBandCount)
{
    struct Case
    {
        int bands;
        float proportion;
        // A function and not a number, because the limit in the first case depends on crossover 2
        // and is read only after the drag.
        std::function<float()> expected;
        const char* what;
    };
    const std::vector<Case> cases {
        { 3, 1.0f, [] { return 0.5f * row_ (crossover2).getPlainValue(); }, "three bands: half of crossover 2" },
        { 2, 1.0f, [] { return 10000.0f; }, "two bands: the parameter's end" },
        { 2, 0.0f, [] { return 40.0f; }, "far left: the parameter's start" },
    };

    for (const auto& c : cases)
    {
        setBands (c.bands);
        auto& x1 = crossover (0);
        HostLog log ({ x1.parameter });
        // Aims at the very edge of the component, beyond what the limits allow, so the result
        // shows the limit and not the mouse position.
        const auto x = c.proportion * static_cast<float> (x1.getWidth());
        x1.mouseDown (at (x1, { x1.handleBounds.getCentreX(), 30.0f }));
        x1.mouseDrag (at (x1, { x, 30.0f }));
        x1.mouseUp (at (x1, { x, 30.0f }, 0));
        EXPECT_NEAR (x1.parameter->getPlainValue(), c.expected(), 0.5f) << c.what;
        // Each gesture begun must also be ended, even when the value was stopped at a limit.
        EXPECT_EQ (log.begins.size(), log.ends.size()) << c.what;
        // Back to the default, so the next case does not start at the limit this one reached.
        row_ (crossover1).setPlainValueNotifyingHost (row_ (crossover1).getCurrentMapping().defaultValue);
    }
}

TEST_F (MultiBandCompressorDisplay, ThreeBandsPullCrossoverOneBelowHalfOfTwoAsAGesture)
{
    // With two bands crossover 2 sets no limit, so crossover 1 may stand at 1500 although half of
    // 2000 is 1000. Going to three bands brings the octave rule back and has to pull it down.
    setBands (2);
    row_ (crossover2).setPlainValueNotifyingHost (2000.0f);
    row_ (crossover1).setPlainValueNotifyingHost (1500.0f);
    // Created after the set-up writes, so it holds only what the change of band count causes: one
    // begin and one end for crossover 1.
    HostLog log ({ &row_ (crossover1) });

    setBands (3);
    dispatchPendingMessages();

    EXPECT_NEAR (row_ (crossover1).getPlainValue(), 1000.0f, 0.5f);
    EXPECT_EQ (log.begins, std::vector<int> { row_ (crossover1).getParameterIndex() });
    EXPECT_EQ (log.ends.size(), 1u);
    EXPECT_TRUE (band (2).isVisible());
    EXPECT_TRUE (crossover (1).isVisible());

    // With crossover 2 at crossover 1's default, the default lies above the octave limit.
    const auto default1 = row_ (crossover1).getCurrentMapping().defaultValue;
    // The limit is now half the default, and starting from a quarter of it shows that the
    // double-click moves the value up to that limit. Were the default 100, it would go from 25 to
    // 50. The lower bound of 40 is the parameter's own start.
    row_ (crossover2).setPlainValueNotifyingHost (default1);
    row_ (crossover1).setPlainValueNotifyingHost (0.25f * default1);
    crossover (0).mouseDoubleClick (at (crossover (0), { crossover (0).handleBounds.getCentreX(), 30.0f }));
    EXPECT_NEAR (row_ (crossover1).getPlainValue(), std::max (0.5f * default1, 40.0f), 0.5f)
        << "the default, within the octave spacing";
}

TEST_F (MultiBandCompressorDisplay, TheHandleStripOwnsItsLeftEdgeButNotItsRight)
{
    auto& x1 = crossover (0);
    const auto left = static_cast<int> (std::ceil (x1.handleBounds.getX()));
    const auto right = static_cast<int> (std::ceil (x1.handleBounds.getRight()));
    EXPECT_EQ (x1.handleBounds.getWidth(), 12.0f);
    // Moves the strip to a whole pixel so that integer hit tests can meet its edges exactly. It
    // covers left up to, but not including, left + 12, so a neighbour starting there would not
    // share a pixel with it.
    x1.handleBounds.setX (static_cast<float> (left));
    EXPECT_TRUE (x1.hitTest (left, 10));
    EXPECT_FALSE (x1.hitTest (left + 12, 10));
    EXPECT_FALSE (x1.hitTest (left - 1, 10));
    juce::ignoreUnused (right);
}

TEST_F (MultiBandCompressorDisplay, ADisabledCrossoverIgnoresTheMouseAndDrawsDimmedWithoutLabel)
{
    auto& x1 = crossover (0);
    const auto before = x1.parameter->getPlainValue();
    // Hovering without a button is enough to bring up the label, which must be there for the
    // comparison of snapshots below.
    x1.mouseEnter (at (x1, { x1.handleBounds.getCentreX(), 30.0f }, 0));
    ASSERT_FALSE (display().interaction.valueLabels[0].text.isEmpty());
    const auto enabledSnapshot = snapshotOf (display());

    // Disabling the panel is enough: in JUCE a component counts as disabled when a parent is.
    panel->setEnabled (false);
    x1.mouseDown (at (x1, { x1.handleBounds.getCentreX(), 30.0f }));
    x1.mouseDrag (at (x1, { 0.0f, 30.0f }));
    EXPECT_EQ (x1.parameter->getPlainValue(), before);

    const auto image = renderImage (x1.getWidth(), x1.getHeight(), [&] (juce::Graphics& g) { x1.paint (g); });
    const auto cx = juce::roundToInt (x1.handleBounds.getCentreX());
    // 0xBF is 191 of 255, an opacity of 0.75 for the otherwise solid handle.
    EXPECT_EQ (alphaAt (image, cx, x1.getHeight() / 2), 0xBF);

    const auto overLabel = [&] (const juce::Image& img)
    {
        // Evaluated at the time of the call, so both snapshots are measured over the same
        // rectangle, drawn in by 2 pixels to leave out the label's border.
        auto r = display().interaction.valueLabels[0].bounds.toNearestInt().reduced (2);
        return countInked (img, r.withY (r.getY()), 0);
    };
    const auto disabledSnapshot = snapshotOf (display());
    EXPECT_GT (overLabel (enabledSnapshot), overLabel (disabledSnapshot)) << "no label while disabled";
    panel->setEnabled (true);
}

TEST_F (MultiBandCompressorDisplay, LabelsKeepFourPixelsFromTheEdges)
{
    // One label begins far left of the display and the other is placed towards its right end; both
    // must be moved inwards when drawn.
    for (const auto x : { -40.0f, 270.0f })
    {
        display().setValueLabel (0, { "1.00 kHz", { x, 4.0f, 56.0f, 12.0f }, false });
        const auto image = snapshotOf (display());
        const auto w = display().getWidth();
        int first = w, last = -1;
        // Scans pixel row 10, which crosses a label lying from y = 4 to 16, for the outermost
        // pixels in the label's background colour.
        for (int px = 0; px < w; ++px)
            if (image.getPixelAt (px, 10).getARGB() == 0xFFE4E4EB)
            {
                first = std::min (first, px);
                last = std::max (last, px);
            }
        // -1 means that no label pixel was found, which would otherwise satisfy the upper bound
        // without proving anything.
        ASSERT_GE (last, 0);
        EXPECT_GE (first, 4) << x;
        // The last pixel may be w - 5 at most, which leaves the four columns from w - 4 to w - 1
        // free.
        EXPECT_LE (last, w - 5) << x;
    }
    display().clearValueLabel (0);
}

TEST_F (MultiBandCompressorDisplay, RaisingTheUpwardThresholdCarriesTheDownwardOneAlong)
{
    auto& b = band (0);
    row_ (upwardThreshold0).setPlainValueNotifyingHost (-40.0f);
    row_ (downwardThreshold0).setPlainValueNotifyingHost (-30.0f);
    HostLog log ({ &row_ (upwardThreshold0), &row_ (downwardThreshold0) });
    const auto x = b.bandBounds.getCentreX() + 20.0f;
    const auto y = b.upwardThresholdControl->bounds.getCentreY();
    // The upward line starts at -40, below the downward one at -30, and is dragged up by a full
    // band height. Once it passes -30 the two must travel together, as the upward threshold may
    // not lie above the downward one.
    dragBand (b, { x, y }, { x, y - static_cast<float> (b.getHeight()) });

    EXPECT_EQ (row_ (downwardThreshold0).getPlainValue(), row_ (upwardThreshold0).getPlainValue());
    EXPECT_GT (row_ (upwardThreshold0).getPlainValue(), -30.0f);
    // A single begin, for the upward row: the host sees the downward value change, but not as
    // something the user took hold of.
    EXPECT_EQ (log.begins, std::vector<int> { row_ (upwardThreshold0).getParameterIndex() })
        << "the carried threshold has no gesture of its own";
}

TEST_F (MultiBandCompressorDisplay, AClickBetweenTheLinesDragsBothAndShowsBothLabels)
{
    auto& b = band (0);
    row_ (upwardThreshold0).setPlainValueNotifyingHost (-48.0f);
    row_ (downwardThreshold0).setPlainValueNotifyingHost (-12.0f);
    const auto x = b.bandBounds.getCentreX() + 20.0f;
    // Halfway between the two lines, which with thresholds of -48 and -12 is the height of -30 dB.
    // A press there belongs to neither line alone, so both drag targets are set.
    const auto y =
        (b.upwardThresholdControl->bounds.getCentreY() + b.downwardThresholdControl->bounds.getCentreY()) / 2;
    const auto left = juce::ModifierKeys::leftButtonModifier;
    b.mouseDown (at (b, { x, y }, left));
    EXPECT_EQ (b.upwardDragTarget, b.upwardThresholdControl.get());
    EXPECT_EQ (b.downwardDragTarget, b.downwardThresholdControl.get());
    EXPECT_FALSE (display().interaction.valueLabels[0].text.isEmpty());
    EXPECT_FALSE (display().interaction.valueLabels[1].text.isEmpty());

    const auto startUp = row_ (upwardThreshold0).getValue(), startDown = row_ (downwardThreshold0).getValue();
    // Passes the press point along, so the handler sees a drag of 20 pixels upwards; both values
    // must rise from where they started.
    b.mouseDrag (at (b, { x, y - 20.0f }, left, juce::Point<float> { x, y }));
    b.mouseUp (at (b, { x, y - 20.0f }, 0, juce::Point<float> { x, y }));
    EXPECT_GT (row_ (upwardThreshold0).getValue(), startUp);
    EXPECT_GT (row_ (downwardThreshold0).getValue(), startDown);
}

TEST_F (MultiBandCompressorDisplay, AFullHeightDragMovesAQuarterAndAQuarterOfThatWithShift)
{
    auto& b = band (0);
    const auto h = static_cast<float> (b.getHeight());
    const auto x = b.bandBounds.getCentreX() + 20.0f;

    // A whole band height adds 0.25, from 0.25 to 0.5; with Shift it adds a quarter of that, from
    // 0.25 to 0.3125.
    for (const auto& [mods, step] :
         { std::pair { 0, 0.25f }, std::pair { int (juce::ModifierKeys::shiftModifier), 0.0625f } })
    {
        row_ (upwardRatio0).setValueNotifyingHost (0.25f);
        row_ (upwardThreshold0).setPlainValueNotifyingHost (-40.0f);
        row_ (downwardThreshold0).setPlainValueNotifyingHost (-10.0f);
        const auto start = row_ (upwardRatio0).getValue();
        // Taken after the thresholds are set, so the press uses the control's current position,
        // which they may have moved.
        const auto y = b.upwardRatioControl->bounds.getY() + 8.0f;
        dragBand (b, { x, y }, { x, y - h }, mods);
        EXPECT_NEAR (row_ (upwardRatio0).getValue(), start + step, 0.01f) << mods;
    }

    // Shift pressed in the middle: the value goes on from where it was.
    row_ (upwardRatio0).setValueNotifyingHost (0.25f);
    const auto y = b.upwardRatioControl->bounds.getY() + 8.0f;
    const auto left = juce::ModifierKeys::leftButtonModifier;
    const juce::Point<float> down { x, y };
    b.mouseDown (at (b, down, left));
    b.mouseDrag (at (b, { x, y - h / 2 }, left, down));
    // Half a height without Shift gives 0.25 + 0.125 = 0.375. When Shift comes, the fine rate must
    // count from here; applied to the whole distance since the press it would drop the value to
    // about 0.28.
    const auto half = row_ (upwardRatio0).getValue();
    b.mouseDrag (at (b, { x, y - h / 2 - 1.0f }, left | juce::ModifierKeys::shiftModifier, down));
    EXPECT_NEAR (row_ (upwardRatio0).getValue(), half, 0.01f) << "no jump when Shift comes";
    b.mouseDrag (at (b, { x, y - h }, left | juce::ModifierKeys::shiftModifier, down));
    // The second half of the way at the fine rate adds 0.0625 / 2, about 0.031, for roughly 0.406
    // in all.
    EXPECT_NEAR (row_ (upwardRatio0).getValue(), half + 0.0625f / 2, 0.01f);

    const auto held = row_ (upwardRatio0).getValue();
    // Another full height with Ctrl held must leave the value exactly as it was, although the
    // button is still down.
    b.mouseDrag (at (b, { x, y - 2 * h }, left | juce::ModifierKeys::ctrlModifier, down));
    EXPECT_EQ (row_ (upwardRatio0).getValue(), held) << "Ctrl stops the drag";
    b.mouseUp (at (b, { x, y - 2 * h }, 0, down));
}

TEST_F (MultiBandCompressorDisplay, CtrlClickOnTheTopBypassesTheDownwardSideOfBandOne)
{
    auto& b = band (1);
    row_ (downwardThreshold0 + 1).setPlainValueNotifyingHost (-10.0f);
    const auto x = b.bandBounds.getCentreX() + 10.0f;
    const auto before = snapshotOf (display());
    // Near the top edge, above the downward threshold line, where a Ctrl-click concerns the
    // downward side. The flag is stored in the node's state, not in a parameter row.
    b.mouseDown (at (b, { x, 2.0f }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    b.mouseUp (at (b, { x, 2.0f }, 0));
    EXPECT_TRUE (static_cast<bool> (stateOf (compressorNode).getProperty (Keys::bypassDownward[1])));

    const auto lineRow = static_cast<int> (b.downwardThresholdControl->bounds.getCentreY());
    const auto image = snapshotOf (display());
    // Samples the line close to the band's left edge. The blue channel tells the colours apart:
    // the active violet is above 0xB0, the bypassed grey below 0x80.
    const auto px = juce::roundToInt (b.bandBounds.getX() + 3.0f);
    EXPECT_LT (image.getPixelAt (px, lineRow).getBlue(), 0x80) << "grey downward line";
    EXPECT_GT (before.getPixelAt (px, lineRow).getBlue(), 0xB0) << "violet before";

    b.mouseMove (at (b, { x, 2.0f }, 0));
    EXPECT_TRUE (display().interaction.valueLabels[0].hidden) << "upper label hidden";

    // The same press again clears the flag, and it does so without waiting for the release.
    b.mouseDown (at (b, { x, 2.0f }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (static_cast<bool> (stateOf (compressorNode).getProperty (Keys::bypassDownward[1])));
}

TEST_F (MultiBandCompressorDisplay, ThresholdAndPeakMarkerSitOnTheirScales)
{
    auto& b = band (0);
    row_ (upwardThreshold0).setPlainValueNotifyingHost (-60.0f);
    const auto h = static_cast<float> (b.getHeight());
    // -60 dB lies 6 / 72 of the height above the bottom, which puts the bottom of the threshold
    // scale at -66 dB and its top at +6.
    EXPECT_NEAR (b.upwardThresholdControl->bounds.getCentreY(), h - 6.0f / 72.0f * h, 0.01f);

    auto& meter = *b.meter;
    meter.smoothed = {};
    meter.smoothed.outputPeakLeft = meter.smoothed.outputPeakRight = 1.0f;
    const auto image = renderImage (meter.getWidth(), meter.getHeight(), [&] (juce::Graphics& g) { meter.paint (g); });
    const auto mh = static_cast<float> (meter.getHeight());
    // A peak of 1.0 is 0 dB and lies 60 / 72 up, so the meter runs from -60 to +12 dB, offset by 6
    // dB from the threshold scale. The 0.5 takes the position to the centre of a pixel row.
    const auto markerY = juce::roundToInt (mh - 60.0f / 72.0f * mh - 0.5f);
    EXPECT_EQ (image.getPixelAt (1, markerY).getARGB(), 0xFFFF4647U);
}

TEST_F (MultiBandCompressorDisplay, AnUnboundBandShowsAnEmptyMeterAndADisabledOneIgnoresTheMouse)
{
    TVKMultiBandCompressorDisplay unbound (&processor());
    auto& lone = *unbound.bands[0];
    EXPECT_EQ (lone.bandIndex, 4u);
    // The node id alone names a real node with audio running, yet the band index 4 of an unbound
    // band lies outside the three bands, so the levels must stay at zero.
    lone.nodeID = compressorNode;
    runBlocks (4);
    const auto r = lone.readMeterLevels();
    EXPECT_EQ (r.inputPeakLeft, 0.0f);
    EXPECT_EQ (r.outputPeakRight, 0.0f);

    auto& b = band (0);
    const auto enabled = renderImage (b.getWidth(), b.getHeight(), [&] (juce::Graphics& g) { b.paint (g); });
    panel->setEnabled (false);
    const auto disabled = renderImage (b.getWidth(), b.getHeight(), [&] (juce::Graphics& g) { b.paint (g); });
    // Sums the opacity of the whole picture. Drawing everything at 0.75 scales each pixel alike,
    // so the ratio of the two sums shows the factor without picking a pixel.
    const auto totalAlpha = [] (const juce::Image& image)
    {
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getFloatAlpha();
        return sum;
    };
    // Guards the division below against an empty picture.
    ASSERT_GT (totalAlpha (enabled), 0.0);
    EXPECT_NEAR (totalAlpha (disabled) / totalAlpha (enabled), 0.75, 0.03) << "opacity 0.75";

    const auto before = row_ (downwardThreshold0).getValue();
    const auto y = b.downwardThresholdControl->bounds.getCentreY();
    dragBand (b, { 20.0f, y }, { 20.0f, y - 40.0f });
    EXPECT_EQ (row_ (downwardThreshold0).getValue(), before);
    panel->setEnabled (true);
}

TEST_F (MultiBandCompressorDisplay, WithAudioRunningTheMetersFollowTheNode)
{
    // Cleared first, so that a level above zero at the end can only come from the audio run in
    // this case.
    for (auto& b : display().bands)
        b->meter->smoothed = {};

    for (int i = 0; i < 40; ++i)
    {
        // One audio block for each display frame, so the smoothing gets 40 fresh readings to build
        // up from.
        runBlocks (1);
        for (auto& b : display().bands)
            b->meter->vBlankCallback();
    }

    for (int b = 0; b < 3; ++b)
    {
        const auto& meter = *band (b).meter;
        // Reads the levels directly as well, which tells a node that reports nothing apart from a
        // meter that does not follow it.
        const auto reading = band (b).readMeterLevels();
        EXPECT_GT (meter.smoothed.inputPeakLeft, 0.0f) << b;
        EXPECT_GT (meter.smoothed.inputPeakRight, 0.0f) << b;
        EXPECT_GT (reading.inputPeakLeft, 0.0f) << b;
    }
}
} // namespace
