#pragma once

#include <memory>

#include "interface/TVKProcessorInterface.h"

namespace orvia::test
{
// A processor interface for tests. It hands out a no-op manager kit unless a
// test installs its own: a message bus nobody listens to, settings kept in
// memory (no file is read or written), a stand-in logger (no banners; lines
// as written without an instance) and an analytics service with no session
// and no request manager to send through. Every other manager is null until
// set. Set the fields before the objects under test read them; they are
// plain fields, not guarded.
class StubProcessorInterface : public TVKProcessorInterface
{
public:
    StubProcessorInterface();
    ~StubProcessorInterface() override;

    juce::AudioProcessor* audioProcessor = nullptr;
    TVKProcessingSettings* processingSettings = nullptr;
    TVKActionableIssueManager* issueManager = nullptr;
    TVKAudioGraphManagerInterface* graphManager = nullptr;
    TVKGlobalInfo* globalInfo = nullptr;
    TVKMessageManagerInterface* messageManager = nullptr;
    TVKModulationManager* modulationManager = nullptr;
    TVKParameterManager* parameterManager = nullptr;
    TVKPresetManagerInterface* presetManager = nullptr;
    TVKReadoutProvider* readoutProvider = nullptr;
    TVKRequestManager* requestManager = nullptr;
    TVKAnalyticsManager* analyticsManager = nullptr;
    TVKSessionInfo* sessionInfo = nullptr;
    TVKThreadPoolManager* threadPoolManager = nullptr;
    juce::AudioFormatManager* audioFormatManager = nullptr;
    TVKLogger* logger = nullptr;

    float cpuLoad = 0.0f;
    float hostBpm = 120.0f;
    bool playheadJumped = false;

    juce::AudioProcessor* getAudioProcessor() override { return audioProcessor; }
    TVKProcessingSettings* getProcessingSettings() override { return processingSettings; }
    TVKActionableIssueManager* getActionableIssueManager() override { return issueManager; }
    TVKAudioGraphManagerInterface* getAudioGraphManager() override { return graphManager; }
    /** graphManager as the editor sees it. */
    TVKGraphFace* getGraphFace() override;
    TVKGlobalInfo* getGlobalInfo() override { return globalInfo; }
    TVKMessageManagerInterface* getMessageManager() override { return messageManager; }
    TVKModulationManager* getModulationManager() override { return modulationManager; }
    TVKParameterManager* getParameterManager() override { return parameterManager; }
    TVKPresetManagerInterface* getPresetManager() override { return presetManager; }
    TVKReadoutProvider* getReadoutProvider() override { return readoutProvider; }
    TVKRequestManager* getRequestManager() override { return requestManager; }
    TVKAnalyticsManager* getAnalyticsManager() override { return analyticsManager; }
    TVKSessionInfo* getSessionInfo() override { return sessionInfo; }
    TVKThreadPoolManager* getThreadPoolManager() override { return threadPoolManager; }
    juce::AudioFormatManager* getAudioFormatManager() override { return audioFormatManager; }
    TVKLogger* getLogger() override { return logger; }
    void endChangeAndFadeIn() override {}
    void beginChangeWithFadeOut() override {}
    float getCpuLoad() override { return cpuLoad; }
    void setCpuLoadMeasuring (bool) override {}
    float getHostBpm() override { return hostBpm; }
    bool didPlayheadJump() override { return playheadJumped; }
    void checkForUpdates() override {}
    void setOutputClippingEnabled (bool) override {}
    void setInternalMidiOutputEnabled (bool) override {}

private:
    struct Kit;
    std::unique_ptr<Kit> kit;
};
} // namespace orvia::test
