#include "nodes/readouts/TVKVoiceChainSettings.h"

#include "constants/TVKNodePropertyKeys.h"

namespace TVKVoiceChainSettings
{
namespace Keys = TVKConstants::PitchDetectionKeys;

static_assert (TVKVoiceChainReadout::numNotes == TVKScale::numNotes);

int wrapRoot (int root) noexcept
{
    const auto r = root % TVKScale::numNotes;
    return r < 0 ? r + TVKScale::numNotes : r;
}

int checkedScaleType (int type) noexcept
{
    return type >= TVKScale::customScaleType && type < TVKScale::numScaleTypes ? type : TVKScale::customScaleType;
}

int readGlobalMode (const juce::ValueTree& voiceChainState)
{
    return voiceChainState.getProperty (Keys::globalSynthMode, TVKVoiceChainReadout::pitchTrack);
}

bool readDryCorrectionActive (const juce::ValueTree& voiceChainState)
{
    return TVKVoiceChainReadout::isTrackingMode (readGlobalMode (voiceChainState)) &&
           static_cast<bool> (voiceChainState.getProperty (Keys::dryPitchCorrectionActive, true));
}

TVKScale::Settings readScale (const juce::ValueTree& voiceChainState)
{
    TVKScale::Settings settings;
    settings.root = wrapRoot (voiceChainState.getProperty (Keys::scaleRoot, 0));
    settings.scaleType = checkedScaleType (voiceChainState.getProperty (Keys::scaleType, 0));

    for (size_t k = 0; k < Keys::noteActive.size(); ++k)
        settings.noteActive[k] = voiceChainState.getProperty (Keys::noteActive[k], true);

    return settings;
}

TVKScale::Settings readScale (const TVKVoiceChainReadout& readout) noexcept
{
    TVKScale::Settings settings;
    settings.root = readout.scaleRoot.get();
    settings.scaleType = readout.scaleType.get();
    // One read of the flags: all twelve from the same moment.
    const auto mask = readout.noteMask.get();

    for (int k = 0; k < TVKScale::numNotes; ++k)
        settings.noteActive[static_cast<size_t> (k)] = (mask & (1 << k)) != 0;

    return settings;
}

int noteMaskOf (const std::array<bool, TVKScale::numNotes>& noteActive) noexcept
{
    int mask = 0;

    for (size_t k = 0; k < noteActive.size(); ++k)
        if (noteActive[k])
            mask |= 1 << k;

    return mask;
}
} // namespace TVKVoiceChainSettings
