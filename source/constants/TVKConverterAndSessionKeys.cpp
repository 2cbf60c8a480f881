/*
 * Builds the two bipolar tempo-division lists by joining negated names, a centre zero entry and
 * positive names, in an order callers read by position.
 */
#include "constants/TVKConverterAndSessionKeys.h"

namespace TVKConstants
{
namespace
{
// "8 Bar" in the forward and in the inverted list.
constexpr int forwardEightBars = 27;
// Skips the 32, 16 and 12 Bar entries, so 28 names stand on either side of "0 Bar", 57 in all.
constexpr int invertedEightBars = 3;

// Both bounds are inclusive; an empty list passes last = -1 and adds nothing.
void addNegated (juce::StringArray& target, const juce::StringArray& names, int first, int last)
{
    for (int i = first; i <= last; ++i)
        target.add ("-" + names[i]);
}

void addRange (juce::StringArray& target, const juce::StringArray& names, int first, int last)
{
    for (int i = first; i <= last; ++i)
        target.add (names[i]);
}
} // namespace

juce::StringArray makeSyncRateBipolarNames (const juce::StringArray& forwardNames,
                                            const juce::StringArray& invertedNames)
{
    juce::StringArray names;
    addNegated (names, forwardNames, 0, forwardEightBars);
    names.add ("0 Bar");
    addRange (names, invertedNames, invertedEightBars, invertedNames.size() - 1);
    return names;
}

juce::StringArray makeSyncRateBipolarInvertedNames (const juce::StringArray& forwardNames,
                                                    const juce::StringArray& invertedNames)
{
    juce::StringArray names;
    // Takes all 31 names, which puts "0" at index 31 of 63.
    addNegated (names, invertedNames, 0, invertedNames.size() - 1);
    names.add ("0");
    addRange (names, forwardNames, 0, forwardNames.size() - 1);
    return names;
}
} // namespace TVKConstants
