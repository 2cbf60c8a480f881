/*
 * Fits weighted signals to a target in two ways. The NLMS filter works sample by sample, with taps
 * and history held by the caller so that consecutive blocks join up. The matching pursuit works on
 * a whole residual, which it reduces in place.
 */
#include "AdaptiveFilters.h"

#include "dsp/toolbox/vector/VectorArithmetic.h"
#include "dsp/toolbox/vector/VectorReductions.h"

#include <algorithm>
#include <vector>

namespace toolbox
{

void adaptiveFilterNlms (float* errorOut, const float* input, const float* desired, float* taps, float* history,
                         int count, int L, float mu) noexcept
{
    if (L < 0)
        return;
    // The regression vector's energy, kept as a running sum in double.
    double energy = double (1e-30f);
    // Covers the L history samples; the newest input joins inside the loop, so the gain divides by
    // the energy of L + 1 samples.
    for (int j = 0; j < L; ++j)
        energy += double (history[j] * history[j]);
    // u[j] at sample i: the history for i + j < L, the block after.
    const auto u = [history, input, L] (int i, int j) { return i + j < L ? history[i + j] : input[i + j - L]; };
    for (int i = 0; i < count; ++i)
    {
        float e = desired[i];
        for (int j = 0; j <= L; ++j)
            e -= taps[j] * u (i, j);
        // errorOut must not overlap input, because input[i] is still read below.
        errorOut[i] = e;
        energy += double (input[i] * input[i]);
        const float g = e * mu / float (energy);
        for (int j = 0; j <= L; ++j)
            taps[j] += g * u (i, j);
        const float oldest = u (i, 0);
        energy -= double (oldest * oldest);
    }
    if (count <= 0 || L == 0)
        return;
    if (count >= L)
        std::copy (input + count - L, input + count, history);
    else
    {
        // With L = 4 and count = 1, three values move down and the new input lands in history[3].
        std::copy (history + count, history + L, history);
        std::copy (input, input + count, history + L - count);
    }
}

void atomMatchingPursuit (float* coefOut, int* indexOut, int steps, const float* atoms, int numAtoms, float* residual,
                          int atomLen)
{
    if (numAtoms < 1)
    {
        for (int s = 0; s < steps; ++s)
        {
            coefOut[s] = 0.0f;
            indexOut[s] = -1;
        }
        return;
    }
    std::vector<float> correlation (static_cast<size_t> (numAtoms));
    for (int s = 0; s < steps; ++s)
    {
        // Recomputed at every step, since the last subtraction changed the residual.
        for (int a = 0; a < numAtoms; ++a)
            correlation[size_t (a)] =
                vectorDot (atoms + size_t (a) * size_t (std::max (atomLen, 0)), residual, atomLen);
        const int best = vectorIndexOfFarthest (correlation.data(), 0.0f, numAtoms);
        indexOut[s] = best;
        coefOut[s] = correlation[size_t (best)];
        // This removes the atom's whole share only if the atom has unit energy: with energy 4 and
        // dot product 8, the new dot product is 8 - 32 = -24.
        vectorAddScaled (residual, atoms + size_t (best) * size_t (std::max (atomLen, 0)), -correlation[size_t (best)],
                         atomLen);
    }
}

} // namespace toolbox
