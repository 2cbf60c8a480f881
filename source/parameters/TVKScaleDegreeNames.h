#pragma once

#include <juce_core/juce_core.h>

/** A count of scale degrees as an interval name: 0 "Root", 2 "3rd", 7 "Oct",
    14 "2 Oct"; signed ("+3rd", "-Oct") when the caller's range starts below 0;
    counts above 28 as plain numbers. Halves round up. Any thread. */
[[nodiscard]] juce::String formatScaleDegrees (double rangeStart, float value);
