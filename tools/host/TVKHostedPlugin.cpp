/*
 * Loads a VST3 or VST2 file through JUCE's format classes and hides from callers where the two
 * formats differ. State goes through JUCE's chunk functions for VST2 and through JUCE's host XML
 * for VST3, where the component's bytes sit as base64 text in a child element. Parameters are
 * matched by the product's own text identifiers, translated back from a VST3 number or a VST2
 * index. Setting a parameter by text and reading pin flags go directly to the VST2 effect's
 * dispatcher.
 */
#include "TVKHostedPlugin.h"

#include <map>

#include "constants/TVKParameterIdentifiers.h"

#include <pluginterfaces/vst2.x/aeffect.h>

namespace TVKHostedPlugin
{
juce::File getBuiltPluginFile (Format format)
{
    return juce::File (format == Format::vst3 ? ORVIA_DEFAULT_VST3_PATH : ORVIA_DEFAULT_VST2_PATH);
}

Format formatForFile (const juce::File& pluginFile)
{
    return pluginFile.hasFileExtension (".vst3") ? Format::vst3 : Format::vst2;
}

LoadResult load (const juce::File& pluginFile, Format format, double sampleRate, int blockSize)
{
    LoadResult result;

    // A VST3 plug-in can be a bundle directory, so the test is exists(); existsAsFile() would turn
    // such a bundle away.
    if (! pluginFile.exists())
    {
        result.error = "plug-in not found: " + pluginFile.getFullPathName();
        return result;
    }

    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    if (format == Format::vst3)
        pluginFormat = std::make_unique<juce::VST3PluginFormat>();
    else
        pluginFormat = std::make_unique<juce::VSTPluginFormat>();

    juce::OwnedArray<juce::PluginDescription> descriptions;
    pluginFormat->findAllTypesForFile (descriptions, pluginFile.getFullPathName());

    if (descriptions.isEmpty())
    {
        result.error = "no plug-in could be loaded from " + pluginFile.getFullPathName();
        return result;
    }

    juce::String error;
    result.instance = pluginFormat->createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);

    if (result.instance == nullptr)
        result.error = "the plug-in failed to load: " + (error.isNotEmpty() ? error : juce::String ("no reason given"));

    return result;
}

namespace
{
// A VST3 host sees each parameter under a number that JUCE's wrapper derives
// from its text identifier; the product's identifier list turns it back.
juce::String vst3NumberFor (const juce::String& identifier)
{
    // The hash is signed, so it is made unsigned before the top bit is cleared; the result fits
    // the 0 to 2147483647 range that VST3 leaves to plug-in parameters. A hash of -1 becomes
    // 0xffffffff and then the text "2147483647".
    constexpr juce::uint32 highBit = 0x80000000u;
    return juce::String (static_cast<juce::uint32> (identifier.hashCode()) & ~highBit);
}

const std::map<juce::String, juce::String>& identifiersByVst3Number()
{
    // Built on the first call and shared afterwards. Should two identifiers ever give the same
    // number, emplace keeps the earlier one in the catalogue.
    static const auto table = []
    {
        std::map<juce::String, juce::String> result;
        for (const auto& identifier : TVKConstants::allParameterIDs)
            result.emplace (vst3NumberFor (identifier), identifier);
        return result;
    }();
    return table;
}
} // namespace

juce::String getParameterIdentifier (juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
    {
        const auto hostId = hosted->getParameterID();
        const auto& known = identifiersByVst3Number();
        const auto found = known.find (hostId);

        if (found != known.end())
            return found->second;

        // VST2 knows parameters only by index, which is the catalogue index.
        const auto index = parameter.getParameterIndex();
        // The host's id must be the index written as text before the catalogue is asked, so a VST3
        // number missing from the table is not mistaken for a position. It falls through and is
        // returned as the host gave it.
        if (hostId == juce::String (index) && juce::isPositiveAndBelow (index, TVKConstants::allParameterIDs.size()))
            return TVKConstants::allParameterIDs[index];

        return hostId;
    }

    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->paramID;

    return juce::String (parameter.getParameterIndex());
}

juce::MemoryBlock getPluginState (juce::AudioPluginInstance& instance, Format format)
{
    juce::MemoryBlock block;

    if (format == Format::vst2)
    {
        // The false asks for the whole bank's chunk, not a single program's. setPluginState passes
        // the same value, so a block read here can be handed back there.
        if (! juce::VSTPluginFormat::getChunkData (&instance, block, false))
            block.reset();
        return block;
    }

    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    // Missing XML, a missing component child and bad base64 all end in an empty block, which
    // setPluginState refuses.
    if (const auto xml =
            juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize())))
        if (const auto* component = xml->getChildByName (vst3ComponentStateTag))
            if (! block.fromBase64Encoding (component->getAllSubText()))
                block.reset();

    return block;
}

// For VST3, true means that the layout was built and handed over: setStateInformation has no
// result to pass on.
bool setPluginState (juce::AudioPluginInstance& instance, Format format, const juce::MemoryBlock& block)
{
    if (block.isEmpty())
        return false;

    if (format == Format::vst2)
        return juce::VSTPluginFormat::setChunkData (&instance, block.getData(), static_cast<int> (block.getSize()),
                                                    false);

    // The host's own layout, with the component's part replaced: the edit
    // controller's part stays as the plug-in gave it.
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    if (xml == nullptr)
        return false;

    auto* component = xml->getChildByName (vst3ComponentStateTag);
    if (component == nullptr)
        component = xml->createNewChildElement (vst3ComponentStateTag);
    // The old text has to go first, because getAllSubText joins the text elements and would return
    // the old and the new base64 as one string.
    component->deleteAllTextElements();
    component->addTextElement (block.toBase64Encoding());

    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (*xml, wrapped);
    instance.setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getSize()));
    return true;
}

void setVst3HostLayout (juce::AudioPluginInstance& instance, const juce::MemoryBlock& component,
                        const juce::MemoryBlock& controller)
{
    juce::XmlElement layout (vst3HostStateTag);
    layout.createNewChildElement (vst3ComponentStateTag)->addTextElement (component.toBase64Encoding());
    // An empty controller part leaves its element out altogether instead of writing one without
    // text.
    if (! controller.isEmpty())
        layout.createNewChildElement (vst3ControllerStateTag)->addTextElement (controller.toBase64Encoding());

    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (layout, wrapped);
    instance.setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getSize()));
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& identifier)
{
    for (auto* parameter : instance.getParameters())
        if (getParameterIdentifier (*parameter) == identifier)
            return parameter;

    return nullptr;
}
namespace
{
AEffect* findVst2Effect (juce::AudioPluginInstance& instance)
{
    struct EffectFinder final : juce::ExtensionsVisitor
    {
        void visitVSTClient (const VSTClient& client) override { effect = client.getAEffectPtr(); }
        AEffect* effect = nullptr;
    } finder;

    // The visitor is called back for the instance's own format, so the pointer stays null unless
    // the instance is a VST2 one. Both callers test for that.
    instance.getExtensions (finder);
    return finder.effect;
}
} // namespace

bool sendVst2ParameterText (juce::AudioPluginInstance& instance, int parameterIndex, const char* bytes)
{
    auto* effect = findVst2Effect (instance);
    return effect != nullptr &&
           effect->dispatcher (effect, effString2Parameter, parameterIndex, 0, const_cast<char*> (bytes), 0.0f) != 0;
}

std::vector<int> getVst2PinFlags (juce::AudioPluginInstance& instance, bool isInput)
{
    std::vector<int> flags;
    auto* effect = findVst2Effect (instance);
    if (effect == nullptr)
        return flags;

    const auto pins = isInput ? effect->numInputs : effect->numOutputs;
    const auto opcode = isInput ? effGetInputProperties : effGetOutputProperties;
    for (int pin = 0; pin < pins; ++pin)
    {
        // Cleared for each pin, so fields the plug-in does not fill in read as zero and nothing
        // carries over from the pin before.
        VstPinProperties properties {};
        // A pin the plug-in declines to describe reports no flags.
        flags.push_back (effect->dispatcher (effect, opcode, pin, 0, &properties, 0.0f) != 0 ? properties.flags : 0);
    }
    return flags;
}
} // namespace TVKHostedPlugin
