#pragma once

// The DSP toolbox: a self-contained library of plain functions over float
// and double arrays and of small synthesis objects (plain records set up in
// caller memory by their ...Init operation), built on the standard library
// alone. Arrays are passed as a pointer and a signed count; a count of 0 or
// less is an empty array. No routine reports errors: degenerate input gives
// the fixed values each header states. Everything is re-entrant except where
// a header names a process-wide generator or shared table and its lock.

#include "dsp/toolbox/ToolboxTypes.h"
#include "dsp/toolbox/fft/FFT.h"
#include "dsp/toolbox/math/ChebyshevSeries.h"
#include "dsp/toolbox/math/FilterDesign.h"
#include "dsp/toolbox/math/PolynomialArithmetic.h"
#include "dsp/toolbox/math/PolynomialRoots.h"
#include "dsp/toolbox/math/RawFloatFiles.h"
#include "dsp/toolbox/math/RingBuffer.h"
#include "dsp/toolbox/math/ScalarNumerics.h"
#include "dsp/toolbox/math/SpecialFunctions.h"
#include "dsp/toolbox/numeric/BlockFilters.h"
#include "dsp/toolbox/numeric/FrequencyResponse.h"
#include "dsp/toolbox/numeric/Matrix.h"
#include "dsp/toolbox/numeric/Sequences.h"
#include "dsp/toolbox/numeric/Sorting.h"
#include "dsp/toolbox/statistics/Correlation.h"
#include "dsp/toolbox/statistics/DescriptiveStatistics.h"
#include "dsp/toolbox/statistics/Regression.h"
#include "dsp/toolbox/statistics/SampleShape.h"
#include "dsp/toolbox/statistics/SignificanceTests.h"
#include "dsp/toolbox/synthesis/DelayLines.h"
#include "dsp/toolbox/synthesis/LadderFilter.h"
#include "dsp/toolbox/synthesis/PhaseOscillators.h"
#include "dsp/toolbox/synthesis/PolyBLEP.h"
#include "dsp/toolbox/synthesis/SegmentEnvelope.h"
#include "dsp/toolbox/synthesis/SincResampler.h"
#include "dsp/toolbox/synthesis/SmallProcessors.h"
#include "dsp/toolbox/synthesis/StateVariableFilter.h"
#include "dsp/toolbox/synthesis/SynthesisShared.h"
#include "dsp/toolbox/synthesis/WavetableOscillator.h"
#include "dsp/toolbox/vector/ComplexArithmetic.h"
#include "dsp/toolbox/vector/ComplexPolar.h"
#include "dsp/toolbox/vector/Convolution.h"
#include "dsp/toolbox/vector/ScaledTransforms.h"
#include "dsp/toolbox/vector/SeriesEvaluation.h"
#include "dsp/toolbox/vector/ShapedNoise.h"
#include "dsp/toolbox/vector/SignalGenerators.h"
#include "dsp/toolbox/vector/Transfers.h"
#include "dsp/toolbox/vector/VectorArithmetic.h"
#include "dsp/toolbox/vector/VectorCalculus.h"
#include "dsp/toolbox/vector/VectorElementwise.h"
#include "dsp/toolbox/vector/VectorReductions.h"
#include "dsp/toolbox/vector/Wavelet.h"
#include "dsp/toolbox/vector/Windows.h"
