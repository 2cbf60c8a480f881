#pragma once

// In-place arithmetic on polynomials stored constant term first, given by
// their degree. The caller sizes p for the result: a sum needs max(n, m) + 1
// entries, a product n + m + 1, a composition n·m + 1. Float routines compute
// in float, the D forms in double. Only the composition allocates.
namespace toolbox
{

void polyAdd (float* p, int n, const float* q, int m) noexcept;
void polyAddD (double* p, int n, const double* q, int m) noexcept;
void polySubtract (float* p, int n, const float* q, int m) noexcept;
void polySubtractD (double* p, int n, const double* q, int m) noexcept;
void polyScale (float* p, float s, int n) noexcept;
void polyScaleD (double* p, double s, int n) noexcept;
void polyMultiply (float* p, int n, const float* q, int m) noexcept;
void polyMultiplyD (double* p, int n, const double* q, int m) noexcept;
// p(x) becomes p(s·x).
void polyScaleArgument (float* p, float s, int n) noexcept;
void polyScaleArgumentD (double* p, double s, int n) noexcept;
// p(x) becomes p(q(x)).
void polyCompose (float* p, int n, const float* q, int m);
void polyComposeD (double* p, int n, const double* q, int m);
void polyReverse (float* p, int n) noexcept;
void polyReverseD (double* p, int n) noexcept;
// p becomes p' (degree n - 1) and p[n] is set to 0.
void polyDerivative (float* p, int n) noexcept;
void polyDerivativeD (double* p, int n) noexcept;
// p of degree n - 1 becomes its integral of degree n with constant term 0.
void polyIntegral (float* p, int n) noexcept;
void polyIntegralD (double* p, int n) noexcept;

} // namespace toolbox
