#pragma once

// The layer check must refuse this file: a modulator view reaching into the
// processor group instead of holding the slot's face.
#include "graph/TVKProcessorGroup.h"
#include "graph/interface/TVKProcessorGroupFace.h"
