#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "base/TVKTripleBuffer.h"
#include "dsp/TVKDSPBase.h"
#include "dsp/filters/TVKFilterMath.h"
#include "dsp/filters/TVKIIRFilter.h"
#include "dsp/filters/TVKMultiFilter.h"

/** The band bank of the EQ: one stereo biquad per band, run in series, each
    ramping its own cut-off, Q and gain. Solo outputs only what one band
    changes (output minus input), so a bell boost solos as the boosted region
    alone and a disabled soloed band as silence.

    Threads: construction and prepare where the owner prepares; setBands,
    setSolo and processSample on the audio thread. The display reads
    settingsChanged (and clears it), getDisplaySettings and the band filters'
    published coefficients (getBandFilter(i).getComplexResponse) on the
    message thread. */
class TVKSimpleEQ final : public TVKDSPBase<0>
{
public:
    using BandFilter = TVKMultiFilter<0, TVKIIRFilter>;

    /** The bands a settings update covers; the EQ node has this many. */
    static constexpr size_t maxUpdatedBands = 4;

    struct BandSettings
    {
        bool enabled = false;
        std::int32_t type = TVKIIRFilter::peak;
        float frequencyHz = 0.0f;
        float q = TVKFilterMath::butterworthQ;
        float gainDb = 0.0f;

        [[nodiscard]] bool operator== (const BandSettings& other) const noexcept
        {
            return enabled == other.enabled && type == other.type && frequencyHz == other.frequencyHz && q == other.q &&
                   gainDb == other.gainDb;
        }

        [[nodiscard]] bool operator!= (const BandSettings& other) const noexcept { return ! (*this == other); }
    };

    using DisplaySettings = std::array<BandSettings, maxUpdatedBands>;

    explicit TVKSimpleEQ (std::uint64_t bandCount);

    /** Restarts every band filter (state and ramps); the settings stay. */
    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Clears every band filter's state and ends its ramps. */
    void reset() noexcept override;

    /** Once per block: the records of the first min(bands, 4, numRecords)
        bands; disabled bands are tuned too, so enabling one does not glide. */
    void setBands (const BandSettings* records, size_t numRecords, bool immediate) noexcept;

    /** Once per block after setBands. A band index at or above the band count
        turns solo off. */
    void setSolo (std::uint64_t band, bool active) noexcept;

    void processSample (float& left, float& right) noexcept;

    /** processSample over a block in place, band after band. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    [[nodiscard]] size_t getNumBands() const noexcept { return bandFilters.size(); }
    [[nodiscard]] const BandSettings& getBandSettings (size_t band) const noexcept { return bandSettings[band]; }
    [[nodiscard]] const BandFilter& getBandFilter (size_t band) const noexcept { return bandFilters[band]; }
    /** For the display, which clears the filters' coefficientsUpdated flags. */
    [[nodiscard]] BandFilter& getBandFilter (size_t band) noexcept { return bandFilters[band]; }
    [[nodiscard]] bool isSoloActive() const noexcept { return soloActive; }
    [[nodiscard]] std::uint64_t getSoloBand() const noexcept { return soloBand; }

    /** Message thread: the newest band settings the audio thread published. */
    [[nodiscard]] DisplaySettings getDisplaySettings() noexcept;

    /** Set by the audio thread when new settings differ; the display clears it. */
    std::atomic<bool> settingsChanged { false };

private:
    static constexpr int soloChunk = 256;

    std::array<float, soloChunk> soloInputLeft {}, soloInputRight {};
    std::vector<BandSettings> bandSettings;
    std::vector<BandFilter> bandFilters;
    std::uint64_t soloBand = 0;
    bool soloActive = false;
    TVKTripleBuffer<DisplaySettings> published;
};
