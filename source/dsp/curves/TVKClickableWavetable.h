#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "base/TVKTripleBuffer.h"
#include "dsp/TVKDSPBase.h"
#include "messaging/TVKSafeListenerList.h"

/** One point of a drawn curve: x 0 (start) .. 1 (end), y 0 (top) .. 1
    (bottom), so the curve's value is 1 - y; the control point belongs to the
    segment that ends here (the first point's is unused). The last field is
    carried unchanged; the model never reads it. */
struct TVKClickableWavetablePoint
{
    float x = 0.0f;
    float y = 0.0f;
    float controlX = 0.0f;
    float controlY = 0.0f;
    std::int32_t reserved = 0;
};

static_assert (sizeof (TVKClickableWavetablePoint) == 20, "points are copied bytewise as 20-byte records");

/** The model of a drawn modulation curve: points joined by quadratic
    segments, the editor's grid, a 2048-entry table rendered from the curve,
    and a player that reads the table at a rate in cycles per second, looping
    or once, scaled by a level (a negative level inverts the curve).

    Threads. The editor (message thread) sets points and grid and reads
    points, path and the display table. The owner's audio thread renders
    (generateLiveWavetable, when needsGeneration), copies tables between
    curves (setTableData) and plays (getNextValue), under the owner's
    processing lock. The two sides never wait for each other: the points
    reach the renderer through a triple buffer, the rendered table reaches
    the display through another, and a render on the audio thread only
    raises a flag that dispatchPendingNotifications (message thread, the
    curve view's timer) turns into wavetableGenerated. A render on the
    message thread tells the listeners at once. */
class TVKClickableWavetable final : public TVKDSPBase<0>
{
public:
    using Point = TVKClickableWavetablePoint;

    static constexpr int tableLength = 2048;
    static constexpr float flatteningTolerance = 1.0e-6f;
    static constexpr int defaultHorizontalGridDivisions = 16;
    static constexpr int defaultVerticalGridDivisions = 8;
    static constexpr int loopMode = 0;
    static constexpr int oneShotMode = 1;

    /** Copied as one unit between curves. */
    struct PlaybackSettings
    {
        double rate = 1.0; // cycles per second
        std::int32_t playMode = loopMode;
        float level = 1.0f; // -1 .. 1
    };

    static_assert (sizeof (PlaybackSettings) == 16, "the playback settings are one 16-byte block");

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void wavetableGenerated() {}
        virtual void gridDivisionsChanged() {}
    };

    using DisplayTable = std::array<float, tableLength>;

    TVKClickableWavetable();

    /** Phase back to the start, then a render of the current points. */
    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Phase back to the start; a pending drawing is rendered as prepare would. */
    void reset() noexcept override;

    /** The triangle 0 -> 1 -> 0; rendered at the next generation. */
    void resetToDefaultShape();

    /** Message thread: takes the points (newPoints is left empty); rendered at the next generation. */
    void setPoints (juce::Array<Point>&& newPoints);

    /** Any thread but the audio thread: copies under the lock. */
    [[nodiscard]] juce::Array<Point> getPoints() const;
    [[nodiscard]] juce::Path getPath() const;

    void setHorizontalGridDivisions (int count);
    void setVerticalGridDivisions (int count);
    [[nodiscard]] int getHorizontalGridDivisions() const noexcept { return horizontalGridDivisions.load(); }
    [[nodiscard]] int getVerticalGridDivisions() const noexcept { return verticalGridDivisions.load(); }

    /** Whether the points changed since the last render. */
    [[nodiscard]] bool needsGeneration() const noexcept { return changed.load (std::memory_order_acquire); }

    /** Renders the newest points into the table. Entries no segment covers
        keep their values. Real-time safe. */
    void generateLiveWavetable() noexcept;

    /** The same render from the audio thread, which it does not ask about:
        the framework's thread check takes a lock. The listeners hear of it
        from dispatchPendingNotifications. */
    void generateLiveWavetableOnAudioThread() noexcept;

    /** Moves the phase by numSamples and returns the curve's value there
        (0 .. 1); 0 samples reads without moving. */
    [[nodiscard]] float getNextValue (int numSamples) noexcept;

    /** The rendered table and playback settings of another curve (the owner's
        main curve for a voice); at most tableLength entries are taken. */
    void setTableData (const std::vector<float>& sourceTable, const PlaybackSettings& settings) noexcept;

    [[nodiscard]] const std::vector<float>& getTable() const noexcept { return table; }

    /** Message thread: the newest rendered table. */
    [[nodiscard]] DisplayTable getDisplayTable() noexcept;

    /** Message thread: tells the listeners of renders the audio thread made. */
    void dispatchPendingNotifications();

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }
    /** Message thread: how many listen, so that an editor's teardown can be checked. */
    [[nodiscard]] int getNumListeners() const { return listeners.size(); }

    PlaybackSettings playback;
    double phase = 0.0;

private:
    void publishPoints();
    void rebuildPath();
    void renderTable() noexcept;
    void publishTable() noexcept;
    void notifyGenerated();

    mutable juce::CriticalSection lock; // points and path, against the editor
    juce::Array<Point> points;
    juce::Path path;
    std::atomic<int> horizontalGridDivisions { defaultHorizontalGridDivisions };
    std::atomic<int> verticalGridDivisions { defaultVerticalGridDivisions };
    std::vector<float> table;
    TVKTripleBuffer<std::vector<Point>> renderPoints;
    TVKTripleBuffer<DisplayTable> displayTables;
    std::atomic<bool> changed { true };
    std::atomic<bool> generatedUnheard { false };
    TVKSafeListenerList<Listener> listeners;
};
