/*
 * Tells the user once why the external sidechain is silent. Two triggers, a change of the synth
 * mode and a change of the buses, both only schedule handleAsyncUpdate, which decides from the
 * state at that later moment. Several triggers in a row therefore collapse into one check.
 */
#include "processor/TVKStandaloneSidechainNotice.h"

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "constants/TVKNodePropertyKeys.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKIssues.h"

TVKStandaloneSidechainNotice::TVKStandaloneSidechainNotice (TVKProcessorInterface& processorInterface,
                                                            juce::ValueTree voiceChainState)
    : processor (processorInterface), state (std::move (voiceChainState))
{
    state.addListener (this);
}

TVKStandaloneSidechainNotice::~TVKStandaloneSidechainNotice()
{
    // A check still pending must not run on a destroyed object, and juce::AsyncUpdater expects
    // none to be left when it is destroyed.
    cancelPendingUpdate();
    state.removeListener (this);
}

juce::String TVKStandaloneSidechainNotice::getTitle()
{
    return "No sidechain input";
}

juce::String TVKStandaloneSidechainNotice::getMessage()
{
    return "The standalone app feeds External from the audio device's inputs 3 and 4, and this device has fewer.";
}

void TVKStandaloneSidechainNotice::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The listener also hears changes in child trees; only the node's own mode counts.
    if (tree == state && property == TVKConstants::PitchDetectionKeys::globalSynthMode)
        triggerAsyncUpdate();
}

void TVKStandaloneSidechainNotice::handleAsyncUpdate()
{
    if (queued || static_cast<int> (state.getProperty (TVKConstants::PitchDetectionKeys::globalSynthMode, 0)) !=
                      TVKVoiceChainReadout::external)
        return;

    // Read once the buses have settled: the app's player turns the sidechain
    // off whenever it prepares the processor, and on again after.
    if (auto* audioProcessor = processor.getAudioProcessor())
    {
        // Keeps the bus layout from being read in the middle of an audio callback. The lock ends
        // with this block, before the notice is queued.
        const juce::ScopedLock lock (audioProcessor->getCallbackLock());
        const auto* bus = audioProcessor->getBus (true, sidechainBus);

        if (bus != nullptr && bus->isEnabled())
            return;
    }

    if (auto* notices = processor.getActionableIssueManager())
    {
        // Set only once a manager exists, so without one a later trigger tries again.
        queued = true;
        notices->addIssue (
            std::make_shared<TVKIssues::Notification> (&processor, getTitle(), getMessage(), juce::String()), true,
            true);
    }
}
