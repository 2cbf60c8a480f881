#pragma once

// The layer check must refuse this file: a rack panel reaching into the node
// base instead of holding its node's face.
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKNodeFace.h"
