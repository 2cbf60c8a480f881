#pragma once

#include <functional>

#include <juce_core/juce_core.h>

/** The wall clock the keyboard panel's animations read, in milliseconds
    since the epoch. Tests put a clock of their own in its place.

    Threads: message thread only. */
namespace TVKAnimationClock
{
[[nodiscard]] juce::int64 nowMs();
/** Replaces the clock; an empty function puts the wall clock back. */
void setSource (std::function<juce::int64()> source);
} // namespace TVKAnimationClock
