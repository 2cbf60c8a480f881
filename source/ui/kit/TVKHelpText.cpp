/*
 * Holds the editor's help texts as constant juce::String objects in one namespace, grouped by the
 * view or panel they describe. There is no logic: the objects are built from string literals
 * during static initialisation, top to bottom, and glyphs from TVKGlyphs are joined in with
 * operator+ where a text needs them. Most texts are a title, an empty line and one or more
 * paragraphs; the effect descriptions are a single paragraph without a title. The order against
 * objects of other units is not fixed, so a static initialiser elsewhere must not read these
 * texts.
 */
#include "ui/kit/TVKHelpText.h"

#include "ui/kit/TVKGlyphs.h"

// Literal pieces are plain ASCII; every other character is joined in from TVKGlyphs.

namespace TVKHelpText
{
// Resynthesis view
const juce::String resynthCharacter =
    "Resynth Character\n\n"
    "Choose the timbral character used by the resynthesis engine. Each mode uses a distinct internal "
    "process, so one may produce lush unison and choral textures while another may create "
    "futuristic, robotic effects.\n\n"
    "The selected mode also determines how the Shape and Color controls behave.";
// Adjacent literals are joined by the compiler before the object is built, and nothing is put
// between the pieces. The blank that ends "structure of the " is what separates it from "sound" on
// the next source line. A piece cut without its trailing blank would show "thesound", and the
// compiler would not complain.
const juce::String resynthShape =
    "Resynth Shape\n\n"
    "The primary control for the resynthesized character. This adjusts the harmonic structure of the "
    "sound depending on the selected character mode.\n\n"
    "Higher settings typically produce a more complex sound.";
// Like resynthShape, this text hedges with "such as" because the selected character mode decides
// what the control does. A sentence naming one exact effect would be true for one mode and false
// for another.
const juce::String resynthColor =
    "Resynth Color\n\n"
    "The secondary control for the resynthesized character. Adjusts additional characteristics of "
    "the selected character mode, such as brightening the sound or adding multi-voice detuning.";
// The closing sentence states an order: widening first, then the placement described by voicePan.
// It follows that voices panned apart still give a stereo result at a Width of 0%. If the
// processing order changes, this sentence has to change too.
const juce::String resynthWidth =
    "Resynth Width\n\n"
    "Set the stereo width of the resynthesis engine.\n\n"
    "0% produces a mono signal, while 100% produces an extra-wide stereo image. This widening occurs "
    "before any per-voice panning.";
const juce::String resynthDetune =
    "Resynth Detune\n\n"
    "Set the amount of random detuning applied to each voice in the resynthesis engine.\n\n"
    "Use it to create thicker, more natural-sounding tuning and harmonization.";
// The percent signs are plain characters of the text. Such a text must be shown as data and not
// handed to a printf-style function as its format, where the "%" of "100%, only noise" would be
// read as the start of a conversion.
const juce::String resynthBreath =
    "Resynth Breath\n\n"
    "Set the amount of noise injected into the resynthesized signal during unpitched sections such "
    "as breaths and plosives. At 100%, only noise is used, producing the most realistic effect. At "
    "0%, no noise is added; only the tuned signal is used, resulting in a more synthetic sound.";
const juce::String resynthResolution =
    "Resynth Resolution\n\n"
    "Controls the fidelity and detail of the vocal model.\n\n"
    "At 100%, the original spectral envelope is reproduced almost perfectly; at 0%, the output "
    "sounds more like a synthesizer than a vocal. 50% is a good starting point for sounds "
    "reminiscent of classic vocoders.";
// The difference from resynthPitch is which part of the spectrum moves. A voice at 200 Hz keeps
// its harmonics at 200, 400 and 600 Hz under a formant shift, while a peak of the envelope may
// move from, say, 500 to 600 Hz and so favour other harmonics.
const juce::String resynthFormant =
    "Resynth Formant\n\n"
    "Shifts the spectral envelope up or down in frequency so the voice sounds higher or lower in "
    "character without changing pitch, similar to how different singers can sound different while "
    "singing the same part.";
// At 100% this text speaks of a held envelope, as resynthFreeze does, but the freeze text also
// covers the held pitch. Keep that distinction when either one is edited.
const juce::String resynthBlur =
    "Resynth Blur\n\n"
    "Adjust how much smearing is applied to the spectral envelope over time.\n\n"
    "The effect is similar to time stretching, but low and high frequencies smear differently. At "
    "100%, the envelope is essentially held. At 0-50%, it often sounds more organic and can create a "
    "unique doubling effect when blended with the dry signal.";
// The unit depends on the scale mode, so the same number can mean different distances. An offset
// of 2 from C is D when counted in semitones, but E when counted in steps of C major, which is 4
// semitones.
const juce::String resynthPitch =
    "Resynth Pitch\n\n"
    "Adjust the overall pitch shift applied to the resynthesized signal.\n\n"
    "This control is set in semitones when in Chromatic mode and in scale degrees when Chromatic "
    "mode is off.";
// Pitch and Interval refer to the controls titled "Resynth Pitch" and "Voice Interval" in other
// texts. Such mentions are plain words inside a literal, not links to the other objects, so
// renaming a control means searching the texts by hand; a stale name still compiles.
const juce::String pitchHold =
    "Pitch Hold\n\n"
    "When enabled, changes to Pitch and per-voice tuning controls take effect only when the retuned "
    "note changes. This helps preserve the original melodic contour while allowing pitches to be "
    "manipulated in real time.\n\n"
    "Try enabling Pitch Hold when modulating Pitch or per-voice Interval settings. This produces "
    "more natural and controlled results, allowing you to create complex movement and melodic "
    "sequences without losing the shape of the original melody.";
// What is held is the analysis, not the output. That is why the last paragraph can promise that
// the controls stay usable: Pitch, Formant and the others go on acting on the held pitch and
// envelope.
const juce::String resynthFreeze =
    "Resynth Freeze\n\n"
    "When enabled, the analysis of the input signal is frozen, holding the current pitch and "
    "spectral envelope to produce sustained vowels and other effects.\n\n"
    "All resynthesis controls remain adjustable while freeze is active.";
// Three texts share one feature: this one covers the interval, freezeRetrigger the switch that
// makes the interval matter, and freezeRetriggerSync its tie to the tempo. The first two name each
// other, so a new title for either control has to be carried into both.
const juce::String freezeRate = "Freeze Rate\n\n"
                                "Set how often a freeze is captured when Freeze Retrigger is enabled.";
const juce::String freezeRetrigger = "Freeze Retrigger\n\n"
                                     "When enabled, a new freeze is captured at the interval set by Freeze Rate.";
// Tied to the tempo, an interval is counted in beats rather than in fixed time. At 120 BPM a beat
// lasts 60 / 120 = 0.5 s and at 60 BPM it lasts 1 s, so the same setting captures half as often at
// the slower tempo.
const juce::String freezeRetriggerSync = "Freeze Retrigger Sync\n\n"
                                         "When enabled, the Freeze Retrigger rate is synchronized to the host tempo.";
// The sign comes from TVKGlyphs, so the literal is cut around it. The result reads "within a", a
// blank, the sign and "100-cent range": the blank is the last character of the first piece, and
// none follows the sign. As 100 cents make one semitone, the described scale reaches a semitone to
// each side of the target.
const juce::String retuneDisplay =
    "Retune Display\n\n"
    "View the current retuned note after pitch correction has been applied.\n\n"
    "The center shows the current note name. On either side, indicators show how far the note is "
    "from the target pitch within a " +
    TVKGlyphs::plusMinus + "100-cent range. Use this to visualize how the retune controls affect the sound.";
// Amount and Speed are described as working in series: Amount sets how far the pitch is to be
// corrected, and Speed how fast it gets there. With a slow speed a short note can end before the
// correction has arrived, which is the reason for the warning in the last sentence.
const juce::String retuneAmount =
    "Retune Amount\n\n"
    "Set how much pitch correction is applied.\n\n"
    "At 100%, notes are corrected to their target pitch. At 0%, there is no correction, and the "
    "original pitch passes through. The applied amount is then smoothed by Retune Speed, so Retune "
    "Amount will have little effect at slower speed settings.";
const juce::String retuneSpeed =
    "Retune Speed\n\n"
    "Adjust how quickly pitch correction is applied. \n\n"
    "Slower settings result in more gradual correction, allowing more of the original pitch to pass "
    "through at note onsets. Very fast settings produce hard-tuning effects.";
// This switch decides which of two other texts applies. While it is off, retuneSpeed describes the
// active control; while it is on, retuneGlideTime does. A change to the switch's behaviour
// therefore touches all three texts.
const juce::String retuneGlide =
    "Retune Glide\n\n"
    "When enabled, Retune Speed is replaced by Retune Glide Time, which adds synthetic portamento "
    "between notes, similar to a traditional synthesizer. \n\n"
    "Longer times produce more pronounced glides, while shorter times keep transitions tight.";
const juce::String retuneGlideTime =
    "Retune Glide Time\n\n"
    "Adjust how quickly one pitch glides to another whenever the note changes, similar to glide "
    "controls on synthesizers.\n\n"
    "0 ms produces hard-tuning, while higher values create intense portamento effects.";
// In scale degrees the size of an interval depends on the note it starts from. In C major an
// offset of 2 takes C to E, 4 semitones, but D to F, 3 semitones. The Chromatic case has no such
// variation, so the text has to name both units, as resynthPitch does.
const juce::String voiceInterval =
    "Voice Interval\n\n"
    "Set the interval offset of the voice relative to the base retuned pitch.\n\n"
    "This is set in semitones in Chromatic mode and in scale degrees when other scale types are "
    "selected.";
// No unit is named because an octave is the same distance in both scale modes: 12 semitones, or 7
// degrees of a seven-note scale.
const juce::String voiceOctave = "Voice Octave\n\n"
                                 "Shift the voice up or down by one octave.\n\n"
                                 "This provides a wider pitch range and enables easy octave stacking.";
// The bullet glyph brings no blank with it, so each item's literal opens with one, and the line
// break that ends an item starts the next on its own line. The " Fixed:" literals and the closing
// paragraph are adjacent and become one operand before any plus is applied, so they need no plus
// between them.
const juce::String tuningMode =
    "Tuning Mode\n\n"
    "Each voice can use one of two tuning modes.\n\n" +
    TVKGlyphs::bullet + " Track: The tuning controls remain relative to the pitch tracking.\n" + TVKGlyphs::bullet +
    " Fixed: Locks the voice to a fixed note, ignoring pitch tracking.\n\n"
    "Fixed tuning is useful for creating static notes and chords, which can then be modulated to "
    "build sequences independent of the input pitch.";
const juce::String voicePan =
    "Voice Pan\n\n"
    "Set the stereo panning of the voice to create spatial effects and improve separation between "
    "voices.";
const juce::String voiceLevel =
    "Voice Level\n\n"
    "Adjust the volume of the currently selected voice. \n\n"
    "Use this to achieve the desired balance between voices, or modulate it to create rhythmic "
    "effects.";
// Covers two uses of the same graphic: reading the modelled filter, and drawing a custom one on
// top. The six spectrum texts that follow describe the controls this one points to, so a renamed
// Spectrum control may need an edit here as well.
const juce::String resynthResponse =
    "Resynth Response\n\n"
    "View the vocal-modeling filter used to resynthesize the input signal.\n\n"
    "You can also create a custom Spectrum filter by clicking directly on the response graphic or by "
    "using the Spectrum Control Bar, which appears on hover. After creating a filter shape, adjust "
    "or modulate it with the Spectrum Controls.";
const juce::String spectrumRandomize = "Spectrum Randomize\n\n"
                                       "Create a random filter shape.\n\n"
                                       "Use this to quickly explore interesting filter shapes.";
const juce::String spectrumSettings =
    "Spectrum Settings\n\n"
    "Access options to reset, load basic filter shapes, and invert the current filter response.";
const juce::String spectrumShift =
    "Spectrum Shift\n\n"
    "Move the entire filter up or down in frequency, similar to a standard filter's cutoff control.";
const juce::String spectrumScale =
    "Spectrum Scale\n\n"
    "Control the intensity of the filter's gain changes.\n\n"
    "At 0%, the filter has no effect, while at 200%, it exaggerates the response, pushing it toward "
    "extremes.";
const juce::String spectrumTilt =
    "Spectrum Tilt\n\n"
    "Adjust the balance between low and high frequencies, tilting the filter toward brighter or "
    "darker sounds.";
// Going by the two texts, a bypass and a spectrumScale of 0% both leave the filter without effect.
// The bypass is a switch that leaves the Scale setting where it was, which makes it the quicker
// way to compare with and without the filter.
const juce::String spectrumBypass = "Spectrum Bypass\n\n"
                                    "Enable or disable the spectrum filter.";

// Top bar, preset browser and output section
// Top bar:
const juce::String tooltipMode = "Tooltip Mode\n\n"
                                 "When active, hovering over a control will display its tooltip.";
// "User" is the name of a preset group as the user reads it. It also appears in saveCurvePreset
// and in the list of effectDropdown, so a new name for the group has to be entered in all of them.
const juce::String savePreset = "Save Preset\n\n"
                                "Save the current settings as a preset in the User folder.";
// The private-use character has no meaning of its own in Unicode. In any font that lacks this
// particular glyph it shows as a blank, a box or something unrelated, so this text should be drawn
// with the editor's UI font and not be copied to a place that uses another.
const juce::String randomPreset = "Random Preset\n\n"
                                  "Randomly select a preset from the entire preset library.\n\n" +
                                  TVKGlyphs::privateUseE131 +
                                  " Be sure to save your current preset before randomizing.";
// Preset browser:
const juce::String browserView = "Browser View\n\n" + TVKGlyphs::bullet +
                                 " Packs: Browse preset packs that are organized by \n"
                                 "   instrument and style.\n\n" +
                                 TVKGlyphs::bullet + " Tags: Filter all presets with a selection of tags.";
// Output section:
const juce::String mainOutputGain =
    "Output Gain\n\n"
    "Adjust the gain at the very end of the effect's processing chain. This can be useful for "
    "compensating for gain changes or creative effects.";
// Two of the three states are identified by a colour name alone, so a change of the colour scheme
// reaches into this text. The long items are wrapped by hand: a line break, then three blanks
// typed into the literal, the same characters as TVKGlyphs::indent. After changing words in an
// item, move its break too, because it stays where it was typed whatever the width of the display.
const juce::String softClipLimiter =
    "Soft Clip Limiter\n\n"
    "Enable a soft clipping \"glue\" limiter that prevents output levels above 0 dB:\n\n" +
    TVKGlyphs::bullet + " Off: The limiter is disabled.\n\n" + TVKGlyphs::bullet +
    " Purple: Gentle limiting and saturation. This style is useful \n"
    "   for preventing overs while maintaining a smoother sound.\n\n" +
    TVKGlyphs::bullet +
    " Orange: Punchy soft clipping. This style is great for more \n"
    "   aggressive sounds.";

// Modulation editors, sliders and toolbar
// Curve modulator:
const juce::String curveEditor =
    "Curve Editor\n\n"
    "Use the curve editor to create a custom modulation signal.\n\n"
    "When the mouse tool is selected, you can click and drag to select multiple points.\n\n"
    "Additionally, the following key commands are available:\n\n" +
    TVKGlyphs::bullet + " Move Off Grid: Hold down shift while dragging on a point.\n\n" + TVKGlyphs::bullet +
    " Straighten Curve: Shift-click on a line or selection.\n\n" + TVKGlyphs::bullet +
    " Move Segment: Control-click and drag on a line.\n\n" + TVKGlyphs::bullet +
    " Delete Selection: Press \"Backspace\" on your keyboard.\n\n" + TVKGlyphs::bullet +
    " Delete Point: Double-click on an existing point.";
const juce::String curveRate = "Curve Rate\n\n"
                               "Adjust the modulator's rate.";
// RATE refers to the control described by curveRate. Synchronised, a cycle of one beat at 120 BPM
// lasts 0.5 s and follows the host when the tempo changes; unsynchronised, its length stays as
// set.
const juce::String rateSync = "Rate Sync\n\n"
                              "Enable BPM synchronization for RATE.";
// Worded for "the modulator" because the morphing LFO shows it too, so a remark about curves would
// be out of place there. The envelope follower has its own text, followerLevel, since that one
// promises attenuation alone and leaves inversion to invertLevel.
const juce::String modulatorLevel =
    "Level\n\n"
    "Adjust the level of the modulator.\n\n"
    "This can be used to attenuate and invert the output signal, allowing for adjustment wherever it "
    "is being used.";
// The chain is evaluated from left to right. The first plus joins a literal to a juce::String, so
// from there on the left side is a juce::String and a further literal can be added. A plus
// directly between two literals at the head of the chain would not compile, as it would add two
// pointers. The LFO shows this text as well, which is why it speaks of the modulator in general.
const juce::String triggerMode = "Trigger Mode\n\n"
                                 "Choose how the modulator responds to incoming MIDI notes:\n\n" +
                                 TVKGlyphs::bullet + " Free: The modulator will not respond to MIDI and will\n" +
                                 TVKGlyphs::indent + "instead be synced to the DAW's timeline position.\n\n" +
                                 TVKGlyphs::bullet + " Trigger: The modulator will be triggered by incoming MIDI\n" +
                                 TVKGlyphs::indent + "and loop continuously after being triggered.\n\n" +
                                 TVKGlyphs::bullet + " One-Shot: The modulator will be triggered by incoming\n" +
                                 TVKGlyphs::indent + "MIDI and will only play through once each time a note is\n" +
                                 TVKGlyphs::indent + "played.";
const juce::String shapeToolSlope = "Shape Tool Slope\n\n"
                                    "Adjust the shape of the currently selected tool.";
// The single line break inside the sentence forces a new line at that spot, whatever the width of
// the display. It also separates the two words, so no blank is needed before it. snapToGrid and
// followerSync are broken the same way; rewording such a sentence means choosing the break again.
const juce::String invertShapeTools = "Invert Shape Tools\n\n"
                                      "When active, the shape tools will be inverted,\n"
                                      "providing even more options.";
// The groups differ in how a span is split. Eight parts come from repeated halving and are
// Standard, three parts make a triplet, and five or seven parts fit neither grid and fall under
// Odd. The last item is wrapped by hand with three blanks typed into the literal.
const juce::String horizontalGridDivision =
    "Horizontal Grid Division\n\n"
    "Choose how the Curve Editor is rhythmically divided:\n\n" +
    TVKGlyphs::bullet + " Standard: Grid divisions that are divisible by two.\n\n" + TVKGlyphs::bullet +
    " Triplet: Grid divisions that fit onto a triplet grid.\n\n" + TVKGlyphs::bullet +
    " Odd: Grid divisions that do not fit on a standard or \n"
    "   triplet grid.";
// A case for pitch: if the modulation spans 12 semitones, 12 vertical divisions put the grid lines
// one semitone apart, so a snapped point lands on a whole semitone. With 8 divisions the lines
// would be 1.5 semitones apart.
const juce::String verticalGridDivision =
    "Vertical Grid Division\n\n"
    "Choose how the Curve Editor's modulation level is divided.\n\n"
    "This can be useful for snapping the Curve to precise values that might be needed for tasks such "
    "as pitch modulation.";
const juce::String undo = "Undo\n\n"
                          "Undo previous changes to the Curve editor.";
const juce::String redo = "Redo\n\n"
                          "Redo previous changes to the Curve editor.";
const juce::String clearCurve = "Clear Curve\n\n"
                                "Reset the current Curve shape.";
// The headings LFO, Sequenced and Ramps have no glyph of their own, so each sits at the tail of
// the literal before it. The literal that begins with " Chaos:" also carries the empty line and
// "Sequenced". To add an item after Chaos, split that literal in front of the empty line, or the
// new item ends up under the next heading. Items of one group are separated by a single line
// break, groups by an empty line.
const juce::String randomizeCurve = "Randomize Curve\n\n"
                                    "Generate different types of modulation shapes.\n\n" +
                                    TVKGlyphs::sun +
                                    " Right-click to select a specific randomization type.\n\n"
                                    "Try changing the Curve's grid sizes to adjust how the shapes are generated.\n\n"
                                    "LFO\n" +
                                    TVKGlyphs::bullet + " Smooth: Shapes that are similar to sine waves.\n" +
                                    TVKGlyphs::bullet + " Linear: Shapes that are similar to triangle waves.\n" +
                                    TVKGlyphs::bullet +
                                    " Chaos: Complex shapes that are not always on the grid.\n\n"
                                    "Sequenced\n" +
                                    TVKGlyphs::bullet + " Steps: Step sequencer patterns.\n" + TVKGlyphs::bullet +
                                    " Segments: A combination of steps and linear ramps.\n" + TVKGlyphs::bullet +
                                    " Gates: Sequences for turning signals on and off.\n\n"
                                    "Ramps\n" +
                                    TVKGlyphs::bullet + " Ramp Down: Stab and downward sweeping shapes.\n" +
                                    TVKGlyphs::bullet + " Ramp Up: Pumping and upward sweeping shapes.";
// The grid meant here is the one set by horizontalGridDivision and verticalGridDivision.
// curveEditor names Shift as the key for moving a point off the grid during a drag, so a change of
// that behaviour concerns both texts.
const juce::String snapToGrid = "Snap To Grid\n\n"
                                "When active, all edits will snap to\n"
                                "the horizontal and vertical grid.";
const juce::String saveCurvePreset = "Save Curve Preset\n\n"
                                     "Save the current Curve shape as a User preset.";
// Envelope follower:
const juce::String attackTime =
    "Attack Time\n\n"
    "Set the amount of time it takes for the envelope follower to reach the maximum level of the "
    "input signal.";
const juce::String releaseTime =
    "Release Time\n\n"
    "Set the amount of time it takes for the envelope follower to return to a lower value when the "
    "input signal becomes quieter.";
// Has the same title as modulatorLevel but a different body. Titles are not unique in this
// namespace, so a title cannot serve as a key for finding a text; the object's name has to.
const juce::String followerLevel =
    "Level\n\n"
    "Adjust the level of the modulator.\n\n"
    "This can be used to attenuate the output signal, allowing for adjustment wherever it is being "
    "used.";
// With the follower inverted, a louder input pushes the modulated parameter down instead of up.
// Applied to a level, that is ducking, which explains the example in the text.
const juce::String invertLevel =
    "Invert Level\n\n"
    "When activated, the envelope follower will be inverted, making it easier to use for ducking "
    "effects.";
const juce::String followerSync = "Follower Sync\n\n"
                                  "Enable BPM synchronization for the envelope\n"
                                  "follower's attack and release.";
// The options are points along one signal path. A module's sound can be taken before its Level
// control (Pre Level) or after it (Post Level); the sources are then summed, which is Engine Out,
// and that sum goes on to the Effects rack. Lowering a module's Level therefore weakens a Post
// Level follower and leaves a Pre Level one unchanged. Sidechain stands outside this path.
const juce::String followerSource =
    "Follower Source\n\n"
    "Choose which sound source(s) the envelope should follow.\n\n"
    "The Engine Out option will use the final polyphonic output of all sound sources after they are "
    "summed, but before they pass through the Effects rack.\n\n"
    "Individual sound source options can be used to create dynamic effects between modules. The Post "
    "Level options include the gain from the module's Level control, while the Pre Level options do "
    "not.\n\n"
    "A Sidechain option is also available for utilizing the plugin's sidechain input.";
// Morphing LFO (its level and trigger controls show modulatorLevel and triggerMode):
const juce::String lfoRate = "LFO Rate\n\n"
                             "Adjust the LFO Rate.";
// Snap is the switch described by shapeSnap, and the two texts tell the same rule from both sides:
// with it on, the control lands on one of the four shapes, and with it off, it can rest between
// them.
const juce::String lfoShape = "LFO Shape\n\n"
                              "Choose from sine, triangle, downward ramp, or square LFO shapes.\n\n"
                              "With Snap off, these shapes can be continuously morphed.";
const juce::String lfoRandomize = "LFO Randomize\n\n"
                                  "Adjust the amount of LFO randomization.\n\n"
                                  "Note that each waveform randomizes in a unique way.";
const juce::String shapeSnap = "Shape Snap\n\n"
                               "Enable snapping between LFO shapes.\n\n"
                               "When disabled, the LFO shapes are continuously morphed.";
const juce::String rateMode = "Rate Mode\n\n"
                              "Choose between different types of BPM synchronization for the LFO rate.";
// Free is one of the modes listed in triggerMode. An offset of a quarter cycle starts a sine at
// its peak instead of at its zero crossing. In a cycle of four beats that is the point the
// undelayed LFO reaches one beat later.
const juce::String lfoPhase =
    "Phase\n\n"
    "Adjust the phase offset of the LFO.\n\n"
    "This setting determines the starting point of the LFO when triggered. In Free mode, it adjusts "
    "the phase offset relative to the DAW's timeline position.";
const juce::String fade = "Fade\n\n"
                          "Set how quickly the LFO fades in or out.\n\n"
                          "A value of zero will result in no fade.";
// Modulation assignment and toolbar:
const juce::String modulationSlider =
    "Modulation Slider\n\n"
    "Adjust how much modulation is applied to the parameter by dragging the circular slider.\n\n"
    "Right-click to show options for bipolar modulation and update the modulation assignment.\n\n"
    "Drop another modulator onto this slider to modulate its depth.\n\n"
    "Depth modulation is the process of using a second modulator to affect the level of the first "
    "modulator. So, if you assign an LFO to a parameter and then drop a Macro onto the modulation "
    "slider, the Macro will now control how much modulation the LFO applies to the parameter.\n";
// The paragraph that explains depth modulation repeats the one in modulationSlider word for word,
// so an edit belongs in both. In its example the LFO is the primary modulator and this slider sets
// how far the Macro changes the LFO's depth. The Shift key reaches past the Macro to that first
// depth.
const juce::String depthModulationSlider =
    "Depth Modulation Slider\n\n"
    "Adjust the amount of depth modulation being applied to the primary modulator by dragging the "
    "circular slider.\n\n"
    "Depth modulation is the process of using a second modulator to affect the level of the first "
    "modulator. So, if you assign an LFO to a parameter and then drop a Macro onto the modulation "
    "slider, the Macro will now control how much modulation the LFO applies to the parameter.\n\n"
    "To adjust the original modulation as if there were no depth modulation assigned, hold down the "
    "shift key and drag the modulation slider.\n\n"
    "Right-click to show options for bipolar modulation and update the modulation assignment.";
// A title alone, without an empty line or a body. Code that splits a text at its first empty line
// has to cope with finding none here, and also in the effect descriptions, where the single
// paragraph is not a title.
const juce::String viewModulationConnections = "View Modulation Connections";
// The sun glyph sets off a tip, as it does in randomizeCurve; the blank after it comes from the
// literal. The tip is a shortcut to the bipolar option that modulationSlider offers through a
// right-click, so the two texts should agree on what bipolar assignments can do.
const juce::String dragAndDropModulation =
    "Drag and drop modulation\n\n"
    "To assign modulation, simply drag the modulator's circular icon and drop it onto the desired "
    "knob or slider.\n\n" +
    TVKGlyphs::sun + " Hold down the Shift and Alt keys while dragging to create a bipolar modulation assignment.";
const juce::String modulatorType = "Modulator Type\n\n"
                                   "Choose from a variety of modulator types for this slot.\n\n"
                                   "Changing the type will preserve all existing modulation assignments.";

// Chorus, distortion, delay and ring-shift panels
// Chorus:
const juce::String chorusVoices = "Voices\n\n"
                                  "Set the number of modulated delay voices.\n\n"
                                  "More voices create a denser, more complex modulation.";
// The remark on phase cancellation follows from mixing a signal with a late copy of itself. A copy
// 1 ms late cancels at 500 Hz, then at 1500 and 2500 Hz, which is heard as a hollow tone. At 20 ms
// the first gap is at 25 Hz and the gaps are 50 Hz apart, so the copy is heard more as a separate
// voice.
const juce::String chorusSize =
    "Size\n\n"
    "Set the modulation delay-time range.\n\n"
    "Larger values increase detuning and separation from the dry signal; smaller values produce a "
    "tighter sound with more audible phase cancellation.";
// The title Feedback is shared with delayFeedback and shifterFeedback, but the bodies tell
// different things: resonance and detuning here, repeats for the delay, noisy textures for the
// shifter. The effect's name at the start of the object name is what keeps them apart, so check it
// when wiring a panel.
const juce::String chorusFeedback =
    "Feedback\n\n"
    "Feed a portion of the modulated signal back into the input, adding resonant, detuned delay "
    "effects.";
const juce::String chorusWidth =
    "Width\n\n"
    "Control the stereo spread of the modulated voices.\n\n"
    "Higher values widen the chorus's stereo image; lower values preserve the original stereo image.";
const juce::String chorusRate =
    "Rate\n\n"
    "Set the modulation speed.\n\n"
    "Slow rates provide gentle movement; faster rates create shimmering or warbling effects.";
// Distortion:
const juce::String distortionDrive =
    "Drive\n\n"
    "Adjust the amount of gain applied before distortion.\n\n"
    "Lower values produce more subtle saturation, while higher values produce more intense "
    "distortion. Drive also interacts with both Crush and Bias in interesting ways.";
const juce::String distortionCrush =
    "Crush\n\n"
    "Introduces additional nonlinear processing that can cause dropouts and additional compression.\n\n"
    "Higher settings can produce unpredictable effects, especially when combined with higher Drive "
    "and Bias.";
// A distortion curve that treats the positive and negative halves alike turns a 100 Hz sine into
// odd harmonics, 300 and 500 Hz and so on. Asymmetry brings in the even ones, 200 and 400 Hz,
// which is the link the text makes between Bias and a tube-like sound.
const juce::String distortionBias =
    "Bias\n\n"
    "Applies asymmetry to the distortion curve, adding more even-order harmonics similar to analog "
    "tubes.\n\n"
    "Ideal for warmer saturation at lower Drive settings or overdriven tube behavior at higher Drive "
    "settings.";
const juce::String distortionTone =
    "Tone\n\n"
    "Tilts the frequency balance toward higher or lower frequencies to adjust the harmonic balance "
    "and color of the distortion.";
const juce::String distortionFilterFrequency =
    "Filter Frequency\n\n"
    "Set the center frequency of the band-pass filter where the distortion is most pronounced.";
const juce::String distortionFilterWidth =
    "Filter Width\n\n"
    "Adjusts the bandwidth around the Filter Frequency. \n\n"
    "Narrow settings isolate the distortion to a small band; wider settings let more of the original "
    "signal through, producing more harmonic content.";
// Delay:
const juce::String delayTime = "Time\n\n"
                               "Control the delay time in seconds or BPM-synced values.";
// The Time control is read in two units. At 120 BPM an eighth note and 0.25 s are the same delay;
// when the tempo drops to 60 BPM, the eighth note becomes 0.5 s while the value in seconds stays.
const juce::String delayTimeSync = "Time Sync\n\n"
                                   "Toggle between BPM-synced values and seconds when setting Time.";
// Each pass through the delay line scales the signal again. With a feedback gain of 0.5 the
// repeats fall to 0.5, 0.25 and 0.125; with a gain close to 1 they hardly fall, which is what the
// text calls near-infinite.
const juce::String delayFeedback =
    "Feedback\n\n"
    "Set how much of the delayed signal is fed back into the delay line.\n\n"
    "Higher values increase repeats and can reach near-infinite delays at extreme settings.";
// Low settings are described as stereo and not as mono: both channels then get the same delay
// time, but each still carries its own signal. The width comes from the time offset between them.
const juce::String delayWidth =
    "Width\n\n"
    "Adjust the stereo spread of the delayed signal by applying a slight time offset between "
    "channels.\n\n"
    "Higher values create wide, immersive echoes; lower values produce stereo delays with identical "
    "time settings.";
const juce::String delayFilterFrequency =
    "Filter Frequency\n\n"
    "Set the center frequency of the band-pass filter where the delay is most pronounced.";
const juce::String delayFilterWidth =
    "Filter Width\n\n"
    "Adjust the bandwidth around the Filter Frequency.\n\n"
    "Narrow settings isolate the delay to a small band; wider settings let more of the original "
    "signal through, producing a wider frequency response.";
const juce::String delayDuckingDepth = "Ducking Depth\n\n"
                                       "Adjust how much ducking is applied to the delayed signal.\n\n"
                                       "0% results in no ducking.";
// Depends on delayDuckingDepth: at a depth of 0% there is no ducking, so this time has nothing to
// act on.
const juce::String delayDuckingTime =
    "Ducking Time\n\n"
    "Set how quickly ducking engages after the input plays. \n\n"
    "Short times produce immediate reductions; longer times yield smoother, more gradual transitions.";
// Ring shift:
const juce::String shiftMode = "Shift Mode\n\n"
                               "Selects the type of processing applied to the signal.\n\n" +
                               TVKGlyphs::bullet +
                               " Freq Shift: Applies linear frequency shifting to the signal. At higher\n"
                               "   shift amounts, it moves the sound up or down in frequency and\n"
                               "   alters harmonic relationships, often producing inharmonic results.\n"
                               "   At lower amounts, mixing with the dry signal can create\n"
                               "   barber-pole phasing.\n\n" +
                               TVKGlyphs::bullet +
                               " Ring Mod: Multiplies the input signal by a sine oscillator, generating\n"
                               "   sidebands above and below the original frequencies. At higher\n"
                               "   frequencies, this produces complex, often inharmonic tones useful\n"
                               "   for metallic or bell-like effects. At lower frequencies, it can produce\n"
                               "   tremolo or auto-panning, though amplitude modulation is often\n"
                               "   better suited for these tasks.\n\n" +
                               TVKGlyphs::bullet +
                               " Amp Mod: Modulates the signal's amplitude with an internal\n"
                               "   oscillator, generating sidebands above and below the original\n"
                               "   frequencies while preserving more of the original input than ring\n"
                               "   modulation. At higher frequencies, it produces rich harmonic\n"
                               "   effects. At lower frequencies, it can create tremolo or\n"
                               "   auto-panning.";
// Negative values have a meaning because a frequency shift has a direction: 440 Hz becomes 540 Hz
// at +100 Hz and 340 Hz at -100 Hz. Ring modulation at 100 Hz gives both 340 and 540 Hz. Near zero
// the oscillator is slow enough to be heard as movement; at 0.5 Hz one cycle lasts 2 s, hence the
// mention of tremolo and auto-pan.
const juce::String shifterFrequency =
    "Frequency\n\n"
    "Sets the internal modulation oscillator frequency. \n\n"
    "Higher absolute values (positive or negative) produce more intense shifting and harmonic "
    "effects, while values near zero produce slower phaser, tremolo, and auto-pan effects.";
// Both units describe the speed of the same oscillator. A cycle of one beat at 120 BPM equals 2
// Hz, and the synced setting follows the tempo where the value in Hz does not.
const juce::String shifterFrequencySync = "Frequency Sync\n\n"
                                          "Toggle between BPM-synced values and Hz when setting Frequency.";
const juce::String shifterFeedback =
    "Feedback\n\n"
    "Feeds a portion of the output signal back into the input path.\n\n"
    "This increases resonance, intensifies harmonic distortion, and can lead to chaotic, noisy "
    "textures at high settings.";
const juce::String shifterFm =
    "FM\n\n"
    "Set how much the input signal frequency-modulates the internal oscillator, introducing "
    "additional harmonic complexity.\n\n"
    "Lower values produce saturation-like sounds, while higher values can result in full-on harmonic "
    "destruction.";
// With the oscillator half a cycle apart between the channels, one side rises while the other
// falls, which at a slow rate is heard as auto-pan. At audio rates the ear no longer follows the
// single cycles, so the text places the strongest effect at low Frequency settings.
const juce::String shifterPhase =
    "Phase\n\n"
    "Offset the stereo phase of the internal oscillator to create stereo width.\n\n"
    "While it can always be used to widen the stereo image, the effect is most pronounced at lower "
    "Frequency settings, where it can create stereo phasing and auto-pan effects.";

// Compressor, EQ, reverb and filter panels and the effects rack
// Multiband compressor:
const juce::String compressorAttack =
    "Attack\n\n"
    "Controls how quickly the compressor responds once the signal exceeds the threshold. \n\n"
    "Faster settings will more tightly control transients, while slower settings provide punchier "
    "and more transparent leveling.";
const juce::String compressorRelease =
    "Release\n\n"
    "Determines how quickly compression eases off after the signal drops below the threshold. \n\n"
    "Faster settings will produce louder pumping effects, while slower settings are more transparent "
    "but result in more overall gain reduction.";
const juce::String compressorDepth =
    "Depth\n\n"
    "Scales the intensity of compression across all bands. \n\n"
    "0% applies no compression; 200% exaggerates the per-band settings. This can be thought of as "
    "increasing or decreasing the ratio of all compressors at the same time.";
const juce::String compressorCrossoverFrequency =
    "Crossover Frequency\n\n"
    "Set the transition point between bands and target specific frequency ranges.";
const juce::String compressorBand =
    "Compressor Band\n\n"
    "Set the upward and downward compression parameters for a specific frequency band.\n\n"
    "Upward or downward compression can be disabled per band by Ctrl-clicking on the relevant part "
    "of the display.";
const juce::String compressorBandGain =
    "Band Gain\n\n"
    "Set the output gain of each compressor band individually.\n\n"
    "This is useful for balancing the level of each band after applying the desired amount of "
    "compression.";
// The number of bands decides how many crossover points exist: none for one band, one for two and
// two for three. compressorCrossoverFrequency therefore matters from two bands up.
// compressorDescription states the same maximum of 3, so another band would mean editing both
// texts.
const juce::String compressorBands = "Bands\n\n"
                                     "Selects the number of compression bands.\n\n" +
                                     TVKGlyphs::bullet + " 1-Band: Traditional full-spectrum compression.\n" +
                                     TVKGlyphs::bullet + " 2-Band: Splits the signal into low and high bands.\n" +
                                     TVKGlyphs::bullet + " 3-Band: Splits the signal into low, mid, and high bands.";
// EQ:
const juce::String eqSolo = "Solo\n\n"
                            "When active, the selected filter is soloed so you can hear its effect in isolation.";
// Describes one control moving another: the value set through eqFilterGain changes the effective Q
// that eqFilterQ describes. A user who sees the width of a band change without touching Q finds
// the reason here.
const juce::String eqAdaptiveQ =
    "Adaptive Q\n\n"
    "When active, each filter's Q is automatically adjusted based on its Gain setting. \n\n"
    "Boosts and cuts become narrower at higher levels and wider at lower levels for more musical "
    "results.";
const juce::String eqFilterBypass = "Filter Bypass\n\n"
                                    "Enable or disable the currently selected filter.";
const juce::String eqFilterType = "Filter Type\n\n"
                                  "Set the filter type for the currently selected filter.";
const juce::String eqFilterFrequency = "Filter Frequency\n\n"
                                       "Set the frequency for the currently selected filter.";
// Q is the centre frequency divided by the bandwidth. At 1000 Hz a Q of 2 covers about 500 Hz and
// a Q of 4 about 250 Hz, which is why higher values are called narrower.
const juce::String eqFilterQ =
    "Filter Q\n\n"
    "Controls the bandwidth and resonance of the filter. \n\n"
    "Lower values produce wider responses; higher values result in narrower, more surgical responses.";
// Names the peak and shelf types alone, so for another type chosen through eqFilterType the text
// makes no promise about Gain.
const juce::String eqFilterGain =
    "Filter Gain\n\n"
    "Adjusts the level of the peak or shelf filter to apply boosts or cuts to the selected range.";
// Reverb:
const juce::String reverbFilterFrequency =
    "Filter Frequency\n\n"
    "Set the center frequency of the band-pass filter where the reverb is most pronounced.";
// Repeats delayFilterWidth with the effect's name exchanged, and reverbFilterFrequency does the
// same with delayFilterFrequency. Edit them in step. The distortion's version ends on harmonic
// content instead of frequency response, so it is not a plain copy.
const juce::String reverbFilterWidth =
    "Filter Width\n\n"
    "Adjust the bandwidth around the Filter Frequency.\n\n"
    "Narrow settings isolate the reverb to a small band; wider settings let more of the original "
    "signal through, producing a wider frequency response.";
const juce::String reverbSize =
    "Size\n\n"
    "Set the perceived size of the virtual space's early reflections.\n\n"
    "Smaller values simulate intimate rooms; larger values simulate large halls and provide material "
    "for ambient textures.";
const juce::String reverbDecay = "Decay\n\n"
                                 "Set how long the reverb tail lasts. \n\n"
                                 "Short decays are tight and subtle. Long decays create lush, evolving spaces.";
const juce::String reverbModulation = "Modulation\n\n"
                                      "Apply movement to the reverb reflections, adding richness and depth. \n\n"
                                      "Useful for creating dreamy or slightly detuned effects.";
const juce::String reverbDuckingDepth = "Ducking Depth\n\n"
                                        "Adjust how much ducking is applied to the reverb.\n\n"
                                        "0% results in no ducking.";
// Has exactly the same characters as delayDuckingTime. They are separate objects, so a change of
// wording in one does not reach the other.
const juce::String reverbDuckingTime =
    "Ducking Time\n\n"
    "Set how quickly ducking engages after the input plays. \n\n"
    "Short times produce immediate reductions; longer times yield smoother, more gradual transitions.";
// Morphing filter:
const juce::String filterOrder = "Filter Order\n\n"
                                 "Choose how quickly frequencies are attenuated past the cutoff.\n\n" +
                                 TVKGlyphs::bullet +
                                 " 12 dB/octave: Produces a gentler roll-off for a more subtle effect.\n" +
                                 TVKGlyphs::bullet + " 24 dB/octave: Creates a steeper roll-off for tighter control.";
// Works together with the slope chosen in filterOrder. For a low-pass at 1 kHz, a tone at 4 kHz
// lies two octaves above the cutoff: it drops by about 24 dB at 12 dB/octave and by about 48 dB at
// 24 dB/octave.
const juce::String filterCutoff = "Cutoff\n\n"
                                  "Sets the filter's cutoff frequency, where attenuation begins.";
const juce::String filterResonance = "Resonance\n\n"
                                     "Sets the level of the peak at the cutoff frequency.\n\n"
                                     "0% produces no peak; higher values create an intensely resonant peak.";
const juce::String filterSpread =
    "Spread\n\n"
    "Offsets the cutoff between left and right channels to create super-wide filtering effects.";
const juce::String filterMorph =
    "Morph\n\n"
    "Smoothly interpolates between low-pass, band-pass, high-pass, and notch filter types.\n\n"
    "Use this to create expressive filter movement and tonal shifts.";
// Shared by every effect panel and slot row:
const juce::String effectInputGain = "Input Gain\n\n"
                                     "Adjust the gain sent into the effect.";
// The gain sits after the mix, so it scales the dry part along with the wet part. At an effectMix
// of 0% the effect itself is not heard, yet this control still changes the level. Because all
// effect panels share the text, it must not name a particular effect.
const juce::String effectOutputGain = "Output Gain\n\n"
                                      "Adjust the gain at the effect's output after it is mixed with the dry signal.";
const juce::String effectMix =
    "Effect Mix\n\n"
    "Adjust the balance between the dry (unprocessed) signal and the wet (processed) signal.\n\n"
    "At 0%, only the dry signal passes through. At 100%, only the wet signal is heard.";
const juce::String effectBypass = "Bypass\n\n"
                                  "Toggle the effect on or off.";
// The words before the colons are the menu entries as the user reads them, so a renamed entry has
// to be renamed here too. Each item but the last ends in a single line break, which keeps the list
// compact.
const juce::String effectDropdown =
    "Effect Dropdown\n\n"
    "View key effect slot options and load or save presets.\n\n" +
    TVKGlyphs::bullet + " Factory: Browse factory presets created by our team.\n" + TVKGlyphs::bullet +
    " User: Access the Default preset and other presets you have saved.\n" + TVKGlyphs::bullet +
    " Save Preset: Save the current settings as a new preset.\n" + TVKGlyphs::bullet +
    " Show Presets: Reveal the effect's preset folder on your computer.\n" + TVKGlyphs::bullet +
    " Swap Effect: Replace the current effect with another effect type.\n" + TVKGlyphs::bullet +
    " Remove Effect: Delete the loaded effect, clearing its settings.";
// Bypass exists at three levels, each with its own text: a single filter in eqFilterBypass, a
// single effect in effectBypass, and the whole rack here. Keep the scope in the wording, since it
// is what tells them apart.
const juce::String effectsRackBypass = "Effects Rack Bypass\n\n"
                                       "Enable or disable the entire effects rack.";
// Untitled effect descriptions, by effect node type from 8 (delay) to 15 (ring shift):
const juce::String delayDescription =
    "Delay adds echoes, rhythmic patterns, and spacious textures. It includes a band-pass filter, "
    "ducking, and stereo width controls, making it suitable for everything from tight slapback "
    "effects to evolving ambient trails.";
// Second in the numbering given above, so type 9. Reverb follows as 10, chorus 11, equalizer 12,
// filter 13, compressor 14 and ring shift 15. These are separate objects and not elements of an
// array, so their order here documents the numbers and selects nothing.
const juce::String distortionDescription =
    "Distortion is an analog-inspired harmonic processor that can produce everything from warm "
    "saturation to broken tube-style distortion. It also includes filtering and tone controls for "
    "precise control of the effect's color and frequency range.";
const juce::String reverbDescription =
    "Reverb provides reverberation effects ranging from natural rooms to endless ambient spaces, "
    "adding depth and dimensionality to your sound. Flexible tonal shaping and dynamic controls help "
    "it sit in a mix, and it can also serve as a creative tool for spatial effects.";
// The limit of 4 copies is stated here, while chorusVoices speaks of the number of voices without
// giving a maximum. A different limit in the effect means updating this text.
const juce::String chorusDescription =
    "Chorus creates lush unison effects by layering up to 4 time and pitch-modulated copies of the "
    "input, mimicking multi-voice ensembles to add density and stereo width. It ranges from smooth "
    "and natural to over-the-top detuned feedback.";
// Solo and Adaptive Q are the titles of eqSolo and eqAdaptiveQ and have to stay spelled alike. The
// maximum of four filters is another fact that must follow the effect.
const juce::String eqDescription =
    "Equalizer is an essential parametric EQ with up to four flexible filters to balance and enhance "
    "the input signal. Advanced tools like Solo and Adaptive Q streamline workflow and expand "
    "creative possibilities.";
const juce::String filterDescription =
    "Filter is a multi-mode morphing filter with multiple slope options and stereo control. It can "
    "handle simple filtering, but it really shines when combined with modulation to create dynamic "
    "filter movement, making it a powerful tool for sound design, mixing, and performance.";
const juce::String compressorDescription =
    "Compressor is a flexible dynamics processor for single or multi-band operation. With up to 3 "
    "bands of upward and downward compression, it provides precise control across the spectrum, from "
    "subtle enhancement to over-the-top effects.";
// The three processes named first correspond to the Freq Shift, Ring Mod and Amp Mod items of
// shiftMode. That text explains each in detail, so a new mode needs an item there and a mention
// here.
const juce::String shifterDescription =
    "Shifter provides stereo frequency shifting, ring modulation, and amplitude modulation with "
    "feedback and FM. It can create inharmonic, robotic effects, distinctive harmonic distortion, "
    "barber-pole phasing, auto-pan, and more.";

// Keyboard panel, dry/wet area and global mode
// Keyboard panel:
const juce::String keyboardInputGain = "Input Gain\n\n"
                                       "Adjust the input level before it is processed by the resynthesis engine.\n\n"
                                       "This is included when locking the keyboard panel.";
// The position before pitch detection is the point of this control. Noise removed at this stage
// cannot be mistaken for a note, whereas a gate placed after the detector would silence the sound
// but leave stray pitches in the tracking.
const juce::String inputGate =
    "Input Gate\n\n"
    "Set the amount of gating applied to the input signal before any pitch detection or processing, "
    "which helps remove unwanted noise that may cause unstable pitch detection and other artifacts.\n\n"
    "This is included when locking the keyboard panel.";
// The closing sentence is repeated word for word in other texts of the keyboard panel and refers
// to the switch described by presetLocking. When a control joins or leaves the lock, the sentence
// has to be added to or taken from its text by hand.
const juce::String gateSpeed = "Gate Speed\n\n"
                               "Set how quickly the gate responds to changes in the input signal.\n\n"
                               "This is included when locking the keyboard panel.";
// Latency grows for low ranges because a detector has to see the waveform repeat before it can
// measure the period. One cycle lasts 20 ms at 50 Hz but 2 ms at 500 Hz. The suggested range is
// identified by its colour, so a new colour for that marker changes this text as well.
const juce::String pitchDetectorRange =
    "Pitch Detector Range\n\n"
    "Set the operating range of the pitch detector. This determines the range of notes that can be "
    "tracked, and matching it to your input can reduce pitch flutter and other tracking artifacts.\n\n"
    "This also affects detection latency: lower ranges require more latency, while higher ranges "
    "require less.\n\n"
    "The currently suggested range is indicated in purple.\n\n"
    "This is included when locking the keyboard panel.";
// Moving A4 moves the other notes by the same ratio, so the intervals between them stay. Going
// from 440 to 442 Hz raises everything by about 8 cents, less than a tenth of a semitone.
const juce::String referenceFrequency = "Reference Frequency\n\n"
                                        "Set the reference frequency for A4 to match different tuning standards.";
const juce::String scaleRoot = "Scale Root\n\n"
                               "Select the root note used for pitch correction and harmonization.\n\n"
                               "This is included when locking the keyboard panel.";
// Type and root define the set of notes together. Major on D gives D, E, F sharp, G, A, B and C
// sharp; the same type on E moves the whole pattern up by two semitones. Offsets in scale degrees,
// as in voiceInterval, are counted along this set.
const juce::String scaleType = "Scale Type\n\n"
                               "Select the scale used for pitch correction and harmonization.\n\n"
                               "This is included when locking the keyboard panel.";
const juce::String presetLocking =
    "Preset Locking\n\n"
    "When enabled, all controls on the keyboard panel preserve their current settings between "
    "presets.";
// Dry/wet area:
const juce::String dryRetuning =
    "Dry Retuning\n\n"
    "When enabled, pitch correction is applied to the dry input signal in addition to the internal "
    "resynthesis engine.\n\n"
    "This helps keep the signals harmonically aligned so they sound more cohesive.";
// The balance for the resynthesis engine as a whole; effectMix describes the same kind of control
// for a single effect. When dryRetuning is on, the dry side meant here is the pitch-corrected
// input and not the untouched one.
const juce::String dryWet = "Dry Wet\n\n"
                            "Set the balance between the dry input signal and the resynthesized signal.";
// Main view:
const juce::String globalMode =
    "Global Mode\n\n"
    "Configure how the resynthesis engine operates and how it responds to additional inputs such as "
    "MIDI and sidechain audio.\n\n" +
    TVKGlyphs::bullet +
    " Pitch Track: Resynthesizes the input using automatic pitch\n"
    "   detection and retunes it to the scale defined by the currently\n"
    "   selected notes on the keyboard panel. The selected root note\n"
    "   and scale type influence harmonization.\n\n" +
    TVKGlyphs::bullet +
    " MIDI Track: Works the same way as Pitch Track mode, but the\n"
    "   available notes for retuning are defined by MIDI notes sent\n"
    "   to Orvia. The selected root note and scale type influence\n"
    "   harmonization.\n\n" +
    TVKGlyphs::bullet +
    " MIDI Instrument: Uses MIDI notes sent to Orvia to set pitch\n"
    "   directly, similar to playing a standard MIDI instrument.\n"
    "   This mode bypasses all retuning and harmonization, including\n"
    "   the selected root note and scale type.\n\n" +
    TVKGlyphs::bullet +
    " External: Applies vocal modeling to the sidechain input\n"
    "   instead of using the internal resynthesis engine. This\n"
    "   operates like a traditional vocoder and is ideal for\n"
    "   processing external audio sources.";
} // namespace TVKHelpText
