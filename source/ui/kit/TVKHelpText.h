#pragma once

#include <juce_core/juce_core.h>

/** The help texts that the editor's controls show as tooltips. A text is its
    title line, an empty line and a body of blocks separated by empty lines:
    paragraphs (the tooltip window wraps them), tips led by a marker glyph, and
    lists whose items start with a bullet and whose hand-wrapped lines go on
    after three blanks. The effect descriptions are single untitled paragraphs;
    viewModulationConnections is a title alone. Blanks before a line break
    belong to the text.

    Threads: built during static initialisation, read-only afterwards; any
    thread may read them. They are defined in one unit, so another unit's
    static initialiser may take their address but must not read them. */
namespace TVKHelpText
{
// Resynthesis view
extern const juce::String resynthCharacter;
extern const juce::String resynthShape;
extern const juce::String resynthColor;
extern const juce::String resynthWidth;
extern const juce::String resynthDetune;
extern const juce::String resynthBreath;
extern const juce::String resynthResolution;
extern const juce::String resynthFormant;
extern const juce::String resynthBlur;
extern const juce::String resynthPitch;
extern const juce::String pitchHold;
extern const juce::String resynthFreeze;
extern const juce::String freezeRate;
extern const juce::String freezeRetrigger;
extern const juce::String freezeRetriggerSync;
extern const juce::String retuneDisplay;
extern const juce::String retuneAmount;
extern const juce::String retuneSpeed;
extern const juce::String retuneGlide;
extern const juce::String retuneGlideTime;
extern const juce::String voiceInterval;
extern const juce::String voiceOctave;
extern const juce::String tuningMode;
extern const juce::String voicePan;
extern const juce::String voiceLevel;
extern const juce::String resynthResponse;
extern const juce::String spectrumRandomize;
extern const juce::String spectrumSettings;
extern const juce::String spectrumShift;
extern const juce::String spectrumScale;
extern const juce::String spectrumTilt;
extern const juce::String spectrumBypass;

// Top bar, preset browser and output section
// Top bar:
extern const juce::String tooltipMode;
extern const juce::String savePreset;
extern const juce::String randomPreset;
// Preset browser:
extern const juce::String browserView;
// Output section:
extern const juce::String mainOutputGain;
extern const juce::String softClipLimiter;

// Modulation editors, sliders and toolbar
// Curve modulator:
extern const juce::String curveEditor;
extern const juce::String curveRate;
extern const juce::String rateSync;
extern const juce::String modulatorLevel;
extern const juce::String triggerMode;
extern const juce::String shapeToolSlope;
extern const juce::String invertShapeTools;
extern const juce::String horizontalGridDivision;
extern const juce::String verticalGridDivision;
extern const juce::String undo;
extern const juce::String redo;
extern const juce::String clearCurve;
extern const juce::String randomizeCurve;
extern const juce::String snapToGrid;
extern const juce::String saveCurvePreset;
// Envelope follower:
extern const juce::String attackTime;
extern const juce::String releaseTime;
extern const juce::String followerLevel;
extern const juce::String invertLevel;
extern const juce::String followerSync;
extern const juce::String followerSource;
// Morphing LFO (its level and trigger controls show modulatorLevel and triggerMode):
extern const juce::String lfoRate;
extern const juce::String lfoShape;
extern const juce::String lfoRandomize;
extern const juce::String shapeSnap;
extern const juce::String rateMode;
extern const juce::String lfoPhase;
extern const juce::String fade;
// Modulation assignment and toolbar:
extern const juce::String modulationSlider;
extern const juce::String depthModulationSlider;
extern const juce::String viewModulationConnections;
extern const juce::String dragAndDropModulation;
extern const juce::String modulatorType;

// Chorus, distortion, delay and ring-shift panels
// Chorus:
extern const juce::String chorusVoices;
extern const juce::String chorusSize;
extern const juce::String chorusFeedback;
extern const juce::String chorusWidth;
extern const juce::String chorusRate;
// Distortion:
extern const juce::String distortionDrive;
extern const juce::String distortionCrush;
extern const juce::String distortionBias;
extern const juce::String distortionTone;
extern const juce::String distortionFilterFrequency;
extern const juce::String distortionFilterWidth;
// Delay:
extern const juce::String delayTime;
extern const juce::String delayTimeSync;
extern const juce::String delayFeedback;
extern const juce::String delayWidth;
extern const juce::String delayFilterFrequency;
extern const juce::String delayFilterWidth;
extern const juce::String delayDuckingDepth;
extern const juce::String delayDuckingTime;
// Ring shift:
extern const juce::String shiftMode;
extern const juce::String shifterFrequency;
extern const juce::String shifterFrequencySync;
extern const juce::String shifterFeedback;
extern const juce::String shifterFm;
extern const juce::String shifterPhase;

// Compressor, EQ, reverb and filter panels and the effects rack
// Multiband compressor:
extern const juce::String compressorAttack;
extern const juce::String compressorRelease;
extern const juce::String compressorDepth;
extern const juce::String compressorCrossoverFrequency;
extern const juce::String compressorBand;
extern const juce::String compressorBandGain;
extern const juce::String compressorBands;
// EQ:
extern const juce::String eqSolo;
extern const juce::String eqAdaptiveQ;
extern const juce::String eqFilterBypass;
extern const juce::String eqFilterType;
extern const juce::String eqFilterFrequency;
extern const juce::String eqFilterQ;
extern const juce::String eqFilterGain;
// Reverb:
extern const juce::String reverbFilterFrequency;
extern const juce::String reverbFilterWidth;
extern const juce::String reverbSize;
extern const juce::String reverbDecay;
extern const juce::String reverbModulation;
extern const juce::String reverbDuckingDepth;
extern const juce::String reverbDuckingTime;
// Morphing filter:
extern const juce::String filterOrder;
extern const juce::String filterCutoff;
extern const juce::String filterResonance;
extern const juce::String filterSpread;
extern const juce::String filterMorph;
// Shared by every effect panel and slot row:
extern const juce::String effectInputGain;
extern const juce::String effectOutputGain;
extern const juce::String effectMix;
extern const juce::String effectBypass;
extern const juce::String effectDropdown;
extern const juce::String effectsRackBypass;
// Untitled effect descriptions, by effect node type from 8 (delay) to 15 (ring shift):
extern const juce::String delayDescription;
extern const juce::String distortionDescription;
extern const juce::String reverbDescription;
extern const juce::String chorusDescription;
extern const juce::String eqDescription;
extern const juce::String filterDescription;
extern const juce::String compressorDescription;
extern const juce::String shifterDescription;

// Keyboard panel, dry/wet area and global mode
// Keyboard panel:
extern const juce::String keyboardInputGain;
extern const juce::String inputGate;
extern const juce::String gateSpeed;
extern const juce::String pitchDetectorRange;
extern const juce::String referenceFrequency;
extern const juce::String scaleRoot;
extern const juce::String scaleType;
extern const juce::String presetLocking;
// Dry/wet area:
extern const juce::String dryRetuning;
extern const juce::String dryWet;
// Main view:
extern const juce::String globalMode;
} // namespace TVKHelpText
