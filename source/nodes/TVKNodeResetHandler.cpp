/*
 * Wraps an effect in two stereo fades and calls the owner's reset callback, either at once on a
 * start or in the silence between the input's fade-out and fade-in. A stop just requests both
 * fade-outs; the block steps finish the sequence by polling fadeOutFinished, so they must keep
 * running after the stop. The tree callbacks copy the two settings into atomics, which the start
 * and stop handlers read.
 */
#include "nodes/TVKNodeResetHandler.h"

#include "base/TVKServiceKeys.h"
#include "graph/TVKProcessorNodeBase.h"
#include "services/TVKGlobalInfo.h"

TVKNodeResetHandler::TVKNodeResetHandler (TVKProcessorNodeBase& owner, std::function<void()> callback)
    : processor (owner.getProcessorInterface()), node (owner), resetCallback (std::move (callback))
{
    jassert (resetCallback != nullptr);

    for (auto* fade : { &inputFade, &outputFade })
    {
        fade->fadeSeconds = TVKFunctionalFadeOut::defaultFadeSeconds;
        fade->holdSamples = 0;
    }

    globalInfo = processor != nullptr ? processor->getGlobalInfo() : nullptr;

    // Without a settings object the atomics keep their defaults (start off, stop on), and no
    // listener is registered.
    if (globalInfo == nullptr)
        return;

    globalInfo->setPropertyIfAbsent (TVKServiceKeys::NODE_START_RESET, defaultStartReset);
    globalInfo->setPropertyIfAbsent (TVKServiceKeys::NODE_STOP_RESET, defaultStopReset);
    // The settings object's own tree: a reload replaces its content, and the
    // listener follows it there.
    globalInfo->getValueTree().addListener (this);
    // The listener joined after the seeding, so no callback has delivered the current values yet.
    refreshSettings();
}

TVKNodeResetHandler::~TVKNodeResetHandler()
{
    if (globalInfo != nullptr)
        globalInfo->getValueTree().removeListener (this);
}

void TVKNodeResetHandler::refreshSettings()
{
    startReset.store (static_cast<bool> (globalInfo->getProperty (TVKServiceKeys::NODE_START_RESET, defaultStartReset)),
                      std::memory_order_relaxed);
    // Relaxed order is enough, as each flag stands alone and publishes no other data.
    stopReset.store (static_cast<bool> (globalInfo->getProperty (TVKServiceKeys::NODE_STOP_RESET, defaultStopReset)),
                     std::memory_order_relaxed);
}

void TVKNodeResetHandler::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == TVKServiceKeys::NODE_START_RESET || property == TVKServiceKeys::NODE_STOP_RESET)
        refreshSettings();
}

void TVKNodeResetHandler::valueTreeRedirected (juce::ValueTree&)
{
    // A redirect swaps the whole content without a callback for each property, so both settings
    // are read again.
    refreshSettings();
}

void TVKNodeResetHandler::prepare (float sampleRate, float maximumBlockSize)
{
    inputFade.prepare (sampleRate, maximumBlockSize);
    outputFade.prepare (sampleRate, maximumBlockSize);
}

void TVKNodeResetHandler::onNodeStart()
{
    if (resetsOnStart() || node.didTempoScaleChangeThisBlock())
        resetCallback();
}

void TVKNodeResetHandler::onNodeStop() noexcept
{
    if (! resetsOnStop())
        return;

    inputFade.requestFadeOut();
    outputFade.requestFadeOut();
}

void TVKNodeResetHandler::processInput (float* left, float* right, int numSamples)
{
    inputFade.process (left, right, numSamples);

    if (inputFade.fadeOutFinished)
    {
        // Clearing the flag gives one reset for each fade-out. The fade-in is requested after the
        // callback, so the sound returns from the cleared state.
        inputFade.fadeOutFinished = false;
        resetCallback();
        inputFade.requestFadeIn();
    }
}

void TVKNodeResetHandler::processOutput (float* left, float* right, int numSamples) noexcept
{
    outputFade.process (left, right, numSamples);

    if (outputFade.fadeOutFinished)
    {
        outputFade.fadeOutFinished = false;
        outputFade.requestFadeIn();
    }
}
