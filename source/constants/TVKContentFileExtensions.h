#pragma once

#include <juce_core/juce_core.h>

/** File extensions (dot included) of the maker's scrambled content files, one
    list per format that reads them. The audio-format manager matches them
    without regard to letter case.

    Threads: built during static initialisation, read-only afterwards; any
    thread may read them. */
namespace TVKContentFileExtensions
{
/** Scrambled WAV data: samples and wavetables. */
inline const juce::StringArray wavFormat { ".tv_wav", ".tv_table" };

/** Scrambled MP3 data. */
inline const juce::StringArray mp3Format { ".tv_mp3" };
} // namespace TVKContentFileExtensions
