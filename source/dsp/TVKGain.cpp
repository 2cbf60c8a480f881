#include "dsp/TVKGain.h"

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

void TVKGain::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<1>::prepare (newSampleRate, maximumBlockSize);
    // The ramp restarts at 1 dB; the first sample must take its factor from
    // there even when the first setting asks for no ramp.
    ramping = true;
}

void TVKGain::reset() noexcept
{
    settleSmoothers();
    ramping = true;
}

void TVKGain::setGainDb (float newDb, bool immediate) noexcept
{
    // Infinite values would turn the next linear ramp into NaN.
    if (! std::isfinite (newDb))
        return;

    auto& smoother = smoothers[0];

    if (immediate || ! smoothParameters)
    {
        smoother.setCurrentAndTargetValue (newDb);
        ramping = true;
        return;
    }

    smoother.setTargetValue (newDb);
    ramping = ramping || smoother.isSmoothing();
}

float TVKGain::gainForDb (float db, float fadeFloor, float silence) noexcept
{
    // Below the silence value the fade would turn negative and flip the phase.
    if (! (db > silence))
        return 0.0f;

    auto gain = std::pow (10.0f, db * 0.05f);

    if (db < fadeFloor)
        gain *= (db - silence) / (fadeFloor - silence);

    return gain;
}

void TVKGain::advance() noexcept
{
    const auto db = smoothers[0].getNextValue();

    if (db != currentDb || std::isnan (db) || std::isnan (currentDb))
    {
        currentDb = db;
        linearGain = gainForDb (db, fadeFloorDb, silenceDb);
    }

    ramping = smoothers[0].isSmoothing();
}

void TVKGain::fillGains (float* gains, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        advance();
        gains[i] = linearGain;
    }
}

void TVKGain::processBlock (float* left, float* right, int numSamples) noexcept
{
    expectPreparedBlockSize (numSamples);

    if (ramping)
    {
        for (int i = 0; i < numSamples; ++i)
            processSample (left[i], right[i]);

        return;
    }

    // A settled unity gain leaves every sample as it is.
    if (linearGain == 1.0f)
        return;

    juce::FloatVectorOperations::multiply (left, linearGain, numSamples);
    juce::FloatVectorOperations::multiply (right, linearGain, numSamples);
}
