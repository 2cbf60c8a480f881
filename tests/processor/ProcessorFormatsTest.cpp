/*
 * Checks the order of the processor's registered audio formats, its default format, and which
 * format a file extension selects.
 */
#include <gtest/gtest.h>

#include "processor/OrviaAudioProcessor.h"

namespace
{
TEST (ProcessorFormats, FrameworkFormatsThenTheTwoContentFormats)
{
    OrviaAudioProcessor processor;
    auto& formats = *processor.getAudioFormatManager();

    const juce::StringArray expected { "WAV file", "AIFF file",         "FLAC file",        "Ogg-Vorbis file",
                                       "MP3 file", "Tolvane Audio Wav", "Tolvane Audio Mp3" };
    // Fatal, so the loop cannot ask for an index that does not exist; it also catches an extra
    // format.
    ASSERT_EQ (formats.getNumKnownFormats(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (formats.getKnownFormat (i)->getFormatName(), expected[i]) << i;

    EXPECT_EQ (formats.getDefaultFormat()->getFormatName(), "WAV file");

    // The upper-case name checks that case is ignored, and take.wav that the plain extension still
    // goes to the framework's format. The files need not exist, as only their extensions are used.
    const std::pair<const char*, const char*> cases[] { { "table.tv_table", "Tolvane Audio Wav" },
                                                        { "SAMPLE.TV_WAV", "Tolvane Audio Wav" },
                                                        { "loop.tv_mp3", "Tolvane Audio Mp3" },
                                                        { "take.wav", "WAV file" } };
    for (const auto& [fileName, formatName] : cases)
    {
        auto* format = formats.findFormatForFileExtension (
            juce::File::getCurrentWorkingDirectory().getChildFile (fileName).getFileExtension());
        ASSERT_NE (format, nullptr) << fileName;
        EXPECT_EQ (format->getFormatName(), formatName) << fileName;
    }
}
} // namespace
