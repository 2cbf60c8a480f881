#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "dsp/filters/TVKSimpleEQ.h"
#include "nodes/effects/TVKEffectNodeBase.h"
#include "nodes/readouts/TVKEQFace.h"

class TVKParameter;

/** The rack's four-band equaliser (effect 7 of every slot): one stereo
    biquad per band with its type and on/off state in the node state, its
    frequency, Q and gain in rows; adaptive Q widens or narrows bell and
    shelf bands with their gain, and the EQ display's solo mode lets one band
    be heard alone (what it adds to or takes from the input). Input and
    output feed the display's analysers.

    Threads: as TVKEffectNodeBase. The display writes the solo request (one
    atomic word) and calls getBandControls and getMagnitudeResponse on the
    message thread; the response is computed from the coefficients the audio
    thread publishes, so the live filters are never touched. */
class TVKSimpleEQNode final : public TVKEffectNodeBase, public TVKEQFace
{
public:
    static constexpr int effectKind = 7;
    static constexpr int nodeKindNumber = 12;
    static constexpr int numModulatableRows = 15;
    static constexpr int numBands = TVKEQFace::numBands;
    static constexpr int firstBandRow = 3;
    static constexpr int rowsPerBand = 3;
    static constexpr std::array<int, numBands> defaultTypes { TVKIIRFilter::lowShelf, TVKIIRFilter::peak,
                                                              TVKIIRFilter::peak, TVKIIRFilter::highShelf };
    /** Adaptive Q reaches the set Q at this gain and grows in proportion above it. */
    static constexpr float adaptiveQReferenceDb = 6.0f;

    using SoloRequest = TVKEQFace::SoloRequest;
    using BandControls = TVKEQFace::BandControls;

    /** Node 39 + 11 x for slot x (A = 0 to L = 11). */
    TVKSimpleEQNode (int nodeNumber, TVKProcessorInterface* processorInterface);
    ~TVKSimpleEQNode() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void applyParametersImmediately() override { applyParameters (true); }
    void bindStateValues() override;
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }
    [[nodiscard]] TVKEQFace* getEQFace() noexcept override { return this; }
    /** States stored before adaptive Q and solo existed load with adaptive Q on and solo off. */
    void validateLoadedState (bool fromHostSession) override;

    /** Q of a Q row value v: 10^(v / 20). */
    [[nodiscard]] static float qForRowValue (float value) noexcept;
    /** The Q a band runs at: bell, shelf and other gain types scale it with the gain when adaptive. */
    [[nodiscard]] static float adaptedQ (int type, float q, float gainDb, bool adaptive) noexcept;

    /** The display's solo record, whole (any thread). */
    void setSoloRequest (SoloRequest request) noexcept override;
    [[nodiscard]] SoloRequest getSoloRequest() const noexcept;

    /** Message thread. */
    void getBandControls (std::array<BandControls, numBands>& controls) override;

    /** |H| of the four bands together (the soloed one alone when solo.active)
        at each frequency, per channel; 1 everywhere before the first prepare. */
    void getMagnitudeResponse (const float* frequencies, float* outLeft, float* outRight, int count,
                               SoloRequest solo) override;
    [[nodiscard]] TVKSimpleEQ::DisplaySettings getDisplaySettings() noexcept override
    {
        return eq.getDisplaySettings();
    }
    [[nodiscard]] bool takeResponseChanged() noexcept override;

    TVKSimpleEQ eq { static_cast<std::uint64_t> (numBands) };
    /** The input and output spectra of the effect's display. */
    TVKEffectReadout readout { 2 };
    TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>> soloModeActive, adaptiveQActive;
    std::array<TVKReadOnlyCachedValue<TVKAtomicWrapper<int>>, numBands> filterType;
    std::array<TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>>, numBands> filterEnabled;

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void resetEffect() noexcept override { eq.reset(); }

private:
    void applyParameters (bool immediate) noexcept;

    // Bit 63: active; the rest: the band.
    std::atomic<std::uint64_t> soloWord { 0 };
};
