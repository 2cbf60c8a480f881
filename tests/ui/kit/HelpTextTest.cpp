/*
 * Checks the wording and layout of the help-text constants against one hand-written table that
 * pairs each constant with a name, a group and its expected title. Two tests walk the whole table,
 * one for completeness and uniqueness and one for layout rules, while another looks up selected
 * rows by name to pin exact lengths. The glyph constants are tested on their own, because the
 * layout test then uses them to recognise bullets and tip markers. The tests share only constant
 * data, so they can run in any order. A new or reworded text usually means editing the table and
 * the expectations that mention its name.
 */
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "ui/kit/TVKGlyphs.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
// Serves as the key under which rows are counted in EveryTextIsDefinedOnceInItsGroup. A new
// enumerator needs an entry in that test's expected sizes as soon as a row uses it, since the two
// maps are compared whole.
enum class Group
{
    resynthesisView,
    topBarAndBrowser,
    modulation,
    chorusDistortionDelayShifter,
    compressorEqReverbFilterAndRack,
    keyboardAndGlobal
};

// One row ties a constant to what the tests expect of it. Titles may repeat, as "Level" does for
// modulatorLevel and followerLevel, so rows are told apart by name and never by title.
struct HelpTextRow
{
    Group group;
    // Typed by hand to match the constant's identifier. The lookup in findText and the exception
    // tables in LayoutRulesHoldForEveryText compare against this spelling, so renaming it here
    // means renaming it there too.
    const char* name;
    // A reference rather than a copy, for two reasons: the address identifies the constant, which
    // lets a test notice one constant listed under two names, and the characters are read only
    // when a test runs, not while this table is being set up.
    const juce::String& text;
    const char* title; // empty for the untitled effect descriptions
};

// Every help text, in the order of its unit, with the title it must open with.
const HelpTextRow allTexts[] {
    // Resynthesis view
    { Group::resynthesisView, "resynthCharacter", TVKHelpText::resynthCharacter, "Resynth Character" },
    { Group::resynthesisView, "resynthShape", TVKHelpText::resynthShape, "Resynth Shape" },
    { Group::resynthesisView, "resynthColor", TVKHelpText::resynthColor, "Resynth Color" },
    { Group::resynthesisView, "resynthWidth", TVKHelpText::resynthWidth, "Resynth Width" },
    { Group::resynthesisView, "resynthDetune", TVKHelpText::resynthDetune, "Resynth Detune" },
    { Group::resynthesisView, "resynthBreath", TVKHelpText::resynthBreath, "Resynth Breath" },
    { Group::resynthesisView, "resynthResolution", TVKHelpText::resynthResolution, "Resynth Resolution" },
    { Group::resynthesisView, "resynthFormant", TVKHelpText::resynthFormant, "Resynth Formant" },
    { Group::resynthesisView, "resynthBlur", TVKHelpText::resynthBlur, "Resynth Blur" },
    { Group::resynthesisView, "resynthPitch", TVKHelpText::resynthPitch, "Resynth Pitch" },
    { Group::resynthesisView, "pitchHold", TVKHelpText::pitchHold, "Pitch Hold" },
    { Group::resynthesisView, "resynthFreeze", TVKHelpText::resynthFreeze, "Resynth Freeze" },
    { Group::resynthesisView, "freezeRate", TVKHelpText::freezeRate, "Freeze Rate" },
    { Group::resynthesisView, "freezeRetrigger", TVKHelpText::freezeRetrigger, "Freeze Retrigger" },
    { Group::resynthesisView, "freezeRetriggerSync", TVKHelpText::freezeRetriggerSync, "Freeze Retrigger Sync" },
    { Group::resynthesisView, "retuneDisplay", TVKHelpText::retuneDisplay, "Retune Display" },
    { Group::resynthesisView, "retuneAmount", TVKHelpText::retuneAmount, "Retune Amount" },
    { Group::resynthesisView, "retuneSpeed", TVKHelpText::retuneSpeed, "Retune Speed" },
    { Group::resynthesisView, "retuneGlide", TVKHelpText::retuneGlide, "Retune Glide" },
    { Group::resynthesisView, "retuneGlideTime", TVKHelpText::retuneGlideTime, "Retune Glide Time" },
    { Group::resynthesisView, "voiceInterval", TVKHelpText::voiceInterval, "Voice Interval" },
    { Group::resynthesisView, "voiceOctave", TVKHelpText::voiceOctave, "Voice Octave" },
    { Group::resynthesisView, "tuningMode", TVKHelpText::tuningMode, "Tuning Mode" },
    { Group::resynthesisView, "voicePan", TVKHelpText::voicePan, "Voice Pan" },
    { Group::resynthesisView, "voiceLevel", TVKHelpText::voiceLevel, "Voice Level" },
    { Group::resynthesisView, "resynthResponse", TVKHelpText::resynthResponse, "Resynth Response" },
    { Group::resynthesisView, "spectrumRandomize", TVKHelpText::spectrumRandomize, "Spectrum Randomize" },
    { Group::resynthesisView, "spectrumSettings", TVKHelpText::spectrumSettings, "Spectrum Settings" },
    { Group::resynthesisView, "spectrumShift", TVKHelpText::spectrumShift, "Spectrum Shift" },
    { Group::resynthesisView, "spectrumScale", TVKHelpText::spectrumScale, "Spectrum Scale" },
    { Group::resynthesisView, "spectrumTilt", TVKHelpText::spectrumTilt, "Spectrum Tilt" },
    { Group::resynthesisView, "spectrumBypass", TVKHelpText::spectrumBypass, "Spectrum Bypass" },
    // Top bar, preset browser and output section
    { Group::topBarAndBrowser, "tooltipMode", TVKHelpText::tooltipMode, "Tooltip Mode" },
    { Group::topBarAndBrowser, "savePreset", TVKHelpText::savePreset, "Save Preset" },
    { Group::topBarAndBrowser, "randomPreset", TVKHelpText::randomPreset, "Random Preset" },
    { Group::topBarAndBrowser, "browserView", TVKHelpText::browserView, "Browser View" },
    { Group::topBarAndBrowser, "mainOutputGain", TVKHelpText::mainOutputGain, "Output Gain" },
    { Group::topBarAndBrowser, "softClipLimiter", TVKHelpText::softClipLimiter, "Soft Clip Limiter" },
    // Modulation editors, sliders and toolbar
    { Group::modulation, "curveEditor", TVKHelpText::curveEditor, "Curve Editor" },
    { Group::modulation, "curveRate", TVKHelpText::curveRate, "Curve Rate" },
    { Group::modulation, "rateSync", TVKHelpText::rateSync, "Rate Sync" },
    { Group::modulation, "modulatorLevel", TVKHelpText::modulatorLevel, "Level" },
    { Group::modulation, "triggerMode", TVKHelpText::triggerMode, "Trigger Mode" },
    { Group::modulation, "shapeToolSlope", TVKHelpText::shapeToolSlope, "Shape Tool Slope" },
    { Group::modulation, "invertShapeTools", TVKHelpText::invertShapeTools, "Invert Shape Tools" },
    { Group::modulation, "horizontalGridDivision", TVKHelpText::horizontalGridDivision, "Horizontal Grid Division" },
    { Group::modulation, "verticalGridDivision", TVKHelpText::verticalGridDivision, "Vertical Grid Division" },
    { Group::modulation, "undo", TVKHelpText::undo, "Undo" },
    { Group::modulation, "redo", TVKHelpText::redo, "Redo" },
    { Group::modulation, "clearCurve", TVKHelpText::clearCurve, "Clear Curve" },
    { Group::modulation, "randomizeCurve", TVKHelpText::randomizeCurve, "Randomize Curve" },
    { Group::modulation, "snapToGrid", TVKHelpText::snapToGrid, "Snap To Grid" },
    { Group::modulation, "saveCurvePreset", TVKHelpText::saveCurvePreset, "Save Curve Preset" },
    { Group::modulation, "attackTime", TVKHelpText::attackTime, "Attack Time" },
    { Group::modulation, "releaseTime", TVKHelpText::releaseTime, "Release Time" },
    { Group::modulation, "followerLevel", TVKHelpText::followerLevel, "Level" },
    { Group::modulation, "invertLevel", TVKHelpText::invertLevel, "Invert Level" },
    { Group::modulation, "followerSync", TVKHelpText::followerSync, "Follower Sync" },
    { Group::modulation, "followerSource", TVKHelpText::followerSource, "Follower Source" },
    { Group::modulation, "lfoRate", TVKHelpText::lfoRate, "LFO Rate" },
    { Group::modulation, "lfoShape", TVKHelpText::lfoShape, "LFO Shape" },
    { Group::modulation, "lfoRandomize", TVKHelpText::lfoRandomize, "LFO Randomize" },
    { Group::modulation, "shapeSnap", TVKHelpText::shapeSnap, "Shape Snap" },
    { Group::modulation, "rateMode", TVKHelpText::rateMode, "Rate Mode" },
    { Group::modulation, "lfoPhase", TVKHelpText::lfoPhase, "Phase" },
    { Group::modulation, "fade", TVKHelpText::fade, "Fade" },
    { Group::modulation, "modulationSlider", TVKHelpText::modulationSlider, "Modulation Slider" },
    { Group::modulation, "depthModulationSlider", TVKHelpText::depthModulationSlider, "Depth Modulation Slider" },
    { Group::modulation, "viewModulationConnections", TVKHelpText::viewModulationConnections,
      "View Modulation Connections" },
    { Group::modulation, "dragAndDropModulation", TVKHelpText::dragAndDropModulation, "Drag and drop modulation" },
    { Group::modulation, "modulatorType", TVKHelpText::modulatorType, "Modulator Type" },
    // Chorus, distortion, delay and ring-shift panels
    { Group::chorusDistortionDelayShifter, "chorusVoices", TVKHelpText::chorusVoices, "Voices" },
    { Group::chorusDistortionDelayShifter, "chorusSize", TVKHelpText::chorusSize, "Size" },
    { Group::chorusDistortionDelayShifter, "chorusFeedback", TVKHelpText::chorusFeedback, "Feedback" },
    { Group::chorusDistortionDelayShifter, "chorusWidth", TVKHelpText::chorusWidth, "Width" },
    { Group::chorusDistortionDelayShifter, "chorusRate", TVKHelpText::chorusRate, "Rate" },
    { Group::chorusDistortionDelayShifter, "distortionDrive", TVKHelpText::distortionDrive, "Drive" },
    { Group::chorusDistortionDelayShifter, "distortionCrush", TVKHelpText::distortionCrush, "Crush" },
    { Group::chorusDistortionDelayShifter, "distortionBias", TVKHelpText::distortionBias, "Bias" },
    { Group::chorusDistortionDelayShifter, "distortionTone", TVKHelpText::distortionTone, "Tone" },
    { Group::chorusDistortionDelayShifter, "distortionFilterFrequency", TVKHelpText::distortionFilterFrequency,
      "Filter Frequency" },
    { Group::chorusDistortionDelayShifter, "distortionFilterWidth", TVKHelpText::distortionFilterWidth,
      "Filter Width" },
    { Group::chorusDistortionDelayShifter, "delayTime", TVKHelpText::delayTime, "Time" },
    { Group::chorusDistortionDelayShifter, "delayTimeSync", TVKHelpText::delayTimeSync, "Time Sync" },
    { Group::chorusDistortionDelayShifter, "delayFeedback", TVKHelpText::delayFeedback, "Feedback" },
    { Group::chorusDistortionDelayShifter, "delayWidth", TVKHelpText::delayWidth, "Width" },
    { Group::chorusDistortionDelayShifter, "delayFilterFrequency", TVKHelpText::delayFilterFrequency,
      "Filter Frequency" },
    { Group::chorusDistortionDelayShifter, "delayFilterWidth", TVKHelpText::delayFilterWidth, "Filter Width" },
    { Group::chorusDistortionDelayShifter, "delayDuckingDepth", TVKHelpText::delayDuckingDepth, "Ducking Depth" },
    { Group::chorusDistortionDelayShifter, "delayDuckingTime", TVKHelpText::delayDuckingTime, "Ducking Time" },
    { Group::chorusDistortionDelayShifter, "shiftMode", TVKHelpText::shiftMode, "Shift Mode" },
    { Group::chorusDistortionDelayShifter, "shifterFrequency", TVKHelpText::shifterFrequency, "Frequency" },
    { Group::chorusDistortionDelayShifter, "shifterFrequencySync", TVKHelpText::shifterFrequencySync,
      "Frequency Sync" },
    { Group::chorusDistortionDelayShifter, "shifterFeedback", TVKHelpText::shifterFeedback, "Feedback" },
    { Group::chorusDistortionDelayShifter, "shifterFm", TVKHelpText::shifterFm, "FM" },
    { Group::chorusDistortionDelayShifter, "shifterPhase", TVKHelpText::shifterPhase, "Phase" },
    // Compressor, EQ, reverb and filter panels and the effects rack
    { Group::compressorEqReverbFilterAndRack, "compressorAttack", TVKHelpText::compressorAttack, "Attack" },
    { Group::compressorEqReverbFilterAndRack, "compressorRelease", TVKHelpText::compressorRelease, "Release" },
    { Group::compressorEqReverbFilterAndRack, "compressorDepth", TVKHelpText::compressorDepth, "Depth" },
    { Group::compressorEqReverbFilterAndRack, "compressorCrossoverFrequency", TVKHelpText::compressorCrossoverFrequency,
      "Crossover Frequency" },
    { Group::compressorEqReverbFilterAndRack, "compressorBand", TVKHelpText::compressorBand, "Compressor Band" },
    { Group::compressorEqReverbFilterAndRack, "compressorBandGain", TVKHelpText::compressorBandGain, "Band Gain" },
    { Group::compressorEqReverbFilterAndRack, "compressorBands", TVKHelpText::compressorBands, "Bands" },
    { Group::compressorEqReverbFilterAndRack, "eqSolo", TVKHelpText::eqSolo, "Solo" },
    { Group::compressorEqReverbFilterAndRack, "eqAdaptiveQ", TVKHelpText::eqAdaptiveQ, "Adaptive Q" },
    { Group::compressorEqReverbFilterAndRack, "eqFilterBypass", TVKHelpText::eqFilterBypass, "Filter Bypass" },
    { Group::compressorEqReverbFilterAndRack, "eqFilterType", TVKHelpText::eqFilterType, "Filter Type" },
    { Group::compressorEqReverbFilterAndRack, "eqFilterFrequency", TVKHelpText::eqFilterFrequency, "Filter Frequency" },
    { Group::compressorEqReverbFilterAndRack, "eqFilterQ", TVKHelpText::eqFilterQ, "Filter Q" },
    { Group::compressorEqReverbFilterAndRack, "eqFilterGain", TVKHelpText::eqFilterGain, "Filter Gain" },
    { Group::compressorEqReverbFilterAndRack, "reverbFilterFrequency", TVKHelpText::reverbFilterFrequency,
      "Filter Frequency" },
    { Group::compressorEqReverbFilterAndRack, "reverbFilterWidth", TVKHelpText::reverbFilterWidth, "Filter Width" },
    { Group::compressorEqReverbFilterAndRack, "reverbSize", TVKHelpText::reverbSize, "Size" },
    { Group::compressorEqReverbFilterAndRack, "reverbDecay", TVKHelpText::reverbDecay, "Decay" },
    { Group::compressorEqReverbFilterAndRack, "reverbModulation", TVKHelpText::reverbModulation, "Modulation" },
    { Group::compressorEqReverbFilterAndRack, "reverbDuckingDepth", TVKHelpText::reverbDuckingDepth, "Ducking Depth" },
    { Group::compressorEqReverbFilterAndRack, "reverbDuckingTime", TVKHelpText::reverbDuckingTime, "Ducking Time" },
    { Group::compressorEqReverbFilterAndRack, "filterOrder", TVKHelpText::filterOrder, "Filter Order" },
    { Group::compressorEqReverbFilterAndRack, "filterCutoff", TVKHelpText::filterCutoff, "Cutoff" },
    { Group::compressorEqReverbFilterAndRack, "filterResonance", TVKHelpText::filterResonance, "Resonance" },
    { Group::compressorEqReverbFilterAndRack, "filterSpread", TVKHelpText::filterSpread, "Spread" },
    { Group::compressorEqReverbFilterAndRack, "filterMorph", TVKHelpText::filterMorph, "Morph" },
    { Group::compressorEqReverbFilterAndRack, "effectInputGain", TVKHelpText::effectInputGain, "Input Gain" },
    { Group::compressorEqReverbFilterAndRack, "effectOutputGain", TVKHelpText::effectOutputGain, "Output Gain" },
    { Group::compressorEqReverbFilterAndRack, "effectMix", TVKHelpText::effectMix, "Effect Mix" },
    { Group::compressorEqReverbFilterAndRack, "effectBypass", TVKHelpText::effectBypass, "Bypass" },
    { Group::compressorEqReverbFilterAndRack, "effectDropdown", TVKHelpText::effectDropdown, "Effect Dropdown" },
    { Group::compressorEqReverbFilterAndRack, "delayDescription", TVKHelpText::delayDescription, "" },
    { Group::compressorEqReverbFilterAndRack, "distortionDescription", TVKHelpText::distortionDescription, "" },
    { Group::compressorEqReverbFilterAndRack, "reverbDescription", TVKHelpText::reverbDescription, "" },
    { Group::compressorEqReverbFilterAndRack, "chorusDescription", TVKHelpText::chorusDescription, "" },
    { Group::compressorEqReverbFilterAndRack, "eqDescription", TVKHelpText::eqDescription, "" },
    { Group::compressorEqReverbFilterAndRack, "filterDescription", TVKHelpText::filterDescription, "" },
    { Group::compressorEqReverbFilterAndRack, "compressorDescription", TVKHelpText::compressorDescription, "" },
    { Group::compressorEqReverbFilterAndRack, "shifterDescription", TVKHelpText::shifterDescription, "" },
    // Keyboard panel, dry/wet area and global mode
    { Group::keyboardAndGlobal, "keyboardInputGain", TVKHelpText::keyboardInputGain, "Input Gain" },
    { Group::keyboardAndGlobal, "inputGate", TVKHelpText::inputGate, "Input Gate" },
    { Group::keyboardAndGlobal, "gateSpeed", TVKHelpText::gateSpeed, "Gate Speed" },
    { Group::keyboardAndGlobal, "pitchDetectorRange", TVKHelpText::pitchDetectorRange, "Pitch Detector Range" },
    { Group::keyboardAndGlobal, "referenceFrequency", TVKHelpText::referenceFrequency, "Reference Frequency" },
    { Group::keyboardAndGlobal, "scaleRoot", TVKHelpText::scaleRoot, "Scale Root" },
    { Group::keyboardAndGlobal, "scaleType", TVKHelpText::scaleType, "Scale Type" },
    { Group::keyboardAndGlobal, "presetLocking", TVKHelpText::presetLocking, "Preset Locking" },
    { Group::keyboardAndGlobal, "dryRetuning", TVKHelpText::dryRetuning, "Dry Retuning" },
    { Group::keyboardAndGlobal, "dryWet", TVKHelpText::dryWet, "Dry Wet" },
    { Group::keyboardAndGlobal, "globalMode", TVKHelpText::globalMode, "Global Mode" },
};

// Returns the constant itself, not a copy, so the result stays valid after the call. The scan is
// linear and stops at the first match; names are unique by the check in
// EveryTextIsDefinedOnceInItsGroup.
const juce::String& findText (const char* name)
{
    // The row's name is wrapped in a juce::String so that the comparison looks at characters;
    // comparing two const char pointers directly would compare addresses.
    for (const auto& row : allTexts)
        if (juce::String (row.name) == name)
            return row.text;

    // There is no string to bind the returned reference to when the name is unknown, so the lookup
    // throws. The exception leaves the calling test's loop as well, which means the cases after a
    // misspelt name are not checked in that run.
    throw std::runtime_error (std::string ("no help text ") + name);
}

// The character at i, or 0 past the end.
juce::juce_wchar charAt (const juce::String& line, int i)
{
    // juce::String does not check the index given to its operator[], so the bound is tested first.
    // The 0 is below ' ', which lets callers write charAt (line, 2) > ' ' and have a line that is
    // too short fail the same way as one with an extra blank. Only the upper bound is covered, so
    // i must not be negative.
    return i < line.length() ? line[i] : 0;
}

// Splits at each '\n' and drops the breaks, keeping empty lines. "a\n\nb" gives "a", "" and "b",
// and a text ending in a break gives a last empty line. An empty text still gives one empty line,
// so the result is never an empty vector.
std::vector<juce::String> splitLines (const juce::String& text)
{
    std::vector<juce::String> lines;

    // The loop has no condition of its own; it ends through the return once no further break is
    // found. Every other round moves start past a break, so it always gets there.
    for (int start = 0;;)
    {
        // The index found counts from the beginning of the text, not from start, so it can go
        // straight into substring as the end position. It is negative when no break is left, and
        // the rest of the text is then the last line.
        const auto end = text.indexOfChar (start, '\n');
        lines.push_back (text.substring (start, end < 0 ? text.length() : end));

        if (end < 0)
            return lines;

        // Skips the break itself. When the break was the last character, start now equals the
        // length, the next search finds nothing and the final empty line is added.
        start = end + 1;
    }
}

// Guards against a glyph whose UTF-8 bytes were taken as separate characters: the bullet would
// then have length 3 instead of 1. The layout test reads only the first character of each glyph
// constant, so its counts depend on what is established here.
TEST (HelpTextGlyphs, SingleCodePointsFromTheirUtf8Bytes)
{
    const struct
    {
        const juce::String& glyph;
        juce::juce_wchar codePoint;
        // Follows from the code point: UTF-8 needs two bytes from 0x80 to 0x7FF and three from
        // 0x800 to 0xFFFF. So 0x00B1 takes two and 0x2022 takes three. getNumBytesAsUTF8 leaves
        // out the terminating zero.
        size_t utf8Bytes;
    } cases[] {
        { TVKGlyphs::bullet, 0x2022, 3 },
        { TVKGlyphs::sun, 0x2600, 3 },
        { TVKGlyphs::privateUseE131, 0xE131, 3 },
        { TVKGlyphs::plusMinus, 0x00B1, 2 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.glyph.length(), 1) << std::hex << c.codePoint;
        EXPECT_EQ (c.glyph[0], c.codePoint);
        EXPECT_EQ (c.glyph.getNumBytesAsUTF8(), c.utf8Bytes) << std::hex << c.codePoint;
    }

    // Three blanks exactly. The layout test requires continuation lines of a list item to start
    // with this string and to have a visible character at index 3, so a change of width has to be
    // made in both places.
    EXPECT_EQ (TVKGlyphs::indent, "   ");
}

// Catches rows that were dropped, doubled or filed under the wrong group. A row moved from one
// group to another leaves the total the same but changes two of the counts, which is why sizes are
// kept per group.
TEST (HelpText, EveryTextIsDefinedOnceInItsGroup)
{
    // Written out by hand rather than derived from the table, otherwise a lost row would lower
    // both sides together. Adding a text means adding its row and raising its group's number by
    // one.
    const std::map<Group, int> expectedSizes { { Group::resynthesisView, 32 },
                                               { Group::topBarAndBrowser, 6 },
                                               { Group::modulation, 33 },
                                               { Group::chorusDistortionDelayShifter, 25 },
                                               { Group::compressorEqReverbFilterAndRack, 39 },
                                               { Group::keyboardAndGlobal, 11 } };
    std::map<Group, int> sizes;
    std::set<juce::String> names;
    // Compares addresses, not wording. It fails when a row was copied and given a new name but
    // still refers to the old constant, a slip that the set of names would let through.
    std::set<const juce::String*> constants;

    for (const auto& row : allTexts)
    {
        // operator[] starts a missing group at 0. A group without any row never gets an entry, so
        // it makes the maps differ instead of showing up as a count of 0.
        ++sizes[row.group];
        // insert returns a pair whose second member is false when the value was already there, so
        // the row reported is the later of the two duplicates.
        EXPECT_TRUE (names.insert (row.name).second) << row.name;
        EXPECT_TRUE (constants.insert (&row.text).second) << row.name;
        EXPECT_TRUE (row.text.isNotEmpty()) << row.name;
    }

    EXPECT_EQ (sizes, expectedSizes);
}

// Pins the size of selected texts, so that a lost blank, line break or glyph shows up without
// repeating the whole wording here. Any edit to one of these texts, even of a single character,
// needs new numbers.
TEST (HelpText, StatedLengthsInCharactersAndUtf8Bytes)
{
    const struct
    {
        const char* name;
        int characters;
        // Exceeds the character count by 2 for each bullet, sun or U+E131, since those take three
        // bytes, and by 1 for a plus-minus. softClipLimiter has three bullets, so 339 characters
        // give 339 + 3 * 2 = 345 bytes. Equal numbers mean plain ASCII.
        size_t utf8Bytes;
    } cases[] {
        { "tooltipMode", 76, 76 },
        { "savePreset", 70, 70 },
        { "randomPreset", 130, 132 },
        { "browserView", 144, 148 },
        { "mainOutputGain", 152, 152 },
        { "softClipLimiter", 339, 345 },
        { "curveEditor", 491, 501 },
        { "randomizeCurve", 611, 629 },
        { "horizontalGridDivision", 264, 270 },
        { "triggerMode", 418, 424 },
        { "dragAndDropModulation", 228, 230 },
        { "shiftMode", 1075, 1081 },
        { "effectDropdown", 455, 467 },
        { "compressorBands", 209, 215 },
        { "filterOrder", 211, 215 },
    };

    // Both measures are needed: the character count alone would not notice a bullet replaced by an
    // ASCII '*', while the byte count would drop by 2.
    for (const auto& c : cases)
    {
        const auto& text = findText (c.name);
        EXPECT_EQ (text.length(), c.characters) << c.name;
        EXPECT_EQ (text.getNumBytesAsUTF8(), c.utf8Bytes) << c.name;
    }
}

// Compares one composed text in full, which shows that the glyph is joined in at the right places.
// The lengths and glyph counts checked elsewhere would still hold if two pieces of equal makeup
// were swapped.
TEST (HelpText, CompressorBandsJoinsItsItemsAfterBullets)
{
    // The glyph constant is a juce::String, so the first + already yields a juce::String and the
    // remaining literals are appended to it in turn. The last item has no line break after it, in
    // keeping with the rule on text endings in the layout test.
    const auto expected = "Bands\n\nSelects the number of compression bands.\n\n" + TVKGlyphs::bullet +
                          " 1-Band: Traditional full-spectrum compression.\n" + TVKGlyphs::bullet +
                          " 2-Band: Splits the signal into low and high bands.\n" + TVKGlyphs::bullet +
                          " 3-Band: Splits the signal into low, mid, and high bands.";

    EXPECT_EQ (TVKHelpText::compressorBands, expected);
}

// Applies the same rules to every row and keeps the permitted deviations in tables keyed by name.
// Text-wide rules are checked first, then each line, and the glyph totals gathered on the way are
// compared at the end.
TEST (HelpText, LayoutRulesHoldForEveryText)
{
    // Limits only lines that open with a bullet or a blank; titles and running paragraphs may be
    // longer. The bullet, the indent and a trailing blank all count, each as one character per
    // code point.
    constexpr int maxListLineLength = 74;

    // Where a blank stands before a line break; no other text has one.
    const std::multimap<juce::String, juce::String> blanksBeforeBreaks {
        { "retuneSpeed", "applied. \n\n" },
        { "retuneGlide", "synthesizer. \n\n" },
        { "voiceLevel", "voice. \n\n" },
        { "browserView", "organized by \n   instrument" },
        { "softClipLimiter", "useful \n   for" },
        { "softClipLimiter", "more \n   aggressive" },
        { "horizontalGridDivision", "standard or \n   triplet" },
        { "distortionFilterWidth", "Frequency. \n\n" },
        { "delayDuckingTime", "plays. \n\n" },
        { "shifterFrequency", "frequency. \n\n" },
        { "compressorAttack", "threshold. \n\n" },
        { "compressorRelease", "threshold. \n\n" },
        { "compressorDepth", "bands. \n\n" },
        { "eqAdaptiveQ", "setting. \n\n" },
        { "eqFilterQ", "filter. \n\n" },
        { "reverbDecay", "lasts. \n\n" },
        { "reverbModulation", "depth. \n\n" },
        { "reverbDuckingTime", "plays. \n\n" },
    };

    // How often each of bullet, sun, U+E131 and plus-minus occurs in the composed
    // texts; every other text is plain ASCII.
    using GlyphCounts = std::array<int, 4>;
    // The order fixes the meaning of each position in GlyphCounts, so it must agree with the
    // columns of composedTexts. isMarker takes the first three by index and leaves out plus-minus,
    // which may stand inside a line.
    const juce::juce_wchar glyphs[] { TVKGlyphs::bullet[0], TVKGlyphs::sun[0], TVKGlyphs::privateUseE131[0],
                                      TVKGlyphs::plusMinus[0] };
    // These counts have to agree with the lengths test where a text appears in both.
    // randomizeCurve has 8 bullets and 1 sun, nine glyphs of three bytes, which matches its 629
    // bytes against 611 characters.
    const std::map<juce::String, GlyphCounts> composedTexts {
        { "globalMode", { 4, 0, 0, 0 } },
        { "retuneDisplay", { 0, 0, 0, 1 } },
        { "tuningMode", { 2, 0, 0, 0 } },
        { "randomPreset", { 0, 0, 1, 0 } },
        { "browserView", { 2, 0, 0, 0 } },
        { "curveEditor", { 5, 0, 0, 0 } },
        { "randomizeCurve", { 8, 1, 0, 0 } },
        { "horizontalGridDivision", { 3, 0, 0, 0 } },
        { "dragAndDropModulation", { 0, 1, 0, 0 } },
        { "triggerMode", { 3, 0, 0, 0 } },
        { "effectDropdown", { 6, 0, 0, 0 } },
        { "shiftMode", { 3, 0, 0, 0 } },
        { "compressorBands", { 3, 0, 0, 0 } },
        { "filterOrder", { 2, 0, 0, 0 } },
        { "softClipLimiter", { 3, 0, 0, 0 } },
    };
    const auto bullet = glyphs[0];
    const auto isMarker = [&] (juce::juce_wchar c) { return c == glyphs[0] || c == glyphs[1] || c == glyphs[2]; };

    for (const auto& row : allTexts)
    {
        const juce::String name (row.name);
        const auto& text = row.text;
        const juce::String title (row.title);
        // Adds the row's name to every failure reported during this round, so the checks below
        // need not name the text themselves.
        SCOPED_TRACE (row.name);

        // Three shapes are allowed. An untitled effect description is a single line,
        // viewModulationConnections consists of its title alone and so has no blank line after it,
        // and any other text opens with its title followed by one blank line.
        if (title.isEmpty())
            EXPECT_FALSE (text.containsChar ('\n'));
        else if (name == "viewModulationConnections")
            EXPECT_EQ (text, "View Modulation Connections");
        else
            EXPECT_TRUE (text.startsWith (title + "\n\n"));

        // Two breaks in a row make one blank line, and three would make two, so paragraphs are
        // never more than one blank line apart.
        EXPECT_FALSE (text.contains ("\n\n\n"));
        EXPECT_FALSE (text.containsChar ('\t'));
        EXPECT_FALSE (text.containsChar ('\r'));
        // Comparing two booleans checks both directions: modulationSlider must end with a line
        // break and no other text may. The check after it limits that ending to a single break.
        EXPECT_EQ (text.endsWith ("\n"), name == "modulationSlider");
        EXPECT_FALSE (text.endsWith ("\n\n"));

        // A name without entries gives an empty range, so the distance is 0 and the text may not
        // have any blank before a break. A multimap is needed because softClipLimiter has two such
        // places.
        const auto [firstBlank, endOfBlanks] = blanksBeforeBreaks.equal_range (name);
        // Each replacement removes one character, so the loss in length is the number of blanks
        // standing before a break. For softClipLimiter that must be 2. The count finds unlisted
        // blanks, and the loop below confirms that the listed ones are where the table says.
        EXPECT_EQ (std::distance (firstBlank, endOfBlanks), text.length() - text.replace (" \n", "\n").length());

        for (auto it = firstBlank; it != endOfBlanks; ++it)
            EXPECT_TRUE (text.contains (it->second)) << it->second;

        // Both start afresh for each text: the braces set all four counts to 0, and a list left
        // open at the end of one text must not excuse an indented line in the next.
        GlyphCounts counts {};
        bool inList = false;

        for (const auto& line : splitLines (text))
        {
            // On an empty line charAt gives 0, so neither flag is set and the line ends the list.
            const bool opensItem = charAt (line, 0) == bullet;
            const bool continuesItem = charAt (line, 0) == ' ';

            if (opensItem || continuesItem)
                EXPECT_LE (line.length(), maxListLineLength) << line;

            // A bullet or a tip marker is followed by exactly one blank.
            if (isMarker (charAt (line, 0)))
                EXPECT_TRUE (charAt (line, 1) == ' ' && charAt (line, 2) > ' ') << line;

            // Uses inList as the previous line left it, so an indented line must directly follow a
            // bullet line or another continuation. After a blank line, a paragraph or a line
            // opening with the sun marker, it fails. The test at index 3 rejects a fourth blank
            // and a line of blanks only.
            if (continuesItem)
                EXPECT_TRUE (inList && line.startsWith (TVKGlyphs::indent) && charAt (line, 3) > ' ') << line;

            // Must come after the check above. If it ran first, inList would already describe the
            // current line instead of the one before it.
            inList = opensItem || (inList && continuesItem);

            // Goes by index because the marker rule below needs the position within the line.
            for (int i = 0; i < line.length(); ++i)
            {
                const auto c = line[i];
                // An end pointer means the character is not one of the four glyphs and has to be
                // printable ASCII, 0x20 to 0x7e. Line breaks never reach this point, as splitLines
                // has removed them.
                const auto glyph = std::find (std::begin (glyphs), std::end (glyphs), c);

                if (glyph != std::end (glyphs))
                    ++counts[(size_t) std::distance (std::begin (glyphs), glyph)];
                else
                    EXPECT_TRUE (c >= ' ' && c < 0x7f) << std::hex << c;

                // Bullet, sun and U+E131 may only open a line. With this, the check for a single
                // blank after a marker at index 0 covers every marker in the text.
                if (isMarker (c))
                    EXPECT_EQ (i, 0) << "marker inside " << line;
            }
        }

        // A text not listed in composedTexts is compared with four zeros, so adding a glyph to a
        // plain text fails until the text gets an entry of its own.
        const auto composed = composedTexts.find (name);
        EXPECT_EQ (counts, composed != composedTexts.end() ? composed->second : GlyphCounts {});
    }
}
} // namespace
