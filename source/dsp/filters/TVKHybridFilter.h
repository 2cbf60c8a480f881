#pragma once

#include <array>

#include "dsp/filters/TVKMultiFilter.h"
#include "dsp/filters/TVKPhaserFilter.h"
#include "dsp/filters/TVKSimpleCombFilter.h"
#include "dsp/filters/TVKTPTMorphFilter.h"

/** The carrier's multi-engine filter: one type number selects one of four
    engines and its variant.
    - 0 to 16: up to four cascaded RBJ biquads (TVKMultiFilter stages):
      low-pass x1/x2/x4 (0-2), high-pass x1/x2/x4 (3-5), band-pass x1/x2 (6, 7),
      notch x1/x2 (8, 9), peak (10), low shelf (11), high shelf (12),
      all-pass x1/x4 (13, 14), first-order low-pass (15) and high-pass (16);
      Q = 0.70710677 + 11.3 x resonance, peak and shelf gain = 24 dB x amount.
    - 17 to 37: the TVKTPTMorphFilter, 17-27 one section with morph
      (type - 17) / 10, 28-37 two sections with morph (type - 28) / 9;
      Q = 0.70710677 + 21.920309 x resonance.
    - 38 to 50: the comb bank: the first comb at the cut-off, the second at the
      cut-off times the type's ratio; feedback = 0.98 x resonance (-1..1).
    - 51 to 58: the phaser with 2, 3, 4, 5, 6, 8, 10 or 12 stages at the
      cut-off; feedback = resonance (-1..1), mix = amount (-1..1).
    Every engine ramps its own settings; a type change clears the filter.

    Audio thread only; prepare sizes the comb lines. */
class TVKHybridFilter final : public TVKDSPBase<4>
{
public:
    static constexpr int numTypes = 59;
    static constexpr int firstMorphType = 17;
    static constexpr int firstCombType = 38;
    static constexpr int firstPhaserType = 51;
    static constexpr int numIIRStages = 4;

    struct Parameters
    {
        // The leading values, the flag and the trailing count are the owner's
        // bookkeeping; the filter reads type, cut-off, resonance, spread and amount.
        float leadingValue0 = 0.0f;
        float leadingValue1 = 1.0f;
        float leadingValue2 = 0.0f;
        int type = 0;
        float cutoff = 1000.0f; // Hz
        float resonance = 0.0f;
        float spread = 0.0f;
        float amount = 0.0f;
        bool flag = false;
        int trailingValue = 0;
    };

    enum class Engine
    {
        iir,
        morph,
        comb,
        phaser
    };

    void prepare (float newSampleRate, float maximumBlockSize) override;
    void setParameters (const Parameters& parameters, bool immediate) noexcept;
    void processSample (float* left, float* right) noexcept;
    void processBlock (float* left, float* right, int numSamples) noexcept;
    void reset() noexcept override;

    [[nodiscard]] static Engine engineFor (int type) noexcept;
    [[nodiscard]] Engine getEngine() const noexcept { return engineFor (currentType); }
    [[nodiscard]] int getType() const noexcept { return currentType; }
    [[nodiscard]] int getActiveIIRStages() const noexcept { return activeIIRStages; }

private:
    void configureIIR (const Parameters& p, bool immediate) noexcept;

    std::array<TVKMultiFilter<0, TVKIIRFilter>, numIIRStages> iirStages;
    TVKTPTMorphFilter morph;
    TVKCombFilterBank combs;
    TVKPhaserFilter phaser;
    int currentType = -1;
    int activeIIRStages = 1;
};
