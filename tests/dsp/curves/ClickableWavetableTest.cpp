/*
 * These tests drive a curve that is drawn as points, rendered into a fixed table and then read
 * back by a running phase. Changing the points only marks the table as stale. The samples change
 * when prepare or generateLiveWavetable runs, and getNextValue then advances the phase and reads
 * the table. Most expectations rest on the default triangle, whose values can be worked out by
 * hand. The later tests cover copying a table into a second player and the path of change notices
 * from other threads to the message thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <juce_events/juce_events.h>

#include "dsp/curves/TVKClickableWavetable.h"
#include "support/AllocationCounter.h"
#include "support/TestEnvironment.h"

namespace
{
using Point = TVKClickableWavetablePoint;
constexpr float rate = 48000.0f;
constexpr int length = TVKClickableWavetable::tableLength;

// Divides by the length, not by length - 1, so entry 0 is x = 0 but the last entry is x =
// 2047/2048 and never reaches 1. The triangle therefore ends on 2/2048 instead of 0.
float at (int i)
{
    return static_cast<float> (i) / static_cast<float> (length);
}

juce::Array<Point> pointsOf (std::initializer_list<Point> list)
{
    juce::Array<Point> points;

    for (const auto& p : list)
        points.add (p);

    return points;
}

// Counts callbacks and notes where they ran. The fields are atomic so that a callback from a wrong
// thread would show up as a failed check and not as a data race.
struct CountingListener final : TVKClickableWavetable::Listener
{
    void wavetableGenerated() override
    {
        ++generated;
        // Holds the answer for the latest callback only, since each one overwrites it.
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    }

    void gridDivisionsChanged() override
    {
        ++gridChanges;
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    }

    std::atomic<int> generated { 0 }, gridChanges { 0 };
    std::atomic<bool> onMessageThread { false };
};
} // namespace

TEST (ClickableWavetable, DefaultShapeRendersATriangle)
{
    TVKClickableWavetable curve;
    EXPECT_EQ (curve.getTable()[1024], 0.0f) << "nothing is rendered before prepare";
    EXPECT_TRUE (curve.needsGeneration());

    curve.prepare (rate, 512.0f);
    // A reference is enough here because nothing renders again in this test.
    const auto& table = curve.getTable();
    EXPECT_FALSE (curve.needsGeneration());
    EXPECT_EQ (table[0], 0.0f);
    EXPECT_EQ (table[1024], 1.0f);
    // x = 2047/2048 on the falling side gives 2 - 2x = 2/2048.
    EXPECT_FLOAT_EQ (table[2047], 2.0f / 2048.0f);

    // The step of 37 visits both slopes but jumps from 999 to 1036, which is why the peak at 1024
    // has its own check above.
    for (int i = 0; i < length; i += 37)
        EXPECT_NEAR (table[static_cast<size_t> (i)], i <= 1024 ? 2.0f * at (i) : 2.0f - 2.0f * at (i), 1.0e-6f)
            << "entry " << i;

    EXPECT_EQ (curve.getHorizontalGridDivisions(), 16);
    EXPECT_EQ (curve.getVerticalGridDivisions(), 8);
    EXPECT_EQ (curve.getDisplayTable()[1024], 1.0f);
}

TEST (ClickableWavetable, QuadraticSegmentsFollowTheCurve)
{
    // From (0, 1) over the control (1, 1) to (1, 0): x = 2t - t^2 and the
    // value 1 - y = t^2, so value(x) = (1 - sqrt(1 - x))^2.
    TVKClickableWavetable curve;
    // A point is its x and y, then the control x and y of the segment that ends there, then the
    // spare field. Since y runs downwards, y = 1 is the value 0.
    auto points = pointsOf ({ { 0.0f, 1.0f, 0.0f, 0.0f, 0 }, { 1.0f, 0.0f, 1.0f, 1.0f, 7 } });
    curve.setPoints (std::move (points));
    // An empty list afterwards shows that the storage was moved into the curve and not copied.
    EXPECT_TRUE (points.isEmpty());
    EXPECT_EQ (curve.getPoints()[1].reserved, 7) << "the spare field is carried unchanged";
    curve.prepare (rate, 512.0f);

    // The flattening tolerance of 1e-6 keeps the chords within a few 1e-6.
    for (int i = 0; i < length; ++i)
    {
        // The expected value is computed in double so that its own rounding stays far below the
        // tolerance. Entry 1536 is x = 0.75: sqrt(0.25) = 0.5, and (1 - 0.5)^2 = 0.25.
        const auto x = static_cast<double> (at (i));
        const auto expected = std::pow (1.0 - std::sqrt (1.0 - x), 2.0);
        ASSERT_NEAR (curve.getTable()[static_cast<size_t> (i)], expected, 5.0e-6) << "entry " << i;
    }

    EXPECT_FALSE (curve.getPath().isEmpty());
}

TEST (ClickableWavetable, EntriesNoSegmentCoversKeepTheirValues)
{
    TVKClickableWavetable curve;
    curve.prepare (rate, 512.0f);
    // Without a reference in the declaration this is a copy, so it still holds the triangle after
    // the next render.
    const auto before = curve.getTable();

    // A flat line at 0.25 that ends half way.
    curve.setPoints (pointsOf ({ { 0.0f, 0.75f, 0.0f, 0.0f, 0 }, { 0.5f, 0.75f, 0.25f, 0.75f, 0 } }));
    // Setting points has not touched the table yet; the explicit call below renders it.
    EXPECT_TRUE (curve.needsGeneration());
    curve.generateLiveWavetable();

    // The line ends at x = 0.5, which is exactly entry 1024, so that entry belongs to the segment.
    // The value is 1 - 0.75 = 0.25.
    for (int i = 0; i <= 1024; ++i)
        ASSERT_EQ (curve.getTable()[static_cast<size_t> (i)], 0.25f) << "entry " << i;

    for (int i = 1025; i < length; ++i)
        ASSERT_EQ (curve.getTable()[static_cast<size_t> (i)], before[static_cast<size_t> (i)]) << "entry " << i;

    // No points: nothing is rendered.
    curve.setPoints ({});
    curve.generateLiveWavetable();
    // The flat line from the previous render is still there; an empty list does not clear the
    // table.
    EXPECT_EQ (curve.getTable()[10], 0.25f);

    curve.resetToDefaultShape();
    curve.generateLiveWavetable();
    EXPECT_EQ (curve.getTable()[1024], 1.0f);
}

TEST (ClickableWavetable, PlaybackByModeAndLevel)
{
    struct Case
    {
        const char* name;
        // 0 loops and 1 runs once and stays at the end.
        int playMode;
        // A negative level plays the mirrored curve: with v = 0.5 at phase 0.25, level -0.5 gives
        // 0.5 * (1 - 0.5) = 0.25.
        float level;
        std::vector<int> steps; // samples per call
        double phase;           // after the calls
        float value;            // of the last call; v is the table entry there
    };

    // Rate 1 Hz at 48 kHz: 48000 samples per cycle; entry 1024 is 1, 2047 is 2/2048.
    const auto last = 2.0f / 2048.0f;
    // The phase wraps only once it has passed 1. A step of 48000 lands on 1.0 and stays there, and
    // a further 24000 makes 1.5, which becomes 0.5. One step of 72000 reaches the same place
    // directly.
    const std::vector<Case> cases {
        { "loop lands half way", 0, 1.0f, { 72000 }, 0.5, 1.0f },
        { "landing on the end reads the last entry", 0, 1.0f, { 48000 }, 1.0, last },
        { "the next call wraps", 0, 1.0f, { 48000, 24000 }, 0.5, 1.0f },
        { "one-shot holds the last entry", 1, 1.0f, { 60000, 1000 }, 1.0, last },
        { "one-shot with a level", 1, 0.5f, { 90000 }, 1.0, 0.5f * last },
        { "level -1 inverts", 0, -1.0f, { 24000 }, 0.5, 0.0f },
        { "level -1 at the start", 0, -1.0f, { 0 }, 0.0, 1.0f },
        { "level 0 is silent", 0, 0.0f, { 24000 }, 0.5, 0.0f },
        { "level -0.5", 0, -0.5f, { 12000 }, 0.25, 0.25f },
        { "level above 1 is clamped", 0, 3.0f, { 24000 }, 0.5, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new curve for each case, so the phase starts at 0.
        TVKClickableWavetable curve;
        curve.prepare (rate, 512.0f);
        curve.playback.playMode = c.playMode;
        curve.playback.level = c.level;
        float value = 0.0f;

        for (const auto n : c.steps)
            value = curve.getNextValue (n);

        EXPECT_NEAR (curve.phase, c.phase, 1.0e-12);
        EXPECT_NEAR (value, c.value, 1.0e-6f);
    }
}

TEST (ClickableWavetable, PlaybackStaysInsideTheTable)
{
    TVKClickableWavetable curve;
    curve.prepare (rate, 512.0f);

    struct Case
    {
        double rate;
        int playMode;
        double phase;
    };

    // Backwards loops wrap, a one-shot stops at its start, a rate that is
    // not finite freezes, an unknown mode reads the last entry.
    for (const auto& c : { Case { -1.0, 0, 0.75 }, Case { -1.0, 1, 0.0 }, Case { std::nan (""), 0, 0.0 },
                           Case { INFINITY, 0, 0.0 }, Case { 5.0, 7, 0.0 } })
    {
        // The cases share one curve, so the phase left by the previous case has to be cleared.
        // 12000 samples are a quarter of a second: at rate -1 the phase becomes -0.25, which a
        // loop wraps to 0.75 and a one-shot holds at 0.
        curve.phase = 0.0;
        curve.playback.rate = c.rate;
        curve.playback.playMode = c.playMode;
        const auto value = curve.getNextValue (12000);

        if (c.playMode == 7)
        {
            // An unknown mode neither wraps nor stops the phase: 5 * 0.25 = 1.25. The row's own
            // phase field is not used for this mode, hence the early continue.
            EXPECT_NEAR (curve.phase, 1.25, 1.0e-12);
            EXPECT_FLOAT_EQ (value, 2.0f / 2048.0f);
            continue;
        }

        EXPECT_NEAR (curve.phase, c.phase, 1.0e-12) << "rate " << c.rate << ", mode " << c.playMode;
        EXPECT_GE (value, 0.0f);
        EXPECT_LE (value, 1.0f);
    }
}

TEST (ClickableWavetable, TableDataCopiesTableAndSettings)
{
    TVKClickableWavetable main, voice;
    // Set before prepare, so the first render already gives the flat line at 0.5, while the voice
    // starts with the triangle.
    main.setPoints (pointsOf ({ { 0.0f, 0.5f, 0.0f, 0.0f, 0 }, { 1.0f, 0.5f, 0.5f, 0.5f, 0 } }));
    main.prepare (rate, 512.0f);
    voice.prepare (rate, 512.0f);

    TVKClickableWavetable::PlaybackSettings settings;
    settings.rate = 4.0;
    settings.playMode = 1;
    settings.level = -0.5f;

    // A longer table never runs past the end of the voice's.
    const std::vector<float> longer (3 * length, 0.75f);
    // Started after the long vector exists, so that only the two copies are counted.
    orvia::test::AllocationCounter allocations;
    allocations.start();
    voice.setTableData (main.getTable(), settings);
    voice.setTableData (longer, settings);
    EXPECT_EQ (allocations.stop(), 0);

    EXPECT_EQ (voice.getTable().size(), static_cast<size_t> (length));
    // The second call wins, and only its first 2048 values fit.
    EXPECT_EQ (voice.getTable()[100], 0.75f);
    EXPECT_EQ (voice.playback.rate, 4.0);
    EXPECT_EQ (voice.playback.playMode, 1);
    EXPECT_EQ (voice.playback.level, -0.5f);

    // Back to the right length, to compare every entry and not just one.
    voice.setTableData (main.getTable(), settings);
    EXPECT_EQ (voice.getTable(), main.getTable());
}

TEST (ClickableWavetable, ListenersHearOnTheMessageThread)
{
    TVKClickableWavetable curve;
    CountingListener listener;
    // The listener is declared after the curve and so is destroyed first; it has to be removed
    // before the test ends.
    curve.addListener (&listener);

    // On the message thread: at once.
    curve.prepare (rate, 512.0f);
    EXPECT_EQ (listener.generated.load(), 1);
    curve.setHorizontalGridDivisions (12);
    EXPECT_EQ (listener.gridChanges.load(), 1);

    // From another thread: later, on the message thread.
    std::thread other (
        [&]
        {
            curve.setVerticalGridDivisions (4);
            // A flat line at the value 1. It only marks the table as stale, which leaves the
            // render to the audio thread below.
            curve.setPoints (pointsOf ({ { 0.0f, 0.0f, 0.0f, 0.0f, 0 }, { 1.0f, 0.0f, 0.5f, 0.0f, 0 } }));
        });
    // Joining first orders the read of the grid value after the write. The notice itself still
    // waits until the message loop is pumped.
    other.join();
    EXPECT_EQ (curve.getVerticalGridDivisions(), 4);
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return listener.gridChanges.load() == 2; }));
    EXPECT_TRUE (listener.onMessageThread.load());

    // A render on an audio thread neither allocates nor calls anyone; the
    // message thread passes it on.
    std::thread audio (
        [&]
        {
            orvia::test::AllocationCounter allocations;
            allocations.start();

            if (curve.needsGeneration())
                curve.generateLiveWavetable();

            (void) curve.getNextValue (256);
            EXPECT_EQ (allocations.stop(), 0);
        });
    audio.join();
    // Rendered but not yet announced: the count is still the one from prepare.
    EXPECT_EQ (listener.generated.load(), 1);
    // The new shape can be read before the listeners hear of it; the triangle would give 1000/2048
    // here.
    EXPECT_EQ (curve.getDisplayTable()[500], 1.0f);
    curve.dispatchPendingNotifications();
    EXPECT_EQ (listener.generated.load(), 2);
    EXPECT_TRUE (listener.onMessageThread.load());
    // A second dispatch finds nothing pending, so one render is announced once.
    curve.dispatchPendingNotifications();
    EXPECT_EQ (listener.generated.load(), 2);

    curve.removeListener (&listener);
}
