#pragma once

#include <functional>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "TestEnvironment.h"

namespace orvia::test
{
// A transparent child that counts the paints reaching the area it covers.
class PaintCounter final : public juce::Component
{
public:
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// Whether `frame` asked for a paint over `watched`: afterwards a sentinel in
// the same window is repainted and the window pumped until the sentinel
// paints. A window paints everything asked of it in one pass, so a paint the
// frame asked for has landed by then; no fixed wait is involved.
inline bool frameAsksPaint (const PaintCounter& watched, PaintCounter& sentinel, const std::function<void()>& frame)
{
    const auto before = watched.paints;
    const auto sentinelBefore = sentinel.paints;
    frame();
    sentinel.repaint();

    if (! pumpUntil ([&] { return sentinel.paints > sentinelBefore; }, 30000))
        ADD_FAILURE() << "the sentinel never painted";

    return watched.paints != before;
}

// Whether what `change` did is on screen over `watched` once the next frame
// has run. A repaint the change caused itself (a graph listener, say) counts
// as much as one the frame asks for: which of the two lands first depends on
// when the window happens to paint.
inline bool changeShownByNextFrame (const PaintCounter& watched, PaintCounter& sentinel,
                                    const std::function<void()>& change, const std::function<void()>& frame)
{
    const auto before = watched.paints;
    change();
    (void) frameAsksPaint (watched, sentinel, frame);
    return watched.paints != before;
}
} // namespace orvia::test
