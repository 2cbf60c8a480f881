/*
 * Filters the stereo buffer in place between a dry copy and the final mix, and copies the filter's
 * live state into a readout for the display. Order comes from the bound state, the other filter
 * settings from the parameter rows. Blocks move towards new values, while prepare and an immediate
 * update publish as well, so a record is there before the first block.
 */
#include "nodes/effects/TVKMorphingFilterNode.h"

#include "constants/TVKNodePropertyKeys.h"

TVKMorphingFilterNode::TVKMorphingFilterNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKEffectNodeBase (nodeNumber, nodeKindNumber, numModulatableRows, TVKDryWet::linearLaw, processorInterface)
{
    bindStateValues();
}

TVKMorphingFilterNode::~TVKMorphingFilterNode() = default;

void TVKMorphingFilterNode::bindStateValues()
{
    bindStateValue (filterOrder, TVKConstants::MorphingFilterKeys::filterOrder, static_cast<int> (defaultFilterOrder));
    stateValuesUpdated();
}

void TVKMorphingFilterNode::validateLoadedState (bool fromHostSession)
{
    // Added before the base class validates, so that step already finds the property in the state.
    addMissingProperty (TVKConstants::MorphingFilterKeys::filterOrder, defaultFilterOrder);
    TVKEffectNodeBase::validateLoadedState (fromHostSession);
}

void TVKMorphingFilterNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    prepareFrame (sampleRate, maximumBlockSize);
    filter.prepare (static_cast<float> (sampleRate), static_cast<float> (maximumBlockSize));
    readout.sampleRate.set (static_cast<float> (sampleRate));
    // Must follow filter.prepare, as the record takes its rates and coefficients from the filter's
    // sections.
    publishResponse();
    finishFramePrepare();
}

void TVKMorphingFilterNode::applyFilter (bool immediate) noexcept
{
    const auto& v = parameterValues;
    // Every stored integer maps to one of two orders, so no clamp is needed: 7 gives doubleOrder,
    // -1 gives singleOrder.
    const auto order = filterOrder.get() > 0 ? TVKTPTMorphFilter::doubleOrder : TVKTPTMorphFilter::singleOrder;
    filter.setParameters (order, v[cutoffRow], qForResonance (v[resonanceRow]), v[spreadRow], v[morphRow], immediate);
}

void TVKMorphingFilterNode::applyParametersImmediately()
{
    stage.setParameters (makeStageParameters (false), true);
    applyFilter (true);
    publishResponse();
}

void TVKMorphingFilterNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();
    // Fed before filtering, because the filter overwrites this same buffer.
    feedSpectrum (readout, TVKEffectReadout::inputSpectrum, buffer);
    stage.pushDry (buffer);
    stage.setParameters (makeStageParameters (false), false);
    applyFilter (false);

    filter.processBlock (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);

    stage.mixWet (buffer);
    // Taken after the mix, so the output spectrum includes the dry share.
    feedSpectrum (readout, TVKEffectReadout::outputSpectrum, buffer);
    publishResponse();
}

void TVKMorphingFilterNode::publishResponse() noexcept
{
    TVKMorphFilterResponse now;
    const TVKMultiFilter<0, TVKTPTFilter>* sections[] { &filter.sectionA, &filter.sectionB };

    for (size_t s = 0; s < 2; ++s)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            // Read from the running filter instead of being worked out from the rows, and per
            // channel, since the spread can set left and right apart.
            const auto& c = sections[s]->getSection (ch, 0).coefficients;
            now.sections[s][static_cast<size_t> (ch)] = { c.g, c.k };
        }

        now.rates[s] = static_cast<double> (sections[s]->sampleRate);
    }

    now.order = filter.getOrder();
    now.morph = filter.getMorph();

    // A steady filter writes nothing. The responsePublished test lets the first record through
    // even if it equals a default-constructed one.
    if (responsePublished && now == publishedResponse)
        return;

    publishedResponse = now;
    responsePublished = true;
    readout.morphFilter.write (now);
    // Raised after the write, so the flag does not announce a record that is still to come.
    readout.morphFilterChanged.set (true);
}
