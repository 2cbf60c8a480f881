#pragma once

// The layer check must refuse this file: a rack display reaching the
// analyser's DSP header instead of holding the analyser's face.
#include "dsp/TVKFrequencyAnalyzer.h"
#include "nodes/readouts/TVKSpectrumAnalyzerFace.h"
