#include "processor/TVKProcessorManagers.h"

#include "processor/TVKParameterIDs.h"
#include "processor/TVKPluginIdentity.h"

TVKProcessorManagers::TVKProcessorManagers()
    : juce::AudioProcessor (makeBusesProperties())
{
    processingSettings = std::make_unique<TVKProcessingSettings> (this);
    audioFormatManager = std::make_unique<juce::AudioFormatManager>();
    audioFormatManager->registerBasicFormats();
}

TVKProcessorManagers::~TVKProcessorManagers() = default;

juce::AudioProcessor::BusesProperties TVKProcessorManagers::makeBusesProperties()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

const juce::String TVKProcessorManagers::getName() const { return TVKPluginIdentity::productName; }
double TVKProcessorManagers::getTailLengthSeconds() const { return 0.0; }
bool TVKProcessorManagers::acceptsMidi() const { return true; }
bool TVKProcessorManagers::producesMidi() const { return false; }
bool TVKProcessorManagers::hasEditor() const { return true; }
int TVKProcessorManagers::getNumPrograms() { return 1; }
int TVKProcessorManagers::getCurrentProgram() { return 0; }
void TVKProcessorManagers::setCurrentProgram (int) {}
const juce::String TVKProcessorManagers::getProgramName (int) { return "None"; }
void TVKProcessorManagers::changeProgramName (int, const juce::String&) {}

juce::VST3ClientExtensions* TVKProcessorManagers::getVST3ClientExtensions()
{
    return this;
}

bool TVKProcessorManagers::isLayoutSupported (const BusesLayout& layout, int numOwnInputBuses)
{
    const auto disabled = juce::AudioChannelSet::disabled();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    const auto mainInput = layout.inputBuses.isEmpty() ? disabled : layout.inputBuses.getReference (0);
    if (mainInput != mono && mainInput != stereo)
        return false;

    const auto mainOutput = layout.outputBuses.isEmpty() ? disabled : layout.outputBuses.getReference (0);
    if (mainOutput != stereo)
        return false;

    const auto sidechainIndex = numOwnInputBuses - 1;
    const auto sidechain = juce::isPositiveAndBelow (sidechainIndex, layout.inputBuses.size())
                               ? layout.inputBuses.getReference (sidechainIndex)
                               : disabled;

    return sidechain == disabled || sidechain == mono || sidechain == stereo;
}

bool TVKProcessorManagers::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return isLayoutSupported (layout, getBusCount (true));
}

juce::String TVKProcessorManagers::getParameterID (int index)
{
    return TVKParameterIDs::getHostParameterId (*this, index, wrapperType);
}

juce::AudioProcessor* TVKProcessorManagers::getAudioProcessor() { return this; }
TVKProcessingSettings* TVKProcessorManagers::getProcessingSettings() { return processingSettings.get(); }

// Managers that are not built yet answer null; callers check before use.
TVKActionableIssueManager* TVKProcessorManagers::getActionableIssueManager() { return nullptr; }
TVKAudioGraphManagerInterface* TVKProcessorManagers::getAudioGraphManager() { return nullptr; }
TVKGlobalInfo* TVKProcessorManagers::getGlobalInfo() { return nullptr; }
TVKMessageManagerInterface* TVKProcessorManagers::getMessageManager() { return nullptr; }
TVKModulationManager* TVKProcessorManagers::getModulationManager() { return nullptr; }
TVKParameterManager* TVKProcessorManagers::getParameterManager() { return nullptr; }
TVKPresetManager* TVKProcessorManagers::getPresetManager() { return nullptr; }
TVKRequestManager* TVKProcessorManagers::getRequestManager() { return nullptr; }
TVKAnalyticsManager* TVKProcessorManagers::getAnalyticsManager() { return nullptr; }
TVKSessionInfo* TVKProcessorManagers::getSessionInfo() { return nullptr; }
TVKThreadPoolManager* TVKProcessorManagers::getThreadPoolManager() { return nullptr; }
juce::AudioFormatManager* TVKProcessorManagers::getAudioFormatManager() { return audioFormatManager.get(); }
TVKLogger* TVKProcessorManagers::getLogger() { return nullptr; }
