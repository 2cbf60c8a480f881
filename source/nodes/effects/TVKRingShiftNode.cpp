/*
 * Turns the parameter rows into settings for a frequency shifter that runs at the oversampled
 * rate, and passes the shifter's display state on to the readout. The shift is either a frequency
 * in hertz or, when the row is synced, a signed note length converted at the current tempo. Each
 * block keeps the dry signal, applies the parameters, runs the shared wet path and mixes. An
 * immediate update takes the same parameter path and then starts the reset handler.
 */
#include "nodes/effects/TVKRingShiftNode.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "constants/TVKNodePropertyKeys.h"
#include "parameters/TVKParameter.h"

namespace
{
// The downward half of the sync row, in beats, fastest first: index i is
// minus entry i, index 56 - i plus it.
constexpr std::array<double, TVKRingShiftNode::noShiftDivision> divisionLengths {
    1.0 / 32.0, 1.0 / 24.0, 3.0 / 64.0, 1.0 / 16.0, 1.0 / 12.0, 3.0 / 32.0, 1.0 / 8.0, 1.0 / 6.0, 3.0 / 16.0, 1.0 / 4.0,
    1.0 / 3.0,  3.0 / 8.0,  1.0 / 2.0,  2.0 / 3.0,  3.0 / 4.0,  1.0,        4.0 / 3.0, 3.0 / 2.0, 2.0,        8.0 / 3.0,
    3.0,        4.0,        6.0,        8.0,        12.0,       16.0,       24.0,      32.0
};

constexpr float secondsPerMinute = 60.0f;
} // namespace

TVKRingShiftNode::TVKRingShiftNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKOversampledEffectNode (nodeNumber, nodeKindNumber, numModulatableRows, TVKDryWet::linearLaw,
                                processorInterface)
{
    bindStateValues();
    waveShifter.feedbackFilterEnabled = false;
    waveShifter.displaySkew = displaySkew;
}

TVKRingShiftNode::~TVKRingShiftNode() = default;

void TVKRingShiftNode::bindStateValues()
{
    bindStateValue (shiftMode, TVKConstants::RingShiftKeys::shiftMode, static_cast<int> (defaultShiftMode));
    stateValuesUpdated();
}

double TVKRingShiftNode::divisionBeats (int index) noexcept
{
    // Out-of-range indices take the nearest end. The table is mirrored about the middle: 0 gives
    // -1/32 beat, 27 gives -32, 28 gives 0, 29 gives 32 and 56 gives 1/32.
    const auto i = std::clamp (index, 0, lastDivision);

    if (i < noShiftDivision)
        return -divisionLengths[static_cast<size_t> (i)];

    if (i == noShiftDivision)
        return 0.0;

    return divisionLengths[static_cast<size_t> (lastDivision - i)];
}

void TVKRingShiftNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    prepareFrame (sampleRate, maximumBlockSize);
    prepareOversampling (sampleRate, maximumBlockSize);
    // Needs prepareOversampling to have run, since the shifter works on the raised-rate block and
    // takes its rate and length from the oversampler.
    waveShifter.prepare (static_cast<float> (oversampler.oversampledRate),
                         static_cast<float> (oversampler.oversampledBlockSize));
    waveShifter.displaySkew = displaySkew;
    finishFramePrepare();
}

bool TVKRingShiftNode::frequencyIsSynced() const noexcept
{
    const auto* parameter = parameterHandler->getParameter (frequencyRow);
    // A mapping index other than 0 means the row holds a division index instead of hertz; a
    // missing parameter counts as not synced.
    return parameter != nullptr && parameter->getCurrentMappingIndex() != 0;
}

void TVKRingShiftNode::applyParameters (bool immediate) noexcept
{
    const auto& v = parameterValues;
    const auto synced = frequencyIsSynced();
    const auto bpm = getEffectiveBpm();
    // The row's value stays as pulled: applying twice in a block (a reset after a full pull) reads it again.
    auto frequencyHz = v[frequencyRow];

    if (synced)
    {
        // The row arrives as a float, so it is clamped and then rounded: 27.6 selects 28. A NaN or
        // infinity has no usable index and falls back to no shift.
        const auto index =
            std::isfinite (v[frequencyRow])
                ? static_cast<int> (std::lround (std::clamp (v[frequencyRow], 0.0f, 1.0f * lastDivision)))
                : noShiftDivision;
        const auto beats = divisionBeats (index);
        // Keeps the tempo at 1 BPM or more, so a zero or negative one cannot stop the shift or
        // flip its direction.
        const auto tempo = static_cast<double> (std::max (bpm, 1.0f));
        // One cycle per note length: at 120 BPM index 41 is +1 beat and gives 2 Hz, while index 15
        // is -1 beat and gives -2 Hz. Zero beats is handled apart to avoid dividing by zero.
        frequencyHz = beats == 0.0 ? 0.0f : static_cast<float> (tempo / (secondsPerMinute * beats));
    }

    stage.setParameters (makeStageParameters (false), immediate);

    TVKWaveShifter::Settings settings;
    settings.frequency = frequencyHz;
    settings.stereo = v[stereoRow];
    settings.fmAmount = v[fmRow];
    settings.frequencyKind = synced ? 3 : 0;
    settings.maxFrequency = synced ? bpm / secondsPerMinute * syncDisplayBeats : widestShiftHz;

    const auto fm = settings.fmAmount;
    // The cutoff rises along (10^fm - 1) / 9, slowly at first: an amount of 0.5 reaches only about
    // 24% of the span. Amounts at or beyond either end take the limits directly.
    settings.fmCutoff =
        fm <= 0.0f   ? lowestFmCutoffHz
        : fm >= 1.0f ? highestFmCutoffHz
                     : lowestFmCutoffHz + (highestFmCutoffHz - lowestFmCutoffHz) * (std::pow (10.0f, fm) - 1.0f) / 9.0f;
    settings.modeIndex = std::clamp (shiftMode.get(), 0, 2);
    // A quarter sine makes feedback rise quickly at first: 0.5 on the row gives about 0.71 of the
    // ceiling. The sine is an approximation, so the min below keeps a slight overshoot from
    // passing the ceiling.
    const auto s = juce::dsp::FastMathApproximations::sin (v[feedbackRow] * juce::MathConstants<float>::halfPi);
    settings.feedback = feedbackCeiling * std::min (1.0f, s);

    waveShifter.setParameters (settings, immediate);
    publishDisplay();
}

void TVKRingShiftNode::publishDisplay() noexcept
{
    // Reading the flag also clears it, so one change is published once and blocks without a change
    // stop here.
    if (! waveShifter.displayChanged.exchange (false, std::memory_order_relaxed))
        return;

    constexpr auto relaxed = std::memory_order_relaxed;
    const auto& d = waveShifter.displayState;
    // The slot is filled completely before publish hands it over, and the changed flag follows
    // last.
    auto& record = readout.ringShift.getWriteSlot();
    record.shift = d.frequency.load (relaxed);
    record.shiftLeft = d.shiftLeft.load (relaxed);
    record.shiftRight = d.shiftRight.load (relaxed);
    record.frequencyKind = d.frequencyKind.load (relaxed);
    record.axisRange = d.range.load (relaxed);
    record.axisDecades = d.skew.load (relaxed);
    record.feedback = d.feedback.load (relaxed);
    record.stereo = d.stereo.load (relaxed);
    record.shiftMode = d.modeIndex.load (relaxed);
    readout.ringShift.publish();
    readout.ringShiftChanged.set (true);
}

void TVKRingShiftNode::applyParametersImmediately()
{
    // The new values are in place before the reset handler is told to start, so the wet path
    // resumes with them.
    applyParameters (true);
    afterImmediateParameters();
}

void TVKRingShiftNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Taken first, because the wet path overwrites the buffer.
    stage.pushDry (buffer);
    applyParameters (false);
    // The sample count passed to the lambda is the raised-rate length, not the buffer's. The call
    // also delays the dry copy, so mixWet has to come after it.
    processWetPath (buffer, [this] (float* left, float* right, int numSamples)
                    { waveShifter.processBlock (left, right, numSamples); });
    stage.mixWet (buffer);
}
