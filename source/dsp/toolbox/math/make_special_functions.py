#!/usr/bin/python3
"""Writes SpecialFunctionCoefficients.h, the polynomial tables of
errorFunctionD, logGammaD, besselJ0D and besselJ1D.

Run once after changing a segment: /usr/bin/python3 make_special_functions.py
(Debian: apt-get install python3-mpmath). The build uses only the header.

Every polynomial is evaluated by Horner's rule in double, highest coefficient
first, in the variable named beside its table. Rows whose constant term is a
stated function value at the segment's origin (u = 0) are fitted with that
term fixed: (f(u) - f(0)) / u is interpolated at Chebyshev nodes of the range
the row serves, computed with 50 digits and rounded to double. The other rows
interpolate f itself. The first rows of the small-argument erf table and of
the reciprocal-gamma table are given and kept as they are. The script
evaluates each function the way the library does, in double, compares it with
mpmath and refuses to write a header that misses its bound.
"""

import math
import os
import shutil
import subprocess

import mpmath

mpmath.mp.dps = 50


def chebyshev_nodes(lo, hi, count):
    return [mpmath.mpf(lo + hi) / 2 + mpmath.mpf(hi - lo) / 2 * mpmath.cos(mpmath.pi * (2 * i + 1) / (2 * count))
            for i in range(count)]


def solve_lowest_first(target, nodes, count):
    matrix = mpmath.matrix([[t ** j for j in range(count)] for t in nodes])
    values = mpmath.matrix([target(t) for t in nodes])
    return list(mpmath.lu_solve(matrix, values))


def fit(target, lo, hi, degree):
    """Highest-first double coefficients interpolating target at Chebyshev nodes."""
    lowest_first = solve_lowest_first(target, chebyshev_nodes(lo, hi, degree + 1), degree + 1)
    return [float(c) for c in reversed(lowest_first)]


def fit_through_origin(target, lo, hi, degree):
    """As fit, with the constant term fixed to target(0) rounded to double."""
    constant = mpmath.mpf(float(target(mpmath.mpf(0))))

    def slope(u):
        # An odd node count puts a node on the origin: there the quotient's
        # limit, the derivative.
        if abs(u) < mpmath.mpf(10) ** -40:
            return mpmath.diff(target, 0)
        return (target(u) - constant) / u

    rest = solve_lowest_first(slope, chebyshev_nodes(lo, hi, degree), degree)
    return [float(c) for c in reversed(rest)] + [float(constant)]


def horner(coefficients, t):
    result = 0.0
    for c in coefficients:
        result = result * t + c
    return result


def worst_error(evaluate, exact, points, floor):
    """The largest error relative to max(|exact|, floor); absolute for no floor."""
    worst, worst_at = 0.0, 0.0
    for x in points:
        want = exact(mpmath.mpf(x))
        error = abs(mpmath.mpf(evaluate(x)) - want)
        scale = 1 if floor is None else max(abs(want), floor)
        if scale > 0:
            error /= scale
        if float(error) > worst:
            worst, worst_at = float(error), x
    return worst, worst_at


def grid(lo, hi, step):
    count = int(round((hi - lo) / step))
    return [lo + i * step for i in range(count + 1)]


def check(name, evaluate, exact, points, bound, floor=0):
    worst, worst_at = worst_error(evaluate, exact, points, floor)
    print(f"{name}: largest error {worst:.3e} at x = {worst_at}")
    if worst >= bound:
        raise SystemExit(f"{name} misses its bound of {bound}")
    return worst


# erf: t·A_k(u) for w = t² in [k, k + 1), u = w - k; then 1 - B_k(u)^16 for
# t in [k, k + 1), u = t - k, k = 2 .. 6.
ERF_ROW0 = [5.958930743e-11, -1.13739022964e-09, 1.466005199839e-08, -1.635035446196e-07, 1.6461004480962e-06,
            -1.492559551950604e-05, 0.00012055331122299264, -0.0008548326981129666, 0.005223977624823223,
            -0.026866170645077334, 0.11283791670954882, -0.3761263890318375, 1.1283791670955126]
erf_small = [ERF_ROW0] + [
    fit_through_origin(lambda u, k=k: mpmath.erf(mpmath.sqrt(k + u)) / mpmath.sqrt(k + u), 0, min(1.0, 4.84 - k), 12)
    for k in range(1, 5)]
erf_large = [fit_through_origin(lambda u, k=k: mpmath.erfc(k + u) ** (mpmath.mpf(1) / 16), 0, min(1.0, 6.9 - k), 12)
             for k in range(2, 7)]


def error_function(x):
    t = abs(x)
    if t < 2.2:
        w = t * t
        k = math.floor(w)
        result = t * horner(erf_small[k], w - k)
    elif t < 6.9:
        k = math.floor(t)
        q = horner(erf_large[k - 2], t - k)
        q = q * q
        q = q * q
        q = q * q
        q = q * q
        result = 1.0 - q
    else:
        result = 1.0
    return -result if x < 0 else result


# logGammaD: -ln(t·R(t)) below 0.5 (R ≈ 1/Γ(t + 1), unshifted t); the middle
# table in u = y - (floor(y) + 0.5), y = t - 4.5/(t + 0.5); the upper table in
# u = t - (k + 0.5).
GAMMA_ROW0 = [9.967270908702825e-05, -0.00019831672170162227, -0.0011708531534962581, 0.007220128109483195,
              -0.00962213009367803, -0.04219772092994235, 0.1665386106524361, -0.04200263501129018,
              -0.6558780715206193, 0.5772156649015352, 1.0]


def t_of_y(y):
    return ((y - mpmath.mpf(0.5)) + mpmath.sqrt((mpmath.mpf(0.5) - y) ** 2 + 4 * (mpmath.mpf(4.5) + y / 2))) / 2


gamma_reciprocal = [GAMMA_ROW0, fit(lambda t: 1 / mpmath.gamma(t + 1), 0.25, 0.5, 10)]
gamma_middle = [fit_through_origin(lambda u, j=j: mpmath.loggamma(t_of_y(j - mpmath.mpf(3.5) + u)), -0.5, 0.5, 13)
                for j in range(7)]
gamma_upper = [fit_through_origin(lambda u, k=k: mpmath.loggamma(k + mpmath.mpf(0.5) + u), -0.5, 0.5, 12)
               for k in range(3, 8)]


def log_gamma(x):
    t = abs(x)
    if t < 0.5:
        return -math.log(t * horner(gamma_reciprocal[0 if t < 0.25 else 1], t))
    if t < 3.5:
        y = t - 4.5 / (t + 0.5)
        fy = math.floor(y)
        return horner(gamma_middle[int(fy) + 4], y - (fy + 0.5))
    if t < 8:
        k = math.floor(t)
        return horner(gamma_upper[k - 3], t - (k + 0.5))
    w = 1.0 / t
    v = w * w
    s = ((((((-0.0016331235920050082 * v + 0.0008364453370338596) * v - 0.0005951894757572819) * v
            + 0.0007936505750541542) * v - 0.0027777777773546303) * v + 0.08333333333333309) * w
         + 0.9189385332046728)
    return (t - 0.5) * math.log(t) - t + s


# J0 and J1: polynomials in w = x²/16 about k + 0.5 below 8.5, in t about
# k + 0.5 below 12.5, and beyond, in v = (24/t)², the amplitude P(v) and the
# phase Q(v) of J = √w·P·cos(Q·w - π/4 + t) (J1: sin).
J0_SMALL = [-2.3655394e-12, 4.70889868e-10, -6.78167892231e-08, 6.7816840038636e-06, -0.0004340277777716935,
            0.01562499999999924, -0.24999999999999997, 1.0]
J1_SMALL = [-1.4810349e-13, 3.363594618e-11, -5.65140051697e-9, 6.7816840144764e-7, -5.425347222188379e-5,
            0.0026041666666666245, -0.0625, 0.5]


def amplitude_and_phase(order, t):
    j, y = mpmath.besselj(order, t), mpmath.bessely(order, t)
    phase = mpmath.atan2(y, j)
    centre = t - (2 * order + 1) * mpmath.pi / 4
    phase += 2 * mpmath.pi * mpmath.nint((centre - phase) / (2 * mpmath.pi))
    return mpmath.sqrt(j * j + y * y), phase


def bessel_tables(order):
    if order == 0:
        middle_target = lambda w: mpmath.besselj(0, 4 * mpmath.sqrt(w))
    else:
        middle_target = lambda w: mpmath.besselj(1, 4 * mpmath.sqrt(w)) / (4 * mpmath.sqrt(w)) if w != 0 else 0.5
    middle = [fit_through_origin(lambda u, k=k: middle_target(k + mpmath.mpf(0.5) + u), -0.5, 0.5, 12)
              for k in range(5)]
    upper = [fit_through_origin(lambda u, k=k: mpmath.besselj(order, k + mpmath.mpf(0.5) + u), -0.5, 0.5, 13)
             for k in range(8, 13)]
    # sin θ = cos(θ - π/2): the J1 phase is carried a quarter turn on.
    shift = 0 if order == 0 else mpmath.pi / 2

    def amplitude(v):
        w = mpmath.sqrt(v)
        return amplitude_and_phase(order, 24 / w)[0] / mpmath.sqrt(w)

    def phase(v):
        w = mpmath.sqrt(v)
        t = 24 / w
        return (amplitude_and_phase(order, t)[1] + shift + mpmath.pi / 4 - t) / w

    asymptotic = [fit(amplitude, k, min(k + 1, (24 / 12.5) ** 2), 6) + fit(phase, k, min(k + 1, (24 / 12.5) ** 2), 5)
                  for k in range(4)]
    return middle, upper, asymptotic


j0_middle, j0_upper, j0_asymptotic = bessel_tables(0)
j1_middle, j1_upper, j1_asymptotic = bessel_tables(1)


def bessel(order, x):
    t = abs(x)
    if t < 1:
        w = x * x
        value = horner(J0_SMALL, w) if order == 0 else t * horner(J1_SMALL, w)
    elif t < 8.5:
        w = x * x * 0.0625
        k = int(w)
        value = horner((j0_middle if order == 0 else j1_middle)[k], w - (k + 0.5))
        if order == 1:
            value *= t
    elif t < 12.5:
        k = int(t)
        value = horner((j0_upper if order == 0 else j1_upper)[k - 8], t - (k + 0.5))
    else:
        w = 24.0 / t
        v = w * w
        row = (j0_asymptotic if order == 0 else j1_asymptotic)[int(v)]
        theta = horner(row[7:], v) * w - 0.7853981633974483 + t
        value = math.sqrt(w) * horner(row[:7], v) * (math.cos(theta) if order == 0 else math.sin(theta))
    return -value if order == 1 and x < 0 else value


# Relative errors, for logGammaD relative to max(|ln Γ|, 1) (its zeros at 1
# and 2 allow no relative bound), for the Bessel functions absolute.
results = {
    "erf": check("errorFunctionD", error_function, mpmath.erf, grid(0.0, 7.5, 0.0009765625), 1e-15),
    "gamma": check("logGammaD", log_gamma, mpmath.loggamma, grid(0.0009765625, 30.0, 0.0009765625), 1e-15, 1),
    "j0": check("besselJ0D", lambda x: bessel(0, x), lambda x: mpmath.besselj(0, x),
                grid(0.0, 40.0, 0.0009765625) + grid(40.0, 400.0, 0.125), 3e-15, None),
    "j1": check("besselJ1D", lambda x: bessel(1, x), lambda x: mpmath.besselj(1, x),
                grid(0.0, 40.0, 0.0009765625) + grid(40.0, 400.0, 0.125), 3e-15, None),
}


def rows(name, segments, first, comment):
    lines = [f"inline constexpr double {name}[{len(segments)}][{len(segments[0])}] = {{"]
    for index, coefficients in enumerate(segments):
        lines.append(f"    // {comment} = {first + index}")
        lines.append("    { " + ", ".join(repr(c) for c in coefficients) + " },")
    lines.append("};")
    return lines


lines = [
    "#pragma once",
    "",
    "// Generated by make_special_functions.py; do not edit. Coefficients highest",
    "// power first. Largest errors against mpmath: errorFunctionD",
    f"// {results['erf']:.1e} relative, logGammaD {results['gamma']:.1e} relative to max(|ln Γ|, 1),",
    f"// besselJ0D {results['j0']:.1e} and besselJ1D {results['j1']:.1e} absolute.",
    "",
    "namespace toolbox::special_functions",
    "{",
    "",
    "// erf(t)/t at w = t², in u = w - k, k = floor(w) = 0 .. 4.",
] + rows("erfSmall", erf_small, 0, "k") + [
    "",
    "// erfc(t)^(1/16) in u = t - k, k = floor(t) = 2 .. 6.",
] + rows("erfLarge", erf_large, 2, "k") + [
    "",
    "// 1/Γ(t + 1) in t: t < 0.25, then 0.25 <= t < 0.5.",
] + rows("gammaReciprocal", gamma_reciprocal, 0, "row") + [
    "",
    "// ln Γ in u = y - (floor(y) + 0.5), y = t - 4.5/(t + 0.5), j = floor(y) + 4.",
] + rows("gammaMiddle", gamma_middle, 0, "j") + [
    "",
    "// ln Γ in u = t - (k + 0.5), k = floor(t) = 3 .. 7.",
] + rows("gammaUpper", gamma_upper, 3, "k") + [
    "",
    "// J0(4·√w) in u = w - (k + 0.5), w = x²/16, k = trunc(w).",
] + rows("j0Middle", j0_middle, 0, "k") + [
    "",
    "// J0 in u = t - (k + 0.5), k = trunc(t) = 8 .. 12.",
] + rows("j0Upper", j0_upper, 8, "k") + [
    "",
    "// v = (24/t)², k = trunc(v): amplitude P(v) (7 terms), then phase Q(v) (6 terms).",
] + rows("j0Asymptotic", j0_asymptotic, 0, "k") + [
    "",
    "// J1(z)/z at z = 4·√w in u = w - (k + 0.5), w = x²/16, k = trunc(w).",
] + rows("j1Middle", j1_middle, 0, "k") + [
    "",
    "// J1 in u = t - (k + 0.5), k = trunc(t) = 8 .. 12.",
] + rows("j1Upper", j1_upper, 8, "k") + [
    "",
    "// As for J0, the phase a quarter turn on (J1 = √w·P·sin θ).",
] + rows("j1Asymptotic", j1_asymptotic, 0, "k") + [
    "",
    "} // namespace toolbox::special_functions",
    "",
]
header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "SpecialFunctionCoefficients.h")
with open(header, "w") as out:
    out.write("\n".join(lines))
if shutil.which("clang-format"):
    subprocess.run(["clang-format", "-i", header], check=True)
