/*
 * Freezes the incoming sound: a freeze event captures a short stretch of input as a spectrum,
 * which is resynthesised while its voice sounds; any event also fades the dry signal out or back
 * in. processFreeze pushes each sample into a FIFO, lets events start or release voices, and
 * writes dry signal plus voices back in place. One frame after its start a voice analyses the FIFO
 * and sorts its bins into groups that keep their inner phase relations; overlapped inverse
 * transforms follow. The voices share the FFT, its buffer and frameBuffer as scratch, so they run
 * in turn. prepare must come first, since it sizes the buffers.
 */
#include "dsp/TVKModulatorFreezeEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKPhaseVocoderBase.h"

namespace
{
constexpr double baseRate = 48000.0;
// A frame has to split into whole hops and into two equal halves for the half-frame rotation, so
// its length is held to this multiple.
constexpr int frameMultiple = 4; // lcm (overlap, 2)
constexpr float inverseTwoPi = 0.15915494f;
// Bins whose magnitude is below this have no usable phase: atan2 is offset from (0, 0).
constexpr float phaseFloor = 1.0e-12f;

/** The phase wrapped into [-pi, pi] (half turns away from zero). */
float princarg (float phase) noexcept
{
    // Subtracts the nearest whole number of turns: a phase of 4 is 0.64 turns, which rounds to 1
    // and gives 4 - 6.28 = -2.28.
    return phase - TVKDspMath::twoPi<float> * std::round (phase * inverseTwoPi);
}

/** The raised-cosine fade of the freezes: 0 at 0, 1 at 1. */
float raisedCosine (float t) noexcept
{
    // The values at t and 1 - t add up to 1, for instance 0.146 and 0.854 at t = 0.25, so two
    // fades running in opposite directions at the same pace keep the sum of equal signals
    // constant.
    return 0.5f * (1.0f - std::cos (TVKDspMath::pi<float> * t));
}

int roundDownTo (int value, int multiple) noexcept
{
    // Integer division cuts the remainder, so 1023 with a multiple of 4 becomes 1020.
    return (value / multiple) * multiple;
}

bool byMagnitudeDescending (const TVKBinMagnitude& a, const TVKBinMagnitude& b) noexcept
{
    return a.magnitude > b.magnitude;
}

bool heapOrder (const TVKBinMagnitude& a, const TVKBinMagnitude& b) noexcept
{
    // The standard heap functions keep the greatest element by this order at the front, so
    // less-than puts the strongest bin on top.
    return a.magnitude < b.magnitude;
}
} // namespace

// Synthesises the voice's next frame into engine.frameBuffer, one hop later in phase than the
// frame before. Magnitudes stay as captured and only the phases move. The result is unwindowed and
// the next call overwrites it, so the caller has to take it at once.
void processModulatorSpectralFrames (TVKModulatorFreezeEngine& engine, TVKModulatorFreezeVoice& voice) noexcept
{
    // The last frame's phases become the reference and the older array is overwritten. This relies
    // on the groups covering each bin exactly once; a bin outside them would keep a phase two
    // frames old.
    std::swap (voice.phase, voice.previousPhase);

    auto* const phase = voice.phase.data();
    const auto* const previous = voice.previousPhase.data();
    const auto* const frequencies = voice.instantaneousFrequencies.data();
    const auto* const differences = voice.phaseDifferences.data();
    const auto hop = static_cast<float> (engine.hop);

    // Only the seed advances by its own frequency. Its neighbours are rebuilt from the captured
    // phase steps, so the bins of one spectral peak stay locked together instead of drifting
    // apart. A group with seed 11 and one bin on either side sets phase 11 first, then 10 as phase
    // 11 less step 11, then 12 as phase 11 plus step 12.
    for (const auto& group : voice.groupList)
    {
        const int seed = group.seedBin;
        phase[seed] = previous[seed] + frequencies[seed] * hop;

        // d[l] is the phase step from bin l - 1 to bin l.
        for (int l = seed; l > seed - group.binsBelow; --l)
            phase[l - 1] = phase[l] - differences[l];

        for (int l = seed; l < seed + group.binsAbove; ++l)
            phase[l + 1] = phase[l] + differences[l + 1];
    }

    auto* const spectrum = engine.fftBuffer.data();
    const auto size = engine.fftSize;
    const auto nyquistBin = size / 2;
    const auto* const magnitudes = voice.magnitudes.data();

    // The inverse transform takes the packed real layout: DC in slot 0 and Nyquist in slot 1, both
    // real, so just their cosine parts are kept. The other bins follow as pairs of real and
    // imaginary parts.
    spectrum[0] = magnitudes[0] * std::cos (phase[0]);
    spectrum[1] = magnitudes[nyquistBin] * std::cos (phase[nyquistBin]);

    for (int k = 1; k < nyquistBin; ++k)
    {
        spectrum[2 * k] = magnitudes[k] * std::cos (phase[k]);
        spectrum[2 * k + 1] = magnitudes[k] * std::sin (phase[k]);
    }

    engine.fft->performInverse (spectrum);

    // The zero-phase rotation undone: the last half frame first.
    const auto frame = engine.frame;
    const auto half = frame / 2;
    auto* const out = engine.frameBuffer.getWritePointer (0);
    std::copy (spectrum + size - half, spectrum + size, out);
    std::copy (spectrum, spectrum + (frame - half), out + half);
}

TVKModulatorFreezeEngine::TVKModulatorFreezeEngine() = default;

// Allocates and sizes what the audio methods use, then clears the running state. The frame length
// follows the sample rate, while the window and the bin frequencies are rebuilt only if their
// sizes change.
void TVKModulatorFreezeEngine::prepare (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = std::max (1, newBlockSize);

    const auto newFrame = std::max (
        frameMultiple, roundDownTo (static_cast<int> (std::floor (frameSeconds * sampleRate)), frameMultiple));
    hop = newFrame / overlap;

    // The transform is sized for 48000 Hz doubled until it reaches the sample rate, so nearby
    // rates share one size: 44100 is treated as 48000, and 88200 as 96000. Taking the larger of
    // length and newFrame keeps room for the whole frame.
    auto reference = baseRate;
    while (reference < sampleRate)
        reference *= 2.0;

    const auto length = roundDownTo (static_cast<int> (std::floor (frameSeconds * reference)), frameMultiple);
    const auto order = TVKFFT::orderFor (std::max (length, newFrame));
    fftSize = 1 << order;
    numBins = fftSize / 2 + 1;

    if (fft == nullptr || fft->getOrder() != order)
        fft = std::make_unique<TVKFFT> (order);

    // One frame plus one hop is what capture needs for its two analysis frames, which start a hop
    // apart.
    freezeFifo.setSize (1, newFrame + hop);
    frameBuffer.setSize (1, newFrame + hop);
    // The two extra slots give Nyquist a pair of its own once analyse unpacks the spectrum:
    // numBins pairs are fftSize + 2 floats.
    fftBuffer.assign (static_cast<size_t> (fftSize + 2), 0.0f);

    // Compares with the old frame length, so frame may only be updated after this block. Dividing
    // by newFrame rather than newFrame - 1 makes the window periodic, and copies shifted by a hop
    // then add up to a constant.
    if (newFrame != frame || window.empty())
    {
        window.resize (static_cast<size_t> (newFrame));

        for (int j = 0; j < newFrame; ++j)
            window[static_cast<size_t> (j)] =
                static_cast<float> (0.5 * (1.0 - std::cos (TVKDspMath::twoPi<double> * j / newFrame)));
    }

    frame = newFrame;
    const auto bins = static_cast<size_t> (numBins);

    if (binFrequencies.size() != bins)
    {
        binFrequencies.resize (bins);

        for (size_t k = 0; k < bins; ++k)
            binFrequencies[k] = TVKDspMath::twoPi<float> * static_cast<float> (k) / static_cast<float> (fftSize);
    }

    binMap.assign (bins, 0);
    phaseB.assign (bins, 0.0f);
    magnitudeA.assign (bins, 0.0f);
    phaseA.assign (bins, 0.0f);
    done.assign (bins, 0);
    // Reserving one entry per bin is enough for the heap, the candidates and the group lists,
    // since a bin enters each at most once. The push_back calls during a capture therefore never
    // reallocate.
    heap.clear();
    heap.reserve (bins);
    candidates.clear();
    candidates.reserve (bins);

    for (auto& voice : voices)
    {
        voice.phaseDifferences.assign (bins, 0.0f);
        voice.instantaneousFrequencies.assign (bins, 0.0f);
        voice.magnitudes.assign (bins, 0.0f);
        voice.phase.assign (bins, 0.0f);
        voice.previousPhase.assign (bins, 0.0f);
        voice.groupList.clear();
        voice.groupList.reserve (bins);

        for (auto& outputFrame : voice.outputFrames)
            outputFrame.setSize (1, frame);
    }

    crossfadeSamples = static_cast<int> (std::lround (crossfadeSeconds * sampleRate));
    resetAnalysis();
}

// Returns to the unfrozen state with the dry signal at full level, and drops voices and fades at
// once rather than fading them. The sizes from prepare are kept.
void TVKModulatorFreezeEngine::resetAnalysis() noexcept
{
    // The FIFO starts as a full one less a sample, of silence.
    freezeFifo.clear();
    freezeFifo.readPosition = 0;
    // With one sample missing, the first push fills the FIFO, so it is full at any later capture.
    freezeFifo.writePosition = freezeFifo.fill = std::min (freezeFifo.capacity, frame + hop - 1);

    for (auto& voice : voices)
    {
        for (auto& outputFrame : voice.outputFrames)
        {
            outputFrame.ready = false;
            outputFrame.position = 0;
            outputFrame.buffer.clear();
        }

        voice.active = voice.attack = voice.releasing = false;
    }

    dryFadeIn = dryFadeOut = drySilenced = false;
    dryFadePosition = 1.0f;
}

void TVKModulatorFreezeEngine::setFadeTimes (float attackSeconds, float releaseSeconds) noexcept
{
    // A fade shorter than a sample is a step; a non-finite time keeps the last.
    if (std::isfinite (attackSeconds))
        attackTime = std::max (attackSeconds, 0.0f);

    if (std::isfinite (releaseSeconds))
        releaseTime = std::max (releaseSeconds, 0.0f);
}

void TVKModulatorFreezeEngine::pushToFifo (float x) noexcept
{
    if (freezeFifo.capacity <= 0)
        return;

    freezeFifo.getChannel (0)[freezeFifo.writePosition] = x;
    freezeFifo.writePosition = (freezeFifo.writePosition + 1) % freezeFifo.capacity;

    // While there is room only the fill grows. Once full, the write has replaced the oldest
    // sample, so the read position moves to the next oldest.
    if (freezeFifo.fill < freezeFifo.capacity)
        ++freezeFifo.fill;
    else
        freezeFifo.readPosition = freezeFifo.writePosition;
}

void TVKModulatorFreezeEngine::pushBlockToFifo (const float* samples, int count) noexcept
{
    const auto capacity = freezeFifo.capacity;

    if (capacity <= 0 || count <= 0)
        return;

    // Only the last `capacity` samples stay, as pushToFifo one by one would leave them.
    const auto skipped = std::max (0, count - capacity);
    // The write position advances as if the skipped samples had been written: with capacity 10 and
    // 25 samples, 15 are skipped and the position moves on by 15 modulo 10. The 64-bit sum cannot
    // overflow.
    auto* const fifo = freezeFifo.getChannel (0);
    auto position = static_cast<int> ((freezeFifo.writePosition + static_cast<int64_t> (skipped)) % capacity);

    for (int written = skipped; written < count;)
    {
        const auto n = std::min (count - written, capacity - position);
        std::copy_n (samples + written, n, fifo + position);
        position = position + n < capacity ? position + n : 0;
        written += n;
    }

    // A write into a full FIFO moves the read position to the next write.
    const auto lastWriteWasFull = static_cast<int64_t> (freezeFifo.fill) + count > capacity;
    freezeFifo.writePosition = position;
    freezeFifo.fill = std::min (capacity, freezeFifo.fill + std::min (count, capacity));

    if (lastWriteWasFull)
        freezeFifo.readPosition = position;
}

// Tells whether the block needs no per-sample work: no dry fade is running, no voice is active and
// no event lies in it. A null event pointer counts as no events.
bool TVKModulatorFreezeEngine::isIdleFor (const float* freezeEvents, int numSamples) const noexcept
{
    if (dryFadeIn || dryFadeOut)
        return false;

    for (const auto& voice : voices)
        if (voice.active)
            return false;

    if (freezeEvents != nullptr)
        for (int i = 0; i < numSamples; ++i)
            if (freezeEvents[i] == 1.0f || freezeEvents[i] == -1.0f)
                return false;

    return true;
}

// Starts the fades for an event of 1 (freeze) or -1 (back to the dry signal). Either one first
// releases the voices still held, so a second freeze crossfades from the old voice to a new one.
void TVKModulatorFreezeEngine::handleEvent (float event) noexcept
{
    for (auto& voice : voices)
        if (voice.active && ! voice.releasing)
        {
            // The fade value is left as it is, so a voice released in mid-attack falls from the
            // level it had reached.
            voice.attack = false;
            voice.releasing = true;
        }

    if (event < 0.0f)
    {
        dryFadeIn = true;
        dryFadeOut = false;
        return;
    }

    // dryFadePosition is not reset, so a reversed fade goes on from where it stands. If the dry
    // signal is already silent, the position is 0 and the gain stays 0.
    dryFadeOut = true;
    dryFadeIn = false;

    // A free voice, else the quietest releasing one (the later among equals).
    TVKModulatorFreezeVoice* chosen = nullptr;

    // With no free voice, each one is releasing by now, because the loop at the top released those
    // still held. The quietest is taken over, which cuts off the least sound.
    for (auto& voice : voices)
        if (! voice.active)
        {
            chosen = &voice;
            break;
        }

    if (chosen == nullptr)
        for (auto& voice : voices)
            if (voice.releasing && (chosen == nullptr || voice.fade <= chosen->fade))
                chosen = &voice;

    if (chosen == nullptr)
        chosen = &voices.front();

    chosen->active = true;
    chosen->attack = true;
    chosen->releasing = false;
    // The count runs from the event sample and decides when nextVoiceSample captures and
    // crossfades.
    chosen->count = 0;
    chosen->fade = 0.0f;
}

// Returns the gain for the current sample, then steps the fade. The dry signal uses the voices'
// times crosswise: it falls over the attack time as a voice rises, and rises over the release time
// as voices fall. At 48000 Hz, 0.01 seconds gives steps of 1/480.
float TVKModulatorFreezeEngine::nextDryGain() noexcept
{
    const auto rate = static_cast<float> (sampleRate);

    if (dryFadeIn)
    {
        const auto t = dryFadePosition;
        // A zero time steps by 1: this sample still gets the old gain and the next one the final
        // gain.
        dryFadePosition += releaseTime > 0.0f ? 1.0f / (releaseTime * rate) : 1.0f;
        drySilenced = false;

        if (dryFadePosition >= 1.0f)
        {
            dryFadePosition = 1.0f;
            dryFadeIn = false;
        }

        return raisedCosine (t);
    }

    if (dryFadeOut)
    {
        const auto t = dryFadePosition;
        dryFadePosition -= attackTime > 0.0f ? 1.0f / (attackTime * rate) : 1.0f;

        if (dryFadePosition <= 0.0f)
        {
            dryFadePosition = 0.0f;
            dryFadeOut = false;
            drySilenced = true;
        }

        return raisedCosine (t);
    }

    // With no fade running the gain rests at one end, and drySilenced remembers which.
    return drySilenced ? 0.0f : 1.0f;
}

// Sums the voice's overlapped frames at their own read positions. A frame that has run out is
// replaced by the next spectral frame before it is read.
float TVKModulatorFreezeEngine::nextFrozenSample (TVKModulatorFreezeVoice& voice, bool captureSample) noexcept
{
    float sum = 0.0f;

    for (int j = 0; j < overlap; ++j)
    {
        auto& outputFrame = voice.outputFrames[static_cast<size_t> (j)];

        if (! outputFrame.ready)
        {
            processModulatorSpectralFrames (*this, voice);
            const float* const channels[] = { frameBuffer.getReadPointer (0) };
            outputFrame.load (channels, window.data());

            // At the capture the four frames start staggered by a hop, as if
            // they had been running all along.
            if (captureSample)
                outputFrame.position = (overlap - 1 - j) * hop;
        }

        sum += outputFrame.buffer.getReadPointer (0)[outputFrame.position];

        if (++outputFrame.position >= frame)
            outputFrame.ready = false;
    }

    return outputGain * sum;
}

// Gives the voice's signal before its gain: live input for the first frame samples, then a
// crossfade into the frozen sound, then the frozen sound alone. During the live part the voice and
// dry gains add up to 1 if the dry signal began at full level, so the input passes unchanged.
float TVKModulatorFreezeEngine::nextVoiceSample (TVKModulatorFreezeVoice& voice, float live) noexcept
{
    // Waiting one frame lets the capture hold mostly sound from after the event: of its frame +
    // hop samples, just hop - 1 came before it.
    const auto captureSample = voice.count == frame;

    if (captureSample)
        capture (voice);

    if (voice.count < frame)
        return live;

    const auto frozen = nextFrozenSample (voice, captureSample);

    if (voice.count > frame + crossfadeSamples)
        return frozen;

    // The weight is 0 at the capture, so the switch to frozen sound begins without a step. The
    // lower bound of 1 avoids 0 / 0 with an empty crossfade, which then turns fully frozen one
    // sample later.
    const auto o =
        raisedCosine (static_cast<float> (voice.count - frame) / static_cast<float> (std::max (1, crossfadeSamples)));
    return o * frozen + (1.0f - o) * live;
}

// Steps the voice's fade like nextDryGain and returns the gain from before the step. Release is
// tested first, and when it reaches 0 it frees the voice for the next freeze.
float TVKModulatorFreezeEngine::nextVoiceGain (TVKModulatorFreezeVoice& voice) noexcept
{
    const auto rate = static_cast<float> (sampleRate);

    if (voice.releasing)
    {
        const auto t = voice.fade;
        voice.fade -= releaseTime > 0.0f ? 1.0f / (releaseTime * rate) : 1.0f;

        if (voice.fade <= 0.0f)
        {
            voice.fade = 0.0f;
            voice.active = false;
            voice.releasing = false;
        }

        return raisedCosine (t);
    }

    if (voice.attack)
    {
        const auto t = voice.fade;
        voice.fade += attackTime > 0.0f ? 1.0f / (attackTime * rate) : 1.0f;

        if (voice.fade >= 1.0f)
        {
            voice.fade = 1.0f;
            voice.attack = false;
        }

        return raisedCosine (t);
    }

    return 1.0f;
}

void TVKModulatorFreezeEngine::processFreeze (float* channel0, const float* freezeEvents, int numSamples) noexcept
{
    // Without a frame length there is nothing to work with, and the block is left as it came.
    if (frame <= 0)
        return;

    if (isIdleFor (freezeEvents, numSamples))
    {
        // Nothing frozen, no event, the dry level steady: the voice passes at
        // its level and only fills the FIFO.
        pushBlockToFifo (channel0, numSamples);
        // A product instead of a fill gives the same values as the sample loop, negative zeros and
        // non-finite input included.
        if (drySilenced)
            for (int i = 0; i < numSamples; ++i)
                channel0[i] *= 0.0f;
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = channel0[i];
        const auto event = freezeEvents != nullptr ? freezeEvents[i] : 0.0f;
        // The push comes before the event and the voices, so a capture on this sample already
        // includes it.
        pushToFifo (x);

        // Only these two values are events.
        if (event == 1.0f || event == -1.0f)
            handleEvent (event);

        // The event is handled first, so the dry fade and the new voice's fade start on the same
        // sample and stay complementary.
        auto y = x * nextDryGain();

        for (auto& voice : voices)
        {
            if (! voice.active)
                continue;

            const auto v = nextVoiceSample (voice, x);
            const auto g = nextVoiceGain (voice);

            // The count stops one past the end of the crossfade, which is enough to select the
            // purely frozen branch and keeps a long freeze from overflowing it.
            if (voice.count <= frame + crossfadeSamples)
                ++voice.count;

            y += g * v;
        }

        channel0[i] = y;
    }
}

// Transforms one windowed frame, read from offset start in frameBuffer, and splits it into
// magnitude and phase per bin. It overwrites fftBuffer.
void TVKModulatorFreezeEngine::analyse (int start, float* magnitudes, float* phases) noexcept
{
    auto* const spectrum = fftBuffer.data();
    applyWindowToFrame (frameBuffer.getReadPointer (0) + start, window.data(), spectrum, frame, fftSize);
    fft->performForward (spectrum);

    // Nyquist from its packed slot to its own bin; bins 0 and N/2 are real.
    spectrum[fftSize] = spectrum[1];
    spectrum[1] = 0.0f;
    spectrum[fftSize + 1] = 0.0f;

    for (int k = 0; k < numBins; ++k)
    {
        const auto re = spectrum[2 * k];
        const auto im = spectrum[2 * k + 1];
        const auto magnitude = std::sqrt (re * re + im * im);
        magnitudes[k] = magnitude;
        // Adding 1 to the real part of a near-silent bin gives a phase close to 0 instead of one
        // made of rounding noise.
        phases[k] = std::atan2 (im, re + (magnitude < phaseFloor ? 1.0f : 0.0f));
    }
}

// Turns the latest input into the voice's frozen model: magnitudes, a frequency per bin, phase
// steps between neighbours, and groups. It uses frameBuffer as scratch, so it has to finish before
// the first synthesis call writes there.
void TVKModulatorFreezeEngine::capture (TVKModulatorFreezeVoice& voice) noexcept
{
    for (auto& outputFrame : voice.outputFrames)
    {
        outputFrame.ready = false;
        outputFrame.position = 0;
        outputFrame.buffer.clear();
    }

    // The newest frame + hop samples, oldest first: the FIFO is full, and its
    // oldest sample is where the next one goes.
    const auto capacity = freezeFifo.capacity;
    const auto* const fifo = freezeFifo.buffer.getReadPointer (0);
    auto* const copy = frameBuffer.getWritePointer (0);
    const auto start = freezeFifo.fill < capacity ? 0 : freezeFifo.writePosition;
    // Unrolls the ring in time order: with capacity 5 and start 2, slots 2, 3, 4 are copied first
    // and then 0, 1.
    std::copy (fifo + start, fifo + capacity, copy);
    std::copy (fifo, fifo + start, copy + (capacity - start));

    // Frame A, then frame B one hop later (the voice's own spectrum).
    analyse (0, magnitudeA.data(), phaseA.data());
    analyse (hop, voice.magnitudes.data(), phaseB.data());

    const auto hopLength = static_cast<float> (hop);

    for (int k = 0; k < numBins; ++k)
    {
        const auto omega = binFrequencies[static_cast<size_t> (k)];
        // The phase gained over a hop, less what the bin's centre frequency would gain, is the
        // offset from the centre. For bin 10 of 1024 and a hop of 256 the expected gain is 5 pi; a
        // measured pi + 0.3 wraps to 0.3, so the frequency is omega + 0.3 / 256 radians per
        // sample.
        const auto deviation =
            princarg (phaseB[static_cast<size_t> (k)] - phaseA[static_cast<size_t> (k)] - omega * hopLength);
        voice.instantaneousFrequencies[static_cast<size_t> (k)] = omega + deviation / hopLength;
        // Entry 0 has no lower neighbour and holds the plain phase; the synthesis never reads it
        // as a step, since no group reaches below bin 0.
        voice.phaseDifferences[static_cast<size_t> (k)] =
            princarg (phaseB[static_cast<size_t> (k)] - (k > 0 ? phaseB[static_cast<size_t> (k - 1)] : 0.0f));
    }

    groupBins (voice);
}

// Splits the bins into contiguous groups around spectral peaks. Candidates are ranked by the older
// frame and start groups; the heap holds reached bins by their newer magnitude and grows the
// groups outwards. With open bins 10 to 14 at 1, 5, 2, 4, 1 in both frames, 11 starts first and
// takes 12 and 10, then 13 starts and takes 14.
void TVKModulatorFreezeEngine::groupBins (TVKModulatorFreezeVoice& voice) noexcept
{
    candidates.clear();
    heap.clear();
    voice.groupList.clear();

    const auto& magnitudes = voice.magnitudes;
    const auto strongest = std::max (*std::max_element (magnitudeA.begin(), magnitudeA.end()),
                                     *std::max_element (magnitudes.begin(), magnitudes.end()));
    // The threshold follows the loudest bin of both frames but not below an absolute floor scaled
    // by the transform size. In pure silence no bin passes, as the comparison below is strict.
    const auto tolerance =
        std::max (0.5f * static_cast<float> (fftSize) * absoluteTolerance, relativeTolerance * strongest);
    int numDone = 0;

    for (int k = 0; k < numBins; ++k)
    {
        if (magnitudes[static_cast<size_t> (k)] > tolerance)
        {
            done[static_cast<size_t> (k)] = 0;
            candidates.push_back ({ k, magnitudeA[static_cast<size_t> (k)] });
        }
        else
        {
            // Too quiet for a phase rule: a group of its own.
            done[static_cast<size_t> (k)] = 1;
            ++numDone;
            voice.groupList.push_back ({ static_cast<std::uint16_t> (k), 0, 0 });
        }
    }

    std::sort (candidates.begin(), candidates.end(), byMagnitudeDescending);

    const auto isOpen = [this] (int k) { return k >= 0 && k < numBins && done[static_cast<size_t> (k)] == 0; };
    const auto replaceTop = [this] (TVKBinMagnitude entry)
    {
        std::pop_heap (heap.begin(), heap.end(), heapOrder);
        heap.back() = entry;
        std::push_heap (heap.begin(), heap.end(), heapOrder);
    };

    size_t nextCandidate = 0;

    while (numDone < numBins)
    {
        // Magnitudes are never negative, so -1 marks an empty source and loses to any real entry.
        // On a tie the heap wins, and an existing group grows before a new one starts.
        const auto candidate =
            nextCandidate < candidates.size() ? candidates[nextCandidate] : TVKBinMagnitude { 0, -1.0f };
        const auto top = heap.empty() ? TVKBinMagnitude { 0, -1.0f } : heap.front();

        if (candidate.magnitude > top.magnitude)
        {
            // A new seed: the strongest open bin of the older frame.
            ++nextCandidate;
            const auto k = candidate.bin;

            // The bin may have joined a group since the candidates were sorted; it is then passed
            // over.
            if (! isOpen (k))
                continue;

            done[static_cast<size_t> (k)] = 1;
            ++numDone;
            binMap[static_cast<size_t> (k)] = static_cast<std::uint16_t> (voice.groupList.size());
            voice.groupList.push_back ({ static_cast<std::uint16_t> (k), 0, 0 });

            // A seed with both neighbours taken has nowhere to grow and stays out of the heap.
            if (isOpen (k - 1) || isOpen (k + 1))
            {
                heap.push_back ({ k, magnitudes[static_cast<size_t> (k)] });
                std::push_heap (heap.begin(), heap.end(), heapOrder);
            }

            continue;
        }

        if (heap.empty())
            break; // nothing is left to reach the open bins (cannot happen: they are candidates)

        // The strongest reached bin passes its group on to its open neighbours.
        const auto h = top.bin;
        // The reference holds because no group is added while this bin is handled. The bin is at
        // the edge of its group on any open side, so counting one more keeps the group contiguous.
        auto& group = voice.groupList[binMap[static_cast<size_t> (h)]];
        auto placed = false;
        const auto upper = h + 1;

        if (isOpen (upper))
        {
            done[static_cast<size_t> (upper)] = 1;
            ++numDone;
            ++group.binsAbove;
            binMap[static_cast<size_t> (upper)] = binMap[static_cast<size_t> (h)];

            // A bin joins the heap only if it can grow further. The first such neighbour takes the
            // place of h on top, which saves a pop and a push; a second one has to be pushed, as h
            // is gone by then.
            if (isOpen (upper + 1))
            {
                replaceTop ({ upper, magnitudes[static_cast<size_t> (upper)] });
                placed = true;
            }
        }

        const auto lower = h - 1;

        if (isOpen (lower))
        {
            done[static_cast<size_t> (lower)] = 1;
            ++numDone;
            ++group.binsBelow;
            binMap[static_cast<size_t> (lower)] = binMap[static_cast<size_t> (h)];

            if (isOpen (lower - 1))
            {
                if (placed)
                {
                    heap.push_back ({ lower, magnitudes[static_cast<size_t> (lower)] });
                    std::push_heap (heap.begin(), heap.end(), heapOrder);
                }
                else
                {
                    replaceTop ({ lower, magnitudes[static_cast<size_t> (lower)] });
                }

                placed = true;
            }
        }

        // Neither neighbour can carry on, so h itself is removed. This happens also when its
        // neighbours were taken while it waited, and without it the loop would meet h again and
        // again.
        if (! placed)
        {
            std::pop_heap (heap.begin(), heap.end(), heapOrder);
            heap.pop_back();
        }
    }

    // This has to come last, because binMap holds positions in the unsorted list.
    std::sort (voice.groupList.begin(), voice.groupList.end(),
               [] (const TVKBinKey& a, const TVKBinKey& b) { return a.seedBin < b.seedBin; });
}
