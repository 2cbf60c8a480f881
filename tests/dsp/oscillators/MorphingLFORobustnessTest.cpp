#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include "dsp/oscillators/TVKMorphingLFO.h"
#include "orvia_test/Robustness.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::ParameterPicker;
using orvia::test::RobustnessRow;

constexpr juce::int64 generatorSeed = 11;

/** The LFO as its node runs it: settings every block, a retrigger when they
    apply at once (a note starts), one value per block written to the block. */
struct Modulator
{
    TVKMorphingLFO lfo;

    Modulator() { lfo.generator.setSeed (generatorSeed); }

    void prepare (float rate, float maximumBlockSize) { lfo.prepare (rate, maximumBlockSize); }

    // A reset starts a note again, with the random values a fresh one would draw.
    void reset() noexcept
    {
        lfo.generator.setSeed (generatorSeed);
        lfo.reset();
        lfo.retrigger();
    }
};

std::vector<RobustnessRow> modulationRows()
{
    return {
        // Output in 0 .. 1.
        DspRow<Modulator> ("MorphingLFO", 1.0001f)
            .parameters (
                [] (Modulator& modulator, ParameterPicker& p, bool immediate)
                {
                    auto& lfo = modulator.lfo;
                    lfo.playMode = p.pickInt (TVKMorphingLFO::looping, TVKMorphingLFO::oneShot);
                    lfo.discreteShape = p.coin();
                    lfo.setParameters (p.pick (0.0f, 1.0f), p.pick (0.0f, 1.0f), p.pick (0.0f, 200.0f),
                                       p.pick (-1.0f, 1.0f), p.pick (-1.0f, 1.0f), p.pick (-2.0f, 2.0f));

                    if (immediate)
                        lfo.retrigger();
                })
            .block (
                [] (Modulator& modulator, float* l, float* r, int n)
                {
                    const auto value = modulator.lfo.getNextValue (static_cast<double> (n));
                    std::fill (l, l + n, value);
                    std::fill (r, r + n, value);
                })
            .perBlock (std::numeric_limits<float>::infinity(),
                       "one value per block: other partitions sample the curve elsewhere"),
    };
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (ModulationRobustness, modulationRows);
