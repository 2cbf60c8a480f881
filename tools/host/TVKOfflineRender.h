#pragma once

#include <utility>
#include <vector>

#include "TVKHostedPlugin.h"

/** Offline (non-realtime) rendering of files through a hosted plug-in: the
    stand-in for a DAW's bounce. Message thread only. */
namespace TVKOfflineRender
{
struct Options
{
    juce::File input;
    juce::File output;
    juce::File sidechain;
    juce::File midiFile;
    juce::File stateFile;
    juce::File presetFile;
    juce::File pluginFile;
    TVKHostedPlugin::Format format = TVKHostedPlugin::Format::vst3;
    std::vector<std::pair<juce::String, juce::String>> parameterTexts; // identifier, text
    int blockSize = 512;
    bool compensateLatency = false;
    bool listParameters = false;
    bool showProgress = false;
};

struct Report
{
    int exitCode = 0;
    int latencySamples = 0;
    double realtimeFactor = 0.0;
    juce::String error;
};

/** Renders (or lists parameters) as the options say; messages go to out and
    errors to err. A non-zero exit code comes with an error text. */
Report run (const Options& options, juce::OutputStream& out, juce::OutputStream& err);

/** Parses command-line arguments; returns an error text when they are wrong. */
juce::String parseArguments (const juce::StringArray& arguments, Options& options);

/** Applies a state block file, a preset file and the parameter texts, in that
    order; returns an error text for an unknown parameter or unreadable file. */
juce::String applySettings (juce::AudioPluginInstance& instance, const Options& options);
} // namespace TVKOfflineRender
