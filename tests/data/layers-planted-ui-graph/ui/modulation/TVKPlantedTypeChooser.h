#pragma once

// The layer check must refuse this file: a modulator slot reaching the
// engine's graph interface (to hold its rebuilds) instead of editing through
// the editor's graph face.
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "graph/interface/TVKGraphFace.h"
