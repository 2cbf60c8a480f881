#pragma once

// Allowed: a kit component on the GUI modules, the bus and the processor interface.
#include <juce_gui_basics/juce_gui_basics.h>

#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKMessageListener.h"
