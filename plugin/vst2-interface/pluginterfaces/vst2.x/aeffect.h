#pragma once
// The VST2 interface comes from Debian's fst headers, with two records
// declared here at their full size. fst leaves them short, and JUCE's
// hosting and wrapper code size and fill them as the full records:
// - the pin properties lack their 48 reserved bytes, into which a short
//   label of up to nine bytes spills;
// - the speaker arrangement declares no room for its eight inline speakers,
//   which JUCE counts in every allocation.
// With fst's short forms both writes run past the end of the record.
// fst also leaves the pin flags unknown, all three 0: JUCE's wrapper then
// reports every pin as inactive and mono, and a host that reads the flags
// builds one mono bus per pin. They take their ABI values below.
#define VstPinProperties OrviaFstShortPinProperties
#define VstSpeakerArrangement OrviaFstShortSpeakerArrangement
#define kVstPinIsActive OrviaFstUnknownPinIsActive
#define kVstPinIsStereo OrviaFstUnknownPinIsStereo
#define kVstPinUseSpeaker OrviaFstUnknownPinUseSpeaker
#define FST2VST 1
#include <pluginterfaces/fst/fst.h>
#undef VstPinProperties
#undef VstSpeakerArrangement
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker

#ifndef ORVIA_VST2_FULL_RECORDS_DEFINED
#define ORVIA_VST2_FULL_RECORDS_DEFINED
typedef struct
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char future[48];
} VstPinProperties;

typedef struct
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

// VstPinProperties::flags. A stereo pair is flagged on its first pin.
enum
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};
#endif
