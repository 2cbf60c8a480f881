/*
 * Answers which notes belong to a musical scale and moves notes onto it, by nearest note or by
 * scale degree. Setting the notes builds two lookup tables, active pitch classes and the degree of
 * each semitone above the root, which the queries then read. Both depend on the root and scale
 * type, so those must be stored first. Degree arithmetic works in sevens with floored division,
 * then passes its result through the snap, because a degree's table position need not be an active
 * note. With no active notes, snapping, transposing and stepping return the note unchanged.
 */
#include "dsp/pitch/TVKScale.h"

#include "constants/TVKMusicalSymbols.h"

namespace
{
// C++ remainders take the dividend's sign, so -1 % 12 is -1; adding 12 gives 11, a valid table
// index.
int mod12 (int x) noexcept
{
    const auto r = x % TVKScale::numNotes;
    return r < 0 ? r + TVKScale::numNotes : r;
}

// Rounds towards minus infinity where plain division rounds towards zero: -1 / 7 gives 0, but here
// -1, so one degree below the root falls in the octave beneath.
int floorDiv (int a, int b) noexcept
{
    const auto q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr bool T = true;
constexpr bool F = false;
constexpr int middleOctaveLowRoots = 5;  // roots C..F sit at 60..65
constexpr int middleOctaveHighRoots = 4; // roots F#..B sit at 54..59
// Roots above this take the lower octave, which keeps degree 0 within 54..65 before snapping.
constexpr int highestLowRoot = 5;
constexpr int highestNoteSearch = 116;
} // namespace

// Flags count semitones from the root, not from C. The row order must match the degree table
// below, which holds the same scale one row later.
const std::array<std::array<bool, TVKScale::numNotes>, TVKScale::numScaleTypes> TVKScale::kScalePatterns { {
    { T, F, T, F, T, T, F, T, F, T, F, T }, // Major
    { T, F, T, T, F, T, F, T, T, F, T, F }, // Minor
    { T, F, T, F, T, T, F, T, T, F, F, T }, // Harmonic Major
    { T, F, T, T, F, T, F, T, T, F, F, T }, // Harmonic Minor
    { T, F, T, T, F, T, F, T, F, T, T, F }, // Dorian
    { T, T, F, T, F, T, F, T, T, F, T, F }, // Phrygian
    { T, F, T, F, T, F, T, T, F, T, F, T }, // Lydian
    { T, F, T, F, T, T, F, T, F, T, T, F }, // Mixolydian
    { T, T, F, T, F, T, T, F, T, F, T, F }, // Locrian
    { T, F, T, F, T, F, F, T, F, T, F, F }, // Pentatonic Major
    { T, F, F, T, F, T, F, T, F, F, T, F }, // Pentatonic Minor
    { T, T, F, F, T, T, F, T, T, F, T, F }, // Phrygian Dominant
    { T, F, T, F, T, F, T, T, F, T, T, F }, // Lydian Dominant
    { T, F, T, T, F, F, T, T, T, F, F, T }, // Hungarian Minor
    { T, F, F, T, F, T, T, T, F, F, T, F }, // Minor Blues
    { T, F, T, T, T, F, F, T, F, T, F, F }, // Major Blues
    { T, F, T, T, F, F, F, T, T, F, F, F }, // Hirajoshi
    { T, F, T, T, F, T, F, T, F, T, F, T }, // Melodic Minor
    { T, T, F, T, T, F, T, F, T, F, T, F }, // Super Locrian
} };

// Row is scaleType + 1, column is semitones above the root, value is a degree 0..6. Semitones
// outside the scale carry a degree too. Shorter scales leave degrees out: Pentatonic Major has no
// 3 or 6, and degreeToNote bridges such gaps.
const std::array<std::array<int32_t, TVKScale::numNotes>, TVKScale::numScaleTypes + 1> TVKScale::kScaleDegreeMaps { {
    { 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6 }, // custom / no notes
    { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 }, { 0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 },
    { 0, 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 6 }, { 0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 },
    { 0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6 }, { 0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 },
    { 0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6 }, { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6 },
    { 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6 }, { 0, 0, 1, 1, 2, 2, 4, 4, 4, 5, 5, 0 },
    { 0, 0, 2, 2, 2, 3, 3, 4, 4, 6, 6, 6 }, { 0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 },
    { 0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 6, 6 }, { 0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 },
    { 0, 0, 2, 2, 2, 3, 4, 5, 5, 6, 6, 6 }, { 0, 0, 1, 2, 3, 3, 4, 4, 4, 5, 5, 0 },
    { 0, 0, 1, 2, 2, 2, 4, 4, 5, 5, 5, 0 }, { 0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6 },
    { 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6, 6 },
} };

TVKScale::TVKScale() noexcept
{
    noteActive = kScalePatterns[0];
    setActiveNotes (kScalePatterns[0]);
}

void TVKScale::setSettings (const Settings& settings) noexcept
{
    root = mod12 (settings.root);
    // Only -1 .. 18 may be stored: the degree table is indexed by it.
    scaleType = juce::jlimit (customScaleType, numScaleTypes - 1, static_cast<int> (settings.scaleType));
    // Must come last: it derives both tables from the root and scale type stored above.
    setActiveNotes (settings.noteActive);
}

void TVKScale::setActiveNotes (const std::array<bool, numNotes>& flags) noexcept
{
    noteActive = flags;

    // Rotates root-relative flags to absolute pitch classes: with root 2, flag 0 lands on class 2
    // and flag 11 on class 1.
    for (int k = 0; k < numNotes; ++k)
        pitchClassActive[static_cast<size_t> (mod12 (k + root))] = flags[static_cast<size_t> (k)];

    const auto row = (! hasNotes() || scaleType == customScaleType) ? 0 : scaleType + 1;
    degreeOfSemitone = kScaleDegreeMaps[static_cast<size_t> (row)];
}

bool TVKScale::hasNotes() const noexcept
{
    for (auto flag : noteActive)
        if (flag)
            return true;

    return false;
}

bool TVKScale::relativeFlag (int note) const noexcept
{
    return noteActive[static_cast<size_t> (mod12 (note - root))];
}

bool TVKScale::isNoteAllowed (int note) const noexcept
{
    return pitchClassActive[static_cast<size_t> (mod12 (note))];
}

// Moves the caller's note in place, testing it first and then up to eleven steps, which covers all
// pitch classes. On false the note has been left at a rejected position, so use it only on true.
bool TVKScale::findAllowedNote (int& note, int step) const noexcept
{
    if (isNoteAllowed (note))
        return true;

    for (int i = 0; i < numNotes - 1; ++i)
    {
        note += step;

        if (note < 0 || note > highestMidiNote)
            return false;

        if (isNoteAllowed (note))
            return true;
    }

    note += step;
    return false;
}

int TVKScale::snapNote (int note) const noexcept
{
    if (! hasNotes())
        return note;

    // Folds the note into the MIDI range by whole octaves, which keeps its pitch class: -1 becomes
    // 11, and so does -13. The return line takes the same shift back out, so an out-of-range input
    // can give an out-of-range result.
    auto e = note;

    if (e < 0)
        e += numNotes * ((-e + numNotes - 1) / numNotes);
    else if (e > highestMidiNote)
        e -= numNotes * ((e - highestMidiNote + numNotes - 1) / numNotes);

    auto chosen = e;

    const auto counts = [this] (int candidate)
    { return candidate >= 0 && candidate <= highestMidiNote && relativeFlag (candidate); };

    switch (snapMode)
    {
        // Prefers the note at or below; it looks upwards only when the downward search runs off
        // the bottom of the range.
        case 0:
        {
            auto down = e;

            if (findAllowedNote (down, -1))
            {
                chosen = down;
                break;
            }

            auto up = e;

            if (findAllowedNote (up, 1))
                chosen = up;

            break;
        }
        case 1:
        case 2:
        {
            const auto relative = mod12 (e - root);
            // Decides ties only, since the search widens by one semitone on both sides. With C
            // major and note 61, mode 1 gives 60, while mode 2 gives 62 because offset 1 is in
            // this list.
            const auto upFirst = snapMode == 2 && (relative == 1 || relative == 3 || relative == 6 || relative == 7 ||
                                                   relative == 8 || relative == 10);

            for (int j = 0; j < numNotes; ++j)
            {
                const auto first = upFirst ? e + j : e - j;
                const auto second = upFirst ? e - j : e + j;

                if (counts (first))
                {
                    chosen = first;
                    break;
                }

                if (counts (second))
                {
                    chosen = second;
                    break;
                }
            }

            break;
        }
        // Other modes leave the note as it was, even when it is not in the scale.
        default:
            break;
    }

    return (note - e) + chosen;
}

bool TVKScale::degreePresent (int degree) const noexcept
{
    for (auto d : degreeOfSemitone)
        if (d == degree)
            return true;

    return false;
}

int TVKScale::degreeToNote (int degree) const noexcept
{
    auto target = degree;

    if (hasNotes() && ! degreePresent (degree))
    {
        // Takes the closest present degree, the lower one on a tie, wrapping within the seven. In
        // Pentatonic Major, degree 3 becomes 2, which is root + 4.
        for (int i = 1; i < degreesPerOctave; ++i)
        {
            const auto below = ((degree - i) % degreesPerOctave + degreesPerOctave) % degreesPerOctave;
            const auto above = (degree + i) % degreesPerOctave;

            if (degreePresent (below))
            {
                target = below;
                break;
            }

            if (degreePresent (above))
            {
                target = above;
                break;
            }
        }
    }

    // The lowest semitone with the degree wins, and it may be inactive, so callers snap the
    // result.
    for (int k = 0; k < numNotes; ++k)
        if (degreeOfSemitone[static_cast<size_t> (k)] == target)
            return root + k;

    return root;
}

int TVKScale::transposeByDegrees (int note, int degrees) const noexcept
{
    if (! hasNotes())
        return note;

    const auto s = snapNote (note);

    if (degrees == 0)
        return s;

    const auto d0 = degreeOfSemitone[static_cast<size_t> (mod12 (s - root))];
    const auto b = d0 + degrees;
    const auto octaves = floorDiv (b, degreesPerOctave);
    const auto d1 = b - octaves * degreesPerOctave;
    // The root cancels out in the difference. In C major, 64 up five degrees: d0 is 2, b is 7, so
    // one octave and d1 0, giving 64 - 4 + 0 + 12 = 72.
    return snapNote (s - degreeToNote (d0) + degreeToNote (d1) + numNotes * octaves);
}

int TVKScale::getAdjacentNote (int note, bool upward) const noexcept
{
    if (! hasNotes())
        return note;

    const auto step = upward ? 1 : -1;

    // Starts one step away, so an active note is never its own neighbour; with a single active
    // note the twelfth step finds it an octave away. The result is not limited to the MIDI range.
    for (int k = 1; k <= numNotes; ++k)
    {
        const auto candidate = note + k * step;

        if (relativeFlag (candidate))
            return candidate;
    }

    return note;
}

int TVKScale::getNoteForDegree (int degree) const noexcept
{
    if (! hasNotes())
        return root + 60;

    const auto base = root > highestLowRoot ? middleOctaveHighRoots : middleOctaveLowRoots;

    if (degree == 0)
        return snapNote (root + numNotes * base);

    const auto octaves = floorDiv (degree, degreesPerOctave);
    const auto d = degree - octaves * degreesPerOctave;
    // Negative degrees drop an octave: in C major, -1 gives octave -1 and degree 6, so 11 + 12 * 4
    // = 59.
    return snapNote (degreeToNote (d) + numNotes * (base + octaves));
}

int TVKScale::getLowestNote() const noexcept
{
    // The first twelve notes hold each pitch class once, so 0 as the fallback means no active
    // notes.
    for (int k = 0; k < numNotes; ++k)
        if (relativeFlag (k))
            return k;

    return 0;
}

int TVKScale::getHighestNote() const noexcept
{
    for (int k = highestMidiNote; k >= highestNoteSearch; --k)
        if (relativeFlag (k))
            return k;

    return highestMidiNote;
}

juce::String getMidiNoteName (int note, bool withOctave)
{
    const auto& names = TVKConstants::sharpNoteNames;
    // Adding 120, a multiple of 12, keeps the pitch class for notes down to -120; below that the
    // index can turn negative, and the check below returns an empty string.
    const auto index = note >= 0 ? note % TVKScale::numNotes : (note + 120) % TVKScale::numNotes;

    if (index < 0 || index >= names.size())
        return {};

    auto name = names[index];

    // Floored division keeps octaves right below zero: 60 is numbered 3, and -1 is numbered -3.
    if (withOctave)
        name << juce::String (floorDiv (note, TVKScale::numNotes) - 2);

    return name;
}
