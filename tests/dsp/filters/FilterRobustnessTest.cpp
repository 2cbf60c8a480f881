/*
 * Builds a table of robustness rows for the filters, a crossover bank, a gain meter and a Hilbert
 * transformer, and hands it to a shared test harness. A row names its subject, states an output
 * bound and supplies small functions: one may draw settings from a picker, another runs audio
 * through the object in place. Subjects without a fitting interface, such as a meter that returns
 * numbers or a transformer made of plain functions, are wrapped in structs offering prepare and
 * reset. Nothing is asserted here; the rows only say how to drive an object and how loud it may
 * get.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "dsp/filters/TVKDCFilter.h"
#include "dsp/filters/TVKHilbertTransformer.h"
#include "dsp/filters/TVKHybridFilter.h"
#include "dsp/filters/TVKMonoTPTFilter.h"
#include "dsp/filters/TVKMultiBandBank.h"
#include "dsp/filters/TVKMultiFilter.h"
#include "dsp/filters/TVKPhaserFilter.h"
#include "dsp/filters/TVKSimpleCombFilter.h"
#include "dsp/filters/TVKSimpleEQ.h"
#include "dsp/filters/TVKTPTMorphFilter.h"
#include "dsp/filters/TVKTiltShelf.h"
#include "dsp/filters/TVKVariableBandpass.h"
#include "orvia_test/Robustness.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::ParameterPicker;
using orvia::test::RobustnessRow;

// Resonant settings and jumps between extremes ring loudly, but never run away.
constexpr float ringingBound = 1.0e7f;

using IIRFilter = TVKMultiFilter<0, TVKIIRFilter>;
using IIRCascade = TVKMultiFilter<1, TVKIIRFilter>;
using TPTFilter = TVKMultiFilter<0, TVKTPTFilter>;

// Serves both the single filter and the cascade, whose aliases differ only in the first template
// argument. The type range follows numTypes, so a type added to TVKIIRFilter is drawn without a
// change here.
template <typename Filter>
void pickIIRSettings (Filter& f, ParameterPicker& p, bool immediate)
{
    f.setParameters (p.pickInt (0, TVKIIRFilter::numTypes - 1), p.pick (1.0f, 24000.0f), p.pick (0.1f, 20.0f),
                     p.pick (-1.0f, 1.0f), p.pick (-100.0f, 24.0f), immediate);
}

// Shared by the single comb row and by both halves of the comb bank, so a changed range reaches
// all three uses.
void pickCombSettings (TVKSimpleCombFilter& f, ParameterPicker& p, bool immediate)
{
    f.setParameters (p.pick (1.0f, 20000.0f), p.pick (1.0f, 20000.0f), p.pick (-1.0f, 1.0f), p.pick (-24.0f, 12.0f),
                     p.coin(), immediate);
}

/** The meter with the owner's part: the work buffer filled from the input by
    band, and the compressed bands (here the input scaled) handed over. */
struct GainMeter
{
    TVKMultiBandGainDifference meter;
    // Stands in for the output of a compressor; the row's block function fills it and passes it to
    // updateGainInfo.
    juce::AudioBuffer<float> compressed;

    void prepare (float rate, float maximumBlockSize)
    {
        // Both buffers get their size for the largest block here, so the smaller setSize calls
        // made per block can keep the storage they have.
        meter.prepare (rate, maximumBlockSize);
        compressed.setSize (TVKMultiBandGainDifference::numWorkChannels, static_cast<int> (maximumBlockSize));
    }

    // The compressed buffer needs no clearing, because every block overwrites all of its samples
    // before the meter reads them.
    void reset() noexcept { meter.reset(); }
};

/** The plain-function transformer as a block. */
struct Hilbert
{
    TVKHilbertTransformerState state;

    // The transformer works per sample with fixed coefficients, so rate and block size go unused;
    // they are accepted only to match the prepare signature of the other subjects.
    void prepare (float, float) { hilbertTransformerInit (state); }
    void reset() noexcept { hilbertTransformerReset (state); }
};

// Rows differ in what they chain. Subjects that need a constructor argument or a setup call add
// make, those with nothing to set leave out parameters, and the audio function is either block,
// with two pointers and a length, or perSample, with two references. In both forms the arguments
// are input and output at once, so a function must read what it needs before it writes.
std::vector<RobustnessRow> filterRows()
{
    return {
        DspRow<IIRFilter> ("MultiFilterIIR", ringingBound)
            .parameters (pickIIRSettings<IIRFilter>)
            .block ([] (IIRFilter& f, float* l, float* r, int n) { f.processBlock (l, r, n); }),

        DspRow<IIRCascade> ("MultiFilterIIRCascade", ringingBound)
            .parameters (pickIIRSettings<IIRCascade>)
            .block ([] (IIRCascade& f, float* l, float* r, int n) { f.processBlock (l, r, n); }),

        DspRow<TPTFilter> ("MultiFilterTPT", ringingBound)
            .parameters (
                [] (TPTFilter& f, ParameterPicker& p, bool immediate) {
                    f.setParameters (p.pickInt (0, 8), p.pick (1.0f, 24000.0f), p.pick (0.1f, 20.0f),
                                     p.pick (-1.0f, 1.0f), immediate);
                })
            .block ([] (TPTFilter& f, float* l, float* r, int n) { f.processBlock (l, r, n); }),

        DspRow<TVKMonoTPTFilter> ("MonoTPTFilter", ringingBound)
            .parameters ([] (TVKMonoTPTFilter& f, ParameterPicker& p, bool immediate)
                         { f.setFilter (p.pickInt (0, 8), p.pick (1.0f, 24000.0f), p.pick (0.1f, 20.0f), immediate); })
            .perSample (
                [] (TVKMonoTPTFilter& f, float& l, float& r)
                {
                    // The filter has one channel, so only the left input is used. Its result is
                    // copied to the right, which replaces the right input.
                    l = f.processSample (l);
                    r = l;
                }),

        DspRow<TVKTPTMorphFilter> ("TPTMorphFilter", ringingBound)
            .parameters (
                [] (TVKTPTMorphFilter& f, ParameterPicker& p, bool immediate)
                {
                    f.setParameters (p.pickInt (0, 2), p.pick (1.0f, 24000.0f), p.pick (0.70710677f, 22.6f),
                                     p.pick (-1.0f, 1.0f), p.pick (0.0f, 1.0f), immediate);
                })
            .perSample ([] (TVKTPTMorphFilter& f, float& l, float& r) { f.processSample (l, r); }),

        DspRow<TVKHybridFilter> ("HybridFilter", ringingBound)
            .parameters (
                [] (TVKHybridFilter& f, ParameterPicker& p, bool immediate)
                {
                    // A fresh struct is filled on each call, so no field carries over from the
                    // previous draw. The type is drawn over the whole range, which lets one change
                    // jump from one engine to another.
                    TVKHybridFilter::Parameters settings;
                    settings.type = p.pickInt (0, TVKHybridFilter::numTypes - 1);
                    settings.cutoff = p.pick (20.0f, 20000.0f);
                    settings.resonance = p.pick (-1.0f, 1.0f);
                    settings.spread = p.pick (-1.0f, 1.0f);
                    settings.amount = p.pick (-1.0f, 1.0f);
                    f.setParameters (settings, immediate);
                })
            .block ([] (TVKHybridFilter& f, float* l, float* r, int n) { f.processBlock (l, r, n); }),

        DspRow<TVKSimpleCombFilter> ("SimpleCombFilter", ringingBound)
            .parameters (pickCombSettings)
            .perSample ([] (TVKSimpleCombFilter& f, float& l, float& r) { f.processSample (&l, &r); }),

        DspRow<TVKCombFilterBank> ("CombFilterBank", ringingBound)
            .parameters (
                [] (TVKCombFilterBank& f, ParameterPicker& p, bool immediate)
                {
                    // Each comb gets its own draws, so the two can sit at unrelated frequencies
                    // with different feedback.
                    pickCombSettings (f.first, p, immediate);
                    pickCombSettings (f.second, p, immediate);
                })
            .perSample ([] (TVKCombFilterBank& f, float& l, float& r) { f.processSample (&l, &r); }),

        DspRow<TVKPhaserFilter> ("PhaserFilter", ringingBound)
            .parameters (
                [] (TVKPhaserFilter& f, ParameterPicker& p, bool immediate)
                {
                    f.setParameters (p.pickInt (1, TVKPhaserFilter::maxStages), p.pick (1.0f, 24000.0f),
                                     p.pick (-1.0f, 1.0f), p.pick (-1.0f, 1.0f), p.pick (-1.0f, 1.0f), immediate);
                })
            .perSample ([] (TVKPhaserFilter& f, float& l, float& r) { f.processSample (&l, &r); }),

        DspRow<TVKVariableBandpass> ("VariableBandpass", ringingBound)
            .parameters (
                [] (TVKVariableBandpass& f, ParameterPicker& p, bool immediate)
                {
                    // The flag is a plain member outside setParameters, so it is written first and
                    // already holds its new value when the frequencies are set.
                    f.lowerEdgeEnabled = p.coin();
                    f.setParameters (p.pick (20.0f, 20000.0f), p.pick (0.0f, 1.0f), immediate);
                })
            .perSample ([] (TVKVariableBandpass& f, float& l, float& r) { f.processSample (l, r); }),

        DspRow<TVKTiltShelf> ("TiltShelf", ringingBound)
            .parameters (
                [] (TVKTiltShelf& f, ParameterPicker& p, bool immediate)
                {
                    // The two shelves are drawn independently, so their frequencies may cross and
                    // one may boost while the other cuts. The fourth argument stays at zero for
                    // both.
                    f.lowShelf.setParameters (TVKIIRFilter::lowShelf, p.pick (20.0f, 20000.0f), p.pick (0.1f, 4.0f),
                                              0.0f, p.pick (-24.0f, 24.0f), immediate);
                    f.highShelf.setParameters (TVKIIRFilter::highShelf, p.pick (20.0f, 20000.0f), p.pick (0.1f, 4.0f),
                                               0.0f, p.pick (-24.0f, 24.0f), immediate);
                })
            .block ([] (TVKTiltShelf& f, float* l, float* r, int n) { f.processBlock (l, r, n); }),

        // Four bands in series, now and then one soloed.
        DspRow<TVKSimpleEQ> ("SimpleEQ", ringingBound)
            .make ([] { return std::make_unique<TVKSimpleEQ> (4); })
            .parameters (
                [] (TVKSimpleEQ& eq, ParameterPicker& p, bool immediate)
                {
                    // Exactly as many settings as the make function gave bands; the two fours have
                    // to change together.
                    std::array<TVKSimpleEQ::BandSettings, 4> bands;

                    for (auto& band : bands)
                        band = { p.coin(), p.pickInt (0, TVKIIRFilter::numTypes - 1), p.pick (1.0f, 24000.0f),
                                 p.pick (0.1f, 20.0f), p.pick (-100.0f, 24.0f) };

                    eq.setBands (bands.data(), bands.size(), immediate);
                    // The value is kept at zero or above before the cast, since a negative int
                    // would turn into a huge unsigned number.
                    eq.setSolo (static_cast<std::uint64_t> (std::max (0, p.pickInt (0, 4))), p.coin());
                })
            .perSample ([] (TVKSimpleEQ& eq, float& l, float& r) { eq.processSample (l, r); }),

        // A first-order high-pass: at most twice the input.
        DspRow<TVKDCFilter> ("DCFilter", 2.001f)
            .perSample ([] (TVKDCFilter& f, float& l, float& r) { f.processSample (l, r); }),

        // Two all-pass chains.
        DspRow<Hilbert> ("HilbertTransformer", 8.0f)
            .block ([] (Hilbert& h, float* l, float* r, int n) { hilbertTransformerProcess (h.state, l, l, r, n); }),

        // Output: the lowest band plus the highest on the left, bands 1 and 2 on the right.
        DspRow<TVKMultiBandBank> ("MultiBandBank", ringingBound)
            .make (
                []
                {
                    // The band count is set before the bank is handed over, so all later calls see
                    // the full number of bands.
                    auto bank = std::make_unique<TVKMultiBandBank>();
                    bank->setNumBands (TVKMultiBandBank::maxBands);
                    return bank;
                })
            .parameters (
                [] (TVKMultiBandBank& bank, ParameterPicker& p, bool immediate)
                {
                    // Crossovers are drawn one by one and not sorted, so a later one may land
                    // below an earlier one, for example 15000 Hz followed by 200 Hz. The bank has
                    // to stay bounded in that order too.
                    for (int k = 0; k < TVKMultiBandBank::maxUnits; ++k)
                        bank.setCrossover (k, p.pick (20.0f, 20000.0f), immediate);
                })
            .block (
                [] (TVKMultiBandBank& bank, float* l, float* r, int n)
                {
                    // The input must be split before l and r are overwritten below, because they
                    // serve as the output as well.
                    bank.processBlock (l, r, n);
                    const auto& bands = bank.getBands();

                    for (int i = 0; i < n; ++i)
                    {
                        // Channels are laid out as twice the band plus the side. Channel 6 is
                        // therefore band 3 left, while channels 3 and 5 are bands 1 and 2 right.
                        l[i] = bands.getSample (0, i) + bands.getSample (6, i);
                        r[i] = bands.getSample (3, i) + bands.getSample (5, i);
                    }
                }),

        // Output: the published differences of the lowest and highest band.
        DspRow<GainMeter> ("MultiBandGainDifference", 2.001f)
            .perBlock (std::numeric_limits<float>::infinity(), "a meter of per-block peaks")
            .block (
                [] (GainMeter& m, float* l, float* r, int n)
                {
                    // This has to be a reference: the meter reads its own workBuffer, and filling
                    // a copy would leave it without the new input.
                    auto& work = m.meter.workBuffer;
                    // The last argument keeps the existing storage when it is large enough. Old
                    // content is neither kept nor cleared, which is fine only because the loop
                    // below writes every channel over all n samples.
                    work.setSize (TVKMultiBandGainDifference::numWorkChannels, n, false, false, true);
                    m.compressed.setSize (TVKMultiBandGainDifference::numWorkChannels, n, false, false, true);

                    for (int ch = 0; ch < TVKMultiBandGainDifference::numWorkChannels; ++ch)
                    {
                        const auto* in = ch % 2 == 0 ? l : r;
                        // The division by two is an integer one, so both sides of a band share a
                        // gain: channels 4 and 5 both give 3 / maxBands. The cast comes before the
                        // last division and keeps the fraction.
                        const auto gain = static_cast<float> (ch / 2 + 1) / TVKMultiBandGainDifference::maxBands;
                        auto* before = work.getWritePointer (ch);
                        auto* after = m.compressed.getWritePointer (ch);

                        for (int i = 0; i < n; ++i)
                        {
                            before[i] = in[i];
                            after[i] = gain * in[i];
                        }
                    }

                    // The update must follow the filling of both buffers and precede getGainInfo,
                    // or the values read would belong to an earlier block.
                    m.meter.updateGainInfo (m.compressed);
                    const auto info = m.meter.getGainInfo();
                    // The meter yields one number per block, so it is spread over the whole block
                    // to give the harness a signal to check. This may only happen after the loop
                    // above, which reads l and r again for each band.
                    std::fill (l, l + n, info.bands[0].differenceLeft);
                    std::fill (r, r + n, info.bands[TVKMultiBandGainDifference::maxBands - 1].differenceRight);
                }),
    };
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (FilterRobustness, filterRows);
