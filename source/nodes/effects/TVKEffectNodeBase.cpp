/*
 * Supplies the steps that effect nodes share around their own processing. A node's prepare calls
 * prepareFrame, prepares its effect, then calls finishFramePrepare, which raises the readout's
 * prepared flag; releaseResources lowers it again. In between, makeStageParameters turns the
 * pulled row values into the stage's record, and publishBandpass passes filter coefficients to the
 * display only when they change.
 */
#include "nodes/effects/TVKEffectNodeBase.h"

#include <algorithm>

#include "parameters/TVKParameter.h"

TVKEffectNodeBase::TVKEffectNodeBase (int nodeNumber, int kind, int numModulatableRows, int mixLaw,
                                      TVKProcessorInterface* processorInterface)
    : TVKProcessorNodeBase (nodeNumber, kind,
                            makeBuses (inputsForModulatableRows (numModulatableRows), numAudioChannels),
                            processorInterface)
{
    numRows = std::clamp (parameterHandler->getNumRows(), 0, maxRows);
    stage.dryWet.mixLaw = mixLaw;
}

void TVKEffectNodeBase::validateLoadedState (bool fromHostSession)
{
    TVKProcessorNodeBase::validateLoadedState (fromHostSession);
}

void TVKEffectNodeBase::resetState (bool playheadJumped)
{
    if (playheadJumped)
        return;

    stage.reset();
    resetEffect();
    // What the effect derived from its running state before (a sweep's
    // targets, say) starts again as after a prepare.
    applyParametersImmediately();
}

//==============================================================================
TVKEffectIOStage::Parameters TVKEffectNodeBase::makeStageParameters (bool inputGainAfterDryCopy) const noexcept
{
    TVKEffectIOStage::Parameters p;
    p.mix = parameterValues[mixRow];
    p.inputGainDb = parameterValues[inputGainRow];
    p.outputGainDb = parameterValues[outputGainRow];
    p.inputGainAfterDryCopy = inputGainAfterDryCopy;
    p.limiterMode = 0;
    return p;
}

//==============================================================================
float TVKEffectNodeBase::gainFloorDb (int row) const noexcept
{
    const auto* parameter = parameterHandler->getParameter (row);
    const auto start = parameter != nullptr ? parameter->getCurrentMapping().start : fallbackGainFloorDb;
    // A range starting at -60 dB keeps -60 as its silence point, while one starting at -12 dB is
    // lowered to -24. A row without a parameter gets -48.
    return std::min (start, highestSilenceDb);
}

void TVKEffectNodeBase::prepareFrame (double sampleRate, int maximumBlockSize)
{
    TVKProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);

    // The pairs hold pointers, so the writes reach the stage's own gains. With a silence point of
    // -48 dB the fade floor becomes -36 dB. Both are set before prepareWithGains, so the stage
    // prepares with them in place.
    for (auto [gain, row] :
         { std::pair { &stage.inputGain, inputGainRow }, std::pair { &stage.outputGain, outputGainRow } })
    {
        gain->silenceDb = gainFloorDb (row);
        gain->fadeFloorDb = gain->silenceDb + fadeSpanDb;
    }

    stage.prepareWithGains (static_cast<float> (sampleRate), static_cast<float> (maximumBlockSize));
}

void TVKEffectNodeBase::finishFramePrepare()
{
    finishPrepare();
    requestUpdate (1);

    // Raised last, when the effect's prepare has already stored its sample rate:
    // TVKEffectAnalyzers::prepareForNode takes up the rate only once this flag is set.
    if (auto* readout = readoutCast<TVKEffectReadout> (getReadout()))
        readout->prepared.set (true);
}

void TVKEffectNodeBase::releaseResources()
{
    if (auto* readout = readoutCast<TVKEffectReadout> (getReadout()))
        readout->prepared.set (false);

    TVKProcessorNodeBase::releaseResources();
}

void TVKEffectNodeBase::publishBandpass (TVKEffectReadout& readout, const TVKVariableBandpass& filter) noexcept
{
    const auto toBiquad = [] (const TVKMultiFilter<0, TVKIIRFilter>& edge)
    {
        const auto& c = edge.getSection (0, 0).coefficients;
        return TVKBandpassResponse::Biquad { c.b0, c.b1, c.b2, c.a1, c.a2 };
    };

    TVKBandpassResponse now;
    now.upperEdge = toBiquad (filter.upperEdge);
    now.lowerEdge = toBiquad (filter.lowerEdge);
    now.lowerEdgeEnabled = filter.lowerEdgeEnabled;
    now.sampleRate = static_cast<double> (filter.sampleRate);

    // The flag is needed beside the comparison: a first response equal to the default-constructed
    // one would otherwise never be handed over.
    if (bandpassPublished && now == publishedBandpass)
        return;

    publishedBandpass = now;
    bandpassPublished = true;
    // The data is written before the change flag is raised, so a reader that reacts to the flag
    // finds the new response.
    readout.bandpass.write (now);
    readout.bandpassChanged.set (true);
}

void TVKEffectNodeBase::addMissingProperty (const juce::Identifier& property, const juce::var& value)
{
    // No undo manager is passed, so filling in a default does not become an undo step.
    if (! state.hasProperty (property))
        state.setProperty (property, value, nullptr);
}
