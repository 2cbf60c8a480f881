#pragma once

#include <juce_core/juce_core.h>

/** One group of parameters in the matrix's destination menus: a submenu
    titled `name` offering the parameters of `nodeIds` whose names start with
    `namePrefix` (every one when it is empty), or a separator line. */
struct TVKModMatrixSection
{
    juce::String name;
    juce::String namePrefix;
    juce::Array<int> nodeIds;
    bool isSeparator = false;
};
