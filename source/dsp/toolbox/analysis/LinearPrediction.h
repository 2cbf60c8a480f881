#pragma once

// Linear prediction: the Levinson-Durbin recursion from an autocorrelation to
// a prediction polynomial A(z) = 1 + poly[1]·z^-1 + ... + poly[order]·z^-order
// and reflection coefficients, and the filters that use them on blocks in
// place: the prediction-error filter A(z), the direct-form synthesis 1/A(z)
// and its lattice form with fixed or linearly moving reflections. States are
// the caller's (zero for a fresh start) and carry on from block to block;
// synthesis outputs below 1e-15 in magnitude become exactly 0.
namespace toolbox
{

struct LevinsonResult
{
    float maxReflection; // the largest |reflection|
    float residualRatio; // final prediction-error energy / r[0]
};

// autocorr holds r[0 .. order]. A silent r[0] (below the smallest normal
// float) gives A = 1 and {0, 1}; an unstable stage (|reflection| >= 1) A = 1
// and {1, 1}.
LevinsonResult lpcLevinsonDurbin (double* poly, double* reflection, const float* autocorr, int order) noexcept;

// history: order floats, the previous inputs, newest first.
void lpcAnalysisFilter (float* x, float* history, const double* poly, int count, int order);
// state: order doubles, the previous outputs, newest first.
void lpcSynthesisFilter (float* x, double* state, const double* poly, int count, int order) noexcept;
// state: order doubles, the lattice's backward signals. Order 0 (or less)
// passes the input through.
void lpcLatticeSynthesis (float* x, double* state, const double* reflection, int count, int order) noexcept;
// Sample i uses reflStart + i·(reflEnd - reflStart)/(count - 1); one sample
// the mean of the two.
void lpcLatticeSynthesisRamp (float* x, double* state, const double* reflStart, const double* reflEnd, int count,
                              int order);

} // namespace toolbox
