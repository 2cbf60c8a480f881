#!/usr/bin/python3
"""Writes ToolboxReference.h: reference values for the toolbox tests from
numpy and scipy (Debian: apt-get install python3-numpy python3-scipy).

Run once after changing a case: /usr/bin/python3 make_reference.py
(the Bessel values also need python3-mpmath, for digits beyond double).
The tests read only the generated header, so neither they nor CI need Python.
Where the toolbox's convention differs from numpy's or scipy's, the values
are converted here and the conversion is named beside the table.
"""

import os
import shutil
import subprocess

import mpmath
import numpy as np
import scipy
import scipy.fft
import scipy.linalg
import scipy.signal
import scipy.special
import scipy.stats

tables = []


def table(name, comment, values):
    tables.append((name, comment, [float(v) for v in np.ravel(values)]))


def interleave(z):
    z = np.asarray(z, dtype=complex)
    return np.column_stack([z.real, z.imag]).ravel()


def packed(spectrum, n, sign):
    """The packed real layout: X[0], X[n/2], then Re, sign*Im of X[1 .. n/2-1]."""
    out = [spectrum[0].real, spectrum[n // 2].real]
    for k in range(1, n // 2):
        out += [spectrum[k].real, sign * spectrum[k].imag]
    return out


one_to_eight = np.arange(1.0, 9.0)
one_to_nine = np.arange(1.0, 10.0)

# FFT package. numpy and scipy use the exponent-minus sign; the raw real
# transform uses exponent-plus, so its imaginary parts are negated.
table("complexMinusOneToEight", "numpy.fft.fft of (1+2j, 3+4j, 5+6j, 7+8j), interleaved",
      interleave(np.fft.fft(one_to_eight[0::2] + 1j * one_to_eight[1::2])))
table("realPlusOneToEight", "numpy.fft.rfft of 1..8, packed, imaginary parts negated (exponent plus)",
      packed(np.fft.rfft(one_to_eight), 8, -1))
table("realForwardOneToEight", "numpy.fft.rfft of 1..8, packed",
      packed(np.fft.rfft(one_to_eight), 8, 1))
table("cosineIIOneToEight", "scipy.fft.dct(1..8, type 2) / 2 (no factor 2 in the toolbox)",
      scipy.fft.dct(one_to_eight, type=2) / 2)
table("cosineIIIOneToEight", "(scipy.fft.dct(1..8, type 3) + x[0]) / 2 (x[0] at full weight)",
      (scipy.fft.dct(one_to_eight, type=3) + one_to_eight[0]) / 2)
table("sineIIOneToEight", "scipy.fft.dst(1..8, type 2) / 2: S[k] for k = 1..8",
      scipy.fft.dst(one_to_eight, type=2) / 2)
table("cosineIOneToNine", "scipy.fft.dct(1..9, type 1)",
      scipy.fft.dct(one_to_nine, type=1))
table("goertzelOneToFour", "numpy.fft.fft(1, 2, 3, 4), interleaved",
      interleave(np.fft.fft([1.0, 2.0, 3.0, 4.0])))

# Convolution and correlation.
signal = np.array([0.5, -1.0, 2.0, 0.25, -0.75, 1.5, 3.0])
kernel = np.array([1.0, -0.5, 0.25])
table("convolutionSignal", "a signal for the convolution cases", signal)
table("convolutionKernel", "a kernel for the convolution cases", kernel)
table("convolutionFull", "numpy.convolve(signal, kernel)", np.convolve(signal, kernel))
table("correlationLags", "numpy.correlate(signal, kernel, 'full') at lags 0 .. 6 (zero-padded template)",
      np.correlate(np.concatenate([signal, np.zeros(2)]), kernel, "valid")[:7])
table("autocorrelationLags", "numpy.correlate(signal, signal, 'full') at lags 0 .. 6",
      np.correlate(signal, signal, "full")[len(signal) - 1:])

# Series evaluation at real points, coefficients constant term first.
series = np.array([0.75, -1.25, 0.5, 2.0, -0.375])
points = np.array([-1.5, -0.4, 0.0, 0.3, 1.0, 2.25])
table("seriesCoefficients", "coefficients for the series cases, constant term first", series)
table("seriesPoints", "real points for the series cases", points)
table("polynomialAtPoints", "numpy.polynomial.polynomial.polyval(points, coefficients)",
      np.polynomial.polynomial.polyval(points, series))
table("chebyshevAtPoints", "numpy.polynomial.chebyshev.chebval(points, coefficients) (c[0] at full weight)",
      np.polynomial.chebyshev.chebval(points, series))
complex_points = np.array([0.5 + 0.5j, -1.0 + 0.25j, 0.0 - 1.0j, 1.5 - 0.75j])
table("seriesComplexPoints", "complex points for the series cases, interleaved", interleave(complex_points))
table("polynomialAtComplexPoints", "numpy.polynomial.polynomial.polyval(complex points, coefficients)",
      interleave(np.polynomial.polynomial.polyval(complex_points, series)))

# Windows, symmetric. numpy's Hamming is 0.54/0.46 and scipy's flat top has
# other coefficients; both are formed here from the toolbox's coefficients.
def cosine_sum(n, coefficients):
    return scipy.signal.windows.general_cosine(n, coefficients, sym=True)


table("hann8", "numpy.hanning(8)", np.hanning(8))
table("hamming8", "general_cosine(8, [0.53836, 0.46164])", cosine_sum(8, [0.53836, 0.46164]))
table("blackman9", "numpy.blackman(9)", np.blackman(9))
table("blackmanHarris3of8", "general_cosine(8, [0.42323, 0.49755, 0.07922])",
      cosine_sum(8, [0.42323, 0.49755, 0.07922]))
table("blackmanHarris4of8", "scipy.signal.windows.blackmanharris(8)", scipy.signal.windows.blackmanharris(8))
table("flatTop9", "general_cosine(9, [0.2155625, 0.4159, 0.278, 0.0836, 0.0069375])",
      cosine_sum(9, [0.2155625, 0.4159, 0.278, 0.0836, 0.0069375]))
table("cosineSum4of7", "general_cosine(7, [0.4, 0.3, 0.2, 0.1])", cosine_sum(7, [0.4, 0.3, 0.2, 0.1]))
table("bartlett6", "numpy.bartlett(6)", np.bartlett(6))
table("kaiser9", "numpy.kaiser(9, 8.6)", np.kaiser(9, 8.6))
table("kaiser10", "numpy.kaiser(10, 3.0)", np.kaiser(10, 3.0))
table("sinc9", "numpy.sinc(2·t) for t = linspace(-1, 1, 9) (bandwidth 2)", np.sinc(2 * np.linspace(-1, 1, 9)))
table("gaussian8", "scipy.signal.windows.gaussian(8, std = 8·0.3/2)", scipy.signal.windows.gaussian(8, 8 * 0.3 / 2))
table("gaussian7", "scipy.signal.windows.gaussian(7, std = 7·0.25/2)", scipy.signal.windows.gaussian(7, 7 * 0.25 / 2))

# I0 from mpmath at 50 digits: across each segment, both sides of the segment
# boundaries, and up to overflow.
bessel_points = [0.0, 0.3, 1.0, 2.5, 3.999, 4.0, 6.0, 7.99, 8.0, 8.49999, 8.5, 8.75, 9.5, 10.0, 11.25, 12.49999, 12.5,
                 13.0, 14.9, 15.0, 17.5, 20.0, 30.0, 59.9, 60.0, 100.0, 250.0, 700.0]
table("besselPoints", "points for I0", bessel_points)
table("besselValues", "mpmath.besseli(0, x), rounded to double",
      [float(mpmath.besseli(0, mpmath.mpf(x))) for x in bessel_points])

# Filter designs and responses. scipy's analog prototypes are given as
# poles; a pair p, conj(p) is the section (|p|, |p| / (-2 Re p)).
butter_b, butter_a = scipy.signal.butter(2, 0.2)
table("butterB", "scipy.signal.butter(2, 0.2) numerator", butter_b)
table("butterA", "scipy.signal.butter(2, 0.2) denominator", butter_a)


def sections(poles):
    pairs = sorted(((abs(p), abs(p) / (-2 * p.real)) for p in poles if p.imag > 1e-12), key=lambda s: s[1])
    return [v for pair in pairs for v in pair]


table("chebyshev4Sections", "scipy.signal.cheb1ap(4, 1) pole pairs as (frequency, Q), by ascending Q",
      sections(scipy.signal.cheb1ap(4, 1)[1]))
table("chebyshev5Sections", "scipy.signal.cheb1ap(5, 0.5) pole pairs as (frequency, Q), by ascending Q",
      sections(scipy.signal.cheb1ap(5, 0.5)[1]))
table("chebyshev5Real", "the real pole of scipy.signal.cheb1ap(5, 0.5), negated",
      [-p.real for p in scipy.signal.cheb1ap(5, 0.5)[1] if abs(p.imag) < 1e-12])
table("butterworth6Q", "Q of the pole pairs of scipy.signal.buttap(6), ascending",
      sections(scipy.signal.buttap(6)[1])[1::2])

response_freqs = np.array([0.0, 0.05, 0.1, 0.2, 0.3, 0.45])
_, response = scipy.signal.freqz(butter_b, butter_a, worN=2 * np.pi * response_freqs)
table("responseFreqs", "frequencies in cycles per sample", response_freqs)
table("butterMagnitude", "abs of scipy.signal.freqz(butter(2, 0.2))", np.abs(response))
table("butterPhase", "numpy.unwrap(angle(scipy.signal.freqz(butter(2, 0.2))))", np.unwrap(np.angle(response)))
table("butterGroupDelay", "scipy.signal.group_delay(butter(2, 0.2)) in samples",
      scipy.signal.group_delay((butter_b, butter_a), w=2 * np.pi * response_freqs)[1])

# An analog second-order low-pass, w0 = 2π·50, Q = 2 (scipy's coefficients
# are in descending powers of s).
analog_w0, analog_q = 2 * np.pi * 50.0, 2.0
analog_freqs = np.array([0.0, 10.0, 40.0, 50.0, 60.0, 200.0])
_, analog_response = scipy.signal.freqs([analog_w0 ** 2], [1, analog_w0 / analog_q, analog_w0 ** 2],
                                        worN=2 * np.pi * analog_freqs)
table("analogFreqs", "frequencies in Hz", analog_freqs)
table("analogMagnitude", "abs of scipy.signal.freqs(w0², s² + w0/Q·s + w0²), w0 = 2π·50, Q = 2",
      np.abs(analog_response))
table("analogPhase", "numpy.unwrap(angle(...)) of the same", np.unwrap(np.angle(analog_response)))

impulse = np.zeros(24)
impulse[0] = 1
table("butterImpulse", "scipy.signal.lfilter(butter(2, 0.2), impulse) for 24 samples",
      scipy.signal.lfilter(butter_b, butter_a, impulse))
first_b, first_a = [0.2, 0.2], [1.0, -0.6]
table("firstOrderImpulse", "scipy.signal.lfilter([0.2, 0.2], [1, -0.6], impulse) for 24 samples",
      scipy.signal.lfilter(first_b, first_a, impulse))

block_signal = np.random.default_rng(34).uniform(-1, 1, 40)
fir_taps = np.array([0.25, -0.5, 1.0, 0.125, -0.0625])
all_pole = np.array([1.0, -0.9, 0.4, -0.1])
table("blockSignal", "a uniform random signal for the block filters", block_signal)
table("firTaps", "FIR taps", fir_taps)
table("firOutput", "scipy.signal.lfilter(taps, 1, signal)", scipy.signal.lfilter(fir_taps, [1.0], block_signal))
table("allPoleA", "all-pole denominator", all_pole)
table("allPoleOutput", "scipy.signal.lfilter(1, a, signal)", scipy.signal.lfilter([1.0], all_pole, block_signal))

# Chirps: scipy's cosine chirps shifted by -90° are the toolbox's sines.
chirp_t = np.linspace(0, 1, 33)
table("chirpLinear", "scipy.signal.chirp(t, 2, 1, 9, 'linear', phi = 0.1·360 - 90), t = linspace(0, 1, 33)",
      scipy.signal.chirp(chirp_t, 2, 1, 9, method="linear", phi=0.1 * 360 - 90))
table("chirpExponential", "scipy.signal.chirp(t, 1.5, 1, 12, 'logarithmic', phi = 0.1·360 - 90)",
      scipy.signal.chirp(chirp_t, 1.5, 1, 12, method="logarithmic", phi=0.1 * 360 - 90))

# Polynomial arithmetic.
poly_p = np.array([1.0, -2.0, 0.5, 3.0])
poly_q = np.array([0.5, 1.5, -1.0])
table("polyP", "p, constant term first", poly_p)
table("polyQ", "q, constant term first", poly_q)
table("polyProduct", "numpy.polynomial.polynomial.polymul(p, q)", np.polynomial.polynomial.polymul(poly_p, poly_q))
table("polyComposition", "Polynomial(p)(Polynomial(q)).coef, p(q(x))",
      np.polynomial.Polynomial(poly_p)(np.polynomial.Polynomial(poly_q)).coef)

# Statistics. numpy's percentile method "hazen" is the plotting position
# (k + 0.5)/n; the two samples have no ties, so scipy's rank correlations
# are the toolbox's.
stat_x = np.array([2.5, 1, 4, 3.5, 7, 5.5, 6, 9])
stat_y = np.array([1.2, 0.8, 2.9, 3.9, 5.1, 3.8, 4.9, 6.7])
line = scipy.stats.linregress(stat_x, stat_y)
table("statX", "sample x", stat_x)
table("statY", "sample y, paired with x", stat_y)
table("statOneSample", "mean, variance (ddof 1), median, percentile 0.3 (hazen) of x",
      [np.mean(stat_x), np.var(stat_x, ddof=1), np.median(stat_x), np.percentile(stat_x, 30, method="hazen")])
table("statTwoSample", "population covariance, Pearson, Spearman and Kendall of (x, y)",
      [np.cov(stat_x, stat_y, ddof=0)[0, 1], scipy.stats.pearsonr(stat_x, stat_y)[0],
       scipy.stats.spearmanr(stat_x, stat_y)[0], scipy.stats.kendalltau(stat_x, stat_y)[0]])
table("statLine", "scipy.stats.linregress(x, y): intercept, slope, R², F = t², p, intercept and slope errors",
      [line.intercept, line.slope, line.rvalue ** 2, (line.rvalue ** 2) / (1 - line.rvalue ** 2) * (len(stat_x) - 2),
       line.pvalue, line.intercept_stderr, line.stderr])
table("statLineResiduals", "y - intercept - slope·x", stat_y - line.intercept - line.slope * stat_x)

# Two predictors by least squares: coefficients, R², F and its p, standard
# errors from the diagonal of (AᵀA)⁻¹ times the residual variance.
reg_rng = np.random.default_rng(142)
reg_n = 20
reg_x1 = reg_rng.uniform(-2, 2, reg_n)
reg_x2 = reg_rng.uniform(0, 5, reg_n)
reg_y = 0.5 + 1.5 * reg_x1 - 0.75 * reg_x2 + reg_rng.normal(0, 0.3, reg_n)
design = np.column_stack([np.ones(reg_n), reg_x1, reg_x2])
reg_coef = np.linalg.lstsq(design, reg_y, rcond=None)[0]
reg_residuals = reg_y - design @ reg_coef
reg_r2 = 1 - np.var(reg_residuals, ddof=1) / np.var(reg_y, ddof=1)
reg_f = reg_r2 / (1 - reg_r2) * (reg_n - 3) / 2
reg_se = np.sqrt(np.diag(np.linalg.inv(design.T @ design)) * (reg_residuals @ reg_residuals) / (reg_n - 3))
table("regressionX", "two predictors of 20 values, row after row", np.concatenate([reg_x1, reg_x2]))
table("regressionY", "0.5 + 1.5·x1 - 0.75·x2 + noise", reg_y)
table("regressionCoefficients", "numpy.linalg.lstsq", reg_coef)
table("regressionFit", "R², F, scipy.stats.f.sf(F, 2, 17)", [reg_r2, reg_f, scipy.stats.f.sf(reg_f, 2, reg_n - 3)])
table("regressionErrors", "standard errors of the coefficients", reg_se)

# A weighted cubic: numpy weighs residuals, the toolbox squared residuals,
# so numpy gets the square roots of the weights.
fit_x = np.linspace(-3, 5, 15)
fit_y = 0.25 - 1.5 * fit_x + 0.5 * fit_x ** 2 + 0.125 * fit_x ** 3 + np.sin(3 * fit_x)
fit_w = np.linspace(0.5, 2, 15)
table("fitX", "abscissae of the polynomial fit", fit_x)
table("fitY", "ordinates: a cubic plus sin(3x)", fit_y)
table("fitWeights", "weights", fit_w)
table("fitCubic", "numpy.polynomial.polynomial.polyfit(x, y, 3, w = sqrt(weights))",
      np.polynomial.polynomial.polyfit(fit_x, fit_y, 3, w=np.sqrt(fit_w)))

# Tests. Student's t from summary statistics (n, mean, variance), pooled;
# the one-sample test at mu0 against (10, 1, 4).
pooled = scipy.stats.ttest_ind_from_stats(5, np.sqrt(4), 8, 3.5, np.sqrt(2.5), 10)
one_sample_t = (1 - 0) / np.sqrt(4 / 10)
table("tTests", "pooled t and two-sided p of (8, 5, 4; 10, 3.5, 2.5); one-sample t, two- and one-sided p",
      [pooled.statistic, pooled.pvalue, one_sample_t, 2 * scipy.stats.t.sf(one_sample_t, 9),
       scipy.stats.t.sf(one_sample_t, 9)])
chi = scipy.stats.chisquare([18, 22, 20, 40], [25, 25, 25, 25])
table("chiSquare", "scipy.stats.chisquare([18, 22, 20, 40]): statistic, p", [chi.statistic, chi.pvalue])
table("binomial", "scipy.stats.binomtest(7, 10, 0.5): greater, two-sided; (2, 10, 0.5) two-sided",
      [scipy.stats.binomtest(7, 10, 0.5, alternative="greater").pvalue,
       scipy.stats.binomtest(7, 10, 0.5).pvalue, scipy.stats.binomtest(2, 10, 0.5).pvalue])
# Variances: the chi-square test of s² = 3 from 12 values against 2, and the
# F test of (s² = 3, 12 values) against (s² = 1.5, 9 values).
table("varianceTests", "chi-square upper tail and two-sided; F upper tail and two-sided",
      [scipy.stats.chi2.sf(11 * 3 / 2, 11), 2 * scipy.stats.chi2.sf(11 * 3 / 2, 11),
       scipy.stats.f.sf(3 / 1.5, 11, 8), 2 * scipy.stats.f.sf(3 / 1.5, 11, 8)])
spread_a = np.array([4.1, 5.3, 2.2, 6.8, 5.0, 3.9, 7.4])
spread_b = np.array([5.0, 5.2, 4.8, 5.1, 4.9, 5.3])
table("spreadA", "first sample of the spread test", spread_a)
table("spreadB", "second sample of the spread test", spread_b)
table("spreadTests", "scipy.stats.levene p-values, centre mean then median",
      [scipy.stats.levene(spread_a, spread_b, center="mean").pvalue,
       scipy.stats.levene(spread_a, spread_b, center="median").pvalue])
grubbs = np.array([1.0, 2, 3, 4, 100])
grubbs_g = np.max(np.abs(grubbs - grubbs.mean())) / grubbs.std(ddof=1)
grubbs_n = len(grubbs)
grubbs_t = np.sqrt(grubbs_n * (grubbs_n - 2) * grubbs_g ** 2 / ((grubbs_n - 1) ** 2 - grubbs_n * grubbs_g ** 2))
table("grubbs", "2n·t.sf(t, n - 2) for {1, 2, 3, 4, 100}", [2 * grubbs_n * scipy.stats.t.sf(grubbs_t, grubbs_n - 2)])
table("normalProbabilities", "norm.cdf(1.3, 0.5, 2), norm.sf(1.3, 0.5, 2), norm.interval(0.9, 3, 0.5)",
      [scipy.stats.norm.cdf(1.3, 0.5, 2), scipy.stats.norm.sf(1.3, 0.5, 2), *scipy.stats.norm.interval(0.9, 3, 0.5)])
blom = (np.arange(1, 5) - 0.375) / 4.25
table("blomQuantiles", "norm.ppf((i - 3/8)/(n + 1/4)) for n = 4", scipy.stats.norm.ppf(blom))

# Special functions at 50 digits, rounded to double: erf and log-gamma across
# every segment, J0 and J1 across their branches.
mpmath.mp.dps = 50
erf_points = [0.0, 0.05, 0.5, 0.99, 1.0, 1.7, 2.19, 2.2, 3.3, 4.5, 5.9, 6.89, 6.9, -1.0, -2.7]
table("erfPoints", "points for erf", erf_points)
table("erfValues", "mpmath.erf", [float(mpmath.erf(mpmath.mpf(x))) for x in erf_points])
erfc_points = [0.0, 0.3, 1.0, 2.5, 4.0, 10.0, -0.7, -3.0]
table("erfcPoints", "points for erfc", erfc_points)
table("erfcValues", "mpmath.erfc", [float(mpmath.erfc(mpmath.mpf(x))) for x in erfc_points])
gamma_points = [0.001, 0.1, 0.2499, 0.25, 0.4, 0.5, 0.8, 1.0, 1.25, 1.5, 1.9, 2.0, 2.6, 3.4999, 3.5, 4.2, 5.5, 7.99,
                8.0, 10.5, 33.0, 170.0, -3.5]
table("gammaPoints", "points for ln Γ(|x|)", gamma_points)
table("gammaValues", "mpmath.loggamma(|x|)", [float(mpmath.loggamma(abs(mpmath.mpf(x)))) for x in gamma_points])
bessel_j_points = [0.0, 0.5, 0.999, 1.0, 2.404825557695773, 4.0, 8.49, 8.5, 10.0, 12.49, 12.5, 13.0, 20.0, 24.5, 50.0,
                   120.0, -1.0, -7.3]
table("besselJPoints", "points for J0 and J1", bessel_j_points)
table("besselJ0Values", "mpmath.besselj(0, x)", [float(mpmath.besselj(0, mpmath.mpf(x))) for x in bessel_j_points])
table("besselJ1Values", "mpmath.besselj(1, x)", [float(mpmath.besselj(1, mpmath.mpf(x))) for x in bessel_j_points])
jn_cases = [(1.5, 2), (10.0, 3), (40.0, 30), (3.0, 7), (0.2, 5), (25.0, 40), (5.0, -3), (-6.0, 3), (-6.0, 4),
            (60.0, 10), (100.0, 45)]
table("besselJnCases", "(x, n) pairs for Jn", [v for case in jn_cases for v in case])
table("besselJnValues", "scipy.special.jv(n, x)", [scipy.special.jv(n, x) for x, n in jn_cases])
gamma_p_cases = [(1.0, 1.0), (1.0, 2.0), (2.5, 3.0), (0.5, 0.1), (10.0, 5.0), (10.0, 25.0), (100.0, 90.0)]
table("gammaPCases", "(a, x) pairs for P(a, x)", [v for case in gamma_p_cases for v in case])
table("gammaPValues", "scipy.special.gammainc(a, x)", [scipy.special.gammainc(a, x) for a, x in gamma_p_cases])
beta_cases = [(0.25, 1.0, 1.0), (0.5, 3.0, 3.0), (0.3, 2.0, 5.0), (0.9, 2.0, 5.0), (0.05, 0.5, 0.5),
              (0.6, 30.0, 20.0), (0.2, 1.5, 8.0)]
table("betaCases", "(x, a, b) triples for I_x(a, b)", [v for case in beta_cases for v in case])
table("betaValues", "scipy.special.betainc(a, b, x)", [scipy.special.betainc(a, b, x) for x, a, b in beta_cases])
normal_p = [0.001, 0.02, 0.02425, 0.1, 0.5, 0.8, 0.975, 0.99, 0.9999]
table("inverseNormalPoints", "probabilities", normal_p)
table("inverseNormalValues", "scipy.stats.norm.ppf of the probabilities rounded to float",
      scipy.stats.norm.ppf(np.float32(normal_p).astype(float)))

# Linear algebra.
matrix3 = np.array([[2.0, -1.0, 0.5], [1.5, 3.0, -2.0], [-0.5, 4.0, 1.0]])
rhs3 = np.array([[1.0, 0.0], [-2.0, 1.0], [3.5, 2.0]])
table("matrix3", "a 3 × 3 matrix, row-major", matrix3)
table("matrix3Rhs", "two right-hand sides, 3 × 2", rhs3)
table("matrix3Determinant", "numpy.linalg.det", [np.linalg.det(matrix3)])
table("matrix3Solution", "numpy.linalg.solve, 3 × 2", np.linalg.solve(matrix3, rhs3))

# Chebyshev series: numpy's conversions (c[0] at full weight, as the toolbox).
power_series = np.array([0.5, -1.0, 2.0, 0.75, -0.25, 1.5])
table("powerSeries", "a power series of degree 5", power_series)
table("powerAsChebyshev", "numpy.polynomial.chebyshev.poly2cheb", np.polynomial.chebyshev.poly2cheb(power_series))

# Linear prediction. The polynomial solves the Toeplitz normal equations
# (scipy.linalg.solve_toeplitz); the reflections come from the step-down
# recursion of that polynomial; the residual is r[0] + Σ a[i]·r[i].
def prediction(r, order):
    a = np.concatenate([[1.0], -scipy.linalg.solve_toeplitz(r[:order], r[1:order + 1])])
    reflections = []
    step = a.copy()
    for p in range(order, 0, -1):
        k = step[p]
        reflections.append(k)
        step = (step[:p] - k * step[p:0:-1]) / (1 - k * k)
    return a, reflections[::-1], (r[0] + np.dot(a[1:], r[1:order + 1])) / r[0]


levinson_r = np.array([2.0, 1.2, 0.5, 0.1])
levinson_a, levinson_k, levinson_residual = prediction(levinson_r, 3)
table("levinsonPoly", "A(z) of r = [2, 1.2, 0.5, 0.1], order 3", levinson_a)
table("levinsonReflections", "its reflection coefficients", levinson_k)
table("levinsonResidual", "its residual energy over r[0]", [levinson_residual])
lpc_n = np.arange(32)
lpc_x = (np.sin(2 * np.pi * 0.1 * lpc_n) + 0.5 * np.sin(2 * np.pi * 0.23 * lpc_n + 0.3)
         + 0.1 * np.cos(2 * np.pi * 0.37 * lpc_n))
lpc_r = np.correlate(lpc_x, lpc_x, "full")[31:36]
lpc_a, _, _ = prediction(lpc_r, 4)
table("lpcSignal", "sin(2π·0.1n) + 0.5 sin(2π·0.23n + 0.3) + 0.1 cos(2π·0.37n), n = 0..31", lpc_x)
table("lpcPoly", "order 4 by solve_toeplitz over numpy.correlate lags 0..4", lpc_a)


def line_spectral_frequencies(a):
    order = len(a) - 1
    extended = np.concatenate([a, [0.0]])
    angles = []
    for poly in (extended + extended[::-1], extended - extended[::-1]):
        roots = np.roots(poly)
        angles += [np.angle(z) for z in roots if 1e-9 < np.angle(z) < np.pi - 1e-9]
    return np.sort(angles)[:order] / (2 * np.pi)


impulse32 = np.zeros(32)
impulse32[0] = 1
table("lpcLsf", "angles of the roots of A(z) ± z^-5·A(1/z) in (0, π), over 2π", line_spectral_frequencies(lpc_a))
table("lpcImpulse", "scipy.signal.lfilter([1], A, impulse) for 32 samples", scipy.signal.lfilter([1.0], lpc_a, impulse32))

# Mel coefficients: the triangle bank on ln(1 + f/700) with integer edges,
# natural logarithms and the unnormalised DCT-II. No edge position lies near
# a rounding step, so the float edges of the routine are these.
mel_bins, mel_bands, mel_coeffs, mel_rate, mel_high, mel_low = 256, 18, 13, 16000.0, 7500.0, 60.0
mel_spectrum = 1.0 + 0.5 * np.cos(np.arange(mel_bins + 1) * 0.11) + np.exp(-np.arange(mel_bins + 1) / 60.0)
mel_a, mel_b = np.log(mel_low / 700 + 1), np.log(mel_high / 700 + 1)
mel_positions = (np.exp(mel_a + np.arange(mel_bands + 2) * (mel_b - mel_a) / (mel_bands + 1)) - 1) \
    * (mel_bins * 1400 / mel_rate) + 0.5
assert np.all(np.minimum(mel_positions % 1, 1 - mel_positions % 1) > 0.05), "an edge lies near a rounding step"
mel_edges = np.clip(np.trunc(mel_positions).astype(int), 0, mel_bins)
mel_energy = []
for j in range(1, mel_bands + 1):
    lo, c, hi = mel_edges[j - 1], mel_edges[j], mel_edges[j + 1]
    total = sum(mel_spectrum[k] * (k - lo + 1) / (c - lo + 1) for k in range(lo, c + 1))
    total += sum(mel_spectrum[k] * (1 - (k - c) / (hi - c + 1)) for k in range(c + 1, hi + 1))
    mel_energy.append(total)
mel_log = np.log(np.clip(mel_energy, 1e-10 * max(mel_energy), max(mel_energy)))
mel_result = [np.sum(mel_log)] + [np.sum(mel_log * np.cos((2 * np.arange(mel_bands) + 1) * i * np.pi / (2 * mel_bands)))
                                  for i in range(1, mel_coeffs)]
table("melSpectrum", "1 + 0.5 cos(0.11k) + e^(-k/60), k = 0 .. 256", mel_spectrum)
table("melCoefficients", "18 bands from 60 to 7500 Hz at 16 kHz, 13 coefficients", mel_result)

lines = [
    "#pragma once",
    "",
    f"// Generated by make_reference.py from numpy {np.__version__} and scipy {scipy.__version__}; do not edit.",
    "",
    "namespace toolbox::reference",
    "{",
]
for name, comment, values in tables:
    lines.append("")
    lines.append(f"// {comment}")
    lines.append(f"inline constexpr double {name}[] = {{")
    for start in range(0, len(values), 4):
        lines.append("    " + ", ".join(repr(v) for v in values[start:start + 4]) + ",")
    lines.append("};")
lines += ["", "} // namespace toolbox::reference", ""]

header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ToolboxReference.h")
with open(header, "w") as out:
    out.write("\n".join(lines))
# The repository's format applies to the generated header too.
if shutil.which("clang-format"):
    subprocess.run(["clang-format", "-i", header], check=True)
