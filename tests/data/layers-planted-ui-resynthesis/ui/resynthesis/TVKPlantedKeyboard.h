#pragma once

// The layer check must refuse this file: a view of the voice chain reaching
// into the pitch detection node instead of reading its state through its face.
#include "graph/interface/TVKNodeFace.h"
#include "nodes/TVKPitchDetectionNode.h"
