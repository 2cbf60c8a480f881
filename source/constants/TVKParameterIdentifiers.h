#pragma once

#include <array>

#include "constants/TVKNodeNames.h"

/** The identifiers of the 1,150 host parameters in their fixed order: host
    index, catalogue index and position in allParameterIDs are one number. An
    identifier is the owning node's name, "_" and the parameter's key.

    Threads: built during static initialisation, read-only afterwards; any
    thread may read it without a lock. */
namespace TVKConstants
{
inline constexpr int numHostParameters = 1150;

inline constexpr int firstMacroParameter = 0;
inline constexpr int firstModulatorSlotParameter = 2;
inline constexpr int parametersPerModulatorSlot = 9;
inline constexpr int firstVoiceChainParameter = 56;
inline constexpr int numVoiceChainParameters = 34;
inline constexpr int firstEffectSlotParameter = 90;
inline constexpr int parametersPerEffectSlot = 88;
inline constexpr int firstAppendedParameter = 1146;

// Parameter keys by node class, in parameter order.
inline constexpr std::array<const char*, 1> macroParameterKeys { "Macro" };
inline constexpr std::array<const char*, 4> morphingLFOParameterKeys { "Rate", "Shape", "Randomize", "Level" };
inline constexpr std::array<const char*, 2> clickableEnvelopeParameterKeys { "Rate", "Level" };
inline constexpr std::array<const char*, 3> envelopeFollowerParameterKeys { "Attack", "Release", "Level" };

inline constexpr std::array<const char*, 9> crushDistortionParameterKeys {
    "InputGain",           "OutputGain", "CrushMix", "DriveDb", "CrushNorm", "BiasNorm", "Tone", "CrushFilterFrequency",
    "CrushFilterBandWidth"
};

inline constexpr std::array<const char*, 10> simpleReverbParameterKeys {
    "InputGain",        "OutputGain",       "ReverbMix",      "ReverbSize",     "ReverbDecay",
    "ReverbModulation", "ReverbDuckAmount", "ReverbDuckTime", "ReverbFilterHz", "ReverbFilterWidth"
};

inline constexpr std::array<const char*, 7> simpleChorusParameterKeys {
    "InputGain", "OutputGain", "ChorusMix", "ChorusSizeNorm", "ChorusFeedbackNorm", "ChorusWidth", "ChorusRate"
};

inline constexpr std::array<const char*, 10> simpleDelayParameterKeys { "InputGain",
                                                                        "OutputGain",
                                                                        "DelayMix",
                                                                        "DelayTime",
                                                                        "DelayFeedbackNorm",
                                                                        "DelayWidth",
                                                                        "DelayFilterFrequency",
                                                                        "DelayFilterBandWidth",
                                                                        "DelayDuckAmount",
                                                                        "DelayDuckTime" };

inline constexpr std::array<const char*, 7> ringShiftParameterKeys { "InputGain",         "OutputGain",
                                                                     "RingModMix",        "RingShiftFrequency",
                                                                     "RingShiftFeedback", "RingShiftMod",
                                                                     "RingShiftStereo" };

inline constexpr std::array<const char*, 7> morphingFilterParameterKeys {
    "InputGain", "OutputGain", "FilterMix", "FilterCutoff", "FilterResonanceNorm", "FilterSpread", "FilterMorph"
};

inline constexpr std::array<const char*, 23> multiBandCompressorParameterKeys { "InputGain",
                                                                                "OutputGain",
                                                                                "CompressorMix",
                                                                                "AttackSec",
                                                                                "ReleaseSec",
                                                                                "CompressorDepth",
                                                                                "CrossoverFreq1",
                                                                                "CrossoverFreq2",
                                                                                "UpwardThreshold_Band0",
                                                                                "UpwardThreshold_Band1",
                                                                                "UpwardThreshold_Band2",
                                                                                "DownwardThreshold_Band0",
                                                                                "DownwardThreshold_Band1",
                                                                                "DownwardThreshold_Band2",
                                                                                "UpwardRatio_Band0",
                                                                                "UpwardRatio_Band1",
                                                                                "UpwardRatio_Band2",
                                                                                "DownwardRatio_Band0",
                                                                                "DownwardRatio_Band1",
                                                                                "DownwardRatio_Band2",
                                                                                "MakeupGain_Band0",
                                                                                "MakeupGain_Band1",
                                                                                "MakeupGain_Band2" };

inline constexpr std::array<const char*, 15> simpleEQParameterKeys {
    "InputGain",   "OutputGain",  "Mix",      "Filter1Freq", "Filter1Q",    "Filter1Gain", "Filter2Freq", "Filter2Q",
    "Filter2Gain", "Filter3Freq", "Filter3Q", "Filter3Gain", "Filter4Freq", "Filter4Q",    "Filter4Gain"
};

/** Offset of the first parameter of effect kind k (0 distortion to 7 EQ) within
    its slot's run of 88. */
inline constexpr std::array<int, numEffectKinds> effectParameterOffsets { 0, 9, 19, 26, 36, 43, 50, 73 };

/** Host index of parameter n of the effect of kind k in slot s. */
constexpr int getEffectParameterIndex (int slot, int effectKind, int parameterInNode) noexcept
{
    return firstEffectSlotParameter + parametersPerEffectSlot * slot +
           effectParameterOffsets[static_cast<size_t> (effectKind)] + parameterInNode;
}

template <typename Keys>
constexpr int getKeyCount (const Keys& keys) noexcept
{
    return static_cast<int> (keys.size());
}

static_assert (parametersPerModulatorSlot == getKeyCount (morphingLFOParameterKeys) +
                                                 getKeyCount (clickableEnvelopeParameterKeys) +
                                                 getKeyCount (envelopeFollowerParameterKeys));
static_assert (effectParameterOffsets[1] == getKeyCount (crushDistortionParameterKeys));
static_assert (effectParameterOffsets[2] - effectParameterOffsets[1] == getKeyCount (simpleReverbParameterKeys));
static_assert (effectParameterOffsets[3] - effectParameterOffsets[2] == getKeyCount (simpleChorusParameterKeys));
static_assert (effectParameterOffsets[4] - effectParameterOffsets[3] == getKeyCount (simpleDelayParameterKeys));
static_assert (effectParameterOffsets[5] - effectParameterOffsets[4] == getKeyCount (ringShiftParameterKeys));
static_assert (effectParameterOffsets[6] - effectParameterOffsets[5] == getKeyCount (morphingFilterParameterKeys));
static_assert (effectParameterOffsets[7] - effectParameterOffsets[6] == getKeyCount (multiBandCompressorParameterKeys));
static_assert (parametersPerEffectSlot - effectParameterOffsets[7] == getKeyCount (simpleEQParameterKeys));
static_assert (firstAppendedParameter == firstEffectSlotParameter + parametersPerEffectSlot * numEffectSlots);

/** Builds the list by its rule, in host order. */
juce::StringArray makeAllParameterIDs();

/** Entry i is the identifier of host and catalogue index i. */
inline const juce::StringArray allParameterIDs = makeAllParameterIDs();

/** Empty for an index outside 0 to 1149. */
[[nodiscard]] juce::String getParameterID (int index);

/** Position of the identifier (exact, case-sensitive), -1 when absent. */
[[nodiscard]] int getParameterIndex (const juce::String& parameterID);
} // namespace TVKConstants
