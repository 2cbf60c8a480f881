#include "dsp/dynamics/TVKDualCompressor.h"

#include <cmath>

bool TVKCompressorBandSettings::operator== (const TVKCompressorBandSettings& o) const noexcept
{
    return attack == o.attack && release == o.release && bypassUpward == o.bypassUpward &&
           upwardThreshold == o.upwardThreshold && upwardRatio == o.upwardRatio && bypassDownward == o.bypassDownward &&
           downwardThreshold == o.downwardThreshold && downwardRatio == o.downwardRatio && knee == o.knee &&
           stereoLink == o.stereoLink && makeupGain == o.makeupGain && upwardRange == o.upwardRange;
}

void TVKDualCompressor::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
    upward.prepare (newSampleRate, maximumBlockSize);
    downward.prepare (newSampleRate, maximumBlockSize);
    makeup.prepare (newSampleRate, maximumBlockSize);
}

void TVKDualCompressor::reset() noexcept
{
    upward.reset();
    downward.reset();
    makeup.reset();
}

void TVKDualCompressor::setSettings (const Settings& s, bool immediate) noexcept
{
    settings = s;
    const auto jump = immediate || ! smoothParameters;
    upward.setParameters (TVKDynamicsHQ::upward, 0.0f, s.release, s.upwardThreshold, s.upwardRatio, s.stereoLink,
                          s.upwardRange, s.knee, jump);
    downward.setParameters (TVKDynamicsHQ::downward, s.attack, s.release, s.downwardThreshold, s.downwardRatio,
                            s.stereoLink, 0.0f, s.knee, jump);
    makeup.setGainDb (s.makeupGain, jump);
}

void TVKDualCompressor::processSample (float& left, float& right) noexcept
{
    float upLeft = 0.0f, upRight = 0.0f, downLeft = 0.0f, downRight = 0.0f;
    TVKDynamicsHQ::DecibelMemo levels;

    if (! settings.bypassUpward)
        upward.computeGainReduction (left, right, upLeft, upRight, &levels);

    if (! settings.bypassDownward)
        downward.computeGainReduction (left, right, downLeft, downRight, &levels);

    const auto makeupGain = makeup.getNextGain();
    const auto dbLeft = upLeft + downLeft;
    const auto dbRight = upRight + downRight;
    // No gain change (0 dB, the factor 1) costs no power.
    const auto factorOf = [] (float db) { return db == 0.0f ? 1.0f : std::pow (10.0f, db * 0.05f); };
    const auto factorLeft = factorOf (dbLeft) * makeupGain;
    const auto factorRight = dbRight == dbLeft ? factorLeft : factorOf (dbRight) * makeupGain;
    left *= factorLeft;
    right *= factorRight;
}
