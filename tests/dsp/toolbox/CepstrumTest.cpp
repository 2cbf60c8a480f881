#include "ToolboxTestSupport.h"

#include "dsp/toolbox/analysis/Cepstrum.h"
#include "reference/ToolboxReference.h"

using namespace toolbox;
using namespace toolbox::test;

namespace ref = toolbox::reference;

TEST (Cepstrum, RoundTripAndDefinition)
{
    constexpr int n = 64;
    std::vector<float> spectrum (n + 1);
    for (int k = 0; k <= n; ++k)
        spectrum[size_t (k)] = float (1.5 + std::cos (0.3 * k)) * float (std::exp (-k / 40.0));
    spectrum[10] = 0; // floored at 1e-10 of the largest

    auto ceps = spectrum;
    cepstrumFromSpectrum (ceps.data(), n);
    // c[k] = (1/n)·(L[0]/2 + Σ L[j]·cos(πjk/n) + L[n]·(-1)^k/2) of the floored logarithms.
    const float largest = *std::max_element (spectrum.begin(), spectrum.end());
    std::vector<Real> logs (n + 1);
    for (int j = 0; j <= n; ++j)
        logs[size_t (j)] = std::log (Real (std::max (spectrum[size_t (j)], 1e-10f * largest)));
    for (int k = 0; k <= n; k += 7)
    {
        Real sum = logs[0] / 2 + logs[n] * (k % 2 == 0 ? 1 : -1) / 2;
        for (int j = 1; j < n; ++j)
            sum += logs[size_t (j)] * std::cos (pi * j * k / n);
        EXPECT_NEAR (ceps[size_t (k)], double (sum / n), 2e-4) << k;
    }

    cepstrumToSpectrum (ceps.data(), n);
    for (int k = 0; k <= n; ++k)
        EXPECT_NEAR (ceps[size_t (k)] / std::max (spectrum[size_t (k)], 1e-10f * largest), 1.0, 1e-4) << k;

    // All zeros: every logarithm is the fast logarithm of 0, large and finite.
    std::vector<float> silent (n + 1, 0.0f);
    cepstrumFromSpectrum (silent.data(), n);
    EXPECT_TRUE (std::isfinite (silent[0]));
    EXPECT_LT (silent[0], -50.0f);
}

TEST (Cepstrum, MelCoefficientsMatchNumpy)
{
    const std::vector<float> spectrum (std::begin (ref::melSpectrum), std::end (ref::melSpectrum));
    std::vector<float> coeffs (13, 9.0f);
    cepstrumMel (spectrum.data(), coeffs.data(), 256, 18, 13, 16000, 7500, 60);
    // The fast logarithm costs about 1e-5 per band.
    expectNearFloats (coeffs, ref::melCoefficients, 5e-4, "mel coefficients");

    // One coefficient: only the sum.
    std::vector<float> first (2, 9.0f);
    cepstrumMel (spectrum.data(), first.data(), 256, 18, 1, 16000, 7500, 60);
    EXPECT_NEAR (first[0], ref::melCoefficients[0], 5e-4 * ref::melCoefficients[0]);
    EXPECT_EQ (first[1], 9.0f);

    // Edges above the last bin collapse onto it: a band with three equal
    // edges collects that bin with weight 1.
    std::vector<float> top (2, 9.0f);
    cepstrumMel (spectrum.data(), top.data(), 256, 4, 2, 16000, 20000, 19000);
    EXPECT_NEAR (top[0], 4 * std::log (spectrum[256]), 1e-4);
}
