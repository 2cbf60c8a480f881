#include "TVKOfflineRender.h"

#include <unistd.h>

#include "dsp/samples/TVKStandardAudioFormats.h"
#include "processor/TVKStateBlock.h"

#include <pluginterfaces/vst2.x/aeffect.h>

namespace TVKOfflineRender
{
namespace
{
constexpr double progressMinimumSeconds = 10.0;
constexpr int progressBarWidth = 40;

juce::String usage()
{
    return "usage: orvia render [INPUT.wav] [OUTPUT.wav] [--sidechain FILE.wav] [--midi FILE.mid]\n"
           "                    [--state FILE] [--preset FILE.xml] [--set ID=TEXT ...] [--block N]\n"
           "                    [--compensate] [--plugin FILE] [--format vst3|vst2] [--list-params]\n";
}

std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& formats, const juce::File& file,
                                                     juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "file not found: " + file.getFullPathName();
        return nullptr;
    }

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        error = "not a readable audio file: " + file.getFullPathName();
    else if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = "only mono or stereo files can be rendered: " + file.getFullPathName();
        reader.reset();
    }

    return reader;
}

void drawProgress (juce::OutputStream& err, double proportion)
{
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

    midiFile.convertTimestampTicksToSeconds();

    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        for (const auto* holder : *midiFile.getTrack (track))
            if (! holder->message.isMetaEvent())
                events.addEvent (holder->message, juce::roundToInt (holder->message.getTimeStamp() * sampleRate));

    return events;
}
} // namespace

juce::String parseArguments (const juce::StringArray& arguments, Options& options)
{
    juce::StringArray positional;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const auto needsValue = [&] (juce::String& value) -> bool
        {
            if (i + 1 >= arguments.size())
                return false;
            value = arguments[++i];
            return true;
        };
        juce::String value;

        if (argument == "--sidechain" || argument == "--midi" || argument == "--state" || argument == "--preset" ||
            argument == "--plugin" || argument == "--format" || argument == "--set" || argument == "--block")
        {
            if (! needsValue (value))
                return argument + " needs a value\n" + usage();

            if (argument == "--sidechain")
                options.sidechain = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (argument == "--midi")
                options.midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (argument == "--state")
                options.stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (argument == "--preset")
                options.presetFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (argument == "--plugin")
            {
                options.pluginFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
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
                if (! value.contains ("="))
                    return "--set needs ID=TEXT, got: " + value + "\n";
                options.parameterTexts.emplace_back (value.upToFirstOccurrenceOf ("=", false, false).trim(),
                                                     value.fromFirstOccurrenceOf ("=", false, false).trim().unquoted());
            }
            else if (argument == "--block")
            {
                if (! value.containsOnly ("0123456789") || value.getIntValue() < 1 || value.getIntValue() > 65536)
                    return "--block needs a size from 1 to 65536, got: " + value + "\n";
                options.blockSize = value.getIntValue();
            }
        }
        else if (argument == "--compensate")
            options.compensateLatency = true;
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

    if (positional.size() >= 1)
        options.input = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);
    if (positional.size() >= 2)
        options.output = juce::File::getCurrentWorkingDirectory().getChildFile (positional[1]);

    if (options.pluginFile == juce::File())
        options.pluginFile = TVKHostedPlugin::getBuiltPluginFile (options.format);

    return {};
}

juce::String applySettings (juce::AudioPluginInstance& instance, const Options& options)
{
    if (options.stateFile != juce::File())
    {
        juce::MemoryBlock state;
        if (! options.stateFile.loadFileAsData (state) || state.isEmpty())
            return "cannot read state file: " + options.stateFile.getFullPathName();
        instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    if (options.presetFile != juce::File())
    {
        // A preset file is the same tree the plug-in state carries, so it
        // travels to the plug-in the way a host restores a session.
        auto preset = juce::parseXML (options.presetFile);
        if (preset == nullptr)
            return "cannot read preset file: " + options.presetFile.getFullPathName();

        juce::MemoryBlock state;
        TVKStateBlock::write (*preset, state);
        instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    for (const auto& [identifier, text] : options.parameterTexts)
    {
        auto* parameter = TVKHostedPlugin::findParameter (instance, identifier);
        if (parameter == nullptr)
            return "unknown parameter: " + identifier;

        if (options.format == TVKHostedPlugin::Format::vst2)
        {
            // A VST2 host hands the text to the plug-in, which reads it with
            // the parameter's own converter.
            struct EffectFinder final : juce::ExtensionsVisitor
            {
                void visitVSTClient (const VSTClient& client) override { effect = client.getAEffectPtr(); }
                AEffect* effect = nullptr;
            } finder;
            instance.getExtensions (finder);
            auto* effect = finder.effect;
            juce::MemoryBlock textBytes (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
            if (effect == nullptr || effect->dispatcher (effect, effString2Parameter, parameter->getParameterIndex(), 0,
                                                         textBytes.getData(), 0.0f) == 0)
                return "the plug-in did not take the text \"" + text + "\" for " + identifier;
        }
        else
        {
            parameter->setValueNotifyingHost (parameter->getValueForText (text));
        }
    }

    return {};
}

Report run (const Options& options, juce::OutputStream& out, juce::OutputStream& err)
{
    Report report;
    const auto fail = [&] (const juce::String& message)
    {
        report.exitCode = 1;
        report.error = message;
        err << "error: " << message << "\n";
        return report;
    };

    juce::AudioFormatManager formats;
    TVKStandardAudioFormats::registerAll (formats);

    std::unique_ptr<juce::AudioFormatReader> reader, sidechainReader;
    juce::String error;
    double sampleRate = 44100.0;
    int inputChannels = 2;

    if (! options.listParameters)
    {
        if (options.input == juce::File() || options.output == juce::File())
            return fail ("an input and an output file are needed");

        reader = openReader (formats, options.input, error);
        if (reader == nullptr)
            return fail (error);

        sampleRate = reader->sampleRate;
        inputChannels = static_cast<int> (reader->numChannels);

        if (options.sidechain != juce::File())
        {
            sidechainReader = openReader (formats, options.sidechain, error);
            if (sidechainReader == nullptr)
                return fail (error);
        }
    }

    auto loaded = TVKHostedPlugin::load (options.pluginFile, options.format, sampleRate, options.blockSize);
    if (loaded.instance == nullptr)
        return fail (loaded.error);

    auto& plugin = *loaded.instance;

    auto layout = plugin.getBusesLayout();
    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (inputChannels);
    if (layout.inputBuses.size() > 1)
        layout.inputBuses.getReference (1) =
            sidechainReader != nullptr
                ? juce::AudioChannelSet::canonicalChannelSet (static_cast<int> (sidechainReader->numChannels))
                : juce::AudioChannelSet::disabled();

    // A VST2 plug-in keeps the channel counts it was loaded with, as in any
    // VST2 host: its stereo input takes the file and the sidechain is silent.
    if (options.format != TVKHostedPlugin::Format::vst2 && ! plugin.setBusesLayout (layout))
        return fail ("the plug-in refused the bus layout for " + juce::String (inputChannels) + " input channels");

    layout = plugin.getBusesLayout();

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
        return report;
    }

    juce::MidiBuffer midiEvents;
    if (options.midiFile != juce::File())
    {
        midiEvents = readMidiFile (options.midiFile, sampleRate, error);
        if (error.isNotEmpty())
            return fail (error);
    }

    plugin.setNonRealtime (true);
    plugin.prepareToPlay (sampleRate, options.blockSize);

    const auto latency = plugin.getLatencySamples();
    const auto inputLength = reader->lengthInSamples;
    const auto skip = options.compensateLatency ? static_cast<juce::int64> (latency) : 0;
    const auto totalLength = inputLength + skip;
    const auto numBufferChannels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    const auto numOutputChannels = plugin.getTotalNumOutputChannels();

    options.output.deleteFile();
    options.output.getParentDirectory().createDirectory();
    auto stream = options.output.createOutputStream();
    if (stream == nullptr)
        return fail ("cannot write " + options.output.getFullPathName());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (numOutputChannels), 32, {}, 0));
    if (writer == nullptr)
        return fail ("cannot write " + options.output.getFullPathName());
    stream.release(); // the writer owns it now

    // VST2 pins come without their stereo flags through fst, so every pin is
    // its own bus there: the main input is the first two inputs.
    const auto mainInputChannels = options.format == TVKHostedPlugin::Format::vst2
                                       ? juce::jmin (2, plugin.getTotalNumInputChannels())
                                       : plugin.getMainBusNumInputChannels();
    juce::AudioBuffer<float> buffer (numBufferChannels, options.blockSize);
    juce::AudioBuffer<float> mainBlock (2, options.blockSize);
    juce::AudioBuffer<float> sidechainBlock (2, options.blockSize);
    juce::MidiBuffer blockMidi;

    const auto showProgress = options.showProgress && ::isatty (STDERR_FILENO) &&
                              static_cast<double> (inputLength) / sampleRate >= progressMinimumSeconds;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (juce::int64 position = 0; position < totalLength; position += options.blockSize)
    {
        const auto numSamples =
            static_cast<int> (juce::jmin (static_cast<juce::int64> (options.blockSize), totalLength - position));
        buffer.clear();

        // Reading past the end gives silence: the tail that latency compensation needs.
        mainBlock.clear();
        reader->read (&mainBlock, 0, numSamples, position, true, inputChannels > 1);
        const auto mainChannels = juce::jmin (2, mainInputChannels);
        for (int channel = 0; channel < mainChannels && channel < numBufferChannels; ++channel)
            buffer.copyFrom (channel, 0, mainBlock, juce::jmin (channel, inputChannels - 1), 0, numSamples);

        if (sidechainReader != nullptr && layout.inputBuses.size() > 1)
        {
            const auto sidechainChannels = static_cast<int> (sidechainReader->numChannels);
            sidechainBlock.clear();
            sidechainReader->read (&sidechainBlock, 0, numSamples, position, true, sidechainChannels > 1);
            const auto firstSidechainChannel = mainInputChannels;
            for (int channel = 0; channel < sidechainChannels && firstSidechainChannel + channel < numBufferChannels;
                 ++channel)
                buffer.copyFrom (firstSidechainChannel + channel, 0, sidechainBlock, channel, 0, numSamples);
        }

        blockMidi.clear();
        blockMidi.addEvents (midiEvents, static_cast<int> (position), numSamples, -static_cast<int> (position));

        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numBufferChannels, numSamples);
        plugin.processBlock (block, blockMidi);

        const auto writeStart = juce::jmax (static_cast<juce::int64> (0), skip - position);
        if (writeStart < numSamples)
        {
            const auto start = static_cast<int> (writeStart);
            writer->writeFromAudioSampleBuffer (block, start, numSamples - start);
        }

        if (showProgress)
            drawProgress (err, static_cast<double> (position + numSamples) / static_cast<double> (totalLength));
    }

    const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    writer.reset();
    plugin.releaseResources();

    if (showProgress)
        err << "\n";

    report.latencySamples = latency;
    report.realtimeFactor =
        elapsedSeconds > 0.0 ? (static_cast<double> (inputLength) / sampleRate) / elapsedSeconds : 0.0;

    out << "wrote " << options.output.getFullPathName() << "\n";
    out << "latency: " << juce::String (latency) << " samples" << (options.compensateLatency ? " (compensated)" : "")
        << "\n";
    out << "real-time factor: " << juce::String (report.realtimeFactor, 1) << "x\n";
    return report;
}
} // namespace TVKOfflineRender
