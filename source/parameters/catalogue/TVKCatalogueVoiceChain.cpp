/*
 * Fills in the voice-chain parameters by catalogue index. fillVoiceChainEntry first tests for the
 * block of sixteen oscillator rows, which fillOscillatorEntry computes from voice and row, and
 * otherwise searches a table that holds one row per remaining parameter. The result tells
 * makeParameterSpec whether the index belonged here at all. Mappings are appended, so the record's
 * list must start out empty.
 */
#include "parameters/catalogue/TVKCatalogueVoiceChain.h"

#include <array>

namespace TVKParameterCatalogue
{
namespace
{
using Converter = TVKCatalogueConverter;

constexpr int maxMappingsPerRow = 2;

struct VoiceChainRow
{
    // The search key, not a position in the table, so rows can be grouped by node and 1148 can
    // stand beside 62.
    int catalogueIndex;
    const char* shortName;
    const char* name;
    // Zero-based position in mappings; the freeze rate's 1 picks its synced divisions over free
    // time.
    int defaultMapping;
    int numMappings;
    std::array<TVKCatalogueMappingData, maxMappingsPerRow> mappings;
};

constexpr float retuneLongestSeconds = 0.25f;
constexpr float retuneDefaultSeconds = 0.025f;
constexpr float timeInvertedExponent = 1.204f;
// Used by both retune speed and glide time, so a change here alters the two together.
constexpr TVKCatalogueMappingData retuneTime { Converter::timeInvertedCurve, 0.0f,
                                               retuneLongestSeconds,         0.0f,
                                               timeInvertedExponent,         retuneDefaultSeconds };

// The default value comes first so that the usual 0 to 1 range needs one argument; fraction (0.0f,
// -1.0f, 1.0f) gives a signed range resting at 0.
constexpr TVKCatalogueMappingData fraction (float defaultValue, float start = 0.0f, float end = 1.0f)
{
    return { Converter::percent, start, end, 0.0f, 1.0f, defaultValue };
}

// Every voice-chain row but the sixteen carrier oscillator rows, which follow one rule per voice.
constexpr VoiceChainRow voiceChainRows[] {
    // Modulator input (node 23).
    { 56, "Gain", "Input Gain", 0, 1, { { { Converter::decibelNoSilence, -24.0f, 24.0f, 0.0f, 1.0f, 0.0f } } } },
    { 57, "Gate", "Input Gate", 0, 1, { { fraction (0.0f) } } },
    { 58, "Freeze", "Resynth Freeze", 0, 1, { { { Converter::generic, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f } } } },
    { 59,
      "Freeze Rate",
      "Resynth Freeze Rate",
      1,
      2,
      { { { Converter::time, 0.05f, 10.0f, 0.0f, 0.25f, 0.25f },
          { Converter::syncRate, 6.0f, 27.0f, 1.0f, 1.0f, 12.0f } } } },

    // Pitch detection (node 24); glide time was appended at the end of the catalogue.
    { 60, "Amount", "Retune Amount", 0, 1, { { fraction (1.0f) } } },
    { 61, "Speed", "Retune Speed", 0, 1, { { retuneTime } } },
    { 62,
      "Reference Note",
      "Retune Reference Note",
      0,
      1,
      { { { Converter::pitchReferenceHzToSemitone, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f } } } },
    { 1148, "Time", "Retune Glide Time", 0, 1, { { retuneTime } } },

    // Carrier timbre (node 26); breath was appended at the end of the catalogue.
    { 63, "Blur", "Resynth Blur", 0, 1, { { fraction (0.0f) } } },
    { 80, "Shape", "Resynth Shape", 0, 1, { { fraction (0.0f) } } },
    { 81, "Color", "Resynth Color", 0, 1, { { fraction (0.5f) } } },
    { 82, "Width", "Resynth Width", 0, 1, { { fraction (0.5f) } } },
    { 83,
      "Pitch",
      "Resynth Pitch",
      1,
      2,
      { { { Converter::scaleDegrees, -14.0f, 14.0f, 1.0f, 1.0f, 0.0f },
          { Converter::genericSigned, -24.0f, 24.0f, 1.0f, 1.0f, 0.0f } } } },
    { 84, "Detune", "Resynth Detune", 0, 1, { { fraction (0.0f) } } },
    { 1149, "Breath", "Resynth Breath", 0, 1, { { fraction (1.0f) } } },

    // Modulator processor (node 27) and LPC vocoder (node 28).
    { 85, "Formant", "Resynth Formant", 0, 1, { { { Converter::genericSigned, -12.0f, 12.0f, 0.0f, 1.0f, 0.0f } } } },
    { 86, "Shift", "Spectrum Shift", 0, 1, { { fraction (0.0f, -1.0f, 1.0f) } } },
    { 87, "Scale", "Spectrum Scale", 0, 1, { { fraction (1.0f, 0.0f, 2.0f) } } },
    { 88, "Tilt", "Spectrum Tilt", 0, 1, { { { Converter::percentScaledBipolar, -24.0f, 24.0f, 0.0f, 1.0f, 0.0f } } } },
    { 89, "Resolution", "Resynth Resolution", 0, 1, { { fraction (1.0f) } } },

    // Vocoder output (node 163).
    { 1146, "Output", "Global Output", 0, 1, { { { Converter::decibel, -60.0f, 24.0f, 0.0f, 1.0f, 0.0f } } } },
    { 1147, "Dry Wet", "Global Dry Wet", 0, 1, { { fraction (1.0f) } } },
};

// Carrier oscillators: four voices of Interval, Pan, OctaveTune and Weight from index 64.
constexpr int firstOscillatorIndex = 64;
constexpr int numVoices = 4;
// Together with numVoices this claims indices 64 to 79; the table above goes from 63 straight to
// 80 to leave room for them.
constexpr int rowsPerVoice = 4;

// The interval is held twice, once for each mapping of the Interval row, because the two mappings
// count in different units.
struct VoiceDefaults
{
    float intervalDegrees;
    float intervalSemitones;
    float octave;
};

// Each pair describes the same interval in a major scale: three degrees down is five semitones
// down, and two degrees up is four semitones up. The outer voices keep the root and move an octave
// down or up instead.
constexpr std::array<VoiceDefaults, numVoices> voiceDefaults {
    { { 0.0f, 0.0f, -1.0f }, { -3.0f, -5.0f, 0.0f }, { 2.0f, 4.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } }
};

void fillOscillatorEntry (TVKParameterSpec& spec, int voice, int row)
{
    constexpr int semitoneMapping = 1;
    constexpr float widestDegrees = 7.0f;
    constexpr float widestSemitones = 12.0f;
    constexpr float widestOctave = 2.0f;
    constexpr float largestWeight = 2.0f;

    // Indexed by the same row number as the switch below, so both have to keep one order.
    constexpr const char* shortNames[] { "Interval", "Pan", "Octave", "Level" };
    const auto& defaults = voiceDefaults[static_cast<size_t> (voice)];

    spec.shortName = shortNames[row];
    spec.name = "Voice " + juce::String (voice + 1) + " " + spec.shortName;

    switch (row)
    {
        case 0:
            // Scale degrees go in first and semitones second; semitoneMapping depends on that
            // order.
            spec.mappings.add (makeCatalogueMapping (
                { Converter::scaleDegrees, -widestDegrees, widestDegrees, 1.0f, 1.0f, defaults.intervalDegrees }));
            spec.mappings.add (makeCatalogueMapping ({ Converter::genericSigned, -widestSemitones, widestSemitones,
                                                       1.0f, 1.0f, defaults.intervalSemitones }));
            // Only this row has a choice of mappings; the other three leave defaultMapping
            // untouched.
            spec.defaultMapping = semitoneMapping;
            break;
        case 1:
            spec.mappings.add (makeCatalogueMapping ({ Converter::pan, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f }));
            break;
        case 2:
            spec.mappings.add (makeCatalogueMapping (
                { Converter::genericSigned, -widestOctave, widestOctave, 1.0f, 1.0f, defaults.octave }));
            break;
        // Row 3, the level. The caller's remainder cannot exceed 3, so no other value arrives
        // here.
        default:
            spec.mappings.add (makeCatalogueMapping (fraction (1.0f, 0.0f, largestWeight)));
            break;
    }
}
} // namespace

bool fillVoiceChainEntry (TVKParameterSpec& spec, int catalogueIndex)
{
    const auto oscillatorRow = catalogueIndex - firstOscillatorIndex;

    // Index 70 gives 6, which is voice 6 / 4 = 1 and row 6 % 4 = 2, named "Voice 2 Octave".
    // Smaller indices such as 63 turn negative, fail the test and go on to the table.
    if (juce::isPositiveAndBelow (oscillatorRow, numVoices * rowsPerVoice))
    {
        fillOscillatorEntry (spec, oscillatorRow / rowsPerVoice, oscillatorRow % rowsPerVoice);
        return true;
    }

    for (const auto& row : voiceChainRows)
    {
        // Indices are taken to be unique: the first match ends the search.
        if (row.catalogueIndex != catalogueIndex)
            continue;

        spec.shortName = row.shortName;
        spec.name = row.name;

        for (int position = 0; position < row.numMappings; ++position)
            spec.mappings.add (makeCatalogueMapping (row.mappings[static_cast<size_t> (position)]));

        spec.defaultMapping = row.defaultMapping;
        return true;
    }

    // makeParameterSpec takes this as the signal to try the effect nodes.
    return false;
}
} // namespace TVKParameterCatalogue
