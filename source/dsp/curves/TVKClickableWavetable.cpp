/*
 * Turns a drawn curve into a 2048-entry table and plays that table back as a modulation value. An
 * edit ends in publishPoints, which hands a copy of the points to the renderer and raises changed;
 * renderTable later takes the newest copy, flattens its quadratics and lets one forward-moving
 * writer sample the pieces into the table. The result is copied to the display side, and listeners
 * hear of it at once or through the generatedUnheard flag. getNextValue sees the curve only
 * through the table, so an edit has no effect on playback until a render has run.
 */
#include "dsp/curves/TVKClickableWavetable.h"

#include <algorithm>
#include <cmath>

#include <juce_events/juce_events.h>

namespace
{
// Upper limit of a wrapped phase: a phase just below 0, such as -1e-20, minus its floor of -1
// rounds to exactly 1.0, and this brings it back below 1.
constexpr double lastPhaseBeforeWrap = 0.9999999999999998;

/** Deeper than float precision lets a quadratic split (about 24 halvings). */
constexpr int maximumSplitDepth = 48;

/** The table walk over the flattened segments in path order. */
struct TableWriter
{
    float* table;
    // Next entry to write. It only grows, so where segments overlap the earlier one in path order
    // wins.
    int i = 0;

    [[nodiscard]] bool done() const noexcept { return i >= TVKClickableWavetable::tableLength; }

    [[nodiscard]] float position() const noexcept
    {
        return static_cast<float> (i) / static_cast<float> (TVKClickableWavetable::tableLength);
    }

    // Writes the entries whose position lies in x1 .. x2, both ends included; a segment running
    // backwards (x2 < x1) writes nothing. From (0, 1) to (0.5, 0), entry 512 sits at p = 0.25, so
    // t = 0.5 and the value is 0.5.
    void segment (float x1, float y1, float x2, float y2) noexcept
    {
        if (done())
            return;

        auto p = position();

        // A segment that starts past the position is passed over.
        if (p < x1)
            return;

        while (p <= x2 && ! done())
        {
            // A vertical segment has no width to divide by, so its start height is used.
            const auto t = x1 == x2 ? 0.0f : (p - x1) / (x2 - x1);
            const auto v = 1.0f - (y1 + (y2 - y1) * t);
            table[i] = v > 0.0f ? std::min (v, 1.0f) : 0.0f; // a NaN gives 0
            ++i;
            p = position();

            if (p < x1)
                return;
        }
    }
};

/** Flattens the quadratic from (x1, y1) over (cx, cy) to (x3, y3) into
    straight segments, splitting at the midpoint while the curve's midpoint
    lies farther than the tolerance from the control point: the subdivision
    of juce::PathFlatteningIterator, in its order and arithmetic, without its
    heap stack. */
void flattenQuadratic (TableWriter& writer, float x1, float y1, float cx, float cy, float x3, float y3,
                       float toleranceSquared, int depth) noexcept
{
    const auto m1x = (x1 + cx) * 0.5f;
    const auto m1y = (y1 + cy) * 0.5f;
    const auto m2x = (cx + x3) * 0.5f;
    const auto m2y = (cy + y3) * 0.5f;
    const auto m3x = (m1x + m2x) * 0.5f;
    const auto m3y = (m1y + m2y) * 0.5f;
    const auto errorX = m3x - cx;
    const auto errorY = m3y - cy;
    // Each split quarters this distance: 0.25 falls to about 9.5e-7 after nine splits, just under
    // the 1e-6 tolerance. A NaN compares false and ends the splitting.
    const auto outsideTolerance = errorX * errorX + errorY * errorY > toleranceSquared;
    const auto canBeSubdivided = (m3x != m1x && m3x != m2x) || (m3y != m1y && m3y != m2y);

    if (outsideTolerance && canBeSubdivided && depth < maximumSplitDepth)
    {
        // The half nearer the start must go first, as the writer cannot return to entries it has
        // passed.
        flattenQuadratic (writer, x1, y1, m1x, m1y, m3x, m3y, toleranceSquared, depth + 1);
        flattenQuadratic (writer, m3x, m3y, m2x, m2y, x3, y3, toleranceSquared, depth + 1);
        return;
    }

    writer.segment (x1, y1, m3x, m3y);
    writer.segment (m3x, m3y, x3, y3);
}

void addDefaultShape (juce::Array<TVKClickableWavetablePoint>& points)
{
    // y runs downwards, so y = 1 is value 0. Each control point is the midpoint of its segment,
    // which makes both sides straight.
    points.add ({ 0.0f, 1.0f, 0.0f, 0.0f, 0 });
    points.add ({ 0.5f, 0.0f, 0.25f, 0.5f, 0 });
    points.add ({ 1.0f, 1.0f, 0.75f, 0.5f, 0 });
}
} // namespace

TVKClickableWavetable::TVKClickableWavetable()
{
    resetToDefaultShape();
    setHorizontalGridDivisions (defaultHorizontalGridDivisions);
    setVerticalGridDivisions (defaultVerticalGridDivisions);
    // Sized once here, because renderTable writes through a raw pointer and relies on tableLength
    // entries being there.
    table.assign (static_cast<size_t> (tableLength), 0.0f);
    changed.store (true);
}

void TVKClickableWavetable::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
    phase = 0.0;
    generateLiveWavetable();
}

void TVKClickableWavetable::reset() noexcept
{
    phase = 0.0;

    if (needsGeneration())
        generateLiveWavetable();
}

void TVKClickableWavetable::resetToDefaultShape()
{
    const juce::ScopedLock scopedLock (lock);
    points.clearQuick();
    points.minimiseStorageOverheads();
    addDefaultShape (points);
    publishPoints();
}

void TVKClickableWavetable::setPoints (juce::Array<Point>&& newPoints)
{
    {
        const juce::ScopedLock scopedLock (lock);

        // A named rvalue reference is an lvalue, so this copies; the caller's array is emptied
        // below, once the lock is released.
        if (&newPoints != &points)
            points = newPoints;

        publishPoints();
    }

    newPoints.clear();
}

void TVKClickableWavetable::publishPoints()
{
    // Under the lock; the copy for the renderer may allocate here, on the
    // editor's side, never on the audio thread.
    auto& slot = renderPoints.getWriteSlot();
    slot.assign (points.begin(), points.end());
    renderPoints.publish();
    rebuildPath();
    // Raised last: if it came before the publish, a renderer could clear it, take the old points
    // and leave the new ones unrendered.
    changed.store (true, std::memory_order_release);
}

void TVKClickableWavetable::rebuildPath()
{
    path.clear();

    if (points.isEmpty())
        return;

    path.startNewSubPath (points.getReference (0).x, points.getReference (0).y);

    for (int k = 1; k < points.size(); ++k)
    {
        const auto& point = points.getReference (k);
        path.quadraticTo (point.controlX, point.controlY, point.x, point.y);
    }
}

juce::Array<TVKClickableWavetablePoint> TVKClickableWavetable::getPoints() const
{
    const juce::ScopedLock scopedLock (lock);
    return points;
}

juce::Path TVKClickableWavetable::getPath() const
{
    const juce::ScopedLock scopedLock (lock);
    return path;
}

void TVKClickableWavetable::setHorizontalGridDivisions (int count)
{
    // Stored before the call, so a listener that asks for the count gets the new one. The grid has
    // no influence on the rendered table.
    horizontalGridDivisions.store (count);
    listeners.callExcludingOnMessageThread (
        nullptr, [] (Listener& listener) { listener.gridDivisionsChanged(); }, true);
}

void TVKClickableWavetable::setVerticalGridDivisions (int count)
{
    verticalGridDivisions.store (count);
    listeners.callExcludingOnMessageThread (
        nullptr, [] (Listener& listener) { listener.gridDivisionsChanged(); }, true);
}

void TVKClickableWavetable::generateLiveWavetable() noexcept
{
    renderTable();
    notifyGenerated();
}

void TVKClickableWavetable::generateLiveWavetableOnAudioThread() noexcept
{
    renderTable();
    generatedUnheard.store (true, std::memory_order_release);
}

void TVKClickableWavetable::renderTable() noexcept
{
    // Cleared before the points are taken: points published meanwhile render next time.
    changed.store (false, std::memory_order_release);
    renderPoints.takeNewest();
    const auto& curve = renderPoints.getReadSlot();

    // With no points or just one there is no segment, and the table keeps its last contents; it is
    // still published below.
    if (! curve.empty())
    {
        TableWriter writer { table.data() };
        const auto toleranceSquared = flatteningTolerance * flatteningTolerance;
        auto x = curve.front().x;
        auto y = curve.front().y;

        for (size_t k = 1; k < curve.size() && ! writer.done(); ++k)
        {
            const auto& point = curve[k];
            flattenQuadratic (writer, x, y, point.controlX, point.controlY, point.x, point.y, toleranceSquared, 0);
            x = point.x;
            y = point.y;
        }
    }

    publishTable();
}

void TVKClickableWavetable::notifyGenerated()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // This call covers any earlier unheard render too, so the flag is dropped to keep
        // dispatchPendingNotifications from reporting it again.
        generatedUnheard.store (false);
        listeners.callExcludingOnMessageThread (
            nullptr, [] (Listener& listener) { listener.wavetableGenerated(); }, true);
        return;
    }

    generatedUnheard.store (true, std::memory_order_release);
}

void TVKClickableWavetable::dispatchPendingNotifications()
{
    // Reading and clearing are one step, so a render that finishes during the callbacks raises the
    // flag for the next dispatch. Several renders between two dispatches give one call.
    if (generatedUnheard.exchange (false, std::memory_order_acq_rel))
        listeners.callExcludingOnMessageThread (
            nullptr, [] (Listener& listener) { listener.wavetableGenerated(); }, true);
}

void TVKClickableWavetable::publishTable() noexcept
{
    auto& slot = displayTables.getWriteSlot();
    std::copy (table.begin(), table.end(), slot.begin());
    displayTables.publish();
}

TVKClickableWavetable::DisplayTable TVKClickableWavetable::getDisplayTable() noexcept
{
    displayTables.takeNewest();
    return displayTables.getReadSlot();
}

float TVKClickableWavetable::getNextValue (int numSamples) noexcept
{
    // Cycles moved by this call: 480 samples at rate 2 and 48000 Hz give 0.02. The phase moves
    // before the read, so the value belongs to the end of the span.
    const auto step = static_cast<double> (numSamples) * (playback.rate / static_cast<double> (sampleRate));

    // A rate that is not finite leaves the phase where it is.
    if (std::isfinite (step))
        phase += step;

    if (phase > 1.0 || phase < 0.0)
    {
        // One-shot parks at the end it ran past, while a loop keeps the fraction: 1.01 becomes
        // 0.01, and -0.25 becomes 0.75.
        if (playback.playMode == oneShotMode)
            phase = phase > 1.0 ? 1.0 : 0.0;
        else if (playback.playMode == loopMode)
            phase = std::clamp (phase - std::floor (phase), 0.0, lastPhaseBeforeWrap);
    }

    // Other play modes leave the phase as it is; the read stays inside the table.
    const auto position = static_cast<float> (tableLength * std::clamp (phase, 0.0, 1.0));
    const auto i0 = static_cast<int> (position);
    // From position 2047 on there is no right-hand neighbour, so the last entry is held rather
    // than blended with the first.
    const auto i1 = static_cast<int> (position + 1.0f);
    float v;

    if (i1 < tableLength)
    {
        const auto f = position - static_cast<float> (i0);
        v = (1.0f - f) * table[static_cast<size_t> (i0)] + f * table[static_cast<size_t> (i1)];
    }
    else
    {
        v = table[static_cast<size_t> (tableLength - 1)];
    }

    const auto level = playback.level;
    // A negative level flips the curve within 0 .. |level|: at -0.5 a value of 0.25 gives -0.125 +
    // 0.5 = 0.375.
    v = level >= 0.0f ? v * level : v * level - std::max (level, -1.0f);
    return v > 0.0f ? std::min (v, 1.0f) : 0.0f;
}

// A shorter source leaves the remaining entries as they were. The phase is not copied, so each
// curve keeps its own place, and changed is untouched: a drawing still pending here would replace
// this table when rendered.
void TVKClickableWavetable::setTableData (const std::vector<float>& sourceTable,
                                          const PlaybackSettings& settings) noexcept
{
    const auto n = std::min (sourceTable.size(), table.size());
    std::copy (sourceTable.begin(), sourceTable.begin() + static_cast<std::ptrdiff_t> (n), table.begin());
    playback = settings;
    publishTable();
}
