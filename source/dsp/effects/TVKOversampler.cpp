/*
 * Brings a block to two, four or more times its rate, lends out the raised samples for work in
 * place and brings them back, all through half-band FIR stages. prepare builds a JUCE chain and,
 * where one stage is enough and the latencies agree, a hand-written stage that then does both
 * directions instead. upsample points a view at buffers owned by whichever of the two runs, and
 * downsample reads those same buffers, so the calls pair up within a block. Inside the
 * hand-written stage, design fixes the filter lengths from which prepare sizes its lines, and up
 * and down carry each block's tail into the next.
 */
#include "dsp/effects/TVKOversampler.h"
#include "dsp/TVKWideClones.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Built stage by stage: the framework's factor constructor stops at four
    stages, this one does not. The widths and depths are those the framework's
    constructor gives the equiripple stages, so up to four stages it builds the
    same filters; further stages keep the fourth one's depth (the framework's
    rule of 8 or 10 dB less per stage would reach stop bands the FIR design
    cannot meet). */
constexpr int lastStageWithOwnDepth = 3;

struct StageShape
{
    // Transition widths are fractions of the sampling rate, stop bands are in decibels.
    float widthUp, stopUp, widthDown, stopDown;
};

// For example, normal quality at n = 2 gives widths 0.12 and 0.15 with stop bands of -70 + 16 =
// -54 dB up and -60 + 16 = -44 dB down.
StageShape stageShape (int n, bool maxQuality) noexcept
{
    // The first stage cuts right at the top of the host band and needs the steeper filter; later
    // ones meet a signal that already leaves the upper half of its band nearly empty.
    const auto firstStage = n == 0 ? 0.5f : 1.0f;
    const auto depthStep = (maxQuality ? 10.0f : 8.0f) * static_cast<float> (std::min (n, lastStageWithOwnDepth));
    return { (maxQuality ? 0.10f : 0.12f) * firstStage, (maxQuality ? -90.0f : -70.0f) + depthStep,
             (maxQuality ? 0.12f : 0.15f) * firstStage, (maxQuality ? -75.0f : -60.0f) + depthStep };
}

std::unique_ptr<juce::dsp::Oversampling<float>> makeStages (int numChannels, int numStages, bool maxQuality)
{
    using Oversampling = juce::dsp::Oversampling<float>;
    auto result = std::make_unique<Oversampling> (static_cast<size_t> (numChannels));
    // Starts from an empty chain, so that the loop's stages alone set the factor.
    result->clearOversamplingStages();
    result->setUsingIntegerLatency (true);

    for (int n = 0; n < numStages; ++n)
    {
        const auto shape = stageShape (n, maxQuality);
        result->addOversamplingStage (Oversampling::filterHalfBandFIREquiripple, shape.widthUp, shape.stopUp,
                                      shape.widthDown, shape.stopDown);
    }

    return result;
}
} // namespace

bool TVKEquirippleStage::design (float widthUp, float stopUp, float widthDown, float stopDown)
{
    using Design = juce::dsp::FilterDesign<float>;
    const auto fill =
        [] (const juce::dsp::FIR::Coefficients<float>& c, std::vector<float>& pairs, float& centre, int& order)
    {
        order = static_cast<int> (c.getFilterOrder());
        const auto n = order + 1;

        // With 4m + 3 taps the centre has an odd index, so the even taps are the non-zero ones and
        // the loop below can skip the rest. 11 taps give centre 5 and the pairs that start at 0, 2
        // and 4.
        if (n % 4 != 3)
            return false;

        const auto* fir = c.getRawCoefficients();
        pairs.clear();

        for (int k = 0; k < n / 2; k += 2)
            pairs.push_back (fir[k]);

        centre = fir[n / 2];
        return true;
    };

    const auto upDesign = Design::designFIRLowpassHalfBandEquirippleMethod (widthUp, stopUp);
    const auto downDesign = Design::designFIRLowpassHalfBandEquirippleMethod (widthDown, stopDown);
    // A failed up design leaves the down members as they were, which is why makeStage drops the
    // whole stage on false.
    const auto ok =
        fill (*upDesign, pairTapsUp, centreUp, orderUp) && fill (*downDesign, pairTapsDown, centreDown, orderDown);
    halfUp = orderUp / 2;
    halfDown = orderDown / 2;
    // The framework keeps the odd inputs in a ring of N / 4 + 1 places.
    oddDelay = (orderDown + 1) / 4 + 1;
    return ok;
}

std::unique_ptr<TVKEquirippleStage> TVKEquirippleStage::makeFirstStage (bool maxQuality, int numChannels,
                                                                        int maximumBlockSize)
{
    return makeStage (0, maxQuality, numChannels, maximumBlockSize);
}

std::unique_ptr<TVKEquirippleStage> TVKEquirippleStage::makeStage (int n, bool maxQuality, int numChannels,
                                                                   int maximumBlockSize)
{
    const auto shape = stageShape (n, maxQuality);
    auto stage = std::make_unique<TVKEquirippleStage>();

    if (! stage->design (shape.widthUp, shape.stopUp, shape.widthDown, shape.stopDown))
        return nullptr;

    stage->prepare (numChannels, maximumBlockSize);
    return stage;
}

// Needs design first, since the line lengths come from halfUp, halfDown and oddDelay. Each history
// line holds the carried past followed by one full block, so convolve's furthest read, numSamples
// - 1 + halfOrder, stays inside.
void TVKEquirippleStage::prepare (int numChannels, int maximumBlockSize)
{
    maxBlock = std::max (1, maximumBlockSize);
    const auto channels = static_cast<size_t> (std::max (0, numChannels));
    const auto sized = [] (int length) { return std::vector<float> (static_cast<size_t> (length), 0.0f); };
    historyUp.assign (channels, sized (halfUp + maxBlock));
    evenDown.assign (channels, sized (halfDown + maxBlock));
    oddDown.assign (channels, sized (oddDelay + maxBlock));
    raised.assign (channels, sized (2 * maxBlock));
    sums.assign (static_cast<size_t> (maxBlock), 0.0f);
}

// sums needs no clearing, as convolve zeroes the part it uses before adding to it.
void TVKEquirippleStage::reset() noexcept
{
    for (auto* lines : { &historyUp, &evenDown, &oddDown, &raised })
        for (auto& line : *lines)
            std::fill (line.begin(), line.end(), 0.0f);
}

void TVKEquirippleStage::convolve (const float* history, int halfOrder, const std::vector<float>& pairTaps, float* out,
                                   int numSamples) noexcept
{
    // Sample i sees the framework's buffer entry 2q as history[i + q]; each
    // output sums the pairs from the outside in, as the framework's loop does.
    std::fill (out, out + numSamples, 0.0f);

    // With halfOrder 5, sample i pairs history entries i and i + 5, then i + 1 and i + 4, then i +
    // 2 and i + 3. Taking the taps in the outer loop keeps that order of additions for every
    // sample while the inner loop runs over contiguous data.
    for (size_t q = 0; q < pairTaps.size(); ++q)
    {
        const auto tap = pairTaps[q];
        const auto* __restrict outer = history + q;
        const auto* __restrict inner = history + halfOrder - static_cast<int> (q);
        auto* __restrict sum = out;

        for (int i = 0; i < numSamples; ++i)
            sum[i] += (outer[i] + inner[i]) * tap;
    }
}

// Even outputs come from the tap pairs and odd ones from the centre tap alone, because the zeros
// between the raised inputs cancel the other products. Samples past maxBlock and channels past the
// prepared ones are left out.
TVK_WIDE_CLONES
void TVKEquirippleStage::up (const float* const* input, int numChannels, int numSamples) noexcept
{
    const auto n = std::clamp (numSamples, 0, maxBlock);
    const auto channels = std::min (numChannels, static_cast<int> (historyUp.size()));
    const auto centreOffset = (halfUp + 1) / 2;

    for (int channel = 0; channel < channels; ++channel)
    {
        auto& history = historyUp[static_cast<size_t> (channel)];
        auto* h = history.data();
        auto* out = raised[static_cast<size_t> (channel)].data();
        const auto* in = input[channel];

        // Doubled to make up for the zeros that raising the rate puts between the inputs, which
        // would halve the level.
        for (int i = 0; i < n; ++i)
            h[halfUp + i] = 2.0f * in[i];

        convolve (h, halfUp, pairTapsUp, sums.data(), n);

        for (int i = 0; i < n; ++i)
        {
            out[2 * i] = sums[static_cast<size_t> (i)];
            // With halfUp 5 the offset is 3, so this is input i - 2, the one under the centre tap
            // for output 2i + 1.
            out[2 * i + 1] = h[i + centreOffset] * centreUp;
        }

        // The newest halfUp inputs become the next block's past. Copying from the front keeps this
        // right when a block is shorter than halfUp and the ranges overlap.
        std::copy (h + n, h + n + halfUp, h);
    }
}

// Reads what the owner left in raised, so it takes the same numSamples as the up call before it.
void TVKEquirippleStage::down (float* const* output, int numChannels, int numSamples) noexcept
{
    const auto n = std::clamp (numSamples, 0, maxBlock);
    const auto channels = std::min (numChannels, static_cast<int> (evenDown.size()));

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* even = evenDown[static_cast<size_t> (channel)].data();
        auto* odd = oddDown[static_cast<size_t> (channel)].data();
        const auto* in = raised[static_cast<size_t> (channel)].data();
        auto* out = output[channel];

        // Splits the raised signal by parity: the pair taps meet only even inputs, the centre tap
        // only odd ones, so each output costs one short sum and one product.
        for (int i = 0; i < n; ++i)
        {
            even[halfDown + i] = in[2 * i];
            odd[oddDelay + i] = in[2 * i + 1];
        }

        convolve (even, halfDown, pairTapsDown, sums.data(), n);

        // odd[i] was written oddDelay samples ago, which is the delay the centre tap needs.
        for (int i = 0; i < n; ++i)
            out[i] = sums[static_cast<size_t> (i)] + odd[i] * centreDown;

        std::copy (even + n, even + n + halfDown, even);
        std::copy (odd + n, odd + n + oddDelay, odd);
    }
}

int TVKOversampler::stagesForRate (float sampleRate, int target) noexcept
{
    // Rounded so that a host rate a hair under 44100 still counts as 44100 and gets one stage for
    // 88200, not two.
    const auto rate = std::nearbyint (static_cast<double> (sampleRate));

    if (rate >= target)
        return 0;

    // At 22050 Hz and a target of 88200, one stage gives 44100 and two give 88200, so the result
    // is 2. A rate too low for the target even at the last step gets maxStages.
    for (int k = 1; k < maxStages; ++k)
        if (rate * static_cast<double> (1 << k) >= target)
            return k;

    return maxStages;
}

void TVKOversampler::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);

    // Automatic mode overwrites numStages; otherwise the owner's value stands, within the clamp
    // below.
    if (automatic)
        numStages = stagesForRate (newSampleRate, targetRate);

    numStages = std::clamp (numStages, 0, maxStages);

    if (numStages > 0)
    {
        // Replaced only once the new one exists.
        auto fresh = makeStages (std::max ({ numChannelsUp, numChannelsDown, 1 }), numStages, maxQuality);
        fresh->initProcessing (static_cast<size_t> (std::max (0.0f, maximumBlockSize)));
        fresh->reset();
        oversampling = std::move (fresh);
        ownStage.reset();

        // One stage whose latency is whole host samples needs no fractional delay after it.
        const auto latency = oversampling->getLatencyInSamples();

        if (numStages == 1 && latency == std::floor (latency))
        {
            auto stage =
                TVKEquirippleStage::makeFirstStage (maxQuality, std::max ({ numChannelsUp, numChannelsDown, 1 }),
                                                    std::max (1, juce::roundToInt (maximumBlockSize)));

            // The stage counts latency at the raised rate, hence the factor of two: orders 10 and
            // 14 give 12 raised samples, or 6 host samples. On any mismatch the chain keeps
            // running, so the latency reported from it holds for either path.
            if (stage != nullptr && stage->getLatency() == 2.0f * latency)
                ownStage = std::move (stage);
        }
    }
    else
    {
        oversampling.reset();
        ownStage.reset();
    }

    // One stage at 44100 Hz with blocks of 512 gives 88200 and 1024; without stages both stay at
    // the host's values.
    const auto factor = oversampling != nullptr ? static_cast<int> (oversampling->getOversamplingFactor()) : 1;
    oversampledRate = factor * juce::roundToInt (newSampleRate);
    oversampledBlockSize = factor * juce::roundToInt (maximumBlockSize);

    // The old view may point into buffers that were just released, so pointers and view start
    // empty and upsample fills them again.
    channelPointers.assign (static_cast<size_t> (std::max (0, numChannelsUp)), nullptr);
    upsampledView = juce::AudioBuffer<float>();
}

void TVKOversampler::setTargetRate (int rate)
{
    // Compares the mode as well, so a first call with the default target still switches automatic
    // mode on.
    if (automatic && rate == targetRate)
        return;

    automatic = true;
    targetRate = rate;

    if (isPrepared)
        prepare (sampleRate, maxBlockSize);
}

void TVKOversampler::reset() noexcept
{
    if (oversampling != nullptr)
        oversampling->reset();

    if (ownStage != nullptr)
        ownStage->reset();
}

juce::AudioBuffer<float>& TVKOversampler::upsample (juce::AudioBuffer<float>& block) noexcept
{
    if (oversampling == nullptr || numStages < 1)
        return block;

    expectPreparedBlockSize (block.getNumSamples());
    // channelPointers has one place per channel of numChannelsUp; further channels of the block
    // stay out of the view.
    const auto channels = std::min (static_cast<int> (channelPointers.size()), block.getNumChannels());

    if (ownStage != nullptr)
    {
        ownStage->up (block.getArrayOfReadPointers(), channels, block.getNumSamples());

        for (int channel = 0; channel < channels; ++channel)
            channelPointers[static_cast<size_t> (channel)] = ownStage->getRaised (channel);

        // Refers to the stage's memory without copying, so in-place work on the view is what
        // downsample later reads. The shift gives the raised length: 512 samples become 1024 with
        // one stage.
        upsampledView.setDataToReferTo (channelPointers.data(), channels, block.getNumSamples() << numStages);
        return upsampledView;
    }
    const juce::dsp::AudioBlock<const float> input (block.getArrayOfReadPointers(), static_cast<size_t> (channels),
                                                    static_cast<size_t> (block.getNumSamples()));
    const auto raised = oversampling->processSamplesUp (input);

    for (int channel = 0; channel < channels; ++channel)
        channelPointers[static_cast<size_t> (channel)] = raised.getChannelPointer (static_cast<size_t> (channel));

    upsampledView.setDataToReferTo (channelPointers.data(), channels, block.getNumSamples() << numStages);
    return upsampledView;
}

// The block is only written here; the samples come from the buffers behind the view. Without
// stages the owner worked on the block itself and nothing is left to do.
void TVKOversampler::downsample (juce::AudioBuffer<float>& block) noexcept
{
    if (oversampling == nullptr || numStages < 1)
        return;

    const auto channels = std::min (numChannelsDown, block.getNumChannels());

    if (ownStage != nullptr)
    {
        ownStage->down (block.getArrayOfWritePointers(), channels, block.getNumSamples());
        return;
    }
    juce::dsp::AudioBlock<float> output (block.getArrayOfWritePointers(), static_cast<size_t> (channels),
                                         static_cast<size_t> (block.getNumSamples()));
    oversampling->processSamplesDown (output);
}

// Asks the chain even while ownStage runs, as prepare accepts that stage only at an equal latency.
float TVKOversampler::getLatencyInSamples() const noexcept
{
    return oversampling != nullptr ? oversampling->getLatencyInSamples() : 0.0f;
}
