#pragma once

#include <array>

#include "constants/TVKParameterIdentifiers.h"

/** The modulatable parameter keys of every node class and the five modulation
    keys formed from each. A modulation key is a prefix: the node-state property
    of one connection is the prefix followed by the source number (0 to 19) in
    decimal, e.g. "Osc1PanModAmount" + "10". Stored presets carry these texts.

    Key lists are in the node's parameter order and hold the modulatable
    parameters only, so position j in a list is the parameter's block number in
    its node's input channels (first modulation channel = plain inputs + 40 j).

    Threads: built during static initialisation, read-only afterwards; any
    thread may read them without a lock. */
namespace TVKConstants
{
inline constexpr int numModulationPropertyKinds = 5;

/** Appended to a key, in modulation property kind order: amount, bypass,
    bipolar, remap skew, depth range ("Depth" before "Mod" in the last). */
inline constexpr std::array<const char*, numModulationPropertyKinds> modulationKeySuffixes {
    "ModAmount", "ModBypass", "ModBiPolar", "ModRemapSkew", "DepthModRange"
};

/** Appended to the key of a parameter with more than one mapping. */
inline constexpr const char* currentMappingSuffix = "CurrentMapping";

/** The five modulation keys of one parameter key, indexed by property kind. */
using TVKModulationKeys = std::array<juce::String, numModulationPropertyKinds>;

[[nodiscard]] TVKModulationKeys makeModulationKeys (const juce::String& key);

template <size_t numKeys>
std::array<TVKModulationKeys, numKeys> makeModulationKeyTable (const std::array<const char*, numKeys>& keys)
{
    std::array<TVKModulationKeys, numKeys> table;

    for (size_t i = 0; i < numKeys; ++i)
        table[i] = makeModulationKeys (keys[i]);

    return table;
}

// Modulatable keys of the classes whose every parameter is modulatable and
// whose key list the parameter identifiers do not already hold.
inline constexpr std::array<const char*, 2> modulatorInputModulatableKeys { "Freeze", "FreezeRate" };

/** GlideTime follows RetuneSpeed in the node although its host index is 1148;
    ReferenceNoteShift cannot be modulated. */
inline constexpr std::array<const char*, 3> pitchDetectionModulatableKeys { "RetuneAmount", "RetuneSpeed",
                                                                            "GlideTime" };

/** UnvoicedAmount is the node's last parameter although its host index is 1149. */
// clang-format off
inline constexpr std::array<const char*, 23> carrierProcessorModulatableKeys {
    "ModLPCBlur",
    "Osc1Interval", "Osc1Pan", "Osc1OctaveTune", "Osc1Weight",
    "Osc2Interval", "Osc2Pan", "Osc2OctaveTune", "Osc2Weight",
    "Osc3Interval", "Osc3Pan", "Osc3OctaveTune", "Osc3Weight",
    "Osc4Interval", "Osc4Pan", "Osc4OctaveTune", "Osc4Weight",
    "OscillatorShape", "OscillatorColor", "OscillatorWidth", "OscillatorIntervalShift", "OscillatorDrift",
    "UnvoicedAmount"
};
// clang-format on

inline constexpr std::array<const char*, 4> modulatorProcessorModulatableKeys { "Mod_FormantShift", "Mod_EqOffset",
                                                                                "Mod_EqScale", "Mod_TiltDB" };
inline constexpr std::array<const char*, 1> lpcVocoderModulatableKeys { "LPCResolution" };
inline constexpr std::array<const char*, 2> vocoderOutputModulatableKeys { "OutputGain", "GlobalDryWet" };

// Positions 6 to 19 of the compressor (crossovers, thresholds, ratios) cannot be modulated.
inline constexpr int numCompressorLeadingModulatable = 6;
inline constexpr int firstCompressorMakeupGain = 20;

constexpr std::array<const char*, 9> makeMultiBandCompressorModulatableKeys()
{
    std::array<const char*, 9> keys {};
    size_t count = 0;

    for (int i = 0; i < getKeyCount (multiBandCompressorParameterKeys); ++i)
        if (i < numCompressorLeadingModulatable || i >= firstCompressorMakeupGain)
            keys[count++] = multiBandCompressorParameterKeys[static_cast<size_t> (i)];

    return keys;
}

inline constexpr std::array<const char*, 9> multiBandCompressorModulatableKeys =
    makeMultiBandCompressorModulatableKeys();

// The five modulation keys of each modulatable key, by block number. Node
// classes with equal key texts (InputGain and the like) keep their own tables.
inline const auto macroModulationKeys = makeModulationKeyTable (macroParameterKeys);
inline const auto clickableEnvelopeModulationKeys = makeModulationKeyTable (clickableEnvelopeParameterKeys);
inline const auto envelopeFollowerModulationKeys = makeModulationKeyTable (envelopeFollowerParameterKeys);
inline const auto morphingLFOModulationKeys = makeModulationKeyTable (morphingLFOParameterKeys);
inline const auto modulatorInputModulationKeys = makeModulationKeyTable (modulatorInputModulatableKeys);
inline const auto pitchDetectionModulationKeys = makeModulationKeyTable (pitchDetectionModulatableKeys);
inline const auto carrierProcessorModulationKeys = makeModulationKeyTable (carrierProcessorModulatableKeys);
inline const auto modulatorProcessorModulationKeys = makeModulationKeyTable (modulatorProcessorModulatableKeys);
inline const auto lpcVocoderModulationKeys = makeModulationKeyTable (lpcVocoderModulatableKeys);
inline const auto vocoderOutputModulationKeys = makeModulationKeyTable (vocoderOutputModulatableKeys);
inline const auto crushDistortionModulationKeys = makeModulationKeyTable (crushDistortionParameterKeys);
inline const auto simpleReverbModulationKeys = makeModulationKeyTable (simpleReverbParameterKeys);
inline const auto simpleChorusModulationKeys = makeModulationKeyTable (simpleChorusParameterKeys);
inline const auto simpleDelayModulationKeys = makeModulationKeyTable (simpleDelayParameterKeys);
inline const auto ringShiftModulationKeys = makeModulationKeyTable (ringShiftParameterKeys);
inline const auto morphingFilterModulationKeys = makeModulationKeyTable (morphingFilterParameterKeys);
inline const auto multiBandCompressorModulationKeys = makeModulationKeyTable (multiBandCompressorModulatableKeys);
inline const auto simpleEQModulationKeys = makeModulationKeyTable (simpleEQParameterKeys);
} // namespace TVKConstants
