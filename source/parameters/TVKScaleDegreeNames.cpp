#include "parameters/TVKScaleDegreeNames.h"

#include <array>
#include <cmath>

namespace
{
// Nudges values a hair below a half up to it, so 0.5 shown as a float names
// the next degree.
constexpr double roundingNudge = 0.000000015;

// Far beyond any range; keeps the conversion to an integer defined.
constexpr double largestCount = 1.0e9;

constexpr std::array<const char*, 28> degreeNames { "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "Oct",
                                                    "9th",  "10th", "11th", "12th", "13th", "14th", "2 Oct",
                                                    "16th", "17th", "18th", "19th", "20th", "21st", "3 Oct",
                                                    "23rd", "24th", "25th", "26th", "27th", "28th", "4 Oct" };
} // namespace

juce::String formatScaleDegrees (double rangeStart, float value)
{
    const auto nudged = static_cast<double> (value) + roundingNudge;

    if (! std::isfinite (nudged))
        return "Root";

    const auto count = static_cast<juce::int64> (std::floor (juce::jlimit (-largestCount, largestCount, nudged) + 0.5));

    if (count == 0)
        return "Root";

    juce::String text;

    if (rangeStart < 0.0)
        text = count > 0 ? "+" : "-";

    const auto magnitude = count < 0 ? -count : count;

    if (magnitude <= static_cast<juce::int64> (degreeNames.size()))
        return text + degreeNames[static_cast<size_t> (magnitude - 1)];

    return text + juce::String (magnitude);
}
