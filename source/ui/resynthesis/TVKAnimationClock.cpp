/*
 * Answers with the installed function's time, or with the system time while the function held in
 * source() is empty.
 */
#include "ui/resynthesis/TVKAnimationClock.h"

namespace
{
std::function<juce::int64()>& source()
{
    static std::function<juce::int64()> clock;
    return clock;
}
} // namespace

namespace TVKAnimationClock
{
juce::int64 nowMs()
{
    return source() != nullptr ? source()() : juce::Time::currentTimeMillis();
}

void setSource (std::function<juce::int64()> newSource)
{
    source() = std::move (newSource);
}
} // namespace TVKAnimationClock
