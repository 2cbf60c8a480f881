#include <gtest/gtest.h>

#include "TVKOfflineRender.h"
#include "support/TestEnvironment.h"

namespace
{
constexpr double sampleRate = 44100.0;

juce::File writeTone (const juce::File& file, int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (channel, i,
                              0.5f * std::sin (0.05f * static_cast<float> (i) * static_cast<float> (channel + 1)));

    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        file.createOutputStream().release(), sampleRate, static_cast<unsigned int> (channels), 32, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, samples);
    return file;
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> buffer (static_cast<int> (reader->numChannels),
                                     static_cast<int> (reader->lengthInSamples));
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

class OfflineRender : public ::testing::Test
{
protected:
    juce::File folder = orvia::test::getTestDataHome().getChildFile ("render");
    juce::MemoryOutputStream out, err;

    void SetUp() override { folder.createDirectory(); }

    TVKOfflineRender::Report render (const juce::StringArray& arguments)
    {
        TVKOfflineRender::Options options;
        const auto parseError = TVKOfflineRender::parseArguments (arguments, options);
        EXPECT_TRUE (parseError.isEmpty()) << parseError;
        return TVKOfflineRender::run (options, out, err);
    }
};

TEST_F (OfflineRender, RendersMonoAndStereoFilesThroughThePlugin)
{
    for (const auto* format : { "vst3", "vst2" })
        for (const auto channels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (format) + ", " + juce::String (channels) + " channels");
            const auto input = writeTone (folder.getChildFile ("in.wav"), channels, 3000);
            const auto output = folder.getChildFile ("out.wav");

            out.reset();
            const auto report =
                render ({ input.getFullPathName(), output.getFullPathName(), "--block", "256", "--format", format });
            ASSERT_EQ (report.exitCode, 0) << err.toString();
            EXPECT_EQ (report.latencySamples, 0);
            EXPECT_TRUE (out.toString().contains ("latency: 0 samples"));
            EXPECT_TRUE (out.toString().contains ("real-time factor"));

            const auto expected = readWav (input);
            const auto rendered = readWav (output);
            ASSERT_EQ (rendered.getNumChannels(), 2);
            ASSERT_EQ (rendered.getNumSamples(), expected.getNumSamples());
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < rendered.getNumSamples(); ++i)
                    ASSERT_EQ (rendered.getSample (channel, i),
                               expected.getSample (juce::jmin (channel, channels - 1), i));
        }
}

TEST_F (OfflineRender, ReportsBadInputClearly)
{
    const auto input = writeTone (folder.getChildFile ("in.wav"), 2, 100);
    const auto output = folder.getChildFile ("out.wav").getFullPathName();
    folder.getChildFile ("not-audio.wav").replaceWithText ("hello");

    struct Case
    {
        juce::StringArray arguments;
        const char* message;
    };
    const Case cases[] {
        { { folder.getChildFile ("missing.wav").getFullPathName(), output }, "file not found" },
        { { folder.getChildFile ("not-audio.wav").getFullPathName(), output }, "not a readable audio file" },
        { { input.getFullPathName(), output, "--set", "NoSuchParameter=1" }, "unknown parameter: NoSuchParameter" },
        { { input.getFullPathName(), output, "--plugin", folder.getChildFile ("none.vst3").getFullPathName() },
          "plug-in not found" },
        { { input.getFullPathName(), output, "--midi", folder.getChildFile ("not-audio.wav").getFullPathName() },
          "not a readable MIDI file" },
    };

    for (const auto& c : cases)
    {
        err.reset();
        const auto report = render (c.arguments);
        EXPECT_NE (report.exitCode, 0) << c.message;
        EXPECT_TRUE (err.toString().contains (c.message)) << err.toString();
    }

    TVKOfflineRender::Options options;
    EXPECT_TRUE (TVKOfflineRender::parseArguments ({ "--block", "0" }, options).contains ("--block"));
    EXPECT_TRUE (TVKOfflineRender::parseArguments ({ "--frobnicate" }, options).contains ("unknown option"));
    EXPECT_TRUE (TVKOfflineRender::parseArguments ({ "--set", "novalue" }, options).contains ("ID=TEXT"));
}

TEST_F (OfflineRender, ListsTheHostParametersAfterSettingThemByText)
{
    for (const auto* format : { "vst3", "vst2" })
    {
        out.reset();
        const auto report =
            render ({ "--format", format, "--set", "TVKVocoderOutputNode_Main_OutputGain=-6 dB", "--list-params" });
        ASSERT_EQ (report.exitCode, 0) << format << ": " << err.toString();

        const auto lines = juce::StringArray::fromLines (out.toString().trim());
        EXPECT_TRUE (lines[0].startsWith ("0\tTVKMacroNode_Macro_1_Macro\t")) << format << ": " << lines[0];
        EXPECT_TRUE (lines[1146].startsWith ("1146\tTVKVocoderOutputNode_Main_OutputGain\t"))
            << format << ": " << lines[1146];
        EXPECT_TRUE (lines[1146].endsWith ("\t-6.0 dB")) << format << ": " << lines[1146];
    }
}
} // namespace
