#include "dsp/reverb/TVKPlateReverb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "dsp/TVKDspMath.h"

namespace
{
constexpr double paperRate = 29761.0;
constexpr double minimumRate = 8000.0;
constexpr double maximumRate = 768000.0;
constexpr double maximumDecay = 0.9999;

constexpr double bandwidth = 0.9995;
constexpr double inputDiffusion1 = 0.75;
constexpr double inputDiffusion2 = 0.625;
constexpr double decayDiffusion1 = 0.7;
constexpr double outputGain = 0.6;

constexpr double excursionSamples = 16.0; // at the paper's rate
constexpr double modulationHz = 1.0;

struct Delay
{
    void allocate (int samples)
    {
        buffer.assign (static_cast<size_t> (std::max (2, samples + 1)), 0.0);
        size = static_cast<int> (buffer.size());
        length = samples;
        index = 0;
    }

    /** Grows the line by extra samples beyond its nominal length. */
    void extend (int extra)
    {
        buffer.resize (buffer.size() + static_cast<size_t> (std::max (0, extra)), 0.0);
        size = static_cast<int> (buffer.size());
    }

    [[nodiscard]] double tap (int delay) const noexcept
    {
        auto i = index - std::clamp (delay, 0, size - 1);
        if (i < 0)
            i += size;
        return buffer[static_cast<size_t> (i)];
    }

    [[nodiscard]] double tapFractional (double delay) const noexcept
    {
        const auto whole = static_cast<int> (delay);
        const auto f = delay - whole;
        return (1.0 - f) * tap (whole) + f * tap (whole + 1);
    }

    /** The output at the line's nominal length. */
    [[nodiscard]] double output() const noexcept { return tap (length); }

    void push (double x) noexcept
    {
        if (++index >= size)
            index = 0;
        buffer[static_cast<size_t> (index)] = TVKDspMath::flush (x);
    }

    void clear() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0);
        index = 0;
    }

    std::vector<double> buffer;
    int size = 0;
    int length = 1;
    int index = 0;
};

/** Lattice all-pass with the delay's output as its state: v = x - g d; y = d + g v. */
double allPass (Delay& line, double x, double g, double delayed) noexcept
{
    const auto v = x - g * delayed;
    line.push (v);
    return delayed + g * v;
}

int scaled (double paperSamples, double rate) noexcept
{
    return std::max (1, static_cast<int> (std::lround (paperSamples * rate / paperRate)));
}
} // namespace

struct TVKPlateReverbState
{
    double sampleRate = 44100.0;
    double decay = 0.5;
    double decayDiffusion2 = 0.5;
    double damping = 1.0; // coefficient: 1 passes, lower values damp

    double bandwidthState = 0.0;
    std::array<Delay, 4> inputDiffusers;
    // Branch A (left tank) and B (right tank).
    Delay diffuserA1, delayA1, diffuserA2, delayA2;
    Delay diffuserB1, delayB1, diffuserB2, delayB2;
    double dampA = 0.0, dampB = 0.0;

    double excursion = 0.0;
    double modulationPhase = 0.0;
    double modulationIncrement = 0.0;
    // sin and cos of the phase by rotation, taken afresh from the phase at every wrap.
    double modulationSine = 0.0, modulationCosine = 1.0;
    double rotationSine = 0.0, rotationCosine = 1.0;

    std::array<int, 7> leftTaps {};
    std::array<int, 7> rightTaps {};

    double left = 0.0;
    double right = 0.0;
};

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

    s->bandwidthState = s->dampA = s->dampB = 0.0;
    s->modulationPhase = 0.0;
    s->modulationSine = 0.0;
    s->modulationCosine = 1.0;
    s->left = s->right = 0.0;
}

void plateReverbSetDecay (TVKPlateReverbState* s, double decay)
{
    if (s == nullptr || ! std::isfinite (decay))
        return;

    s->decay = std::clamp (decay, 0.0, maximumDecay);
    s->decayDiffusion2 = std::clamp (s->decay + 0.15, 0.25, 0.5);
}

void plateReverbSetDampingCoefficient (TVKPlateReverbState* s, double coefficient)
{
    if (s == nullptr || ! std::isfinite (coefficient))
        return;

    s->damping = std::clamp (coefficient, 0.0, 1.0);
}

void plateReverbProcess (TVKPlateReverbState* s, double input)
{
    if (s == nullptr)
        return;

    if (! std::isfinite (input))
        input = 0.0;

    // Input: bandwidth low-pass and four diffusers.
    s->bandwidthState = TVKDspMath::flush (bandwidth * input + (1.0 - bandwidth) * s->bandwidthState);
    auto x = s->bandwidthState;
    const double gains[] { inputDiffusion1, inputDiffusion1, inputDiffusion2, inputDiffusion2 };

    for (size_t i = 0; i < s->inputDiffusers.size(); ++i)
    {
        auto& line = s->inputDiffusers[i];
        x = allPass (line, x, gains[i], line.output());
    }

    // Tank: each branch takes the other's end.
    const auto feedA = s->delayB2.output() * s->decay;
    const auto feedB = s->delayA2.output() * s->decay;

    s->modulationPhase += s->modulationIncrement;
    const auto sine = s->modulationSine * s->rotationCosine + s->modulationCosine * s->rotationSine;
    s->modulationCosine = s->modulationCosine * s->rotationCosine - s->modulationSine * s->rotationSine;
    s->modulationSine = sine;

    if (s->modulationPhase > TVKDspMath::twoPi<double>)
    {
        s->modulationPhase -= TVKDspMath::twoPi<double>;
        s->modulationSine = std::sin (s->modulationPhase);
        s->modulationCosine = std::cos (s->modulationPhase);
    }

    const auto wobble = s->excursion * s->modulationSine;

    // The first decay diffusers are inverted in the paper (-0.7).
    const auto a1 = allPass (s->diffuserA1, x + feedA, -decayDiffusion1,
                             s->diffuserA1.tapFractional (s->diffuserA1.length + s->excursion + wobble));
    s->delayA1.push (a1);
    s->dampA = TVKDspMath::flush (s->damping * s->delayA1.output() + (1.0 - s->damping) * s->dampA);
    const auto a2 = allPass (s->diffuserA2, s->dampA * s->decay, s->decayDiffusion2, s->diffuserA2.output());
    s->delayA2.push (a2);

    const auto b1 = allPass (s->diffuserB1, x + feedB, -decayDiffusion1,
                             s->diffuserB1.tapFractional (s->diffuserB1.length + s->excursion - wobble));
    s->delayB1.push (b1);
    s->dampB = TVKDspMath::flush (s->damping * s->delayB1.output() + (1.0 - s->damping) * s->dampB);
    const auto b2 = allPass (s->diffuserB2, s->dampB * s->decay, s->decayDiffusion2, s->diffuserB2.output());
    s->delayB2.push (b2);

    const auto& l = s->leftTaps;
    const auto& r = s->rightTaps;
    s->left =
        outputGain * (s->delayB1.tap (l[0]) + s->delayB1.tap (l[1]) - s->diffuserB2.tap (l[2]) + s->delayB2.tap (l[3]) -
                      s->delayA1.tap (l[4]) - s->diffuserA2.tap (l[5]) - s->delayA2.tap (l[6]));
    s->right =
        outputGain * (s->delayA1.tap (r[0]) + s->delayA1.tap (r[1]) - s->diffuserA2.tap (r[2]) + s->delayA2.tap (r[3]) -
                      s->delayB1.tap (r[4]) - s->diffuserB2.tap (r[5]) - s->delayB2.tap (r[6]));
}

double plateReverbGetLeft (const TVKPlateReverbState* s)
{
    return s != nullptr ? s->left : 0.0;
}

double plateReverbGetRight (const TVKPlateReverbState* s)
{
    return s != nullptr ? s->right : 0.0;
}
