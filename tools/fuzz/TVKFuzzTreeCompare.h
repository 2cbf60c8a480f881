#pragma once

#include <cstring>

#include <juce_data_structures/juce_data_structures.h>

/** Whether two value trees hold the same types, properties (names, order,
    values of the same type) and children. ValueTree::isEquivalentTo is not
    used: JUCE compares two empty binary values with memcmp on null pointers,
    which the fuzz build's sanitizer reports. */
namespace TVKFuzzTreeCompare
{
inline bool sameValue (const juce::var& a, const juce::var& b)
{
    const auto* binaryA = a.getBinaryData();
    const auto* binaryB = b.getBinaryData();

    if (binaryA == nullptr && binaryB == nullptr)
        return a.equalsWithSameType (b);

    return binaryA != nullptr && binaryB != nullptr && binaryA->getSize() == binaryB->getSize() &&
           (binaryA->getSize() == 0 || std::memcmp (binaryA->getData(), binaryB->getData(), binaryA->getSize()) == 0);
}

inline bool sameTree (const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.getType() != b.getType() || a.getNumProperties() != b.getNumProperties() ||
        a.getNumChildren() != b.getNumChildren())
        return false;

    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);

        if (name != b.getPropertyName (i) || ! sameValue (a.getProperty (name), b.getProperty (name)))
            return false;
    }

    for (int i = 0; i < a.getNumChildren(); ++i)
        if (! sameTree (a.getChild (i), b.getChild (i)))
            return false;

    return true;
}
} // namespace TVKFuzzTreeCompare
