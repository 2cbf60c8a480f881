#include "dsp/TVKPitchEstimator.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

#include "dsp/TVKDspMath.h"

namespace
{
constexpr double halfBandTransition = 500.0 / 44100.0;
constexpr double phaseDelayFrequencyHz = 4000.0;
constexpr double maxPhaseDelayFrequency = 0.49;
constexpr double rateTolerance = 0.01;
constexpr int maxDecimatorStages = 8;
constexpr int minLag = 2;
constexpr float periodsPerFrame = 2.0f;
constexpr int minFrameLength = 64;
constexpr int maxFrameLength = 4096;
// Mean square below which a frame counts as silence (-100 dBFS).
constexpr double silenceMeanSquare = 1.0e-10;
// Cost per octave of lag above the first dip below the threshold: steers ties
// between a period and its multiples towards the period.
constexpr float octaveCost = 0.15f;
// Analysis low-pass cutoff as a fraction of the analysis rate.
constexpr double lowPassFraction = 0.1;

} // namespace

TVKPitchNoteGrid::Decision TVKPitchEstimator::DipPicker::choose (const TVKPitchNoteGrid::Candidate* candidates,
                                                                 int count, int yinChoice) const noexcept
{
    if (count <= 0 || yinChoice < 0 || yinChoice >= count)
        return {};

    return { candidates[yinChoice].frequency, candidates[yinChoice].aperiodicity };
}

void TVKPitchEstimator::LowPass::design (double cutoff, double rate) noexcept
{
    // Butterworth, bilinear transform.
    const auto k = std::tan (TVKDspMath::pi<double> * cutoff / rate);
    const auto q = 0.7071067811865476;
    const auto norm = 1.0 / (1.0 + k / q + k * k);
    b0 = static_cast<float> (k * k * norm);
    b1 = 2.0f * b0;
    b2 = b0;
    a1 = static_cast<float> (2.0 * (k * k - 1.0) * norm);
    a2 = static_cast<float> ((1.0 - k / q + k * k) * norm);
}

TVKPitchEstimator::TVKPitchEstimator (TVKProcessorInterface* processorToUse, bool withNoteGrid)
    : processor (processorToUse)
{
    if (withNoteGrid)
        noteGrid = std::make_unique<TVKPitchNoteGrid>();
    else
        dipPicker = std::make_unique<DipPicker>();
}

TVKPitchEstimator::~TVKPitchEstimator() = default;

void TVKPitchEstimator::prepare (double newSampleRate, double newTargetRate)
{
    sampleRate = newSampleRate;
    targetRate = newTargetRate;

    int stages = 0;
    while (stages < maxDecimatorStages && sampleRate / static_cast<double> (1 << stages) > targetRate + rateTolerance)
        ++stages;

    const auto coefficients = TVKHalfBandStage::designCoefficients (halfBandTransition);
    decimators.reserve (static_cast<size_t> (maxDecimatorStages));
    decimators.resize (static_cast<size_t> (stages));
    decimatorDelay = 0.0;

    for (int s = 0; s < stages; ++s)
    {
        const auto stageRate = sampleRate / static_cast<double> (1 << s);
        decimators[static_cast<size_t> (s)].setCoefficients (coefficients);
        const auto delay = TVKHalfBandStage::phaseDelay (
            coefficients, std::min (maxPhaseDelayFrequency, phaseDelayFrequencyHz / stageRate));
        decimatorDelay += delay * static_cast<double> (1 << s);
    }

    analysisRate = sampleRate / static_cast<double> (1 << stages);
    lowPass.design (lowPassFraction * analysisRate, analysisRate);
    hopSamples = std::max (1, static_cast<int> (std::lround (hopSeconds * analysisRate)));

    if (noteGrid != nullptr)
    {
        configureNoteGrid();
        frameLength = noteGrid->getFrameLength();
    }
    else
    {
        const auto wanted =
            static_cast<int> (std::ceil (periodsPerFrame * analysisRate / std::max (1.0f, searchRange.minHz)));
        frameLength = std::clamp (juce::nextPowerOfTwo (wanted), minFrameLength, maxFrameLength);
    }

    halfFrame = frameLength / 2;
    maxLagCapacity = halfFrame;

    // Zero padding to frame + longest lag keeps the autocorrelation linear.
    const auto fftSize = juce::nextPowerOfTwo (frameLength + maxLagCapacity + 1);
    const auto order = TVKFFT::orderFor (fftSize);

    if (ffts[static_cast<size_t> (order)] == nullptr)
    {
        // Every order from the shortest to the longest frame, at once.
        for (auto o = TVKFFT::orderFor (juce::nextPowerOfTwo (minFrameLength * 3 / 2 + 1));
             o <= TVKFFT::orderFor (juce::nextPowerOfTwo (maxFrameLength * 3 / 2 + 1)); ++o)
            if (ffts[static_cast<size_t> (o)] == nullptr)
                ffts[static_cast<size_t> (o)] = std::make_unique<TVKFFT> (o);

        if (ffts[static_cast<size_t> (order)] == nullptr)
            ffts[static_cast<size_t> (order)] = std::make_unique<TVKFFT> (order);
    }

    fft = ffts[static_cast<size_t> (order)].get();

    // Room for the longest frame, so that later re-prepares stay in place.
    const auto longest = static_cast<size_t> (maxFrameLength);
    spectrum.reserve (static_cast<size_t> (juce::nextPowerOfTwo (maxFrameLength * 3 / 2 + 1)));
    ring.reserve (longest);
    frame.reserve (longest);
    energy.reserve (longest + 1);
    difference.reserve (longest / 2 + 2);
    normalised.reserve (longest / 2 + 2);
    inverseTermCount.reserve (longest / 2 + 2);

    spectrum.assign (static_cast<size_t> (fftSize), 0.0f);
    ring.assign (static_cast<size_t> (frameLength), 0.0f);
    frame.assign (static_cast<size_t> (frameLength), 0.0f);
    energy.assign (static_cast<size_t> (frameLength + 1), 0.0);
    difference.assign (static_cast<size_t> (maxLagCapacity + 2), 0.0f);
    normalised.assign (static_cast<size_t> (maxLagCapacity + 2), 1.0f);
    inverseTermCount.assign (static_cast<size_t> (maxLagCapacity + 2), 0.0);

    for (int lag = 0; lag < maxLagCapacity + 2; ++lag)
        inverseTermCount[static_cast<size_t> (lag)] = 1.0 / (frameLength - lag);

    prepared = true;
    reset();
}

void TVKPitchEstimator::configureNoteGrid() noexcept
{
    if (noteGrid != nullptr)
        noteGrid->configure (gridRange.minHz, gridRange.maxHz, analysisRate, hopSamples);
}

void TVKPitchEstimator::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    ringWrite = 0;
    hopCounter = halfFrame; // the first frame is analysed when half of it holds input
    lastPitch = -1.0f;
    lastConfidence = 0.0f;
    analysisCount = 0;

    for (auto& stage : decimators)
        stage.reset();

    lowPass.reset();

    if (noteGrid != nullptr)
        noteGrid->reset();
}

void TVKPitchEstimator::setSearchRange (float minHz, float maxHz) noexcept
{
    searchRange = { std::min (minHz, maxHz), std::max (minHz, maxHz) };
}

void TVKPitchEstimator::setNoteGridRange (float minHz, float maxHz)
{
    const FrequencyRange range { std::min (minHz, maxHz), std::max (minHz, maxHz) };

    if (range == gridRange)
        return;

    gridRange = range;

    if (prepared)
        prepare (sampleRate, targetRate);
}

void TVKPitchEstimator::setFrequencyRange (float minHz, float maxHz)
{
    setSearchRange (minHz, maxHz);
    setNoteGridRange (minHz, maxHz);
}

void TVKPitchEstimator::setHopSeconds (float seconds) noexcept
{
    // Not a positive finite time (NaN would make the hop one sample: a frame analysed every sample).
    if (! (seconds > 0.0f) || ! std::isfinite (seconds) || seconds == hopSeconds)
        return;

    hopSeconds = seconds;
    hopSamples = std::max (1, static_cast<int> (std::lround (hopSeconds * analysisRate)));

    if (prepared)
        configureNoteGrid();
}

int TVKPitchEstimator::getLatencySamples() const noexcept
{
    const auto factor = static_cast<int> (sampleRate / analysisRate);
    return static_cast<int> (std::lround (decimatorDelay)) + factor * (halfFrame + hopSamples * getHistoryLength());
}

void TVKPitchEstimator::processSample (float x, float& pitchHz, float& confidence) noexcept
{
    if (prepared)
    {
        auto value = x;
        auto reachedAnalysisRate = true;

        for (auto& stage : decimators)
        {
            if (! stage.push (value, value))
            {
                reachedAnalysisRate = false;
                break;
            }
        }

        if (reachedAnalysisRate)
            pushAnalysisSample (value);
    }

    pitchHz = lastPitch;
    confidence = lastConfidence;
}

void TVKPitchEstimator::pushAnalysisSample (float x) noexcept
{
    ring[static_cast<size_t> (ringWrite)] = lowPass.process (x);
    ringWrite = ringWrite + 1 < frameLength ? ringWrite + 1 : 0;

    if (--hopCounter <= 0)
    {
        hopCounter = hopSamples;
        analyseFrame();
        ++analysisCount;
    }
}

float TVKPitchEstimator::refineLag (int lag) const noexcept
{
    const auto before = difference[static_cast<size_t> (lag - 1)];
    const auto at = difference[static_cast<size_t> (lag)];
    const auto after = difference[static_cast<size_t> (lag + 1)];
    const auto curvature = before - 2.0f * at + after;

    if (curvature <= 0.0f)
        return static_cast<float> (lag);

    const auto shift = std::clamp (0.5f * (before - after) / curvature, -1.0f, 1.0f);
    return static_cast<float> (lag) + shift;
}

float TVKPitchEstimator::dipValue (int lag) const noexcept
{
    // The parabola's vertex: a period that falls between two lags still reads
    // as periodic as one on a lag.
    const auto before = normalised[static_cast<size_t> (lag - 1)];
    const auto at = normalised[static_cast<size_t> (lag)];
    const auto after = normalised[static_cast<size_t> (lag + 1)];
    const auto curvature = before - 2.0f * at + after;

    if (curvature <= 0.0f)
        return at;

    const auto slope = before - after;
    return std::max (0.0f, at - slope * slope / (8.0f * curvature));
}

void TVKPitchEstimator::analyseFrame() noexcept
{
    const auto length = frameLength;

    // Oldest sample first.
    std::copy (ring.begin() + ringWrite, ring.end(), frame.begin());
    std::copy (ring.begin(), ring.begin() + ringWrite, frame.begin() + (length - ringWrite));

    energy[0] = 0.0;
    for (int i = 0; i < length; ++i)
        energy[static_cast<size_t> (i + 1)] =
            energy[static_cast<size_t> (i)] +
            static_cast<double> (frame[static_cast<size_t> (i)]) * frame[static_cast<size_t> (i)];

    const auto totalEnergy = energy[static_cast<size_t> (length)];
    const auto lagLow =
        std::max (minLag, static_cast<int> (std::floor (analysisRate / std::max (1.0f, searchRange.maxHz))));
    const auto lagHigh =
        std::min (maxLagCapacity, static_cast<int> (std::ceil (analysisRate / std::max (1.0f, searchRange.minHz))));

    std::array<TVKPitchNoteGrid::Candidate, TVKPitchNoteGrid::maxCandidateSlots> candidates {};
    std::array<int, TVKPitchNoteGrid::maxCandidateSlots> candidateLags {};
    int numCandidates = 0;
    int yinChoice = -1;

    if (totalEnergy / length >= silenceMeanSquare && lagLow < lagHigh)
    {
        // Linear autocorrelation through the zero-padded power spectrum.
        std::copy (frame.begin(), frame.end(), spectrum.begin());
        std::fill (spectrum.begin() + length, spectrum.end(), 0.0f);
        fft->performForward (spectrum.data());

        auto* bins = spectrum.data();
        const auto numValues = static_cast<int> (spectrum.size());
        bins[0] *= bins[0];
        bins[1] *= bins[1];

        for (int k = 2; k < numValues; k += 2)
        {
            const auto re = bins[k];
            const auto im = bins[k + 1];
            bins[k] = re * re + im * im;
            bins[k + 1] = 0.0f;
        }

        fft->performInverse (spectrum.data());

        // Type-II difference (both segments inside the frame, so the frame
        // centre is the analysis time for every lag), normalised per term.
        difference[0] = 0.0f;
        normalised[0] = 1.0f;
        const auto* correlation = spectrum.data();
        const auto* cumulative = energy.data();
        const auto* perTerm = inverseTermCount.data();

        for (int lag = 1; lag <= lagHigh + 1; ++lag)
        {
            const auto d =
                (cumulative[length - lag] + (totalEnergy - cumulative[lag]) - 2.0 * correlation[lag]) * perTerm[lag];
            difference[static_cast<size_t> (lag)] = static_cast<float> (std::max (0.0, d));
        }

        float runningSum = 0.0f;

        for (int lag = 1; lag <= lagHigh + 1; ++lag)
        {
            const auto d = difference[static_cast<size_t> (lag)];
            runningSum += d;
            normalised[static_cast<size_t> (lag)] =
                runningSum > 0.0f ? d * static_cast<float> (lag) / runningSum : 1.0f;
        }

        // Dips, keeping the best few by value.
        const auto slots = noteGrid != nullptr
                               ? std::clamp (noteGrid->candidateCount, 1, TVKPitchNoteGrid::maxCandidateSlots)
                               : TVKPitchNoteGrid::maxCandidateSlots;

        for (int lag = lagLow; lag <= lagHigh; ++lag)
        {
            const auto value = normalised[static_cast<size_t> (lag)];

            if (! (value < normalised[static_cast<size_t> (lag - 1)] &&
                   value <= normalised[static_cast<size_t> (lag + 1)]))
                continue;

            if (yinChoice < 0 && value < threshold)
                yinChoice = lag;

            if (numCandidates < slots)
            {
                candidateLags[static_cast<size_t> (numCandidates++)] = lag;
            }
            else
            {
                // The worst dip leaves, but never the first one below the threshold.
                auto worst = -1;
                for (int i = 0; i < numCandidates; ++i)
                {
                    const auto held = candidateLags[static_cast<size_t> (i)];
                    if (held != yinChoice &&
                        (worst < 0 || normalised[static_cast<size_t> (held)] >
                                          normalised[static_cast<size_t> (candidateLags[static_cast<size_t> (worst)])]))
                        worst = i;
                }

                if (worst >= 0 &&
                    (lag == yinChoice ||
                     value < normalised[static_cast<size_t> (candidateLags[static_cast<size_t> (worst)])]))
                    candidateLags[static_cast<size_t> (worst)] = lag;
            }
        }

        if (yinChoice < 0 && numCandidates > 0)
        {
            yinChoice = candidateLags[0];
            for (int i = 1; i < numCandidates; ++i)
                if (normalised[static_cast<size_t> (candidateLags[static_cast<size_t> (i)])] <
                    normalised[static_cast<size_t> (yinChoice)])
                    yinChoice = candidateLags[static_cast<size_t> (i)];
        }

        auto yinIndex = -1;
        const auto referenceLag = static_cast<float> (std::max (1, yinChoice));

        for (int i = 0; i < numCandidates; ++i)
        {
            const auto lag = candidateLags[static_cast<size_t> (i)];
            const auto aperiodicity = std::clamp (dipValue (lag), 0.0f, 1.0f);
            const auto refined = refineLag (lag);
            auto& candidate = candidates[static_cast<size_t> (i)];
            candidate.frequency = static_cast<float> (analysisRate / refined);
            candidate.aperiodicity = aperiodicity;
            candidate.cost = aperiodicity + octaveCost * std::max (0.0f, std::log2 (refined / referenceLag));

            if (lag == yinChoice)
                yinIndex = i;
        }

        yinChoice = yinIndex;
    }

    const auto decision = noteGrid != nullptr ? noteGrid->push (candidates.data(), numCandidates)
                                              : dipPicker->choose (candidates.data(), numCandidates, yinChoice);

    if (decision.frequency > 0.0f && decision.aperiodicity < aperiodicityLimit)
    {
        lastPitch = decision.frequency;
        lastConfidence = 1.0f - decision.aperiodicity;
    }
    else
    {
        lastPitch = -1.0f;
        lastConfidence = 0.0f;
    }
}
