#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "dsp/dynamics/TVKDynamicsAmp.h"
#include "dsp/dynamics/TVKSoftClipLimiter.h"
#include "dsp/pitch/TVKPitchCorrectionRetuner.h"
#include "dsp/reverb/TVKFixedDiffuser.h"

TEST (BlockRobustness, DynamicsDiffuserAndRetunerStayFiniteOnRandomSettings)
{
    std::mt19937 random (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    TVKDynamicsAmp amp;
    amp.prepare (44100.0f, 64.0f);
    TVKSoftClipLimiter limiter;
    limiter.prepare (44100.0f, 64.0f);
    TVKFixedDiffuser<2, 4, 1> diffuser;
    diffuser.maximumSize = 0.5f;
    diffuser.prepare (44100.0f, 64.0f);
    TVKPitchCorrectionRetuner retuner;
    retuner.prepare (44100.0f, 1.0f);

    for (int block = 0; block < 400; ++block)
    {
        const auto pickNan = block % 17 == 0;
        amp.setParameters (static_cast<int> (unit (random) * 7.0f) - 1, pickNan ? nan : unit (random) * 0.1f,
                           unit (random), -80.0f + 90.0f * unit (random), 0.5f + 100.0f * unit (random), unit (random),
                           static_cast<int> (unit (random) * 3.0f), unit (random) > 0.5f);
        limiter.setMode (static_cast<int> (unit (random) * 4.0f));
        diffuser.setParameters (pickNan ? nan : unit (random), -2.0f + 4.0f * unit (random), unit (random),
                                10.0f * unit (random), 64, unit (random) > 0.5f);

        TVKPitchCorrectionRetuner::Parameters p;
        p.retuneSpeed = pickNan ? nan : unit (random) * 0.2f;
        p.glideActive = unit (random) > 0.5f;
        p.glideTime = unit (random) * 0.1f;
        p.snapMode = static_cast<int> (unit (random) * 5.0f) - 1;
        p.scale.root = static_cast<int> (unit (random) * 30.0f) - 15;
        p.scale.scaleType = static_cast<int> (unit (random) * 25.0f) - 3;
        for (auto& flag : p.scale.noteActive)
            flag = unit (random) > 0.6f;
        retuner.setParameters (p, unit (random) > 0.5f);

        for (int i = 0; i < 64; ++i)
        {
            float l = 20.0f * (unit (random) - 0.5f), r = 20.0f * (unit (random) - 0.5f);
            float sl = l, sr = -r;
            amp.processSample (l, r, sl, sr);
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << block;
            ASSERT_LT (std::abs (l), 1000.0f);

            limiter.processBlock (&l, &r, 1);
            if (limiter.getMode() == 1 || limiter.getMode() == 2)
            {
                ASSERT_LE (std::abs (l), 1.0f);
            }

            diffuser.processSample (&l, &r);
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << block;

            const auto pitch =
                unit (random) > 0.1f ? 50.0f + 1000.0f * unit (random) : (unit (random) > 0.5f ? 0.0f : nan);
            const auto result = retuner.process (pitch);
            ASSERT_TRUE (std::isfinite (result.ratio));
            ASSERT_GE (result.ratio, 0.5f);
            ASSERT_LE (result.ratio, 2.0f);
            ASSERT_GE (result.targetNote, -1);
        }
    }
}
