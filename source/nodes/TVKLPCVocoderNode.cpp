/*
 * Filters a carrier with the spectral model of a voice at a reduced sample rate, then returns the
 * result in the voice channels at the host rate. On each block the settings are refreshed from the
 * resolution, the readouts of two neighbouring nodes and two passthrough switches, and recomputed
 * when one of them has moved. The audio then goes through decimation, vocoder, makeup gain,
 * delayed balance gains and upsampling. Preparation has to come first, because it sizes the work
 * blocks and derives the gain delay from the reported latency.
 */
#include "nodes/TVKLPCVocoderNode.h"

#include <algorithm>
#include <cmath>

#include <juce_dsp/juce_dsp.h>

#include "constants/TVKConverterAndSessionKeys.h"
#include "constants/TVKNodeNames.h"
#include "dsp/TVKDspMath.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "services/TVKGlobalInfo.h"

namespace
{
constexpr float defaultResolution = 1.0f;
constexpr int nominalDecimatedBlock = TVKHalfBandDecimator::defaultNominalBlockSize;
constexpr float panLimit = 1.0f;
constexpr float quarterPi = TVKDspMath::pi<float> * 0.25f;
constexpr float minimumWeightSum = 0.000001f;
constexpr float makeupSpanDb = 1.5f;
constexpr float makeupLowestDb = -4.5f;
constexpr float voiceCountDbFactor = 5.0f;

float orderSpan (float highest) noexcept
{
    return highest - TVKLPCVocoderNode::lowestOrder;
}

/** (10^r - 1) / 9 on 0..1. */
float decadeCurve (float r) noexcept
{
    // At r = 0.5 this gives about 0.24, so the lower half of the control covers only a quarter of
    // the order span and the upper half the rest.
    return (std::pow (10.0f, r) - 1.0f) / 9.0f;
}
} // namespace

TVKLPCVocoderNode::TVKLPCVocoderNode (TVKProcessorInterface* processorInterface)
    : TVKProcessorNodeBase (TVKConstants::lpcVocoderNode, nodeKind, makeBuses (numInputs, numOutputs),
                            processorInterface)
{
    // Orders and frame length are passed as seconds at the reference rate, so the model keeps its
    // time span when the decimated rate differs.
    vocoder.setConfiguration (lowestOrder / referenceRate, highestVoiceOrder / referenceRate,
                              lowestOrder / referenceRate, highestCarrierOrder / referenceRate,
                              frameSamplesAtReference / referenceRate, frameOverlap);
    // Only the voice pair is brought back to the host rate in processChunk; the carrier pair is
    // never upsampled.
    carrierLeftDecimator.decimateOnly = true;
    carrierRightDecimator.decimateOnly = true;
    makeupGain.silenceDb = makeupSilenceDb;
    makeupGain.fadeFloorDb = makeupSilenceDb + makeupFadeWidthDb;
    // The readout points into the vocoder member, so it must not be used after this node is gone.
    readout.voiceModel = &vocoder.getVoiceAnalyzer().publishedModel;

    // A neighbour that is not found yet stays null here and is looked up again in prepareToPlay.
    findNeighbours();

    if (processor != nullptr)
    {
        if (auto* info = processor->getGlobalInfo())
        {
            globalInfo = info;
            info->getValueTree().addListener (this);
        }
    }

    refreshSwitches();
}

TVKLPCVocoderNode::~TVKLPCVocoderNode()
{
    // globalInfo is set only where the listener was registered, so null means there is nothing to
    // unregister.
    if (auto* info = globalInfo.get())
        info->getValueTree().removeListener (this);
}

void TVKLPCVocoderNode::findNeighbours()
{
    if (processor == nullptr)
        return;

    auto* graph = processor->getAudioGraphManager();

    if (graph == nullptr)
        return;

    // A pointer already found is kept; a repeated call fills in only what is still missing.
    if (carrier == nullptr)
        carrier = readoutCast<TVKCarrierReadout> (graph->getNodeReadout (TVKConstants::carrierProcessorNode));

    if (voiceChain == nullptr)
        voiceChain = readoutCast<TVKVoiceChainReadout> (graph->getNodeReadout (TVKConstants::pitchDetectionNode));
}

// Without global info both switches become false, which selects the full vocoder path. They are
// atomics because the render path reads them too.
void TVKLPCVocoderNode::refreshSwitches()
{
    auto* info = globalInfo.get();
    carrierPassthrough.store (info != nullptr && info->getDevFeature (TVKConstants::carrierPassthroughSwitch));
    modulatorPassthrough.store (info != nullptr && info->getDevFeature (TVKConstants::modulatorPassthroughSwitch));
}

//==============================================================================
float TVKLPCVocoderNode::voiceOrderFor (float r) noexcept
{
    // The ends return the constants themselves, free of rounding from std::pow, and inputs outside
    // 0..1 are limited at the same time.
    if (r <= 0.0f)
        return lowestOrder;

    if (r >= 1.0f)
        return highestVoiceOrder;

    return decadeCurve (r) * orderSpan (highestVoiceOrder) + lowestOrder;
}

// Follows the same curve as voiceOrderFor but up to the carrier's own highest order, so one
// resolution value gives the two models different orders.
float TVKLPCVocoderNode::carrierOrderFor (float r) noexcept
{
    if (r <= 0.0f)
        return lowestOrder;

    if (r >= 1.0f)
        return highestCarrierOrder;

    return decadeCurve (r) * orderSpan (highestCarrierOrder) + lowestOrder;
}

float TVKLPCVocoderNode::lagWindowFor (float r) noexcept
{
    // The curve runs backwards: more resolution gives a narrower window. At r = 0.5, (10 - 1) / 99
    // is about 0.09, so the window is already within a tenth of the span from its narrowest.
    const auto s = 1.0f - r;

    if (s <= 0.0f)
        return narrowestLagWindowHz;

    if (s >= 1.0f)
        return widestLagWindowHz;

    constexpr float hundredMinusOne = 99.0f;
    return (std::pow (100.0f, s) - 1.0f) / hundredMinusOne * (widestLagWindowHz - narrowestLagWindowHz) +
           narrowestLagWindowHz;
}

float TVKLPCVocoderNode::smoothingForBlur (float blurSeconds) noexcept
{
    // The negated comparison also sends NaN to 1, and it keeps a zero blur out of the division
    // below.
    if (! (blurSeconds > shortestBlurSeconds))
        return 1.0f;

    // A one-pole coefficient: a blur equal to one hop gives about 0.63, a blur of ten hops about
    // 0.095.
    return 1.0f - std::exp (-blurHopSeconds / blurSeconds);
}

int TVKLPCVocoderNode::latencyFor (double sampleRate, bool withFrame)
{
    if (! (sampleRate > 0.0))
        return 0;

    // A temporary decimator and model supply the figures, so the latency for a rate can be asked
    // before the node is prepared. The sum must match the one in reportLatency, which reads the
    // prepared members instead.
    TVKHalfBandDecimator decimator;
    decimator.prepare (sampleRate, nominalDecimatedBlock);
    auto seconds = static_cast<double> (decimator.initialPendingCount) / sampleRate + decimator.latencySeconds;

    if (withFrame)
    {
        TVKLPCVocoder frameModel;
        frameModel.setConfiguration (lowestOrder / referenceRate, highestVoiceOrder / referenceRate,
                                     lowestOrder / referenceRate, highestCarrierOrder / referenceRate,
                                     frameSamplesAtReference / referenceRate, frameOverlap);
        const auto rate = static_cast<float> (decimator.outputRate);
        const auto hop = static_cast<int> (
            std::nearbyint (rate * frameModel.frameSeconds / static_cast<float> (frameModel.overlap)));
        const auto frame = frameModel.overlap * std::max (1, hop);
        // A frame is complete once its last sample is in, hence one less than its length. A
        // 960-sample frame at a decimated 48 kHz adds 959 / 48000 s, which is 1918 samples at a
        // host rate of 96 kHz.
        seconds += static_cast<double> (frame - 1) / decimator.outputRate;
    }

    return std::max (0, static_cast<int> (std::lround (seconds * sampleRate)));
}

int TVKLPCVocoderNode::getMaximumLatencySamples (double sampleRate) const
{
    // The frame is counted even while a passthrough switch is on, so the answer also covers the
    // switch being turned off later.
    return latencyFor (sampleRate, true);
}

//==============================================================================
void TVKLPCVocoderNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    TVKProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);
    findNeighbours();
    refreshSwitches();

    // The decimators come first: their output rate and number of stages determine the sizes and
    // rates used below.
    for (auto* decimator : { &carrierLeftDecimator, &carrierRightDecimator, &voiceLeftDecimator, &voiceRightDecimator })
        decimator->prepare (sampleRate, maximumBlockSize);

    preparedRate = sampleRate;
    preparedBlockSize = std::max (0, maximumBlockSize);
    decimatedSampleRate = carrierLeftDecimator.outputRate > 0.0 ? carrierLeftDecimator.outputRate : sampleRate;
    const auto halvings = carrierLeftDecimator.getNumStages();
    // Each stage halves the rate, and the extra sample makes up for the integer division. A
    // nominal block of 512 with two halvings would give 129.
    const auto decimatedBlock = nominalDecimatedBlock / (1 << halvings) + 1;
    decimatedBlockSize = decimatedBlock;

    const auto rate = static_cast<float> (decimatedSampleRate);
    vocoder.prepare (rate, static_cast<float> (decimatedBlock));
    makeupGain.prepare (rate, static_cast<float> (decimatedBlock));

    // About one decimated block; the quotient in single precision, the product in double.
    const auto blockSeconds = static_cast<float> (std::max (1, decimatedBlock)) / rate;
    const auto rampLength = static_cast<int> (std::floor (static_cast<double> (blockSeconds) * decimatedSampleRate));

    for (auto* gain : { &leftGain, &rightGain })
    {
        gain->setRampLength (rampLength);
        gain->setCurrentAndTargetValue (0.0f);
    }

    // While this flag is set, reportLatency stores a changed latency without notifying the graph.
    // The update needs preparedRate and a prepared vocoder, and it must precede the gain delay
    // below, which reads the latency it sets.
    preparing = true;
    updateVocoderSettings (true);
    preparing = false;

    // The gains are held back by the latency in the vocoder's own samples, so
    // they meet the audio they belong to at every rate.
    const auto latencySeconds = static_cast<double> (getLatencySamples()) / sampleRate;
    // For example, 2048 samples of latency at 96 kHz become 1024 at a decimated 48 kHz, held in a
    // ring of 1025.
    gainDelaySamples = std::max (0, static_cast<int> (std::lround (latencySeconds * decimatedSampleRate)));
    gainDelaySize = gainDelaySamples + 1;
    gainDelay.setSize (2, gainDelaySize);
    gainDelay.clear();
    gainDelayWriteIndex = 0;
    readout.prepared.set (true);

    finishPrepare();
}

void TVKLPCVocoderNode::reportLatency (bool announce) noexcept
{
    if (! (preparedRate > 0.0))
        return;

    // Either passthrough bypasses the vocoder, so only the decimation and upsampling delay
    // remains.
    const auto withFrame = ! (carrierPassthrough.load() || modulatorPassthrough.load());
    auto seconds =
        static_cast<double> (voiceLeftDecimator.initialPendingCount) / preparedRate + voiceLeftDecimator.latencySeconds;

    if (withFrame)
        seconds += static_cast<double> (vocoder.getFrameLength() - 1) / decimatedSampleRate;

    const auto latency = std::max (0, static_cast<int> (std::lround (seconds * preparedRate)));

    // This early return keeps the graph from being notified when the rounded figure has not
    // changed.
    if (latency == getLatencySamples())
        return;

    setLatencySamples (latency);

    if (announce && processor != nullptr)
        if (auto* graph = processor->getAudioGraphManager())
            graph->markLatencyChanged();
}

float TVKLPCVocoderNode::limitedResolution (float value) noexcept
{
    // std::clamp would let a NaN through, so non-finite values are replaced first; infinity also
    // becomes the default instead of the nearer limit.
    return std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : defaultResolution;
}

void TVKLPCVocoderNode::pullParameters()
{
    // The base call goes first because the row read below comes from parameterValues.
    TVKProcessorNodeBase::pullParameters();
    resolution = limitedResolution (parameterValues[resolutionRow]);
}

void TVKLPCVocoderNode::pullParametersForBlock (juce::AudioBuffer<float>& buffer)
{
    TVKProcessorNodeBase::pullParametersForBlock (buffer);
    resolution = limitedResolution (parameterValues[resolutionRow]);
}

//==============================================================================
int TVKLPCVocoderNode::countEnabledVoices (const SettingsInputs& inputs) noexcept
{
    return static_cast<int> (std::count (inputs.voiceEnabled.begin(), inputs.voiceEnabled.end(), true));
}

TVKLPCVocoderNode::BalanceGains TVKLPCVocoderNode::computeBalanceGains (const SettingsInputs& inputs) const noexcept
{
    // Without a prepared carrier both sides are muted. Outside the tracking modes the gains are 1,
    // and weights and pans have no effect here.
    if (carrier == nullptr || ! inputs.carrierPrepared)
        return { 0.0f, 0.0f };

    if (! TVKVoiceChainReadout::isTrackingMode (inputs.globalMode))
        return { 1.0f, 1.0f };

    auto weightSum = 0.0f;
    auto panSum = 0.0f;
    int n = 0;

    for (size_t k = 0; k < inputs.voiceEnabled.size(); ++k)
    {
        if (! inputs.voiceEnabled[k])
            continue;

        const auto weight = inputs.voiceWeight[k];
        weightSum += weight;
        panSum += weight * inputs.voicePan[k];
        ++n;
    }

    if (n == 0)
        return { 0.0f, 0.0f };

    auto pan = panSum;

    // With almost no weight the division would blow up, so the tiny weighted sum itself serves as
    // the pan.
    if (weightSum > minimumWeightSum)
        pan = panSum / weightSum;

    // Pan -1..1 maps to -45..45 degrees, the limits keeping the angle well inside the range where
    // JUCE's fast approximations hold. Left is cos - sin and right cos + sin, so centre gives 1
    // and 1, and hard right 0 and about 1.41.
    const auto theta = pan < -panLimit ? -quarterPi : quarterPi * std::min (pan, panLimit);
    const auto c = juce::dsp::FastMathApproximations::cos (theta);
    const auto s = juce::dsp::FastMathApproximations::sin (theta);
    // Several voices are scaled by (n + 1) / 2. Two voices of weight 1 panned 0 and 1 give pan 0.5
    // and level 2 / 1.5 = 1.33, so left is about 0.72 and right about 1.74.
    const auto level = n >= 2 ? weightSum / ((static_cast<float> (n) + 1.0f) * 0.5f) : weightSum;
    // The approximations can leave a slightly negative value at full pan. With 0 as the first
    // argument, std::max also turns a NaN into 0.
    return { std::max (0.0f, level * (c - s)), std::max (0.0f, level * (c + s)) };
}

bool TVKLPCVocoderNode::SettingsInputs::operator== (const SettingsInputs& other) const noexcept
{
    // Exact comparison is intended to catch any movement. A field added to the inputs must be
    // added here as well, or its changes would not reach the vocoder. A NaN never equals itself,
    // so it merely causes a recalculation on each block.
    return resolution == other.resolution && globalMode == other.globalMode &&
           carrierPrepared == other.carrierPrepared && blurSeconds == other.blurSeconds &&
           voiceEnabled == other.voiceEnabled && voiceWeight == other.voiceWeight && voicePan == other.voicePan &&
           carrierPassthrough == other.carrierPassthrough && modulatorPassthrough == other.modulatorPassthrough;
}

TVKLPCVocoderNode::SettingsInputs TVKLPCVocoderNode::readSettingsInputs() const noexcept
{
    // One snapshot is taken per update, so the comparison and the calculations that follow see the
    // same values even if a neighbour publishes new ones meanwhile.
    SettingsInputs inputs;
    inputs.resolution = resolution;
    inputs.globalMode = voiceChain != nullptr ? voiceChain->globalMode.get() : -1;
    // Without a carrier: no voice, level 1, centred, no blur.
    inputs.voiceWeight.fill (1.0f);

    if (carrier != nullptr)
    {
        inputs.carrierPrepared = carrier->prepared.get();
        inputs.blurSeconds = carrier->blurSeconds.get();

        for (size_t k = 0; k < inputs.voiceEnabled.size(); ++k)
        {
            inputs.voiceEnabled[k] = carrier->voiceEnabled[k].get();
            inputs.voiceWeight[k] = carrier->voiceWeight[k].get();
            inputs.voicePan[k] = carrier->voicePan[k].get();
        }
    }

    inputs.carrierPassthrough = carrierPassthrough.load();
    inputs.modulatorPassthrough = modulatorPassthrough.load();
    return inputs;
}

void TVKLPCVocoderNode::updateVocoderSettings (bool immediate) noexcept
{
    // Every block: mostly nothing it reads has moved since the last.
    const auto inputs = readSettingsInputs();

    // The passthrough switches are among the inputs although no vocoder setting uses them:
    // flipping one must get past this return so that reportLatency runs below.
    if (! immediate && ! preparing && appliedInputsValid && inputs == appliedInputs)
        return;

    appliedInputs = inputs;
    appliedInputsValid = true;

    const auto r = resolution;
    const auto voiceOrder = voiceOrderFor (r);
    const auto carrierOrder = carrierOrderFor (r);

    TVKLPCVocoder::Settings settings;
    settings.voiceOrderSeconds = voiceOrder / referenceRate;
    settings.carrierOrderSeconds = carrierOrder / referenceRate;
    settings.bandwidthHz = bandwidthExpansionHz;
    settings.lagWindowHz = lagWindowFor (r);
    settings.smoothing = smoothingForBlur (inputs.blurSeconds);
    settings.stereoMode = 1;
    settings.orderGainLowDb = 0.0f;
    settings.orderGainHighDb = orderGainHighDb;
    settings.carrierSilenceDb = silenceDb;
    settings.voiceSilenceDb = silenceDb;
    vocoder.setSettings (settings, immediate);

    const auto enabledVoices = countEnabledVoices (inputs);
    auto voiceCountDb = 0.0f;

    // In Pitch Track several voices are mixed at 1 / sqrt((n + 1) / 2): -5 log10 of that.
    if (carrier != nullptr && inputs.globalMode == TVKVoiceChainReadout::pitchTrack && enabledVoices >= 2)
        voiceCountDb = voiceCountDbFactor * 0.5f * std::log10 ((static_cast<float> (enabledVoices) + 1.0f) * 0.5f);

    // Runs linearly from -4.5 dB at the lowest voice order to -3 dB at the highest. Three enabled
    // voices in Pitch Track add 2.5 * log10(2), about 0.75 dB.
    const auto makeupDb =
        (voiceOrder - lowestOrder) * makeupSpanDb / orderSpan (highestVoiceOrder) + makeupLowestDb + voiceCountDb;
    makeupGain.setGainDb (makeupDb, immediate);

    const auto balance = computeBalanceGains (inputs);

    // An immediate update jumps to the new balance; a running one ramps over about one decimated
    // block to avoid a step in level.
    if (immediate)
    {
        leftGain.setCurrentAndTargetValue (balance.left);
        rightGain.setCurrentAndTargetValue (balance.right);
    }
    else
    {
        leftGain.setTargetValue (balance.left);
        rightGain.setTargetValue (balance.right);
    }

    reportLatency (! preparing);
}

void TVKLPCVocoderNode::resetProcessing() noexcept
{
    // All four are reset together, because processChunk relies on them returning the same number
    // of samples.
    for (auto* decimator : { &carrierLeftDecimator, &carrierRightDecimator, &voiceLeftDecimator, &voiceRightDecimator })
        decimator->reset();

    vocoder.reset();
    // The held gains belong to the audio just dropped.
    gainDelay.clear();
    // The cleared ring mutes the output for as long as the gain delay lasts, until newly written
    // gains come round.
    gainDelayWriteIndex = 0;
}

void TVKLPCVocoderNode::applyParametersImmediately()
{
    // Settings jump first and the audio history is dropped afterwards, so nothing computed with
    // the old settings is carried on.
    updateVocoderSettings (true);
    resetProcessing();
}

void TVKLPCVocoderNode::resetState (bool playheadJumped)
{
    // A loop or locate in the host never cuts the sound.
    if (! playheadJumped)
        resetProcessing();
}

//==============================================================================
void TVKLPCVocoderNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Settings are updated once per host block, before it is split, so all its pieces share the
    // same targets.
    updateVocoderSettings (false);

    const auto numSamples = buffer.getNumSamples();

    // A prepared size below 1 must leave here, since it is the step of the loop below and zero
    // would never advance. With 512 prepared, a block of 1000 is processed as 512 and 488.
    if (numSamples < 1 || buffer.getNumChannels() < carrierChannel + 2 || preparedBlockSize < 1)
        return;

    // The decimators hold work space for the prepared block; a longer block goes in pieces.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
        processChunk (buffer, start, std::min (preparedBlockSize, numSamples - start));
}

void TVKLPCVocoderNode::applyBalanceGains (float* left, float* right, int numSamples) noexcept
{
    // The gains of this block, ramping sample by sample only while a ramp is under way.
    const auto fillGains = [] (TVKParameterSmoother& gain, float* out, int count) noexcept
    {
        if (gain.isSmoothing())
        {
            for (int i = 0; i < count; ++i)
                out[i] = std::max (0.0f, gain.getNextValue());
        }
        else
        {
            // A settled smoother returns the same value each time, so one read fills the whole
            // run.
            std::fill (out, out + count, std::max (0.0f, gain.getNextValue()));
        }
    };

    auto* delayedLeft = gainDelay.getWritePointer (0);
    auto* delayedRight = gainDelay.getWritePointer (1);

    for (int i = 0; i < numSamples;)
    {
        // Without delay the ring holds a single slot, which serves as scratch space: the gain is
        // written and applied one sample at a time.
        if (gainDelaySamples <= 0)
        {
            const auto run = std::min (numSamples - i, gainDelaySize);
            fillGains (leftGain, delayedLeft, run);
            fillGains (rightGain, delayedRight, run);
            juce::FloatVectorOperations::multiply (left + i, delayedLeft, run);
            juce::FloatVectorOperations::multiply (right + i, delayedRight, run);
            i += run;
            continue;
        }

        // A run in which neither the written nor the read position wraps. The
        // ring holds one more than the delay, so the reads run one ahead of the
        // writes: each reads what was there before the run, and is read first.
        jassert (gainDelaySize == gainDelaySamples + 1);
        // With a delay of 3 the ring has 4 slots. Writing at 0 reads from -3 + 4 = 1, and the run
        // is at most 3: slots 1 to 3 are read and 0 to 2 written. The next run writes slot 3 and
        // reads slot 0, the gain stored three samples earlier.
        auto readIndex = gainDelayWriteIndex - gainDelaySamples;

        if (readIndex < 0)
            readIndex += gainDelaySize;

        const auto run = std::min ({ numSamples - i, gainDelaySize - gainDelayWriteIndex, gainDelaySize - readIndex });
        // Applying must come before filling, because the two ranges overlap and filling first
        // would overwrite delayed gains still to be read.
        juce::FloatVectorOperations::multiply (left + i, delayedLeft + readIndex, run);
        juce::FloatVectorOperations::multiply (right + i, delayedRight + readIndex, run);
        fillGains (leftGain, delayedLeft + gainDelayWriteIndex, run);
        fillGains (rightGain, delayedRight + gainDelayWriteIndex, run);
        gainDelayWriteIndex += run;

        if (gainDelayWriteIndex >= gainDelaySize)
            gainDelayWriteIndex = 0;

        i += run;
    }
}

void TVKLPCVocoderNode::processChunk (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    // The work is done in place: the decimated samples sit at the front of each channel's range,
    // and the voice pair later receives the output.
    auto* voiceLeft = buffer.getWritePointer (0) + start;
    auto* voiceRight = buffer.getWritePointer (1) + start;
    auto* carrierLeft = buffer.getWritePointer (carrierChannel) + start;
    auto* carrierRight = buffer.getWritePointer (carrierChannel + 1) + start;

    (void) voiceLeftDecimator.decimate (voiceLeft, numSamples);
    (void) voiceRightDecimator.decimate (voiceRight, numSamples);
    // One count stands for all four channels, since they are fed and reset alike.
    const auto decimated = carrierLeftDecimator.decimate (carrierLeft, numSamples);
    (void) carrierRightDecimator.decimate (carrierRight, numSamples);

    // The carrier switch wins when both are on. With only the modulator switch on, the voice
    // passes through decimation and upsampling alone.
    if (carrierPassthrough.load (std::memory_order_relaxed))
    {
        std::copy (carrierLeft, carrierLeft + decimated, voiceLeft);
        std::copy (carrierRight, carrierRight + decimated, voiceRight);
    }
    else if (! modulatorPassthrough.load (std::memory_order_relaxed))
    {
        // The voice pointers are passed as both input and output, so the result replaces the
        // voice.
        vocoder.processBlock (voiceLeft, voiceRight, carrierLeft, carrierRight, voiceLeft, voiceRight, decimated);

        // The gain was prepared for the nominal decimated block, which a
        // block of the graph at a higher rate can exceed: in pieces of it.
        for (int s = 0; s < decimated; s += decimatedBlockSize)
        {
            // With a prepared size of 129, 300 decimated samples are handled as 129, 129 and 42.
            const auto length = std::min (decimatedBlockSize, decimated - s);
            makeupGain.processBlock (voiceLeft + s, voiceRight + s, length);
        }

        applyBalanceGains (voiceLeft, voiceRight, decimated);
    }

    // Upsampling runs in the passthrough cases too, filling the piece back to its full numSamples.
    voiceLeftDecimator.upsample (voiceLeft, decimated, numSamples);
    voiceRightDecimator.upsample (voiceRight, decimated, numSamples);
}
