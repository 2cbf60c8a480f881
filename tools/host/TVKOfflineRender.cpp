/*
 * Parses a command line into options, then streams an audio file through a hosted plug-in block by
 * block into a WAV file. A run checks its files before it loads the plug-in, sets the buses,
 * applies state, preset and parameter texts in that order, prepares the plug-in and processes.
 * Errors travel as strings, empty for success, until the run turns one into a printed message and
 * an exit code. The output goes through an atomic file that has to be committed before a
 * comparison can read it back. Listing parameters leaves early and needs no audio files.
 */
#include "TVKOfflineRender.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include "TVKStateFile.h"
#include "dsp/samples/TVKStandardAudioFormats.h"
#include "parameters/TVKTextInput.h"
#include "platform/TVKPlatformFiles.h"
#include "processor/TVKStateBlock.h"

namespace TVKOfflineRender
{
namespace
{
constexpr double progressMinimumSeconds = 10.0;
constexpr int progressBarWidth = 40;
constexpr int maxBlockSize = 65536;
// This is 9 for a 32-bit int: any number of 9 digits fits, while one of 10 digits might not.
// Checking the length is therefore enough to rule out overflow.
constexpr int maxCountDigits = std::numeric_limits<int>::digits10;
// Files are compared in pieces of this length, so memory use does not grow with the length of the
// render.
constexpr int compareChunkSamples = 16384;
// The child of a preset tree that holds the patch.
constexpr const char* presetAppStateTag = "App_State";

// The WAV writer deletes its stream when it finishes; the output it writes
// through must outlive it to be committed.
class BorrowedOutput final : public juce::OutputStream
{
public:
    // Holds a plain reference, so the target must outlive this object, and destroying this object
    // leaves the target open. Position calls are passed through because a WAV writer seeks back to
    // complete its header.
    explicit BorrowedOutput (juce::OutputStream& outputToUse) : output (outputToUse) {}

    void flush() override { output.flush(); }
    bool setPosition (juce::int64 newPosition) override { return output.setPosition (newPosition); }
    juce::int64 getPosition() override { return output.getPosition(); }
    bool write (const void* data, size_t numBytes) override { return output.write (data, numBytes); }

private:
    juce::OutputStream& output;
};

juce::String usage()
{
    return "usage: orvia render [INPUT.wav] [OUTPUT.wav] [--sidechain FILE.wav] [--midi FILE.mid]\n"
           "                    [--state FILE] [--save-state FILE] [--preset FILE.xml] [--set ID=TEXT ...]\n"
           "                    [--set-at SECONDS:ID=TEXT ...] [--block N[,N...]|random] [--seed N]\n"
           "                    [--realtime] [--compensate] [--compare REF.wav] [--tolerance-db DB]\n"
           "                    [--plugin FILE] [--format vst3|vst2] [--list-params]\n";
}

juce::File fileArgument (const juce::String& value)
{
    // An absolute path comes back as it is; a relative one is resolved against the working
    // directory at the time of parsing.
    return juce::File::getCurrentWorkingDirectory().getChildFile (value);
}

// Digits with at most one decimal point, and a leading minus when allowed:
// nothing that a number reader would have to guess at.
std::optional<double> readPlainDecimal (const juce::String& text, bool allowNegative)
{
    // The sign is taken off for the checks only; the number is read from the full text. "-60.5"
    // passes, "1.2.3" fails because its first and last points differ, "." fails for want of a
    // digit and "1e3" because of its letter. Without a point both searches return -1 and so agree.
    const auto body = allowNegative && text.startsWithChar ('-') ? text.substring (1) : text;

    if (! body.containsOnly ("0123456789.") || ! body.containsAnyOf ("0123456789") ||
        body.indexOfChar ('.') != body.lastIndexOfChar ('.'))
        return std::nullopt;

    return TVKTextInput::readLeadingNumber (text);
}

std::optional<int> readCount (const juce::String& text, int largest)
{
    // The length is checked before the conversion, so getIntValue cannot overflow. Signs and
    // spaces are refused. Zero passes, and a caller that needs at least 1 has to test for it, as
    // the block size parser does.
    if (text.isEmpty() || text.length() > maxCountDigits || ! text.containsOnly ("0123456789"))
        return std::nullopt;

    const auto value = text.getIntValue();
    return value <= largest ? std::optional<int> (value) : std::nullopt;
}

juce::String parseBlockSizes (const juce::String& value, Options& options)
{
    if (value == "random")
    {
        options.randomBlockSizes = true;
        return {};
    }

    // Sizes are collected here first, so a bad item leaves the options as they were. "64, 128"
    // gives 64 and 128, since items are trimmed. A later --block replaces an earlier one, in
    // either form.
    std::vector<int> sizes;

    for (const auto& item : juce::StringArray::fromTokens (value, ",", ""))
    {
        const auto size = readCount (item.trim(), maxBlockSize);

        if (! size.has_value() || *size < 1)
            return "--block needs sizes from 1 to " + juce::String (maxBlockSize) +
                   ", separated by commas, or random; got: " + value + "\n";

        sizes.push_back (*size);
    }

    // An empty list must not reach the options: the block schedule takes the largest element and
    // counts modulo the list's size.
    if (sizes.empty())
        return "--block needs at least one size\n";

    options.blockSizes = sizes;
    options.randomBlockSizes = false;
    return {};
}

juce::String parseParameterText (const juce::String& option, const juce::String& value, juce::String& identifier,
                                 juce::String& text)
{
    if (! value.contains ("="))
        return option + " needs ID=TEXT, got: " + value + "\n";

    // The first "=" splits, so a text may hold more of them: Mode = "a=b" gives the identifier
    // Mode and the text a=b, without its quotes. An empty text is accepted, an empty identifier is
    // not.
    identifier = value.upToFirstOccurrenceOf ("=", false, false).trim();
    text = value.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
    return identifier.isEmpty() ? option + " needs a parameter identifier before \"=\", got: " + value + "\n"
                                : juce::String();
}

juce::String parseTimedParameterText (const juce::String& value, Options& options)
{
    TimedParameterText timed;
    const auto seconds = readPlainDecimal (value.upToFirstOccurrenceOf (":", false, false), false);

    // The colon needs its own test, because upToFirstOccurrenceOf returns the whole string when
    // there is none, and a bare "5" would pass as a time. "1.5:Mode=On" gives 1.5 seconds, Mode
    // and On.
    if (! value.contains (":") || ! seconds.has_value())
        return "--set-at needs SECONDS:ID=TEXT with a time of 0 or more seconds, got: " + value + "\n";

    timed.seconds = *seconds;

    if (const auto error = parseParameterText ("--set-at", value.fromFirstOccurrenceOf (":", false, false),
                                               timed.identifier, timed.text);
        error.isNotEmpty())
        return error;

    options.timedParameterTexts.push_back (timed);
    return {};
}

std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& formats, const juce::File& file,
                                                     juce::String& error)
{
    // The error is written only when null is returned, which lets callers use one string for
    // several files. A missing file gets its own message, apart from one that no registered format
    // can read.
    if (! file.existsAsFile())
    {
        error = "file not found: " + file.getFullPathName();
        return nullptr;
    }

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        error = "not a readable audio file: " + file.getFullPathName();

    return reader;
}

std::unique_ptr<juce::AudioFormatReader> openInputReader (juce::AudioFormatManager& formats, const juce::File& file,
                                                          juce::String& error)
{
    auto reader = openReader (formats, file, error);

    // Two channels is the limit because the run reads the input and the sidechain into buffers of
    // two channels.
    if (reader != nullptr && (reader->numChannels < 1 || reader->numChannels > 2))
    {
        error = "only mono or stereo files can be rendered: " + file.getFullPathName();
        reader.reset();
    }

    return reader;
}

void drawProgress (juce::OutputStream& err, double proportion)
{
    // Limited to the bar's width so that neither repeat count below can go negative. A proportion
    // of 0.25 draws 10 marks and 30 spaces. The carriage return without a line feed makes the next
    // call draw over this one.
    const auto filled = juce::jlimit (0, progressBarWidth, juce::roundToInt (proportion * progressBarWidth));
    err << "\r[" << juce::String::repeatedString ("#", filled)
        << juce::String::repeatedString (" ", progressBarWidth - filled) << "] "
        << juce::String (juce::roundToInt (proportion * 100.0)) << "%";
    err.flush();
}

juce::MidiBuffer readMidiFile (const juce::File& file, double sampleRate, juce::String& error)
{
    juce::MidiBuffer events;
    juce::FileInputStream stream (file);
    juce::MidiFile midiFile;

    if (! stream.openedOk() || ! midiFile.readFrom (stream))
    {
        error = "not a readable MIDI file: " + file.getFullPathName();
        return events;
    }

    // This has to come before the loop: it uses the file's tempo events to turn ticks into
    // seconds, and the loop both reads the seconds and drops meta events, tempo included.
    midiFile.convertTimestampTicksToSeconds();

    // The tracks are merged into one buffer whose positions count samples from the start of the
    // render, so an event at 0.5 s in a 48000 Hz run lands on 24000. The run later cuts out the
    // part for each block.
    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        for (const auto* holder : *midiFile.getTrack (track))
            if (! holder->message.isMetaEvent())
                events.addEvent (holder->message, juce::roundToInt (holder->message.getTimeStamp() * sampleRate));

    return events;
}

// Sets a parameter through its own text, the way the format's hosts do.
juce::String setParameterText (juce::AudioPluginInstance& instance, TVKHostedPlugin::Format format,
                               juce::AudioProcessorParameter& parameter, const juce::String& identifier,
                               const juce::String& text)
{
    if (format == TVKHostedPlugin::Format::vst2)
    {
        // A VST2 host hands the text to the plug-in, which reads it with the
        // parameter's own converter.
        if (! TVKHostedPlugin::sendVst2ParameterText (instance, parameter.getParameterIndex(), text.toRawUTF8()))
            return "the plug-in did not take the text \"" + text + "\" for " + identifier;
    }
    else
    {
        // getValueForText gives the normalised value from 0 to 1 that setValueNotifyingHost
        // expects.
        parameter.setValueNotifyingHost (parameter.getValueForText (text));
    }

    return {};
}

// The host's block sizes: a list taken in turn, or seeded random sizes.
class BlockSchedule
{
public:
    // The generator is seeded from the member, which works because seed is declared before it and
    // members are initialised in that order. Equal seeds give equal block sequences, so a random
    // run can be repeated.
    explicit BlockSchedule (const Options& options)
        : sizes (options.blockSizes), random (options.randomBlockSizes), seed (options.seed), generator (seed)
    {
    }

    [[nodiscard]] int getMaximum() const
    {
        // The plug-in is prepared and the run's buffers are allocated for this size, so next()
        // must not return more. The list must not be empty here, as there would be no largest
        // element to read.
        return random ? maxRandomBlockSize : *std::max_element (sizes.begin(), sizes.end());
    }

    int next()
    {
        // The range leaves out its end, hence the plus one that lets the largest size occur. Sizes
        // start at 1, because a block of 0 would keep the render loop from moving on.
        if (random)
            return generator.nextInt (juce::Range<int> (1, maxRandomBlockSize + 1));

        // A list of 64 and 128 gives 64, 128, 64 and so on. The run asks for a size only when the
        // previous host block is used up, so a block split by a parameter change does not advance
        // the list.
        const auto size = sizes[nextIndex];
        nextIndex = (nextIndex + 1) % sizes.size();
        return size;
    }

    [[nodiscard]] juce::String describe() const
    {
        if (random)
            return "random from 1 to " + juce::String (maxRandomBlockSize) + " (seed " + juce::String (seed) + ")";

        juce::StringArray texts;
        for (const auto size : sizes)
            texts.add (juce::String (size));

        return texts.joinIntoString (", ") + (sizes.size() > 1 ? " in turn" : "");
    }

private:
    std::vector<int> sizes;
    bool random;
    int seed;
    juce::Random generator;
    size_t nextIndex = 0;
};

// A parameter change with its time already turned into a sample position. Both pointers are
// borrowed, the parameter from the plug-in instance and the source from the options, so neither
// may go away before the render loop ends.
struct TimedChange
{
    juce::int64 sample = 0;
    juce::AudioProcessorParameter* parameter = nullptr;
    const TimedParameterText* source = nullptr;
};

// The result of comparing two files. When mismatch is set, no samples were compared and the other
// fields keep their zeros. A largest value of 0 without a mismatch means that the files are
// identical; the channel counts from 0.
struct Difference
{
    double largest = 0.0;
    juce::int64 sample = 0;
    int channel = 0;
    juce::String mismatch; // a difference in shape rather than in samples
};

juce::String formatDb (double level)
{
    // The level is linear, so 0.5 prints as "-6.0 dB". Zero has no logarithm and gets its own
    // text.
    return level > 0.0 ? juce::String (20.0 * std::log10 (level), 1) + " dB" : juce::String ("-inf dB");
}

// Largest sample difference of two files of the same shape.
juce::String compareFiles (juce::AudioFormatManager& formats, const juce::File& output, const juce::File& reference,
                           Difference& difference)
{
    juce::String error;
    const auto rendered = openReader (formats, output, error);
    // The reference is not opened when the output could not be, so the error still describes the
    // file that failed first. The returned string reports unreadable files only; differences of
    // any kind travel in the Difference.
    const auto expected = rendered != nullptr ? openReader (formats, reference, error) : nullptr;

    if (expected == nullptr)
        return error;

    if (rendered->numChannels != expected->numChannels)
        difference.mismatch = "the output has " + juce::String (rendered->numChannels) + " channels, the reference " +
                              juce::String (expected->numChannels);
    else if (rendered->lengthInSamples != expected->lengthInSamples)
        difference.mismatch = "the output is " + juce::String (rendered->lengthInSamples) +
                              " samples long, the reference " + juce::String (expected->lengthInSamples);
    else if (rendered->sampleRate != expected->sampleRate)
        difference.mismatch = "the output's sample rate is " + juce::String (rendered->sampleRate) +
                              " Hz, the reference's " + juce::String (expected->sampleRate) + " Hz";

    // A difference in shape is a finding, not a failure to compare, so the returned error is
    // empty. Stopping here also lets the loop below use one channel count and one length for both
    // files.
    if (difference.mismatch.isNotEmpty())
        return {};

    const auto channels = static_cast<int> (rendered->numChannels);
    juce::AudioBuffer<float> a (channels, compareChunkSamples), b (channels, compareChunkSamples);

    for (juce::int64 start = 0; start < rendered->lengthInSamples; start += compareChunkSamples)
    {
        // The last piece is whatever remains: 40000 samples are read as 16384, 16384 and 7232.
        const auto count = static_cast<int> (
            std::min (static_cast<juce::int64> (compareChunkSamples), rendered->lengthInSamples - start));
        rendered->read (&a, 0, count, start, true, true);
        expected->read (&b, 0, count, start, true, true);

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < count; ++i)
            {
                const auto x = static_cast<double> (a.getSample (channel, i));
                const auto y = static_cast<double> (b.getSample (channel, i));
                // Equality is tested before subtracting because infinity minus infinity is NaN.
                // Equal infinities and a NaN on both sides count as no difference.
                const auto same = x == y || (std::isnan (x) && std::isnan (y));
                auto delta = same ? 0.0 : std::abs (x - y);

                // A NaN on one side only makes the difference NaN, and a NaN fails any
                // greater-than test. As infinity it becomes the largest difference and exceeds any
                // finite tolerance.
                if (std::isnan (delta))
                    delta = std::numeric_limits<double>::infinity();

                // Strictly greater, so of equal differences the first one met is kept. Within a
                // piece channel 0 is scanned to its end before channel 1, so the sample reported
                // need not be the earliest in time.
                if (delta > difference.largest)
                {
                    difference.largest = delta;
                    difference.sample = start + i;
                    difference.channel = channel;
                }
            }
    }

    return {};
}

// Whether two names lead to one existing file (the same device and inode),
// so that links, "./" forms and hard links count.
bool isSameFile (const juce::File& a, const juce::File& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    // Options left unset are empty files and match nothing. stat() fails for a file that does not
    // exist yet, so a new output cannot clash with anything.
    return a != juce::File() && b != juce::File() && ::stat (a.getFullPathName().toRawUTF8(), &first) == 0 &&
           ::stat (b.getFullPathName().toRawUTF8(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// A file the run writes must not be one it reads (or the other file it writes).
juce::String findOverwrittenFile (const Options& options)
{
    struct Named
    {
        const juce::File* file;
        const char* name;
    };
    // The output is in both lists so that the state file to be saved is checked against it too.
    const Named written[] { { &options.output, "the output" }, { &options.saveStateFile, "the --save-state file" } };
    const Named kept[] { { &options.input, "the input" },
                         { &options.sidechain, "the sidechain" },
                         { &options.compareFile, "the --compare reference" },
                         { &options.midiFile, "the --midi file" },
                         { &options.presetFile, "the --preset file" },
                         { &options.stateFile, "the --state file" },
                         { &options.output, "the output" } };

    for (const auto& target : written)
        for (const auto& source : kept)
        {
            // Saving the session over the state it came from updates it.
            const auto isUpdate = target.file == &options.saveStateFile && source.file == &options.stateFile;

            // Comparing the pointers skips the output paired with itself; the same path given for
            // two different options is still caught, since their pointers differ.
            if (target.file != source.file && ! isUpdate && isSameFile (*target.file, *source.file))
                return juce::String (target.name) + " names the same file as " + source.name + " (" +
                       source.file->getFullPathName() + "), which it would overwrite";
        }

    return {};
}
} // namespace

juce::String parseArguments (const juce::StringArray& arguments, Options& options)
{
    juce::StringArray positional;
    auto seedGiven = false;

    // The argument after one of these is taken as its value whatever it looks like, which is what
    // lets "--tolerance-db -60" work despite the leading minus.
    const juce::StringArray optionsWithValue { "--sidechain", "--midi",    "--state",       "--save-state", "--preset",
                                               "--plugin",    "--format",  "--set",         "--set-at",     "--block",
                                               "--seed",      "--compare", "--tolerance-db" };

    // Options take effect as they are met, so after an error the caller's options may be partly
    // filled. Checks that involve two options wait until the loop is done, which makes their order
    // on the command line irrelevant.
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (optionsWithValue.contains (argument))
        {
            if (i + 1 >= arguments.size())
                return argument + " needs a value\n" + usage();

            const auto& value = arguments[++i];
            juce::String error;

            if (argument == "--sidechain")
                options.sidechain = fileArgument (value);
            else if (argument == "--midi")
                options.midiFile = fileArgument (value);
            else if (argument == "--state")
                options.stateFile = fileArgument (value);
            else if (argument == "--save-state")
                options.saveStateFile = fileArgument (value);
            else if (argument == "--preset")
                options.presetFile = fileArgument (value);
            else if (argument == "--compare")
                options.compareFile = fileArgument (value);
            else if (argument == "--plugin")
            {
                options.pluginFile = fileArgument (value);
                // The file name also sets the format. Whichever of --plugin and --format comes
                // last decides it, so to load a file under another format, --format has to follow
                // --plugin.
                options.format = TVKHostedPlugin::formatForFile (options.pluginFile);
            }
            else if (argument == "--format")
            {
                if (value != "vst3" && value != "vst2")
                    return "unknown format: " + value + " (vst3 or vst2)\n";
                options.format = value == "vst3" ? TVKHostedPlugin::Format::vst3 : TVKHostedPlugin::Format::vst2;
            }
            else if (argument == "--set")
            {
                juce::String identifier, text;
                // Texts are kept in command line order and applied in that order, so of two texts
                // for one parameter the later one wins.
                error = parseParameterText (argument, value, identifier, text);
                options.parameterTexts.emplace_back (identifier, text);
            }
            else if (argument == "--set-at")
                error = parseTimedParameterText (value, options);
            else if (argument == "--block")
                error = parseBlockSizes (value, options);
            else if (argument == "--seed")
            {
                // The digit limit is the tighter bound here, so the largest seed accepted with a
                // 32-bit int is 999999999.
                const auto seed = readCount (value, std::numeric_limits<int>::max());
                if (! seed.has_value())
                    return "--seed needs a whole number of at most " + juce::String (maxCountDigits) +
                           " digits, got: " + value + "\n";
                options.seed = *seed;
                seedGiven = true;
            }
            else if (argument == "--tolerance-db")
            {
                options.toleranceDb = readPlainDecimal (value, true);
                if (! options.toleranceDb.has_value())
                    return "--tolerance-db needs a level in dB such as -60, got: " + value + "\n";
            }

            if (error.isNotEmpty())
                return error;
        }
        else if (argument == "--compensate")
            options.compensateLatency = true;
        else if (argument == "--realtime")
            options.realtime = true;
        else if (argument == "--list-params")
            options.listParameters = true;
        else if (argument == "--help" || argument == "-h")
            return usage();
        else if (argument.startsWith ("--"))
            return "unknown option: " + argument + "\n" + usage();
        else
            positional.add (argument);
    }

    if (positional.size() > 2)
        return "too many file names\n" + usage();

    // Checked after the loop so that "--seed 5 --block random" works as well as the reverse. A
    // --block with a list after "random" switches random sizes off again, and the seed is then
    // refused.
    if (seedGiven && ! options.randomBlockSizes)
        return "--seed is for --block random\n";

    if (options.toleranceDb.has_value() && options.compareFile == juce::File())
        return "--tolerance-db needs --compare REF.wav\n";

    if (options.listParameters && (! options.timedParameterTexts.empty() || options.compareFile != juce::File()))
        return "--set-at and --compare need a render, not --list-params\n";

    if (positional.size() >= 1)
        options.input = fileArgument (positional[0]);
    if (positional.size() >= 2)
        options.output = fileArgument (positional[1]);

    // Filled in last, when the format is settled: --format vst2 without --plugin picks the VST2
    // file the build made.
    if (options.pluginFile == juce::File())
        options.pluginFile = TVKHostedPlugin::getBuiltPluginFile (options.format);

    return {};
}

juce::String saveState (juce::AudioPluginInstance& instance, const Options& options)
{
    if (options.saveStateFile == juce::File())
        return {};

    juce::MemoryBlock state;
    // These bytes are in the layout of JUCE's host for the loaded format, not the bare block that
    // getPluginState takes out of it.
    instance.getStateInformation (state);
    (void) options.saveStateFile.getParentDirectory().createDirectory();

    juce::String error;

    // A plug-in that gives no state counts as a failure, so an existing file is not replaced by an
    // empty one.
    if (state.isEmpty())
        return "cannot write state file: " + options.saveStateFile.getFullPathName();

    // Whole or not at all: a state cut short would restore as a broken session.
    if (! TVKPlatformFiles::replaceFile (options.saveStateFile, state.getData(), state.getSize(), &error))
        return "cannot write state file: " + options.saveStateFile.getFullPathName() + " (" + error + ")";

    return {};
}

namespace
{
// The raw bytes are kept beside what was read from them, because a VST2 file restored into a VST2
// plug-in is handed over whole, while the other cases use the blocks taken out of it.
struct StateFile
{
    juce::MemoryBlock bytes;
    TVKStateFile::Reading reading;
};

// The state file read and checked whole, before the plug-in is even loaded:
// JUCE's hosting sees none of its bytes unless it passes.
juce::String readStateFile (const Options& options, StateFile& state)
{
    const auto path = options.stateFile.getFullPathName();
    juce::String readError;
    if (! TVKStateFile::loadFile (options.stateFile, state.bytes, readError))
        return "cannot read state file: " + path + " (" + readError + ")";

    state.reading = TVKStateFile::read (state.bytes);
    if (state.reading.error.isNotEmpty())
        return "cannot restore the state file " + path + ": " + state.reading.error;

    if (state.reading.kind == TVKStateFile::Kind::vst2Parameters && options.format != TVKHostedPlugin::Format::vst2)
        return "cannot restore the state file " + path +
               ": it holds VST2 parameter values, which only --format vst2 restores";

    return {};
}

// Each kind goes to the plug-in in the layout of the format it is loaded in.
juce::String applyStateFile (juce::AudioPluginInstance& instance, const Options& options, const StateFile& state)
{
    const auto& reading = state.reading;
    const auto isVst2 = options.format == TVKHostedPlugin::Format::vst2;
    // Used only where a VST2 file meets a plug-in loaded as VST2, so JUCE's host finds the layout
    // it reads itself. Going to another format, only the plug-in's own block is passed on.
    const auto wholeFile = [&]
    { instance.setStateInformation (state.bytes.getData(), static_cast<int> (state.bytes.getSize())); };
    // Stays true in the branches whose calls return nothing, so a refusal can be reported only for
    // setPluginState.
    auto taken = true;

    switch (reading.kind)
    {
        case TVKStateFile::Kind::pluginBlock:
            taken = TVKHostedPlugin::setPluginState (instance, options.format, reading.pluginBlock);
            break;
        // Loaded as VST2, a plug-in gets just the component's block, since the controller's part
        // has no place in a chunk. Loaded as VST3, it gets both parts in a newly written layout.
        case TVKStateFile::Kind::vst3HostLayout:
            if (isVst2)
                taken = TVKHostedPlugin::setPluginState (instance, options.format, reading.pluginBlock);
            else
                TVKHostedPlugin::setVst3HostLayout (instance, reading.pluginBlock, reading.controllerBlock);
            break;
        case TVKStateFile::Kind::vst2Chunk:
            if (isVst2)
                wholeFile();
            else
                taken = TVKHostedPlugin::setPluginState (instance, options.format, reading.pluginBlock);
            break;
        // Programs count from 0, so a bank of 16 serves current program 15 but not 16.
        case TVKStateFile::Kind::vst2Parameters:
            // JUCE's host restores the current program from its place in a bank.
            if (instance.getCurrentProgram() >= reading.numPrograms)
                return "cannot restore the state file " + options.stateFile.getFullPathName() +
                       ": it holds no program " + juce::String (instance.getCurrentProgram());
            wholeFile();
            break;
    }

    return taken ? juce::String() : "the plug-in refused the state file: " + options.stateFile.getFullPathName();
}

// The preset as the state block the plug-in is handed, checked as it reads one.
juce::String readPresetFile (const Options& options, juce::MemoryBlock& state)
{
    const auto path = options.presetFile.getFullPathName();
    juce::MemoryBlock bytes;
    juce::String readError;
    if (! TVKStateFile::loadFile (options.presetFile, bytes, readError))
        return "cannot read preset file: " + path + " (" + readError + ")";

    // A preset file is the same tree the plug-in state carries, so it
    // travels to the plug-in the way a host restores a session.
    const auto preset = TVKXmlReader::parse (bytes.getData(), bytes.getSize());
    if (preset.element == nullptr)
        return "cannot read preset file: " + path + " (" + preset.error + ")";

    // A tree without the patch would be refused by the plug-in, and only in its log.
    if (preset.element->getChildByName (presetAppStateTag) == nullptr)
        return "not a preset file: " + path + " holds no " + presetAppStateTag;

    // The check runs on the finished block, not on the XML, so it judges the same bytes that
    // setPluginState hands over.
    TVKStateBlock::write (*preset.element, state);
    if (const auto refusal = TVKStateFile::checkPluginBlock (state); refusal.isNotEmpty())
        return "the plug-in refuses the preset file " + path + ": " + refusal;

    return {};
}

juce::String checkSettingsFiles (const Options& options)
{
    // What is read here is thrown away: this is a trial that lets a bad file fail before the
    // plug-in is loaded. applySettings reads and checks the files again, so a change made to them
    // in between is noticed too.
    StateFile state;
    juce::MemoryBlock preset;

    if (options.stateFile != juce::File())
        if (const auto error = readStateFile (options, state); error.isNotEmpty())
            return error;

    return options.presetFile != juce::File() ? readPresetFile (options, preset) : juce::String();
}
} // namespace

juce::String applySettings (juce::AudioPluginInstance& instance, const Options& options)
{
    // The order decides who wins. The preset goes in after the state file, and the single texts
    // after both, because restoring a state later would overwrite them. An error returns at once
    // and leaves the steps already taken in place, so the instance should not be used after one.
    if (options.stateFile != juce::File())
    {
        StateFile state;
        if (const auto error = readStateFile (options, state); error.isNotEmpty())
            return error;
        if (const auto error = applyStateFile (instance, options, state); error.isNotEmpty())
            return error;
    }

    if (options.presetFile != juce::File())
    {
        juce::MemoryBlock state;
        if (const auto error = readPresetFile (options, state); error.isNotEmpty())
            return error;

        if (! TVKHostedPlugin::setPluginState (instance, options.format, state))
            return "the plug-in refused the preset file: " + options.presetFile.getFullPathName();
    }

    for (const auto& [identifier, text] : options.parameterTexts)
    {
        // Looked up after the state and the preset are in. Identifiers are compared exactly, so a
        // difference in case makes a parameter unknown.
        auto* parameter = TVKHostedPlugin::findParameter (instance, identifier);
        if (parameter == nullptr)
            return "unknown parameter: " + identifier;

        if (const auto error = setParameterText (instance, options.format, *parameter, identifier, text);
            error.isNotEmpty())
            return error;
    }

    return {};
}

Report run (const Options& options, juce::OutputStream& out, juce::OutputStream& err)
{
    Report report;
    // Returns a copy of the report with whatever was gathered so far, such as the changes already
    // applied. The exit code is the general failure unless a caller passes the one for wrong usage
    // or for a differing output.
    const auto fail = [&] (const juce::String& message, int exitCode = exitFailed)
    {
        report.exitCode = exitCode;
        report.error = message;
        err << "error: " << message << "\n";
        return report;
    };

    // This has to precede the steps that delete or write files, as the output is removed before
    // the render starts.
    if (const auto overwritten = findOverwrittenFile (options); overwritten.isNotEmpty())
        return fail (overwritten, exitUsage);

    juce::AudioFormatManager formats;
    TVKStandardAudioFormats::registerAll (formats);

    std::unique_ptr<juce::AudioFormatReader> reader, sidechainReader;
    juce::String error;
    // These two values stand when parameters are only listed, since there is then no input file to
    // take them from.
    double sampleRate = 44100.0;
    int inputChannels = 2;

    if (! options.listParameters)
    {
        if (options.input == juce::File() || options.output == juce::File())
            return fail ("an input and an output file are needed");

        reader = openInputReader (formats, options.input, error);
        if (reader == nullptr)
            return fail (error);

        sampleRate = reader->sampleRate;
        inputChannels = static_cast<int> (reader->numChannels);

        if (options.sidechain != juce::File())
        {
            sidechainReader = openInputReader (formats, options.sidechain, error);
            if (sidechainReader == nullptr)
                return fail (error);
        }

        // A reference that cannot be read fails before the render, not after.
        if (options.compareFile != juce::File() && openReader (formats, options.compareFile, error) == nullptr)
            return fail ("reference: " + error);
    }

    // A file the plug-in would not restore fails before it is loaded.
    if (const auto settingsError = checkSettingsFiles (options); settingsError.isNotEmpty())
        return fail (settingsError);

    // Created before the plug-in is loaded because loading already needs the largest block size.
    BlockSchedule schedule (options);
    const auto maxBlock = schedule.getMaximum();

    auto loaded = TVKHostedPlugin::load (options.pluginFile, options.format, sampleRate, maxBlock);
    if (loaded.instance == nullptr)
        return fail (loaded.error);

    auto& plugin = *loaded.instance;

    auto layout = plugin.getBusesLayout();
    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (inputChannels);
    // Without a sidechain file the second input bus is switched off in the requested layout, not
    // fed with silence. Output buses stay as the plug-in reported them.
    if (layout.inputBuses.size() > 1)
        layout.inputBuses.getReference (1) =
            sidechainReader != nullptr
                ? juce::AudioChannelSet::canonicalChannelSet (static_cast<int> (sidechainReader->numChannels))
                : juce::AudioChannelSet::disabled();

    // A VST2 plug-in keeps the channel counts it was loaded with, as in any
    // VST2 host: its stereo input takes the file and the sidechain is silent.
    if (options.format != TVKHostedPlugin::Format::vst2 && ! plugin.setBusesLayout (layout))
        return fail ("the plug-in refused the bus layout for " + juce::String (inputChannels) + " input channels");

    // Read again because the request may not have been made at all, as for VST2, and the sidechain
    // copy below relies on the number of buses the plug-in really has.
    layout = plugin.getBusesLayout();

    // Applied after the buses are set and before prepareToPlay, so the plug-in is prepared with
    // its restored values.
    if (const auto settingsError = applySettings (plugin, options); settingsError.isNotEmpty())
        return fail (settingsError);

    if (options.listParameters)
    {
        const auto& parameters = plugin.getParameters();
        for (int index = 0; index < parameters.size(); ++index)
        {
            auto& parameter = *parameters[index];
            out << juce::String (index) << "\t" << TVKHostedPlugin::getParameterIdentifier (parameter) << "\t"
                << parameter.getName (256) << "\t" << parameter.getCurrentValueAsText() << "\n";
        }

        // Saving works without a render, so --list-params with --save-state can turn a preset or
        // single texts into a state file without audio files.
        if (const auto saveError = saveState (plugin, options); saveError.isNotEmpty())
            return fail (saveError);

        return report;
    }

    juce::MidiBuffer midiEvents;
    if (options.midiFile != juce::File())
    {
        midiEvents = readMidiFile (options.midiFile, sampleRate, error);
        if (error.isNotEmpty())
            return fail (error);
    }

    // Set before prepareToPlay so that the plug-in can already take the mode into account there.
    plugin.setNonRealtime (! options.realtime);
    plugin.prepareToPlay (sampleRate, maxBlock);

    // A VST3 host reads the latency before activating, while the plug-in sets it
    // in its prepare and announces the change from its own message thread later.
    // Preparing again at the same settings reads the value the first one set.
    if (options.format == TVKHostedPlugin::Format::vst3)
    {
        plugin.releaseResources();
        plugin.prepareToPlay (sampleRate, maxBlock);
    }

    const auto latency = plugin.getLatencySamples();
    const auto inputLength = reader->lengthInSamples;
    // With a latency of 100 samples and an input of 1000, compensation processes 1100 samples and
    // drops the first 100 of the output, so the file has 1000 samples again and lines up with the
    // input. Without it skip is 0 and the output comes late by the latency.
    const auto skip = options.compensateLatency ? static_cast<juce::int64> (latency) : 0;
    const auto totalLength = inputLength + skip;
    // processBlock works in place, so one buffer has to hold the inputs as well as the outputs,
    // whichever are more.
    const auto numBufferChannels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    const auto numOutputChannels = plugin.getTotalNumOutputChannels();

    // Times count samples handed to the plug-in, from the start of the input.
    std::vector<TimedChange> changes;
    for (const auto& timed : options.timedParameterTexts)
    {
        auto* parameter = TVKHostedPlugin::findParameter (plugin, timed.identifier);
        if (parameter == nullptr)
            return fail ("unknown parameter: " + timed.identifier);

        const auto position = timed.seconds * sampleRate;
        // The length includes the extra samples added for latency compensation. A time equal to
        // the length is refused, and the negated form would refuse a NaN as well.
        if (! (position < static_cast<double> (totalLength)))
            return fail ("--set-at " + juce::String (timed.seconds) + " s lies beyond the end of the render (" +
                         juce::String (static_cast<double> (totalLength) / sampleRate, 3) + " s)");

        changes.push_back ({ static_cast<juce::int64> (std::llround (position)), parameter, &timed });
    }
    // Sorted because the loop walks the list once with a single index. The sort is stable, so
    // changes on the same sample keep their command line order and the later one wins.
    std::stable_sort (changes.begin(), changes.end(),
                      [] (const TimedChange& a, const TimedChange& b) { return a.sample < b.sample; });

    // The old output goes before rendering starts, so a run that fails later leaves no earlier
    // result under this name that could pass for a new one.
    options.output.deleteFile();
    options.output.getParentDirectory().createDirectory();

    // The output appears only once every sample is on the disk.
    TVKPlatformFiles::AtomicFileOutput output (options.output);
    const auto cannotWrite = [&output, &options]
    { return "cannot write " + options.output.getFullPathName() + " (" + output.getError() + ")"; };
    if (! output.isOk())
        return fail (cannotWrite());

    juce::WavAudioFormat wav;
    auto stream = std::make_unique<BorrowedOutput> (output);
    // At 32 bits JUCE's WAV writer stores float samples, so levels above full scale are kept and
    // not clipped. On failure it does not take the stream, which the unique_ptr then still frees.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (numOutputChannels), 32, {}, 0));
    if (writer == nullptr)
        return fail (cannotWrite());
    stream.release(); // the writer owns it now

    // VST2 pins come without their stereo flags through fst, so every pin is
    // its own bus there: the main input is the first two inputs.
    const auto mainInputChannels = options.format == TVKHostedPlugin::Format::vst2
                                       ? juce::jmin (2, plugin.getTotalNumInputChannels())
                                       : plugin.getMainBusNumInputChannels();
    // Allocated once at the largest block size; each pass uses only the first numSamples of them.
    juce::AudioBuffer<float> buffer (numBufferChannels, maxBlock);
    juce::AudioBuffer<float> mainBlock (2, maxBlock);
    juce::AudioBuffer<float> sidechainBlock (2, maxBlock);
    juce::MidiBuffer blockMidi;

    // The bar is drawn only on a terminal, so a redirected error stream is not filled with
    // carriage returns.
    const auto showProgress = options.showProgress && ::isatty (STDERR_FILENO) &&
                              static_cast<double> (inputLength) / sampleRate >= progressMinimumSeconds;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    size_t nextChange = 0;
    // What is left of the current host block. It stays above 0 between passes when a parameter
    // change has split the block.
    int hostBlockLeft = 0;

    for (juce::int64 position = 0; position < totalLength;)
    {
        // A change lands between blocks: the host block that holds its time
        // is split there, so it applies from that very sample.
        for (; nextChange < changes.size() && changes[nextChange].sample <= position; ++nextChange)
        {
            const auto& change = changes[nextChange];
            auto& parameter = *change.parameter;
            // The text before the change has to be read here, ahead of setting the new one. The
            // position is that of the piece about to be processed.
            AppliedChange applied { position, change.source->identifier, parameter.getCurrentValueAsText(), {} };

            if (const auto changeError = setParameterText (plugin, options.format, parameter, change.source->identifier,
                                                           change.source->text);
                changeError.isNotEmpty())
                return fail (changeError);

            applied.textAfter = parameter.getCurrentValueAsText();
            out << "at " << juce::String (static_cast<double> (position) / sampleRate, 3) << " s (sample "
                << juce::String (position) << "): " << applied.identifier << " " << applied.textBefore << " -> "
                << applied.textAfter << "\n";
            report.changes.push_back (applied);
        }

        if (hostBlockLeft == 0)
            hostBlockLeft = schedule.next();

        auto until = std::min (position + hostBlockLeft, totalLength);
        // Changes at or before this position have been applied above, so the next one lies beyond
        // it and a piece has at least one sample. With blocks of 512 and a change at sample 700
        // the pieces are 512, 188 and 324 samples, and the next host block starts at 1024 as it
        // would have without the change.
        if (nextChange < changes.size())
            until = std::min (until, changes[nextChange].sample);

        const auto numSamples = static_cast<int> (until - position);
        buffer.clear();

        // Reading past the end gives silence: the tail that latency compensation needs.
        mainBlock.clear();
        reader->read (&mainBlock, 0, numSamples, position, true, inputChannels > 1);
        // The source channel is held to the input's last one, so a mono file goes to both channels
        // of a stereo main input, while a stereo file keeps its channels apart.
        const auto mainChannels = juce::jmin (2, mainInputChannels);
        for (int channel = 0; channel < mainChannels && channel < numBufferChannels; ++channel)
            buffer.copyFrom (channel, 0, mainBlock, juce::jmin (channel, inputChannels - 1), 0, numSamples);

        if (sidechainReader != nullptr && layout.inputBuses.size() > 1)
        {
            const auto sidechainChannels = static_cast<int> (sidechainReader->numChannels);
            sidechainBlock.clear();
            sidechainReader->read (&sidechainBlock, 0, numSamples, position, true, sidechainChannels > 1);
            // Buses follow one another in the processing buffer, so the sidechain begins right
            // after the main input: at channel 2 when that is stereo.
            const auto firstSidechainChannel = mainInputChannels;
            for (int channel = 0; channel < sidechainChannels && firstSidechainChannel + channel < numBufferChannels;
                 ++channel)
                buffer.copyFrom (firstSidechainChannel + channel, 0, sidechainBlock, channel, 0, numSamples);
        }

        blockMidi.clear();
        // Takes the events of this piece and moves them to its start: an event at sample 1000 in a
        // piece that begins at 960 gets position 40.
        blockMidi.addEvents (midiEvents, static_cast<int> (position), numSamples, -static_cast<int> (position));

        // Refers to the buffer's own memory without copying, but with the length of this piece, so
        // the plug-in's output ends up in the same samples the writer reads below.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numBufferChannels, numSamples);
        plugin.processBlock (block, blockMidi);
        // Records the pieces as processed, after any splitting, so the sizes can be smaller than
        // those in the schedule.
        report.processedBlockSizes.push_back (numSamples);

        // Leaves out the part of the piece that falls within the latency. With a skip of 100 and
        // pieces of 64, the first piece is dropped whole; the second starts writing at its sample
        // 36 and yields 28 samples.
        const auto writeStart = juce::jmax (static_cast<juce::int64> (0), skip - position);
        if (writeStart < numSamples)
        {
            const auto start = static_cast<int> (writeStart);
            writer->writeFromAudioSampleBuffer (block, start, numSamples - start);
        }

        position = until;
        hostBlockLeft -= numSamples;

        if (showProgress)
            drawProgress (err, static_cast<double> (position) / static_cast<double> (totalLength));
    }

    const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    // Destroying the writer completes the WAV header, so it must happen before the commit. The
    // borrowed stream goes with it, while the output behind it stays open.
    writer.reset();
    plugin.releaseResources();

    if (! output.commit())
        return fail (cannotWrite());

    // Taken after the render, so the saved state includes the changes made by --set-at.
    if (const auto saveError = saveState (plugin, options); saveError.isNotEmpty())
        return fail (saveError);

    if (showProgress)
        err << "\n";

    report.latencySamples = latency;
    // Length of the input over the time taken: 10 s of audio rendered in 2 s gives 5.0. If the
    // clock shows no time passed, the factor is 0 so that nothing is divided by zero.
    report.realtimeFactor =
        elapsedSeconds > 0.0 ? (static_cast<double> (inputLength) / sampleRate) / elapsedSeconds : 0.0;

    out << "wrote " << options.output.getFullPathName() << "\n";
    out << "latency: " << juce::String (latency) << " samples" << (options.compensateLatency ? " (compensated)" : "")
        << "\n";
    out << "blocks: " << schedule.describe() << ", " << (options.realtime ? "realtime" : "non-realtime") << "\n";
    out << "real-time factor: " << juce::String (report.realtimeFactor, 1) << "x\n";

    if (options.compareFile != juce::File())
    {
        Difference difference;
        // Opens the committed file again by its name, so the samples compared are those stored in
        // it.
        if (const auto compareError = compareFiles (formats, options.output, options.compareFile, difference);
            compareError.isNotEmpty())
            return fail (compareError);

        const auto name = options.compareFile.getFileName();
        // Differing results have an exit code of their own, which lets a script tell them from a
        // run that could not finish.
        if (difference.mismatch.isNotEmpty())
            return fail ("the output does not match " + name + ": " + difference.mismatch, exitDiffers);

        const auto tolerance = options.toleranceDb.value_or (defaultToleranceDb);
        // Identical files give minus infinity, which passes any tolerance. A largest difference of
        // 0.01 is -40 dB, so it fails a tolerance of -60 and passes one of -30.
        const auto differenceDb = difference.largest > 0.0 ? 20.0 * std::log10 (difference.largest)
                                                           : -std::numeric_limits<double>::infinity();
        report.differenceDb = differenceDb;
        const auto where =
            " at sample " + juce::String (difference.sample) + ", channel " + juce::String (difference.channel + 1);

        if (differenceDb > tolerance)
            return fail ("the output differs from " + name + " by " + formatDb (difference.largest) + where +
                             ", more than the tolerance of " + juce::String (tolerance, 1) + " dB",
                         exitDiffers);

        out << "compared with " << name << ": largest difference " << formatDb (difference.largest)
            << (difference.largest > 0.0 ? where : juce::String (" (identical)")) << ", within "
            << juce::String (tolerance, 1) << " dB\n";
    }

    return report;
}
} // namespace TVKOfflineRender
