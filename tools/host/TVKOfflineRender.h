#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "TVKHostedPlugin.h"

/** Offline rendering of files through a hosted plug-in: the stand-in for a
    DAW's bounce, with the host behaviours node work needs to be tested under
    (changing block sizes, the real-time flag, automation during the render,
    comparison with a reference render). Message thread only. */
namespace TVKOfflineRender
{
/** Block sizes drawn by "--block random" lie from 1 to this. */
inline constexpr int maxRandomBlockSize = 1024;

/** Comparison tolerance when --compare is given without --tolerance-db. */
inline constexpr double defaultToleranceDb = -120.0;

/** A parameter text applied when the render reaches a time. */
struct TimedParameterText
{
    double seconds = 0.0;
    juce::String identifier;
    juce::String text;
};

struct Options
{
    juce::File input;
    juce::File output;
    juce::File sidechain;
    juce::File midiFile;
    juce::File stateFile;     // any kind TVKStateFile reads
    juce::File saveStateFile; // the plug-in state after the render (or the settings)
    juce::File presetFile;
    juce::File pluginFile;
    juce::File compareFile;
    TVKHostedPlugin::Format format = TVKHostedPlugin::Format::vst3;
    std::vector<std::pair<juce::String, juce::String>> parameterTexts; // identifier, text
    std::vector<TimedParameterText> timedParameterTexts;
    std::vector<int> blockSizes { 512 }; // host blocks, taken in turn
    bool randomBlockSizes = false;
    int seed = 1;
    bool realtime = false;
    std::optional<double> toleranceDb;
    bool compensateLatency = false;
    bool listParameters = false;
    bool showProgress = false;
};

/** A timed parameter text as the render applied it, with the plug-in's own
    text of the value before and after. */
struct AppliedChange
{
    juce::int64 sample = 0;
    juce::String identifier;
    juce::String textBefore;
    juce::String textAfter;
};

struct Report
{
    int exitCode = 0;
    int latencySamples = 0;
    double realtimeFactor = 0.0;
    juce::String error;
    std::vector<int> processedBlockSizes; // each processBlock call, in order
    std::vector<AppliedChange> changes;
    std::optional<double> differenceDb; // with --compare: largest difference, dB of full scale
};

/** Exit codes besides 0: a failed render, wrong arguments, an output that
    differs from the reference beyond the tolerance. */
inline constexpr int exitFailed = 1;
inline constexpr int exitUsage = 2;
inline constexpr int exitDiffers = 3;

/** Renders (or lists parameters) as the options say; messages go to out and
    errors to err. A non-zero exit code comes with an error text. */
Report run (const Options& options, juce::OutputStream& out, juce::OutputStream& err);

/** Parses command-line arguments; returns an error text when they are wrong. */
juce::String parseArguments (const juce::StringArray& arguments, Options& options);

/** Applies a state file, a preset file and the parameter texts, in that
    order; returns an error text for an unknown parameter, an unreadable file
    or a state or preset the plug-in would not restore (checked before any of
    its bytes reaches JUCE's hosting). */
juce::String applySettings (juce::AudioPluginInstance& instance, const Options& options);

/** Writes the instance's plug-in state to the --save-state file, when one is given. */
juce::String saveState (juce::AudioPluginInstance& instance, const Options& options);
} // namespace TVKOfflineRender
