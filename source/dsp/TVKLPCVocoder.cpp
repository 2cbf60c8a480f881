#include "dsp/TVKLPCVocoder.h"

#include <algorithm>
#include <cmath>

#include "dsp/TVKDspMath.h"

namespace
{
constexpr int numStreamChannels = 2;
constexpr int carrierFrameBuffer = 0;
constexpr int residualBuffer = 1;
constexpr int voiceFrameBuffer = 2;
constexpr int synthesisBuffer = 3;
// Hann windows at hops of a third (or less) of their length overlap-add to
// 3 x overlap / 8 when squared; a sine window at half overlap adds to 1.
constexpr float hannOverlapGain = 8.0f / 3.0f;
} // namespace

TVKLPCVocoder::TVKLPCVocoder()
{
    for (auto& analyzer : voiceAnalyzers)
        analyzer.smoothReflections = true;
}

size_t TVKLPCVocoder::orderFor (float orderSeconds, float rate, size_t maximum) noexcept
{
    const auto order = std::nearbyint (orderSeconds * rate);

    if (! (order > 0.0f))
        return 0;

    return std::min (static_cast<size_t> (std::min (order, static_cast<float> (maximum))), maximum);
}

void TVKLPCVocoder::setConfiguration (float minVoiceOrderSeconds, float maxVoiceOrderSeconds,
                                      float minCarrierOrderSeconds, float maxCarrierOrderSeconds, float newFrameSeconds,
                                      int32_t newOverlap)
{
    newOverlap = std::max<int32_t> (newOverlap, 1);
    const auto changed = minVoiceOrderSeconds != voiceMinOrderSeconds || maxVoiceOrderSeconds != voiceMaxOrderSeconds ||
                         minCarrierOrderSeconds != carrierMinOrderSeconds ||
                         maxCarrierOrderSeconds != carrierMaxOrderSeconds || newFrameSeconds != frameSeconds ||
                         newOverlap != overlap;

    voiceMinOrderSeconds = minVoiceOrderSeconds;
    voiceMaxOrderSeconds = maxVoiceOrderSeconds;
    carrierMinOrderSeconds = minCarrierOrderSeconds;
    carrierMaxOrderSeconds = maxCarrierOrderSeconds;
    frameSeconds = newFrameSeconds;
    overlap = newOverlap;

    if (changed && configurationPrepared)
        prepare (sampleRate, maxBlockSize);
}

void TVKLPCVocoder::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<5>::prepare (newSampleRate, maximumBlockSize);

    carrierMaxOrder = static_cast<size_t> (std::max (0.0f, std::nearbyint (newSampleRate * carrierMaxOrderSeconds)));
    voiceMaxOrder = static_cast<size_t> (std::max (0.0f, std::nearbyint (newSampleRate * voiceMaxOrderSeconds)));

    overlap = std::max<int32_t> (overlap, 1);
    hopLength = std::max<int32_t> (
        1, static_cast<int32_t> (std::nearbyint (newSampleRate * frameSeconds / static_cast<float> (overlap))));
    frameLength = overlap * hopLength;

    for (auto* fifo : { &carrierFifo, &voiceFifo })
    {
        fifo->capacity = frameLength;
        fifo->numChannels = numStreamChannels;
        fifo->numReady.store (0);
        fifo->writeIndex = fifo->readIndex = fifo->numPending = 0;
        fifo->buffer.setSize (numStreamChannels, frameLength);
        fifo->buffer.clear();
    }

    const auto rate = static_cast<double> (newSampleRate);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        carrierAnalyzers[channel].prepare (carrierMaxOrder, rate);
        carrierAnalyzers[channel].frameLength = frameLength;
        voiceAnalyzers[channel].prepare (voiceMaxOrder, rate);
        voiceAnalyzers[channel].frameLength = frameLength;
    }

    for (auto& buffer : workBuffers)
    {
        buffer.setSize (numStreamChannels, frameLength);
        buffer.clear();
    }

    window.resize (static_cast<size_t> (frameLength));
    const auto length = static_cast<double> (frameLength);

    if (overlap == 2)
    {
        for (size_t i = 0; i < window.size(); ++i)
            window[i] = static_cast<float> (std::sin (static_cast<double> (i) * TVKDspMath::pi<double> / length));

        windowNormalisation = 1.0f;
    }
    else
    {
        for (size_t i = 0; i < window.size(); ++i)
            window[i] = static_cast<float> (
                (1.0 - std::cos (TVKDspMath::twoPi<double> * static_cast<double> (i) / length)) * 0.5);

        windowNormalisation = hannOverlapGain / static_cast<float> (overlap);
    }

    frames.resize (static_cast<size_t> (overlap));

    for (auto& frame : frames)
    {
        frame.numChannels = numStreamChannels;
        frame.buffer.setSize (numStreamChannels, frameLength);
    }

    configurationPrepared = true;
    reset();
}

void TVKLPCVocoder::reset() noexcept
{
    settleSmoothers();
    const auto fill = frameLength - hopLength;

    for (auto* fifo : { &carrierFifo, &voiceFifo })
    {
        fifo->buffer.clear();
        fifo->readIndex = 0;
        const auto start = std::clamp (fill, 0, fifo->capacity);
        fifo->writeIndex = fifo->capacity > 0 ? start % fifo->capacity : 0;
        fifo->numPending = start;
        fifo->numReady.store (start);
    }

    for (auto& frame : frames)
    {
        frame.ready = false;
        frame.position = 0;
        frame.buffer.clear();
    }

    for (auto& analyzer : carrierAnalyzers)
        analyzer.reset();

    for (auto& analyzer : voiceAnalyzers)
        analyzer.reset();

    channelGains = {};
}

void TVKLPCVocoder::setSettings (const Settings& newSettings, bool immediate) noexcept
{
    // The stored settings keep their last values against values that are not finite.
    const auto keepFinite = [] (float value, float last) { return std::isfinite (value) ? value : last; };
    settings.voiceOrderSeconds = keepFinite (newSettings.voiceOrderSeconds, settings.voiceOrderSeconds);
    settings.carrierOrderSeconds = keepFinite (newSettings.carrierOrderSeconds, settings.carrierOrderSeconds);
    settings.lagWindowHz = keepFinite (newSettings.lagWindowHz, settings.lagWindowHz);
    settings.bandwidthHz = keepFinite (newSettings.bandwidthHz, settings.bandwidthHz);
    settings.smoothing = keepFinite (newSettings.smoothing, settings.smoothing);
    settings.stereoMode = std::clamp<int32_t> (newSettings.stereoMode, 0, maxStereoMode);
    settings.carrierSilenceDb = keepFinite (newSettings.carrierSilenceDb, settings.carrierSilenceDb);
    settings.voiceSilenceDb = keepFinite (newSettings.voiceSilenceDb, settings.voiceSilenceDb);
    settings.orderGainLowDb = keepFinite (newSettings.orderGainLowDb, settings.orderGainLowDb);
    settings.orderGainHighDb = keepFinite (newSettings.orderGainHighDb, settings.orderGainHighDb);
    setSmoothed (voiceOrderSmoother, newSettings.voiceOrderSeconds, immediate);
    setSmoothed (carrierOrderSmoother, newSettings.carrierOrderSeconds, immediate);
    setSmoothed (lagWindowSmoother, newSettings.lagWindowHz, immediate);
    setSmoothed (bandwidthSmoother, newSettings.bandwidthHz, immediate);
    // A weight outside 0..1 would let the smoothed reflections leave the unit circle.
    if (std::isfinite (newSettings.smoothing))
        setSmoothed (smoothingSmoother, std::clamp (newSettings.smoothing, 0.0f, 1.0f), immediate);
    carrierSilenceThreshold = TVKDspMath::decibelsToGain (settings.carrierSilenceDb);
    voiceSilenceThreshold = TVKDspMath::decibelsToGain (settings.voiceSilenceDb);
}

void TVKLPCVocoder::push (SampleFifo& fifo, float left, float right) noexcept
{
    if (fifo.capacity <= 0)
        return;

    fifo.buffer.setSample (0, fifo.writeIndex, left);
    fifo.buffer.setSample (1, fifo.writeIndex, right);

    if (++fifo.writeIndex >= fifo.capacity)
        fifo.writeIndex = 0;

    if (fifo.writeIndex == fifo.readIndex)
        fifo.readIndex = fifo.readIndex + 1 >= fifo.capacity ? 0 : fifo.readIndex + 1;

    fifo.numPending = std::min (fifo.numPending + 1, fifo.capacity);
    fifo.numReady.store (std::min (fifo.numReady.load (std::memory_order_relaxed) + 1, fifo.capacity),
                         std::memory_order_relaxed);
}

void TVKLPCVocoder::readNewest (SampleFifo& fifo, juce::AudioBuffer<float>& destination, int32_t hop) noexcept
{
    const auto capacity = fifo.capacity;
    const auto start = fifo.writeIndex;

    for (int channel = 0; channel < numStreamChannels; ++channel)
    {
        const auto* ring = fifo.buffer.getReadPointer (channel);
        auto* out = destination.getWritePointer (channel);
        std::copy (ring + start, ring + capacity, out);
        std::copy (ring, ring + start, out + (capacity - start));
    }

    fifo.numPending = std::clamp (fifo.numPending - hop, 0, capacity);
    fifo.numReady.store (std::clamp (fifo.numReady.load (std::memory_order_relaxed) - hop, 0, capacity),
                         std::memory_order_relaxed);
    fifo.readIndex = (fifo.readIndex + hop) % capacity;
}

void TVKLPCVocoder::processSample (float voiceLeft, float voiceRight, float carrierLeft, float carrierRight,
                                   float& outLeft, float& outRight) noexcept
{
    push (carrierFifo, carrierLeft, carrierRight);
    push (voiceFifo, voiceLeft, voiceRight);

    voiceOrder = orderFor (smoothers[voiceOrderSmoother].getNextValue(), sampleRate, voiceMaxOrder);
    carrierOrder = orderFor (smoothers[carrierOrderSmoother].getNextValue(), sampleRate, carrierMaxOrder);
    voiceLagWindowHz = smoothers[lagWindowSmoother].getNextValue();
    voiceBandwidthHz = smoothers[bandwidthSmoother].getNextValue();
    voiceSmoothing = smoothers[smoothingSmoother].getNextValue();

    if (frameLength > 0 && carrierFifo.numReady.load (std::memory_order_relaxed) >= frameLength)
        processFrame();

    auto left = 0.0f;
    auto right = 0.0f;

    for (auto& frame : frames)
    {
        if (! frame.ready)
            continue;

        left += frame.buffer.getSample (0, frame.position);
        right += frame.buffer.getSample (1, frame.position);

        if (++frame.position >= frameLength)
        {
            frame.ready = false;
            frame.position = 0;
        }
    }

    outLeft = left * windowNormalisation;
    outRight = right * windowNormalisation;
}

void TVKLPCVocoder::processFrame() noexcept
{
    auto& carrierFrame = workBuffers[carrierFrameBuffer];
    auto& residual = workBuffers[residualBuffer];
    auto& voiceFrame = workBuffers[voiceFrameBuffer];
    auto& synthesis = workBuffers[synthesisBuffer];
    const auto n = static_cast<size_t> (frameLength);

    readNewest (carrierFifo, carrierFrame, hopLength);
    readNewest (voiceFifo, voiceFrame, hopLength);

    // Stereo mode 1: the voice is analysed mono, the carrier per channel.
    auto* voice = voiceFrame.getWritePointer (0);
    const auto* voiceRight = voiceFrame.getReadPointer (1);

    for (size_t i = 0; i < n; ++i)
        voice[i] = (voice[i] + voiceRight[i]) * 0.5f * window[i];

    for (int channel = 0; channel < numStreamChannels; ++channel)
        juce::FloatVectorOperations::multiply (carrierFrame.getWritePointer (channel), window.data(), frameLength);

    TVKLPCAnalyzer::Result carrierResults[2];

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const TVKLPCAnalyzer::Settings carrierSettings { carrierOrder, 0.0f, 0.0f, carrierSilenceThreshold, 1.0f };
        carrierAnalyzers[channel].analyze (carrierFrame.getReadPointer (static_cast<int> (channel)), carrierSettings,
                                           carrierResults[channel]);
    }

    TVKLPCAnalyzer::Result voiceResult;
    const TVKLPCAnalyzer::Settings voiceSettings { voiceOrder, voiceLagWindowHz, voiceBandwidthHz,
                                                   voiceSilenceThreshold, voiceSmoothing };
    voiceAnalyzers[0].analyze (voice, voiceSettings, voiceResult);
    const auto voiceP = voiceAnalyzers[0].getPublishedOrder();
    const auto* av = voiceResult.coefficients;

    auto orderGain = 1.0f;

    if (settings.orderGainLowDb != 0.0f || settings.orderGainHighDb != 0.0f)
    {
        const auto lo = voiceMinOrderSeconds * sampleRate;
        const auto hi = voiceMaxOrderSeconds * sampleRate;
        const auto span = hi - lo;
        const auto slope =
            std::abs (span) > 0.0f ? (settings.orderGainHighDb - settings.orderGainLowDb) * (1.0f / span) : 0.0f;
        const auto db = settings.orderGainLowDb + (static_cast<float> (voiceOrder) - lo) * slope;
        orderGain = TVKDspMath::decibelsToGain (db);
    }

    const auto sigma = voiceSmoothing;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto c = static_cast<int> (channel);
        const auto& carrierResult = carrierResults[channel];
        const auto p = carrierAnalyzers[channel].getPublishedOrder();
        const auto* x = carrierFrame.getReadPointer (c);
        auto* e = residual.getWritePointer (c);

        if (carrierResult.silent)
        {
            std::fill (e, e + n, 0.0f);
        }
        else
        {
            const auto* a = carrierResult.coefficients;

            for (size_t i = 0; i < n; ++i)
            {
                auto sum = 0.0f;
                const auto last = std::min (i, p);

                for (size_t k = 0; k <= last; ++k)
                    sum += a[k] * x[i - k];

                e[i] = sum;
            }
        }

        auto& state = channelGains[channel];
        state.voiceLevel = sigma * voiceResult.gain + (1.0f - sigma) * state.voiceLevel;
        auto ratio = state.voiceLevel / (carrierResult.gain + gainRatioGuard);

        if (ratio > outputRatioKnee)
            ratio =
                outputRatioKnee + outputRatioKnee * (1.0f - std::exp (-(ratio - outputRatioKnee) / outputRatioKnee));

        state.ratio = ratio;
        auto* y = synthesis.getWritePointer (c);

        if (carrierResult.silent || ! (state.voiceLevel >= voiceSilenceThreshold))
        {
            std::fill (y, y + n, 0.0f);
            continue;
        }

        for (size_t i = 0; i < n; ++i)
        {
            auto sum = ratio * e[i];
            const auto last = std::min (i, voiceP);

            for (size_t k = 1; k <= last; ++k)
                sum -= av[k] * y[i - k];

            y[i] = TVKDspMath::flush (sum);
        }

        juce::FloatVectorOperations::multiply (y, window.data(), frameLength);

        if (orderGain != 1.0f)
            juce::FloatVectorOperations::multiply (y, orderGain, frameLength);
    }

    for (auto& frame : frames)
    {
        if (frame.ready)
            continue;

        for (int channel = 0; channel < numStreamChannels; ++channel)
            frame.buffer.copyFrom (channel, 0, synthesis, channel, 0, frameLength);

        frame.position = 0;
        frame.ready = true;
        break;
    }
}
