#pragma once

#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

/** Loads a built plug-in file through JUCE's hosting, the way a DAW does.
    Message thread only. */
namespace TVKHostedPlugin
{
enum class Format
{
    vst3,
    vst2
};

struct LoadResult
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
};

/** JUCE's VST3 host keeps the component's and the edit controller's state,
    each in base64, in these children of its XML. */
inline constexpr const char* vst3HostStateTag = "VST3PluginState";
inline constexpr const char* vst3ComponentStateTag = "IComponent";
inline constexpr const char* vst3ControllerStateTag = "IEditController";

/** The plug-in file the build made for the format. */
juce::File getBuiltPluginFile (Format format);

/** Guesses the format from the file name: ".vst3" is VST3, anything else VST2. */
Format formatForFile (const juce::File& pluginFile);

/** Loads the first plug-in in the file; on failure the instance is null and
    the error says why. */
LoadResult load (const juce::File& pluginFile, Format format, double sampleRate, int blockSize);

/** The plug-in's own state block, taken out of the layout the format's host
    keeps it in (VST3: the component state inside JUCE's host XML; VST2: the
    chunk). Empty when the plug-in gives none. */
juce::MemoryBlock getPluginState (juce::AudioPluginInstance& instance, Format format);

/** Hands the plug-in its own state block in the format's host layout, as
    that host restores a session; false when the format's host refuses it. */
bool setPluginState (juce::AudioPluginInstance& instance, Format format, const juce::MemoryBlock& block);

/** Restores a VST3 plug-in from the parts of JUCE's VST3 host layout (the
    controller's part may be empty), handed over in a layout written by
    JUCE's own writer. */
void setVst3HostLayout (juce::AudioPluginInstance& instance, const juce::MemoryBlock& component,
                        const juce::MemoryBlock& controller);

/** Finds a host parameter by its identifier; null when there is none. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& identifier);

/** The identifier a host sees for the parameter (its index when it has none). */
juce::String getParameterIdentifier (juce::AudioProcessorParameter& parameter);

/** Hands a parameter text to a VST2 plug-in as a VST2 host does, the bytes as
    they are (zero-terminated); true when the plug-in took it. False for a
    plug-in of another format. */
bool sendVst2ParameterText (juce::AudioPluginInstance& instance, int parameterIndex, const char* bytes);

/** The flags a VST2 plug-in reports for each of its input (or output) pins,
    read as a VST2 host reads them, one entry per pin. Empty for a plug-in of
    another format. */
std::vector<int> getVst2PinFlags (juce::AudioPluginInstance& instance, bool isInput);
} // namespace TVKHostedPlugin
