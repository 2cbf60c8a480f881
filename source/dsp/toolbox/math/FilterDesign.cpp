/*
 * Computes filter coefficients along two routes, writing only into arrays the caller supplies and
 * keeping no state between calls. The direct route turns a corner given as a fraction of the
 * sample rate into normalised digital first-order or biquad coefficients. The cascade route starts
 * from a prototype that lists a corner multiplier and a Q per section, scales or splits those into
 * real corner frequencies, builds an analog polynomial pair for each section, and maps it to z
 * with the bilinear step. For digital corners to land where asked, the rate given to the scaling
 * step and the k given to the bilinear step must be the same number.
 */
#include "FilterDesign.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace toolbox
{
namespace
{

constexpr float piFloat = 3.1415927f;
constexpr float twoPiFloat = 6.2831855f;
constexpr float ln10Float = 2.3025851f;
constexpr double ln10 = 2.302585092994046;

} // namespace

// f is the corner divided by the sample rate, so w is half the digital corner angle and tan w is
// the prewarped analog corner. Output is b[0] + b[1]·z^-1 over 1 + a[1]·z^-1.
void filterDesignFirstOrder (float* a, float* b, float f, FilterType type, float gainDb) noexcept
{
    const float w = f * piFloat;
    const float sinW = std::sin (w), cosW = std::cos (w);
    // Dividing through by cos w keeps g finite near f = 0.5, where tan w blows up. At f = 0.25
    // sine equals cosine, so g = 1 and the low-pass becomes a[1] = 0 with b = 0.5, 0.5.
    const float g = 2.0f * sinW / (cosW + sinW); // (tan w - 1)/(tan w + 1) + 1
    // This is 10^(dB/40), the square root of the amplitude gain, so gain * gain is the full
    // 10^(dB/20).
    const float gain = std::exp (gainDb * ln10Float / 40.0f);
    const float k = std::tan (w) / gain;
    const float shelf = gain * gain * k;
    a[0] = 1.0f;
    switch (type)
    {
        case FilterType::lowpass:
            a[1] = g - 1.0f;
            b[0] = 0.5f * g;
            b[1] = 0.5f * g;
            break;
        case FilterType::highpass:
            a[1] = g - 1.0f;
            b[0] = 1.0f - 0.5f * g;
            b[1] = -(1.0f - 0.5f * g);
            break;
        // At DC the ratio is shelf / k = gain², the full shelf gain; at Nyquist the terms reduce
        // to 1.
        case FilterType::lowShelf:
            a[1] = (k - 1.0f) / (k + 1.0f);
            b[0] = (shelf + 1.0f) / (k + 1.0f);
            b[1] = (shelf - 1.0f) / (k + 1.0f);
            break;
        case FilterType::highShelf:
            a[1] = (1.0f - k) / (k + 1.0f);
            b[0] = (shelf + 1.0f) / (k + 1.0f);
            b[1] = (1.0f - shelf) / (k + 1.0f);
            break;
        // The numerator is the denominator reversed, which keeps the magnitude at 1 for every
        // frequency.
        case FilterType::allpass:
            a[1] = g - 1.0f;
            b[0] = g - 1.0f;
            b[1] = 1.0f;
            break;
        // Band-pass, notch and peak have no first-order case and end up here as a plain
        // pass-through.
        default:
            a[1] = 0.0f;
            b[0] = 1.0f;
            b[1] = 0.0f;
            break;
    }
}

// f is again a fraction of the sample rate. A positive q is a Q; otherwise -q is a bandwidth in
// octaves. Both are brought to octaves first so that one formula for alpha serves all types.
void filterDesignBiquad (double* a, double* b, float f, float q, FilterType type, float gainDb) noexcept
{
    const double w0 = 6.283185307179586 * double (f);
    const double s = std::sin (w0), c = std::cos (w0);

    double bandwidth; // octaves
    if (q > 0.0f)
    {
        const float h = 0.5f / q;
        // The logarithm is asinh(1 / 2Q) and 2.88539 is 2 / ln 2. Q = 0.7071 gives about 1.9
        // octaves. For the low-pass, high-pass and shelves the sinh below undoes this exactly,
        // leaving alpha = sin(w0) / 2Q.
        bandwidth = 2.88539f * std::log (std::sqrt (h * h + 1.0f) + h);
    }
    else
    {
        bandwidth = -q;
    }
    // w0 / s widens the band to offset the bilinear transform's squeeze near Nyquist, while the
    // cubic term limits very wide bands as w0 rises. Both fade out at low frequencies. f must lie
    // strictly between 0 and 0.5: at 0 the quotient is 0/0, and at 0.5 the sine vanishes.
    if (type == FilterType::bandpass || type == FilterType::notch || type == FilterType::peak ||
        type == FilterType::allpass)
        bandwidth = (w0 / s) / (0.03225 * w0 * w0 * w0 + 1.0 / bandwidth);
    const double alpha = s * std::sinh (0.34657359027997264 * bandwidth);

    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type)
    {
        case FilterType::lowpass:
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        case FilterType::bandpass:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        case FilterType::highpass:
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        case FilterType::notch:
            b0 = 1;
            b1 = -2 * c;
            b2 = 1;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        case FilterType::lowShelf:
        case FilterType::highShelf:
        {
            // root is 10^(dB/80) and g is 10^(dB/40). The numerator and denominator each take a
            // share, so the shelf plateau reaches g² = 10^(dB/20) and the far side stays at 1.
            const double root = std::exp (double (gainDb) * ln10 / 80);
            const double g = root * root;
            const double beta = 2 * root * alpha;
            if (type == FilterType::lowShelf)
            {
                b0 = g * ((g + 1) - (g - 1) * c + beta);
                b1 = 2 * g * ((g - 1) - (g + 1) * c);
                b2 = g * ((g + 1) - (g - 1) * c - beta);
                a0 = (g + 1) + (g - 1) * c + beta;
                a1 = -2 * ((g - 1) + (g + 1) * c);
                a2 = (g + 1) + (g - 1) * c - beta;
            }
            else
            {
                b0 = g * ((g + 1) + (g - 1) * c + beta);
                b1 = -2 * g * ((g - 1) + (g + 1) * c);
                b2 = g * ((g + 1) + (g - 1) * c - beta);
                a0 = (g + 1) - (g - 1) * c + beta;
                a1 = 2 * ((g - 1) - (g + 1) * c);
                a2 = (g + 1) - (g - 1) * c - beta;
            }
            break;
        }
        case FilterType::peak:
        {
            // At the centre the response is (alpha·g) / (alpha / g) = g², the full gain. Negating
            // gainDb swaps numerator and denominator, so a boost and an equal cut with the same f
            // and q cancel.
            const double g = std::exp (double (gainDb) * ln10 / 40);
            b0 = 1 + alpha * g;
            b1 = -2 * c;
            b2 = 1 - alpha * g;
            a0 = 1 + alpha / g;
            a1 = -2 * c;
            a2 = 1 - alpha / g;
            break;
        }
        case FilterType::allpass:
            b0 = 1 - alpha;
            b1 = -2 * c;
            b2 = 1 + alpha;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        default:
            break;
    }
    // An unhandled type keeps the initial values b0 = a0 = 1 and passes the signal unchanged.
    const double norm = 1 / a0;
    b[0] = b0 * norm;
    b[1] = b1 * norm;
    b[2] = b2 * norm;
    a[0] = 1;
    a[1] = a1 * norm;
    a[2] = a2 * norm;
}

// Coefficients run in ascending powers of s, (b[0] + b[1]·s) / (a[0] + a[1]·s), the order
// filterDesignBilinear reads. f is used as given, without prewarping.
void filterDesignAnalogFirstOrder (float* a, float* b, float f, FilterType type, float gainDb) noexcept
{
    const float omega = twoPiFloat * f;
    const float gain = std::exp (gainDb * ln10Float / 40.0f);
    a[1] = 1.0f;
    switch (type)
    {
        case FilterType::lowpass:
            a[0] = omega;
            b[0] = omega;
            b[1] = 0.0f;
            break;
        case FilterType::highpass:
            a[0] = omega;
            b[0] = 0.0f;
            b[1] = 1.0f;
            break;
        // The square root of the gain moves the pole down and the zero up from omega, so the DC
        // ratio is gain² and omega stays the geometric middle of the transition.
        case FilterType::lowShelf:
            a[0] = omega / gain;
            b[0] = omega * gain;
            b[1] = 1.0f;
            break;
        case FilterType::highShelf:
            a[0] = omega * gain;
            b[0] = omega * gain;
            b[1] = gain * gain;
            break;
        case FilterType::allpass:
            a[0] = omega;
            b[0] = -omega;
            b[1] = 1.0f;
            break;
        default:
            a[0] = 1.0f;
            b[0] = 1.0f;
            b[1] = 1.0f;
            break;
    }
}

void filterDesignAnalogSecondOrder (float* a, float* b, float f, float q, FilterType type, float gainDb) noexcept
{
    // With q <= 0, -q is a bandwidth in octaves: q = -1 gives 2·sinh(0.3466) = 0.7071, the same as
    // Q = 1.414. A q of 0 therefore means no damping, not a real pole.
    const float e = q > 0.0f ? 1.0f / q : 2.0f * std::sinh (-0.3465736f * q); // 1/Q
    const float omega = twoPiFloat * f;
    const float omega2 = omega * omega;
    const float damping = e * omega;
    a[2] = 1.0f;
    // The denominator s² + damping·s + omega² is set up front; the shelves, the peak and the
    // default case overwrite parts of it below.
    a[0] = omega2;
    a[1] = damping;
    switch (type)
    {
        case FilterType::lowpass:
            b[0] = omega2;
            b[1] = 0.0f;
            b[2] = 0.0f;
            break;
        case FilterType::bandpass:
            b[0] = 0.0f;
            b[1] = damping;
            b[2] = 0.0f;
            break;
        case FilterType::highpass:
            b[0] = 0.0f;
            b[1] = 0.0f;
            b[2] = 1.0f;
            break;
        case FilterType::notch:
            b[0] = omega2;
            b[1] = 0.0f;
            b[2] = 1.0f;
            break;
        case FilterType::lowShelf:
        case FilterType::highShelf:
        {
            const float root = std::exp (gainDb * ln10Float / 80.0f);
            const float gain = root * root;
            if (type == FilterType::lowShelf)
            {
                b[0] = gain * omega2;
                b[1] = damping * root;
                b[2] = 1.0f;
                a[0] = omega2 / gain;
                a[1] = damping * root / gain;
            }
            else
            {
                b[0] = gain * omega2;
                b[1] = gain * damping * root;
                b[2] = gain * gain;
                a[0] = gain * omega2;
                a[1] = damping * root;
            }
            break;
        }
        case FilterType::peak:
        {
            const float gain = std::exp (gainDb * ln10Float / 40.0f);
            b[0] = omega2;
            b[1] = damping * gain;
            b[2] = 1.0f;
            a[1] = damping / gain;
            break;
        }
        case FilterType::allpass:
            b[0] = omega2;
            b[1] = -damping;
            b[2] = 1.0f;
            break;
        default:
            b[0] = b[1] = b[2] = 1.0f;
            a[0] = a[1] = 1.0f;
            break;
    }
}

// Fills (n + 1) / 2 sections. The poles sit evenly on the unit circle, so all multipliers are 1
// and only Q varies with the angle. n = 4 gives Q = 0.541 and 1.307.
void filterDesignButterworth (float* freqs, float* qs, int n) noexcept
{
    if (n < 1)
        return;
    float theta0 = 0.5f;
    if (n % 2 == 1)
    {
        // An odd order has one real pole, stored last. Its Q of 0 marks a section meant for the
        // first-order design. The pairs then start a whole angular step from the axis instead of
        // half a step.
        freqs[(n - 1) / 2] = 1.0f;
        qs[(n - 1) / 2] = 0.0f;
        theta0 = 1.0f;
    }
    for (int k = 0; k < n / 2; ++k)
    {
        freqs[k] = 1.0f;
        qs[k] = 0.5f / std::cos ((piFloat / float (n)) * (theta0 + float (k)));
    }
}

void filterDesignBessel (float* freqs, float* qs, int n) noexcept
{
    // Rows of (multiplier, Q) for orders 1 .. 10, 3 dB down at multiplier 1.
    static constexpr float table[10][5][2] = {
        { { 1.0f, 0.0f } },
        { { 1.2736f, 0.5773f } },
        { { 1.4524f, 0.6910f }, { 1.3270f, 0.0f } },
        { { 1.4192f, 0.5219f }, { 1.5912f, 0.8055f } },
        { { 1.5611f, 0.5635f }, { 1.7607f, 0.9165f }, { 1.5069f, 0.0f } },
        { { 1.6060f, 0.5103f }, { 1.6913f, 0.6112f }, { 1.9071f, 1.0234f } },
        { { 1.7174f, 0.5324f }, { 1.8235f, 0.6608f }, { 2.0507f, 1.1262f }, { 1.6853f, 0.0f } },
        { { 1.7837f, 0.5060f }, { 1.8376f, 0.5596f }, { 1.9591f, 0.7109f }, { 2.1953f, 1.2258f } },
        { { 1.8794f, 0.5197f }, { 1.9488f, 0.5894f }, { 2.0815f, 0.7606f }, { 2.3235f, 1.3220f }, { 1.8575f, 0.0f } },
        { { 1.9490f, 0.5040f },
          { 1.9870f, 0.5380f },
          { 2.0680f, 0.6200f },
          { 2.2110f, 0.8100f },
          { 2.4850f, 1.4150f } },
    };
    // The caller's arrays hold ⌈n/2⌉ sections, so nothing fits for n <= 0.
    if (n < 1)
        return;
    // Orders above 10 reuse the tenth-order row, which has five sections.
    const int order = n <= 9 ? n : 10;
    const int rowSections = (order + 1) / 2;
    for (int k = 0; k < rowSections; ++k)
    {
        freqs[k] = table[order - 1][k][0];
        qs[k] = table[order - 1][k][1];
    }
    // Sections beyond the row become first-order ones cornered at the top of the float range, so
    // the prototype gains next to no extra slope. n = 12 fills index 5 alone; for n <= 10 the loop
    // does not run.
    for (int k = rowSections; k <= (n - 1) / 2; ++k)
    {
        freqs[k] = FLT_MAX;
        qs[k] = 0.0f;
    }
}

// Multiplier 1 is the edge of the ripple band, not the 3 dB point. The sign of rippleDb is
// dropped, but it must not be 0, since epsilon would be 0 and its reciprocal infinite.
void filterDesignChebyshev (float* freqs, float* qs, float rippleDb, int n) noexcept
{
    if (n < 1)
        return;
    const float ripple = std::fabs (rippleDb);
    const float epsilon = std::sqrt (std::exp (ripple * 0.23025851f) - 1.0f);
    // v is asinh(1 / epsilon) / n. Its sinh and cosh are the half axes of the ellipse the poles
    // lie on.
    const float v = std::log (std::sqrt (1.0f / (epsilon * epsilon) + 1.0f) + 1.0f / epsilon) / float (n);
    const float sh = std::sinh (v), ch = std::cosh (v);
    float theta0 = 0.5f;
    if (n % 2 == 1)
    {
        freqs[(n - 1) / 2] = sh;
        qs[(n - 1) / 2] = 0.0f;
        theta0 = 1.0f;
    }
    for (int k = 0; k < n / 2; ++k)
    {
        const float u = std::cos ((piFloat / float (n)) * (theta0 + float (k)));
        // The pole is at -sh·u ± i·ch·sqrt(1 - u²); with ch² - sh² = 1 its squared magnitude is
        // ch² - u². At 1 dB and n = 2 this gives a multiplier of 1.050 and Q = 0.957.
        const float m = std::sqrt (ch * ch - u * u);
        freqs[k] = m;
        qs[k] = m * 0.5f / (u * sh);
    }
}

namespace
{

float cutoffScale (float fc, float rate) noexcept
{
    // Prewarps so that the bilinear transform brings the corner back to fc: 12000 at a rate of
    // 48000 becomes about 15279. fc must stay below rate / 2. A rate of 0 or less selects an
    // analog design and leaves fc alone.
    return rate > 0.0f ? std::tan (fc * piFloat / rate) * (rate / piFloat) : fc;
}

} // namespace

float filterDesignScaleLowpass (float* freqs, float fc, int count, float rate) noexcept
{
    const float scale = cutoffScale (fc, rate);
    for (int k = 0; k < count; ++k)
        freqs[k] = scale * freqs[k];
    return scale;
}

float filterDesignScaleHighpass (float* freqs, float fc, int count, float rate) noexcept
{
    const float scale = cutoffScale (fc, rate);
    // Low-pass to high-pass inverts s, so each multiplier divides instead of multiplying; the Q
    // values carry over unchanged.
    for (int k = 0; k < count; ++k)
        freqs[k] = scale / freqs[k];
    return scale;
}

// n counts prototype sections, not the order. Each one becomes two in place, so all three arrays
// need room for 2n entries.
void filterDesignBandpass (float* freqs, float* qs, float* gains, float centre, float bandwidth, int n,
                           float rate) noexcept
{
    float x0 = centre, width = bandwidth;
    if (rate > 0.0f)
    {
        // Band edges whose difference is the bandwidth and whose geometric
        // mean is the centre, prewarped.
        const float d = std::sqrt (width * width + 4.0f * x0 * x0);
        // For a centre of 1000 and a bandwidth of 1500, d is 2500 and the edges are 2000 and 500.
        // The upper edge must stay below rate / 2 for the tangent to stay on its first branch.
        const float t = piFloat / rate;
        const float high = std::tan ((d + width) * t / 2.0f);
        const float low = std::tan ((d - width) * t / 2.0f);
        width = (high - low) * rate / piFloat;
        x0 = std::sqrt (high * low) * rate / piFloat;
    }
    // From the last section, so outputs 2k and 2k + 1 never overwrite an
    // input still to be read.
    for (int k = n - 1; k >= 0; --k)
    {
        const float multiplier = freqs[k], q = qs[k];
        if (q < 0.5f)
        {
            freqs[2 * k] = freqs[2 * k + 1] = x0;
            qs[2 * k] = x0 / width;
            qs[2 * k + 1] = 0.0f;
            gains[2 * k] = gains[2 * k + 1] = 1.0f;
            continue;
        }
        const float sectionWidth = width * multiplier;
        const float e = 4.0f * x0 * x0;
        const float m = e + sectionWidth * sectionWidth;
        // Replacing s by (s² + x0²) / (width·s) gives a quartic, and o is the square of the sum of
        // its two corner frequencies. For q >= 0.5, g is mathematically at least (e -
        // sectionWidth²)², so its root is real.
        const float g = m * m - e * sectionWidth * sectionWidth / (q * q);
        const float o = (std::sqrt (g) + m) / 2.0f;
        const float r = std::sqrt (o);
        const float t = std::sqrt (o - e);
        // r is the sum of the two corners and t their difference, so their product is e / 4 = x0²
        // and they straddle the centre geometrically: r = 2500 and t = 1500 give 500 and 2000.
        freqs[2 * k] = (r - t) * 0.5f;
        freqs[2 * k + 1] = (r + t) * 0.5f;
        qs[2 * k] = qs[2 * k + 1] = r * q / sectionWidth;
        // Both sections peak away from the centre, so each needs this factor for a unit-peak
        // band-pass pair to multiply out to the prototype's DC gain of 1 at x0.
        gains[2 * k] = gains[2 * k + 1] = r * q / x0;
    }
}

// Substitutes s = 2k·(z - 1) / (z + 1) into degree-n polynomials in ascending powers of s. Inputs
// and outputs hold n + 1 values each.
void filterDesignBilinear (double* aOut, double* bOut, const float* aIn, const float* bIn, int n, float k)
{
    if (n < 0)
        return;
    const double twoK = 2.0 * double (k);
    std::vector<double> t (static_cast<std::size_t> (n) + 1, 0.0);
    t[0] = 1.0;
    aOut[0] = aIn[0];
    bOut[0] = bIn[0];
    // Ascending powers of z: T = (2k)^j·(z - 1)^j, out = out·(z + 1) + in[j]·T.
    for (int j = 1; j <= n; ++j)
    {
        t[std::size_t (j)] = 0.0;
        // Going downwards lets t[i - 1] still hold its old value when t[i] needs it, which is also
        // why t[0] changes last.
        for (int i = j; i >= 1; --i)
            t[std::size_t (i)] = twoK * (t[std::size_t (i - 1)] - t[std::size_t (i)]);
        t[0] = twoK * -t[0];
        aOut[j] = 0.0;
        bOut[j] = 0.0;
        // Multiplying by z + 1 here gives earlier terms the power of (z + 1) they lack, clearing
        // the common denominator.
        for (int i = j; i >= 1; --i)
        {
            aOut[i] = aOut[i] + aOut[i - 1];
            bOut[i] = bOut[i] + bOut[i - 1];
        }
        for (int i = 0; i <= j; ++i)
        {
            aOut[i] += double (aIn[j]) * t[std::size_t (i)];
            bOut[i] += double (bIn[j]) * t[std::size_t (i)];
        }
    }
    // Coefficient j now multiplies z^-j; normalise so aOut[0] = 1.
    for (int i = 0, j = n; i < j; ++i, --j)
    {
        std::swap (aOut[i], aOut[j]);
        std::swap (bOut[i], bOut[j]);
    }
    // The divisor is the sum of aIn[j]·(2k)^j and must not be 0. A first-order low-pass with omega
    // = 2k arrives as a = 4k, 0 and b = 2k, 2k, and leaves as 1, 0 and 0.5, 0.5.
    const double norm = 1.0 / aOut[0];
    for (int i = 0; i <= n; ++i)
    {
        aOut[i] *= norm;
        bOut[i] *= norm;
    }
}

} // namespace toolbox
