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
import scipy.signal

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
