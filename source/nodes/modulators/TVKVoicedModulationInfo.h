#pragma once

#include <cstdint>

/** What a voice hands a modulation source's per-voice hooks. Nothing starts
    voices on the sources yet; the hooks are installed with these shapes so a
    voice owner can drive them later. */

/** At a voice's note-on. */
struct TVKVoiceNoteOnState
{
    std::int32_t noteId = 0;
    /** The voice's modulation starts from the beginning. */
    bool retriggerVoice = false;
};

/** One block of a voice. */
struct TVKNoteLevelModulationInfo
{
    std::int32_t numSamples = 0;
    float levelLeft = 0.0f;
    float levelRight = 0.0f;
};
