#pragma once

#include <vector>

#include <juce_core/juce_core.h>

/** Section names of a preset's "App_State" tree, the node-state keys the graph
    treats apart, the spectral-EQ band prefix and the carrier's level floor.

    Threads: built during static initialisation, read-only afterwards; any
    thread may read them (the level floor on the audio thread). */
namespace TVKConstants
{
/** Positions in appStateSectionNames; also the order in which a preset is applied. */
enum TVKAppStateSection
{
    nodePropertiesSection = 0,
    processorGroupStatesSection,
    processorGroupBankStatesSection,
    parametersSection,
    globalPropertiesSection,
    connectionsSection,
    numAppStateSections
};

inline const juce::StringArray appStateSectionNames {
    "Node_Properties", "Processor_Group_States", "Processor_Group_Bank_States",
    "Parameters",      "Global_Properties",      "Connections"
};

/** Positions in nodeStateKeys. */
enum TVKNodeStateKey
{
    bypassedKey = 0,
    subPresetNameKey
};

/** "Bypassed" (bool) and "SubPresetName" (string) of every node's state tree. */
inline const std::vector<juce::Identifier> nodeStateKeys { "Bypassed", "SubPresetName" };

/** Followed by the band number 0 to 29: the spectral-EQ band properties of the
    modulator processor node. */
inline const juce::String eqBandPrefix { "EqBand" };

/** -96 dB as linear gain in single precision (bits 0x3784F34F). */
inline constexpr float carrierLevelFloor = 1.5848926e-05f;
} // namespace TVKConstants
