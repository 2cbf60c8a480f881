#pragma once

#include <array>

#include <juce_core/juce_core.h>

/** Node-state property identifiers of the node classes: the properties a node
    binds to cached values and the current-mapping identifiers (parameter key +
    "CurrentMapping") of the parameters with more than one mapping. Presets
    store node states under these names.

    Threads: built during static initialisation, read-only afterwards; any
    thread may read them without a lock. */
namespace TVKConstants
{
inline constexpr int numCarrierVoices = 4;
inline constexpr int numScaleNotes = 12;
inline constexpr int numCompressorBands = 3;
inline constexpr int numEQBands = 4;

namespace MacroKeys
{
/** The macro's name as the user sees it (string). */
inline const juce::Identifier macroName { "MacroName" };
} // namespace MacroKeys

namespace ClickableEnvelopeKeys
{
inline const juce::Identifier rateCurrentMapping { "RateCurrentMapping" };
inline const juce::Identifier triggerMode { "TriggerMode" };
inline const juce::Identifier envelopeName { "EnvelopeName" };
} // namespace ClickableEnvelopeKeys

namespace EnvelopeFollowerKeys
{
inline const juce::Identifier attackCurrentMapping { "AttackCurrentMapping" };
inline const juce::Identifier releaseCurrentMapping { "ReleaseCurrentMapping" };
inline const juce::Identifier followerSource { "FollowerSource" };
inline const juce::Identifier invertLevel { "InvertLevel" };
} // namespace EnvelopeFollowerKeys

namespace MorphingLFOKeys
{
inline const juce::Identifier rateCurrentMapping { "RateCurrentMapping" };
inline const juce::Identifier shapeCurrentMapping { "ShapeCurrentMapping" };
inline const juce::Identifier triggerMode { "TriggerMode" };
inline const juce::Identifier phaseOffset { "PhaseOffset" };
inline const juce::Identifier triggerFade { "TriggerFade" };
} // namespace MorphingLFOKeys

namespace ModulatorInputKeys
{
/** 0 "Time", 1 "SyncRate" (the default). */
inline const juce::Identifier freezeRateCurrentMapping { "FreezeRateCurrentMapping" };
inline const juce::Identifier gateSpeedMode { "GateSpeedMode" };
inline const juce::Identifier freezeMode { "FreezeMode" };
} // namespace ModulatorInputKeys

namespace ModulatorProcessorKeys
{
inline const juce::Identifier vocoderEqActive { "VocoderEqActive" };
} // namespace ModulatorProcessorKeys

/** Node 24's state holds the pitch settings that the other voice-chain nodes ask it for. */
namespace PitchDetectionKeys
{
inline const juce::Identifier pitchDetectorRange { "PitchDetectorRange" };
inline const juce::Identifier scaleRoot { "ScaleRoot" };
inline const juce::Identifier scaleType { "ScaleType" };

/** Flag n under "NoteActive" + n, semitones above the root. */
inline const std::array<juce::Identifier, numScaleNotes> noteActive { "NoteActive0", "NoteActive1",  "NoteActive2",
                                                                      "NoteActive3", "NoteActive4",  "NoteActive5",
                                                                      "NoteActive6", "NoteActive7",  "NoteActive8",
                                                                      "NoteActive9", "NoteActive10", "NoteActive11" };

inline const juce::Identifier dryPitchCorrectionActive { "DryPitchCorrectionActive" };
inline const juce::Identifier globalSynthMode { "GlobalSynthMode" };
inline const juce::Identifier pitchGlideActive { "PitchGlideActive" };
inline const juce::Identifier scaleSnapMode { "ScaleSnapMode" };
} // namespace PitchDetectionKeys

namespace CarrierProcessorKeys
{
/** The four voice intervals and the interval shift are the carrier's only
    parameters with two mappings; the node switches them together. */
inline const std::array<juce::Identifier, numCarrierVoices> oscIntervalCurrentMapping { "Osc1IntervalCurrentMapping",
                                                                                        "Osc2IntervalCurrentMapping",
                                                                                        "Osc3IntervalCurrentMapping",
                                                                                        "Osc4IntervalCurrentMapping" };
inline const juce::Identifier oscillatorIntervalShiftCurrentMapping { "OscillatorIntervalShiftCurrentMapping" };

inline const juce::Identifier oscillatorMode { "OscillatorMode" };
inline const juce::Identifier intervalHoldActive { "IntervalHoldActive" };
inline const std::array<juce::Identifier, numCarrierVoices> oscEnabled { "Osc1Enabled", "Osc2Enabled", "Osc3Enabled",
                                                                         "Osc4Enabled" };
inline const std::array<juce::Identifier, numCarrierVoices> oscFixedTuningActive {
    "Osc1FixedTuningActive", "Osc2FixedTuningActive", "Osc3FixedTuningActive", "Osc4FixedTuningActive"
};
inline const juce::Identifier pitchBendRangeSemitones { "PitchBendRangeSemitones" };
} // namespace CarrierProcessorKeys

namespace VocoderOutputKeys
{
inline const juce::Identifier outputLimiterMode { "OutputLimiterMode" };
} // namespace VocoderOutputKeys

namespace CrushDistortionKeys
{
inline const juce::Identifier filterMode { "FilterMode" };
} // namespace CrushDistortionKeys

namespace MorphingFilterKeys
{
/** 0 or less: one filter section; above 0: two cascaded sections. */
inline const juce::Identifier filterOrder { "FilterOrder" };
} // namespace MorphingFilterKeys

namespace MultiBandCompressorKeys
{
inline const juce::Identifier numberOfBands { "NumberOfBands" };
inline const std::array<juce::Identifier, numCompressorBands> bypassUpward { "BypassUpward_Band0", "BypassUpward_Band1",
                                                                             "BypassUpward_Band2" };
inline const std::array<juce::Identifier, numCompressorBands> bypassDownward { "BypassDownward_Band0",
                                                                               "BypassDownward_Band1",
                                                                               "BypassDownward_Band2" };
} // namespace MultiBandCompressorKeys

namespace SimpleEQKeys
{
inline const juce::Identifier soloModeActive { "SoloModeActive" };
inline const juce::Identifier adaptiveQActive { "AdaptiveQActive" };

// All four types are built before the four on/off flags.
inline const std::array<juce::Identifier, numEQBands> filterType { "Filter1Type", "Filter2Type", "Filter3Type",
                                                                   "Filter4Type" };
inline const std::array<juce::Identifier, numEQBands> filterEnabled { "Filter1Enabled", "Filter2Enabled",
                                                                      "Filter3Enabled", "Filter4Enabled" };
} // namespace SimpleEQKeys

namespace RingShiftKeys
{
inline const juce::Identifier ringShiftFrequencyCurrentMapping { "RingShiftFrequencyCurrentMapping" };

/** Frequency shift, ring modulation or amplitude modulation. */
inline const juce::Identifier shiftMode { "ShiftMode" };
} // namespace RingShiftKeys

namespace SimpleDelayKeys
{
/** 0 a time, 1 a tempo-synced rate. */
inline const juce::Identifier delayTimeCurrentMapping { "DelayTimeCurrentMapping" };
} // namespace SimpleDelayKeys

namespace SimpleChorusKeys
{
/** A node property, not a host parameter: it has no modulation keys or channels. */
inline const juce::Identifier voiceCountOption { "VoiceCountOption" };
} // namespace SimpleChorusKeys
} // namespace TVKConstants
