#pragma once

// Allowed: a control on the kit, the parameter attachment and the modulation state.
#include <juce_gui_basics/juce_gui_basics.h>

#include "graph/modulation/TVKModulationManager.h"
#include "parameters/TVKParameterAttachment.h"
#include "ui/kit/TVKPlantedComponent.h"
