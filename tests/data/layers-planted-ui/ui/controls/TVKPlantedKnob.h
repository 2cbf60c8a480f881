#pragma once

// The layer check must refuse this file: a control reaching into a node class
// instead of the node's readout.
#include "nodes/TVKPitchDetectionNode.h"
