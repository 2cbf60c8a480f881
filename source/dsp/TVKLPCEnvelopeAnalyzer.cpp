/*
 * Fits an all-pole envelope to each magnitude frame and rescales the bins by the ratio between the
 * envelope at the shifted position and the envelope at their own. prepare sizes the buffers and
 * ends in refreshDerivedValues, which turns the settings into the order, blend and bin map that
 * later frames use. process then runs computeEnvelope on the untouched magnitudes and walks the
 * spectrum one peak region at a time, writing gains in place. The previous envelope is the state
 * carried between frames, until reset drops it.
 */
#include "dsp/TVKLPCEnvelopeAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp/TVKDspMath.h"

namespace
{
// Lengths and prediction order are stated for this rate and scaled by sampleRate over it.
constexpr double referenceRate = 44100.0;
} // namespace

TVKLPCEnvelopeAnalyzer::TVKLPCEnvelopeAnalyzer() = default;

// The buffers must be sized before prepared is set and refreshDerivedValues runs, because the bin
// map is built there without allocating.
void TVKLPCEnvelopeAnalyzer::prepare (float newAnalyserValue, double newSampleRate, int newFftSize, int frameLength)
{
    analyserValue = newAnalyserValue;
    sampleRate = newSampleRate;
    fftSize = std::max (4, newFftSize);
    // A Hann window's main lobe reaches two of the frame's own bins either side
    // of its peak: this many of the transform's, up to its first zeros.
    const auto frame = frameLength > 0 ? frameLength : fftSize;
    // Example: a 1024-sample frame in a 2048-point transform gives ceil (4096 / 1024) = 4 bins;
    // with no padding it is 2.
    lobeHalfWidth = std::max (1, static_cast<int> (std::ceil (2.0 * fftSize / frame)));

    const auto fftOrder = TVKFFT::orderFor (fftSize);
    if (fft == nullptr || fft->getOrder() != fftOrder)
        fft = std::make_unique<TVKFFT> (fftOrder);

    const auto bins = static_cast<size_t> (fftSize / 2 + 1);
    work.assign (static_cast<size_t> (fftSize), 0.0f);
    envelope.assign (bins, 1.0f);
    previousEnvelope.assign (bins, 1.0f);
    binMap.sourceBin.assign (bins, 0);
    binMap.fraction.assign (bins, 0.0f);
    // A shift of 0 differs from the default binShift of 1, so refreshDerivedValues rebuilds the
    // map; if binShift is 0 as well, the zeros just assigned already are the right map.
    binMap.shift = 0.0f;
    prepared = true;
    reset();
    refreshDerivedValues();
}

void TVKLPCEnvelopeAnalyzer::reset() noexcept
{
    std::fill (previousEnvelope.begin(), previousEnvelope.end(), 1.0f);
    // This flag alone stops the next frame from blending; the ones in previousEnvelope are not
    // read while it is false.
    hasPrevious = false;
}

void TVKLPCEnvelopeAnalyzer::refreshDerivedValues() noexcept
{
    // A value that is not a number falls back to its default rather than
    // poison every frame's magnitudes.
    const Settings defaults;

    for (auto [value, fallback] :
         { std::pair { &settings.preservation, defaults.preservation },
           std::pair { &settings.correctionMix, defaults.correctionMix },
           std::pair { &settings.smoothing, defaults.smoothing },
           std::pair { &settings.tiltCompensation, defaults.tiltCompensation },
           std::pair { &settings.dynamicRangeDb, defaults.dynamicRangeDb },
           std::pair { &settings.gainLimitDb, defaults.gainLimitDb },
           std::pair { &settings.attackBlend, defaults.attackBlend },
           std::pair { &settings.orderScale, defaults.orderScale },
           std::pair { &settings.noiseFloorDb, defaults.noiseFloorDb },
           std::pair { &settings.binFloorDb, defaults.binFloorDb }, std::pair { &settings.maxOrder, defaults.maxOrder },
           std::pair { &settings.orderAt44k, defaults.orderAt44k }, std::pair { &settings.binShift, defaults.binShift },
           std::pair { &settings.lowCutDb, defaults.lowCutDb }, std::pair { &settings.reserved, defaults.reserved } })
        if (! std::isfinite (*value))
            *value = fallback;

    settings.dynamicRangeDb = std::max (0.0f, settings.dynamicRangeDb);
    settings.gainLimitDb = std::max (0.0f, settings.gainLimitDb);

    const auto rateScale = sampleRate / referenceRate;
    // At 44.1 kHz the default smoothing of 0.5 gives 64 samples here and 130 for the long length.
    shortLength = static_cast<int> (std::lround (rateScale * (settings.smoothing * 64.0 + 32.0)));
    longLength = static_cast<int> (std::lround (rateScale * (settings.smoothing * 140.0 + 60.0)));
    inverseOrderScale = 1.0f / std::max (settings.orderScale, 1.0f);
    // A larger attackBlend gives the new frame less weight: 0 maps to 1 (no memory), 0.5 to 0.75
    // and 1 to 0.5.
    blend = std::clamp (settings.attackBlend * 0.5f + (1.0f - settings.attackBlend), 0.5f, 1.0f);

    // The cap applies before the division. With default settings 96 kHz asks for about 104 and is
    // held at 48, while 22.05 kHz gives 24; an orderScale of 2 would halve either.
    const auto scaledOrder =
        std::min (settings.maxOrder, static_cast<float> (settings.orderAt44k * rateScale)) * inverseOrderScale;
    // The upper limit keeps index `order` inside the fixed arrays of maxOrderLimit + 1 values.
    order = std::clamp (static_cast<int> (std::lround (scaledOrder)), 1, maxOrderLimit);

    if (prepared && settings.binShift != binMap.shift)
        buildPitchShiftBinMap (binMap, sampleRate, fftSize, settings.binShift);

    binMap.interpolate = settings.interpolate;
}

void TVKLPCEnvelopeAnalyzer::buildPitchShiftBinMap (BinMap& map, double, int size, float shift) noexcept
{
    const auto bins = size / 2 + 1;
    if (static_cast<int> (map.sourceBin.size()) < bins || static_cast<int> (map.fraction.size()) < bins)
        return; // sized by prepare; never allocates here

    for (int k = 0; k < bins; ++k)
    {
        // With size 8 (5 bins) and shift 1.5, bin 1 reads from index 1 with fraction 0.5, and bin
        // 3 would land on 4.5 but is held at index 4 with fraction 0.
        const auto position = std::clamp (static_cast<float> (k) * shift, 0.0f, static_cast<float> (bins - 1));
        const auto index = static_cast<int> (position);
        map.sourceBin[static_cast<size_t> (k)] = index;
        map.fraction[static_cast<size_t> (k)] = position - static_cast<float> (index);
    }

    map.shift = shift;
}

void TVKLPCEnvelopeAnalyzer::computeEnvelope (const float* magnitudes, int numBins) noexcept
{
    // Autocorrelation from the power spectrum, then Levinson-Durbin.
    const auto bins = fftSize / 2 + 1;
    // Clearing everything leaves the imaginary parts, and any bins beyond numBins, at zero.
    std::fill (work.begin(), work.end(), 0.0f);

    for (int k = 0; k < std::min (numBins, bins); ++k)
    {
        // The transform's packed layout puts the real first and last bins in work[0] and work[1],
        // with real and imaginary pairs from index 2. A purely real power spectrum transforms back
        // into the autocorrelation.
        const auto power = magnitudes[k] * magnitudes[k];
        if (k == 0)
            work[0] = power;
        else if (k == bins - 1)
            work[1] = power;
        else
            work[static_cast<size_t> (2 * k)] = power;
    }

    fft->performInverse (work.data());

    for (int i = 0; i <= order; ++i)
        autocorrelation[static_cast<size_t> (i)] = work[static_cast<size_t> (i)];

    // A little white-noise correction keeps the recursion stable.
    autocorrelation[0] *= 1.0 + 1.0e-6;
    coefficients.fill (0.0);
    coefficients[0] = 1.0;
    auto error = autocorrelation[0];

    // Each pass raises the order by one. Stopping once the error is used up avoids a division by
    // zero and leaves the higher coefficients at 0.
    for (int i = 1; i <= order && error > 0.0; ++i)
    {
        double acc = autocorrelation[static_cast<size_t> (i)];
        for (int j = 1; j < i; ++j)
            acc += coefficients[static_cast<size_t> (j)] * autocorrelation[static_cast<size_t> (i - j)];

        // Traced without the correction: lags 1, 0.5, 0.25 give a reflection of -0.5 and an error
        // of 0.75; the next sum is 0.25 - 0.5 x 0.5 = 0, so the second coefficient stays 0.
        const auto reflection = -acc / error;
        // The update pairs j with i - j from the previous order, so it needs a copy; in place,
        // later terms would read values already changed.
        scratch = coefficients;
        for (int j = 1; j < i; ++j)
            coefficients[static_cast<size_t> (j)] =
                scratch[static_cast<size_t> (j)] + reflection * scratch[static_cast<size_t> (i - j)];
        coefficients[static_cast<size_t> (i)] = reflection;
        error *= 1.0 - reflection * reflection;
    }

    // Envelope = gain / |A(e^jw)|, A evaluated by one FFT of its coefficients.
    std::fill (work.begin(), work.end(), 0.0f);
    for (int i = 0; i <= order; ++i)
        work[static_cast<size_t> (i)] = static_cast<float> (coefficients[static_cast<size_t> (i)]);

    fft->performForward (work.data());
    // process uses only ratios of envelope values, so a constant factor in this gain cancels out.
    const auto gain = static_cast<float> (std::sqrt (std::max (error, 0.0) * fftSize));
    float peak = 0.0f;

    for (int k = 0; k < bins; ++k)
    {
        float re, im;
        if (k == 0)
        {
            re = work[0];
            im = 0.0f;
        }
        else if (k == bins - 1)
        {
            re = work[1];
            im = 0.0f;
        }
        else
        {
            re = work[static_cast<size_t> (2 * k)];
            im = work[static_cast<size_t> (2 * k + 1)];
        }

        const auto value = gain / std::max (1.0e-9f, std::sqrt (re * re + im * im));
        envelope[static_cast<size_t> (k)] = value;
        peak = std::max (peak, value);
    }

    // The floor is relative to the peak, so it needs a second pass; 60 dB puts it at a thousandth
    // of the peak.
    const auto floor = peak * TVKDspMath::decibelsToGain (-settings.dynamicRangeDb);

    for (int k = 0; k < bins; ++k)
    {
        auto& value = envelope[static_cast<size_t> (k)];
        value = std::max (value, floor);

        if (hasPrevious)
            value = blend * value + (1.0f - blend) * previousEnvelope[static_cast<size_t> (k)];

        // The blended value is stored, so the smoothing is recursive and older frames fade out
        // gradually.
        previousEnvelope[static_cast<size_t> (k)] = value;
    }

    hasPrevious = true;
}

void TVKLPCEnvelopeAnalyzer::process (float* magnitudes, int numBins) noexcept
{
    // The negated comparison also rejects a ratio that is not a number.
    if (! prepared || ! (pitchRatio > 0.0f) || ! std::isfinite (pitchRatio))
        return;

    const auto bins = std::min (numBins, fftSize / 2 + 1);
    // Either factor at 0 turns the correction off, which is the case with the default
    // correctionMix.
    const auto amount = std::clamp (settings.preservation * settings.correctionMix, 0.0f, 1.0f);

    if (amount <= 0.0f || std::abs (pitchRatio - 1.0f) < 1.0e-4f)
        return;

    float frameLevel = 0.0f;
    for (int k = 0; k < bins; ++k)
        frameLevel = std::max (frameLevel, magnitudes[k]);

    if (frameLevel <= 0.0f)
        return;

    computeEnvelope (magnitudes, bins);

    // After resampling by the ratio, bin k of this frame sounds at k x ratio;
    // giving it the envelope of bin k x ratio keeps the formants in place.
    // The bins of a partial's main lobe all take the gain at its peak: an
    // envelope sharp enough to follow the partials (a high voice) would
    // otherwise tilt the lobe and move the partial's frequency with the vowel.
    const auto maxGain = TVKDspMath::decibelsToGain (settings.gainLimitDb);
    // Measured from this frame's loudest bin, so the floor follows the level of the voice.
    const auto binFloor = frameLevel * TVKDspMath::decibelsToGain (settings.binFloorDb);
    const auto lastBin = static_cast<float> (fftSize / 2);

    const auto envelopeAt = [this, lastBin] (float position) noexcept
    {
        // Positions past the top hold the last bin's envelope: at ratio 2 the upper half of the
        // spectrum shares that one target value.
        position = std::min (position, lastBin);
        const auto index = static_cast<int> (position);
        const auto fraction = binMap.interpolate != 0 ? position - static_cast<float> (index) : 0.0f;
        const auto next = std::min (index + 1, fftSize / 2);
        return envelope[static_cast<size_t> (index)] * (1.0f - fraction) +
               envelope[static_cast<size_t> (next)] * fraction;
    };

    // The gain at a position (bins between), 1 where the level is left alone.
    const auto gainAt = [&] (float position, float own, float level) noexcept
    {
        if (level < binFloor || own <= 0.0f)
            return 1.0f;

        // The limit holds back boosts only; cuts pass in full. With amount 0.5, a correction of 3
        // becomes a gain of 2.
        const auto correction = std::min (envelopeAt (position * pitchRatio) / own, maxGain);
        return 1.0f + amount * (correction - 1.0f);
    };

    const auto scaleOwnBins = [&] (int from, int to) noexcept
    {
        for (int k = from; k < to; ++k)
            magnitudes[k] *= gainAt (static_cast<float> (k), envelope[static_cast<size_t> (k)], magnitudes[k]);
    };

    // The last bin of the region before, as it was before its gain.
    auto previousLevel = magnitudes[0];

    // Bin 0 keeps its level. Magnitudes 0, 1, 3, 2, 1, 2 give a first region of bins 1 to 4 with
    // its peak at 2, and the next starts at bin 5. A region holds at least one bin, so the loop
    // advances.
    for (int start = 1; start < bins;)
    {
        // A region climbs to its peak and falls to the lowest bin before the next one.
        auto peak = start;
        while (peak + 1 < bins && magnitudes[peak + 1] >= magnitudes[peak])
            ++peak;

        auto end = peak + 1;
        while (end < bins && magnitudes[end] < magnitudes[end - 1])
            ++end;

        // The partial's frequency between bins, from a parabola through its peak.
        auto offset = 0.0f;

        if (peak + 1 < bins)
        {
            // When the peak opens its region, the bin below has already been scaled, so its saved
            // level is used.
            const auto below = peak > start ? magnitudes[peak - 1] : previousLevel;
            const auto at = magnitudes[peak], above = magnitudes[peak + 1];
            const auto curvature = below - 2.0f * at + above;
            // Levels 2, 4, 3 give a curvature of -3 and an offset of about 0.17 towards the louder
            // side; a flat top has curvature 0 and keeps offset 0.
            if (curvature < 0.0f)
                offset = std::clamp (0.5f * (below - above) / curvature, -0.5f, 0.5f);
        }

        const auto position = static_cast<float> (peak) + offset;
        const auto peakGain = gainAt (position, envelopeAt (position), magnitudes[peak]);
        // Cutting the lobe to the region means neighbouring peaks never scale the same bin twice.
        const auto lobeStart = std::max (start, peak - lobeHalfWidth);
        const auto lobeEnd = std::min (end, peak + lobeHalfWidth + 1);
        // Must be read before the gains below overwrite the region.
        previousLevel = magnitudes[end - 1];

        scaleOwnBins (start, lobeStart);
        for (int k = lobeStart; k < lobeEnd; ++k)
            magnitudes[k] *= peakGain;
        scaleOwnBins (lobeEnd, end);

        start = end;
    }
}
