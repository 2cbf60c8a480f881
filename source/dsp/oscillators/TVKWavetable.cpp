/*
 * Builds one band-limited cycle from a table of frames and reads it back for many voices with
 * four-point interpolation. buildCycle blends two frames, applies the wave effect to samples and
 * the spectral effect to harmonics, transforms back and stores the result in one of two cycle
 * slots, so the previous cycle stays there to fade from. The voice readers turn phases into
 * indices and fractions in short chunks and add the interpolated values to the outputs. The SSE
 * and AVX paths keep the order of operations of the scalar code, so the choice of path does not
 * change the sound. prepare must run before a cycle can be built.
 */
#include "dsp/oscillators/TVKWavetable.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "dsp/TVKDspMath.h"

#if defined(__x86_64__)
#include <immintrin.h>
// Marks the builds that carry AVX versions; these are compiled through function attributes and
// chosen at run time, so the rest of the program needs no AVX.
#define TVK_WAVETABLE_QUAD 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Wave effects, at amount 1.
constexpr float syncRatioRange = 3.0f;    // up to 4 cycles of the frame per cycle
constexpr float bendExponentRange = 4.0f; // phase^(1 / 5) .. phase^5
constexpr float quantiseOctaves = 10.0f;  // 2048 down to 2 phase steps
constexpr float foldDriveRange = 7.0f;    // drive up to x8 into the folder
constexpr float squeezeKneeRange = 0.49f; // knee from 0.5 down to 0.01

// Spectral effects, at amount 1.
constexpr float lowPassOctaves = 10.0f; // cut-off from harmonic 1024 down to 1
constexpr float combBasePeriod = 4.0f;  // notch spacing in harmonics at amount 2 = 0
// The notch spacing grows from 4 harmonics to 16 at amount 2 = 1.
constexpr float combPeriodRange = 12.0f;
constexpr float peakGainDb = 18.0f;
constexpr float peakLowestOctave = 1.0f; // centre from harmonic 2 ..
constexpr float peakOctaveRange = 7.0f;  // .. to harmonic 256
constexpr float peakWidthOctaves = 0.5f;
constexpr float stretchRange = 1.0f; // harmonic spacing x1 .. x2 (x0.25 at -0.75)
constexpr float minimumStretch = 0.25f;
constexpr float dispersionScale = 64.0f; // phase pi x amount x (h - 1)^2 / 64

// A gain proportional to the harmonic number doubles per octave, which is 20 log10 (2) dB;
// dividing a slope by this gives the exponent.
constexpr float dbPerOctaveOfUnitExponent = 6.0206003f;
// Limits the make-up gain when an effect has removed nearly all the energy.
constexpr float maxNormalisationGain = 16.0f;
constexpr float silentEnergy = 1.0e-12f;

// The largest double below 1.
constexpr double maxPhase = 0.9999999999999998;

// For a tiny negative x the result can round to exactly 1, so an index made from it still needs a
// bound.
float wrapUnit (float x) noexcept
{
    return x - std::floor (x);
}

#if TVK_WAVETABLE_QUAD
bool wavetableCanRunQuad() noexcept
{
    // Needed because this runs during static initialisation, possibly before the compiler's own
    // CPU detection has been set up.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}

// Tested once at load, so the voice loops read a plain flag.
const bool wavetableRunsQuad = wavetableCanRunQuad();

/** The four neighbours of the positions at indices[0] (low half) and indices[4] (high half). */
__attribute__ ((target ("avx"), always_inline)) inline __m256 neighbourRows (const float* cycle,
                                                                             const int* indices) noexcept
{
    // Both loads are unaligned, as an index may start anywhere. Index 2047 reads elements 2047 to
    // 2050, which is why the cycles carry guard samples.
    return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (cycle + indices[0])),
                                 _mm_loadu_ps (cycle + indices[4]), 1);
}

/** interpolateRun's SSE steps eight positions at a time: the same operations
    in the same order, so the same bits. Returns how many it did (a multiple of 8). */
__attribute__ ((target ("avx"))) int interpolateRunWide (const float* cycle, const int* indices, const float* fractions,
                                                         float* out, int n) noexcept
{
    const auto half = _mm256_set1_ps (0.5f), oneAndHalf = _mm256_set1_ps (1.5f);
    const auto two = _mm256_set1_ps (2.0f), twoAndHalf = _mm256_set1_ps (2.5f);
    auto t = 0;

    for (; t + 8 <= n; t += 8)
    {
        // Position t + k in the low half and t + 4 + k in the high half of row k,
        // so that one transpose per half gives x[0] .. x[3] of all eight.
        const auto r0 = neighbourRows (cycle, indices + t), r1 = neighbourRows (cycle, indices + t + 1);
        const auto r2 = neighbourRows (cycle, indices + t + 2), r3 = neighbourRows (cycle, indices + t + 3);
        const auto low01 = _mm256_unpacklo_ps (r0, r1), low23 = _mm256_unpacklo_ps (r2, r3);
        const auto high01 = _mm256_unpackhi_ps (r0, r1), high23 = _mm256_unpackhi_ps (r2, r3);
        // The shuffles work within each 128-bit half: 0x44 joins the lower pairs and 0xEE the
        // upper pairs, which finishes both 4 x 4 transposes.
        const auto x0 = _mm256_shuffle_ps (low01, low23, 0x44);
        const auto x1 = _mm256_shuffle_ps (low01, low23, 0xEE);
        const auto x2 = _mm256_shuffle_ps (high01, high23, 0x44);
        const auto x3 = _mm256_shuffle_ps (high01, high23, 0xEE);
        const auto f = _mm256_loadu_ps (fractions + t);
        // Coefficients of the cubic that passes through x1 at fraction 0 and x2 at fraction 1,
        // with the slopes there taken from the neighbours on either side.
        const auto c1 = _mm256_mul_ps (half, _mm256_sub_ps (x2, x0));
        const auto c2 =
            _mm256_sub_ps (_mm256_add_ps (_mm256_sub_ps (x0, _mm256_mul_ps (twoAndHalf, x1)), _mm256_mul_ps (two, x2)),
                           _mm256_mul_ps (half, x3));
        const auto c3 = _mm256_add_ps (_mm256_mul_ps (half, _mm256_sub_ps (x3, x0)),
                                       _mm256_mul_ps (oneAndHalf, _mm256_sub_ps (x1, x2)));
        // Horner's scheme with separate multiplies and adds; a fused multiply-add would round once
        // instead of twice and break the match with the other paths.
        auto y = _mm256_add_ps (_mm256_mul_ps (c3, f), c2);
        y = _mm256_add_ps (_mm256_mul_ps (y, f), c1);
        y = _mm256_add_ps (_mm256_mul_ps (y, f), x1);
        _mm256_storeu_ps (out + t, y);
    }

    return t;
}
#endif
} // namespace

TVKWavetable::TVKWavetable() = default;
TVKWavetable::~TVKWavetable() = default;

void TVKWavetable::prepare()
{
    // The transform is created on the first call and kept, while the buffers below are cleared on
    // every call.
    if (fft == nullptr)
        fft = std::make_unique<TVKFFT> (TVKRawWavetableFrames::frameOrder);

    for (auto& cycle : cycles)
        cycle.assign (static_cast<size_t> (guardedCycleSize), 0.0f);

    source.assign (static_cast<size_t> (cycleSize), 0.0f);
    spectrum.assign (static_cast<size_t> (cycleSize), 0.0f);
    scratch.assign (static_cast<size_t> (cycleSize), 0.0f);
    newestCycle = 0;
    fade = 1.0f;
    // With no cycle marked as present, the next build starts at full level instead of fading from
    // the zeros above.
    hasCycle = false;
}

void TVKWavetable::setFrames (std::shared_ptr<const TVKRawWavetableFrames> newFrames) noexcept
{
    // The old table leaves in the parameter and may be freed when that is destroyed, unless
    // another owner still holds it. The cycles already built stay in use until the next
    // buildCycle.
    frames.swap (newFrames);
}

void TVKWavetable::blendFrames (int first, int second, float weight) noexcept
{
    // The lambda below accumulates, so the buffer must start from zero.
    std::fill (source.begin(), source.end(), 0.0f);

    const auto add = [this] (const juce::AudioBuffer<float>& frame, float gain)
    {
        // At weight 0 the second frame is not read at all, and a frame without channels counts as
        // silence.
        if (gain == 0.0f || frame.getNumChannels() < 1)
            return;

        const auto* in = frame.getReadPointer (0);
        const auto count = std::min (cycleSize, frame.getNumSamples());

        for (int i = 0; i < count; ++i)
            source[static_cast<size_t> (i)] += gain * in[i];
    };

    add (frames->frames[static_cast<size_t> (first)], 1.0f - weight);
    add (frames->frames[static_cast<size_t> (second)], weight);
}

void TVKWavetable::blendSpectra (const float* first, const float* second, float weight) noexcept
{
    // The transform is linear, so blending two spectra gives the spectrum of the blended samples.
    for (size_t i = 0; i < static_cast<size_t> (cycleSize); ++i)
        spectrum[i] = first[i] + weight * (second[i] - first[i]);
}

// Reads `source` and leaves the shaped samples in `spectrum`, where buildCycle transforms them in
// place. The phase effects read the cycle at a warped position; the fold instead reshapes the
// sample values.
void TVKWavetable::applyWaveEffect (const CycleSettings& settings) noexcept
{
    using namespace TVKWavetableEffects;
    const auto kind = validWaveEffect (settings.waveEffect);
    const auto amount = settings.waveEffectAmount;

    if (kind == none || amount == 0.0f)
    {
        // Even without an effect the samples must move across, as the caller transforms `spectrum`
        // and not `source`.
        std::copy (source.begin(), source.end(), spectrum.begin());
        return;
    }

    // A negative amount counts as 0 for the effects that use a; the bend reads the signed amount
    // further down.
    const auto a = std::clamp (amount, 0.0f, 1.0f);
    const auto size = static_cast<float> (cycleSize);

    const auto readSource = [this, size] (float phase)
    {
        const auto position = wrapUnit (phase) * size;
        const auto index = std::min (static_cast<int> (position), cycleSize - 1);
        const auto t = position - static_cast<float> (index);
        const auto x0 = source[static_cast<size_t> (index)];
        // The source has no guard samples, so the neighbour of the last sample wraps to sample 0;
        // the mask relies on a power-of-two size.
        const auto x1 = source[static_cast<size_t> ((index + 1) & (cycleSize - 1))];
        return x0 + t * (x1 - x0);
    };

    if (kind == waveFold)
    {
        const auto drive = 1.0f + foldDriveRange * a;
        // The bias scales with the amount too, so the effect fades in from the unchanged wave.
        const auto bias = std::clamp (settings.waveEffectParameter, -1.0f, 1.0f) * a;

        for (size_t i = 0; i < static_cast<size_t> (cycleSize); ++i)
        {
            const auto y = drive * source[i] + bias + 1.0f;
            // A triangle of period 4 that leaves values in [-1, 1] as they are and reflects the
            // rest. A driven value of 1.5 gives y = 2.5 and an output of 0.5; -1.5 gives y = -0.5,
            // wrapped to 3.5, and an output of -0.5.
            spectrum[i] = 1.0f - std::abs (y - 4.0f * std::floor (y / 4.0f) - 2.0f);
        }

        return;
    }

    const auto bipolar = std::clamp (amount, -1.0f, 1.0f);
    const auto syncRatio = 1.0f + syncRatioRange * a;
    // Amount 1 gives the exponent 1/5, which rushes through the start of the frame; -1 gives 5,
    // which lingers there, so phase 0.5 reads at about 0.03. Both halves meet at exponent 1.
    const auto bendExponent =
        bipolar >= 0.0f ? 1.0f / (1.0f + bendExponentRange * bipolar) : 1.0f - bendExponentRange * bipolar;
    // Amount 0.5 leaves 2048 x 2^-5 = 64 steps per cycle.
    const auto steps = size * std::exp2 (-quantiseOctaves * a);
    // The knee stays within 0.01 .. 0.5, so neither division by knee nor by 1 - knee can meet
    // zero.
    const auto knee = 0.5f - squeezeKneeRange * a;

    for (int i = 0; i < cycleSize; ++i)
    {
        const auto p = static_cast<float> (i) / size;
        auto warped = p;

        switch (kind)
        {
            case waveSync:
                // At amount 0.5 the ratio is 2.5, so phase 0.5 becomes 1.25 and reads at 0.25.
                warped = wrapUnit (p * syncRatio);
                break;
            case waveBend:
                warped = std::pow (p, bendExponent);
                break;
            case waveMirror:
                // At amount 1 the frame plays forwards at double speed and then backwards: phases
                // 0.25 and 0.75 both read at 0.5. Smaller amounts blend with the straight phase.
                warped = (1.0f - a) * p + a * (p < 0.5f ? 2.0f * p : 2.0f - 2.0f * p);
                break;
            case waveQuantise:
                warped = std::floor (p * steps) / steps;
                break;
            case waveSqueeze:
                // The stretch up to the knee plays the first half of the frame and the rest plays
                // the second; with the knee at 0.01 the first half passes in one hundredth of the
                // cycle.
                warped = p < knee ? 0.5f * p / knee : 0.5f + 0.5f * (p - knee) / (1.0f - knee);
                break;
            default:
                break;
        }

        spectrum[static_cast<size_t> (i)] = readSource (warped);
    }
}

// Changes harmonics 1 .. harmonics in place, where harmonic h has its real part at 2h and its
// imaginary part at 2h + 1. It expects the bins above the limit to be cleared already and writes
// nothing there.
void TVKWavetable::applySpectralEffect (const CycleSettings& settings, int harmonics) noexcept
{
    using namespace TVKWavetableEffects;
    const auto kind = validSpectralEffect (settings.spectralEffect);
    const auto amount = std::clamp (settings.spectralAmount, -1.0f, 1.0f);
    const auto amount2 = std::clamp (settings.spectralAmount2, -1.0f, 1.0f);

    if (kind == none || amount == 0.0f || harmonics < 1)
        return;

    auto* bins = spectrum.data();
    const auto energy = [bins, harmonics]
    {
        auto sum = 0.0f;
        for (int h = 1; h <= harmonics; ++h)
            sum += bins[2 * h] * bins[2 * h] + bins[2 * h + 1] * bins[2 * h + 1];
        return sum;
    };
    // Must be taken before the bins change; the option restores this energy at the end.
    const auto energyBefore = settings.spectralOption ? energy() : 0.0f;

    if (kind == spectralStretch)
    {
        // Amounts below -0.75 all give 0.25, so the spacing never reaches zero or turns negative.
        const auto factor = std::max (minimumStretch, 1.0f + stretchRange * amount);
        const auto mix = std::clamp (amount2, 0.0f, 1.0f);
        std::fill (scratch.begin(), scratch.end(), 0.0f);

        for (int h = 1; h <= harmonics; ++h)
        {
            // The spacing is measured from the fundamental, which stays put. With a factor of 1.5,
            // harmonic 2 lands at 2.5, rounded to 3, and harmonic 3 lands on 4.
            const auto target = static_cast<int> (std::lround (1.0f + static_cast<float> (h - 1) * factor));

            // Harmonics pushed past the limit are dropped, as they would break the band limit the
            // caller asked for.
            if (target <= harmonics)
            {
                // Added, not assigned: with a factor below 1 several harmonics can land on one
                // bin.
                scratch[static_cast<size_t> (2 * target)] += bins[2 * h];
                scratch[static_cast<size_t> (2 * target + 1)] += bins[2 * h + 1];
            }
        }

        for (int h = 1; h <= harmonics; ++h)
            for (int part = 0; part < 2; ++part)
            {
                auto& bin = bins[2 * h + part];
                // The second amount is the mix, so at 0 or below the stretch leaves the spectrum
                // as it was.
                bin += mix * (scratch[static_cast<size_t> (2 * h + part)] - bin);
            }
    }
    else if (kind == spectralDispersion)
    {
        // Harmonic 1 would turn by an angle of 0, so the loop starts at 2. Each bin is rotated,
        // which moves its phase and keeps its magnitude: at amount 1, harmonic 9 has k = 8 and
        // turns by pi, so it is inverted.
        for (int h = 2; h <= harmonics; ++h)
        {
            const auto k = static_cast<float> (h - 1);
            const auto angle = TVKDspMath::pi<float> * amount * k * k / dispersionScale;
            const auto c = std::cos (angle);
            const auto s = std::sin (angle);
            const auto re = bins[2 * h];
            const auto im = bins[2 * h + 1];
            bins[2 * h] = re * c - im * s;
            bins[2 * h + 1] = re * s + im * c;
        }
    }
    else
    {
        // Amount 0.5 puts the cut-off at harmonic 2^5 = 32; negative amounts leave it at 1024.
        const auto cutoff = std::exp2 (lowPassOctaves * (1.0f - std::max (0.0f, amount)));
        // The full slope set by the owner is reached at amount 0.5 and doubled at 1; a negative
        // amount tilts the other way.
        const auto tiltExponent = 2.0f * amount * settings.tiltDbPerOctave / dbPerOctaveOfUnitExponent;
        // The sign is ignored, and the notches already reach zero at half the amount.
        const auto combDepth = std::min (1.0f, 2.0f * std::abs (amount));
        const auto combPeriod = combBasePeriod + combPeriodRange * std::max (0.0f, amount2);
        const auto oddEvenCut = std::min (1.0f, 2.0f * std::abs (amount));
        const auto peakCentre = peakLowestOctave + peakOctaveRange * std::max (0.0f, amount2);

        for (int h = 1; h <= harmonics; ++h)
        {
            const auto harmonic = static_cast<float> (h);
            auto gain = 1.0f;

            switch (kind)
            {
                case spectralLowPass:
                {
                    const auto ratio = harmonic / cutoff;
                    const auto ratio2 = ratio * ratio;
                    // A fourth-order Butterworth magnitude: 1 / sqrt 2 at the cut-off and about
                    // 0.06 one octave above it.
                    gain = 1.0f / std::sqrt (1.0f + ratio2 * ratio2 * ratio2 * ratio2);
                    break;
                }
                case spectralTilt:
                    gain = std::pow (harmonic, tiltExponent);
                    break;
                case spectralComb:
                    // Counting from harmonic 1 keeps the fundamental at gain 1. With a period of 4
                    // the notches fall on harmonics 3, 7, 11 and so on.
                    gain = 1.0f - combDepth * 0.5f *
                                      (1.0f - std::cos (TVKDspMath::twoPi<float> * (harmonic - 1.0f) / combPeriod));
                    break;
                case spectralOddEven:
                {
                    const auto even = (h % 2) == 0;
                    // A positive amount cuts the even harmonics and a negative one the odd, but
                    // the fundamental is spared.
                    if ((amount > 0.0f && even) || (amount < 0.0f && ! even && h > 1))
                        gain = 1.0f - oddEvenCut;
                    break;
                }
                case spectralPeak:
                {
                    const auto distance = (std::log2 (harmonic) - peakCentre) / peakWidthOctaves;
                    // A bell over octaves, worked out in dB: at amount 1 it gives 18 dB at the
                    // centre and about 10.9 dB half an octave away. A negative amount makes a dip
                    // of the same shape.
                    gain = TVKDspMath::decibelsToGain (peakGainDb * amount * std::exp (-0.5f * distance * distance));
                    break;
                }
                default:
                    break;
            }

            bins[2 * h] *= gain;
            bins[2 * h + 1] *= gain;
        }
    }

    if (settings.spectralOption)
    {
        const auto energyAfter = energy();

        // With hardly any energy on either side the ratio means nothing, so the bins are left
        // alone.
        if (energyAfter > silentEnergy && energyBefore > silentEnergy)
        {
            // Energy goes with the square of amplitude, hence the root: a quarter of the energy
            // left gives a gain of 2.
            const auto gain = std::min (maxNormalisationGain, std::sqrt (energyBefore / energyAfter));

            for (int h = 1; h <= harmonics; ++h)
            {
                bins[2 * h] *= gain;
                bins[2 * h + 1] *= gain;
            }
        }
    }
}

// Runs the whole chain from frames to a playable cycle and makes it the newest. Before prepare it
// does nothing.
void TVKWavetable::buildCycle (const CycleSettings& settings, int crossfadeLength) noexcept
{
    if (! isPrepared())
        return;

    // Writes to the slot that does not hold the newest cycle, so that one survives as the start of
    // the fade. The very first build has nothing to keep.
    const auto target = hasCycle ? 1 - newestCycle : newestCycle;
    auto* out = cycles[static_cast<size_t> (target)].data();
    const auto numFrames = frames != nullptr ? frames->getNumFrames() : 0;

    if (numFrames == 0)
    {
        // An empty table still counts as a cycle, so losing the frames fades to silence like any
        // other change.
        std::fill (out, out + guardedCycleSize, 0.0f);
    }
    else
    {
        // With 5 frames, position 0.6 maps to 2.4: interpolation blends frames 2 and 3 with weight
        // 0.4, and without it the nearest frame, 2, plays alone.
        const auto framePosition =
            std::clamp (std::isfinite (settings.position) ? settings.position : 0.0f, 0.0f, 1.0f) *
            static_cast<float> (numFrames - 1);
        auto first = settings.interpolateFrames ? static_cast<int> (std::floor (framePosition))
                                                : static_cast<int> (std::lround (framePosition));
        first = std::clamp (first, 0, numFrames - 1);
        // At the last frame both indices are the same and the weight is 0.
        const auto second = std::min (first + 1, numFrames - 1);
        const auto weight = settings.interpolateFrames ? framePosition - static_cast<float> (first) : 0.0f;

        const auto* firstSpectrum = frames->getSpectrum (first);
        const auto* secondSpectrum = frames->getSpectrum (second);
        const auto waveEffectOn =
            TVKWavetableEffects::validWaveEffect (settings.waveEffect) != TVKWavetableEffects::none &&
            settings.waveEffectAmount != 0.0f;

        // Wave effects act on samples, so they need the longer route with a forward transform. It
        // also serves tables whose spectra do not match their frames.
        if (waveEffectOn || firstSpectrum == nullptr || secondSpectrum == nullptr)
        {
            blendFrames (first, second, weight);
            applyWaveEffect (settings);
            fft->performForward (spectrum.data());
        }
        else
        {
            blendSpectra (firstSpectrum, secondSpectrum, weight);
        }

        const auto harmonics = std::clamp (settings.harmonicLimit, 0, maxHarmonic);
        // The first two slots hold DC and the bin at half the size; both go, so the cycle has no
        // offset.
        spectrum[0] = 0.0f;
        spectrum[1] = 0.0f;
        // A limit of 100 keeps the slots up to 201 and clears from 202. This has to come before
        // the spectral effect, which counts and moves harmonics up to the limit.
        std::fill (spectrum.begin() + 2 * (harmonics + 1), spectrum.end(), 0.0f);

        applySpectralEffect (settings, harmonics);
        fft->performInverse (spectrum.data());

        auto peak = 0.0f;
        auto finite = true;

        for (auto x : spectrum)
        {
            // The peak alone would not show a NaN, since std::max keeps the old value when the
            // comparison fails.
            finite = finite && std::isfinite (x);
            peak = std::max (peak, std::abs (x));
        }

        // The gain only ever lowers the level: a loud cycle is brought down to maxCyclePeak and a
        // quiet one stays quiet.
        const auto gain = peak > maxCyclePeak ? maxCyclePeak / peak : 1.0f;

        // Samples are stored one place late, so a four-point read that starts at index i sees
        // sample i - 1 first. One non-finite value silences the whole cycle.
        for (int i = 0; i < cycleSize; ++i)
            out[i + 1] = finite ? gain * spectrum[static_cast<size_t> (i)] : 0.0f;

        // Wrapped copies around the cycle: the last sample in front and the first two behind. They
        // let the readers load four neighbours in one go without wrapping.
        out[0] = out[cycleSize];
        out[cycleSize + 1] = out[1];
        out[cycleSize + 2] = out[2];
    }

    // A fade needs a previous cycle and a positive length; otherwise the new cycle sounds at once.
    if (hasCycle && crossfadeLength > 0)
    {
        fade = 0.0f;
        fadeStep = 1.0f / static_cast<float> (crossfadeLength);
    }
    else
    {
        fade = 1.0f;
    }

    // Switched last, as `target` was derived from the old value.
    newestCycle = target;
    hasCycle = true;
}

namespace
{
// Sets the size of the stack buffers; readCycleRun must not be asked for more than this many
// samples.
constexpr int voiceChunk = 32;

double stepPhase (double p, double increment) noexcept
{
    auto next = p + increment;
    // Steps below one cycle need a single subtraction; larger ones drop all their whole cycles.
    if (next >= 1.0)
        next = next < 2.0 ? next - 1.0 : next - std::floor (next);
    // A negative or NaN sum restarts at 0, and the upper bound keeps rounding from ever giving a
    // phase of 1.
    return next >= 0.0 ? std::min (next, maxPhase) : 0.0;
}

/** Writes the phase at each of n samples, returns the phase after them. The
    phase steps by steps[t] at sample t, or by increment throughout when steps is null. */
double stepPhases (double p, double increment, const double* steps, double* phases, int n) noexcept
{
    if (steps == nullptr)
    {
        // NaN fails these comparisons too, so odd values take the general loop below.
        if (p >= 0.0 && p <= maxPhase && increment >= 0.0 && increment < 1.0)
        {
            // Here the sum stays below 2 and above 0, so stepPhase reduces to one select.
            for (int t = 0; t < n; ++t)
            {
                phases[t] = p;
                const auto next = p + increment;
                p = std::min (next >= 1.0 ? next - 1.0 : next, maxPhase);
            }

            return p;
        }

        for (int t = 0; t < n; ++t)
        {
            phases[t] = p;
            p = stepPhase (p, increment);
        }

        return p;
    }

    // One pass over the steps decides for the whole run, so the loop that follows needs no test
    // for large or negative steps.
    auto simple = p >= 0.0 && p <= maxPhase;
    for (int t = 0; t < n; ++t)
        simple = simple && steps[t] >= 0.0 && steps[t] < 1.0;

    if (simple)
    {
        for (int t = 0; t < n; ++t)
        {
            phases[t] = p;
            const auto next = p + steps[t];
            p = std::min (next >= 1.0 ? next - 1.0 : next, maxPhase);
        }

        return p;
    }

    for (int t = 0; t < n; ++t)
    {
        phases[t] = p;
        p = stepPhase (p, steps[t]);
    }

    return p;
}
} // namespace

void TVKWavetable::readCycleRun (const float* cycle, const double* phases, float* out, int n) noexcept
{
    // Split so that the index and fraction maths vectorise apart from the table loads.
    int indices[voiceChunk];
    float fractions[voiceChunk];

    for (int t = 0; t < n; ++t)
    {
        const auto position = phases[t] * static_cast<double> (cycleSize);
        // Truncation equals floor here because the phases are not negative.
        const auto whole = static_cast<int> (position);
        // The mask keeps the index within the cycle, so the four-neighbour load stays inside the
        // guard samples.
        indices[t] = whole & (cycleSize - 1);
        // The whole part is taken off in double precision before narrowing. Just below a whole
        // position the fraction may round to 1, which simply reads the next sample.
        fractions[t] = static_cast<float> (position - static_cast<double> (whole));
    }

    interpolateRun (cycle, indices, fractions, out, n);
}

void TVKWavetable::interpolateRun (const float* cycle, const int* indices, const float* fractions, float* out,
                                   int n) noexcept
{
    // The counter runs on through all the stages: 30 positions take 24 by AVX, 4 by SSE and the
    // last 2 one at a time.
    auto t = 0;
#if TVK_WAVETABLE_QUAD
    if (wavetableRunsQuad)
        t = interpolateRunWide (cycle, indices, fractions, out, n);
#endif
#if defined(__SSE2__)
    // Four phases at once: each lane loads its four neighbours in one go and a
    // transpose turns them into x[0] .. x[3] across the lanes. Same operations
    // in the same order as interpolate, so the result is bit for bit the same.
    const auto half = _mm_set1_ps (0.5f), oneAndHalf = _mm_set1_ps (1.5f);
    const auto two = _mm_set1_ps (2.0f), twoAndHalf = _mm_set1_ps (2.5f);

    for (; t + 4 <= n; t += 4)
    {
        auto x0 = _mm_loadu_ps (cycle + indices[t]);
        auto x1 = _mm_loadu_ps (cycle + indices[t + 1]);
        auto x2 = _mm_loadu_ps (cycle + indices[t + 2]);
        auto x3 = _mm_loadu_ps (cycle + indices[t + 3]);
        // Before this each register holds one position's four neighbours; afterwards x0 holds the
        // first neighbour of all four positions, and so on.
        _MM_TRANSPOSE4_PS (x0, x1, x2, x3);
        const auto f = _mm_loadu_ps (fractions + t);
        const auto c1 = _mm_mul_ps (half, _mm_sub_ps (x2, x0));
        const auto c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (x0, _mm_mul_ps (twoAndHalf, x1)), _mm_mul_ps (two, x2)),
                                    _mm_mul_ps (half, x3));
        const auto c3 =
            _mm_add_ps (_mm_mul_ps (half, _mm_sub_ps (x3, x0)), _mm_mul_ps (oneAndHalf, _mm_sub_ps (x1, x2)));
        auto y = _mm_add_ps (_mm_mul_ps (c3, f), c2);
        y = _mm_add_ps (_mm_mul_ps (y, f), c1);
        y = _mm_add_ps (_mm_mul_ps (y, f), x1);
        _mm_storeu_ps (out + t, y);
    }
#endif

    for (; t < n; ++t)
        out[t] = interpolate (cycle + indices[t], fractions[t]);
}

// Adds one voice to the outputs, leaves its phase ready for the next call and returns the last
// value before the gains. The fades are read only while crossfading, so they may be null
// otherwise. With no samples the phase stays and the result is 0.
float TVKWavetable::addVoice (double& phase, double increment, const double* steps, double offset, float gainLeft,
                              float gainRight, const float* fades, bool crossfading, float* left, float* right,
                              int numSamples) const noexcept
{
    const auto* newest = cycles[static_cast<size_t> (newestCycle)].data();
    const auto* older = cycles[static_cast<size_t> (1 - newestCycle)].data();
    // The phase itself is already in [0, 1).
    const auto plain = offset == 0.0 && ! crossfading && phase >= 0.0 && phase <= maxPhase;
    // The phase advances in a local and is stored at the end, so writes to the outputs cannot
    // disturb it.
    auto p = phase;
    auto last = 0.0f;
    double phases[voiceChunk];
    float newestValues[voiceChunk];
    float olderValues[voiceChunk];

    for (int start = 0; start < numSamples; start += voiceChunk)
    {
        const auto n = std::min (voiceChunk, numSamples - start);
        // Phases come out before each step is added, so the first sample plays at the phase the
        // caller passed in.
        p = stepPhases (p, increment, steps != nullptr ? steps + start : nullptr, phases, n);

        if (! plain)
        {
            for (int t = 0; t < n; ++t)
            {
                // Phases lie in [0, 1) and the offset in (-1, 1).
                const auto shifted = phases[t] + offset;
                auto wrapped = shifted < 0.0 ? shifted + 1.0 : (shifted >= 1.0 ? shifted - 1.0 : shifted);
                // The offset moves the reading point and not the running phase, so it can change
                // without building up drift.
                phases[t] = wrapped >= 0.0 ? std::min (wrapped, maxPhase) : 0.0; // also catches NaN
            }
        }

        readCycleRun (newest, phases, newestValues, n);

        if (crossfading)
        {
            const auto* runFades = fades + start;
            // Both cycles are read at the same phases, so the fade changes the shape without
            // moving the wave.
            readCycleRun (older, phases, olderValues, n);

            for (int t = 0; t < n; ++t)
            {
                const auto o = olderValues[t];
                // At fade 0.25, values of 0.8 (older) and 0.4 (newest) give 0.7. From 1 on the
                // newest value is taken as it is, without rounding from the blend.
                newestValues[t] = runFades[t] < 1.0f ? o + runFades[t] * (newestValues[t] - o) : newestValues[t];
            }
        }

        for (int t = 0; t < n; ++t)
        {
            left[start + t] += gainLeft * newestValues[t];
            right[start + t] += gainRight * newestValues[t];
        }

        last = newestValues[n - 1];
    }

    phase = p;
    return last;
}

// Adds two voices that share one row of base steps, each scaled by its own factor. It reads the
// newest cycle alone and knows no offset or fade, so voices that need those belong in addVoice.
// With base steps numSamples must be at least 1, as their extremes are read first.
void TVKWavetable::addVoicePair (double* phases, const double* increments, const double* baseSteps,
                                 const double* factors, const float* gainsLeft, const float* gainsRight, float* left,
                                 float* right, int numSamples, float* lastValues) const noexcept
{
    const auto simple = [] (double p, double increment)
    { return p >= 0.0 && p <= maxPhase && increment >= 0.0 && increment < 1.0; };

    auto allSimple = false;

    if (baseSteps == nullptr)
    {
        allSimple = simple (phases[0], increments[0]) && simple (phases[1], increments[1]);
    }
    else
    {
        // Rounding keeps the products in the order of the base steps: the
        // extremes bound every step.
        const auto [low, high] = std::minmax_element (baseSteps, baseSteps + numSamples);
        // The largest step decides: a highest base step of 0.01 with a factor of 2 is tested as
        // 0.02.
        allSimple = *low >= 0.0 && factors[0] >= 0.0 && factors[1] >= 0.0 && simple (phases[0], *high * factors[0]) &&
                    simple (phases[1], *high * factors[1]);
    }

#if defined(__SSE2__)
    if (allSimple)
    {
        // Both phases step in one vector: the sum stays in [0, 2), so the wrap
        // is one masked subtraction and the result matches stepPhase exactly.
        const auto* cycle = cycles[static_cast<size_t> (newestCycle)].data();
        const auto one = _mm_set1_pd (1.0), top = _mm_set1_pd (maxPhase);
        const auto size = _mm_set1_pd (static_cast<double> (cycleSize));
        const auto mask = _mm_set1_epi32 (cycleSize - 1);
        const auto constantStep = _mm_loadu_pd (increments);
        // The factors are loaded only with base steps, so they may be null otherwise; constantStep
        // just fills the place.
        const auto stepFactors = baseSteps != nullptr ? _mm_loadu_pd (factors) : constantStep;
        auto p = _mm_loadu_pd (phases);
        alignas (16) int indices[2][voiceChunk];
        alignas (16) float fractions[2][voiceChunk];
        float voiceValues[2][voiceChunk];

        for (int start = 0; start < numSamples; start += voiceChunk)
        {
            const auto n = std::min (voiceChunk, numSamples - start);

            for (int t = 0; t < n; ++t)
            {
                const auto position = _mm_mul_pd (p, size);
                // Both whole parts land in the two lower integer lanes, which the shuffles below
                // bring down one after the other.
                const auto whole = _mm_cvttpd_epi32 (position);
                const auto fraction = _mm_cvtpd_ps (_mm_sub_pd (position, _mm_cvtepi32_pd (whole)));
                const auto index = _mm_and_si128 (whole, mask);
                indices[0][t] = _mm_cvtsi128_si32 (index);
                indices[1][t] = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1));
                fractions[0][t] = _mm_cvtss_f32 (fraction);
                fractions[1][t] = _mm_cvtss_f32 (_mm_shuffle_ps (fraction, fraction, 1));

                const auto step =
                    baseSteps != nullptr ? _mm_mul_pd (_mm_set1_pd (baseSteps[start + t]), stepFactors) : constantStep;
                // Both outcomes of the wrap at once, then a select: a shorter chain from one phase to the next.
                const auto next = _mm_add_pd (p, step);
                const auto wraps = _mm_cmpge_pd (next, one);
                const auto kept = _mm_min_pd (next, top);
                const auto wrapped = _mm_min_pd (_mm_sub_pd (next, one), top);
                // The comparison gives all ones or all zeros per lane, so the two masked halves
                // join into a select, which SSE2 lacks as a single instruction.
                p = _mm_or_pd (_mm_and_pd (wraps, wrapped), _mm_andnot_pd (wraps, kept));
            }

            interpolateRun (cycle, indices[0], fractions[0], voiceValues[0], n);
            interpolateRun (cycle, indices[1], fractions[1], voiceValues[1], n);

            // The first voice's sum, then the second's: the gains in locals, as
            // the outputs could alias them.
            const auto gainLeft0 = gainsLeft[0], gainLeft1 = gainsLeft[1];
            const auto gainRight0 = gainsRight[0], gainRight1 = gainsRight[1];
            auto* outLeft = left + start;
            auto* outRight = right + start;

            for (int t = 0; t < n; ++t)
            {
                // The brackets fix the order of the additions. Float sums depend on it, and this
                // order matches two addVoice calls, one after the other.
                outLeft[t] = (outLeft[t] + gainLeft0 * voiceValues[0][t]) + gainLeft1 * voiceValues[1][t];
                outRight[t] = (outRight[t] + gainRight0 * voiceValues[0][t]) + gainRight1 * voiceValues[1][t];
            }

            lastValues[0] = voiceValues[0][n - 1];
            lastValues[1] = voiceValues[1][n - 1];
        }

        // The phases stay in a register across the chunks and are written back once.
        _mm_storeu_pd (phases, p);
        return;
    }
#endif

    // The general route: each voice runs alone through addVoice, which copes with large, negative
    // or NaN steps.
    for (int v = 0; v < 2; ++v)
    {
        if (baseSteps == nullptr)
        {
            lastValues[v] = addVoice (phases[v], increments[v], nullptr, 0.0, gainsLeft[v], gainsRight[v], nullptr,
                                      false, left, right, numSamples);
            continue;
        }

        // The scaled steps need a buffer, so the block goes in chunks; addVoice updates the phase
        // it is given, and the next chunk carries on from there.
        double steps[voiceChunk];

        for (int start = 0; start < numSamples; start += voiceChunk)
        {
            const auto n = std::min (voiceChunk, numSamples - start);
            for (int t = 0; t < n; ++t)
                steps[t] = baseSteps[start + t] * factors[v];
            lastValues[v] = addVoice (phases[v], increments[v], steps, 0.0, gainsLeft[v], gainsRight[v], nullptr, false,
                                      left + start, right + start, n);
        }
    }
}

namespace
{
/** Whether every phase and step of numVoices voices keeps the sum in [0, 2) (see addVoicePair). */
bool stepsStaySimple (const double* phases, const double* increments, const double* baseSteps, const double* factors,
                      const TVKWavetable::StepBounds& bounds, int numVoices) noexcept
{
    const auto simple = [] (double p, double increment)
    { return p >= 0.0 && p <= maxPhase && increment >= 0.0 && increment < 1.0; };

    if (baseSteps == nullptr)
    {
        for (int v = 0; v < numVoices; ++v)
            if (! simple (phases[v], increments[v]))
                return false;
        return true;
    }

    // Written as a negated comparison so that a NaN bound is refused as well.
    if (! (bounds.lowest >= 0.0))
        return false;

    // The individual steps are not looked at, so the bounds must come from the same base steps.
    // With a factor that is not negative, the highest base step gives the voice's largest step.
    for (int v = 0; v < numVoices; ++v)
        if (! (factors[v] >= 0.0) || ! simple (phases[v], bounds.highest * factors[v]))
            return false;
    return true;
}

#if TVK_WAVETABLE_QUAD
/** One sample of quadPositions: writes four indices and fractions, returns the next phases. */
__attribute__ ((target ("avx"), always_inline)) inline __m256d quadAdvance (__m256d p, __m256d step, int* indices,
                                                                            float* fractions) noexcept
{
    const auto one = _mm256_set1_pd (1.0);
    const auto position = _mm256_mul_pd (p, _mm256_set1_pd (static_cast<double> (TVKWavetable::cycleSize)));
    const auto whole = _mm256_cvttpd_epi32 (position);
    const auto fraction = _mm256_cvtpd_ps (_mm256_sub_pd (position, _mm256_cvtepi32_pd (whole)));
    // The stores are aligned, so both arrays must start on 16 bytes; moving on by four slots per
    // sample keeps that.
    _mm_store_si128 (reinterpret_cast<__m128i*> (indices),
                     _mm_and_si128 (whole, _mm_set1_epi32 (TVKWavetable::cycleSize - 1)));
    _mm_store_ps (fractions, fraction);

    // With the phase in [0, maxPhase] and the step in [0, 1) (stepsStaySimple),
    // the sum lies in [0, 2) and subtracting 1 from it is exact: either outcome
    // is at most maxPhase already, so the wrap needs no clamp.
    const auto next = _mm256_add_pd (p, step);
    // The mask turns into 1 or 0 per lane before the subtraction: phase 0.9 with step 0.3 gives
    // 1.2 and wraps to 0.2.
    return _mm256_sub_pd (next, _mm256_and_pd (_mm256_cmp_pd (next, one, _CMP_GE_OQ), one));
}

/** The phase steps of addVoicePair for four voices in one vector: the cycle
    index and fraction of voice v at sample t go to slot 4 t + v. */
__attribute__ ((target ("avx"))) void quadPositions (double* phases, const double* increments, const double* baseSteps,
                                                     const double* factors, int* indices, float* fractions,
                                                     int n) noexcept
{
    const auto constantStep = _mm256_loadu_pd (increments);
    const auto stepFactors = baseSteps != nullptr ? _mm256_loadu_pd (factors) : constantStep;
    auto p = _mm256_loadu_pd (phases);

    // The choice between varying and constant steps is made once, outside the loops.
    if (baseSteps != nullptr)
        for (int t = 0; t < n; ++t)
            p = quadAdvance (p, _mm256_mul_pd (_mm256_broadcast_sd (baseSteps + t), stepFactors), indices + 4 * t,
                             fractions + 4 * t);
    else
        for (int t = 0; t < n; ++t)
            p = quadAdvance (p, constantStep, indices + 4 * t, fractions + 4 * t);

    _mm256_storeu_pd (phases, p);
}

#endif
} // namespace

// Lets an owner scan the base steps once and hand the result to several addVoiceQuad calls.
TVKWavetable::StepBounds TVKWavetable::boundsOf (const double* baseSteps, int numSamples) noexcept
{
    // Without base steps stepsStaySimple does not read the bounds, so default values will do.
    if (baseSteps == nullptr || numSamples < 1)
        return {};

    const auto [low, high] = std::minmax_element (baseSteps, baseSteps + numSamples);
    return { *low, *high };
}

// Adds three or four voices at once where AVX and the step ranges allow it. False means that
// nothing was touched, neither phases nor outputs, so the caller can run the same voices through
// the other methods.
bool TVKWavetable::addVoiceQuad (int numVoices, double* phases, const double* increments, const double* baseSteps,
                                 const StepBounds& bounds, const double* factors, const float* gainsLeft,
                                 const float* gainsRight, float* left, float* right, int numSamples,
                                 float* lastValues) const noexcept
{
#if TVK_WAVETABLE_QUAD
    if (! wavetableRunsQuad || numSamples < 1 || numVoices < 3 || numVoices > 4 ||
        ! stepsStaySimple (phases, increments, baseSteps, factors, bounds, numVoices))
        return false;

    // A missing fourth voice runs at phase 0 with no step and adds nothing.
    // The copies are written out: a loop over the count would stay a loop.
    const auto four = numVoices == 4;
    // Reads row[3] only when there is a fourth voice, so the caller's arrays may hold just three
    // entries.
    const auto fourth = [four] (const auto* row) { return four ? row[3] : std::decay_t<decltype (row[3])> {}; };
    const auto withSteps = baseSteps != nullptr;
    double groupPhases[4] { phases[0], phases[1], phases[2], fourth (phases) };
    const double groupIncrements[4] { increments[0], increments[1], increments[2], fourth (increments) };
    // The factors may be null without base steps; quadPositions then ignores these zeros.
    const double groupFactors[4] { withSteps ? factors[0] : 0.0, withSteps ? factors[1] : 0.0,
                                   withSteps ? factors[2] : 0.0, withSteps ? fourth (factors) : 0.0 };
    const float gainLeft[4] { gainsLeft[0], gainsLeft[1], gainsLeft[2], fourth (gainsLeft) };
    const float gainRight[4] { gainsRight[0], gainsRight[1], gainsRight[2], fourth (gainsRight) };

    const auto* cycle = cycles[static_cast<size_t> (newestCycle)].data();
    alignas (16) int indices[4 * voiceChunk];
    alignas (16) float fractions[4 * voiceChunk];
    alignas (16) float read[4 * voiceChunk];

    for (int start = 0; start < numSamples; start += voiceChunk)
    {
        const auto n = std::min (voiceChunk, numSamples - start);
        // groupPhases carries the four phases from one chunk to the next.
        quadPositions (groupPhases, groupIncrements, baseSteps != nullptr ? baseSteps + start : nullptr, groupFactors,
                       indices, fractions, n);
        // Interpolation does not care which voice a slot belongs to, so a full chunk of 4 x 32 =
        // 128 positions goes through in one run, with no scalar tail.
        interpolateRun (cycle, indices, fractions, read, 4 * n);

        auto* outLeft = left + start;
        auto* outRight = right + start;
        auto t = 0;

        // Four samples at a time, turned from voice order to sample order; the
        // sums go voice by voice as the pairs would take them.
        for (; t + 4 <= n; t += 4)
        {
            auto v0 = _mm_load_ps (read + 4 * t);
            auto v1 = _mm_load_ps (read + 4 * t + 4);
            auto v2 = _mm_load_ps (read + 4 * t + 8);
            auto v3 = _mm_load_ps (read + 4 * t + 12);
            // Each row held the four voices at one sample; now v0 holds voice 0 over four samples,
            // ready for a single gain.
            _MM_TRANSPOSE4_PS (v0, v1, v2, v3);
            auto l = _mm_loadu_ps (outLeft + t);
            auto r = _mm_loadu_ps (outRight + t);
            l = _mm_add_ps (l, _mm_mul_ps (_mm_set1_ps (gainLeft[0]), v0));
            r = _mm_add_ps (r, _mm_mul_ps (_mm_set1_ps (gainRight[0]), v0));
            l = _mm_add_ps (l, _mm_mul_ps (_mm_set1_ps (gainLeft[1]), v1));
            r = _mm_add_ps (r, _mm_mul_ps (_mm_set1_ps (gainRight[1]), v1));
            l = _mm_add_ps (l, _mm_mul_ps (_mm_set1_ps (gainLeft[2]), v2));
            r = _mm_add_ps (r, _mm_mul_ps (_mm_set1_ps (gainRight[2]), v2));
            // A missing voice is skipped, not added at zero gain, so the sums are exactly those of
            // three voices.
            if (four)
            {
                l = _mm_add_ps (l, _mm_mul_ps (_mm_set1_ps (gainLeft[3]), v3));
                r = _mm_add_ps (r, _mm_mul_ps (_mm_set1_ps (gainRight[3]), v3));
            }
            _mm_storeu_ps (outLeft + t, l);
            _mm_storeu_ps (outRight + t, r);
        }

        // Takes the samples left when a chunk is not a multiple of 4, with the same order of
        // additions as above.
        for (; t < n; ++t)
        {
            const auto* v = read + 4 * t;
            auto l = ((outLeft[t] + gainLeft[0] * v[0]) + gainLeft[1] * v[1]) + gainLeft[2] * v[2];
            auto r = ((outRight[t] + gainRight[0] * v[0]) + gainRight[1] * v[1]) + gainRight[2] * v[2];
            outLeft[t] = four ? l + gainLeft[3] * v[3] : l;
            outRight[t] = four ? r + gainRight[3] * v[3] : r;
        }

        // Row n - 1 is the last sample of the chunk, so the values left after the loop belong to
        // the last sample of the block.
        for (int v = 0; v < numVoices; ++v)
            lastValues[v] = read[4 * (n - 1) + v];
    }

    phases[0] = groupPhases[0];
    phases[1] = groupPhases[1];
    phases[2] = groupPhases[2];
    // With three voices the fourth phase is a local filler and must not be written to the caller's
    // array.
    if (four)
        phases[3] = groupPhases[3];

    return true;
#else
    juce::ignoreUnused (numVoices, phases, increments, baseSteps, bounds, factors, gainsLeft, gainsRight, left, right,
                        numSamples, lastValues);
    // Builds without the AVX code always send the caller to the other methods.
    return false;
#endif
}
