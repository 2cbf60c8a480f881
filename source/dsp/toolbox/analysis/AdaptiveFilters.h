#pragma once

// Approximating a target by weighted other signals: a normalised LMS
// adaptive FIR filter, and greedy matching pursuit over a dictionary.
namespace toolbox
{

// Predicts desired from the last L + 1 inputs (tap L on the newest) and
// adapts the taps by mu·e/energy per sample; errorOut receives the
// prediction errors. taps (L + 1) and history (the last L inputs, oldest
// first) carry over between blocks, zero to start. L < 0 does nothing.
void adaptiveFilterNlms (float* errorOut, const float* input, const float* desired, float* taps, float* history,
                         int count, int L, float mu) noexcept;

// `steps` times: the atom (atomLen floats, atom a at a·atomLen) with the
// largest |dot product| with the residual (the first on ties) is taken,
// its index and dot product written, and its multiple subtracted from the
// residual. The atoms are not normalised. Without atoms every step writes
// coefficient 0 and index -1. Allocates one array per call.
void atomMatchingPursuit (float* coefOut, int* indexOut, int steps, const float* atoms, int numAtoms, float* residual,
                          int atomLen);

} // namespace toolbox
