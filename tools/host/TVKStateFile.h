#pragma once

#include <juce_core/juce_core.h>

/** The state files the offline host restores (--state), read and checked
    before any of their bytes reaches JUCE's hosting. That hosting trusts
    what it is given: its VST3 side parses the XML with JUCE's own parser
    (which loops or overflows its stack on some documents) and allocates
    whatever size a base64 text names; its VST2 side reads as many
    parameters, programs and chunk bytes as the headers claim.

    Four kinds are told apart by their bytes:
    - the plug-in's own state block ("VC2!" and XML with "App_State"), as
      getStateInformation writes it and a DAW stores it;
    - the host layout JUCE's VST3 host writes ("VC2!" and XML with the
      component's state in base64), what --save-state writes for VST3;
    - a VST2 bank or program file ("CcnK") around the plug-in's chunk, what
      --save-state writes for VST2;
    - a VST2 bank or program file of parameter values.
    A plug-in block, wherever it sits, is checked as the plug-in reads it, so
    a block the plug-in would pass over is refused here with the reason.

    Stateless; any thread. */
namespace TVKStateFile
{
/** Larger outside files are refused: a state or preset of the plug-in is a
    few hundred kilobytes. */
inline constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;

enum class Kind
{
    pluginBlock,
    vst3HostLayout,
    vst2Chunk,
    vst2Parameters
};

struct Reading
{
    Kind kind = Kind::pluginBlock;
    juce::MemoryBlock pluginBlock;     // all kinds but vst2Parameters
    juce::MemoryBlock controllerBlock; // vst3HostLayout: the edit controller's part, when given
    int numPrograms = 0;               // vst2Parameters
    juce::String error;                // why the bytes are refused; empty when they are not
};

/** Reads a whole regular file of at most maxFileBytes (a FIFO or a device is
    refused, never opened for reading); false with the reason otherwise. */
[[nodiscard]] bool loadFile (const juce::File& file, juce::MemoryBlock& bytes, juce::String& error);

/** Tells the kind of state in the bytes and checks every size and count. */
[[nodiscard]] Reading read (const juce::MemoryBlock& bytes);

/** Why the plug-in would not restore its own state block (XML its reader
    refuses, no "App_State", a version its gate refuses); empty when it would. */
[[nodiscard]] juce::String checkPluginBlock (const juce::MemoryBlock& block);
} // namespace TVKStateFile
