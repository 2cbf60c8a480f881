/*
 * Streams audio through overlapping windowed frames, reading input at a variable rate while output
 * leaves in fixed hops. After prepare, each block pairs getInputRequirement, which plans how much
 * input to skip and push, with process, which spends that plan. Whenever a hop runs out, makeFrame
 * slides the window along inputFifo, transforms each channel or passes it through, and sums the
 * queued frames into hopOutput for process to copy out. Planning and processing both step through
 * nextAdvance, so they agree on the input only for the same sample count.
 */
#include "dsp/TVKPhaseVocoderBase.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "dsp/TVKDspMath.h"

namespace
{
constexpr double baseRate = 48000.0;
constexpr int minFrame = 8;
// The input buffer holds this many windows: the window is copied back to the
// buffer's start about once every (fifoWindows - 1) frames of shifting.
constexpr int fifoWindows = 4;

int roundDownTo (int value, int multiple) noexcept
{
    return multiple > 0 ? (value / multiple) * multiple : value;
}
} // namespace

// Places the middle of the frame at index 0, so that phases are measured from the window's centre.
// With frame 8 and fftSize 16, samples 4 to 7 go to 0 to 3, samples 0 to 3 go to 12 to 15, and the
// gap is zeroed. Needs fftSize to be at least frame.
void applyWindowToFrame (const float* samples, const float* window, float* fftInput, int frame, int fftSize) noexcept
{
    const auto half = frame / 2;
    const auto upper = frame - half;

    for (int i = 0; i < upper; ++i)
        fftInput[i] = samples[half + i] * window[half + i];

    std::fill (fftInput + upper, fftInput + (fftSize - half), 0.0f);

    for (int i = 0; i < half; ++i)
        fftInput[fftSize - half + i] = samples[i] * window[i];
}

// Works from 48 kHz doubled until it reaches the rate, so 44.1 and 48 kHz get the same size. For
// 0.04 s, multiple 4 and no shift that is 1920 samples, rounded up to 2048; a shift of 1 doubles
// it to 4096.
int TVKPhaseVocoderBase::fftSizeFor (double seconds, double rate, int multiple, int shift) noexcept
{
    auto reference = baseRate;
    while (reference < rate)
        reference *= 2.0;

    const auto length =
        std::max (minFrame, roundDownTo (static_cast<int> (std::floor (seconds * reference)), multiple));
    int size = 1;
    while (size < length)
        size *= 2;

    return size << std::clamp (shift, 0, 4);
}

void TVKPhaseVocoderBase::prepare (double newSampleRate, int /*blockSize*/, int channels, float /*option*/)
{
    sampleRate = newSampleRate;
    numChannels = std::max (1, channels);
    overlap = std::max (1, overlap);

    // A multiple of both overlap and 2 divides into whole hops and into two equal halves; overlap
    // 3 gives 6.
    const auto multiple = std::lcm (overlap, 2);
    frame = std::max (std::max (minFrame, multiple),
                      roundDownTo (static_cast<int> (std::floor (frameSeconds * sampleRate)), multiple));
    hop = frame / overlap;
    // Analysis and synthesis each apply the Hann window, and its square averages 3/8: at overlap 4
    // the frames sum to 1.5, so the gain is 2/3.
    outputGain = static_cast<float> (1.0 / (overlap * hannSquaredMean));

    fftSize =
        std::max (fftSizeFor (frameSeconds, sampleRate, multiple, zeroPaddingShift), 1 << TVKFFT::orderFor (frame));
    numBins = fftSize / 2 + 1;

    const auto order = TVKFFT::orderFor (fftSize);
    if (fft == nullptr || fft->getOrder() != order)
        fft = std::make_unique<TVKFFT> (order);

    fftBuffer.assign (static_cast<size_t> (fftSize), 0.0f);
    window.resize (static_cast<size_t> (frame));

    // Dividing by frame rather than frame - 1 makes the window periodic, which lets its shifted
    // squares add up evenly.
    for (int i = 0; i < frame; ++i)
        window[static_cast<size_t> (i)] =
            static_cast<float> (0.5 - 0.5 * std::cos (TVKDspMath::twoPi<double> * i / frame));

    inputFifo.setSize (numChannels, fifoWindows * frame);
    hopOutput.setSize (numChannels, hop);
    frames.resize (static_cast<size_t> (overlap));

    for (auto& queued : frames)
    {
        queued.samples.setSize (numChannels, frame);
        queued.direct.assign (static_cast<size_t> (numChannels), 0);
    }

    prepared = true;
    reset();
}

void TVKPhaseVocoderBase::reset() noexcept
{
    inputFifo.isClear = false;
    inputFifo.clear();
    hopOutput.isClear = false;
    hopOutput.clear();

    for (auto& queued : frames)
    {
        queued.samples.isClear = false;
        queued.samples.clear();
        queued.position = frame; // finished
        std::fill (queued.direct.begin(), queued.direct.end(), 0);
    }

    fifoStart = 0;
    previousStart = 0;

    newestFrame = 0;
    skippedSinceFrame = 0;
    // Zero makes the next process call start with a new frame.
    samplesUntilNextFrame = 0;
    fraction = 0.0;
    plannedStretch = stretch;
    pendingPush = 0;
    pendingSkip = 0;
    setCutoff (static_cast<float> (sampleRate * 0.5));
}

void TVKPhaseVocoderBase::setCutoff (float hz) noexcept
{
    const auto nyquist = static_cast<float> (sampleRate * 0.5);

    if (hz <= 0.0f || hz >= nyquist || fftSize == 0)
    {
        cutoff = nyquist;
        processedBins = numBins;
        return;
    }

    cutoff = hz;
    // Keeps the bins whose centre lies below the cutoff, and at least bin 0: 1000 Hz at 48 kHz
    // with fftSize 2048 is 42.67, so bins 0 to 42 are processed.
    processedBins = std::clamp (static_cast<int> (std::ceil (hz / sampleRate * fftSize)), 1, numBins);
}

// Carries the rounding error into the next hop so the average rate does not drift. A hop of 512 at
// stretch 0.3 asks for 153.6 samples: it advances 154 and carries -0.4, then 153 from 153.2,
// carrying 0.2.
int TVKPhaseVocoderBase::nextAdvance (double& runningFraction, double stretchToUse) const noexcept
{
    const auto exact = hop * stretchToUse + runningFraction;
    const auto advance = std::max (0, static_cast<int> (std::lround (exact)));
    runningFraction = exact - advance;
    return advance;
}

TVKPhaseVocoderBase::InputRequirement TVKPhaseVocoderBase::getInputRequirement (int count, double newStretch) noexcept
{
    plannedStretch = std::clamp (newStretch, 0.0, stretchLimit);
    pendingPush = 0;
    pendingSkip = 0;

    if (! prepared || count <= samplesUntilNextFrame)
        return {};

    // Counts the frames that start within the block. With hop 512, 100 samples left and a count of
    // 1000, they start at samples 100 and 612, which makes 2.
    const auto framesNeeded = 1 + (count - 1 - samplesUntilNextFrame) / hop;
    // A copy, so that planning leaves the real fraction for process to step through again.
    auto runningFraction = fraction;
    int total = 0;

    for (int i = 0; i < framesNeeded; ++i)
    {
        const auto advance = nextAdvance (runningFraction, plannedStretch);

        // Samples older than the first frame's window are never seen.
        if (i == 0)
            pendingSkip = std::max (0, advance - frame);

        total += advance;
    }

    pendingPush = total - pendingSkip;
    return { pendingPush, pendingSkip };
}

void TVKPhaseVocoderBase::writeOutDirectFrames() noexcept
{
    const auto* w = window.data();

    for (auto& queued : frames)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto& direct = queued.direct[static_cast<size_t> (c)];

            if (direct == 0)
                continue;

            // Made `position` samples (whole hops) ago, before the window's
            // last position - hop moves of one hop each.
            direct = 0;

            if (queued.position >= frame)
                continue;

            queued.samples.isClear = false;
            // A direct frame has no stored samples, so they are rebuilt from the fifo. At hop 512
            // and position 1024 the frame began 512 samples before the present window, and its
            // unplayed part starts 512 samples inside it, where the data still exists.
            const auto* in = inputFifo.channelPointers[c] + fifoStart + hop - queued.position;
            auto* out = queued.samples.channelPointers[c];

            for (int j = queued.position; j < frame; ++j)
                out[j] = in[j] * w[j] * w[j] * outputGain;
        }
    }
}

void TVKPhaseVocoderBase::makeFrame (const TVKChannelBuffer& input, int& readPosition, int& available, int advance,
                                     int skipped) noexcept
{
    // Advance the window; missing input (a caller that pushed too little) reads as silence.
    const auto consumed = advance - skipped;
    const auto fresh = std::min (consumed, std::max (0, available));
    const auto shift = std::min (consumed, frame);
    const auto dropped = consumed - shift; // consumed but older than the window

    // The summing below expects a direct frame's next sample at the start of the window, which
    // holds only while the window moves by exactly one hop. Any other move has to store these
    // frames first, while the old window is still in place.
    if (consumed != hop)
        writeOutDirectFrames();

    inputFifo.isClear = false;

    if (fifoStart + frame + shift > inputFifo.samplesPerChannel)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto* fifo = inputFifo.channelPointers[c];
            std::copy (fifo + fifoStart, fifo + fifoStart + frame, fifo);
        }

        fifoStart = 0;
    }

    // Recorded after any copy back to the start, so the previous window stays readable here: new
    // samples are written only behind its end.
    previousStart = fifoStart;
    fifoStart += shift;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* fifo = inputFifo.channelPointers[c] + fifoStart;
        const auto* source = c < input.numChannels ? input.channelPointers[c] : nullptr;

        const auto start = readPosition + dropped;
        const auto valid =
            source != nullptr ? std::clamp (std::min (fresh - dropped, input.samplesPerChannel - start), 0, shift) : 0;
        // With nothing valid the start offset is dropped, so no pointer is formed past the input
        // or from a null source.
        std::copy_n (source + (valid > 0 ? start : 0), valid, fifo + frame - shift);
        std::fill (fifo + frame - shift + valid, fifo + frame, 0.0f);
    }

    readPosition += consumed;
    // Goes negative when the caller pushed too little, hence the clamp to 0 where fresh is worked
    // out.
    available -= consumed;

    // Gets the whole advance, skipped samples included, once the window holds its new input.
    beginFrame (advance);

    // The oldest queued frame is finished; it takes the new one.
    newestFrame = (newestFrame + 1) % static_cast<int> (frames.size());
    auto& target = frames[static_cast<size_t> (newestFrame)];
    target.position = 0;
    const auto half = frame / 2;

    for (int c = 0; c < numChannels; ++c)
    {
        const auto* in = inputFifo.channelPointers[c] + fifoStart;
        auto& direct = target.direct[static_cast<size_t> (c)];

        // The transforms' round trip is the identity: both windows and the
        // gain, applied where the hop is summed.
        direct = passesFrameThrough (c, in) ? 1 : 0;

        if (direct != 0)
            continue;

        target.samples.isClear = false;
        applyWindowToFrame (in, window.data(), fftBuffer.data(), frame, fftSize);
        fft->performForward (fftBuffer.data());
        processFrame (c, fftBuffer.data());
        fft->performInverse (fftBuffer.data());

        // The zero-phase rotation undone, with the synthesis window and the gain.
        auto* out = target.samples.channelPointers[c];
        const auto* rotated = fftBuffer.data();
        const auto* w = window.data();

        for (int j = 0; j < half; ++j)
            out[j] = rotated[fftSize - half + j] * w[j] * outputGain;

        for (int j = half; j < frame; ++j)
            out[j] = rotated[j - half] * w[j] * outputGain;
    }

    // The output until the next frame is fixed now: sum it once for the hop.
    hopOutput.isClear = false;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* sum = hopOutput.channelPointers[c];
        std::fill (sum, sum + hop, 0.0f);
        const auto* in = inputFifo.channelPointers[c] + fifoStart;

        for (const auto& queued : frames)
        {
            // Zero for a finished frame, whose position equals frame, so it adds nothing.
            const auto length = std::min (hop, frame - queued.position);

            if (queued.direct[static_cast<size_t> (c)] != 0)
            {
                // Its samples from `position` are the window's first hop, windowed twice.
                const auto* w = window.data() + queued.position;

                for (int i = 0; i < length; ++i)
                    sum[i] += in[i] * w[i] * w[i] * outputGain;
                continue;
            }

            const auto* source = queued.samples.channelPointers[c] + queued.position;

            for (int i = 0; i < length; ++i)
                sum[i] += source[i];
        }
    }
}

// Moves the queued frames past output that was skipped rather than rendered. It has to precede
// makeFrame, which sums from these positions; clearing the count keeps it from being applied
// twice.
void TVKPhaseVocoderBase::applySkipped() noexcept
{
    if (skippedSinceFrame == 0)
        return;

    for (auto& queued : frames)
        queued.position = std::min (frame, queued.position + skippedSinceFrame);

    skippedSinceFrame = 0;
}

void TVKPhaseVocoderBase::process (const TVKChannelBuffer& input, TVKChannelBuffer& output) noexcept
{
    if (! prepared)
        return;

    applySkipped();
    const auto count = std::min (outputCount, output.samplesPerChannel);
    auto readPosition = 0;
    auto available = std::min (pendingPush, input.samplesPerChannel);
    auto skipped = pendingSkip;
    output.isClear = false;

    for (int n = 0; n < count;)
    {
        if (samplesUntilNextFrame <= 0)
        {
            // Steps the real fraction through the same advances as the plan. The skip belongs to
            // the block's first frame only, so it is cleared afterwards.
            makeFrame (input, readPosition, available, nextAdvance (fraction, plannedStretch), skipped);
            skipped = 0;
            samplesUntilNextFrame = hop;
        }

        // Up to the next frame the output is the hop's sum of the queued frames.
        const auto chunk = std::min (count - n, samplesUntilNextFrame);
        // Samples of this hop already delivered, possibly by earlier calls. With hop 512, 100 left
        // and a count of 1000, the chunks are 100, 512 and 388, leaving 124 for the next call.
        const auto offset = hop - samplesUntilNextFrame;

        for (int c = 0; c < output.numChannels; ++c)
        {
            auto* out = output.channelPointers[c] + n;

            if (c < numChannels)
                std::copy_n (hopOutput.channelPointers[c] + offset, chunk, out);
            else
                std::fill (out, out + chunk, 0.0f);
        }

        for (auto& queued : frames)
            queued.position = std::min (frame, queued.position + chunk);

        samplesUntilNextFrame -= chunk;
        n += chunk;
    }

    // A plan serves one call: without a new one, the next frames read silence as input.
    pendingPush = 0;
    pendingSkip = 0;
}
