#pragma once

#include <juce_core/juce_core.h>

/** One message of the bus: a name and four arguments whose meaning belongs to
    the sender and its receivers. A handler gets it by pointer for the length of
    the call only. */
struct TVKMessage
{
    juce::String name;
    juce::var arg1;
    juce::var arg2;
    juce::var arg3;
    juce::var arg4;
};
