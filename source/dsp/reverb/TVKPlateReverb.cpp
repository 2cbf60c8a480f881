#include "dsp/reverb/TVKPlateReverb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKWideClones.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace
{
constexpr double paperRate = 29761.0;
constexpr double minimumRate = 8000.0;
constexpr double maximumRate = 768000.0;
constexpr float maximumDecay = 0.9999f;

constexpr float bandwidth = 0.9995f;
constexpr float inputDiffusion1 = 0.75f;
constexpr float inputDiffusion2 = 0.625f;
constexpr float decayDiffusion1 = 0.7f;
constexpr float outputGain = 0.6f;

constexpr double excursionSamples = 16.0; // at the paper's rate
constexpr double modulationHz = 1.0;

/** The most samples one pass of the block path takes: its scratch rows' length. */
constexpr int longestChunk = 256;
using Row = std::array<float, longestChunk>;

/** A ring of single-precision samples; `index` is the slot written last. */
struct Delay
{
    void allocate (int samples)
    {
        buffer.assign (static_cast<size_t> (std::max (2, samples + 1)), 0.0f);
        size = static_cast<int> (buffer.size());
        length = samples;
        index = 0;
    }

    /** Grows the line by extra samples beyond its nominal length. */
    void extend (int extra)
    {
        buffer.resize (buffer.size() + static_cast<size_t> (std::max (0, extra)), 0.0f);
        size = static_cast<int> (buffer.size());
    }

    /** The slot delay samples behind `from`. */
    [[nodiscard]] int slotBehind (int from, int delay) const noexcept
    {
        auto i = from - std::clamp (delay, 0, size - 1);
        if (i < 0)
            i += size;
        return i;
    }

    [[nodiscard]] float tap (int delay) const noexcept
    {
        return buffer[static_cast<size_t> (slotBehind (index, delay))];
    }

    /** n samples from a slot on, wrapping at the ring's end. */
    void copyFrom (int slot, float* out, int n) const noexcept
    {
        const auto first = std::min (n, size - slot);
        std::copy_n (buffer.data() + slot, first, out);
        std::copy_n (buffer.data(), n - first, out + first);
    }

    /** n pushes of the samples (flushed). */
    void write (const float* x, int n) noexcept
    {
        for (int done = 0; done < n;)
        {
            const auto start = index + 1 == size ? 0 : index + 1;
            const auto run = std::min (n - done, size - start);
            auto* slot = buffer.data() + start;

            for (int i = 0; i < run; ++i)
                slot[i] = TVKDspMath::flush (x[done + i]);

            done += run;
            index = start + run - 1;
        }
    }

    void clear() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        index = 0;
    }

    std::vector<float> buffer;
    int size = 0;
    int length = 1;
    int index = 0;
};

[[nodiscard]] float gainAt (float gain, int) noexcept
{
    return gain;
}

[[nodiscard]] float gainAt (const float* gains, int i) noexcept
{
    return gains[i];
}

/** Lattice all-passes with the line's output as their state (v = x - g d;
    y = d + g v) over n samples. A line one longer than its delay reads the
    slot it writes next, so each step reads and writes one slot: runs up to
    the ring's end vectorise, whatever n. */
template <typename Gain>
void allPassRun (Delay& line, const float* x, Gain g, float* y, int n) noexcept
{
    for (int done = 0; done < n;)
    {
        const auto start = line.index + 1 == line.size ? 0 : line.index + 1;
        const auto run = std::min (n - done, line.size - start);
        auto* slot = line.buffer.data() + start;

        for (int i = 0; i < run; ++i)
        {
            const auto gain = gainAt (g, done + i);
            const auto d = slot[i];
            const auto v = x[done + i] - gain * d;
            slot[i] = TVKDspMath::flush (v);
            y[done + i] = d + gain * v;
        }

        done += run;
        line.index = start + run - 1;
    }
}

int scaled (double paperSamples, double rate) noexcept
{
    return std::max (1, static_cast<int> (std::lround (paperSamples * rate / paperRate)));
}
} // namespace

/** One pass's scratch, each row written before it is read: the per-sample
    settings, the tank's rows and the wobble. It lives on the stack of the
    call that processes, which every instance shares and which stays in
    cache, where rows of each state's own would be fetched again at every
    block. */
struct TVKPlatePassRows
{
    Row decays, diffusions, dampings;
    Row diffused, feedA, feedB, workA, workB, delayedA, delayedB, taps;
    std::array<double, longestChunk> wobbles;
    Row fractions;
    std::array<int, longestChunk> wholes;
};

struct TVKPlateReverbState
{
    double sampleRate = 44100.0;
    float decay = 0.5f;
    float decayDiffusion2 = 0.5f;
    float damping = 1.0f; // coefficient: 1 passes, lower values damp

    float bandwidthState = 0.0f;
    std::array<Delay, 4> inputDiffusers;
    // Branch A (left tank) and B (right tank).
    Delay diffuserA1, delayA1, diffuserA2, delayA2;
    Delay diffuserB1, delayB1, diffuserB2, delayB2;
    float dampA = 0.0f, dampB = 0.0f;

    double excursion = 0.0;
    double modulationPhase = 0.0;
    double modulationIncrement = 0.0;
    // sin and cos of the phase by rotation, taken afresh from the phase at every wrap.
    double modulationSine = 0.0, modulationCosine = 1.0;
    double rotationSine = 0.0, rotationCosine = 1.0;

    std::array<int, 7> leftTaps {};
    std::array<int, 7> rightTaps {};

    float left = 0.0f;
    float right = 0.0f;

    /** The longest pass of the block path: the lines read ahead of their
        writes hold that many samples before the values read are overwritten. */
    int chunkLength = 1;

    /** The scratch of the pass under way, on the caller's stack. */
    TVKPlatePassRows* rows = nullptr;
};

namespace
{
/** One branch of the tank's lines and state. */
struct Branch
{
    Delay& diffuser1;
    Delay& delay1;
    Delay& diffuser2;
    Delay& delay2;
    float& damp;
    const float* feed;
    float* work;
    float* delayed;
};

/** The modulated decay diffuser of one branch for frame i, its ring index moved on. */
inline float modulatedAllPass (const Branch& b, int& index, double position, float in) noexcept
{
    // The first decay diffusers are inverted in the paper (-0.7).
    constexpr auto g1 = -decayDiffusion1;
    auto& line = b.diffuser1;
    const auto size = line.size;
    // The ring's extra room holds the whole swing: both taps lie within it.
    const auto whole = std::min (static_cast<int> (position), size - 2);
    const auto f = static_cast<float> (position - static_cast<double> (whole));
    auto nearer = index - whole;
    nearer += nearer < 0 ? size : 0;
    auto further = nearer - 1;
    further += further < 0 ? size : 0;
    auto* ring = line.buffer.data();
    const auto d = (1.0f - f) * ring[nearer] + f * ring[further];
    const auto v = in - g1 * d;

    if (++index >= size)
        index = 0;

    ring[index] = TVKDspMath::flush (v);
    return d + g1 * v;
}

/** modulatedAllPass over a pass of one branch (positions base + sign x
    wobble), its reads first, then its writes: the same values while every
    read lies further back than the pass is long. A read lies at least
    length - 1 back (the wobble stays within the excursion). */
TVK_WIDE_CLONES
void modulatedAllPassRun (TVKPlateReverbState& s, const Branch& b, double base, double sign, int n) noexcept
{
    constexpr auto g1 = -decayDiffusion1;
    auto& line = b.diffuser1;
    const auto size = line.size;
    const auto count = static_cast<size_t> (n);
    auto& wholes = s.rows->wholes;
    auto& fractions = s.rows->fractions;

    for (size_t i = 0; i < count; ++i)
    {
        const auto position = base + sign * s.rows->wobbles[i];
        const auto whole = std::min (static_cast<int> (position), size - 2);
        wholes[i] = whole;
        fractions[i] = static_cast<float> (position - static_cast<double> (whole));
    }

    // Frame i reads between index + i - whole and the slot before: runs of one
    // whole delay read both neighbours in order, split where the pair wraps.
    const auto* ring = line.buffer.data();
    auto* d = b.work;
    const auto index = line.index;

    for (int start = 0; start < n;)
    {
        const auto whole = wholes[static_cast<size_t> (start)];
        auto end = start + 1;

        while (end < n && wholes[static_cast<size_t> (end)] == whole)
            ++end;

        auto nearer = index + start - whole;
        nearer += nearer < 0 ? size : 0;
        nearer -= nearer >= size ? size : 0;

        for (int i = start; i < end;)
        {
            if (nearer == 0)
            {
                const auto f = fractions[static_cast<size_t> (i)];
                d[i] = (1.0f - f) * ring[0] + f * ring[size - 1];
                ++i;
                nearer = 1;
                continue;
            }

            const auto run = std::min (end - i, size - nearer);
            const auto* near = ring + nearer;
            const auto* f = fractions.data() + i;
            auto* out = d + i;

            for (int k = 0; k < run; ++k)
                out[k] = (1.0f - f[k]) * near[k] + f[k] * near[k - 1];

            i += run;
            nearer += run;
            nearer -= nearer >= size ? size : 0;
        }

        start = end;
    }

    // The writes, as modulatedAllPass makes them.
    auto* slots = line.buffer.data();

    for (int done = 0; done < n;)
    {
        const auto slot = line.index + 1 == size ? 0 : line.index + 1;
        const auto run = std::min (n - done, size - slot);

        for (int i = done; i < done + run; ++i)
        {
            const auto v = s.rows->diffused[static_cast<size_t> (i)] + b.feed[i] - g1 * d[i];
            slots[slot + i - done] = TVKDspMath::flush (v);
            d[i] = d[i] + g1 * v;
        }

        done += run;
        line.index = slot + run - 1;
    }
}

/** Both branches of the tank over a pass (modulated decay diffuser, delay,
    damping low-pass, second decay diffuser and delay), side by side so
    their chains of dependent steps overlap. */
__attribute__ ((always_inline)) inline void runTank (TVKPlateReverbState& s, const Branch& a, const Branch& b,
                                                     int n) noexcept
{
    const auto baseA = static_cast<double> (a.diffuser1.length) + s.excursion;
    const auto baseB = static_cast<double> (b.diffuser1.length) + s.excursion;

    if (a.diffuser1.length > n && b.diffuser1.length > n)
    {
        modulatedAllPassRun (s, a, baseA, 1.0, n);
        modulatedAllPassRun (s, b, baseB, -1.0, n);
    }
    else
    {
        auto indexA = a.diffuser1.index, indexB = b.diffuser1.index;

        for (size_t i = 0; i < static_cast<size_t> (n); ++i)
        {
            const auto wobble = s.rows->wobbles[i];
            a.work[i] = modulatedAllPass (a, indexA, baseA + wobble, s.rows->diffused[i] + a.feed[i]);
            b.work[i] = modulatedAllPass (b, indexB, baseB - wobble, s.rows->diffused[i] + b.feed[i]);
        }

        a.diffuser1.index = indexA;
        b.diffuser1.index = indexB;
    }

    // The delays' outputs lie a whole line back, before this pass's writes.
    for (const auto* branch : { &a, &b })
    {
        auto& delay = branch->delay1;
        delay.copyFrom (delay.slotBehind (delay.index + 1 == delay.size ? 0 : delay.index + 1, delay.length),
                        branch->delayed, n);
        delay.write (branch->work, n);
    }

    auto stateA = a.damp, stateB = b.damp;

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        const auto c = s.rows->dampings[i];
        stateA = TVKDspMath::flush (c * a.delayed[i] + (1.0f - c) * stateA);
        stateB = TVKDspMath::flush (c * b.delayed[i] + (1.0f - c) * stateB);
        a.work[i] = stateA * s.rows->decays[i];
        b.work[i] = stateB * s.rows->decays[i];
    }

    a.damp = stateA;
    b.damp = stateB;

    for (const auto* branch : { &a, &b })
    {
        allPassRun (branch->diffuser2, branch->work, s.rows->diffusions.data(), branch->work, n);
        branch->delay2.write (branch->work, n);
    }
}

/** Adds (sign 1) or subtracts (sign -1) an output tap's run to out, or starts it (sign 0). */
void addTap (TVKPlateReverbState& s, const Delay& line, int startIndex, int delay, int sign, float* out, int n) noexcept
{
    auto& run = s.rows->taps;
    line.copyFrom (line.slotBehind (startIndex + 1 == line.size ? 0 : startIndex + 1, delay), run.data(), n);

    if (sign == 0)
        std::copy_n (run.data(), n, out);
    else if (sign > 0)
        for (size_t i = 0; i < static_cast<size_t> (n); ++i)
            out[i] += run[i];
    else
        for (size_t i = 0; i < static_cast<size_t> (n); ++i)
            out[i] -= run[i];
}

/** n (up to chunkLength) samples with the settings already in the scratch rows. */
TVK_WIDE_CLONES
void processChunk (TVKPlateReverbState& s, const float* input, float* left, float* right, int n) noexcept
{
    auto& x = s.rows->diffused;
    auto b = s.bandwidthState;

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        const auto in = std::isfinite (input[i]) ? input[i] : 0.0f;
        b = TVKDspMath::flush (bandwidth * in + (1.0f - bandwidth) * b);
        x[i] = b;
    }

    s.bandwidthState = b;

    // Input: four diffusers.
    const float gains[] { inputDiffusion1, inputDiffusion1, inputDiffusion2, inputDiffusion2 };

    for (size_t k = 0; k < s.inputDiffusers.size(); ++k)
        allPassRun (s.inputDiffusers[k], x.data(), gains[k], x.data(), n);

    // Tank: each branch takes the other's end, a whole line back, so both
    // feeds are read before either branch writes.
    for (auto [line, feed] : { std::pair { &s.delayB2, &s.rows->feedA }, std::pair { &s.delayA2, &s.rows->feedB } })
    {
        line->copyFrom (line->index + 1 == line->size ? 0 : line->index + 1, feed->data(), n);

        for (size_t i = 0; i < static_cast<size_t> (n); ++i)
            (*feed)[i] *= s.rows->decays[i];
    }

    // The rotation in locals: the rows' doubles could otherwise be the state's own.
    auto phase = s.modulationPhase, sine = s.modulationSine, cosine = s.modulationCosine;
    const auto increment = s.modulationIncrement, rotationSine = s.rotationSine, rotationCosine = s.rotationCosine;
    const auto excursion = s.excursion;
    auto* wobbles = s.rows->wobbles.data();

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        phase += increment;
        const auto nextSine = sine * rotationCosine + cosine * rotationSine;
        cosine = cosine * rotationCosine - sine * rotationSine;
        sine = nextSine;

        if (phase > TVKDspMath::twoPi<double>)
        {
            phase -= TVKDspMath::twoPi<double>;
            sine = std::sin (phase);
            cosine = std::cos (phase);
        }

        wobbles[i] = excursion * sine;
    }

    s.modulationPhase = phase;
    s.modulationSine = sine;
    s.modulationCosine = cosine;

    // The taps read the lines as they stand after the pass, from where each began.
    const std::array<int, 8> starts {
        s.delayA1.index, s.diffuserA2.index, s.delayA2.index, s.delayB1.index, s.diffuserB2.index, s.delayB2.index, 0, 0
    };

    runTank (s,
             { s.diffuserA1, s.delayA1, s.diffuserA2, s.delayA2, s.dampA, s.rows->feedA.data(), s.rows->workA.data(),
               s.rows->delayedA.data() },
             { s.diffuserB1, s.delayB1, s.diffuserB2, s.delayB2, s.dampB, s.rows->feedB.data(), s.rows->workB.data(),
               s.rows->delayedB.data() },
             n);

    const auto& l = s.leftTaps;
    const auto& r = s.rightTaps;
    addTap (s, s.delayB1, starts[3], l[0], 0, left, n);
    addTap (s, s.delayB1, starts[3], l[1], 1, left, n);
    addTap (s, s.diffuserB2, starts[4], l[2], -1, left, n);
    addTap (s, s.delayB2, starts[5], l[3], 1, left, n);
    addTap (s, s.delayA1, starts[0], l[4], -1, left, n);
    addTap (s, s.diffuserA2, starts[1], l[5], -1, left, n);
    addTap (s, s.delayA2, starts[2], l[6], -1, left, n);

    addTap (s, s.delayA1, starts[0], r[0], 0, right, n);
    addTap (s, s.delayA1, starts[0], r[1], 1, right, n);
    addTap (s, s.diffuserA2, starts[1], r[2], -1, right, n);
    addTap (s, s.delayA2, starts[2], r[3], 1, right, n);
    addTap (s, s.delayB1, starts[3], r[4], -1, right, n);
    addTap (s, s.diffuserB2, starts[4], r[5], -1, right, n);
    addTap (s, s.delayB2, starts[5], r[6], -1, right, n);

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        left[i] *= outputGain;
        right[i] *= outputGain;
    }

    s.left = left[n - 1];
    s.right = right[n - 1];
}

void setDecay (TVKPlateReverbState& s, float decay) noexcept
{
    if (! std::isfinite (decay))
        return;

    s.decay = std::clamp (decay, 0.0f, maximumDecay);
    s.decayDiffusion2 = std::clamp (s.decay + 0.15f, 0.25f, 0.5f);
}

void setDamping (TVKPlateReverbState& s, float coefficient) noexcept
{
    if (! std::isfinite (coefficient))
        return;

    s.damping = std::clamp (coefficient, 0.0f, 1.0f);
}
} // namespace

TVKPlateReverbState* plateReverbCreate (double sampleRate)
{
    if (! (sampleRate >= minimumRate && sampleRate <= maximumRate))
        return nullptr;

    auto* s = new TVKPlateReverbState();
    s->sampleRate = sampleRate;

    const int inputLengths[] { 142, 107, 379, 277 };
    for (size_t i = 0; i < s->inputDiffusers.size(); ++i)
        s->inputDiffusers[i].allocate (scaled (inputLengths[i], sampleRate));

    s->excursion = excursionSamples * sampleRate / paperRate;
    const auto extra = static_cast<int> (std::ceil (2.0 * s->excursion)) + 3;

    s->diffuserA1.allocate (scaled (672, sampleRate));
    s->diffuserA1.extend (extra);
    s->delayA1.allocate (scaled (4453, sampleRate));
    s->diffuserA2.allocate (scaled (1800, sampleRate));
    s->delayA2.allocate (scaled (3720, sampleRate));
    s->diffuserB1.allocate (scaled (908, sampleRate));
    s->diffuserB1.extend (extra);
    s->delayB1.allocate (scaled (4217, sampleRate));
    s->diffuserB2.allocate (scaled (2656, sampleRate));
    s->delayB2.allocate (scaled (3163, sampleRate));

    s->modulationIncrement = TVKDspMath::twoPi<double> * modulationHz / sampleRate;
    s->rotationSine = std::sin (s->modulationIncrement);
    s->rotationCosine = std::cos (s->modulationIncrement);

    // Output taps of the paper, in order: +B1, +B1, -B2 diffuser, +B2, -A1, -A2 diffuser, -A2 (left)
    // and the mirror image for the right.
    const double leftPaper[] { 266, 2974, 1913, 1996, 1990, 187, 1066 };
    const double rightPaper[] { 353, 3627, 1228, 2673, 2111, 335, 121 };
    for (size_t i = 0; i < 7; ++i)
    {
        s->leftTaps[i] = scaled (leftPaper[i], sampleRate);
        s->rightTaps[i] = scaled (rightPaper[i], sampleRate);
    }

    // A pass reads the plain delays' outputs a line back, the feeds a ring
    // back and the taps after its writes: each must lie before the pass.
    auto chunk = std::min ({ longestChunk, s->delayA1.length, s->delayB1.length, s->delayA2.size, s->delayB2.size });
    const auto tapRoom = [&chunk] (const Delay& line, int delay)
    { chunk = std::min (chunk, line.size - std::clamp (delay, 0, line.size - 1)); };

    for (const auto* taps : { &s->leftTaps, &s->rightTaps })
    {
        const auto& t = *taps;
        const auto& a = taps == &s->leftTaps ? s->delayB1 : s->delayA1;
        const auto& aDiffuser = taps == &s->leftTaps ? s->diffuserB2 : s->diffuserA2;
        const auto& aEnd = taps == &s->leftTaps ? s->delayB2 : s->delayA2;
        const auto& b = taps == &s->leftTaps ? s->delayA1 : s->delayB1;
        const auto& bDiffuser = taps == &s->leftTaps ? s->diffuserA2 : s->diffuserB2;
        const auto& bEnd = taps == &s->leftTaps ? s->delayA2 : s->delayB2;
        tapRoom (a, t[0]);
        tapRoom (a, t[1]);
        tapRoom (aDiffuser, t[2]);
        tapRoom (aEnd, t[3]);
        tapRoom (b, t[4]);
        tapRoom (bDiffuser, t[5]);
        tapRoom (bEnd, t[6]);
    }

    s->chunkLength = std::max (1, chunk);
    plateReverbSetDecay (s, 0.5);
    return s;
}

void plateReverbDestroy (TVKPlateReverbState* state)
{
    delete state;
}

void plateReverbClear (TVKPlateReverbState* s)
{
    if (s == nullptr)
        return;

    for (auto& d : s->inputDiffusers)
        d.clear();

    for (auto* d : { &s->diffuserA1, &s->delayA1, &s->diffuserA2, &s->delayA2, &s->diffuserB1, &s->delayB1,
                     &s->diffuserB2, &s->delayB2 })
        d->clear();

    s->bandwidthState = s->dampA = s->dampB = 0.0f;
    s->modulationPhase = 0.0;
    s->modulationSine = 0.0;
    s->modulationCosine = 1.0;
    s->left = s->right = 0.0f;
}

void plateReverbSetDecay (TVKPlateReverbState* s, double decay)
{
    if (s != nullptr)
        setDecay (*s, static_cast<float> (decay));
}

void plateReverbSetDampingCoefficient (TVKPlateReverbState* s, double coefficient)
{
    if (s != nullptr)
        setDamping (*s, static_cast<float> (coefficient));
}

void plateReverbProcess (TVKPlateReverbState* s, double input)
{
    if (s == nullptr)
        return;

    TVKPlatePassRows rows;
    s->rows = &rows;
    s->rows->decays[0] = s->decay;
    s->rows->diffusions[0] = s->decayDiffusion2;
    s->rows->dampings[0] = s->damping;
    const auto x = static_cast<float> (input);
    float l = 0.0f, r = 0.0f;
    processChunk (*s, &x, &l, &r, 1);
    s->rows = nullptr;
}

namespace
{
/** Whether both runs hold only finite values: comparisons gathered in an
    integer, so the loop runs in lanes (a NaN fails them). */
TVK_WIDE_CLONES
bool allFinite (const float* decays, const float* dampings, int n) noexcept
{
    constexpr auto most = std::numeric_limits<float>::max();
    auto finite = 1;

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
        finite &= static_cast<int> (std::abs (decays[i]) <= most) & static_cast<int> (std::abs (dampings[i]) <= most);

    return finite != 0;
}

/** setDecay and setDamping on every sample of a finite run, into the rows,
    four at a time: the rows are the pass's own, never the settings. */
TVK_WIDE_CLONES
void setRows (const float* __restrict decayRun, const float* __restrict dampingRun, float* __restrict decays,
              float* __restrict diffusions, float* __restrict dampings, int n) noexcept
{
    size_t i = 0;
#if defined(__SSE2__)
    // std::clamp (v, lo, hi) for lo < hi is max (lo, min (hi, v)) in the
    // operand order of these instructions, a NaN included.
    const auto clamp = [] (__m128 v, __m128 lo, __m128 hi) { return _mm_max_ps (lo, _mm_min_ps (hi, v)); };
    const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), most = _mm_set1_ps (maximumDecay);
    const auto spread = _mm_set1_ps (0.15f), least = _mm_set1_ps (0.25f), half = _mm_set1_ps (0.5f);

    for (; i + 4 <= static_cast<size_t> (n); i += 4)
    {
        const auto d = clamp (_mm_loadu_ps (decayRun + i), zero, most);
        _mm_storeu_ps (decays + i, d);
        _mm_storeu_ps (diffusions + i, clamp (_mm_add_ps (d, spread), least, half));
        _mm_storeu_ps (dampings + i, clamp (_mm_sub_ps (one, _mm_loadu_ps (dampingRun + i)), zero, one));
    }
#endif

    for (; i < static_cast<size_t> (n); ++i)
    {
        const auto d = std::clamp (decayRun[i], 0.0f, maximumDecay);
        decays[i] = d;
        diffusions[i] = std::clamp (d + 0.15f, 0.25f, 0.5f);
        dampings[i] = std::clamp (1.0f - dampingRun[i], 0.0f, 1.0f);
    }
}
} // namespace

void plateReverbProcessBlock (TVKPlateReverbState* s, const float* input, const float* decay, const float* damping,
                              float* left, float* right, int numSamples)
{
    if (s == nullptr)
    {
        std::fill_n (left, std::max (0, numSamples), 0.0f);
        std::fill_n (right, std::max (0, numSamples), 0.0f);
        return;
    }

    TVKPlatePassRows rows;
    s->rows = &rows;

    for (int start = 0; start < numSamples; start += s->chunkLength)
    {
        const auto n = std::min (s->chunkLength, numSamples - start);

        const auto* decayRun = decay + start;
        const auto* dampingRun = damping + start;

        if (allFinite (decayRun, dampingRun, n))
        {
            setRows (decayRun, dampingRun, rows.decays.data(), rows.diffusions.data(), rows.dampings.data(), n);

            const auto last = static_cast<size_t> (n - 1);
            s->decay = s->rows->decays[last];
            s->decayDiffusion2 = s->rows->diffusions[last];
            s->damping = s->rows->dampings[last];
        }
        else
        {
            // A value that is not finite keeps the one before.
            for (size_t i = 0; i < static_cast<size_t> (n); ++i)
            {
                setDecay (*s, decayRun[i]);
                setDamping (*s, 1.0f - dampingRun[i]);
                s->rows->decays[i] = s->decay;
                s->rows->diffusions[i] = s->decayDiffusion2;
                s->rows->dampings[i] = s->damping;
            }
        }

        processChunk (*s, input + start, left + start, right + start, n);
    }

    s->rows = nullptr;
}

double plateReverbGetLeft (const TVKPlateReverbState* s)
{
    return s != nullptr ? static_cast<double> (s->left) : 0.0;
}

double plateReverbGetRight (const TVKPlateReverbState* s)
{
    return s != nullptr ? static_cast<double> (s->right) : 0.0;
}
