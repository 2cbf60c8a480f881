/*
 * Turns whatever the voice chain's state tree or readout holds into a scale and mode the rest of
 * the program can use directly. Values read from the tree pass through wrapRoot and
 * checkedScaleType on the way, while those from the readout are taken as published. Note flags
 * travel as a bit mask: noteMaskOf packs them and the readout overload of readScale unpacks them
 * through a small compile-time table.
 */
#include "nodes/readouts/TVKVoiceChainSettings.h"

#include "constants/TVKNodePropertyKeys.h"

#include <array>
#include <cstring>

namespace TVKVoiceChainSettings
{
namespace Keys = TVKConstants::PitchDetectionKeys;

static_assert (TVKVoiceChainReadout::numNotes == TVKScale::numNotes);

namespace
{
constexpr size_t flagsPerNibble = 4;
// The unpacking copies whole groups of four, so a remainder would make the last copy run past the
// end of noteActive.
static_assert (TVKScale::numNotes % flagsPerNibble == 0);

// The four note flags of each nibble of a mask, lowest bit first.
constexpr auto nibbleFlags = []
{
    std::array<std::array<bool, flagsPerNibble>, 16> table {};

    // Nibble 5 (binary 0101) becomes on, off, on, off.
    for (size_t nibble = 0; nibble < table.size(); ++nibble)
        for (size_t k = 0; k < flagsPerNibble; ++k)
            table[nibble][k] = (nibble & (size_t { 1 } << k)) != 0;

    return table;
}();
} // namespace

int wrapRoot (int root) noexcept
{
    // The remainder keeps the sign of the dividend: -1 gives -1, which becomes 11, while 14 gives
    // 2.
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
    // One read of the flags: all twelve from the same moment. Read every
    // block, so four flags at a time from a table rather than bit by bit.
    const auto mask = static_cast<unsigned> (readout.noteMask.get());

    // With mask 0x91, the step at k = 4 looks up nibble 9 and switches on notes 4 and 7.
    for (size_t k = 0; k < TVKScale::numNotes; k += flagsPerNibble)
        std::memcpy (settings.noteActive.data() + k, nibbleFlags[(mask >> k) & 0xfu].data(), flagsPerNibble);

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
