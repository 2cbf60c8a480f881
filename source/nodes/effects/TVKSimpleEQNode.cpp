/*
 * Filters the block in place through four bands and mixes it with the dry copy. Before each block,
 * applyParameters gathers the types and switches from the node state and the frequency, Q and gain
 * from the rows, adapts the Q and passes all bands to the equaliser at once. Spectra are fed
 * before the filters and after the mix. The remaining methods serve the display: it binds controls
 * to parameters and state, sends solo requests through one atomic word, polls for changed
 * coefficients and asks for the combined curve.
 */
#include "nodes/effects/TVKSimpleEQNode.h"

#include <cmath>
#include <complex>

#include "constants/TVKNodePropertyKeys.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "parameters/TVKParameterSpec.h"

namespace
{
namespace Keys = TVKConstants::SimpleEQKeys;
// The flag takes the top bit, which leaves the lower 63 for the band number.
constexpr std::uint64_t soloActiveBit = std::uint64_t { 1 } << 63;

// The second-order pass, stop and all-pass types keep their Q whatever the gain.
bool keepsItsQ (int type) noexcept
{
    return type == TVKIIRFilter::lowPass || type == TVKIIRFilter::bandPass || type == TVKIIRFilter::highPass ||
           type == TVKIIRFilter::notch || type == TVKIIRFilter::bandPassNormalised || type == TVKIIRFilter::allPass;
}
} // namespace

TVKSimpleEQNode::TVKSimpleEQNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKEffectNodeBase (nodeNumber, nodeKindNumber, numModulatableRows, TVKDryWet::linearLaw, processorInterface)
{
    // Bound here because a base class constructor cannot reach this override, and the cached
    // values it binds do not exist until the base is built.
    bindStateValues();
}

TVKSimpleEQNode::~TVKSimpleEQNode() = default;

void TVKSimpleEQNode::bindStateValues()
{
    bindStateValue (soloModeActive, Keys::soloModeActive, false);
    bindStateValue (adaptiveQActive, Keys::adaptiveQActive, true);

    for (size_t band = 0; band < numBands; ++band)
        bindStateValue (filterType[band], Keys::filterType[band], defaultTypes[band]);

    for (size_t band = 0; band < numBands; ++band)
        bindStateValue (filterEnabled[band], Keys::filterEnabled[band], true);

    stateValuesUpdated();
}

void TVKSimpleEQNode::validateLoadedState (bool fromHostSession)
{
    // Both defaults go in before the base class validates, so it sees a state that already holds
    // them.
    addMissingProperty (Keys::adaptiveQActive, true);
    addMissingProperty (Keys::soloModeActive, false);
    TVKEffectNodeBase::validateLoadedState (fromHostSession);
}

float TVKSimpleEQNode::qForRowValue (float value) noexcept
{
    // Row value 0 gives Q 1, and 20 gives Q 10.
    return std::pow (10.0f, 0.05f * value);
}

float TVKSimpleEQNode::adaptedQ (int type, float q, float gainDb, bool adaptive) noexcept
{
    if (! adaptive || keepsItsQ (type))
        return q;

    // Cuts count like boosts. With a set Q of 2, 0 dB runs at 1, 3 dB at 1.5, 6 dB at 2 and 12 dB
    // at 4. Both formulas give the set Q at 6 dB, so it does not jump there.
    const auto a = std::abs (gainDb);
    return a > adaptiveQReferenceDb ? q * (a / adaptiveQReferenceDb) : q * (0.5f + a * 0.5f / adaptiveQReferenceDb);
}

void TVKSimpleEQNode::setSoloRequest (SoloRequest request) noexcept
{
    const auto band = request.band & ~soloActiveBit;
    // Band and flag travel in one store, so a reader cannot pair a new band with an old flag. Band
    // 2 active is bit 63 plus 2. Clearing the top bit of the band first keeps an oversized number
    // from switching solo on.
    soloWord.store (band | (request.active ? soloActiveBit : 0), std::memory_order_relaxed);
}

TVKSimpleEQNode::SoloRequest TVKSimpleEQNode::getSoloRequest() const noexcept
{
    const auto word = soloWord.load (std::memory_order_relaxed);
    return { word & ~soloActiveBit, (word & soloActiveBit) != 0 };
}

void TVKSimpleEQNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    prepareFrame (sampleRate, maximumBlockSize);
    eq.prepare (static_cast<float> (sampleRate), static_cast<float> (maximumBlockSize));
    readout.sampleRate.set (static_cast<float> (sampleRate));
    finishFramePrepare();
}

void TVKSimpleEQNode::applyParameters (bool immediate) noexcept
{
    const auto& v = parameterValues;
    stage.setParameters (makeStageParameters (false), immediate);

    std::array<TVKSimpleEQ::BandSettings, numBands> bands;
    const auto adaptive = adaptiveQActive.get();

    for (size_t band = 0; band < numBands; ++band)
    {
        // Each band owns three rows in the order frequency, Q, gain: band 0 uses 3 to 5 and band 3
        // uses 12 to 14. Reordering the rows means changing the offsets here and in
        // getBandControls.
        const auto row = static_cast<size_t> (firstBandRow + rowsPerBand * static_cast<int> (band));
        auto& settings = bands[band];
        settings.enabled = filterEnabled[band].get();
        settings.type = filterType[band].get();
        settings.frequencyHz = v[row];
        settings.gainDb = v[row + 2];
        // Reads the gain and type stored just above, so it has to come after them.
        settings.q = adaptedQ (settings.type, qForRowValue (v[row + 1]), settings.gainDb, adaptive);
    }

    eq.setBands (bands.data(), bands.size(), immediate);

    const auto solo = getSoloRequest();

    // With solo mode off, a request left in the word has no effect, and all bands are heard.
    if (soloModeActive.get())
        eq.setSolo (solo.band, solo.active);
    else
        eq.setSolo (0, false);
}

void TVKSimpleEQNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();
    applyParameters (false);
    feedSpectrum (readout, TVKEffectReadout::inputSpectrum, buffer);
    stage.pushDry (buffer);

    eq.processBlock (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);

    stage.mixWet (buffer);
    // Fed after the mix, so the output curve includes the dry share.
    feedSpectrum (readout, TVKEffectReadout::outputSpectrum, buffer);
}

//==============================================================================
void TVKEQFace::BandControls::getSettings (TVKSimpleEQ::BandSettings& settings) const
{
    settings.enabled = static_cast<bool> (enabledValue.getValue());
    settings.type = static_cast<int> (typeValue.getValue());
    settings.frequencyHz = frequencyParameter != nullptr ? frequencyParameter->getPlainValue() : 0.0f;
    // This is the set Q, without the adaptive scaling. Missing parameters give 0 Hz, Q 1 and 0 dB.
    settings.q = TVKSimpleEQNode::qForRowValue (qParameter != nullptr ? qParameter->getPlainValue() : 0.0f);
    settings.gainDb = gainParameter != nullptr ? gainParameter->getPlainValue() : 0.0f;
}

bool TVKSimpleEQNode::takeResponseChanged() noexcept
{
    auto changed = eq.settingsChanged.exchange (false, std::memory_order_relaxed);

    // The exchange stands left of the || so that it runs for each band. The other way round, a
    // first true would skip the remaining flags, and later polls would report the same change
    // again. Taking clears the flags, so a second poller would miss changes.
    for (size_t band = 0; band < static_cast<size_t> (numBands); ++band)
        changed = eq.getBandFilter (band).coefficientsUpdated.exchange (false, std::memory_order_relaxed) || changed;

    return changed;
}

void TVKSimpleEQNode::getBandControls (std::array<BandControls, numBands>& controls)
{
    const auto indices = getCatalogueIndicesForNode (getNodeId());
    auto* manager = processor != nullptr ? processor->getParameterManager() : nullptr;
    const auto parameterAt = [&] (int entry) -> TVKParameter*
    {
        if (manager == nullptr)
            return nullptr;

        // Catalogue index 0 stands in for an entry the list does not have.
        return manager->getParameter (juce::isPositiveAndBelow (entry, indices.size()) ? indices[entry] : 0);
    };

    for (size_t band = 0; band < numBands; ++band)
    {
        auto& c = controls[band];
        const auto first = firstBandRow + rowsPerBand * static_cast<int> (band);
        c.frequencyParameter = parameterAt (first);
        c.qParameter = parameterAt (first + 1);
        c.gainParameter = parameterAt (first + 2);
        c.enabledKey = Keys::filterEnabled[band].toString();
        c.typeKey = Keys::filterType[band].toString();
        // No undo manager is passed, so edits made through these values are not recorded as undo
        // steps. They are bound even when no parameter manager exists.
        c.enabledValue.referTo (state.getPropertyAsValue (Keys::filterEnabled[band], nullptr));
        c.typeValue.referTo (state.getPropertyAsValue (Keys::filterType[band], nullptr));
    }
}

void TVKSimpleEQNode::getMagnitudeResponse (const float* frequencies, float* outLeft, float* outRight, int count,
                                            SoloRequest solo)
{
    if (count < 1 || frequencies == nullptr || outLeft == nullptr || outRight == nullptr)
        return;

    // A flat curve is returned before there are coefficients to evaluate.
    if (! isPreparedNode())
    {
        std::fill (outLeft, outLeft + count, 1.0f);
        std::fill (outRight, outRight + count, 1.0f);
        return;
    }

    const auto settings = eq.getDisplaySettings();

    for (int i = 0; i < count; ++i)
    {
        std::complex<double> left { 1.0, 0.0 }, right { 1.0, 0.0 };

        for (size_t band = 0; band < numBands; ++band)
        {
            // Solo follows the caller's argument, not the stored request. A soloed band that is
            // switched off leaves the curve at 1.
            if (! settings[band].enabled || (solo.active && solo.band != band))
                continue;

            const auto response = eq.getBandFilter (band).getComplexResponse (frequencies[i]);
            left *= response.first;
            right *= response.second;
        }

        // The bands run in series, so their complex responses multiply, and the magnitude is taken
        // once from the product.
        outLeft[i] = static_cast<float> (std::hypot (left.real(), left.imag()));
        outRight[i] = static_cast<float> (std::hypot (right.real(), right.imag()));
    }
}
