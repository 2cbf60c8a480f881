/*
 * Runs the offline renderer in process, from argument list to exit code, and checks its report,
 * its printed text and the files it writes. The fixture's render helper parses the arguments, runs
 * the render and lets text pile up in two memory streams, so a test resets a stream before it
 * searches for what a single run printed. Inputs are signals computed here and written as WAV
 * files into a shared folder, where names such as in.wav are reused; a test therefore writes its
 * own input before rendering. Many checks loop over both plug-in formats, since loading, state and
 * parameter names take different routes in each.
 */
#include <cmath>
#include <map>
#include <numeric>

#include <gtest/gtest.h>

#include "TVKOfflineRender.h"
#include "base/TVKLogFile.h"
#include "orvia_test/Signals.h"
#include "processor/TVKStateBlock.h"
#include "support/HostileNames.h"
#include "support/TestEnvironment.h"

namespace
{
// Goes into the header of each WAV written here, so times in seconds convert with it: 0.05 s is
// sample 2205.
constexpr double sampleRate = 44100.0;

// The first samples of the buffer (all of them when not given), as a 32-bit float WAV.
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, int samples = -1)
{
    // createOutputStream opens an existing file for appending, so without this a rewritten file
    // would keep its old contents in front of the new ones.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The writer takes over the released stream and completes the WAV header when it is destroyed
    // at the end of this function, so callers can read the file as soon as they return.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), sampleRate,
                             static_cast<unsigned int> (buffer.getNumChannels()), 32, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, samples < 0 ? buffer.getNumSamples() : samples);
}

// Fills each channel with a half-scale sine whose step grows with the channel number: 0.05 radians
// a sample on the first, 0.1 on the second. The channels of a stereo file thus differ, and a swap
// or a copy between them would show in a comparison. The file is returned so that the call can
// stand where the input is declared.
juce::File writeTone (const juce::File& file, int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (channel, i,
                              0.5f * std::sin (0.05f * static_cast<float> (i) * static_cast<float> (channel + 1)));

    writeWav (file, buffer);
    return file;
}

// Takes channel count and length from the file itself, not from what a caller expects, so tests
// can check both on the returned buffer. The whole file is held in memory and stays valid after
// the file is overwritten.
juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> buffer (static_cast<int> (reader->numChannels),
                                     static_cast<int> (reader->lengthInSamples));
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

// GoogleTest builds a new fixture for each test, so both streams start empty, but nothing here
// clears the folder: files of an earlier test can still be there.
class OfflineRender : public ::testing::Test
{
protected:
    juce::File folder = orvia::test::getTestDataHome().getChildFile ("render");
    juce::MemoryOutputStream out, err;

    void SetUp() override { folder.createDirectory(); }

    // A parse error is recorded as a failure but does not stop the call; the run goes ahead with
    // whatever the options hold by then. Arguments that are meant to fail in the parser therefore
    // go to parseArguments directly, and only those that fail later come through here. Text is
    // appended to out and err, never cleared.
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
    // Negative until the first run has reported. The latency of that run then becomes the
    // yardstick for the other three, as neither format nor channel count may change it.
    int firstLatency = -1;

    for (const auto* format : { "vst3", "vst2" })
        for (const auto channels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (format) + ", " + juce::String (channels) + " channels");
            // 3000 is no multiple of the 256-sample block: eleven blocks cover 2816 samples and
            // 184 remain. The output must still have the length of the input.
            const auto input = writeTone (folder.getChildFile ("in.wav"), channels, 3000);
            const auto output = folder.getChildFile ("out.wav");

            out.reset();
            const auto report =
                render ({ input.getFullPathName(), output.getFullPathName(), "--block", "256", "--format", format });
            ASSERT_EQ (report.exitCode, 0) << err.toString();
            EXPECT_TRUE (out.toString().contains ("latency: " + juce::String (report.latencySamples) + " samples"));
            // Both formats report the voice chain's latency as soon as prepared.
            EXPECT_GT (report.latencySamples, 0);
            if (firstLatency < 0)
                firstLatency = report.latencySamples;
            EXPECT_EQ (report.latencySamples, firstLatency);
            EXPECT_TRUE (out.toString().contains ("real-time factor"));

            // The voice goes through the graph, not straight to the output.
            const auto expected = readWav (input);
            const auto rendered = readWav (output);
            // The output is stereo for a mono input too. Both sizes are asserted before the loop,
            // which indexes the two buffers by them.
            ASSERT_EQ (rendered.getNumChannels(), 2);
            ASSERT_EQ (rendered.getNumSamples(), expected.getNumSamples());
            bool differs = false;
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < rendered.getNumSamples(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (rendered.getSample (channel, i)));
                    // For a mono input jmin (channel, 0) compares both output channels with the
                    // only input channel; for stereo each is compared with its own. One differing
                    // sample anywhere is enough.
                    differs = differs || rendered.getSample (channel, i) !=
                                             expected.getSample (juce::jmin (channel, channels - 1), i);
                }
            EXPECT_TRUE (differs);
        }
}

TEST_F (OfflineRender, ReportsBadInputClearly)
{
    const auto input = writeTone (folder.getChildFile ("in.wav"), 2, 100);
    const auto output = folder.getChildFile ("out.wav").getFullPathName();
    // Exists but holds neither audio nor MIDI, so it serves two cases below that must get past the
    // check for a missing file.
    folder.getChildFile ("not-audio.wav").replaceWithText ("hello");

    struct Case
    {
        juce::StringArray arguments;
        const char* message;
    };
    // These arguments are well formed and pass the parser; the fault shows only when the run opens
    // files or looks up names. Each case has one thing wrong, so the message can be tied to it.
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
        // Without the reset, the message of an earlier case could satisfy the search for this one.
        err.reset();
        const auto report = render (c.arguments);
        EXPECT_NE (report.exitCode, 0) << c.message;
        EXPECT_TRUE (err.toString().contains (c.message)) << err.toString();
    }

    TVKOfflineRender::Options options;
    EXPECT_TRUE (TVKOfflineRender::parseArguments ({ "--block", "0" }, options).contains ("--block"));
    EXPECT_TRUE (TVKOfflineRender::parseArguments ({ "--frobnicate" }, options).contains ("unknown option"));
    EXPECT_TRUE (TVKOfflineRender::parseArguments ({ "--set", "novalue" }, options).contains ("ID=TEXT"));

    // Refused by the parser alone. Some values are fine in themselves but lack the option they
    // belong to: a seed with a fixed block list, a tolerance with nothing to compare. The seed of
    // -3 comes with random blocks, so there it is the value that is refused, not the pairing.
    const Case parseCases[] {
        { { "--block", "64,,7" }, "--block needs sizes" },
        { { "--block", "" }, "--block needs at least one size" },
        { { "--block", "64,x" }, "--block needs sizes" },
        { { "--block", "65537" }, "--block needs sizes" },
        { { "--block", "random", "--seed", "-3" }, "--seed needs a whole number" },
        { { "--block", "64", "--seed", "3" }, "--seed is for --block random" },
        { { "--set-at", "soon:ID=1" }, "--set-at needs SECONDS:ID=TEXT" },
        { { "--set-at", "-1:ID=1" }, "--set-at needs SECONDS:ID=TEXT" },
        { { "--set-at", "0.5" }, "--set-at needs SECONDS:ID=TEXT" },
        { { "--set-at", "0.5:novalue" }, "--set-at needs ID=TEXT" },
        { { "--tolerance-db", "-60" }, "--tolerance-db needs --compare" },
        { { "--compare", "ref.wav", "--tolerance-db", "loud" }, "--tolerance-db needs a level" },
        { { "--compare" }, "--compare needs a value" },
        { { "--list-params", "--set-at", "1:ID=1" }, "need a render" },
    };

    for (const auto& c : parseCases)
    {
        // Fresh options for each case, so that nothing parsed from an earlier one, such as a block
        // mode, can change which message comes back.
        TVKOfflineRender::Options parsed;
        EXPECT_TRUE (TVKOfflineRender::parseArguments (c.arguments, parsed).contains (c.message))
            << c.arguments.joinIntoString (" ");
    }

    // The input has 100 samples, about 2.3 ms at 44.1 kHz, so a change at 1 s lies past its end.
    // The unknown parameter is set at 0 s to pass that check and fail on its name.
    const Case renderCases[] {
        { { input.getFullPathName(), output, "--set-at", "1:TVKVocoderOutputNode_Main_OutputGain=-6" },
          "lies beyond the end of the render" },
        { { input.getFullPathName(), output, "--set-at", "0:NoSuchParameter=1" },
          "unknown parameter: NoSuchParameter" },
        { { input.getFullPathName(), output, "--compare", folder.getChildFile ("missing.wav").getFullPathName() },
          "reference: file not found" },
    };

    for (const auto& c : renderCases)
    {
        err.reset();
        const auto report = render (c.arguments);
        EXPECT_EQ (report.exitCode, TVKOfflineRender::exitFailed) << c.message;
        EXPECT_TRUE (err.toString().contains (c.message)) << err.toString();
    }
}

TEST_F (OfflineRender, ListsTheHostParametersAfterSettingThemByText)
{
    for (const auto* format : { "vst3", "vst2" })
    {
        out.reset();
        const auto report =
            render ({ "--format", format, "--set", "TVKVocoderOutputNode_Main_OutputGain=-6 dB", "--list-params" });
        ASSERT_EQ (report.exitCode, 0) << format << ": " << err.toString();

        // The listing has one line per parameter, with tabs between the columns, and starts at
        // index 0, so the line number equals the host index. A parameter inserted ahead of index
        // 1146 would shift the output gain and fail the test. StringArray gives an empty string
        // for an index out of range, so a short listing fails the checks instead of reading past
        // the end.
        const auto lines = juce::StringArray::fromLines (out.toString().trim());
        EXPECT_TRUE (lines[0].startsWith ("0\tTVKMacroNode_Macro_1_Macro\t")) << format << ": " << lines[0];
        EXPECT_TRUE (lines[1146].startsWith ("1146\tTVKVocoderOutputNode_Main_OutputGain\t"))
            << format << ": " << lines[1146];
        EXPECT_TRUE (lines[1146].endsWith ("\t-6.0 dB")) << format << ": " << lines[1146];
    }
}

// A session saved in one run comes back in the next; a saved preset applies.
TEST_F (OfflineRender, SavedStatesAndPresetsComeBackInTheNextRun)
{
    const auto input = writeTone (folder.getChildFile ("state-in.wav"), 2, 4096);
    const auto output = folder.getChildFile ("state-out.wav");

    // Each format lists the parameters its own way (VST2 cuts the names).
    std::map<juce::String, juce::String> expectedListings;

    for (const auto* format : { "vst2", "vst3" })
    {
        SCOPED_TRACE (format);
        const auto state = folder.getChildFile (juce::String ("session-") + format + ".state");
        // A file left by an earlier run would let the check for its existence pass without
        // anything being saved.
        state.deleteFile();

        out.reset();
        ASSERT_EQ (render ({ input.getFullPathName(), output.getFullPathName(), "--format", format, "--set",
                             "TVKVocoderOutputNode_Main_OutputGain=-7 dB", "--set", "TVKMacroNode_Macro_1_Macro=30%",
                             "--save-state", state.getFullPathName() })
                       .exitCode,
                   0)
            << err.toString();
        ASSERT_TRUE (state.existsAsFile());

        // The listing is compared as a whole below, so the text of the render above must not be in
        // front of it. This run sets the same two values by text and gives what a restored session
        // has to show, including the parameters that were not touched.
        out.reset();
        ASSERT_EQ (render ({ "--format", format, "--set", "TVKVocoderOutputNode_Main_OutputGain=-7 dB", "--set",
                             "TVKMacroNode_Macro_1_Macro=30%", "--list-params" })
                       .exitCode,
                   0);
        const auto expected = out.toString();
        expectedListings[format] = expected;

        // No --set here: the two changed values can come only from the state file.
        out.reset();
        ASSERT_EQ (render ({ "--format", format, "--state", state.getFullPathName(), "--list-params" }).exitCode, 0)
            << err.toString();
        EXPECT_EQ (out.toString(), expected);
    }

    // The plug-in's own tree without the session is a preset file: it applies
    // through both formats. The VST3 host keeps that tree inside its own XML.
    juce::MemoryBlock hostState, block;
    // The session is unwrapped layer by layer: the file is XML in JUCE's binary form, its
    // IComponent child holds base64 text, and the decoded bytes parse into the plug-in's own tree.
    // Each layer is asserted before the next step dereferences it.
    ASSERT_TRUE (folder.getChildFile ("session-vst3.state").loadFileAsData (hostState));
    const auto hostXml =
        juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    ASSERT_NE (hostXml, nullptr);
    ASSERT_NE (hostXml->getChildByName ("IComponent"), nullptr);
    ASSERT_TRUE (block.fromBase64Encoding (hostXml->getChildByName ("IComponent")->getAllSubText()));
    auto root = TVKStateBlock::parse (block.getData(), static_cast<int> (block.getSize())).element;
    ASSERT_NE (root, nullptr);
    ASSERT_NE (root->getChildByName ("App_State"), nullptr);
    // With these two children gone, App_State is still in the tree. That is the element whose
    // absence gets the file further down refused.
    root->removeChildElement (root->getChildByName ("SessionInfo"), true);
    root->removeChildElement (root->getChildByName ("session_preset_meta"), true);
    const auto preset = folder.getChildFile ("Saved.xml");
    ASSERT_TRUE (root->writeTo (preset));

    for (const auto* format : { "vst3", "vst2" })
    {
        out.reset();
        ASSERT_EQ (render ({ "--format", format, "--preset", preset.getFullPathName(), "--list-params" }).exitCode, 0)
            << format << ": " << err.toString();
        // One preset, taken from the VST3 session, must give each format its own listing, so the
        // VST2 run shows that the tree does not depend on the format that saved it.
        EXPECT_EQ (out.toString(), expectedListings[format]) << format;
    }

    // A tree that is no preset is refused rather than passed over in silence.
    const auto notAPreset = folder.getChildFile ("NotAPreset.xml");
    // Well-formed XML, so the refusal must come from the missing App_State and not from a failure
    // to read the file.
    ASSERT_TRUE (notAPreset.replaceWithText ("<Orvia><Meta/></Orvia>"));
    err.reset();
    EXPECT_EQ (render ({ "--preset", notAPreset.getFullPathName(), "--list-params" }).exitCode,
               TVKOfflineRender::exitFailed);
    EXPECT_TRUE (err.toString().contains ("holds no App_State")) << err.toString();
}

// A disk that takes only part of a file (a file-size limit here): the state
// file or the output is written whole or not at all, and the run says which.
TEST_F (OfflineRender, AWriteThatDoesNotFitFailsTheRunAndKeepsTheOldFile)
{
    const auto input = writeTone (folder.getChildFile ("full-in.wav"), 2, 4096);
    const auto output = folder.getChildFile ("full-out.wav");
    const auto state = folder.getChildFile ("full.state");
    // The first run and the limited ones use the same arguments and so aim at the same two files;
    // the later runs try to replace what the first one left.
    const auto arguments = [&]
    {
        return juce::StringArray { input.getFullPathName(), output.getFullPathName(), "--save-state",
                                   state.getFullPathName() };
    };

    ASSERT_EQ (render (arguments()).exitCode, 0) << err.toString();
    juce::MemoryBlock oldState, oldOutput;
    ASSERT_TRUE (state.loadFileAsData (oldState));
    ASSERT_TRUE (output.loadFileAsData (oldOutput));
    // The first case needs a limit that lets the output through and stops the state. Output size
    // plus 1024 bytes is such a limit only if the state is larger than that.
    ASSERT_GT (oldState.getSize(), oldOutput.getSize() + 1024) << "the state must be the larger file here";

    // outputKept tells whether the output file must still equal the first run's. In the first case
    // the output fits and a repeated render gives the same bytes. In the second the limit is half
    // the output's size, and the old bytes must not be there afterwards, whether the file is gone
    // or differs.
    const struct
    {
        const char* label;
        rlim_t limit;
        juce::File failing;
        bool outputKept;
    } cases[] {
        { "the state does not fit", static_cast<rlim_t> (oldOutput.getSize() + 1024), state, true },
        { "the output does not fit", static_cast<rlim_t> (oldOutput.getSize() / 2), output, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        err.reset();
        TVKOfflineRender::Report report;
        {
            // The inner braces confine the limit to the render; it has ended before the files are
            // read back and checked.
            const orvia::test::ScopedFileSizeLimit limited (c.limit);
            ASSERT_TRUE (limited.isActive());
            report = render (arguments());
        }

        EXPECT_EQ (report.exitCode, 1);
        // The bracketed text is the system's own wording for a write past the size limit. The path
        // in front of it must be that of the file that failed, as both files are written in one
        // run.
        EXPECT_TRUE (err.toString().contains (c.failing.getFullPathName() + " (File too large)")) << err.toString();

        juce::MemoryBlock stateNow;
        ASSERT_TRUE (state.loadFileAsData (stateNow));
        EXPECT_TRUE (stateNow == oldState) << "the old state stays byte for byte";

        juce::MemoryBlock outputNow;
        EXPECT_EQ (output.loadFileAsData (outputNow) && outputNow == oldOutput, c.outputKept);
        // A failed write must not leave a hidden partial file beside the real ones.
        EXPECT_TRUE (orvia::test::hiddenFilesIn (folder).isEmpty());
    }
}

TEST_F (OfflineRender, BlockListsAndRandomSizesRenderWhatAFixedSizeRenders)
{
    constexpr int length = 20000;
    const auto input = writeTone (folder.getChildFile ("in.wav"), 2, length);
    const auto output = folder.getChildFile ("out.wav");
    // The voice chain moves its LFOs once per block, so only the dry path is
    // the same sample for sample whatever the blocks.
    const juce::StringArray dryOnly { "--set", "TVKVocoderOutputNode_Main_GlobalDryWet=0%" };

    for (const auto* format : { "vst3", "vst2" })
    {
        SCOPED_TRACE (format);
        const auto reference = folder.getChildFile ("fixed.wav");
        // No --block is added for the reference, so it is rendered at the host's default size.
        auto fixedArguments = dryOnly;
        fixedArguments.addArray ({ input.getFullPathName(), reference.getFullPathName(), "--format", format });
        ASSERT_EQ (render (fixedArguments).exitCode, 0) << err.toString();
        const auto expected = readWav (reference);

        // Renders with the given block arguments, compares the result with the fixed-size
        // reference and returns the block sizes used. GoogleTest's ASSERT macros work only in
        // functions returning void, so this lambda records failures with EXPECT and guards its
        // loop with jmin in case the lengths differ.
        const auto renderWith = [&] (const juce::StringArray& blockArguments)
        {
            auto arguments = blockArguments;
            arguments.addArray (dryOnly);
            arguments.addArray ({ input.getFullPathName(), output.getFullPathName(), "--format", format });
            const auto report = render (arguments);
            EXPECT_EQ (report.exitCode, 0) << err.toString();

            const auto rendered = readWav (output);
            EXPECT_EQ (rendered.getNumSamples(), length);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < juce::jmin (length, rendered.getNumSamples()); ++i)
                    if (rendered.getSample (channel, i) != expected.getSample (channel, i))
                    {
                        // Returns at the first difference; a shifted render would otherwise report
                        // thousands of samples.
                        ADD_FAILURE() << blockArguments.joinIntoString (" ") << ": sample " << i << " differs";
                        return report.processedBlockSizes;
                    }

            // The blocks must add up to the input: no sample left out, none processed twice, and a
            // last block cut to what remains.
            EXPECT_EQ (std::accumulate (report.processedBlockSizes.begin(), report.processedBlockSizes.end(), 0),
                       length);
            return report.processedBlockSizes;
        };

        // The list starts over when it is used up. One round of 64, 512 and 7 is 583 samples, so
        // 20000 samples leave ample room for the two rounds checked here.
        const auto listed = renderWith ({ "--block", "64,512,7" });
        ASSERT_GE (listed.size(), 6u);
        EXPECT_EQ (std::vector<int> (listed.begin(), listed.begin() + 6),
                   (std::vector<int> { 64, 512, 7, 64, 512, 7 }));

        const auto random = renderWith ({ "--block", "random", "--seed", "3" });
        EXPECT_GT (random.size(), 10u);
        for (const auto size : random)
            EXPECT_TRUE (size >= 1 && size <= TVKOfflineRender::maxRandomBlockSize) << size;
        // The seed fixes the sequence: 3 must repeat the sizes exactly, and 4 must give others. A
        // failing random run can thus be repeated from its seed.
        EXPECT_EQ (renderWith ({ "--block", "random", "--seed", "3" }), random);
        EXPECT_NE (renderWith ({ "--block", "random", "--seed", "4" }), random);
    }
}

TEST_F (OfflineRender, RealtimeSetsThePluginsRealtimeFlag)
{
    const auto input = writeTone (folder.getChildFile ("in.wav"), 2, 1000);
    const auto output = folder.getChildFile ("out.wav").getFullPathName();

    // The plug-in logs the flag it was prepared with.
    const auto lastPrepareLine = []
    {
        // The log can hold lines from earlier runs, so the search goes backwards and stops at the
        // latest match. With no match it returns an empty string, which fails the endsWith check.
        const auto lines = juce::StringArray::fromLines (getLogFile().loadFileAsString());
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].contains ("prepareToPlay:"))
                return lines[i];
        return juce::String();
    };

    for (const auto* format : { "vst3", "vst2" })
        for (const auto realtime : { true, false })
        {
            // The logged flag is the inverse of the option: --realtime must give nonRealtime=0.
            // Successive runs alternate between the two, so a line left over from the run before
            // cannot pass for the current one.
            juce::StringArray arguments { input.getFullPathName(), output, "--format", format };
            if (realtime)
                arguments.add ("--realtime");

            out.reset();
            ASSERT_EQ (render (arguments).exitCode, 0) << err.toString();
            EXPECT_TRUE (lastPrepareLine().endsWith (realtime ? "nonRealtime=0" : "nonRealtime=1"))
                << format << ": " << lastPrepareLine();
            EXPECT_TRUE (out.toString().contains (realtime ? ", realtime" : ", non-realtime")) << out.toString();
        }
}

TEST_F (OfflineRender, SetAtReachesThePluginAtItsSample)
{
    // With the host's 512-sample blocks this makes five full blocks and one of 440. The change at
    // sample 441 splits the first into 441 and 71, and the one at 2205 splits the fifth, which
    // starts at 2048, into 157 and 355. The change at 1024 falls on a block boundary and splits
    // nothing.
    constexpr int length = 3000;
    const auto input = writeTone (folder.getChildFile ("in.wav"), 2, length);
    const auto output = folder.getChildFile ("out.wav");
    const juce::String gain = "TVKVocoderOutputNode_Main_OutputGain";

    for (const auto* format : { "vst3", "vst2" })
    {
        SCOPED_TRACE (format);
        // At 44.1 kHz: inside the first block, on the third block's start
        // (sample 1024), inside the fifth block.
        const auto report = render ({ input.getFullPathName(), output.getFullPathName(), "--format", format, "--set-at",
                                      "0.05:" + gain + "=-12 dB", "--set-at", "0.01:" + gain + "=-6 dB", "--set-at",
                                      "0.02321995:" + gain + "=-3 dB" });
        ASSERT_EQ (report.exitCode, 0) << err.toString();

        // Blocks that hold a change are split there; the others keep the host's size.
        EXPECT_EQ (report.processedBlockSizes, (std::vector<int> { 441, 71, 512, 512, 512, 157, 355, 440 }));

        struct Expected
        {
            juce::int64 sample;
            const char* before;
            const char* after;
        };
        // Ordered by sample, although the arguments name 0.05 s first. Each text before a change
        // is the text after the previous one, which shows that they were applied in time order.
        // Times go to the nearest sample: 0.02321995 s is 1023.9998 samples and must land on 1024,
        // where cutting off the fraction would give 1023.
        const Expected expected[] { { 441, "0.0 dB", "-6.0 dB" },
                                    { 1024, "-6.0 dB", "-3.0 dB" },
                                    { 2205, "-3.0 dB", "-12.0 dB" } };
        // Asserted because the loop indexes report.changes by the size of the expected table.
        ASSERT_EQ (report.changes.size(), std::size (expected));
        for (size_t i = 0; i < std::size (expected); ++i)
        {
            EXPECT_EQ (report.changes[i].sample, expected[i].sample);
            EXPECT_EQ (report.changes[i].identifier, gain);
            EXPECT_EQ (report.changes[i].textBefore, expected[i].before);
            EXPECT_EQ (report.changes[i].textAfter, expected[i].after);
        }

        EXPECT_EQ (readWav (output).getNumSamples(), length);
    }
}

TEST_F (OfflineRender, CompareReportsTheLargestDifferenceAgainstItsTolerance)
{
    constexpr int length = 2000;
    constexpr int changedSample = 100;
    constexpr float change = 0.001f; // -60 dB of full scale
    const auto input = writeTone (folder.getChildFile ("in.wav"), 2, length);
    const auto output = folder.getChildFile ("out.wav").getFullPathName();
    const auto reference = folder.getChildFile ("ref.wav");

    // The reference is a render of the same input with the same settings, so the next run must
    // match it exactly. A largest difference of zero has no finite level, hence minus infinity.
    ASSERT_EQ (render ({ input.getFullPathName(), reference.getFullPathName() }).exitCode, 0);
    out.reset();
    auto report = render ({ input.getFullPathName(), output, "--compare", reference.getFullPathName() });
    EXPECT_EQ (report.exitCode, 0) << err.toString();
    ASSERT_TRUE (report.differenceDb.has_value());
    EXPECT_TRUE (std::isinf (*report.differenceDb) && *report.differenceDb < 0.0);
    EXPECT_TRUE (out.toString().contains ("largest difference -inf dB (identical)")) << out.toString();

    auto changed = readWav (reference);
    // Channel index 1 appears as "channel 2" in the message, while the sample number is printed
    // counting from zero.
    changed.setSample (1, changedSample, changed.getSample (1, changedSample) + change);
    writeWav (reference, changed);

    err.reset();
    report =
        render ({ input.getFullPathName(), output, "--compare", reference.getFullPathName(), "--tolerance-db", "-80" });
    EXPECT_EQ (report.exitCode, TVKOfflineRender::exitDiffers);
    // If no difference was reported, value_or gives 0 dB, far outside the range around -60, so the
    // check fails without dereferencing an empty optional.
    EXPECT_NEAR (report.differenceDb.value_or (0.0), -60.0, 0.1);
    EXPECT_TRUE (err.toString().contains ("the output differs from ref.wav by -60.0 dB at sample 100, channel 2, "
                                          "more than the tolerance of -80.0 dB"))
        << err.toString();

    // The files still differ by -60 dB. That was above the tolerance of -80 and is below -50, so
    // the same difference now passes.
    report =
        render ({ input.getFullPathName(), output, "--compare", reference.getFullPathName(), "--tolerance-db", "-50" });
    EXPECT_EQ (report.exitCode, 0) << err.toString();

    // The reference becomes the first 1990 samples of the output itself. No shared sample differs,
    // so only the length can make the comparison fail.
    writeWav (reference, readWav (folder.getChildFile ("out.wav")), length - 10);
    err.reset();
    report = render ({ input.getFullPathName(), output, "--compare", reference.getFullPathName() });
    EXPECT_EQ (report.exitCode, TVKOfflineRender::exitDiffers);
    EXPECT_TRUE (err.toString().contains ("the output is 2000 samples long, the reference 1990")) << err.toString();
}
} // namespace

TEST_F (OfflineRender, ASungVowelComesOutAtItsOwnLevelProcessedAndNeverClipping)
{
    constexpr int length = 88200;
    // The first half second is left out of the level checks, so the start-up of the chain does not
    // count; 66150 samples remain. The clipping check further down still covers the whole file.
    constexpr int settle = 22050;
    int count = 0;
    // Both callbacks ignore their argument and return constants, which keeps the sound steady at
    // 220 Hz and makes one RMS value over the rest of the file meaningful.
    const auto vowel = orvia::test::renderVowel ([] (double) { return 220.0; }, orvia::test::getVowels (count)[0],
                                                 sampleRate, length, [] (double) { return true; }, 0.1f);
    juce::AudioBuffer<float> voice (2, length);
    for (int channel = 0; channel < 2; ++channel)
        voice.copyFrom (channel, 0, vowel.data(), length);
    const auto input = folder.getChildFile ("vowel.wav");
    writeWav (input, voice);
    const auto output = folder.getChildFile ("vowel-out.wav");

    for (const auto* format : { "vst3", "vst2" })
    {
        SCOPED_TRACE (format);
        ASSERT_EQ (
            render ({ input.getFullPathName(), output.getFullPathName(), "--compensate", "--format", format }).exitCode,
            0)
            << err.toString();
        // Read into memory before the second render, which writes to the same file.
        const auto rendered = readWav (output);
        ASSERT_EQ (rendered.getNumSamples(), length);

        // A second instance renders the same samples.
        ASSERT_EQ (
            render ({ input.getFullPathName(), output.getFullPathName(), "--compensate", "--format", format }).exitCode,
            0);
        const auto again = readWav (output);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                if (again.getSample (channel, i) != rendered.getSample (channel, i))
                {
                    ADD_FAILURE() << "a second render differs at sample " << i << ", channel " << channel;
                    // Leaves only the sample loop, so each channel reports its first difference at
                    // most.
                    break;
                }

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto span = length - settle;
            const auto inDb = juce::Decibels::gainToDecibels (voice.getRMSLevel (channel, settle, span));
            const auto outDb = juce::Decibels::gainToDecibels (rendered.getRMSLevel (channel, settle, span));
            // 6 dB either way allows the level to halve or double.
            EXPECT_NEAR (outDb, inDb, 6.0f) << channel;
            EXPECT_LE (rendered.getMagnitude (channel, 0, length), 1.0f) << channel;

            // Processed, not the voice passed through.
            juce::AudioBuffer<float> difference (1, span);
            // Subtracts the input by adding it with a gain of -1. What remains must be above a
            // tenth of the input's amplitude (-20 dB); an untouched voice would leave nothing.
            // This works only because the render was compensated: with the latency still in it, a
            // plain delayed copy would also leave a large difference.
            difference.copyFrom (0, 0, rendered, channel, settle, span);
            difference.addFrom (0, 0, voice, channel, settle, span, -1.0f);
            EXPECT_GT (juce::Decibels::gainToDecibels (difference.getRMSLevel (0, 0, span)), inDb - 20.0f) << channel;
        }
    }
}

TEST_F (OfflineRender, AnOnsetArrivesAfterTheReportedLatencyAndCompensationAlignsIt)
{
    constexpr int length = 30000;
    constexpr int onset = 10000;
    // Slack for the arrival time, in samples either way: about 7.7 ms at 44.1 kHz.
    constexpr int lpcHop = 341;
    juce::AudioBuffer<float> voice (2, length);
    voice.clear();
    for (int channel = 0; channel < 2; ++channel)
        for (int i = onset; i < length; ++i)
            voice.setSample (channel, i,
                             0.4f * std::sin (juce::MathConstants<float>::twoPi * 220.0f * static_cast<float> (i) /
                                              static_cast<float> (sampleRate)));
    const auto input = folder.getChildFile ("onset.wav");
    writeWav (input, voice);
    const auto output = folder.getChildFile ("onset-out.wav");

    // Finds the first sample of the left channel above 0.001. The sine is already at about -0.26
    // on sample 10000, so in the input the onset is found exactly there. Silence gives -1, which
    // is too far from either expected position to pass.
    const auto firstSound = [] (const juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (std::abs (buffer.getSample (0, i)) > 1.0e-3f)
                return i;
        return -1;
    };

    for (const auto* format : { "vst3", "vst2" })
    {
        SCOPED_TRACE (format);
        const auto report = render ({ input.getFullPathName(), output.getFullPathName(), "--format", format });
        ASSERT_EQ (report.exitCode, 0) << err.toString();
        // Must be above zero, or the plain and the compensated render would be expected at the
        // same place and the comparison would say nothing about compensation.
        EXPECT_GT (report.latencySamples, 0);
        EXPECT_NEAR (firstSound (readWav (output)), onset + report.latencySamples, lpcHop);

        ASSERT_EQ (
            render ({ input.getFullPathName(), output.getFullPathName(), "--compensate", "--format", format }).exitCode,
            0);
        // The same input must now sound at sample 10000 itself, with the reported latency taken
        // out.
        EXPECT_NEAR (firstSound (readWav (output)), onset, lpcHop);
    }
}
