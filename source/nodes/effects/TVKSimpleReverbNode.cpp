/*
 * Feeds a band-filtered copy of the input through a reverb, ducks the tail by the dry signal and
 * mixes the two. Three row values, size, decay and modulation, are expanded by settingsFor into
 * the reverb's full settings, with the rest fixed by the constants below. Each block takes its dry
 * copy before anything is filtered, since both the ducker and the final mix need it. Afterwards
 * the filter's state and the reverb's delay taps are published for the display, the taps only when
 * they differ from the last ones sent.
 */
#include "nodes/effects/TVKSimpleReverbNode.h"

#include <cmath>

#include "dsp/effects/TVKFilterRestore.h"

namespace
{
constexpr float preDelaySeconds = 0.006f;
constexpr float sizeScale = 0.9f, smallestSize = 0.05f;
constexpr float decayScale = 0.99f;
constexpr float baseDamping = 0.25f;
constexpr float tiltPerSize = -0.5f, baseTilt = -0.25f;
constexpr float width = 0.75f;
constexpr float plateMix = 0.5f, diffuseMix = 0.5f;
constexpr float deepestModulation = 0.5f;
constexpr float sqrtTen = 3.1622777f;
// A larger room modulates more slowly: 0.73 Hz at size 0 down to 0.31 Hz at 1.
constexpr float slowestModulationHz = 0.31f, modulationRateSpanHz = 0.42f;
constexpr float shelfHz = 2500.0f, shelfGainDb = -6.0f;
} // namespace

TVKSimpleReverbNode::TVKSimpleReverbNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKEffectNodeBase (nodeNumber, nodeKindNumber, numModulatableRows, TVKDryWet::parabolicLaw, processorInterface)
{
    // The reverb's own input filters stay off because bandFilter already shapes the signal ahead
    // of it.
    reverb.inputFiltersEnabled = false;
    bindStateValues();
}

TVKSimpleReverbNode::~TVKSimpleReverbNode() = default;

TVKTesselReverb::Settings TVKSimpleReverbNode::settingsFor (float size, float decay, float modulation) noexcept
{
    // The curve runs on the inverted control, so modulation 0 gives depth 0 and 1 gives 0.5.
    // Halfway, (1.778 - 1) / 2.162 = 0.36 is taken off, which leaves 0.32. The outer cases hold
    // values beyond 0..1 to the ends.
    const auto u = 1.0f - modulation;
    const auto depth = u <= 0.0f ? deepestModulation
                       : u >= 1.0f
                           ? 0.0f
                           : deepestModulation - deepestModulation * (std::pow (sqrtTen, u) - 1.0f) / (sqrtTen - 1.0f);
    // Inverted as well, so the rate falls quickly at small sizes and levels out towards large
    // ones: size 0.5 gives 0.31 + 0.42 x 0.24 = 0.41 Hz.
    const auto w = 1.0f - size;
    const auto rate = w <= 0.0f   ? slowestModulationHz
                      : w >= 1.0f ? slowestModulationHz + modulationRateSpanHz
                                  : slowestModulationHz + modulationRateSpanHz * (std::pow (10.0f, w) - 1.0f) / 9.0f;

    TVKTesselReverb::Settings s;
    s.preDelaySeconds = preDelaySeconds;
    s.preDelayFeedback = 0.0f;
    // Size 0 still gives 0.05, so the room never shrinks to nothing within the control's range,
    // and size 1 gives 0.95.
    s.size = sizeScale * size + smallestSize;
    s.decay = decayScale * decay;
    // Depends on the scaled decay set just above, so the order matters. Damping runs from 0.25 at
    // decay 0 to 0.25 + 0.25 x 0.99 = 0.4975 at decay 1, so longer tails are damped more.
    s.damping = baseDamping + baseDamping * s.decay;
    s.tilt = tiltPerSize * size + baseTilt;
    s.width = width;
    s.plateMix = plateMix;
    s.diffuseMix = diffuseMix;
    s.modulationDepth = depth;
    s.modulationRateHz = rate;
    s.highPassHz = -1.0f;
    s.lowPassHz = -1.0f;
    s.highPassType = TVKIIRFilter::highPass;
    s.lowPassType = TVKIIRFilter::lowPass;
    s.shelfHz = shelfHz;
    s.shelfGainDb = shelfGainDb;
    return s;
}

void TVKSimpleReverbNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const auto rate = static_cast<float> (sampleRate);
    const auto blockLength = static_cast<float> (maximumBlockSize);
    prepareFrame (sampleRate, maximumBlockSize);
    bandFilter.prepare (rate, blockLength);
    reverb.prepare (rate, blockLength);
    ducker.prepare (rate, blockLength);
    readout.sampleRate.set (static_cast<float> (sampleRate));
    publishBandpass (readout, bandFilter);
    finishFramePrepare();
}

void TVKSimpleReverbNode::resetEffect() noexcept
{
    reverb.reset();
    // The band and the ducker always glide to new settings: they glide again
    // from where a prepare leaves them (the ducker's prepare sizes nothing).
    TVKFilterRestore::restorePrepared (bandFilter.upperEdge);
    TVKFilterRestore::restorePrepared (bandFilter.lowerEdge);
    ducker.prepare (ducker.sampleRate, ducker.maxBlockSize);
}

// The immediate flag reaches only the stage and the reverb. The band filter and the ducker are
// passed false even then, which is why resetEffect has to restore them itself.
void TVKSimpleReverbNode::applyParameters (int numSamples, bool immediate) noexcept
{
    const auto& v = parameterValues;
    const auto duck = TVKDuckSettings::forControls (v[duckAmountRow], v[duckTimeRow]);
    ducker.setParameters (TVKDynamicsAmp::compress, duck.attackSeconds, duck.releaseSeconds, duck.thresholdDb,
                          duck.ratio, TVKDuckSettings::stereoLink, 0, false);

    stage.setParameters (makeStageParameters (true), immediate);
    bandFilter.setParameters (v[filterFrequencyRow], v[filterWidthRow], false);
    reverb.setSettings (settingsFor (v[sizeRow], v[decayRow], v[modulationRow]), numSamples, immediate);
}

void TVKSimpleReverbNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();
    feedSpectrum (readout, TVKEffectReadout::inputSpectrum, buffer);
    stage.pushDry (buffer);
    applyParameters (numSamples, false);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    bandFilter.processBlock (left, right, numSamples);

    reverb.processBlock (left, right, numSamples);

    // By now the buffer holds reverb output, so the side chain has to come from the copy that
    // pushDry made. Ducking on the buffer itself would follow the tail instead of the input.
    const auto* dryLeft = stage.dryWet.dryBuffer.getReadPointer (0);
    const auto* dryRight = stage.dryWet.dryBuffer.getReadPointer (1);

    ducker.processBlock (left, right, dryLeft, dryRight, numSamples);

    stage.mixWet (buffer);
    publishBandpass (readout, bandFilter);
    publishTaps();
}

void TVKSimpleReverbNode::publishTaps() noexcept
{
    // Gathers the decay, damping, tilt, sample rate and each diffuser stage's delays into one
    // record, so a single comparison decides whether the display needs an update.
    const auto& settings = reverb.getSettings();
    TVKReverbTaps now;
    now.decay = settings.decay;
    now.shape = settings.damping;
    now.tilt = settings.tilt;
    now.sampleRate = reverb.sampleRate;

    for (int k = 0; k < TVKReverbTaps::numStages; ++k)
        now.lineDelays[static_cast<size_t> (k)] = reverb.getDiffuser().getStage (k).delays;

    // The taps follow the size's glide too, not only new settings.
    if (tapsPublished && now == publishedTaps)
        return;

    // The local copy is what the next block compares against. The tapsPublished flag forces the
    // first send, even if that record happens to equal a default one.
    publishedTaps = now;
    tapsPublished = true;
    // The record is written before the flag is raised, so that the flag announces taps already in
    // place.
    readout.reverbTaps.write (now);
    readout.reverbTapsChanged.set (true);
}
