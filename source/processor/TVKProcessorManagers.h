#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "interface/TVKProcessingSettings.h"
#include "interface/TVKProcessorInterface.h"

class TVKMessageManager;
class TVKAudioGraphManager;
class TVKPresetManager;
class TVKModulationManager;

/** Marks the start of the processor's own class layering; it has no members. */
class TVKProcessorOverrides
{
};

/** The manager layer: owns every manager and answers the host's identity
    questions. Managers are held through owning pointers declared in a fixed
    order and freed in reverse. */
class TVKProcessorManagers : public TVKProcessorOverrides,
                             public juce::AudioProcessor,
                             public juce::VST3ClientExtensions,
                             public TVKProcessorInterface
{
public:
    TVKProcessorManagers();
    ~TVKProcessorManagers() override;

    // Identity
    const juce::String getName() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** JUCE 7 finds the VST3 extensions by casting the processor, so this is
        not a framework override; it returns the processor's own base. */
    juce::VST3ClientExtensions* getVST3ClientExtensions();

    // JUCE 7 keeps this as a deprecated virtual; the rule it implements is
    // TVKParameterIDs::getHostParameterId.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    juce::String getParameterID (int index) override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    // Manager getters
    juce::AudioProcessor* getAudioProcessor() override;
    TVKProcessingSettings* getProcessingSettings() override;
    TVKActionableIssueManager* getActionableIssueManager() override;
    TVKAudioGraphManagerInterface* getAudioGraphManager() override;
    TVKGraphFace* getGraphFace() override;
    TVKGlobalInfo* getGlobalInfo() override;
    TVKMessageManagerInterface* getMessageManager() override;
    TVKModulationManager* getModulationManager() override;
    TVKParameterManager* getParameterManager() override;
    TVKPresetManagerInterface* getPresetManager() override;
    TVKRequestManager* getRequestManager() override;
    TVKAnalyticsManager* getAnalyticsManager() override;
    TVKSessionInfo* getSessionInfo() override;
    TVKThreadPoolManager* getThreadPoolManager() override;
    juce::AudioFormatManager* getAudioFormatManager() override;
    TVKLogger* getLogger() override;
    TVKLogStream log() override;

    /** The bus layouts the processor can run: main input mono or stereo, output
        stereo, sidechain disabled, mono or stereo. */
    static bool isLayoutSupported (const BusesLayout& layout, int numOwnInputBuses);

protected:
    /** Ends the usage session and empties the pools, once. The most derived
        destructor calls it first, so no pool job ever calls a virtual function
        of an object whose destructors have started. */
    void stopBackgroundWork();

    // Declared in this order and freed in reverse; built in the order their
    // dependencies need (see the constructor).
    std::unique_ptr<TVKGlobalInfo> globalInfo;
    std::unique_ptr<TVKMessageManager> messageManager;
    std::unique_ptr<TVKProcessingSettings> processingSettings;
    std::unique_ptr<TVKLogger> logger;
    std::unique_ptr<TVKPresetManager> presetManager;
    std::unique_ptr<TVKAudioGraphManager> audioGraphManager;
    std::unique_ptr<TVKActionableIssueManager> issueManager;
    std::unique_ptr<TVKParameterManager> parameterManager;
    std::unique_ptr<TVKModulationManager> modulationManager;
    std::unique_ptr<TVKSessionInfo> sessionInfo;
    std::unique_ptr<TVKRequestManager> requestManager;
    std::unique_ptr<TVKAnalyticsManager> analyticsManager;
    std::unique_ptr<TVKThreadPoolManager> threadPoolManager;
    std::unique_ptr<juce::AudioFormatManager> audioFormatManager;

private:
    static BusesProperties makeBusesProperties();
    bool backgroundWorkStopped = false;
    void createParameters();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKProcessorManagers)
};
