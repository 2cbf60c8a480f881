#include "constants/TVKParameterIdentifiers.h"

namespace TVKConstants
{
namespace
{
constexpr int numCarrierOscillators = 4;

template <size_t numKeys>
void addNodeParameters (juce::StringArray& ids, int nodeNumber, const std::array<const char*, numKeys>& keys)
{
    const auto prefix = getNodeName (nodeNumber) + "_";

    for (const auto* key : keys)
        ids.add (prefix + key);
}

void addNodeParameter (juce::StringArray& ids, int nodeNumber, const juce::String& key)
{
    ids.add (getNodeName (nodeNumber) + "_" + key);
}

void addVoiceChainParameters (juce::StringArray& ids)
{
    addNodeParameters (ids, modulatorInputNode,
                       std::array<const char*, 4> { "InputGain", "GateAmount", "Freeze", "FreezeRate" });
    addNodeParameters (ids, pitchDetectionNode,
                       std::array<const char*, 3> { "RetuneAmount", "RetuneSpeed", "ReferenceNoteShift" });

    addNodeParameter (ids, carrierProcessorNode, "ModLPCBlur");

    for (int oscillator = 1; oscillator <= numCarrierOscillators; ++oscillator)
        for (const auto* suffix : { "Interval", "Pan", "OctaveTune", "Weight" })
            addNodeParameter (ids, carrierProcessorNode, "Osc" + juce::String (oscillator) + suffix);

    addNodeParameters (ids, carrierProcessorNode,
                       std::array<const char*, 5> { "OscillatorShape", "OscillatorColor", "OscillatorWidth",
                                                    "OscillatorIntervalShift", "OscillatorDrift" });
    addNodeParameters (ids, modulatorProcessorNode,
                       std::array<const char*, 4> { "Mod_FormantShift", "Mod_EqOffset", "Mod_EqScale", "Mod_TiltDB" });
    addNodeParameter (ids, lpcVocoderNode, "LPCResolution");
}

void addEffectSlotParameters (juce::StringArray& ids, int slot)
{
    addNodeParameters (ids, getEffectNode (slot, 0), crushDistortionParameterKeys);
    addNodeParameters (ids, getEffectNode (slot, 1), simpleReverbParameterKeys);
    addNodeParameters (ids, getEffectNode (slot, 2), simpleChorusParameterKeys);
    addNodeParameters (ids, getEffectNode (slot, 3), simpleDelayParameterKeys);
    addNodeParameters (ids, getEffectNode (slot, 4), ringShiftParameterKeys);
    addNodeParameters (ids, getEffectNode (slot, 5), morphingFilterParameterKeys);
    addNodeParameters (ids, getEffectNode (slot, 6), multiBandCompressorParameterKeys);
    addNodeParameters (ids, getEffectNode (slot, 7), simpleEQParameterKeys);
}
} // namespace

juce::StringArray makeAllParameterIDs()
{
    juce::StringArray ids;
    ids.ensureStorageAllocated (numHostParameters);

    for (int macro = 0; macro < numMacros; ++macro)
        addNodeParameters (ids, firstMacroNode + macro, macroParameterKeys);

    for (int slot = 1; slot <= numModulatorSlots; ++slot)
    {
        addNodeParameters (ids, getMorphingLFONode (slot), morphingLFOParameterKeys);
        addNodeParameters (ids, getClickableEnvelopeNode (slot), clickableEnvelopeParameterKeys);
        addNodeParameters (ids, getEnvelopeFollowerNode (slot), envelopeFollowerParameterKeys);
    }

    addVoiceChainParameters (ids);

    for (int slot = 0; slot < numEffectSlots; ++slot)
        addEffectSlotParameters (ids, slot);

    // These four came after the effect slots and keep their host indices there.
    addNodeParameter (ids, vocoderOutputNode, "OutputGain");
    addNodeParameter (ids, vocoderOutputNode, "GlobalDryWet");
    addNodeParameter (ids, pitchDetectionNode, "GlideTime");
    addNodeParameter (ids, carrierProcessorNode, "UnvoicedAmount");

    jassert (ids.size() == numHostParameters);
    return ids;
}

juce::String getParameterID (int index)
{
    return allParameterIDs[index];
}

int getParameterIndex (const juce::String& parameterID)
{
    if (parameterID.isEmpty())
        return -1;

    return allParameterIDs.indexOf (parameterID);
}
} // namespace TVKConstants
