#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "dsp/reverb/TVKFixedDiffuser.h"
#include "dsp/reverb/TVKPlateReverb.h"
#include "dsp/reverb/TVKTesselReverb.h"
#include "orvia_test/Robustness.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::ParameterPicker;
using orvia::test::RobustnessRow;

using VoiceDiffuser = TVKFixedDiffuser<2, 4, 1>;
using ReverbDiffuser = TVKFixedDiffuser<4, 8, 1>;

/** The voice's diffuser with its owner's part: the settings, handed over
    once per block with the block's length (which moves the LFO). */
struct BlockDiffuser
{
    VoiceDiffuser diffuser;
    float size = 0.0f, tilt = 0.0f, depth = 0.0f, lfoRate = 0.0f;

    BlockDiffuser() { diffuser.maximumSize = 0.5f; }
    void prepare (float rate, float maximumBlockSize) { diffuser.prepare (rate, maximumBlockSize); }
    void reset() noexcept { diffuser.reset(); }
};

/** The reverb's network driven as the reverb drives it: four stages on an
    eight-line frame of the input, each stage's output weighted into the sum. */
struct StageNetwork
{
    ReverbDiffuser network;

    void prepare (float rate, float maximumBlockSize) { network.prepare (rate, maximumBlockSize); }
    void reset() noexcept { network.reset(); }

    void processSample (float& left, float& right) noexcept
    {
        const auto scale = network.sizeSmoother().getNextValue();
        network.stageScales.advance();
        network.stageGains.advance();
        network.channelGains.advance();

        auto& frame = network.frame;
        auto& sum = network.accumulator;

        for (size_t k = 0; k < frame.size(); ++k)
            frame[k] = network.channelGains.current[k] * (k % 2 == 0 ? left : right);

        sum.fill (0.0f);

        for (int stage = 0; stage < ReverbDiffuser::numStages; ++stage)
        {
            network.processStage (stage, frame, network.stageScales.current[static_cast<size_t> (stage)] * scale);

            for (size_t k = 0; k < frame.size(); ++k)
                sum[k] += network.stageGains.current[static_cast<size_t> (stage)] * frame[k];
        }

        left = right = 0.0f;

        for (size_t k = 0; k < sum.size(); ++k)
            (k % 2 == 0 ? left : right) += 0.25f * sum[k];
    }
};

struct PlateDeleter
{
    void operator() (TVKPlateReverbState* state) const { plateReverbDestroy (state); }
};

/** The plain-function plate as a block: mono in (the channels' mean), stereo out. */
struct Plate
{
    std::unique_ptr<TVKPlateReverbState, PlateDeleter> state;

    void prepare (float rate, float) { state.reset (plateReverbCreate (rate)); }
    void reset() noexcept { plateReverbClear (state.get()); }
};

/** The reverb with its owner's part: the settings, handed over once per
    block with the block's length (which moves the modulation). */
struct BlockReverb
{
    TVKTesselReverb reverb;
    TVKTesselReverb::Settings settings;

    void prepare (float rate, float maximumBlockSize) { reverb.prepare (rate, maximumBlockSize); }
    void reset() noexcept { reverb.reset(); }
};

std::vector<RobustnessRow> reverbRows()
{
    return {
        // Orthonormal stages; the tilt is not limited: at the picks' furthest
        // (+-6) the line inputs weigh up to x63 and the stages up to x8.
        DspRow<BlockDiffuser> ("FixedDiffuser2x4", 2000.0f)
            .perBlock (std::numeric_limits<float>::infinity(),
                       "its LFO and ramps move once per block, as its owner hands the settings over with the block's "
                       "length, so partitions read different delays")
            .parameters (
                [] (BlockDiffuser& d, ParameterPicker& p, bool immediate)
                {
                    d.size = p.pick (0.0f, 0.5f);
                    d.tilt = p.pick (-2.0f, 2.0f);
                    d.depth = p.pick (0.0f, 1.0f);
                    d.lfoRate = p.pick (0.0f, 10.0f);
                    d.diffuser.setParameters (d.size, d.tilt, d.depth, d.lfoRate, 0, immediate);
                })
            .block (
                [] (BlockDiffuser& d, float* l, float* r, int n)
                {
                    d.diffuser.setParameters (d.size, d.tilt, d.depth, d.lfoRate, n, false);

                    for (int i = 0; i < n; ++i)
                        d.diffuser.processSample (l + i, r + i);
                }),

        // Four orthonormal stages of unit weight at most, summed two lines per side.
        DspRow<StageNetwork> ("FixedDiffuser4x8", 16.0f)
            .parameters (
                [] (StageNetwork& s, ParameterPicker& p, bool immediate)
                {
                    auto& network = s.network;
                    // Sizes up to the prepared one, so that the network speaks within the checks' runs.
                    network.setSmoothed (0, p.pick (0.0f, ReverbDiffuser::preparedSizeSeconds) * network.sampleRate,
                                         immediate);

                    for (int k = 0; k < ReverbDiffuser::numStages; ++k)
                    {
                        network.stageScales.setTarget (k, p.pick (0.0f, 1.0f), immediate);
                        network.stageGains.setTarget (k, p.pick (0.0f, 1.0f), immediate);
                    }

                    for (int k = 0; k < ReverbDiffuser::numLines; ++k)
                        network.channelGains.setTarget (k, p.pick (0.0f, 1.0f), immediate);
                })
            .perSample ([] (StageNetwork& s, float& l, float& r) { s.processSample (l, r); }),

        // A near-endless tank (decay up to 0.9999) sums a full-scale DC input up.
        DspRow<Plate> ("PlateReverb", 1.0e5f)
            .parameters (
                [] (Plate& plate, ParameterPicker& p, bool)
                {
                    plateReverbSetDecay (plate.state.get(), static_cast<double> (p.pick (0.0f, 1.0f)));
                    plateReverbSetDampingCoefficient (plate.state.get(), static_cast<double> (p.pick (0.0f, 1.0f)));
                })
            .perSample (
                [] (Plate& plate, float& l, float& r)
                {
                    plateReverbProcess (plate.state.get(), 0.5 * (static_cast<double> (l) + r));
                    l = static_cast<float> (plateReverbGetLeft (plate.state.get()));
                    r = static_cast<float> (plateReverbGetRight (plate.state.get()));
                }),

        // The plate's near-endless tank summing full-scale DC, through the
        // diffuser's tilted gains and the output level.
        DspRow<BlockReverb> ("TesselReverb", 1.0e6f)
            .perBlock (std::numeric_limits<float>::infinity(),
                       "its chorus LFO, diffuser modulation and stage ramps move once per block, as its owner hands "
                       "the settings over with the block's length")
            .parameters (
                [] (BlockReverb& r, ParameterPicker& p, bool immediate)
                {
                    auto& s = r.settings;
                    s.preDelaySeconds = p.pick (0.0f, 0.1f);
                    s.preDelayFeedback = p.pick (0.0f, 1.0f);
                    s.size = p.pick (0.0f, 1.0f);
                    s.decay = p.pick (0.0f, 1.0f);
                    s.damping = p.pick (0.0f, 1.0f);
                    s.tilt = p.pick (-1.0f, 0.0f);
                    s.width = p.pick (0.0f, 1.0f);
                    s.plateMix = p.pick (0.0f, 1.0f);
                    s.diffuseMix = p.pick (0.0f, 1.0f);
                    s.modulationDepth = p.pick (0.0f, 0.5f);
                    s.modulationRateHz = p.pick (0.0f, 20.0f);
                    s.highPassHz = p.pick (-1.0f, 20000.0f);
                    s.lowPassHz = p.pick (-1.0f, 20000.0f);
                    s.highPassType = p.pickInt (0, TVKIIRFilter::numTypes - 1);
                    s.lowPassType = p.pickInt (0, TVKIIRFilter::numTypes - 1);
                    s.shelfHz = p.pick (20.0f, 20000.0f);
                    s.shelfGainDb = p.pick (-24.0f, 6.0f);
                    r.reverb.inputFiltersEnabled = p.coin();
                    r.reverb.setSettings (s, 0, immediate);
                })
            .block (
                [] (BlockReverb& r, float* l, float* rr, int n)
                {
                    r.reverb.setSettings (r.settings, n, false);

                    for (int i = 0; i < n; ++i)
                        r.reverb.processSample (l[i], rr[i]);
                }),
    };
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (ReverbRobustness, reverbRows);
