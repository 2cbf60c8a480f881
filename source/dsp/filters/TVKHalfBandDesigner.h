#pragma once

#include <cstdint>

/** Design of two-path polyphase IIR half-band filters (the elliptic
    all-pass design described by Valenzuela and Constantinides and used in
    L. de Soras' HIIR): H(z) = 1/2 [A0(z^2) + z^-1 A1(z^2)], each path a chain of
    first-order all-pass sections (a + z^-2) / (1 + a z^-2). Coefficients
    alternate between the paths: even indices in A0, odd in A1.

    Pure functions; safe on any thread. */

/** Fills `count` coefficients for a transition band (normalised to the sample
    rate, 0 .. 0.5) and returns the last one; 0 for a count below 1. */
double halfBandComputeCoefsForCount (double* coefficients, int32_t count, double transition);

/** Phase delay in samples at a normalised frequency (fraction of the rate,
    0 .. 0.5). With `singlePath` false, of the whole filter (both paths
    combined, timed from the later sample of each pair); with it set, of the
    even path A0(z^2) alone. */
double halfBandComputePhaseDelay (const double* coefficients, int32_t count, double normalisedFrequency,
                                  bool singlePath);
