/*
 * Checks measures computed from magnitude spectra, with frequencies in cycles per sample, so that
 * bin k of n spectrum values lies at k/(2n). Flatness and rolloff depend on one spectrum alone.
 * Novelty and flux compare it with a state array that the call updates, so the order of their
 * calls is part of the test.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/analysis/SpectralDescriptors.h"

using namespace toolbox;
using namespace toolbox::test;

TEST (SpectralDescriptors, Flatness)
{
    const std::vector<float> flat (64, 0.7f);
    EXPECT_NEAR (spectralFlatness (flat.data(), 64, 0.05f, 0.4f), 1.0f, 1e-6f);
    // The background is tiny but not zero, because a single zero in the band would already force
    // the flatness to 0, as the holed spectrum shows: bin 30 lies at 30/128 = 0.234.
    auto peaked = std::vector<float> (64, 1e-9f);
    peaked[20] = 1;
    EXPECT_LT (spectralFlatness (peaked.data(), 64, 0.0f, 0.5f), 1e-3f);
    auto holed = flat;
    holed[30] = 0;
    EXPECT_EQ (spectralFlatness (holed.data(), 64, 0.2f, 0.3f), 0.0f);
    EXPECT_EQ (spectralFlatness (std::vector<float> (64, 0.0f).data(), 64, 0.1f, 0.3f), 1.0f);
    EXPECT_EQ (spectralFlatness (peaked.data(), 64, 0.3f, 0.1f), spectralFlatness (peaked.data(), 64, 0.1f, 0.3f));
    // Bin 20 (0.156 cycles) outside the band leaves it flat.
    EXPECT_NEAR (spectralFlatness (peaked.data(), 64, 0.25f, 0.45f), 1.0f, 1e-5f);
}

TEST (SpectralDescriptors, Rolloff)
{
    const std::vector<float> flat (101, 1.0f);
    // Half the sum of bins 1 .. 100 lies below bin 50.5: 50.5/(2·101) cycles.
    EXPECT_NEAR (spectralRolloff (flat.data(), 101, 0.5f), 50.5f / 202.0f, 1e-6f);
    EXPECT_NEAR (spectralRolloffFromTop (flat.data(), 101, 0.5f), 50.5f / 202.0f, 1e-6f);
    // 90 of the 100 equal bins reach up to bin 90.5.
    EXPECT_NEAR (spectralRolloff (flat.data(), 101, 0.9f), 90.5f / 202.0f, 1e-6f);
    const std::vector<float> silent (101, 0.0f);
    // Silence has no rolloff point, so each direction returns the end it starts from.
    EXPECT_EQ (spectralRolloff (silent.data(), 101, 0.5f), 0.0f);
    EXPECT_EQ (spectralRolloffFromTop (silent.data(), 101, 0.5f), 0.5f);
    EXPECT_EQ (spectralRolloff (flat.data(), 101, 1.5f), 0.5f);
}

TEST (SpectralDescriptors, NoveltyAndFlux)
{
    constexpr int n = 32;
    std::vector<float> state (n, 0.0f), flux (n, 0.0f), a (n, 0.0f), b (n, 0.0f);
    for (int k = 1; k < n; ++k)
        (k < n / 2 ? a : b)[size_t (k)] = 1.0f + 0.1f * float (k);
    EXPECT_EQ (spectralNovelty (a.data(), state.data(), n), 0.0f); // after silence
    EXPECT_NEAR (spectralNovelty (a.data(), state.data(), n), 0.0f, 1e-3f);
    // a fills bins 1 to 15 and b bins 16 to 31, so their product is zero.
    EXPECT_NEAR (spectralNovelty (b.data(), state.data(), n), 1.0f, 1e-6f); // orthogonal

    EXPECT_NEAR (spectralFluxLog (a.data(), flux.data(), n), 1.44f * std::log (4.0f), 1e-5f);
    // The call before stored this same spectrum, so nothing has risen.
    EXPECT_EQ (spectralFluxLog (a.data(), flux.data(), n), 0.0f);
    EXPECT_GT (spectralFluxLog (b.data(), flux.data(), n), 1.0f);
}
