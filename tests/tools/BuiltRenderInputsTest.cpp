/*
 * Runs the built render executable on sound and broken states, presets and path arguments, and
 * checks its exit code and printed text. Helpers compose the bytes of state blocks, host layouts
 * and VST2 files, and the BuiltRender fixture stores them beside a short input tone.
 * runBuiltRender starts the process and gathers the result, which expectRefused judges where a
 * refusal is due; the last test reads parameter values back from a listing instead. The folder and
 * file names are fixed, so files of an earlier run can still be there when a test starts.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TVKHostedPlugin.h"
#include "TVKOfflineRender.h"
#include "processor/TVKStateBlock.h"
#include "support/TestEnvironment.h"

// The outside files the offline host reads, through the built orvia-render
// in a process of its own: a crash, a hang or a sanitizer report shows in its
// exit code and output instead of taking the test binary down.
namespace
{
constexpr int renderTimeoutSeconds = 30;
constexpr int timedOutExitCode = 124; // coreutils timeout
const juce::String gainIdentifier = "TVKVocoderOutputNode_Main_OutputGain";

struct RenderRun
{
    // Stays -1 when the process can't be started, so a failed start is not taken for a clean exit
    // with 0.
    int exitCode = -1;
    juce::String output; // stdout and stderr
};

RenderRun runBuiltRender (const juce::StringArray& arguments)
{
    // timeout asks the render to end after 30 s and kills it 5 s later if it is still running, so
    // a hang holds up the test for about 35 s at most. The arguments stay separate strings, so a
    // path with spaces needs no quoting.
    juce::StringArray command { "timeout", "-k", "5", juce::String (renderTimeoutSeconds), ORVIA_RENDER_EXECUTABLE };
    command.addArray (arguments);

    RenderRun run;
    juce::ChildProcess child;
    if (! child.start (command))
        return run;

    // Read to the end before waiting: a child that fills the pipe blocks until someone empties it,
    // and would never finish.
    run.output = child.readAllProcessOutput();
    // No limit is needed here, because timeout already bounds the child's life. The exit code is
    // only meaningful once the process has ended.
    child.waitForProcessToFinish (-1);
    run.exitCode = static_cast<int> (child.getExitCode());
    return run;
}

// Ended by itself, with the exit code and one error line that holds the message.
void expectRefused (const RenderRun& run, int exitCode, const juce::String& message)
{
    // The exact comparison below fails on a timeout too; this one adds a message that names the
    // cause.
    EXPECT_NE (run.exitCode, timedOutExitCode) << "did not end within " << renderTimeoutSeconds << " s";
    EXPECT_EQ (run.exitCode, exitCode) << run.output;
    // A sanitizer report can end with the same exit code as an ordinary refusal, so the text is
    // searched as well.
    EXPECT_FALSE (run.output.contains ("Sanitizer") || run.output.contains ("runtime error")) << run.output;

    juce::StringArray errors;
    for (const auto& line : juce::StringArray::fromLines (run.output))
        if (line.startsWith ("error: "))
            errors.add (line);

    // Guards errors[0] below and also rejects a render that reports its failure twice. ASSERT
    // leaves only this helper, so the calling test still goes on with its remaining checks and
    // cases.
    ASSERT_EQ (errors.size(), 1) << run.output;
    EXPECT_TRUE (errors[0].contains (message)) << errors[0];
}

// The text must be well-formed: parseXML returns null for anything else, and the result is
// dereferenced.
juce::MemoryBlock stateBlockOf (const juce::String& xml)
{
    juce::MemoryBlock block;
    TVKStateBlock::write (*juce::parseXML (xml), block);
    return block;
}

// JUCE's VST3 host layout around a component text, as it is or made up.
juce::MemoryBlock hostLayoutOf (const juce::String& componentText)
{
    juce::XmlElement layout (TVKHostedPlugin::vst3HostStateTag);
    // The text goes in unchanged, so it can be a real encoded block or an invented one. JUCE
    // writes a block as its byte count, a dot and then six bits per character: "1500000000.AAAA"
    // claims 1500000000 bytes, but its four characters hold 24 bits, which is 3 bytes.
    layout.createNewChildElement (TVKHostedPlugin::vst3ComponentStateTag)->addTextElement (componentText);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (layout, block);
    return block;
}

// A VST2 bank or program file: its header, then what body writes.
juce::MemoryBlock vst2FileOf (const char* kind, int count, const std::function<void (juce::MemoryOutputStream&)>& body)
{
    constexpr int version = 1;
    constexpr int pluginVersion = 0x10200;
    juce::MemoryBlock block;
    {
        // The stream may grow the block beyond what is written and trims it when destroyed, so it
        // has to go out of scope before the block is returned.
        juce::MemoryOutputStream out (block, false);
        out.write ("CcnK", 4);
        // The byte size field of the format, left at 0 in each file made here.
        out.writeIntBigEndian (0);
        out.write (kind, 4);
        out.writeIntBigEndian (version);
        out.write ("ORVI", 4);
        out.writeIntBigEndian (pluginVersion);
        // Counts parameters in a program (FxCk) and programs in a bank (FxBk, FBCh). It is written
        // as given, whatever the body then holds, which is how a test makes a false claim.
        out.writeIntBigEndian (count);
        body (out);
    }
    return block;
}

void writeProgramBody (juce::MemoryOutputStream& out, const std::vector<float>& values)
{
    // The program's name field, filled with zeros for an empty name. The values follow it directly
    // as big-endian floats.
    constexpr int nameBytes = 28;
    out.writeRepeatedByte (0, nameBytes);
    for (const auto value : values)
        out.writeFloatBigEndian (value);
}

// claimedCount reaches only the header, while `values` decides what is stored: 3000 with an empty
// list claims 3000 parameters and has room for none.
juce::MemoryBlock vst2ProgramOf (int claimedCount, const std::vector<float>& values)
{
    return vst2FileOf ("FxCk", claimedCount, [&] (juce::MemoryOutputStream& out) { writeProgramBody (out, values); });
}

// Lies between a bank's header and its content, for banks of programs and chunk banks alike.
constexpr int vst2BankReservedBytes = 128;

juce::MemoryBlock vst2ChunkBankOf (int claimedSize, const juce::MemoryBlock& chunk)
{
    return vst2FileOf ("FBCh", 1,
                       [&] (juce::MemoryOutputStream& out)
                       {
                           out.writeRepeatedByte (0, vst2BankReservedBytes);
                           // Independent of the chunk's real size, so that a negative claim can
                           // stand before eight real bytes.
                           out.writeIntBigEndian (claimedSize);
                           out.write (chunk.getData(), chunk.getSize());
                       });
}

class BuiltRender : public ::testing::Test
{
protected:
    // Declared before `input`, whose initialiser uses it; members are initialised in the order of
    // their declaration.
    juce::File folder = orvia::test::getTestDataHome().getChildFile ("built-render");
    juce::File input = folder.getChildFile ("in.wav");

    void SetUp() override
    {
        folder.createDirectory();
        // 2205 samples at 44100 Hz last 50 ms, which keeps each of the many renders short.
        juce::AudioBuffer<float> tone (2, 2205);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < tone.getNumSamples(); ++i)
                tone.setSample (channel, i, 0.25f * std::sin (0.05f * static_cast<float> (i)));

        // A JUCE output stream on an existing file starts at its end, so without this each SetUp
        // would append another WAV to the last one.
        input.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (input.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        // The writer is destroyed when SetUp returns, which completes the header and closes the
        // file before a render opens it.
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }

    juce::String write (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        const auto file = folder.getChildFile (name);
        // EXPECT, because ASSERT can't be used in a function that returns a value. An existing
        // file of that name is replaced.
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file.getFullPathName();
    }

    [[nodiscard]] juce::String output() const { return folder.getChildFile ("out.wav").getFullPathName(); }
};

TEST_F (BuiltRender, StateAndPresetFilesThePluginWouldNotRestoreEndTheRenderWithTheReason)
{
    struct Case
    {
        juce::String file;
        const char* format;
        juce::String message;
        // Comes last with a default, so that only the preset cases have to spell it out.
        const char* option = "--state";
    };
    std::vector<Case> cases;

    // Each file is tried in both formats, so one file makes two cases.
    for (const auto& fuzzCase :
         juce::File (ORVIA_TEST_DATA_DIR "/fuzz-cases").findChildFiles (juce::File::findFiles, false, "state-*.bin"))
        for (const auto* format : { "vst3", "vst2" })
            cases.push_back ({ fuzzCase.getFullPathName(), format, "its XML is refused" });
    // Without at least one fuzz file the loop above adds nothing, and a wrong data path would go
    // unnoticed.
    ASSERT_GE (cases.size(), 2u);
    // Well-formed, with a processing instruction inside the root: it is a plug-in's root without the patch.
    for (auto& c : cases)
        if (c.file.endsWith ("state-hang-pi-wellformed.bin"))
            c.message = "it holds no App_State";

    const auto withoutPatch = stateBlockOf ("<Orvia><Meta VERSION=\"1.2.0\"/></Orvia>");
    const auto fromTheFuture = stateBlockOf ("<Orvia><Meta VERSION=\"99.0.0\"/><App_State/></Orvia>");
    const auto noPatch = write ("no-patch.state", withoutPatch);
    const auto future = write ("future.state", fromTheFuture);
    const auto futurePreset = folder.getChildFile ("Future.xml");
    ASSERT_TRUE (futurePreset.replaceWithText ("<Orvia><Meta VERSION=\"99.0.0\"/><App_State/></Orvia>"));
    // Names no reader looks for, each new to JUCE's string pool, whose cost
    // grows with every name it holds (400,000 once took 24 s).
    std::string manyNames = "<Orvia><Meta VERSION=\"1.2.0\"/><App_State><Parameters>";
    // The names run from Unread0 to Unread399999, all different, about six times the 65536 that
    // the expected message allows. The refusal has to come before the time limit, too.
    for (int i = 0; i < 400000; ++i)
        manyNames += "<Unread" + std::to_string (i) + " mapped_value=\"1\"/>";
    manyNames += "</Parameters></App_State></Orvia>";
    const auto manyNamesPreset = write ("ManyNames.xml", juce::MemoryBlock (manyNames.data(), manyNames.size()));
    juce::MemoryBlock manyNamesBlock;
    {
        // Written without JUCE's XML classes, which would pool every name here too.
        juce::MemoryOutputStream out (manyNamesBlock, false);
        // The block's layout by hand: magic and text length as little-endian integers, then the
        // text and a closing zero byte that the length leaves out.
        out.writeInt (static_cast<int> (TVKStateBlock::magic));
        out.writeInt (static_cast<int> (manyNames.size()));
        out.write (manyNames.data(), manyNames.size());
        out.writeByte (0);
    }
    const auto manyNamesState = write ("many-names.state", manyNamesBlock);
    const auto fifo = folder.getChildFile ("fifo.state");
    // mkfifo fails on a path that exists, so a pipe left by an earlier run has to go first.
    // Opening a pipe for reading blocks until a writer appears, so a render that opened this one
    // unchecked would hang until the timeout.
    fifo.deleteFile();
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Messages are matched as parts of the error line, so they can stop short of its end. Where
    // both formats get the same file, the wording may differ: the future preset is a plain refusal
    // under vst3, but gives the version as its reason under vst2.
    const Case more[] {
        { noPatch, "vst3", "it holds no App_State (root Orvia)" },
        { noPatch, "vst2", "it holds no App_State (root Orvia)" },
        { future, "vst3", "it needs Orvia v99 or later (its VERSION is 99.0.0" },
        { future, "vst2", "it needs Orvia v99 or later" },
        { futurePreset.getFullPathName(), "vst3", "refuses the preset file", "--preset" },
        { futurePreset.getFullPathName(), "vst2", "it needs Orvia v99 or later", "--preset" },
        { write ("negative.state", hostLayoutOf ("-1500000000.AAAA")), "vst3",
          "its IComponent part claims a negative size (-1500000000 bytes)" },
        { write ("beyond.state", hostLayoutOf ("1500000000.AAAA")), "vst3",
          "its IComponent part claims 1500000000 bytes but holds 3" },
        { write ("layout-no-patch.state", hostLayoutOf (withoutPatch.toBase64Encoding())), "vst2",
          "its IComponent part: it holds no App_State" },
        { write ("too-many.fxp", vst2ProgramOf (3000, {})), "vst2",
          "the VST2 program claims 3000 parameters but holds room for 0" },
        { write ("out-of-range.fxp", vst2ProgramOf (2, { 0.5f, 2.0f })), "vst2", "parameter 1 is 2, outside 0 to 1" },
        { write ("values.fxp", vst2ProgramOf (1, { 0.5f })), "vst3", "only --format vst2 restores" },
        { write ("two-programs.fxb", vst2FileOf ("FxBk", 2,
                                                 [] (juce::MemoryOutputStream& out)
                                                 {
                                                     out.writeRepeatedByte (0, vst2BankReservedBytes);
                                                     // 60 bytes are one whole program: 28 of header, 28
                                                     // of name and 4 for its single value. The bank
                                                     // therefore claims two programs and carries one.
                                                     out.write (vst2ProgramOf (1, { 0.5f }).getData(), 60);
                                                 })),
          "vst2", "the VST2 bank claims 2 programs of 1 parameters" },
        { write ("negative-chunk.fxb", vst2ChunkBankOf (-5, juce::MemoryBlock (8, true))), "vst2",
          "the VST2 chunk file claims -5 chunk bytes" },
        { write ("future-chunk.fxb", vst2ChunkBankOf (static_cast<int> (fromTheFuture.getSize()), fromTheFuture)),
          "vst2", "its chunk: it needs Orvia v99" },
        { fifo.getFullPathName(), "vst3", "not a regular file" },
        { manyNamesPreset, "vst3", "more than 65536 distinct names", "--preset" },
        { manyNamesState, "vst2", "more than 65536 distinct names" },
    };
    cases.insert (cases.end(), std::begin (more), std::end (more));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file + ", " + c.format);
        expectRefused (runBuiltRender ({ input.getFullPathName(), output(), c.option, c.file, "--format", c.format }),
                       TVKOfflineRender::exitFailed, c.message);
    }
}

TEST_F (BuiltRender, AnOutputThatNamesAFileTheRenderReadsIsRefusedAndTheFileKept)
{
    // Taken before any render, as the reference for the check after each case.
    juce::MemoryBlock inputBytes;
    ASSERT_TRUE (input.loadFileAsData (inputBytes));
    const auto link = folder.getChildFile ("link.wav");
    link.deleteFile();
    ASSERT_TRUE (input.createSymbolicLink (link, true));
    // A copy has the input's bytes but is a file of its own, so the cases can tell equal content
    // from the same file. With ref.wav as input and the link as output, it is the sidechain that
    // clashes, not the input.
    const auto reference = folder.getChildFile ("ref.wav");
    ASSERT_TRUE (input.copyFileTo (reference));
    const auto preset = folder.getChildFile ("Kept.xml");
    ASSERT_TRUE (preset.replaceWithText ("<Orvia><App_State/></Orvia>"));
    const auto in = input.getFullPathName();
    // Differs from the input's path as text but names the same file, so comparing the strings
    // would miss it.
    const auto dotted = folder.getFullPathName() + "/./in.wav";

    struct Case
    {
        juce::StringArray arguments;
        // Empty where the render has to succeed.
        juce::String message;
    };
    const Case cases[] {
        { { in, dotted }, "the output names the same file as the input" },
        { { in, link.getFullPathName() }, "the output names the same file as the input" },
        { { in, reference.getFullPathName(), "--compare", reference.getFullPathName() },
          "the output names the same file as the --compare reference" },
        { { in, link.getFullPathName(), "--sidechain", in }, "the output names the same file as the input" },
        { { in, output(), "--sidechain", dotted }, "" }, // reads one file twice
        { { reference.getFullPathName(), link.getFullPathName(), "--sidechain", in },
          "the output names the same file as the sidechain" },
        { { in, output(), "--preset", preset.getFullPathName(), "--save-state", preset.getFullPathName() },
          "the --save-state file names the same file as the --preset file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runBuiltRender (c.arguments);

        if (c.message.isEmpty())
            EXPECT_EQ (run.exitCode, 0) << run.output;
        else
            expectRefused (run, TVKOfflineRender::exitUsage, c.message);

        // Compared after every case, refused or not: a render that opened its output before
        // refusing would already have emptied the input, even with the right message and exit
        // code.
        juce::MemoryBlock after;
        ASSERT_TRUE (input.loadFileAsData (after));
        EXPECT_EQ (after, inputBytes);
        EXPECT_TRUE (preset.loadFileAsString().contains ("App_State"));
    }
}

// What a DAW stores (the plug-in's own block) and what either format's host
// keeps restore a moved parameter, whichever format the render loads.
TEST_F (BuiltRender, StatesOfEitherFormatRestoreAMovedParameter)
{
    juce::StringArray files;

    for (const auto format : { TVKHostedPlugin::Format::vst3, TVKHostedPlugin::Format::vst2 })
    {
        auto loaded = TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (format), format, 44100.0, 512);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;

        TVKOfflineRender::Options options;
        options.format = format;
        options.parameterTexts.emplace_back (gainIdentifier, "-7 dB");
        // An empty string means that the setting was taken; otherwise the text shows up in the
        // failure.
        ASSERT_EQ (TVKOfflineRender::applySettings (*loaded.instance, options), "");

        const auto name = format == TVKHostedPlugin::Format::vst3 ? juce::String ("vst3") : juce::String ("vst2");
        // The plug-in's own block is saved once, from the VST3 instance, and has to parse as a
        // state block before it is used as a file. With the host states of both formats that makes
        // three files.
        if (format == TVKHostedPlugin::Format::vst3)
        {
            const auto block = TVKHostedPlugin::getPluginState (*loaded.instance, format);
            ASSERT_TRUE (TVKStateBlock::parse (block.getData(), static_cast<int> (block.getSize())).element != nullptr);
            files.add (write ("plugin.block", block));
        }

        juce::MemoryBlock hostState;
        loaded.instance->getStateInformation (hostState);
        files.add (write ("host-" + name + ".state", hostState));
    }

    // Three files in two formats give six renders, and in three of them the loading format is not
    // the one that saved the state.
    for (const auto& file : files)
        for (const auto* format : { "vst3", "vst2" })
        {
            SCOPED_TRACE (file + ", " + format);
            const auto run = runBuiltRender ({ "--state", file, "--format", format, "--list-params" });
            ASSERT_EQ (run.exitCode, 0) << run.output;

            juce::String gainLine;
            // The tabs on both sides match the identifier as a whole field, so a longer one that
            // contains it is passed over. If no line matches, gainLine stays empty and the check
            // below fails.
            for (const auto& line : juce::StringArray::fromLines (run.output))
                if (line.contains ("\t" + gainIdentifier + "\t"))
                    gainLine = line;
            // The text set was "-7 dB", but the listing prints one decimal. The leading tab makes
            // this the whole last field, so "-17.0 dB" would not pass.
            EXPECT_TRUE (gainLine.endsWith ("\t-7.0 dB")) << gainLine;
        }

    // A VST2 program of parameter values, checked, sets them by index.
    const auto run = runBuiltRender (
        { "--state", write ("macro.fxp", vst2ProgramOf (1, { 0.3f })), "--format", "vst2", "--list-params" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The program's only value goes to index 0, where 0.3 reads as 30%. The line breaks and tabs
    // pin down the complete line, from index to text.
    EXPECT_TRUE (run.output.contains ("\n0\tTVKMacroNode_Macro_1_Macro\tMacro 1 Macro\t30%\n")) << run.output;
}
} // namespace
