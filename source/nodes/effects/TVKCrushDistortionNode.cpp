/*
 * Runs a crush distortion at the oversampled rate as the wet path of the shared effect stage. Each
 * block hands the current row values to the stage and the distortion, feeds the display, copies
 * the dry signal, distorts the buffer in place and mixes the two. The band filter's coefficients
 * go to the readout after prepare and after each block.
 */
#include "nodes/effects/TVKCrushDistortionNode.h"

#include "constants/TVKNodePropertyKeys.h"

TVKCrushDistortionNode::TVKCrushDistortionNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKOversampledEffectNode (nodeNumber, nodeKindNumber, numModulatableRows, TVKDryWet::linearLaw,
                                processorInterface)
{
    // Called here because the base constructor cannot reach this override: during a base's
    // construction, virtual calls stop at the base.
    bindStateValues();
}

TVKCrushDistortionNode::~TVKCrushDistortionNode() = default;

void TVKCrushDistortionNode::bindStateValues()
{
    bindStateValue (filterMode, TVKConstants::CrushDistortionKeys::filterMode, static_cast<int> (defaultFilterMode));
    stateValuesUpdated();
}

void TVKCrushDistortionNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    prepareFrame (sampleRate, maximumBlockSize);
    prepareOversampling (sampleRate, maximumBlockSize);
    // Rate and block size come from the oversampler, so prepareOversampling has to run first.
    distortion.prepare (static_cast<float> (oversampler.oversampledRate),
                        static_cast<float> (oversampler.oversampledBlockSize));
    // The node's own rate, not the raised one, as the spectrum is fed from the buffer before
    // oversampling. It is set before finishFramePrepare raises the prepared flag.
    readout.sampleRate.set (static_cast<float> (sampleRate));
    publishBandpass (readout, distortion.bandFilter);
    finishFramePrepare();
}

TVKCrushDistortion::Parameters TVKCrushDistortionNode::makeDistortionParameters() const noexcept
{
    TVKCrushDistortion::Parameters p;
    p.driveDb = parameterValues[driveRow];
    p.crush = parameterValues[crushRow];
    p.bias = parameterValues[biasRow];
    p.tone = parameterValues[toneRow];
    p.filterFrequency = parameterValues[filterFrequencyRow];
    p.filterBandWidth = parameterValues[filterBandWidthRow];
    p.filterMode = TVKCrushDistortion::bandOnly;
    p.autoGain = true;
    return p;
}

void TVKCrushDistortionNode::applyParametersImmediately()
{
    stage.setParameters (makeStageParameters (false), true);
    distortion.setParameters (makeDistortionParameters(), true);
    afterImmediateParameters();
}

void TVKCrushDistortionNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The same records as in applyParametersImmediately, but with false, so changed values ramp.
    stage.setParameters (makeStageParameters (false), false);
    distortion.setParameters (makeDistortionParameters(), false);
    // Processing is in place, so the input spectrum has to be taken before the wet path overwrites
    // the buffer.
    feedSpectrum (readout, TVKEffectReadout::inputSpectrum, buffer);
    stage.pushDry (buffer);
    processWetPath (buffer, [this] (float* left, float* right, int numSamples)
                    { distortion.processBlock (left, right, numSamples); });
    stage.mixWet (buffer);
    publishBandpass (readout, distortion.bandFilter);
}
