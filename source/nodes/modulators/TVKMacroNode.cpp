/*
 * Hands one parameter value out by three routes: the block value the frame renders, the output
 * value set at a full pull, and the per-voice tables. All of them read getMacroValue, so voices
 * and node output follow the same pulled parameter. The constructor installs voice hooks that hold
 * no per-voice state, which is why several of them are empty.
 */
#include "nodes/modulators/TVKMacroNode.h"

#include "constants/TVKNodePropertyKeys.h"
#include "nodes/modulators/TVKVoicedModulationInfo.h"
#include "services/TVKTextCase.h"

using namespace TVKConstants::MacroKeys;

TVKMacroNode::TVKMacroNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKModulationSourceNode (nodeNumber, nodeKind, 0, 0, processorInterface)
{
    bindStateValues();
    installVoiceHooks();
}

void TVKMacroNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    TVKModulationSourceNode::prepareToPlay (sampleRate, maximumBlockSize);
    finishPrepare();
}

void TVKMacroNode::applyParametersImmediately()
{
    setOutputValue (getMacroValue());
}

void TVKMacroNode::bindStateValues()
{
    // Written before the binding, so the state holds a name from construction on.
    state.setProperty (macroName, defaultMacroName, nullptr);
    macroNameValue.referTo (state, macroName, defaultMacroName);
    stateValuesUpdated();
}

juce::String TVKMacroNode::getDisplayName()
{
    const auto base = TVKProcessorNodeBase::getDisplayName();
    const auto raw = state.hasProperty (macroName) ? state.getProperty (macroName).toString() : base;
    const auto title = toTitleCase (raw, true, true).trim();

    // The comparison ignores case: with the base "Macro 1", a stored "macro 1" adds nothing, while
    // "wobble" gives "Macro 1 - Wobble".
    return title.equalsIgnoreCase (base) ? base : base + " - " + title;
}

float TVKMacroNode::computeBlockValue (juce::AudioBuffer<float>&, juce::MidiBuffer&) noexcept
{
    return getMacroValue();
}

void TVKMacroNode::installVoiceHooks()
{
    auto& voiced = getVoicedModsHandler();
    auto* node = this;

    voiced.setVoiceCount = [] (int) {};
    voiced.prepareVoices = [] {};
    voiced.voiceNoteOn = [node] (int voice, const juce::MPENote&, const TVKVoiceNoteOnState&)
    {
        auto& tables = node->getVoicedModsHandler();
        setVoiceValue (tables.heldValues, voice, node->getMacroValue());
        setVoiceValue (tables.lastValues, voice, node->getMacroValue());
    };
    voiced.voiceNoteReleased = [] (int, const juce::MPENote&) {};
    voiced.voiceNoteChanged = [] (int, const juce::MPENote&) {};
    voiced.voiceBlockValue = [node] (int voice, const TVKNoteLevelModulationInfo&)
    {
        auto& tables = node->getVoicedModsHandler();
        // The frame resets valuesThisBlock after each render, so the value has to be written again
        // for every block; lastValues is not reset there.
        setVoiceValue (tables.valuesThisBlock, voice, node->getMacroValue());
        setVoiceValue (tables.lastValues, voice, node->getMacroValue());
    };
    voiced.copyVoice = [] (int, int) {};
}
