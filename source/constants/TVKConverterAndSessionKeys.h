#pragma once

#include <juce_core/juce_core.h>

#include "OrviaPluginIdentity.h"

/** Converter kinds, tempo-division names, development switches, resynthesis
    character names, the session keys of the plug-in state and the build number.

    Threads: built during static initialisation, read-only afterwards; any
    thread may read them. */
namespace TVKConstants
{
/** Converter kinds whose values stand for a time, a frequency or a note;
    compared by identifier equality only. */
namespace ConverterKinds
{
inline const juce::Identifier noteToMS { "NoteToMS" };
inline const juce::Identifier hz { "Hz" };
inline const juce::Identifier time { "Time" };
inline const juce::Identifier timeInverted { "TimeInverted" };
inline const juce::Identifier noteNameToMidiNote { "NoteNameToMidiNote" };
inline const juce::Identifier syncRate { "SyncRate" };
inline const juce::Identifier syncRateZeroStart { "SyncRateZeroStart" };
inline const juce::Identifier syncRateWhole { "SyncRateWhole" };
inline const juce::Identifier syncRateTriplet { "SyncRateTriplet" };
inline const juce::Identifier syncRateDotted { "SyncRateDotted" };
inline const juce::Identifier syncRateInverted { "SyncRateInverted" };
inline const juce::Identifier syncRateWholeInverted { "SyncRateWholeInverted" };
inline const juce::Identifier syncRateTripletInverted { "SyncRateTripletInverted" };
inline const juce::Identifier syncRateDottedInverted { "SyncRateDottedInverted" };
} // namespace ConverterKinds

// Tempo divisions, read by position ("T" triplet, "D" dotted). The forward and
// the inverted family name the dotted and the triplet bar differently
// ("1 Bar D" / "1.5 Bar", "1 Bar T" / "1/1 T").
inline const juce::StringArray syncRateNames { "1/128",  "1/64 T",  "1/128 D", "1/64",  "1/32 T", "1/64 D",  "1/32",
                                               "1/16 T", "1/32 D",  "1/16",    "1/8 T", "1/16 D", "1/8",     "1/4 T",
                                               "1/8 D",  "1/4",     "1/2 T",   "1/4 D", "1/2",    "1 Bar T", "1/2 D",
                                               "1 Bar",  "1 Bar D", "2 Bar",   "3 Bar", "4 Bar",  "6 Bar",   "8 Bar",
                                               "12 Bar", "16 Bar",  "32 Bar" };

inline const juce::StringArray syncRateInvertedNames {
    "32 Bar", "16 Bar", "12 Bar", "8 Bar",  "6 Bar",  "4 Bar", "3 Bar",   "2 Bar",  "1.5 Bar", "1 Bar", "1/2 D",
    "1/1 T",  "1/2",    "1/4 D",  "1/2 T",  "1/4",    "1/8 D", "1/4 T",   "1/8",    "1/16 D",  "1/8 T", "1/16",
    "1/32 D", "1/16 T", "1/32",   "1/64 D", "1/32 T", "1/64",  "1/128 D", "1/64 T", "1/128"
};

inline const juce::StringArray syncRateWholeInvertedNames { "32 Bar", "16 Bar", "12 Bar", "8 Bar", "6 Bar", "4 Bar",
                                                            "3 Bar",  "2 Bar",  "1 Bar",  "1/2",   "1/4",   "1/8",
                                                            "1/16",   "1/32",   "1/64",   "1/128" };

inline const juce::StringArray syncRateTripletInvertedNames { "1 Bar T", "1/2 T",  "1/4 T",  "1/8 T",
                                                              "1/16 T",  "1/32 T", "1/64 T", "1/128 T" };

inline const juce::StringArray syncRateDottedInvertedNames { "1 Bar D", "1/2 D",  "1/4 D",  "1/8 D",
                                                             "1/16 D",  "1/32 D", "1/64 D", "1/128 D" };

/** Symmetric about index 28 ("0 Bar"): the forward divisions up to "8 Bar"
    negated, then the inverted ones from "8 Bar" down. */
juce::StringArray makeSyncRateBipolarNames (const juce::StringArray& forwardNames,
                                            const juce::StringArray& invertedNames);

/** Centre "0" at index 31: every inverted division negated, then every forward
    division. */
juce::StringArray makeSyncRateBipolarInvertedNames (const juce::StringArray& forwardNames,
                                                    const juce::StringArray& invertedNames);

// Defined after the lists they are made from, so those are built first.
inline const juce::StringArray syncRateBipolarNames = makeSyncRateBipolarNames (syncRateNames, syncRateInvertedNames);
inline const juce::StringArray syncRateBipolarInvertedNames =
    makeSyncRateBipolarInvertedNames (syncRateNames, syncRateInvertedNames);

// Development switches, keys of the development-feature values of the
// machine-wide settings.
inline const juce::Identifier enablePlayViewSwitch { "ENABLE_PLAY_VIEW" };
inline const juce::Identifier modulatorPassthroughSwitch { "MODULATOR_PASSTHROUGH" };
inline const juce::Identifier carrierPassthroughSwitch { "CARRIER_PASSTHROUGH" };

/** Resynthesis character names by character number; 0 and 16 are empty. */
inline const juce::StringArray resynthCharacterNames { "",        "Unison",   "Poly-Sync", "Pulsar", "Choral",
                                                       "Vocoid",  "Harmonic", "Droid",     "Mecha",  "Oracle",
                                                       "Contour", "Corrupt",  "Static",    "Liquid", "Alloy",
                                                       "Data",    "" };

// The element that records the last loaded preset in the plug-in state.
inline const juce::String sessionPresetMetaName { "session_preset_meta" };
inline const juce::String presetFilePathKey { "preset_file_path" };
inline const juce::String presetFilePackKey { "preset_file_pack" };
inline const juce::String presetFileNameKey { "preset_file_name" };
inline const juce::String presetFileUidKey { "preset_file_uid" };

/** Follows the version and the letter "r" in the version text (1.2.0r1). */
inline const juce::String buildNumber { juce::String (TVKPluginIdentity::buildNumber) };
} // namespace TVKConstants
