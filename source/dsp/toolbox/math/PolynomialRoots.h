#pragma once

#include "dsp/toolbox/ToolboxTypes.h"

// All complex roots of a real polynomial c[0 .. n] (constant term first) by
// Laguerre's method with deflation: zero top coefficients lower the degree,
// zero roots come first, then one root or conjugate pair per search, the last
// one or two from the linear or quadratic formula. A search whose tolerance
// grows each step accepts a point where a relative nudge of its real part
// changes p as much as p itself, and restarts from a random real point when
// it stalls or escapes. roots needs room for n values.
//
// The restarts draw from a process-wide generator of integers 0 .. 32767
// (atomic, so simultaneous calls are safe; which restarts each call draws
// then depends on the others).
namespace toolbox
{

// Return the number of roots written (the degree that remains), or -1 when
// the call's step budget runs out: the roots written so far stay and c holds
// a partly deflated polynomial. n <= 0 writes nothing and returns 0.
int polyRootsInPlace (float* c, ComplexFloat* roots, int n) noexcept;
int polyRootsInPlaceD (double* c, ComplexDouble* roots, int n) noexcept;
// On a copy of c. The double search converts its n roots to float on
// success and returns 2n (positions beyond the roots found are 0).
int polyRoots (const float* c, ComplexFloat* roots, int n);
int polyRootsD (const double* c, ComplexFloat* roots, int n);

// The monic polynomial Π(x - r_i) of n complex roots, in double: real and
// imaginary parts of its n + 1 coefficients, constant term first.
void polyFromRoots (double* re, double* im, const ComplexFloat* roots, int n) noexcept;

} // namespace toolbox
