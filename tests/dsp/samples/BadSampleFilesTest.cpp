#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/samples/SampleTestSupport.h"
#include "dsp/samples/TVKInMemorySample.h"

namespace
{
using namespace orvia::test;

juce::MemoryBlock readFuzzCase (const juce::String& fileName)
{
    juce::MemoryBlock block;
    const auto file = juce::File (ORVIA_TEST_DATA_DIR).getChildFile ("fuzz-cases").getChildFile (fileName);
    EXPECT_TRUE (file.loadFileAsData (block)) << fileName;
    return block;
}

/** Value i of a mono float WAV's data chunk, as stored. */
float floatInWavData (const juce::MemoryBlock& wav, int index)
{
    const auto* bytes = static_cast<const char*> (wav.getData());
    const char marker[] = "data";
    const auto* chunk = std::search (bytes, bytes + wav.getSize(), marker, marker + 4);
    float value = 0.0f;
    std::memcpy (&value, chunk + 8 + index * 4, sizeof (value));
    return value;
}

float finiteOrZero (float value)
{
    return std::isfinite (value) ? value : 0.0f;
}

enum class Outcome
{
    refused,
    sine,     // the 8 kHz mono sine of the ordinary FLAC, to 12-bit accuracy
    silence,  // every value 0
    ownFloats // the file's own float values, exactly, but 0 for NaN and infinity
};

struct BadFileCase
{
    const char* fileName;
    const char* contentExtension; // also loaded scrambled as the maker's content; null: not
    Outcome outcome;
    int frames = 0;
    int channels = 1;
    double rate = 8000.0;
};

// Files that crashed, hung, overran or allocated without bound in the framework's readers.
const BadFileCase badFileCases[] = {
    { "aiff-comment-chunk-slow.aif", nullptr, Outcome::refused },
    { "flac-claims-2pow31-frames-1ch.flac", nullptr, Outcome::refused },
    { "flac-claims-2pow31-frames-8ch.flac", nullptr, Outcome::refused },
    { "flac-ordinary-16bit.flac", nullptr, Outcome::sine, 160 },
    // Its frame count comes from scanning its one real frame, not from the claim.
    { "mp3-claims-67M-frames.mp3", nullptr, Outcome::silence, 384, 2, 44100.0 },
    // Starts like MP3, so memory loads offer it to the MP3 format as well.
    { "mp3-index-out-of-bounds.mp3", ".tv_mp3", Outcome::refused },
    // 12-bit samples in 2-byte blocks, the layout the format prescribes.
    { "wav-12bit-never-decoded.wav", nullptr, Outcome::sine, 160 },
    // Its 2-byte blocks cannot hold 20-bit samples.
    { "wav-20bit-never-decoded.wav", nullptr, Outcome::refused },
    { "wav-bext-claims-4GB.wav", ".tv_wav", Outcome::refused },
    { "wav-float-nan-inf.wav", nullptr, Outcome::ownFloats, 80 },
    { "wav-invalid-channel-mask.wav", ".tv_wav", Outcome::refused },
};

TEST (BadSampleFiles, AreRefusedOrDecodedSafelyFromFilesAndMemory)
{
    auto manager = makeContentFormatManager();
    TVKInMemorySample sample (*manager);

    const auto ordinary = readFuzzCase ("flac-ordinary-16bit.flac");
    ASSERT_TRUE (sample.loadFromMemory (ordinary.getData(), ordinary.getSize()));
    const juce::AudioBuffer<float> reference (sample.getBuffer());

    TempFileGuard folder { writeTempFile ("placeholder", {}) };

    for (const auto& [fileName, contentExtension, outcome, frames, channels, rate] : badFileCases)
    {
        const auto loads = outcome != Outcome::refused;
        const auto bytes = readFuzzCase (fileName);
        const auto stem = juce::File::createFileWithoutCheckingPath (fileName).getFileNameWithoutExtension();

        struct Way
        {
            juce::String label;
            juce::String fileName; // empty: from memory
            juce::MemoryBlock data;
        };

        std::vector<Way> ways { { "file", fileName, bytes }, { "memory", {}, bytes } };

        if (contentExtension != nullptr)
        {
            ways.push_back ({ "content file", stem + contentExtension, scrambled (bytes) });
            ways.push_back ({ "content in memory", {}, scrambled (bytes) });
        }

        for (const auto& [label, wayFileName, data] : ways)
        {
            SCOPED_TRACE (juce::String (fileName) + ", " + label);
            bool loaded = false;

            if (wayFileName.isNotEmpty())
            {
                const auto file = folder.file.getSiblingFile (wayFileName);
                ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
                const auto code = sample.loadFile (file);
                EXPECT_EQ (code, loads ? TVKSampleBase::loadOk : TVKSampleBase::loadNoReader);
                loaded = code == TVKSampleBase::loadOk;
            }
            else
            {
                loaded = sample.loadFromMemory (data.getData(), data.getSize());
                EXPECT_EQ (loaded, loads);
            }

            EXPECT_EQ (sample.isLoaded(), loaded);

            if (! loaded)
            {
                EXPECT_EQ (sample.getLengthInSamples(), 0);
                EXPECT_EQ (sample.getLeftData(), nullptr);
                EXPECT_FALSE (sample.getLoadError().isEmpty());
                continue;
            }

            ASSERT_EQ (sample.getLengthInSamples(), frames);
            ASSERT_EQ (sample.getNumChannels(), channels);
            EXPECT_EQ (sample.getSampleRate(), rate);
            EXPECT_TRUE (sample.getLoadError().isEmpty());

            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < frames; ++i)
                {
                    const auto value = sample.getBuffer().getSample (channel, i);

                    if (outcome == Outcome::sine)
                        ASSERT_NEAR (value, reference.getSample (0, i), 1.0f / 2048.0f) << "frame " << i;
                    else if (outcome == Outcome::silence)
                        ASSERT_EQ (value, 0.0f) << "channel " << channel << ", frame " << i;
                    else
                        ASSERT_EQ (value, finiteOrZero (floatInWavData (bytes, i))) << "frame " << i;
                }
        }
    }
}
} // namespace
