#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "StubProcessorInterface.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"

namespace orvia::test
{
// The real processor's parameters, modulation, session and settings behind a processor
// interface whose fade pair reports to the case, so a case sees where a
// control's write falls between fade-out and fade-in.
class FadeWatchingProcessor final : public StubProcessorInterface
{
public:
    explicit FadeWatchingProcessor (OrviaAudioProcessor& real)
    {
        parameterManager = real.getParameterManager();
        sessionInfo = real.getSessionInfo();
        globalInfo = real.getGlobalInfo();
        // Rotary rings listen to the modulation manager and its highlight state.
        modulationManager = real.getModulationManager();
    }

    void beginChangeWithFadeOut() override
    {
        if (onFade)
            onFade ("fade out");
    }

    void endChangeAndFadeIn() override
    {
        if (onFade)
            onFade ("fade in");
    }

    std::function<void (const juce::String&)> onFade;
};

// One real processor for a suite's cases (building its graph is slow); each
// case gets the fade-watching interface onto it.
class KitProcessorSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { sharedProcessor = new OrviaAudioProcessor(); }

    static void TearDownTestSuite()
    {
        delete sharedProcessor;
        sharedProcessor = nullptr;
    }

    static OrviaAudioProcessor& realProcessor() { return *sharedProcessor; }

    TVKParameter& parameterAt (int index) { return *realProcessor().getParameterManager()->getParameter (index); }

    static inline OrviaAudioProcessor* sharedProcessor = nullptr;
    FadeWatchingProcessor processor { realProcessor() };
};
} // namespace orvia::test
