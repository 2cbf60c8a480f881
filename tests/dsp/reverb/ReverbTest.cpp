/*
 * Checks the plate reverb's plain functions and the fixed diffuser in its two-stage and four-stage
 * forms by feeding them impulses or noise and measuring what comes out. A plate is created for a
 * sample rate, given its decay and damping, then processed one mono sample at a time, with left
 * and right read after each call. A diffuser has to be prepared first; its calls then overwrite
 * the samples or frames they are given, so input energy is summed before the call and output
 * energy after it. Two tests run a block or chunk call beside the one-at-a-time call and demand
 * bit-equal results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "dsp/reverb/TVKFixedDiffuser.h"
#include "dsp/reverb/TVKPlateReverb.h"
#include "orvia_test/Sanitizers.h"

namespace
{
// Gives the C-style handle an owner. std::unique_ptr runs the deleter just for a non-null pointer,
// so a create call that returned null leads to no destroy call.
struct PlateDeleter
{
    void operator() (TVKPlateReverbState* s) const { plateReverbDestroy (s); }
};

using Plate = std::unique_ptr<TVKPlateReverbState, PlateDeleter>;

/** Seconds for the output energy (50 ms windows) to fall 30 dB below its peak. */
double decayTime (TVKPlateReverbState* plate, double rate, double seconds)
{
    // At 44100 Hz a window is 2205 samples, so 12 s give 240 windows. The run has to span at least
    // one window, because the peak is read from the list afterwards; samples after the last full
    // window are not counted.
    const auto n = static_cast<int> (seconds * rate);
    const auto window = static_cast<int> (0.05 * rate);
    std::vector<double> energy;
    double sum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        plateReverbProcess (plate, i == 0 ? 1.0 : 0.0);
        const auto l = plateReverbGetLeft (plate);
        const auto r = plateReverbGetRight (plate);
        sum += l * l + r * r;

        if ((i + 1) % window == 0)
        {
            energy.push_back (sum);
            sum = 0.0;
        }
    }

    const auto peak = *std::max_element (energy.begin(), energy.end());
    const auto peakIndex = std::max_element (energy.begin(), energy.end()) - energy.begin();

    // The search starts at the peak window, so a quiet build-up before it is not taken for the
    // decay. The time still counts from the impulse: if window 30 is the first below a thousandth
    // of the peak energy, the result is 30 x 0.05 = 1.5 s.
    for (auto i = static_cast<size_t> (peakIndex); i < energy.size(); ++i)
        if (energy[i] < peak * 1.0e-3)
            return static_cast<double> (i) * 0.05;

    // The tail did not fall far enough within the run. The caller tells this apart by requiring a
    // result strictly below the length it passed in.
    return seconds;
}
} // namespace

TEST (PlateReverb, DecayLengthensTheTailAndDampingDarkensIt)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    constexpr double rate = 44100.0;
    double previous = 0.0;

    for (double decay : { 0.3, 0.5, 0.7, 0.85 })
    {
        SCOPED_TRACE (decay);
        Plate plate (plateReverbCreate (rate));
        ASSERT_NE (plate, nullptr);
        plateReverbSetDecay (plate.get(), decay);
        const auto t = decayTime (plate.get(), rate, 12.0);
        // Each decay must ring at least a fifth longer than the one before. With previous at 0,
        // the first one only has to last beyond the first window.
        EXPECT_GT (t, previous * 1.2);
        EXPECT_LT (t, 12.0);
        previous = t;
    }

    // Damping: the tank loses its highs faster, so the tail is darker.
    const auto highEnergy = [rate] (double damping)
    {
        Plate plate (plateReverbCreate (rate));
        plateReverbSetDecay (plate.get(), 0.8);
        plateReverbSetDampingCoefficient (plate.get(), damping);
        double previousSample = 0.0, energy = 0.0;
        for (int i = 0; i < static_cast<int> (rate); ++i)
        {
            plateReverbProcess (plate.get(), i == 0 ? 1.0 : 0.0);
            const auto l = plateReverbGetLeft (plate.get());
            // The difference between neighbouring samples grows with frequency, so its energy
            // stands for the highs. The first 0.3 s are left out to judge the tail alone, yet
            // previousSample is updated there too, so the first counted difference is between true
            // neighbours.
            if (i > static_cast<int> (0.3 * rate))
                energy += (l - previousSample) * (l - previousSample);
            previousSample = l;
        }
        return energy;
    };

    // The coefficient runs opposite to the amount of damping: 1.0 is the bright setting and 0.3
    // the dark one.
    EXPECT_LT (highEnergy (0.3), 0.2 * highEnergy (1.0));
}

TEST (PlateReverb, StereoTailStaysBoundedAndInvalidUseIsHarmless)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    for (double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        Plate plate (plateReverbCreate (rate));
        plateReverbSetDecay (plate.get(), 5.0); // clamped below 1
        plateReverbSetDampingCoefficient (plate.get(), 1.0);

        double peak = 0.0, correlation = 0.0, energyL = 0.0, energyR = 0.0;
        uint32_t noise = 1;

        for (int i = 0; i < static_cast<int> (5.0 * rate); ++i)
        {
            // A repeatable noise source; the unsigned product wraps at 32 bits by definition. The
            // top 24 bits divided by 2^23 lie in 0 to below 2, and taking 1 off centres them. From
            // seed 1 the first state is 1015568748, shifted 3967065, which gives x of about
            // -0.527. One second of noise is followed by four seconds of silence.
            noise = noise * 1664525u + 1013904223u;
            const auto x = i < static_cast<int> (rate) ? (static_cast<double> (noise >> 8) / 8388608.0 - 1.0) : 0.0;
            plateReverbProcess (plate.get(), x);
            const auto l = plateReverbGetLeft (plate.get());
            const auto r = plateReverbGetRight (plate.get());
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
            peak = std::max ({ peak, std::abs (l), std::abs (r) });
            correlation += l * r;
            energyL += l * l;
            energyR += r * r;
        }

        EXPECT_LT (peak, 20.0);
        // Dividing by both sides' energies makes this independent of level: 1 would mean identical
        // sides up to a gain, 0 unrelated ones. The absolute value also rules out one side being
        // an inverted copy of the other.
        EXPECT_LT (std::abs (correlation) / std::sqrt (energyL * energyR), 0.5) << "the sides are decorrelated";

        // The loop leaves a long tail in the tank. After the clear, a silent input has to give
        // exactly zero, not merely something small.
        plateReverbClear (plate.get());
        plateReverbProcess (plate.get(), 0.0);
        EXPECT_EQ (plateReverbGetLeft (plate.get()), 0.0);
    }

    // A rate of zero or NaN yields no plate. The calls below then show that a null handle is
    // accepted: processing and setting do nothing harmful, and the getter answers 0.
    EXPECT_EQ (plateReverbCreate (0.0), nullptr);
    EXPECT_EQ (plateReverbCreate (std::nan ("")), nullptr);
    plateReverbProcess (nullptr, 1.0);
    plateReverbSetDecay (nullptr, 0.5);
    EXPECT_EQ (plateReverbGetRight (nullptr), 0.0);
}

TEST (TwoStageDiffuser, PreparedDelaysAndTiltGains)
{
    TVKFixedDiffuser<2, 4, 1> diffuser;
    diffuser.prepare (44100.0f, 256.0f);

    EXPECT_NEAR (diffuser.getStageScales().current[0], 1.0f / 3.0f, 1.0e-6f);
    EXPECT_NEAR (diffuser.getStageScales().current[1], 2.0f / 3.0f, 1.0e-6f);
    // The product is about 244000 samples, and the next power of two is 262144. The exponent 1/1.1
    // is the stage shape at tilt 1, which makes the delay longer than the 2/3 of tilt 0 would.
    EXPECT_EQ (diffuser.getStage (1).lines[3].length, 262144) << "4 x 2 s x 44100 x (2/3)^(1/1.1), to a power of two";

    // Lines 0 and 2 (fed by the left input) land where the output sums cancel
    // them; the first stage-1 echo (840 samples) reaches the outputs through
    // stage 2's line 1 (2/3 x 0.2 s x 44100 x 3/7 = 2520): 839 + 2519 samples,
    // on both sides.
    int firstLeft = -1, firstRight = -1;
    // A delay of d samples shows at index d - 1, since a delay of one reads the sample just
    // written. The two delays in a row therefore add up to index 3358, which the 4000 samples
    // cover.
    for (int i = 0; i < 4000; ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f, r = 0.0f;
        diffuser.processSample (&l, &r);
        // The threshold keeps a rounding residue, left where lines cancel each other, from
        // counting as the onset.
        if (firstLeft < 0 && std::abs (l) > 1.0e-6f)
            firstLeft = i;
        if (firstRight < 0 && std::abs (r) > 1.0e-6f)
            firstRight = i;
    }
    EXPECT_EQ (firstLeft, 839 + 2519);
    EXPECT_EQ (firstRight, 839 + 2519);

    struct Case
    {
        float tilt;
        std::array<float, 4> gainsDb;
        std::array<float, 2> weightsDb;
    };

    const Case cases[] {
        { 0.0f, { 0.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f } },
        { 1.0f, { -6.0f, -2.0f, 2.0f, 6.0f }, { -3.0f, 3.0f } },
        { -0.5f, { 3.0f, 1.0f, -1.0f, -3.0f }, { 1.5f, -1.5f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tilt);
        // The last argument makes the values jump to their targets, so they can be read at once
        // without running samples through the ramps.
        diffuser.setParameters (0.1f, c.tilt, 0.0f, 0.0f, 64, true);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR (20.0f * std::log10 (diffuser.getInputGains().current[k]), c.gainsDb[k], 1.0e-4f);
        for (size_t k = 0; k < 2; ++k)
            EXPECT_NEAR (20.0f * std::log10 (diffuser.getStageWeights().current[k]), c.weightsDb[k], 1.0e-4f);

        // Tilt also bends the stage delays. At -0.5 the skew is about 0.953, so the first stage's
        // 1/3 becomes about 0.316; at tilt 0 the skew is 1 and the scale stays 1/3.
        const auto skew = std::pow (1.1f, c.tilt);
        EXPECT_NEAR (diffuser.getStageScales().current[0], std::pow (1.0f / 3.0f, 1.0f / skew), 1.0e-6f);
    }
}

TEST (TwoStageDiffuser, RampsSettleAtTheirTargetsAndSizeZeroOnlyMixes)
{
    TVKFixedDiffuser<2, 4, 1> diffuser;
    diffuser.prepare (44100.0f, 256.0f);
    diffuser.setParameters (0.2f, 1.0f, 0.0f, 0.0f, 64, false);

    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 441; ++i)
        diffuser.processSample (&l, &r);

    EXPECT_NEAR (diffuser.getInputGains().current[3], std::pow (10.0f, 6.0f / 20.0f), 1.0e-5f);
    for (int i = 0; i < 4410; ++i)
        diffuser.processSample (&l, &r);
    EXPECT_NEAR (diffuser.getInputGains().current[3], std::pow (10.0f, 6.0f / 20.0f), 1.0e-5f)
        << "no overshoot past the target";

    // Size 0: every delay is at most one sample, so the output is immediate.
    diffuser.setParameters (0.0f, 0.0f, 0.0f, 0.0f, 64, true);
    l = 1.0f;
    r = 0.0f;
    diffuser.processSample (&l, &r);
    // The two sides are added because the test does not fix which of them the mixed impulse
    // reaches.
    EXPECT_GT (std::abs (l) + std::abs (r), 0.1f);
}

TEST (TwoStageDiffuser, EnergyIsPreservedAtTiltZero)
{
    TVKFixedDiffuser<2, 4, 1> diffuser;
    diffuser.prepare (48000.0f, 256.0f);
    diffuser.setParameters (0.05f, 0.0f, 0.3f, 0.5f, 256, true);

    double inEnergy = 0.0, outEnergy = 0.0;
    uint32_t noise = 7;
    for (int i = 0; i < 96000; ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        float l = i < 48000 ? static_cast<float> (noise >> 8) / 8388608.0f - 1.0f : 0.0f;
        float r = i < 48000 ? -l : 0.0f;
        // Summed before the call, because processSample replaces l and r with the output.
        inEnergy += l * l + r * r;
        diffuser.processSample (&l, &r);
        ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
        outEnergy += l * l + r * r;

        // Hands the same settings over every 256 samples with that block length, which keeps the
        // modulation moving while the targets stay put.
        if (i % 256 == 0)
            diffuser.setParameters (0.05f, 0.0f, 0.3f, 0.5f, 256, false);
    }

    // Two orthonormal stages summed: the output carries a comparable energy.
    EXPECT_GT (outEnergy, 0.2 * inEnergy);
    // The bounds are wide because the two stage outputs are added: depending on their correlation,
    // the sum can hold more or less energy than the input. The silent second half lets the delayed
    // part come out before the comparison.
    EXPECT_LT (outEnergy, 4.0 * inEnergy);
}

TEST (FourStageDiffuser, StagesDelayByTheirFractionsAndPreserveEnergy)
{
    TVKFixedDiffuser<4, 8, 1> diffuser;
    diffuser.prepare (44100.0f, 256.0f);
    EXPECT_NEAR (diffuser.sizeSmoother().getCurrentValue(), 0.2f * 44100.0f, 0.01f);
    EXPECT_EQ (diffuser.getRampLength(), 441);

    std::array<float, 8> frame {};
    double inEnergy = 0.0, outEnergy = 0.0;
    int first = -1;
    const auto scale = 10000.0f; // whole-sample delays: no interpolation loss

    // 12000 frames outlast the longest delay of 10000, so the whole impulse leaves every line. The
    // frame is refilled each time because processStage writes its output into it.
    for (int i = 0; i < 12000; ++i)
    {
        frame.fill (0.0f);
        if (i == 0)
            frame = { 1.0f, 0.5f, -0.25f, 0.75f, 0.1f, -0.6f, 0.3f, 0.2f };
        for (auto v : frame)
            inEnergy += v * v;

        diffuser.processStage (0, frame, scale);

        for (auto v : frame)
            outEnergy += v * v;

        if (first < 0 && std::any_of (frame.begin(), frame.end(), [] (float v) { return std::abs (v) > 1.0e-7f; }))
            first = i;
    }

    // The shortest line's delay of 0.2969 x 1000 samples, minus one.
    EXPECT_EQ (first, static_cast<int> (0.2969f * scale) - 1);
    // The only non-zero input frame has an energy of 2.375, so the output may be off by about
    // 0.0024.
    EXPECT_NEAR (outEnergy, inEnergy, 1.0e-3 * inEnergy) << "an orthonormal stage";
    EXPECT_NEAR (diffuser.getStage (0).delays[7], scale, 1.0e-3f);

    // A tiny scale reads the frame just written: immediate output.
    diffuser.clear();
    frame = { 1.0f, 0, 0, 0, 0, 0, 0, 0 };
    diffuser.processStage (3, frame, 0.5f);
    // The value is 1/sqrt(8): the orthonormal mix spreads a unit on one line evenly over eight.
    // The sign is left open.
    EXPECT_NEAR (std::abs (frame[0]), 0.35355338f, 1.0e-6f);
}

TEST (PlateReverb, BlockCallMatchesSampleCalls)
{
    // Blocks longer than a pass, settings that move per sample over and past
    // their limits (and onto them, signed zero included), and a decay and a
    // damping that are not finite for a sample (the last ones hold).
    for (double rate : { 8000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        constexpr int numSamples = 6000;
        std::vector<float> input (numSamples), decay (numSamples), damping (numSamples);
        uint32_t noise = 5;

        for (size_t i = 0; i < input.size(); ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            // The input stops at sample 2000, so the remaining 4000 compare the tail alone while
            // the settings keep moving.
            input[i] = i < 2000 ? static_cast<float> (noise >> 8) / 8388608.0f - 1.0f : 0.0f;
            decay[i] = 0.5f + 0.7f * std::sin (0.003f * static_cast<float> (i));
            // Apart from the edges set below, damping lies under 0 up to sample 857 and above 1
            // from sample 5143. Decay swings between -0.2 and 1.2, so both settings cross both of
            // their limits.
            damping[i] = -0.2f + 1.4f * static_cast<float> (i) / numSamples;
        }

        using Edge = std::pair<size_t, float>;

        for (const auto& [at, value] :
             { Edge { 100, -0.0f }, Edge { 101, 0.9999f }, Edge { 102, 1.0f }, Edge { 103, 0.1f }, Edge { 104, 0.0f } })
            decay[at] = value;

        for (const auto& [at, value] : { Edge { 200, 1.0f }, Edge { 201, 0.0f }, Edge { 202, -0.0f } })
            damping[at] = value;

        decay[1234] = std::nanf ("");
        damping[2345] = std::numeric_limits<float>::infinity();

        Plate blocks (plateReverbCreate (rate)), samples (plateReverbCreate (rate));
        std::vector<float> left (numSamples), right (numSamples);

        for (int start = 0, k = 0; start < numSamples; ++k)
        {
            // Block lengths vary between 1 and 700: 1, 98, 195 and so on, the last one cut to what
            // is left. Block borders thus fall at irregular places in the run.
            const auto n = std::min (numSamples - start, 1 + (k * 97) % 700);
            const auto at = static_cast<size_t> (start);
            plateReverbProcessBlock (blocks.get(), input.data() + at, decay.data() + at, damping.data() + at,
                                     left.data() + at, right.data() + at, n);
            start += n;
        }

        for (size_t i = 0; i < input.size(); ++i)
        {
            plateReverbSetDecay (samples.get(), static_cast<double> (decay[i]));
            // The block call takes damping, the setter its complement: 0.2 becomes a coefficient
            // of 0.8. Both settings go in before the sample is processed, as element i of the
            // arrays applies to sample i. Widening to double before the subtraction matters for
            // the bit-equal comparison.
            plateReverbSetDampingCoefficient (samples.get(), 1.0 - static_cast<double> (damping[i]));
            plateReverbProcess (samples.get(), static_cast<double> (input[i]));
            ASSERT_EQ (left[i], static_cast<float> (plateReverbGetLeft (samples.get()))) << "sample " << i;
            ASSERT_EQ (right[i], static_cast<float> (plateReverbGetRight (samples.get()))) << "sample " << i;
        }

        // Rules out that the loop above merely compared silence with silence.
        EXPECT_GT (std::abs (left.back()) + std::abs (right.back()), 0.0f);
    }
}

TEST (FourStageDiffuser, ChunksMatchStagesFrameByFrame)
{
    using Diffuser = TVKFixedDiffuser<4, 8, 1>;
    constexpr float rate = 8000.0f; // lines of 4753 to 16002 samples
    constexpr int numFrames = 3000;

    struct Case
    {
        const char* name;
        float (*scale) (int frame);
    };

    const Case cases[] {
        { "steady", [] (int) { return 1234.5f; } },
        { "gliding across whole delays", [] (int i) { return 300.0f + 0.37f * static_cast<float> (i); } },
        { "near the longest line's end", [] (int i) { return 15990.0f + 0.004f * static_cast<float> (i); } },
        { "out of range",
          [] (int i)
          {
              // The tests are tried in order: NaN at frames 0, 97 and 194, -5 at 89 and 178,
              // infinity at 83 and 166. Frame 0 is a NaN, so a bad scale also comes before any
              // good one.
              return i % 97 == 0   ? std::nanf ("")
                     : i % 89 == 0 ? -5.0f
                     : i % 83 == 0 ? std::numeric_limits<float>::infinity()
                                   : 800.0f;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Diffuser chunked, framed;
        chunked.prepare (rate, 256.0f);
        framed.prepare (rate, 256.0f);

        auto lines = std::make_unique<Diffuser::Chunk>();
        auto sums = std::make_unique<Diffuser::Chunk>();
        std::array<std::array<float, Diffuser::maxChunk>, Diffuser::numStages> scales {};
        std::array<float, Diffuser::maxChunk> gains {};
        uint32_t noise = 11;

        for (int start = 0, k = 0; start < numFrames; ++k)
        {
            // From 1 up to maxChunk frames, the most that a Chunk row holds.
            const auto n = std::min (numFrames - start, 1 + (k * 53) % Diffuser::maxChunk);

            for (size_t i = 0; i < static_cast<size_t> (n); ++i)
            {
                const auto frame = start + static_cast<int> (i);
                gains[i] = 0.5f + 0.001f * static_cast<float> (frame % 300);

                // The stages take 0.25, 0.5, 0.75 and 1 times the case's scale, so only the last
                // one runs at the full value.
                for (size_t s = 0; s < Diffuser::numStages; ++s)
                    scales[s][i] = c.scale (frame) * (0.25f + 0.25f * static_cast<float> (s));

                for (auto& row : *lines)
                {
                    noise = noise * 1664525u + 1013904223u;
                    row[i] = frame < 1500 ? static_cast<float> (noise >> 8) / 8388608.0f - 1.0f : 0.0f;
                }

                for (auto& row : *sums)
                    row[i] = 0.0f;
            }

            // Copied before the chunk call, which overwrites its lines. The layout is turned round
            // as well: a chunk is indexed by line and then frame, these by frame and then line.
            std::vector<std::array<float, Diffuser::numLines>> frames (static_cast<size_t> (n));

            for (size_t i = 0; i < frames.size(); ++i)
                for (size_t j = 0; j < Diffuser::numLines; ++j)
                    frames[i][j] = (*lines)[j][i];

            // Runs each stage over the whole chunk before the next, while the loop below takes
            // each frame through all stages. Both orders must agree, since a stage's input is just
            // the previous stage's output. The call adds its weighted output to sums, which is why
            // they were zeroed.
            for (int s = 0; s < Diffuser::numStages; ++s)
                chunked.processStageChunk (s, *lines, scales[static_cast<size_t> (s)].data(), n, sums.get(),
                                           gains.data());

            for (size_t i = 0; i < frames.size(); ++i)
            {
                std::array<float, Diffuser::numLines> sum {};

                for (int s = 0; s < Diffuser::numStages; ++s)
                {
                    framed.processStage (s, frames[i], scales[static_cast<size_t> (s)][i]);

                    for (size_t j = 0; j < Diffuser::numLines; ++j)
                        sum[j] += frames[i][j] * gains[i];
                }

                for (size_t j = 0; j < Diffuser::numLines; ++j)
                {
                    ASSERT_EQ ((*lines)[j][i], frames[i][j]) << "frame " << start + static_cast<int> (i);
                    ASSERT_EQ ((*sums)[j][i], sum[j]) << "frame " << start + static_cast<int> (i);
                }
            }

            start += n;
        }

        for (int s = 0; s < Diffuser::numStages; ++s)
            EXPECT_EQ (chunked.getStage (s).delays, framed.getStage (s).delays);
    }
}
