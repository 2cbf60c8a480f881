#include "SynthesisTestSupport.h"

#include "dsp/toolbox/synthesis/LadderFilter.h"
#include "dsp/toolbox/synthesis/StateVariableFilter.h"
#include "dsp/toolbox/synthesis/SynthesisShared.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// A filter holding its table reference for the test.
struct Svf
{
    explicit Svf (int mode = 0)
    {
        stateVariableFilterInit (&filter, float (sampleRate), 20);
        stateVariableFilterSetMode (&filter, mode);
    }
    ~Svf() { stateVariableFilterRelease(); }

    void render (std::vector<float>& x, float cutoff, float resonance, bool driven = false)
    {
        for (size_t at = 0; at < x.size(); at += 64)
        {
            const int n = int (std::min<size_t> (64, x.size() - at));
            (driven ? stateVariableFilterRenderDriven : stateVariableFilterRender) (&filter, x.data() + at, n,
                                                                                    1.0f / 64, cutoff, resonance);
        }
    }

    StateVariableFilter filter;
};

struct Ladder
{
    Ladder() { ladderFilterInit (&filter, float (sampleRate), 20); }
    ~Ladder() { ladderFilterRelease(); }

    void render (std::vector<float>& x, float cutoff, float resonance)
    {
        for (size_t at = 0; at < x.size(); at += 64)
            ladderFilterRender (&filter, x.data() + at, int (std::min<size_t> (64, x.size() - at)), 1.0f / 64, cutoff,
                                resonance);
    }

    LadderFilter filter;
};

} // namespace

TEST (StateVariableFilter, ResponsesAtDc)
{
    struct Case
    {
        int mode;
        float dcGain;
    };
    for (const auto& [mode, dcGain] : { Case { 0, 1 }, Case { 1, 0 }, Case { 2, 0 }, Case { 3, 1 }, Case { 4, 1 } })
        for (const bool driven : { false, true })
        {
            Svf svf (mode);
            std::vector<float> x (24000, 0.25f);
            svf.render (x, 0.5f, 0.3f, driven);
            const float expected = driven && mode == 3 ? 0.7f * 0.5f * dcGain : driven ? 0.5f * dcGain : dcGain;
            EXPECT_NEAR (x.back() / 0.25f, expected, 1e-4) << mode << " " << driven;
        }
}

// The low-pass corner rises with the cutoff: the gain at a fixed frequency
// grows, and each cutoff passes its lower frequencies and cuts its higher.
TEST (StateVariableFilter, CutoffMovesTheCorner)
{
    double previous = 0;
    for (const float cutoff : { 0.3f, 0.5f, 0.7f })
    {
        const double gain = gainAt (0.01, [cutoff] (std::vector<float>& x) { Svf (0).render (x, cutoff, 0); });
        EXPECT_GT (gain, previous) << cutoff;
        previous = gain;
    }
    Svf svf (0);
    const float g = fastExp32 (0.5f * svf.filter.logRange) * svf.filter.minFrequency;
    const double corner = std::asin (double (g) * g / 2) / pi * 2; // the integrators' own frequency
    const double below = gainAt (corner / 8, [] (std::vector<float>& x) { Svf (0).render (x, 0.5f, 0); });
    const double above = gainAt (corner * 4, [] (std::vector<float>& x) { Svf (0).render (x, 0.5f, 0); });
    EXPECT_NEAR (below, 1.0, 0.05);
    EXPECT_LT (above, 0.1);
}

TEST (StateVariableFilter, TargetsModesAndGuardNoise)
{
    Svf clean (1);
    std::vector<float> block (64, 0.0f);
    stateVariableFilterRender (&clean.filter, block.data(), 64, 1.0f / 64, 1, 0);
    EXPECT_NEAR (clean.filter.damping, 1.0f, 1e-4f);
    EXPECT_NEAR (clean.filter.frequency, 0.9999999f, 1e-4f);

    // The driven filter at full resonance oscillates by itself, its level
    // held by the drive follower (growing from the guard noise takes a while).
    Svf driven (1);
    std::vector<float> kick (4 * 48000, 0.0f);
    kick[0] = 1;
    driven.render (kick, 0.4f, 1, true);
    EXPECT_NEAR (driven.filter.damping, -0.016f, 1e-4f);
    EXPECT_GT (peak (kick, kick.size() - 20000), 0.05f);
    EXPECT_LT (peak (kick), 1.0f);

    Svf parked (7);
    std::vector<float> kept (64, 0.5f);
    stateVariableFilterRender (&parked.filter, kept.data(), 64, 1.0f / 64, 0.5f, 0.5f);
    EXPECT_EQ (kept, std::vector<float> (64, 0.5f));

    // Mode 0 pre-advances its low-pass state at every call, even without samples.
    Svf low (0);
    low.filter.band = 0.5f;
    const float before = low.filter.low;
    stateVariableFilterRender (&low.filter, nullptr, 0, 1, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ (low.filter.low, before + 0.5f);

    // Silence gives the table's noise, of the order of 1e-15, not zeros.
    for (const int mode : { 0, 1, 2, 3, 4 })
    {
        Svf svf (mode);
        std::vector<float> silence (4096, 0.0f);
        svf.render (silence, 0.5f, 0.5f);
        const double level = rms (silence, 2048);
        EXPECT_GT (level, 1e-17) << mode;
        EXPECT_LT (level, 1e-13) << mode;
    }
}

TEST (LadderFilter, DcGainResonanceAndLimits)
{
    {
        // Resonance 0 still leaves R = 1.05e-5; a small constant settles near
        // 0.18·1.3^4 = 0.514 of itself.
        Ladder ladder;
        std::vector<float> x (24000, 0.01f);
        ladder.render (x, 0.5f, 0);
        EXPECT_NEAR (ladder.filter.resonance, 1.05e-5f, 1e-9f);
        EXPECT_NEAR (x.back() / 0.01f, 0.18 * std::pow (1.3, 4), 0.01);
    }
    {
        // The corner follows the cutoff.
        const double low = gainAt (0.02, [] (std::vector<float>& x) { Ladder().render (x, 0.3f, 0); });
        const double high = gainAt (0.02, [] (std::vector<float>& x) { Ladder().render (x, 0.8f, 0); });
        EXPECT_LT (low * 4, high);
    }
    {
        // Large inputs at full resonance: the follower and the third stage's
        // input stay inside [-1, 1] and the output stays bounded.
        Ladder ladder;
        auto x = randomSignal<float> (48000, 177);
        for (auto& v : x)
            v *= 100;
        ladder.render (x, 0.7f, 1);
        EXPECT_LE (std::fabs (ladder.filter.saturation), 1.0f);
        EXPECT_LT (peak (x), 10.0f);
    }
    {
        Ladder ladder;
        std::vector<float> silence (4096, 0.0f);
        ladder.render (silence, 0.5f, 0.5f);
        const double level = rms (silence, 2048);
        EXPECT_GT (level, 1e-17);
        EXPECT_LT (level, 1e-13);
    }
}
