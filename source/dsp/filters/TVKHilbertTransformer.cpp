/*
 * Splits a signal into two copies a quarter period apart by running it through two parallel chains
 * of all-pass sections, either for one channel or for a stereo pair packed into four vector lanes.
 * Init has to run before processing, because a default state holds all-zero coefficients. It also
 * clears the memories, whereas reset clears the memories alone. The stereo init takes its numbers
 * from the mono one, so both forms share one design.
 */
#include "dsp/filters/TVKHilbertTransformer.h"

#include "dsp/TVKDspMath.h"
#include "dsp/TVKWideClones.h"
#include "dsp/filters/TVKHalfBandDesigner.h"

void hilbertTransformerInit (TVKHilbertTransformerState& state)
{
    state = TVKHilbertTransformerState();
    double design[TVKHilbertTransformerState::numCoefficients] {};
    halfBandComputeCoefsForCount (design, TVKHilbertTransformerState::numCoefficients,
                                  TVKHilbertTransformerState::transition);

    // Deals the design out alternately: i = 0 goes to chain 1, section 0, and i = 5 to chain 0,
    // section 2.
    for (int i = 0; i < TVKHilbertTransformerState::numCoefficients; ++i)
        state.coefficients[static_cast<size_t> (1 - i % 2)][static_cast<size_t> (i / 2)] =
            static_cast<float> (design[i]);
}

void hilbertTransformerReset (TVKHilbertTransformerState& state) noexcept
{
    for (auto* memory : { &state.x1, &state.x2, &state.y1, &state.y2 })
        for (auto& chain : *memory)
            chain.fill (0.0f);

    state.firstDelay = 0.0f;
}

void hilbertTransformerProcess (TVKHilbertTransformerState& state, const float* in, float* firstOut, float* secondOut,
                                int n)
{
    for (int i = 0; i < n; ++i)
    {
        float outputs[2];

        for (size_t chain = 0; chain < 2; ++chain)
        {
            // Both chains read in[i] before either output is written, so in may be the same buffer
            // as firstOut or secondOut.
            auto x = in[i];

            for (size_t s = 0; s < TVKHilbertTransformerState::sectionsPerChain; ++s)
            {
                const auto c = state.coefficients[chain][s];
                // y[n] = c (x[n] + y[n-2]) - x[n-2]
                const auto y = TVKDspMath::flush (c * (x + state.y2[chain][s]) - state.x2[chain][s]);
                // The older values move before the newer ones are overwritten; otherwise both
                // delays would hold the current sample.
                state.x2[chain][s] = state.x1[chain][s];
                state.x1[chain][s] = x;
                state.y2[chain][s] = state.y1[chain][s];
                state.y1[chain][s] = y;
                x = y;
            }

            outputs[chain] = x;
        }

        // The first chain (odd design coefficients), one sample late, trails
        // the second (even ones) by 90 degrees.
        firstOut[i] = state.firstDelay;
        state.firstDelay = outputs[0];
        secondOut[i] = outputs[1];
    }
}

void hilbertTransformerInit (TVKHilbertTransformerStereoState& state)
{
    TVKHilbertTransformerState mono;
    hilbertTransformerInit (mono);
    state = TVKHilbertTransformerStereoState();

    // Each pair of coefficients appears twice, so one vector multiply serves both chains of both
    // channels.
    for (size_t s = 0; s < TVKHilbertTransformerState::sectionsPerChain; ++s)
        state.coefficients[s] =
            TVKHilbertTransformerStereoState::Lanes { mono.coefficients[0][s], mono.coefficients[1][s],
                                                      mono.coefficients[0][s], mono.coefficients[1][s] };
}

void hilbertTransformerReset (TVKHilbertTransformerStereoState& state) noexcept
{
    for (auto& turn : state.memories)
        turn.fill ({});

    // With both turns zeroed either index would do; 0 matches a fresh state.
    state.older = 0;
    state.firstDelayLeft = state.firstDelayRight = 0.0f;
}

TVK_WIDE_CLONES
void hilbertTransformerProcess (TVKHilbertTransformerStereoState& state, float inLeft, float inRight, float& firstLeft,
                                float& secondLeft, float& firstRight, float& secondRight) noexcept
{
    hilbertTransformerRunSample (state, inLeft, inRight, firstLeft, secondLeft, firstRight, secondRight);
}
