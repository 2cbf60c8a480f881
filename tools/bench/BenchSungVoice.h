#pragma once

// The sung voice the whole-patch figures run on: the compact labelled singing
// set of the tests (steady notes, vibrato and glides on every vowel, with
// breath and gaps of silence, fricative and breath) joined into one phrase.
// The clips are taken shape by shape in turn, so that any stretch of a few
// seconds holds more than one kind of singing.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "orvia_test/SungVowels.h"

namespace orvia::bench
{
/** The breath noise sits this far below the harmonic part. */
inline constexpr double sungVoiceBreathDb = 20.0;
inline constexpr unsigned sungVoiceSeed = 7;

inline std::map<double, std::vector<float>>& sungVoices()
{
    static std::map<double, std::vector<float>> voices;
    return voices;
}

/** Hands in the phrase made elsewhere (a fresh process gets it from its
    parent, since making it costs more than what it measures). */
inline void setSungVoice (double rate, std::vector<float> voice)
{
    sungVoices()[rate] = std::move (voice);
}

/** The phrase at `rate`, made once per rate. */
inline const std::vector<float>& getSungVoice (double rate)
{
    auto& voice = sungVoices()[rate];

    if (! voice.empty())
        return voice;

    const auto clips = orvia::test::makeSungVowelSet (true);
    std::vector<std::vector<const orvia::test::SungClip*>> byShape (3);
    for (const auto& clip : clips)
        byShape[static_cast<size_t> (clip.shape)].push_back (&clip);

    // Mid-range notes of each shape first; the compact set lists each shape
    // from its lowest note.
    for (auto& shape : byShape)
        std::rotate (shape.begin(), shape.begin() + 1, shape.end());

    unsigned seed = sungVoiceSeed;

    for (size_t index = 0;; ++index)
    {
        bool any = false;

        for (const auto& shape : byShape)
        {
            if (index >= shape.size())
                continue;

            any = true;
            const auto clip = orvia::test::renderSungClip (*shape[index], rate, sungVoiceBreathDb, seed++);
            voice.insert (voice.end(), clip.begin(), clip.end());
        }

        if (! any)
            break;
    }

    return voice;
}
} // namespace orvia::bench
