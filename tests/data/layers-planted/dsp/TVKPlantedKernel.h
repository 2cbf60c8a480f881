#pragma once

// Allowed: a DSP kernel on juce_audio_basics and the bottom layers.
#include <juce_audio_basics/juce_audio_basics.h>

#include "interface/TVKProcessorInterface.h"
