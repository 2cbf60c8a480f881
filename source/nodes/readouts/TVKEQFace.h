#pragma once

#include <array>
#include <cstdint>

#include <juce_data_structures/juce_data_structures.h>

#include "dsp/filters/TVKSimpleEQ.h"

class TVKParameter;

/** The rack's four-band EQ as its display and panel see and edit it, beside
    its readout: what each band binds to, the solo request of the band being
    dragged, the response of the coefficients the audio thread published and
    whether they changed since the display last looked.

    Threads: message thread, except setSoloRequest (one atomic word, any thread). */
class TVKEQFace
{
public:
    static constexpr int numBands = 4;

    struct SoloRequest
    {
        std::uint64_t band = 0;
        bool active = false;
    };

    /** What the EQ panels bind to for one band. */
    struct BandControls
    {
        TVKParameter* frequencyParameter = nullptr;
        TVKParameter* qParameter = nullptr;
        TVKParameter* gainParameter = nullptr;
        juce::String enabledKey, typeKey;
        juce::Value enabledValue, typeValue;

        /** The band as set: the parameters' own values, without modulation or adaptive Q. */
        void getSettings (TVKSimpleEQ::BandSettings& settings) const;
    };

    virtual ~TVKEQFace() = default;

    virtual void getBandControls (std::array<BandControls, numBands>& controls) = 0;
    virtual void setSoloRequest (SoloRequest request) noexcept = 0;

    /** |H| of the four bands together (the soloed one alone when solo.active)
        at each frequency, per channel; 1 everywhere before the first prepare. */
    virtual void getMagnitudeResponse (const float* frequencies, float* outLeft, float* outRight, int count,
                                       SoloRequest solo) = 0;
    /** The newest band settings the audio thread published. */
    [[nodiscard]] virtual TVKSimpleEQ::DisplaySettings getDisplaySettings() noexcept = 0;
    /** Whether the settings or a band's coefficients changed since the last call, which clears the flags. */
    [[nodiscard]] virtual bool takeResponseChanged() noexcept = 0;
};
