#pragma once

#include <array>

#include <juce_data_structures/juce_data_structures.h>

#include "dsp/pitch/TVKScale.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"

/** The pitch detection node's (24) settings of the whole voice chain, for
    the nodes and the views that follow them without reaching into node 24
    (beside its readout, as the editor may include it): from its state
    tree (what presets and the editor set; message thread) or from its
    readout (what its last block applied; audio thread). Presets and sessions
    may hold anything, so no stored value indexes a table: the root wraps
    into 0..11 and a scale type outside -1..18 reads as -1 (chromatic). */
namespace TVKVoiceChainSettings
{
[[nodiscard]] int wrapRoot (int root) noexcept;
[[nodiscard]] int checkedScaleType (int type) noexcept;

/** "GlobalSynthMode" of node 24's tree, 0 ("Pitch Track") when absent. */
[[nodiscard]] int readGlobalMode (const juce::ValueTree& voiceChainState);
/** Whether node 24's tree asks for the dry voice's correction: only in the
    modes that track pitch, and then the switch (on when absent). */
[[nodiscard]] bool readDryCorrectionActive (const juce::ValueTree& voiceChainState);
/** The scale of node 24's tree: root 0, type 0 and every note on where absent. */
[[nodiscard]] TVKScale::Settings readScale (const juce::ValueTree& voiceChainState);
/** The scale node 24's last block applied. */
[[nodiscard]] TVKScale::Settings readScale (const TVKVoiceChainReadout& readout) noexcept;
/** The note flags as the readout's mask (bit k: the note k semitones above the root). */
[[nodiscard]] int noteMaskOf (const std::array<bool, TVKScale::numNotes>& noteActive) noexcept;
} // namespace TVKVoiceChainSettings
